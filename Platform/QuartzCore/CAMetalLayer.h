#pragma once
// The layer that supplies drawables for the Metal device. `nextDrawable` hands out one of three
// drawables whose textures are CPU textures of the layer's pixel format and drawable size
// (framebuffer-only unless switched off); a drawable goes back to the layer when it is presented
// (by a command buffer once scheduled, or directly), and presents are counted. With all three
// out, `nextDrawable` answers nil; tests may also make it answer nil on purpose
// (`SetWithholdDrawables`), as the system does when no drawable comes in time. A present observer,
// when set, sees each presented texture (outside the layer's lock, on the presenting thread).
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLDevice.h"

#include <functional>
#include <mutex>

class CAMetalLayer;

class CAMetalDrawable : public MTLDrawable
{
  public:
    CAMetalDrawable(CAMetalLayer* layer, MetalRef<MTLTexture> texture);
    // A drawable released unpresented goes back to its layer.
    ~CAMetalDrawable() override;

    MTLTexture* texture() const { return m_Texture.get(); }
    CAMetalLayer* layer() const { return m_Layer.get(); }
    void present() override;

  private:
    MetalRef<CAMetalLayer> m_Layer;
    MetalRef<MTLTexture> m_Texture;
    bool m_Presented = false;
};

class CAMetalLayer : public MetalObject
{
  public:
    static constexpr int32_t kMaxDrawables = 3;

    MTLDevice* device() const { return m_Device.get(); }
    void setDevice(MTLDevice* device) { m_Device = MetalRef<MTLDevice>(device); }
    MTLPixelFormat pixelFormat() const { return m_PixelFormat; }
    void setPixelFormat(MTLPixelFormat format) { m_PixelFormat = format; }
    CGSize drawableSize() const { return m_DrawableSize; }
    void setDrawableSize(CGSize size) { m_DrawableSize = size; }
    bool framebufferOnly() const { return m_FramebufferOnly; }
    void setFramebufferOnly(bool framebufferOnly) { m_FramebufferOnly = framebufferOnly; }

    // +1 reference, or nil without a device, with every drawable out or while withheld.
    MetalRef<CAMetalDrawable> nextDrawable();
    // Tests: while true, `nextDrawable` answers nil.
    void SetWithholdDrawables(bool withhold);
    using PresentObserver = std::function<void(MTLTexture* presented)>;
    void SetPresentObserver(PresentObserver observer);

    int32_t PresentCount() const;
    int32_t DrawablesOut() const;
    // The texture of the last drawable presented (what the screen shows), or nil.
    MetalRef<MTLTexture> LastPresentedTexture() const;

  private:
    friend class CAMetalDrawable;
    void DrawableReturned(MTLTexture* presentedTexture);

    MetalRef<MTLDevice> m_Device;
    MTLPixelFormat m_PixelFormat = MTLPixelFormatBGRA8Unorm;
    CGSize m_DrawableSize{0, 0};
    bool m_FramebufferOnly = true;
    bool m_Withhold = false;
    PresentObserver m_Observer;
    mutable std::mutex m_Mutex;
    int32_t m_Out = 0;
    int32_t m_Presents = 0;
    MetalRef<MTLTexture> m_LastPresented;
};
