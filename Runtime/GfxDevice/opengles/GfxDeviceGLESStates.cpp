// The set-state slots of the OpenGL ES device: descriptors become state objects once (on any
// thread: making one makes no GL call); setting one compares addresses and makes only the GL calls
// that differ.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>

// Turns state descriptors into shared state objects and applies them, together with viewport,
// scissor and matrices, on the render thread. The Create methods look objects up in m_State. The
// Set methods may swap the given object for a variant, when a surface failed to be created or the
// frame forces a bias or cull mode, before the Apply functions compare it with the current one.
// Blend state also depends on the number of requested targets, which counts as at least one, even
// without a current framebuffer.
int32_t GfxDeviceGLES::GetRequestedTargetCount() const
{
    const FramebufferGLES* framebuffer = m_Contexts != nullptr ? m_Contexts->GetCurrentFramebuffer() : nullptr;
    return framebuffer != nullptr ? std::max(framebuffer->GetRequestedSetup().colorCount, 1) : 1;
}

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    // The object comes from the tables in m_State and can be shared by everyone who asks for an
    // equal descriptor. The cast only fits the return type; the object must not be modified.
    return const_cast<DeviceBlendStateGLES*>(GetBlendStateGLES(m_State, state));
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return const_cast<DeviceDepthStateGLES*>(GetDepthStateGLES(m_State, state));
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return const_cast<DeviceStencilStateGLES*>(GetStencilStateGLES(m_State, state));
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return const_cast<DeviceRasterStateGLES*>(GetRasterStateGLES(m_State, state));
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    VORUN_ASSERT_RENDER_THREAD();
    const auto* blend = static_cast<const DeviceBlendStateGLES*>(state);
    if (blend == nullptr)
        return;
    const GfxRenderTargetSetup& requested = GetFramebuffer().GetRequestedSetup();
    const RenderSurfaceBase* color0 = requested.colorCount > 0 ? requested.color[0] : nullptr;
    // A target that could not be created must receive no colour. The descriptor is copied with all
    // write masks cleared, and the variant is looked up like any other state, so that comparing
    // addresses still works.
    if (color0 != nullptr && (color0->flags & kSurfaceCreateFailed) != 0)
    {
        GfxBlendState descriptor = blend->sourceState;
        for (GfxBlendTarget& target : descriptor.targets)
            target.writeMask = 0;
        blend = GetBlendStateGLES(m_State, descriptor);
    }
    else if (blend->sourceState.targets[0].writeMask == 0)
        blend = m_State.noColorWrites;
    // Gets the number of requested targets, so targets must be requested before the blend state is
    // set.
    ApplyBlendStateGLES(m_State, m_CallLayer, blend, GetRequestedTargetCount());
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    VORUN_ASSERT_RENDER_THREAD();
    const auto* depth = static_cast<const DeviceDepthStateGLES*>(state);
    const RenderSurfaceBase* depthSurface = GetFramebuffer().GetRequestedSetup().depth;
    // Without a usable depth surface, the default depth state replaces whatever was asked for.
    if (depthSurface != nullptr && (depthSurface->flags & kSurfaceCreateFailed) != 0)
        depth = m_State.defaultDepth;
    ApplyDepthStateGLES(m_State, m_CallLayer, depth);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    VORUN_ASSERT_RENDER_THREAD();
    ApplyStencilStateGLES(m_State, m_CallLayer, static_cast<const DeviceStencilStateGLES*>(state), stencilRef);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Null means the current raster state again. SetForceCullMode uses this to have a changed
    // override take effect at once.
    const auto* raster = state != nullptr ? static_cast<const DeviceRasterStateGLES*>(state) : m_State.raster;
    if (raster == nullptr)
        return;
    // Works on a copy, because the object itself may be shared with other users of the same
    // descriptor.
    GfxRasterState descriptor = raster->sourceState;
    const float bias = m_FrameState.globalDepthBias;
    const float slope = m_FrameState.globalSlopeDepthBias;
    bool variant = false;
    if (bias != 0.0f || slope != 0.0f)
    {
        // The sum is cut toward zero and kept within the integer range: a global bias of 1.5 and a
        // state bias of 2 give 3.5 and so 3. The slope bias stays a float and is simply added.
        descriptor.depthBias = SaturatingTruncate(std::trunc(bias + static_cast<float>(descriptor.depthBias)));
        descriptor.slopeScaledDepthBias = slope + descriptor.slopeScaledDepthBias;
        variant = true;
    }
    // The value -1 means that no cull mode is forced and the state keeps its own.
    if (m_FrameState.forceCullMode != -1)
    {
        descriptor.cullMode = m_FrameState.forceCullMode;
        variant = true;
    }
    if (variant)
        raster = GetRasterStateGLES(m_State, descriptor);
    ApplyRasterStateGLES(m_State, m_CallLayer, raster);
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    VORUN_ASSERT_RENDER_THREAD();
    m_SRGBWriteRequest = enable;
    // The request is remembered in any case, but it reaches the GL state only where linear
    // rendering is supported.
    if (GetGraphicsCaps().supportsLinearRendering)
        m_State.sRGBWrite = enable ? 1 : 0;
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    VORUN_ASSERT_RENDER_THREAD();
    return false;
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    VORUN_ASSERT_RENDER_THREAD();
    // An unchanged mode returns early, so the state is not marked dirty for nothing.
    if ((m_FrameState.userBackface != 0) == enable)
        return;
    m_FrameState.userBackface = enable ? 1 : 0;
    MarkStateDirty();
    SetFrontFace();
}

