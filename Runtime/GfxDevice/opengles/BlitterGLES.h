#pragma once
// Draws a texture over the current render target with a one-triangle GLSL program, optionally
// converting linear colour to sRGB in the shader: presenting a texture to the back buffer and
// copying a texture rectangle into a viewport where a framebuffer blit is not available. Each
// framebuffer state (one per GL context) owns one, built on first use, with one program per output
// kind (alpha kept or opaque, with or without the conversion): the present and the grab share it.
// Thread that owns the device.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class CallLayerGLES;
class GfxDevice;

// The two shader texts of a blitter at a context level.
struct BlitterSourcesGLES
{
    EngineString vertex;
    EngineString fragment;
};
BlitterSourcesGLES MakeBlitterSourcesGLES(int32_t level, bool keepAlpha, bool linearToSRGB);

class BlitterGLES
{
  public:
    BlitterGLES() = default;
    BlitterGLES(const BlitterGLES&) = delete;
    BlitterGLES& operator=(const BlitterGLES&) = delete;

    // Makes the program of this output kind the one blits draw with, building it on its first call;
    // true when it exists. False when a shader does not compile or the program does not link; the
    // kind drawn with before stays.
    bool Init(CallLayerGLES& layer, GfxDevice& device, bool keepAlpha, int32_t sRGBMode);
    void Release(CallLayerGLES& layer);
    bool IsBuilt() const { return GetProgram() != 0; }
    // The program blits draw with; 0 when none is chosen.
    uint32_t GetProgram() const { return m_Current >= 0 ? m_Kinds[m_Current].program : 0; }

    void Blit(CallLayerGLES& layer, GfxDevice& device, TextureID texture);
    // uvOffsetAndScale: x offset, y offset, x scale, y scale.
    void BlitWithTransform(CallLayerGLES& layer, GfxDevice& device, TextureID texture, const float uvOffsetAndScale[4]);
    // Draws the source rectangle of the texture into the destination viewport; the viewport and
    // scissor are restored afterwards.
    void BlitRect(CallLayerGLES& layer, GfxDevice& device, int32_t textureWidth, int32_t textureHeight,
                  TextureID texture, const RectInt& source, const RectInt& destinationViewport);

  private:
    struct Kind
    {
        uint32_t program = 0;
        int32_t textureLocation = -1;
        int32_t transformLocation = -1;
    };
    // Indexed by keep-alpha (bit 0) and linear-to-sRGB (bit 1).
    Kind m_Kinds[4];
    int32_t m_Current = -1;
    uint32_t m_VertexBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    DeviceDepthState* m_Depth = nullptr;
    DeviceStencilState* m_Stencil = nullptr;
    DeviceBlendState* m_Blend = nullptr;
    DeviceRasterState* m_Raster = nullptr;
};

// The transform of BlitRect: the source rectangle in texture coordinates.
void GetBlitRectTransformGLES(int32_t textureWidth, int32_t textureHeight, const RectInt& source, float out[4]);
