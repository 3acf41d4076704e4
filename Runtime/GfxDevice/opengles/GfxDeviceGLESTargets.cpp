// Render surfaces and render targets of the OpenGL ES device, over the current
// context's FramebufferGLES and the render-surface storage.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
RenderSurfaceGLES* AsTargetGLES(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceGLES*>(surface); }

// A request with this flag binds at once, even when it names the targets already requested.
constexpr int32_t kRenderTargetApplyImmediately = 0x10;

bool SameAttachments(const GfxRenderTargetSetup& a, const GfxRenderTargetSetup& b)
{
    const FramebufferKeyGLES keyA = MakeFramebufferKeyGLES(a);
    const FramebufferKeyGLES keyB = MakeFramebufferKeyGLES(b);
    return !(keyA < keyB) && !(keyB < keyA);
}
} // namespace

size_t GfxDeviceGLES::GetRenderSurfaceSize(bool) const
{
    VORUN_ASSERT_RENDER_THREAD();
    return sizeof(RenderSurfaceGLES);
}

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format)
{
    VORUN_ASSERT_RENDER_THREAD();
    return CreateColorSurfaceStorage(GetSurfaceContext(), AsTargetGLES(surface), static_cast<uint32_t>(format));
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    VORUN_ASSERT_RENDER_THREAD();
    return CreateDepthSurfaceStorage(GetSurfaceContext(), AsTargetGLES(surface), static_cast<uint32_t>(depthFormat));
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (surface == nullptr)
        return;
    RenderSurfaceGLES* gles = AsTargetGLES(surface);
    GetFramebuffer().OnDestroySurface(*gles, *m_Contexts);
    DestroySurfaceStorage(*this, m_CallLayer, *gles);
}

void GfxDeviceGLES::ShareRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID sourceTexture)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (surface == nullptr)
        return;
    // The copy carries the source's storage under its own id.
    RenderSurfaceGLES* gles = AsTargetGLES(surface);
    const TextureID own = gles->textureID;
    gles->textureID = sourceTexture;
    ShareSurfaceTexture(*gles, own);
    gles->textureID = own;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    VORUN_ASSERT_RENDER_THREAD();
    FramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.SetBackBufferColorDepth(AsTargetGLES(color), AsTargetGLES(depth));
    // The base behaviour on the records the device names, which are the framebuffer's own: their
    // descriptions are copied already (keeping their share count), and they are the back buffer.
    if (color != nullptr)
        framebuffer.GetBackBufferColor().backBuffer = 1;
    if (depth != nullptr)
        framebuffer.GetBackBufferDepth().backBuffer = 1;
    // A request of the back buffer names the same records, so the change detection would keep
    // its old framebuffer: request it again.
    const GfxRenderTargetSetup requested = framebuffer.GetRequestedSetup();
    if (framebuffer.IsRequestedValid() && (requested.color[0] == &framebuffer.GetBackBufferColor() ||
                                           requested.depth == &framebuffer.GetBackBufferDepth()))
        framebuffer.SetRenderTargets(requested);
}

void GfxDeviceGLES::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    VORUN_ASSERT_RENDER_THREAD();
    FramebufferGLES& framebuffer = GetFramebuffer();
    const bool immediately = (setup.flags & kRenderTargetApplyImmediately) != 0;
    if (!immediately && framebuffer.IsRequestedValid() && SameAttachments(setup, framebuffer.GetRequestedSetup()))
        return;
    ++GetFrameStats().renderTargetChanges;
    framebuffer.SetRenderTargets(setup);
    if (immediately)
        framebuffer.ApplyPendingTargets();
    if (IsSinglePassStereoEnabled() && m_Stereo.impl != nullptr)
        ApplyStereoViewportAndScissor(GetActiveStereoEye());
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    VORUN_ASSERT_RENDER_THREAD();
    GetFramebuffer().Clear(clearFlags, color, depth, stencil);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& surface)
{
    VORUN_ASSERT_RENDER_THREAD();
    GetFramebuffer().DiscardContents(surface.object);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int32_t index) const
{
    VORUN_ASSERT_RENDER_THREAD();
    const GfxRenderTargetSetup& setup = m_Contexts->GetCurrentFramebuffer()->GetRequestedSetup();
    if (index < 0 || index >= std::min(setup.colorCount, 8))
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(setup.color[index]);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return RenderSurfaceHandle(m_Contexts->GetCurrentFramebuffer()->GetRequestedSetup().depth);
}

int32_t GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_Contexts->GetCurrentFramebuffer()->GetRequestedSetup().colorCount;
}
