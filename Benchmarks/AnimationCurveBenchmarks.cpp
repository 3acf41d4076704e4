// Curve evaluation as compiled scripts make it, through the managed VorunEngine.AnimationCurve
// and its resolved "Evaluate" internal call, against AnimationCurve::Evaluate on the same record
// called directly, in one process.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int kEvaluations = 10000;
constexpr int kKeys = 8;
constexpr float kDuration = 4.0f;

Managed::VorunEngine::AnimationCurve* g_Curve = nullptr;
uint32_t g_CurveHandle = 0;

bool SetUpCurve()
{
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingThreadAttach(ScriptingDomainGet());
    DeclareMissingCoreModuleClasses();
    RegisterAllInternalCalls();
    ScriptingArrayPtr keys =
        ScriptingArrayNew(TorvicClassOf<Managed::VorunEngine::Keyframe>(), sizeof(Keyframe), kKeys);
    for (int i = 0; i < kKeys; ++i)
    {
        Keyframe key(kDuration * static_cast<float>(i) / (kKeys - 1), static_cast<float>((i * 37) % 11));
        key.inSlope = key.outSlope = 0.5f * static_cast<float>(i % 3);
        std::memcpy(ScriptingArrayElementPtr(keys, static_cast<uint32_t>(i), sizeof(Keyframe)), &key, sizeof(Keyframe));
    }
    g_Curve = reinterpret_cast<Managed::VorunEngine::AnimationCurve*>(
        ScriptingObjectNew(TorvicClassOf<Managed::VorunEngine::AnimationCurve>()));
    g_CurveHandle = torvic_gchandle_new(reinterpret_cast<TorvicObject*>(g_Curve), false);
    g_Curve->ConstructWithKeys(reinterpret_cast<TorvicArrayOf<Managed::VorunEngine::Keyframe>*>(keys));
    return g_Curve->nativeCurve != nullptr;
}

void TearDownCurve()
{
    g_Curve->Cleanup();
    torvic_gchandle_free(g_CurveHandle);
    torvic_shutdown();
}

// The times walk the curve from end to end, so the segment cache is hit and missed as a
// script sampling a curve each frame would.
float TimeAt(int i) { return kDuration * static_cast<float>(i) / kEvaluations; }

void BM_ManagedCurveEvaluate(benchmark::State& state)
{
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kEvaluations; ++i)
            sum += g_Curve->Evaluate(TimeAt(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_ManagedCurveEvaluate)->Unit(benchmark::kMicrosecond);

void BM_EngineCurveEvaluate(benchmark::State& state)
{
    const AnimationCurve& curve = *static_cast<const AnimationCurve*>(g_Curve->nativeCurve);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kEvaluations; ++i)
            sum += curve.Evaluate(TimeAt(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_EngineCurveEvaluate)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUpCurve, &TearDownCurve}); }
