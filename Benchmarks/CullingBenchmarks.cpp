// Renderer culling over 100k nodes (random boxes, the six planes of a camera, planar layer
// distances): the grouped plane test and the full range walk (eligibility, distance, planes)
// against a plain scalar loop over the same boxes and planes; then the culling jobs and one point
// light's caster culling on queues of 4, 8 and every worker against the same work on the calling
// thread alone (no queue: the jobs run where they are scheduled).
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/RendererCullingJobs.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Culling/ShadowCasterCulling.h"
#include "Runtime/Culling/ShadowCasterPlanes.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kNodeCount = 100000;

// The least a renderer must implement to be pointed at by the scene nodes. It yields no render
// node and no materials, since the benchmarks cull but never draw.
class BenchRenderer : public BaseRenderer
{
  public:
    BenchRenderer() : BaseRenderer(kRendererTypeMesh) { m_WorldData->worldMatrix.SetIdentity(); }
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
};

// Input shared by every benchmark here. The parameters hold raw pointers into nodes and bounds, so
// those vectors must not be resized, nor the scene copied or moved, after construction. The
// indices vector is scratch output that each benchmark overwrites.
struct CullingScene
{
    BenchRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int32_t> indices;
    SceneCullingParameters parameters;
    ShadowCullData cullData;

    CullingScene() : nodes(kNodeCount), bounds(kNodeCount), indices(kNodeCount)
    {
        // The fixed seed gives the same boxes on each run, so results can be compared.
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> position(-300.0f, 300.0f);
        std::uniform_real_distribution<float> size(0.2f, 4.0f);
        for (int i = 0; i < kNodeCount; ++i)
        {
            // All nodes share the one renderer; only their layer and bounds differ.
            nodes[i].renderer = &renderer;
            nodes[i].layer = i % 8;
            nodes[i].flags = 1u << kSceneNodeShadowCastingShift;
            // Centres span 300 units either way in x and z but only 60 in y, a flat slab around
            // the camera. Much of it lies behind or beside the view, so the planes have plenty to
            // reject.
            bounds[i] = AABB(Vector3f(position(random), position(random) * 0.2f, position(random)),
                             Vector3f(size(random), size(random), size(random)));
        }
        // A camera at the origin looking down -z: fov 60, near 0.3, far 1000.
        Matrix4x4f worldToClip;
        worldToClip.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
        ExtractProjectionPlanes(worldToClip, parameters.cullingPlanes);
        parameters.cullingPlaneCount = 6;
        parameters.layerCullMode = kLayerCullPlanar;
        // Planar entries: base + the layer's distance (0 for "the far plane").
        const float base = parameters.cullingPlanes[kCullingFarPlane].m_Distance - 1000.0f;
        for (int layer = 0; layer < 32; ++layer)
            parameters.layerFarCullDistances[layer] = base + (layer % 2 == 0 ? 1000.0f : 150.0f);
        parameters.renderers[kRendererListDynamic] = {nodes.data(), bounds.data(), kNodeCount};

        CameraCullingSnapshot camera;
        // With an identity camera transform, worldToClip is the projection alone, and its inverse
        // can serve directly as clipToWorld.
        camera.cameraToWorld.SetIdentity();
        InvertMatrix4x4General(worldToClip, camera.clipToWorld);
        ExtractProjectionPlanes(worldToClip, camera.frustumPlanes);
        ExtractProjectionPlanes(worldToClip, camera.shadowFrustumPlanes);
        camera.projectionNear = camera.nearClip = 0.3f;
        camera.projectionFar = camera.farClip = 1000.0f;
        FillShadowCullingParameters(camera, uint64_t(1) << 63, kShadowProjectionCloseFit, 150.0f, cullData);
    }

    // Refills the scratch indices with 0 to kNodeCount - 1 and returns a list that is already
    // full. Needed before each in-place cull, which would otherwise start from the previous pass's
    // survivors.
    IndexList FullList()
    {
        for (int i = 0; i < kNodeCount; ++i)
            indices[i] = i;
        return IndexList{indices.data(), kNodeCount, kNodeCount};
    }
};

CullingScene& GetScene()
{
    // Built on first use. The benchmarks call this before their timed loops, so the construction
    // is never measured.
    static CullingScene s_Scene;
    return s_Scene;
}

// A queue of that many workers (-1: one per core but the calling thread's), made once; null for 0.
JobQueue* GetWorkerQueue(int64_t workers)
{
    static std::unique_ptr<JobQueue> s_Queues[3];
    if (workers == 0)
        return nullptr;
    // Slots 0 and 1 belong to 4 and 8 workers, and every other count shares slot 2. Only one
    // further value, here -1, can be used: a second would get the queue already made for the
    // first.
    std::unique_ptr<JobQueue>& queue = s_Queues[workers == 4 ? 0 : workers == 8 ? 1 : 2];
    if (queue == nullptr)
        queue = std::make_unique<JobQueue>("Culling Bench", "CullWorker", int32_t(workers));
    return queue.get();
}

