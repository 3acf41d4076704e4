// Render surfaces, render targets and texture slots of the OpenGL ES device, over the current
// context's FramebufferGLES and the render-surface storage.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceGLES*>(surface); }
} // namespace

size_t GfxDeviceGLES::GetRenderSurfaceSize(bool) const { return sizeof(RenderSurfaceGLES); }

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format)
{
    return CreateColorSurfaceStorage(GetSurfaceContext(), AsGLES(surface), static_cast<uint32_t>(format));
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    return CreateDepthSurfaceStorage(GetSurfaceContext(), AsGLES(surface), static_cast<uint32_t>(depthFormat));
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceGLES* gles = AsGLES(surface);
    GetFramebuffer().OnDestroySurface(*gles, *m_Contexts);
    DestroySurfaceStorage(*this, m_CallLayer, *gles);
}

void GfxDeviceGLES::ShareRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID sourceTexture)
{
    if (surface == nullptr)
        return;
    // The copy carries the source's storage under its own id.
    RenderSurfaceGLES* gles = AsGLES(surface);
    const TextureID own = gles->textureID;
    gles->textureID = sourceTexture;
    ShareSurfaceTexture(*gles, own);
    gles->textureID = own;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GetFramebuffer().SetBackBufferColorDepth(AsGLES(color), AsGLES(depth));
}

void GfxDeviceGLES::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    GetFramebuffer().SetRenderTargets(setup);
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    GetFramebuffer().Clear(clearFlags, color, depth, stencil);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& surface) { GetFramebuffer().DiscardContents(surface.object); }

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int32_t index) const
{
    const GfxRenderTargetSetup& setup = m_Contexts->GetCurrentFramebuffer()->GetRequestedSetup();
    if (index < 0 || index >= std::min(setup.colorCount, 8))
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(setup.color[index]);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return RenderSurfaceHandle(m_Contexts->GetCurrentFramebuffer()->GetRequestedSetup().depth);
}

int32_t GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return m_Contexts->GetCurrentFramebuffer()->GetRequestedSetup().colorCount;
}

// Resolves, grabs and readback come with the device's blitter.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) {}
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle, const RectInt&) {}
bool GfxDeviceGLES::CaptureScreenshot(const RectInt&, uint8_t*) { return false; }
bool GfxDeviceGLES::ReadbackImage(ImageReference&, const RectInt&, int32_t, int32_t) { return false; }

void GfxDeviceGLES::SetTextures(int32_t, int32_t count, const GfxTextureBinding* textures)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const GLTextureRecord* record = FindGLTextureRecord(textures[i].texture);
        if (record == nullptr || record->name == 0)
            continue;
        const uint32_t samplerKey =
            textures[i].samplerSlot < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(textures[i].samplerSlot);
        SetTextureGLES(m_State, m_CallLayer, record->name, record->target, textures[i].textureSlot, samplerKey);
    }
}

// Texture uploads and sampling parameters come with the device's texture slots.
void GfxDeviceGLES::SetTextureParams(TextureID, const GfxTextureSamplingParams&) {}
void GfxDeviceGLES::UploadTexture2D(TextureID, const TextureUploadDesc&) {}
void GfxDeviceGLES::UploadTextureSubData2D(TextureID, const uint8_t*, int32_t, const RectInt&, int32_t) {}
void GfxDeviceGLES::UploadTextureCube(TextureID, const TextureUploadDesc&) {}
void GfxDeviceGLES::UploadTexture3D(TextureID, const TextureUploadDesc&) {}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    GLTextureRecord* record = FindGLTextureRecord(texture);
    if (record == nullptr)
        return;
    if (record->name != 0)
    {
        const int32_t units = std::clamp(GetGraphicsCaps().maxTextureUnits, 0, DeviceStateGLES::kTextureUnits);
        for (int32_t unit = 0; unit < units; ++unit)
        {
            if (m_State.units[unit].name == static_cast<int32_t>(record->name))
                ForgetTextureUnitGLES(m_State.units[unit]);
        }
        m_CallLayer.DeleteTexture(record->viewName);
        m_CallLayer.DeleteTexture(record->name);
    }
    RemoveGLTextureRecord(texture);
}
