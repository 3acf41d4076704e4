/*
 * Brackets a program's hooks and registered benchmarks between runtime start and cleanup.
 */
#include "Benchmarks/RuntimeBenchmarkMain.h"

#include "Classes/Fonts/SystemFonts.h"
#include "Classes/Services/DeviceQueries.h"
#include "Runtime/Misc/RuntimeStartup.h"

#include <benchmark/benchmark.h>

int RunBenchmarksInRuntime(int argc, char** argv, const RuntimeBenchmarkHooks& hooks)
{
    // Initialize takes the switches it knows out of argv, so leftovers end the program before the
    // runtime starts.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The shell's answers, as the application installs them at launch.
    InstallDeviceQuerySource();
    InstallSystemFontSource();
    RuntimeInitialize();
    if (hooks.setUp && !hooks.setUp())
    {
        // The tear-down hook is skipped here; it runs only when set-up succeeded or was absent.
        RuntimeCleanup();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (hooks.tearDown)
        hooks.tearDown();
    benchmark::Shutdown();
    RuntimeCleanup();
    return 0;
}