// The limit: every box against every plane, no grouping.
int32_t ScalarPlaneLoop(const Plane* planes, int planeCount, const AABB* bounds, int32_t* out)
{
    int32_t kept = 0;
    for (int i = 0; i < kNodeCount; ++i)
    {
        const Vector3f& c = bounds[i].m_Center;
        const Vector3f& e = bounds[i].m_Extent;
        bool inside = true;
        for (int p = 0; p < planeCount; ++p)
        {
            const Vector3f& n = planes[p].m_Normal;
            // The box's half-size along the plane's normal. A box is dropped only when even its
            // nearest corner is behind the plane: with normal (0, 0, 1), distance 1000 and z
            // extent 4, a centre at z = -1002 gives 2 and stays, while -1005 gives -1 and goes.
            // Exactly 0 stays.
            const float reach = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
            if (n.x * c.x + n.y * c.y + n.z * c.z + planes[p].m_Distance + reach < 0.0f)
            {
                inside = false;
                // One failed plane is enough, so rejected boxes often cost fewer than six tests.
                break;
            }
        }
        if (inside)
            out[kept++] = i;
    }
    return kept;
}

void BM_ScalarPlaneLoop(benchmark::State& state)
{
    CullingScene& scene = GetScene();
    for (auto _ : state)
    {
        const int32_t kept =
            ScalarPlaneLoop(scene.parameters.cullingPlanes, 6, scene.bounds.data(), scene.indices.data());
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

void BM_CullNodesByPlanes(benchmark::State& state)
{
    CullingScene& scene = GetScene();
    for (auto _ : state)
    {
        // The refill is bookkeeping for the in-place cull, so it is kept out of the time.
        state.PauseTiming();
        IndexList list = scene.FullList();
        state.ResumeTiming();
        CullNodesByPlanes(scene.parameters, scene.bounds.data(), list);
        benchmark::DoNotOptimize(list.size);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

void BM_CullNodeRangeByPlanes(benchmark::State& state)
{
    CullingScene& scene = GetScene();
    for (auto _ : state)
    {
        // Starts empty with full capacity: this walk appends the nodes it keeps, so no untimed
        // refill is needed.
        IndexList list{scene.indices.data(), 0, kNodeCount};
        CullNodeRangeByPlanes(list, scene.parameters, scene.nodes.data(), scene.bounds.data(), 0, kNodeCount);
        benchmark::DoNotOptimize(list.size);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

// Arg: the queue's worker count; 0 for the calling thread alone, -1 for every worker.
void BM_ScheduleRendererCulling(benchmark::State& state)
{
    CullingScene& scene = GetScene();
    JobQueue* queue = GetWorkerQueue(state.range(0));
    // Only the dynamic list gets storage, matching the one renderer list the scene fills in.
    IndexList outputs[kRendererListCount];
    outputs[kRendererListDynamic] = IndexList{scene.indices.data(), 0, kNodeCount};
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleRendererCulling(fence, JobFence(), scene.parameters, outputs, queue);
        // Waiting inside the timed loop makes the result cover scheduling, the culling itself and
        // the wait, and it ends the jobs before the next pass reuses the same index storage.
        CompleteFence(fence);
        benchmark::DoNotOptimize(outputs[kRendererListDynamic].size);
    }
    state.counters["workers"] = double(GetCullingWorkerCount(queue));
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

void BM_PointLightCasterCulling(benchmark::State& state)
{
    CullingScene& scene = GetScene();
    JobQueue* queue = GetWorkerQueue(state.range(0));
    ShadowedLightCulling light;
    light.lightType = kCullingLightPoint;
    // The light is 60 units ahead of the camera with a range of 80, so the camera lies within its
    // reach.
    light.lightPosition = Vector3f(0.0f, 0.0f, -60.0f);
    light.lightRange = 80.0f;
    for (auto _ : state)
    {
        // One light, passed as a begin and end pair.
        ScheduleShadowCasterCulling(&light, &light + 1, scene.parameters, scene.cullData, JobFence(), queue);
        CompleteFence(light.fence);
        benchmark::DoNotOptimize(light.casters[kRendererListDynamic].size);
        state.PauseTiming();
        // Scheduling fills the light's caster lists anew each iteration, so they are released in
        // between, untimed. The fence must be complete first, as the jobs write to them.
        ReleaseShadowCasterOutputs(light);
        state.ResumeTiming();
    }
    state.counters["workers"] = double(GetCullingWorkerCount(queue));
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
} // namespace

BENCHMARK(BM_ScalarPlaneLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CullNodesByPlanes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CullNodeRangeByPlanes)->Unit(benchmark::kMicrosecond);
// Wall-clock time is needed here: the default CPU time covers only the calling thread and would
// miss work done by the workers.
BENCHMARK(BM_ScheduleRendererCulling)->Arg(0)->Arg(4)->Arg(8)->Arg(-1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PointLightCasterCulling)->Arg(0)->Arg(4)->Arg(8)->Arg(-1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
