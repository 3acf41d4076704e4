// The OpenGL ES device's life: creation, Init, teardown, state invalidation, native plug-in hooks,
// frames and presentation, thread ownership, contexts and lost-context recovery.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/ConsoleOutput.h"

namespace
{
GLContextLevel g_RequestedContextLevel = kGLContextLevelNone;
// Null until the shell installs a query; device creation then assumes API 3.
ShellRenderingAPIQuery g_ShellRenderingAPIQuery = nullptr;

// Init calls this twice, for the requested level and for the level in the capabilities. Only ES
// 2.0 has a renderer of its own; the other ES levels share one, and desktop levels take the core
// renderer.
GfxDeviceRenderer RendererForLevel(int32_t level)
{
    if (level == kGLContextLevelES20)
        return kGfxRendererOpenGLES20;
    return IsGLContextLevelES(level) ? kGfxRendererOpenGLES3x : kGfxRendererOpenGLCore;
}

// Gives the registration a function with the one-argument signature it needs and leaves the
// shell's API to be looked up at creation.
GfxDevice* CreateForRenderer(GfxDeviceRenderer renderer) { return CreateGfxDeviceGLES(renderer); }
} // namespace

const char* GetContextLevelName(int32_t level)
{
    static const char* const kNames[12] = {" <OpenGL ES 2.0>",     " <OpenGL ES 3.0>", " <OpenGL ES 3.1>",
                                           " <OpenGL ES 3.1 AEP>", " <OpenGL 3.2>",    " <OpenGL 3.3>",
                                           " <OpenGL 4.0>",        " <OpenGL 4.1>",    " <OpenGL 4.2>",
                                           " <OpenGL 4.3>",        " <OpenGL 4.4>",    " <OpenGL 4.5>"};
    static const char* const kClampedNames[12] = {
        " <OpenGL ES 2.0 (no extensions)>",     " <OpenGL ES 3.0 (no extensions)>", " <OpenGL ES 3.1 (no extensions)>",
        " <OpenGL ES 3.1 AEP (no extensions)>", " <OpenGL 3.2 (no extensions)>",    " <OpenGL 3.3 (no extensions)>",
        " <OpenGL 4.0 (no extensions)>",        " <OpenGL 4.1 (no extensions)>",    " <OpenGL 4.2 (no extensions)>",
        " <OpenGL 4.3 (no extensions)>",        " <OpenGL 4.4 (no extensions)>",    " <OpenGL 4.5 (no extensions)>"};
    // The tables start at level 1, so level 5 reads index 4, " <OpenGL 3.2>". Anything outside 1
    // to 12 must leave here before the subtraction.
    if (level < 1 || level > 12)
        return " <OpenGL>";
    return HasCommandLineArgument("force-clamped") ? kClampedNames[level - 1] : kNames[level - 1];
}

GLContextLevel GetRequestedContextLevelGLES(GfxDeviceRenderer renderer, int32_t shellRenderingAPI)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20: return kGLContextLevelES20;
    case kGfxRendererOpenGLES3x:
        // The shell's choice matters for this renderer alone. API 2 lowers it to an ES 2.0 level,
        // so Init then reports the ES 2.0 renderer, and a value outside 2 to 4 asks for the
        // highest ES level.
        switch (shellRenderingAPI)
        {
        case 2: return kGLContextLevelES20;
        case 3: return kGLContextLevelES30;
        case 4: return kGLContextLevelES31;
        default: return kGLContextLevelES31AEP;
        }
    case kGfxRendererOpenGLCore: return kGLContextLevelGL45;
    default: return kGLContextLevelNone;
    }
}

void SetShellRenderingAPIQuery(ShellRenderingAPIQuery query) { g_ShellRenderingAPIQuery = query; }

GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer)
{
    return CreateGfxDeviceGLES(renderer, g_ShellRenderingAPIQuery != nullptr ? g_ShellRenderingAPIQuery() : 3);
}

GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer, int32_t shellRenderingAPI)
{
    const GLContextLevel level = GetRequestedContextLevelGLES(renderer, shellRenderingAPI);
    auto* device = VORUN_NEW(GfxDeviceGLES, kMemGfxDevice)(kMemGfxDevice);
    // A failed Init leaves m_Initialized false, so the destructor run by this delete skips its GL
    // clean-up, which would need a context.
    if (!device->Init(level))
    {
        VORUN_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

void RegisterGfxDeviceGLES()
{
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        SetRealGfxDeviceCreator(renderer, &CreateForRenderer);
}

GfxDeviceGLES::GfxDeviceGLES(MemLabelId label) : GfxThreadableDevice(label) {}

bool GfxDeviceGLES::Init(GLContextLevel level, GLFunctionLookup lookup)
{
    g_RequestedContextLevel = level;
    const int32_t apiVersion = level == kGLContextLevelES20 ? 2
                               : IsGLContextLevelES(level)  ? 3
                                                            : kGLESPlatformDesktopCore;
    // Without a current master context no GL call may follow: the device cannot start.
    if (!InitializeGLESPlatform(apiVersion) || GetCurrentGLESContext() == kEGLNoContextId)
        return false;

    // The state is published and the context map exists before the call layer starts;
    // SetActiveContext below needs all three.
    gDeviceStateGLES = &m_State;
    SetRenderer(RendererForLevel(level));
    m_Contexts = std::make_unique<ContextMapGLES>(m_State);
    m_CallLayer.Init(level, lookup);
    gCallLayerGLES = &m_CallLayer;
    SetGlslGpuProgramMaker(&MakeGlslGpuProgramGLES);
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // The level recorded in the capabilities can differ from the one requested, so the renderer is
    // set again from it.
    SetRenderer(RendererForLevel(gles.level));
    InitDeviceStateDefaultsGLES(m_State);
    // From here on the destructor tears down GL objects. The flag goes up only once the context
    // map and the call layer are usable.
    m_Initialized = true;

    // Context ids travel through the void* parameter as plain integers; SetActiveContext casts
    // them back.
    SetActiveContext(reinterpret_cast<void*>(ContextMapGLES::kMainContext));

    m_CallLayer.GetDebugMessage().Insert("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    PrintToConsole("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %d\n",
                   IsGLContextLevelES(gles.level) ? " ES " : " ", gles.majorVersion, gles.minorVersion,
                   GetContextLevelName(gles.level), static_cast<int32_t>(m_CallLayer.GetCurrentContext()));

    InitializeStereo(&m_StereoImpl);
    InvalidateState();
    SetGlobalDepthBias(0.0f, 0.0f);
    m_FrameState.userBackface = 0;
    MarkStateDirty();

    CreateDefaultVertexBuffers();

    // Plug-ins get event 0 last, when the device can already be used. The destructor sends the
    // matching event 1 before it releases anything.
    DispatchGfxDeviceEvent(GetRenderer(), 0);
    return true;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    m_VertexDeclarations.Clear();
    // After an Init that failed early there is no context map and no working call layer, so each
    // GL step of the teardown depends on this flag.
    if (m_Initialized)
    {
        MakeMainContextCurrent();
        DispatchGfxDeviceEvent(GetRenderer(), 1);
        m_Skinning.ReleasePrograms(m_CallLayer, false);
        ReleaseDeviceBuffers();
        for (auto& [id, buffer] : m_ConstantBuffers)
            buffer->Release();
        m_ConstantBuffers.clear();
        m_CounterScratch.Release();
        // The dynamic buffer deletes its own buffers, before the sweep below would free them
        // under it.
        ReleaseCachedDynamicVBO();
        // Buffers their owners never deleted die with the device's GL objects.
        GfxBuffer* head = GetLiveBufferListHead();
        // The list is circular with a sentinel head, so an empty list has head->m_Next == head.
        // Each DeleteBuffer has to unlink its buffer, or the loop would not advance.
        while (head->m_Next != head)
            DeleteBuffer(head->m_Next);
        m_State.uniformBuffers.Clear();
        // The pool goes after the buffers above, because the constant buffers and others hand
        // their storage back to it on release.
        DataBufferPoolGLES::Destroy();
        if (GetGraphicsCaps().gles.hasSamplerObjects)
        {
            for (uint32_t& sampler : m_State.samplers)
            {
                if (sampler != 0)
                    m_CallLayer.DeleteSampler(sampler);
                sampler = 0;
            }
        }
    }
    // The back-buffer surfaces belong to the contexts' framebuffer states, not to the base.
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    // The blitter is reached through the current framebuffer in the context map, so it must be
    // released before m_Contexts is reset.
    if (m_Initialized)
        GetFramebuffer().GetBlitter().Release(m_CallLayer);
    m_Contexts.reset();
    if (m_Initialized)
        DestroyBackbufferBlitProgram();
    // The global is cleared only if it still points to this device's layer, so a device created
    // later keeps its own.
    if (gCallLayerGLES == &m_CallLayer)
        gCallLayerGLES = nullptr;
}

void GfxDeviceGLES::SetFrontFace()
{
    // The two reversals cancel out: when both are off or both are on the front face is clockwise,
    // and when just one is on it is counter-clockwise.
    const bool userBackface = m_FrameState.userBackface != 0;
    m_CallLayer.GL().glFrontFace(userBackface == m_State.backfaceMode ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::InvalidateState()
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxThreadableDevice::InvalidateState();
    // Wraps from UINT32_MAX to 1 and so skips 0, which no valid generation ever has.
    m_BuiltinUploadGeneration = m_BuiltinUploadGeneration == UINT32_MAX ? 1 : m_BuiltinUploadGeneration + 1;
    ResetDeviceStateGLES(m_Contexts.get(), m_State, m_CallLayer);
    // Has to follow the reset, since it reads backfaceMode from the state just rewritten. The sRGB
    // request is put back below for the same reason.
    SetFrontFace();
    if (GetGraphicsCaps().supportsLinearRendering)
        m_State.sRGBWrite = m_SRGBWriteRequest ? 1 : 0;
    // Unlike GetFramebuffer, this allows for no current framebuffer, as invalidation may run while
    // none is active.
    if (FramebufferGLES* framebuffer = m_Contexts->GetCurrentFramebuffer())
        framebuffer->InvalidateBinding();
}

void GfxDeviceGLES::BeforePluginRender()
{
    VORUN_ASSERT_RENDER_THREAD();
    // Render-target changes are deferred, so they are applied now; otherwise the plug-in would
    // draw into the previous targets. The error check that follows collects earlier errors, so
    // those found in AfterPluginRender come from the plug-in.
    GetFramebuffer().ApplyPendingTargets();
    m_CallLayer.CheckErrors(kPluginErrorLabel, kSourceFile, __LINE__);
}

void GfxDeviceGLES::AfterPluginRender()
{
    VORUN_ASSERT_RENDER_THREAD();
    m_CallLayer.CheckErrors(kPluginErrorLabel, kSourceFile, __LINE__);
    // The plug-in may have changed any GL state, so nothing cached can be relied on afterwards.
    InvalidateState();
}

int32_t GfxDeviceGLES::GetContextLevel() const { return GetGraphicsCaps().gles.level; }

bool GfxDeviceGLES::IsPresentAfterDraw() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return true;
}

void GfxDeviceGLES::BeginFrame()
{
    VORUN_ASSERT_RENDER_THREAD();
    SetInsideFrame(true);
    MarkStateDirty();
    GetFramebuffer().SetRenderTargetsFrom(0, true);
}

void GfxDeviceGLES::EndFrame()
{
    VORUN_ASSERT_RENDER_THREAD();
    // The depth and stencil contents are discarded while their framebuffer is still bound, before
    // the pool moves on to the next frame.
    GetFramebuffer().DiscardBoundDepthStencil(true);
    DataBufferPoolGLES::Get().AdvanceFrame();
    SetInsideFrame(false);
    MarkStateDirty();
}

void GfxDeviceGLES::PresentFrame()
{
    VORUN_ASSERT_RENDER_THREAD();
    // The global device can be another object than this one when a client on the main thread
    // stands in front of it; its statistics are preferred, and this device's own serve when there
    // is none.
    const GfxDevice* main = GetUncheckedGfxDevice();
    NotifyPresent(main != nullptr ? main->GetFrameStats() : GetFrameStats());
}

bool GfxDeviceGLES::IsValidState() { return true; }

bool GfxDeviceGLES::HandleInvalidState()
{
    VORUN_ASSERT_RENDER_THREAD();
    bool lost = false;
    // False means the loss could not be queried, and then nothing is touched. A query that
    // succeeds without a loss still resets the cached state at the end.
    if (!QueryOptionalFeature(&lost))
        return false;
    if (lost)
    {
        DataBufferPoolGLES::Get().ReleaseAll();
        m_Skinning.ReleasePrograms(m_CallLayer, true);
        ReleaseCachedDynamicVBO();
        // Called for its effect: the getter makes a new dynamic buffer at once in place of the one
        // just released.
        GetCachedDynamicVBO();
        ReloadGraphicsResources(7);
        m_Contexts->ReleaseAll(m_CallLayer);
        // The master becomes current again, so the next frame has a render-target state.
        SetActiveContext(reinterpret_cast<void*>(ContextMapGLES::kMainContext));
        InvalidateState();
    }
    InvalidateState();
    return true;
}

void GfxDeviceGLES::Flush()
{
    VORUN_ASSERT_RENDER_THREAD();
    m_CallLayer.Submit(0);
}

void GfxDeviceGLES::FinishRendering()
{
    VORUN_ASSERT_RENDER_THREAD();
    // Submit(1) here against Submit(0) in Flush is the whole difference between the two.
    m_CallLayer.Submit(1);
}

void GfxDeviceGLES::AcquireThreadOwnership() { MakeMainContextCurrent(); }

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    // Pending commands belong to this thread's context, so they are submitted before it is
    // cleared. The next thread makes the context current through AcquireThreadOwnership.
    if (IsValidState())
        m_CallLayer.Submit(0);
    ClearCurrentContext();
}

void GfxDeviceGLES::SetActiveContext(void* context)
{
    VORUN_ASSERT_RENDER_THREAD();
    m_Contexts->SetActive(m_CallLayer, reinterpret_cast<uintptr_t>(context));
    // GL state belongs to a context, so cached values from the previous one mean nothing after the
    // switch. The framebuffer is asked last, because it must be the new context's, and it fills in
    // the back-buffer surfaces.
    ResetDeviceStateGLES(m_Contexts.get(), m_State, m_CallLayer);
    if (GetGraphicsCaps().supportsLinearRendering)
        m_State.sRGBWrite = m_SRGBWriteRequest ? 1 : 0;
    GetFramebuffer().OnContextActivated(&m_BackBufferColor, &m_BackBufferDepth);
}

int32_t GfxDeviceGLES::GetDefaultRTFormat() const { return GetGraphicsCaps().gles.backBufferColorKind; }

int32_t GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    constexpr uint32_t kHalfFloatRGBA = 48;
    // 48 is a graphics format, the GL_RGBA16F row of the format table, while the 2 returned is a
    // render-texture format; the two numberings must not be mixed.
    return GetGraphicsCaps().IsFormatSupported(kHalfFloatRGBA, 0, 0) ? 2 : GetDefaultRTFormat();
}

bool GfxDeviceGLES::SetActiveDisplay(uint32_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    return false;
}

// Chunks carved from large preallocated buffers (mode 2) wait for a capability this device's probe
// never reports, so every chunk has its own buffer.
DynamicVBO& GfxDeviceGLES::GetDynamicVBO()
{
    VORUN_ASSERT_RENDER_THREAD();
    // Each call allocates a new object that the caller owns, so users go through
    // GetCachedDynamicVBO, and ReleaseCachedDynamicVBO ends its life.
    return *new GenericDynamicVBO(*this, 1, 0, 0);
}