void GfxDeviceGLES::SetBackfaceMode(bool backface)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_State.backfaceMode == backface)
        return;
    m_State.backfaceMode = backface;
    // The new mode must be stored first, since SetFrontFace takes no argument.
    SetFrontFace();
}

void GfxDeviceGLES::SetForceCullMode(int32_t cullMode)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_FrameState.forceCullMode == cullMode)
        return;
    m_FrameState.forceCullMode = cullMode;
    MarkStateDirty();
    // Applies the current raster state again, now with the new cull mode, which therefore has to
    // be stored before this call.
    SetRasterState(nullptr);
}

void GfxDeviceGLES::SetWireframe(bool) { VORUN_ASSERT_RENDER_THREAD(); }

bool GfxDeviceGLES::GetWireframe() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return false;
}

void GfxDeviceGLES::SetInvertProjectionMatrix(bool) { VORUN_ASSERT_RENDER_THREAD(); }

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxThreadableDevice::SetWorldMatrix(matrix);
}

// The base behaviour, then the stereo support's update of the mono stereo block.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxThreadableDevice::SetViewMatrix(matrix);
    // Runs after the base class has taken the new matrix. The projection and view-projection
    // methods below keep the same order.
    UploadMonoViewMatrices();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxThreadableDevice::SetProjectionMatrix(matrix);
    UploadMonoProjectionMatrix();
}

void GfxDeviceGLES::UpdateViewProjectionMatrix()
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxThreadableDevice::UpdateViewProjectionMatrix();
    UploadMonoViewProjectionMatrix();
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Stored even when side-by-side stereo keeps it from being applied, so GetViewport returns the
    // full rectangle in that mode too.
    m_State.viewport = rect;
    // Side by side, the stereo support gives each eye its own viewport; the full one comes back
    // when that mode ends.
    if (GetSinglePassStereo() != 1)
        GetFramebuffer().SetViewport(rect);
}

RectInt GfxDeviceGLES::GetViewport() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_State.viewport;
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    VORUN_ASSERT_RENDER_THREAD();
    // The test is switched on once, while the rectangle is passed on with every call.
    if (m_State.scissorEnabled == 0)
    {
        m_CallLayer.Enable(kGLEnableScissorTest);
        m_State.scissorEnabled = 1;
    }
    m_State.scissor = rect;
    GetFramebuffer().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_State.scissorEnabled == 0)
        return;
    m_CallLayer.Disable(kGLEnableScissorTest);
    // The rectangle is kept, so GetScissorRect still returns the last one after the test is
    // switched off.
    m_State.scissorEnabled = 0;
}

bool GfxDeviceGLES::IsScissorEnabled() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_State.scissorEnabled != 0;
}

RectInt GfxDeviceGLES::GetScissorRect() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_State.scissor;
}
