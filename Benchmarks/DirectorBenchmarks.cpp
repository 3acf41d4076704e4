// One director frame of 1,000 playing graphs of 16 playables each (a root mixing 15 inputs):
// the prepare walk and the time advance of every graph, one job per graph on the job workers.
// Against it, in one process: the same graphs walked one after another on the main thread (the
// difference is the job-scheduling share), and a plain loop advancing 16,000 clamped times.
// Items are playables advanced.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// Setup builds the graphs once, starts them and lets the director manager process its commands;
// the run goes ahead only if the manager then lists every graph for phase 2. The two director
// benchmarks advance these same graphs, whose state carries over from one iteration to the next,
// while the plain loop works on an array of its own. Teardown destroys the graphs through the
// manager and processes commands once more before the job system shuts down.
constexpr int kGraphs = 1000;
constexpr int kPlayablesPerGraph = 16;
constexpr float kDelta = 1.0f / 60.0f;

// Gives each graph an output that does no work of its own, so the measured time goes to the
// playables and their scheduling.
class BenchmarkOutput : public PlayableOutput
{
  public:
    explicit BenchmarkOutput(PlayableGraph* graph) : PlayableOutput(0, graph) {}
    int32_t GetAcceptedKind() const override { return 0; }
    void RegisterUpdateCallbacks(dynamic_array<PlayableOutputCallbackRequest>&) override {}
    void Evaluate() override {}
};

std::vector<PlayableGraph*>& Graphs()
{
    static std::vector<PlayableGraph*> graphs;
    return graphs;
}

bool SetUp()
{
    InitializeJobSystem();
    for (int g = 0; g < kGraphs; ++g)
    {
        PlayableGraph* graph = PlayableGraph::Create("bench");
        graph->SetTimeUpdateMode(kTimeUpdateGameTime);
        Playable* root = VORUN_NEW(Playable, kMemDirector)();
        graph->AddPlayable(root);
        // Starts at 1 because the root already counts as one of the 16 playables.
        for (int i = 1; i < kPlayablesPerGraph; ++i)
        {
            Playable* input = VORUN_NEW(Playable, kMemDirector)();
            graph->AddPlayable(input);
            graph->Connect(input, root, -1, -1);
        }
        BenchmarkOutput* output = VORUN_NEW(BenchmarkOutput, kMemDirector)(graph);
        graph->AddOutput(output);
        // The output reads from the root, which links it to the 15 inputs connected there.
        output->SetSourcePlayable(root);
        graph->Play();
        Graphs().push_back(graph);
    }
    GetDirectorManager().ProcessCommands();
    // Phase 2 is the one BM_DirectorFrameOnJobs evaluates. A graph absent from its list would
    // still be counted in the items, so setup fails instead.
    return GetDirectorManager().GetJobList(2).size() == static_cast<size_t>(kGraphs);
}

void TearDown()
{
    for (PlayableGraph* graph : Graphs())
        GetDirectorManager().DestroyGraph(graph->GetHandle());
    GetDirectorManager().ProcessCommands();
    Graphs().clear();
    ShutdownJobSystem();
}

void BM_DirectorFrameOnJobs(benchmark::State& state)
{
    DirectorManager& director = GetDirectorManager();
    for (auto _ : state)
    {
        // The frame time is sampled before the phase is evaluated, so each iteration is one whole
        // frame of 1/60 s.
        director.SampleFrameTime(1.0f, kDelta, kDelta, nullptr);
        director.EvaluatePhase(2);
    }
    state.SetItemsProcessed(state.iterations() * kGraphs * kPlayablesPerGraph);
}
// Wall-clock time is used because work done on the job workers does not show in the main thread's
// CPU time.
BENCHMARK(BM_DirectorFrameOnJobs)->UseRealTime();

void BM_DirectorFrameOnMainThread(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (PlayableGraph* graph : Graphs())
        {
            // Evaluate is called directly here, without the manager, so the loop itself moves the
            // frame id on for each pass.
            ++graph->frameId;
            graph->Evaluate(kEvaluateFrame, 0, 0, false, kDelta);
        }
    }
    state.SetItemsProcessed(state.iterations() * kGraphs * kPlayablesPerGraph);
}
BENCHMARK(BM_DirectorFrameOnMainThread)->UseRealTime();

void BM_PlainTimeAdvance(benchmark::State& state)
{
    std::vector<double> times(kGraphs * kPlayablesPerGraph, 0.0);
    // Far beyond any time the loop can reach, so the minimum picks the sum each time while the
    // clamp is still computed.
    const double duration = 1e300;
    for (auto _ : state)
    {
        for (double& time : times)
            time = std::min(time + kDelta, duration);
        benchmark::DoNotOptimize(times.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGraphs * kPlayablesPerGraph);
}
BENCHMARK(BM_PlainTimeAdvance)->UseRealTime();
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
