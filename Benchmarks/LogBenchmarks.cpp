// The log path: an entry posted by engine code, and a report that an allocator makes through its
// hook (a memory pool asked for more than its block size). The console text is swallowed by a
// callback so that the terminal's speed is not measured.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <benchmark/benchmark.h>

#include <cstdarg>

namespace
{
bool SwallowConsoleText(int32_t, const char*, va_list) { return false; }

void BM_PostLogMessage(benchmark::State& state)
{
    for (auto _ : state)
        PostLogMessage("A message of ordinary length from engine code", kLogModeLog, 0, "", __LINE__);
}

void BM_AllocatorReport(benchmark::State& state)
{
    MemoryPool pool(kMemPoolAlloc, false, "mempoolalloc", 64, 4096, 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(pool.Allocate(65));
}

BENCHMARK(BM_PostLogMessage);
BENCHMARK(BM_AllocatorReport);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       SetConsoleCallback(&SwallowConsoleText);
                                       return true;
                                   },
                                   [] { SetConsoleCallback(nullptr); }});
}
