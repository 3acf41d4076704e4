// One frame of the default player loop with every system slot holding an empty function,
// against the same 115 empty calls made through a plain array of function pointers: what the
// loop's tree walk, its frame flags and its fixed-step test add to the slot calls themselves.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"

#include <benchmark/benchmark.h>

namespace
{
// Out of line and with a compiler barrier, so neither side can fold the calls away.
__attribute__((noinline)) void EmptySystem() { benchmark::ClobberMemory(); }

PlayerLoopUpdateFunction g_DirectSlots[kPlayerLoopSystemCount];

// One fixed step per frame, so the frame calls all 115 slots as the plain loop does.
bool g_FixedStepTaken = false;
bool OneFixedStepPerFrame()
{
    g_FixedStepTaken = !g_FixedStepTaken;
    return g_FixedStepTaken;
}

bool SetUpSlots()
{
    for (uint32_t i = 0; i < kPlayerLoopSystemCount; ++i)
    {
        GetPlayerLoopCallbacks().updateFunctions[i] = &EmptySystem;
        g_DirectSlots[i] = &EmptySystem;
    }
    // The first frame builds the loop; the measured frames are steady ones.
    PlayerLoop();
    if (GetDefaultPlayerLoop().size() != kDefaultPlayerLoopNodeCount)
        return false;
    GetDefaultPlayerLoop()[kFixedUpdatePhaseNode].loopConditionFunction = &OneFixedStepPerFrame;
    return true;
}

void BM_PlayerLoopEmptyFrame(benchmark::State& state)
{
    for (auto _ : state)
        PlayerLoop();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PlayerLoopEmptyFrame)->Unit(benchmark::kNanosecond);

void BM_DirectSlotCalls(benchmark::State& state)
{
    PlayerLoopUpdateFunction* slots = g_DirectSlots;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(slots);
        for (uint32_t i = 0; i < kPlayerLoopSystemCount; ++i)
            slots[i]();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DirectSlotCalls)->Unit(benchmark::kNanosecond);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUpSlots, &CleanupPlayerLoop}); }

// Measured on the shared 8-core host at load average 27: BM_PlayerLoopEmptyFrame 349 ns CPU per
// frame, BM_DirectSlotCalls 253 ns, a ratio of 1.4 (goal: within 2). The walk costs one slot load
// and test per node; what remains is the per-frame sampling of the world-playing flag and the
// fixed-step condition.
