#pragma once
// The render-target state of one GL context: framebuffer objects cached per attachment
// combination, the back buffer's surfaces and framebuffer, the requested and the bound set-up,
// and the viewport and scissor that belong to the bound target. Requests only record; the
// binding reaches GL when something draws, clears, resolves or reads (ApplyPendingTargets).
// Framebuffer objects are not shared between contexts, so each context has its own. Runs on the
// thread that owns the device.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/BlitterGLES.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GLObjectHandle.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Math/Color.h"

#include <cstdint>
#include <map>

class CallLayerGLES;
class ContextMapGLES;
struct DeviceStateGLES;

struct FramebufferKeyGLES
{
    uint32_t colorCount = 0;
    uint32_t colorTextures[8] = {};
    uint32_t colorRenderbuffers[8] = {};
    uint32_t depthTexture = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t depthStencilRenderbuffer = 0;
    uint32_t mipLevel = 0;
    int32_t depthSlice = 0;
    int32_t cubeFace = 0;
    uint8_t hasDepth = 0;

    friend bool operator<(const FramebufferKeyGLES& a, const FramebufferKeyGLES& b);
    // A non-zero texture id or renderbuffer of the surface is one of the key's attachments.
    bool RefersTo(const RenderSurfaceGLES& surface) const;
};

FramebufferKeyGLES MakeFramebufferKeyGLES(const GfxRenderTargetSetup& setup);
// The set-up's colour attachment that holds the surface's storage: the same renderbuffer, else the
// same texture id, and for a surface with neither an attachment with neither; 0 when none does.
int32_t FindColorAttachmentGLES(const GfxRenderTargetSetup& setup, const RenderSurfaceGLES& surface);

class FramebufferGLES
{
  public:
    static constexpr const char* kDestroyActiveMessage =
        "RenderTexture warning: Destroying active render texture. Switching to main context.";
    static constexpr const char* kMipLevelWarning =
        "Warning: Rendering to mipmap levels other than zero is not supported on this device";

    FramebufferGLES(CallLayerGLES& layer, DeviceStateGLES& state);
    ~FramebufferGLES();
    FramebufferGLES(const FramebufferGLES&) = delete;
    FramebufferGLES& operator=(const FramebufferGLES&) = delete;

    GLObjectHandle GetOrCreateFramebuffer(const GfxRenderTargetSetup& setup);
    GLObjectHandle GetFramebufferForColor(RenderSurfaceBase* surface);
    GLObjectHandle GetFramebufferForDepth(RenderSurfaceBase* surface);
    void RegisterFramebuffer(const GfxRenderTargetSetup& setup, uint32_t name, uint64_t context);

    void SetRenderTargets(const GfxRenderTargetSetup& setup);
    // which: 0 the back-buffer set-up, 1 the requested set-up, 2 the bound set-up.
    void SetRenderTargetsFrom(int32_t which, bool dontCareLoads);
    void ApplyPendingTargets();
    // which: 1 the requested set-up, 0 the back buffer.
    void Bind(int32_t which);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    // Bit 0 colour, bit 1 depth, bit 2 stencil.
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int32_t stencil);
    void DiscardContents(RenderSurfaceBase* surface);
    void DiscardBoundDepthStencil(bool onlyBackBuffer);
    void DiscardAttachments(uint32_t colorMask, bool depth);
    // A bound set-up whose colour store action is kStoreActionResolve needs its depth and stencil
    // no longer once it is resolved: they are discarded and the action reset to a plain store.
    void DiscardDepthStencilOfResolvedSetup();
    // Sends the requested viewport to GL again, after work that drew with another one.
    void ReapplyViewport();

    // Before a render surface's GL objects are released.
    void OnDestroySurface(RenderSurfaceGLES& surface, ContextMapGLES& contexts);
    // Another context destroys a surface: forget it here and purge its framebuffers when this
    // context becomes current again.
    void ForgetSurfaceOfOtherContext(RenderSurfaceGLES& surface);

    void SetBackBufferSurfaces(const RenderSurfaceGLES* color, const RenderSurfaceGLES* depth,
                               const GLObjectHandle& handle);
    void SetBackBufferColorDepth(const RenderSurfaceGLES* color, const RenderSurfaceGLES* depth);
    void ResetBackBuffer(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut, const GLObjectHandle& handle);
    void OnContextActivated(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut);
    // After foreign GL code ran.
    void InvalidateBinding();
    // The context is gone: forget the framebuffers without deleting them.
    void Release();

    const GfxRenderTargetSetup& GetRequestedSetup() const { return m_Requested; }
    const GfxRenderTargetSetup& GetBoundSetup() const { return m_Bound; }
    const GLObjectHandle& GetBoundHandle() const { return m_BoundHandle; }
    const GLObjectHandle& GetBackBufferHandle() const { return m_BackBufferHandle; }
    bool IsBindPending() const { return m_BindPending != 0; }
    bool IsRequestedValid() const { return m_RequestedValid != 0; }
    size_t GetCachedFramebufferCount() const { return m_Cache.size(); }
    size_t GetDeferredPurgeCount() const { return m_PurgeTextures.size() + m_PurgeRenderbuffers.size(); }
    RenderSurfaceGLES& GetBackBufferColor() { return m_BackBufferColor; }
    RenderSurfaceGLES& GetBackBufferDepth() { return m_BackBufferDepth; }
    // This context's blitter, built on first use.
    BlitterGLES& GetBlitter() { return m_Blitter; }

  private:
    GLObjectHandle Build(const FramebufferKeyGLES& key, const GfxRenderTargetSetup& setup);
    void AttachTexture(GLenum target, GLenum attachment, const RenderSurfaceGLES& surface, uint32_t name,
                       uint32_t mipCount, const GfxRenderTargetSetup& setup, bool multiview);
    void LabelFramebuffer(const GLObjectHandle& handle, const GfxRenderTargetSetup& setup);
    void RebuildBackBufferSetup();
    void ApplyViewportAndScissor();
    void ClearDontCare(bool color, bool depthStencil);
    // Deletes every cached framebuffer whose key matches; rebinds as step 3 and 4 of destruction.
    template <typename Match> bool DeleteCachedFramebuffers(Match&& match);
    void Revalidate();
    void PurgeDeferred();

    std::map<FramebufferKeyGLES, GLObjectHandle> m_Cache;
    GfxRenderTargetSetup m_BackBufferSetup{};
    GfxRenderTargetSetup m_Bound{};
    GLObjectHandle m_BoundHandle{};
    RectInt m_AppliedViewport{0, 0, 0, 0};
    RectInt m_AppliedScissor{0, 0, 0, 0};
    uint8_t m_BoundValid = 0;
    GfxRenderTargetSetup m_Requested{};
    GLObjectHandle m_RequestedHandle{};
    RectInt m_RequestedViewport{0, 0, 0, 0};
    RectInt m_RequestedScissor{0, 0, 0, 0};
    uint8_t m_RequestedValid = 0;
    uint8_t m_BindPending = 1;
    CallLayerGLES& m_Layer;
    DeviceStateGLES& m_State;
    GLObjectHandle m_BackBufferHandle = kGLDefaultObjectHandle;
    RenderSurfaceGLES m_BackBufferColor{};
    RenderSurfaceGLES m_BackBufferDepth{};
    dynamic_array<uint32_t> m_PurgeTextures;
    dynamic_array<uint32_t> m_PurgeRenderbuffers;
    BlitterGLES m_Blitter;
};
