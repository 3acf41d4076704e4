// The culling groups' state jobs over 100k spheres (the six planes of a camera, 4 distance
// thresholds, the clamp on) against a plain scalar loop that computes the same state bytes: on
// one job, and split across every worker of the job system; and the kernel alone on one thread.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/CullingGroupJobs.h"
#include "Runtime/Camera/CullingGroupList.h"
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr uint32_t kSphereCount = 100000;
constexpr InstanceID kCamera = 1;
const float kThresholds[4] = {100.0f, 2500.0f, 10000.0f, 40000.0f};

struct SphereScene
{
    std::vector<Vector4f> spheres;
    SceneCullingParameters parameters;
    std::vector<uint8_t> states;
    CullingGroup* group = nullptr;

    SphereScene() : spheres(kSphereCount), states(kSphereCount)
    {
        std::mt19937 random(4321);
        std::uniform_real_distribution<float> position(-300.0f, 300.0f);
        std::uniform_real_distribution<float> radius(0.2f, 4.0f);
        for (Vector4f& sphere : spheres)
            sphere = Vector4f(position(random), position(random) * 0.2f, position(random), radius(random));
        // A camera at the origin looking down -z: fov 60, near 0.3, far 1000.
        Matrix4x4f worldToClip;
        worldToClip.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
        ExtractProjectionPlanes(worldToClip, parameters.cullingPlanes);
        parameters.cullingPlaneCount = 6;
    }
};

SphereScene* g_Scene = nullptr;

// The limit: each sphere on its own, planes then thresholds, as the state byte defines them.
void PlainStateLoop(const SphereScene& scene, uint8_t* states)
{
    const Plane* planes = scene.parameters.cullingPlanes;
    for (uint32_t i = 0; i < kSphereCount; ++i)
    {
        const Vector4f& s = scene.spheres[i];
        bool visible = true;
        for (int p = 0; p < 6 && visible; ++p)
            visible = planes[p].m_Normal.x * s.x + planes[p].m_Normal.y * s.y + planes[p].m_Normal.z * s.z +
                          planes[p].m_Distance >=
                      -s.w;
        const float value = s.x * s.x + s.y * s.y + s.z * s.z - s.w * s.w;
        uint8_t band = 0;
        for (float threshold : kThresholds)
            band += value > threshold ? 1 : 0;
        states[i] = uint8_t(band | (visible && band < 4 ? 0x80 : 0));
    }
}

void BM_PlainStateLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        PlainStateLoop(*g_Scene, g_Scene->states.data());
        benchmark::DoNotOptimize(g_Scene->states.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSphereCount);
}

// The state kernel over all spheres on the calling thread, without the job system: what a job costs
// apart from its scheduling.
void BM_CullingGroupKernel(benchmark::State& state)
{
    PackedPlaneGroup planes[(kMaxCullingPlanes + 3) / 4];
    const int32_t padded = PackPlanesForSIMD(g_Scene->parameters.cullingPlanes, 6, planes);
    CullingGroupJobGroup group{};
    group.spheres = g_Scene->spheres.data();
    group.reference = Vector3f(0.0f, 0.0f, 0.0f);
    group.sphereCount = kSphereCount;
    group.thresholds = g_Scene->group->GetThresholds();
    group.thresholdCount = 4;
    group.clamp = true;
    group.states = g_Scene->states.data();
    group.work = kCullingGroupWorkVisibility | kCullingGroupWorkBands;
    for (auto _ : state)
    {
        CullCullingGroupRange(group, planes, padded, 0, kSphereCount);
        benchmark::DoNotOptimize(g_Scene->states.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSphereCount);
}

// Argument 0: one job; -1: the job system's split over its workers.
void BM_CullingGroupStateJobs(benchmark::State& state)
{
    const int32_t workers = int32_t(state.range(0));
    for (auto _ : state)
        GetCullingGroupList()->UpdateStates(g_Scene->parameters, kCamera, JobFence(), workers);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSphereCount);
    state.counters["workers"] = double(workers < 0 ? GetJobWorkerCount() : 0);
}

BENCHMARK(BM_PlainStateLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CullingGroupKernel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CullingGroupStateJobs)->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond)->UseRealTime();

bool SetUp()
{
    InitializeJobSystem();
    g_Scene = new SphereScene();
    g_Scene->group = CullingGroup::Create();
    g_Scene->group->SetSpheres(g_Scene->spheres.data(), kSphereCount);
    g_Scene->group->SetThresholds(kThresholds, 4);
    g_Scene->group->SetTargetCamera(kCamera);
    g_Scene->group->SetEnabled(true);
    // Both compute the same bytes, or the comparison means nothing.
    GetCullingGroupList()->UpdateStates(g_Scene->parameters, kCamera, JobFence(), -1);
    PlainStateLoop(*g_Scene, g_Scene->states.data());
    if (std::memcmp(g_Scene->states.data(), g_Scene->group->GetCurrentStates(), kSphereCount) != 0)
    {
        std::fprintf(stderr, "the state jobs and the plain loop disagree\n");
        return false;
    }
    return true;
}

void TearDown()
{
    CullingGroup::Destroy(g_Scene->group);
    delete g_Scene;
    ShutdownJobSystem();
}
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
