/*
 * Keeps one EGL context for each API kind, made on first demand, and remembers which kind is
 * selected. InitializeGLESPlatform sets the selection, fills the slot if it is empty and ends in
 * MakeMainContextCurrent, which later calls use to bring the same context back. The current
 * context belongs to the calling thread, while the selection, the slots and the blit record are
 * process-wide and unlocked. NotifyPresent stands apart from the contexts and just converts and
 * forwards statistics.
 */
#include "Runtime/Graphics/ScreenManager/GLESPlatformBridges.h"

#include "Classes/ShellPresent.h"
#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <memory>
#include <string>

namespace
{
// The device draws into framebuffer objects of the display surface, never into the main
// context's own pbuffer, so the smallest one will do.
constexpr int32_t kMainSurfaceSize = 1;

// The numeric value of EGLContextAPI is the index into byKind, so each kind used here must have a
// value below this.
constexpr int32_t kContextKinds = 3;

struct MainContexts
{
    std::unique_ptr<EGLContextGL> byKind[kContextKinds];
    // The selected kind as an index into byKind; -1 until the first InitializeGLESPlatform.
    int32_t current = -1;
};

MainContexts& GetMainContexts()
{
    // Deliberately never destroyed: contexts made later may still share with them at exit.
    static auto* contexts = new MainContexts();
    return *contexts;
}

// Returns the slot itself, not just the context, so that InitializeGLESPlatform can fill it
// through the reference.
std::unique_ptr<EGLContextGL>& MainContext()
{
    MainContexts& contexts = GetMainContexts();
    // Gives the function something to refer to while no kind is selected. It stays empty, because
    // the one caller that writes through the reference selects a kind first.
    static std::unique_ptr<EGLContextGL> s_None;
    return contexts.current >= 0 ? contexts.byKind[contexts.current] : s_None;
}

BackbufferBlitRecord g_BlitRecord;

int32_t Microseconds(float seconds) { return static_cast<int32_t>(seconds * 1000000.0f); }
} // namespace

bool InitializeGLESPlatform(int32_t apiVersion)
{
    g_BlitRecord = BackbufferBlitRecord{};
    // Version 2 and the desktop constant are matched exactly; any other number, 3 or 7 alike,
    // gives OpenGL ES 3.
    const EGLContextAPI api = apiVersion == 2                          ? EGLContextAPI::kOpenGLES2
                              : apiVersion == kGLESPlatformDesktopCore ? EGLContextAPI::kOpenGLCore45
                                                                       : EGLContextAPI::kOpenGLES3;
    MainContexts& contexts = GetMainContexts();
    // Has to come before MainContext, which picks the slot by this value; with -1 still there the
    // new context would land in the shared empty slot.
    contexts.current = static_cast<int32_t>(api);
    std::unique_ptr<EGLContextGL>& context = MainContext();
    if (context == nullptr)
    {
        std::string error;
        context = EGLContextGL::Create(api, kMainSurfaceSize, kMainSurfaceSize, nullptr, error);
        // The selection stays on the failed kind with an empty slot, so MakeMainContextCurrent
        // returns false until a later call manages to create the context.
        if (context == nullptr)
        {
            PrintToConsole("OpenGL ES: cannot create the main context: %s\n", error.c_str());
            return false;
        }
    }
    return MakeMainContextCurrent();
}

bool MakeMainContextCurrent()
{
    const std::unique_ptr<EGLContextGL>& context = MainContext();
    return context != nullptr && context->MakeCurrent();
}

bool ClearCurrentContext() { return EGLClearCurrentContext(); }

bool QueryOptionalFeature(bool* lost)
{
    // Only the EGL layer's test switch can lose a context or fail the query on this platform.
    const EGLContextLossForTesting simulated = EGLGetContextLossForTesting();
    // Returns before `lost` is written, so on failure the caller's variable keeps its value.
    if (simulated == EGLContextLossForTesting::kQueryFails)
        return false;
    if (lost != nullptr)
        *lost = simulated == EGLContextLossForTesting::kLost;
    return true;
}

uint64_t GetCurrentGLESContext() { return EGLGetCurrentContextId(); }

BackbufferBlitRecord& GetBackbufferBlitRecord() { return g_BlitRecord; }

void DestroyBackbufferBlitProgram()
{
    // release gets the record while its GL names are still in it. Clearing afterwards drops
    // release as well, so calling this twice in a row releases once.
    if (g_BlitRecord.release != nullptr)
        g_BlitRecord.release(g_BlitRecord);
    g_BlitRecord = BackbufferBlitRecord{};
}

void NotifyPresent(const GfxFrameStats& stats)
{
    // Value-initialised, so a member that is not assigned below reaches the shell as zero.
    VorunFrameStats record{};
    const GfxFrameDrawStats& draw = stats.draw;
    record.triangles = draw.triangles;
    record.vertices = draw.vertices;
    record.drawCalls = draw.drawCalls;
    record.dynamicBatchedTriangles = draw.dynamicBatchedTriangles;
    record.batchedDrawCalls = draw.batchedDrawCalls;
    record.dynamicBatches = draw.dynamicBatches;
    record.dynamicBatchedMeshes = draw.dynamicBatchedMeshes;
    record.setPassCalls = draw.setPassCalls;
    record.screenWidth = stats.screen.width;
    record.screenHeight = stats.screen.height;
    record.bufferUploads = stats.bufferUploads;
    record.textureUploads = stats.textureUploads;
    record.colorBytesPerPixel = stats.screen.colorBytesPerPixel;
    record.depthBytesPerPixel = stats.screen.depthBytesPerPixel;
    // Times arrive in seconds as floats and are cut to whole microseconds: 0.015625 becomes 15625.
    record.frameTimeMicroseconds = Microseconds(draw.frameTime);
    record.renderThreadFrameTimeMicroseconds = Microseconds(draw.renderThreadFrameTime);
    ShellPresentFrame(&record);
}
