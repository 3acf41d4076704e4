/*
 * Keeps the process's main EGL contexts, one slot for each API kind, plus an optional surface
 * context lent by the shell. InitializeGLESPlatform selects the kind and fills its slot if nothing
 * stands for it yet. MainContext works out the answer from the selected kind and the lent surface
 * on each call, so a change of either shows in the next MakeMainContextCurrent or
 * GetMainGLESContext. The shared state carries no lock.
 */
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"

#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/GfxDevice/FramePresent.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <memory>
#include <string>

namespace
{
// The device draws into framebuffer objects of the display surface, never into the main
// context's own pbuffer, so the smallest one will do.
constexpr int32_t kMainSurfaceSize = 1;

// byKind is indexed by the numeric value of EGLContextAPI, so each kind used here must have a
// value below this.
constexpr int32_t kContextKinds = 3;

struct MainContexts
{
    std::unique_ptr<EGLContextGL> byKind[kContextKinds];
    int32_t current = -1;
    // The shell's main display surface context and its kind; it stands for that kind's own.
    const EGLContextGL* surface = nullptr;
    int32_t surfaceKind = -1;
};

MainContexts& GetMainContexts()
{
    // Deliberately never destroyed: contexts made later may still share with them at exit.
    static auto* contexts = new MainContexts();
    return *contexts;
}

const EGLContextGL* MainContext()
{
    const MainContexts& contexts = GetMainContexts();
    if (contexts.current < 0)
        return nullptr;
    // The lent surface counts only while its kind is the selected one: with an OpenGL ES 3 surface
    // set and desktop core selected, the slot in byKind answers instead.
    if (contexts.surface != nullptr && contexts.surfaceKind == contexts.current)
        return contexts.surface;
    return contexts.byKind[contexts.current].get();
}

EGLContextAPI ContextAPI(int32_t apiVersion)
{
    return apiVersion == 2                          ? EGLContextAPI::kOpenGLES2
           : apiVersion == kGLESPlatformDesktopCore ? EGLContextAPI::kOpenGLCore45
                                                    : EGLContextAPI::kOpenGLES3;
}

BackBufferBlit g_BlitRecord;

// Truncates toward zero, so 0.015625 s gives 15625. The input must stay below about 2147 s for the
// product to fit int32_t.
int32_t Microseconds(float seconds) { return static_cast<int32_t>(seconds * 1000000.0f); }
} // namespace

bool InitializeGLESPlatform(int32_t apiVersion)
{
    g_BlitRecord = BackBufferBlit{};
    const EGLContextAPI api = ContextAPI(apiVersion);
    MainContexts& contexts = GetMainContexts();
    contexts.current = static_cast<int32_t>(api);
    // MainContext reads `current`, so the kind has to be selected first. A lent surface of that
    // kind counts as present, and no second context is made beside it. After a failed creation the
    // slot stays empty and the next call tries again.
    if (MainContext() == nullptr)
    {
        std::string error;
        std::unique_ptr<EGLContextGL>& context = contexts.byKind[contexts.current];
        context = EGLContextGL::Create(api, kMainSurfaceSize, kMainSurfaceSize, nullptr, error);
        if (context == nullptr)
        {
            PrintToConsole("OpenGL ES: cannot create the main context: %s\n", error.c_str());
            return false;
        }
    }
    return MakeMainContextCurrent();
}

void SetMainDisplaySurfaceContext(const EGLContextGL* context)
{
    MainContexts& contexts = GetMainContexts();
    contexts.surface = context;
    contexts.surfaceKind = context != nullptr ? static_cast<int32_t>(context->GetAPI()) : -1;
}

bool MakeMainContextCurrent()
{
    const EGLContextGL* context = MainContext();
    return context != nullptr && context->MakeCurrent();
}

bool ClearCurrentContext() { return EGLClearCurrentContext(); }

bool QueryOptionalFeature(bool* lost)
{
    // Only the EGL layer's test switch can lose a context or fail the query on this platform.
    const EGLContextLossForTesting simulated = EGLGetContextLossForTesting();
    // A failing query returns before `lost` is written, so the caller's value stays as it was.
    if (simulated == EGLContextLossForTesting::kQueryFails)
        return false;
    if (lost != nullptr)
        *lost = simulated == EGLContextLossForTesting::kLost;
    return true;
}

uint64_t GetCurrentGLESContext() { return EGLGetCurrentContextId(); }

uint64_t GetMainGLESContext()
{
    const EGLContextGL* context = MainContext();
    return context != nullptr ? context->GetNativeId() : kEGLNoContextId;
}

BackBufferBlit& GetBackbufferBlitRecord() { return g_BlitRecord; }

void DestroyBackbufferBlitProgram()
{
    // release runs before the clearing because it needs the GL names in the record. The clearing
    // also drops release itself, so a second call deletes nothing.
    if (g_BlitRecord.release != nullptr)
        g_BlitRecord.release(g_BlitRecord);
    g_BlitRecord = BackBufferBlit{};
}

void NotifyPresent(const GfxFrameStats& stats)
{
    // MakeFrameStats returns a whole record, so the fields set one by one have to come after it.
    VorunFrameStats record = MakeFrameStats(stats);
    const GfxFrameDrawStats& draw = stats.draw;
    record.colorBytesPerPixel = stats.screen.colorBytesPerPixel;
    record.depthBytesPerPixel = stats.screen.depthBytesPerPixel;
    record.frameTimeMicroseconds = Microseconds(draw.frameTime);
    record.renderThreadFrameTimeMicroseconds = Microseconds(draw.renderThreadFrameTime);
    SendFramePresent(&record);
}
