// One display-link frame of the shell (a run-loop turn firing the link, its repaint and
// VorunRunFrame inside the main display's context) with every player-loop slot empty, against
// the same empty PlayerLoop called directly: what the shell adds to a frame. The demo sample's
// bundle, written by the data writer, is booted on the scripted clock over the recording device
// and run until its first scene is active before the slots are emptied.
#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
__attribute__((noinline)) void EmptySystem() { benchmark::ClobberMemory(); }

// The recording device reports no GL version: the version the engine requires is filled in.
void FillRecordedCaps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.glLevel = 2;
    caps.glMajorVersion = 3;
    caps.glMinorVersion = 0;
}

RunLoop* g_RunLoop = nullptr;
VorunAppController* g_Controller = nullptr;

void BM_ShellFrame(benchmark::State& state)
{
    const int64_t framesBefore = g_Controller->GetFramesRun();
    for (auto _ : state)
        g_RunLoop->RunOneTurn();
    if (g_Controller->GetFramesRun() - framesBefore != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("a turn did not run one frame");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ShellFrame)->Unit(benchmark::kNanosecond);

void BM_PlayerLoopDirect(benchmark::State& state)
{
    for (auto _ : state)
        PlayerLoop();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PlayerLoopDirect)->Unit(benchmark::kNanosecond);

// Writes the bundle into a fresh folder; empty on failure.
std::string WriteDemoBundle()
{
    char folder[] = "/tmp/vorun-shell-frame-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return {};
    const std::string bundle = std::string(folder) + "/bundle";
    const std::string command = std::string(VORUN_DATA_WRITER) + " " + VORUN_DEMO_SAMPLE + " " + bundle + " >/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    return bundle;
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string bundle = WriteDemoBundle();
    if (bundle.empty())
    {
        std::fprintf(stderr, "the demo bundle was not written\n");
        return 1;
    }
    SetMainBundlePath(bundle);
    const char* arguments[] = {"ShellFrameBenchmarks", "-force-gfx-direct"};
    VorunInitRuntime(2, arguments);
    SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, &RecordingGfxDevice::CreateForRenderer);
    GlobalCallbacks::Get().graphicsCapsComplete.Register(&FillRecordedCaps);

    ScriptedShellClock clock;
    UIApplication application(clock);
    VorunAppController controller;
    g_RunLoop = &application.MainRunLoop();
    g_Controller = &controller;
    controller.DidFinishLaunching();
    controller.DidBecomeActive();
    // The start, then frames until the first scene is active.
    for (int turn = 0; turn < 60 && (controller.GetDisplayLink() == nullptr || GetFirstSceneLoad() != nullptr); ++turn)
        g_RunLoop->RunOneTurn();
    if (controller.GetDisplayLink() == nullptr || GetFirstSceneLoad() != nullptr)
    {
        std::fprintf(stderr, "the shell did not start its frames\n");
        return 1;
    }
    for (PlayerLoopUpdateFunction& function : GetPlayerLoopCallbacks().updateFunctions)
        function = &EmptySystem;
    PlayerLoop();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    controller.WillTerminate();
    std::filesystem::remove_all(std::filesystem::path(bundle).parent_path());
    return 0;
}

// Measured on the shared 8-core host at load average 21: BM_ShellFrame 356 ns CPU per frame,
// BM_PlayerLoopDirect 254 ns, so the shell adds about 100 ns (goal: under 1 us). The frame finds
// the main display's context current, as the device leaves it; a frame that has to switch
// contexts pays two eglMakeCurrent calls on Mesa, about 1.6 us more.
