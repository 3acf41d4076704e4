// One frame of 1,000 two-state controllers: UpdateStateMachine of each layer over its real mixer
// and clip playables, the transition's float condition tested every frame. Against it, in one
// process: a plain loop that advances the same state times, tests the same condition and writes
// the same mixer weights and clip times into the same playables. Items are state machines updated.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Director/StateMachineGraphTestSupport.h"
#include "Runtime/Animation/Director/StateMachineUpdate.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Director/Core/DirectorManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kMachines = 1000;
constexpr float kDelta = 1.0f / 60.0f;
constexpr float kThreshold = 0.5f;

// Holds what SetUp builds for both benchmarks. Entry m of machines belongs to entry m of graphs,
// and all of them live in the one PlayableGraph. The clips and that graph are raw pointers, which
// TearDown must destroy itself.
struct Bench
{
    std::vector<AnimationClip*> clips;
    std::vector<std::unique_ptr<StateMachineTestMachine>> machines;
    std::vector<std::unique_ptr<StateMachineTestGraph>> graphs;
    PlayableGraph* graph = nullptr;
};

Bench& Data()
{
    // A function static is destroyed only at exit, after the object model has gone, so TearDown
    // empties it beforehand.
    static Bench bench;
    return bench;
}

bool SetUp()
{
    InitializeObjectModel(&RegisterAnimationAssetClasses);
    Bench& bench = Data();
    // Two clips, 1 and 2 long, one for each state; all the machines share them.
    for (const float length : {1.0f, 2.0f})
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(nullptr, AnimationClip::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        GiveClipConstant(*clip, 0.0f, length, true);
        bench.clips.push_back(clip);
    }
    bench.graph = PlayableGraph::Create("bench");
    for (int m = 0; m < kMachines; ++m)
    {
        auto machine = std::make_unique<StateMachineTestMachine>();
        for (AnimationClip* clip : bench.clips)
            machine->AddClip(*clip);
        vintral::StateConstant* idle = machine->AddState(1001, 0);
        machine->AddState(1002, 1);
        // The only transition leads out of the first state, to the state at index 1, and its one
        // condition compares the blend parameter with kThreshold.
        vintral::TransitionConstant& toWalk =
            machine->AddTransition(*idle, 1, {machine->Condition(3, kBlendParameter, kThreshold)});
        toWalk.m_HasFixedDuration = true;
        toWalk.m_TransitionDuration = 0.25f;
        // Set once: each later update advances by the same sixtieth of a second.
        machine->input.m_DeltaTime = kDelta;
        auto graph = std::make_unique<StateMachineTestGraph>();
        graph->Build(*bench.graph, *machine);
        // One evaluation after Build and outside the timed loops, so the first timed update
        // doesn't start on a state that was never evaluated.
        vintral::EvaluateStateMachineWithoutTransitions(machine->constant, machine->input, *machine->output,
                                                        *machine->state, *machine->workspace);
        // Moving the unique_ptr leaves the machine at the same address, so whatever Build linked
        // to it stays valid.
        bench.machines.push_back(std::move(machine));
        bench.graphs.push_back(std::move(graph));
    }
    return true;
}

void TearDown()
{
    Bench& bench = Data();
    // Graphs go before the machines they were built on.
    bench.graphs.clear();
    bench.machines.clear();
    GetDirectorManager().DestroyGraph(bench.graph->GetHandle());
    // The destroyed graph's commands are processed before the clips go, because the clip playables
    // hold pointers to them.
    GetDirectorManager().ProcessCommands();
    for (AnimationClip* clip : bench.clips)
        DestroySingleObject(clip);
    bench.clips.clear();
    CleanupObjectModel();
}

void BM_UpdateStateMachine(benchmark::State& state)
{
    Bench& bench = Data();
    // Nothing is reset between iterations: each update carries on from the state the last one
    // left, as successive frames do.
    for (auto _ : state)
        for (const std::unique_ptr<StateMachineTestMachine>& m : bench.machines)
            vintral::UpdateStateMachine(m->constant, m->input, *m->output, *m->state, *m->workspace);
    state.SetItemsProcessed(state.iterations() * kMachines);
}
BENCHMARK(BM_UpdateStateMachine)->UseRealTime();

// Per machine: the state's time and the condition in arrays, the weights and the clip time
// written to the same playables the update writes, found once beforehand.
void BM_PlainStateLoop(benchmark::State& state)
{
    // Borrowed pointers to the playables of one graph, looked up before timing so that the loop
    // pays only for the writes.
    struct Target
    {
        AnimationPlayable* mixer;
        AnimationPlayable* side;
        AnimationClipPlayable* clip;
        float length;
    };
    std::vector<Target> targets;
    for (const std::unique_ptr<StateMachineTestGraph>& graph : Data().graphs)
    {
        // Layer 0, state 0 is enough, since the plain loop never leaves the first state.
        AnimationClipPlayable* clip = graph->ClipAt(0, 0);
        targets.push_back({graph->mixer, FindAnimationInput(graph->mixer, 0), clip, clip->clip->GetDuration()});
    }
    std::vector<float> times(kMachines, 0.0f);
    std::vector<float> parameters(kMachines, 0.0f);
    std::vector<int> started(kMachines, 0);
    // The first state's length, equal to that of its 1-second clip, so times counts in whole
    // passes through the state.
    const float duration = 1.0f;
    for (auto _ : state)
    {
        for (int m = 0; m < kMachines; ++m)
        {
            // Adds 1/60 a frame, so 60 iterations bring a time from 0 to about 1.
            times[m] += kDelta / duration;
            // The parameters stay at 0, and 0 > 0.5 is false, so no transition starts. The test is
            // still made and stored each frame to keep its cost in the loop.
            started[m] = parameters[m] > kThreshold;
            const Target& target = targets[m];
            target.mixer->SetInputWeight(0, 1.0f);
            target.mixer->SetInputWeight(1, 0.0f);
            target.side->SetInputWeight(0, 1.0f);
            // Turns the share of the state into clip time: 0.5 of a clip of length 1 is 0.5.
            target.clip->SetTime(double(times[m]) * target.length);
        }
        benchmark::DoNotOptimize(times.data());
        // Keeps the stored test results alive; nothing else reads them, and the compiler could
        // otherwise drop the comparison.
        benchmark::DoNotOptimize(started.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMachines);
}
BENCHMARK(BM_PlainStateLoop)->UseRealTime();
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
