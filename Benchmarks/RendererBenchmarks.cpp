// Renderers against plain peers in the same process:
// - RendererUpdateManager::UpdateAll over 10k moved mesh renderers (each its own root game object,
//   on a queue of 1, 2 or 4 workers) against a one-thread loop that computes the same matrices and
//   world bounds from the same TRS arrays into plain arrays;
// - 100k RendererScene::AddRenderer, then removals in a random order, against the same swap-removes
//   on plain std::vectors of nodes, bounds and visibility bytes.
#include "Benchmarks/MeshRendererBenchmarkObjects.h"
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// Holds two independent pairs of benchmarks. The update pair shares the objects in g_Moved, which
// SetUp builds and TearDown destroys; each iteration moves every transform with the clock paused,
// then times only the recomputation of matrices and bounds. The add and remove pair leaves g_Moved
// alone: each side makes its own renderers, fills an empty container and empties it again in one
// common shuffled order, with the scene handle stored in each renderer linking it to its node.
constexpr int kRendererCount = 10000;
constexpr int kSceneCount = 100000;

// The three vectors run in parallel: index i is the same object in each. The queues slots hold 1,
// 2 and 4 workers in that order, which BM_RendererUpdateAll relies on when it picks one.
struct MovedRenderers
{
    std::vector<GameObject*> gameObjects;
    std::vector<Transform*> transforms;
    std::vector<MeshRenderer*> renderers;
    JobQueue* queues[3] = {};
    Mesh* mesh = nullptr;
};
MovedRenderers* g_Moved = nullptr;

bool SetUp()
{
    InitializeMeshRendererBenchmarkObjectModel();
    g_Moved = new MovedRenderers();
    g_Moved->mesh = &MakeBenchmarkTriangleMesh();
    for (int i = 0; i < kRendererCount; ++i)
    {
        const BenchmarkMeshRenderer made = MakeBenchmarkMeshRenderer(*g_Moved->mesh);
        // A non-uniform scale makes the world bounds differ from the mesh's own: without rotation
        // the y extent doubles.
        made.transform->SetLocalScale(Vector3f(1, 2, 1));
        g_Moved->gameObjects.push_back(made.gameObject);
        g_Moved->transforms.push_back(made.transform);
        g_Moved->renderers.push_back(made.renderer);
    }
    const int32_t workers[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
        g_Moved->queues[i] = CreateJobQueue("Renderer Benchmark", "Benchmark Worker", workers[i]);
    // Takes in the changes left by creating and scaling the objects, so that they do not fall into
    // the first timed update.
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    return true;
}

void TearDown()
{
    // The dispatch must let go of its queue before the queues are destroyed, or it would keep a
    // dangling pointer. The game objects then go before the mesh that their renderers use.
    GetTransformChangeDispatch().SetJobQueue(nullptr);
    for (JobQueue* queue : g_Moved->queues)
        DestroyJobQueue(queue);
    for (GameObject* gameObject : g_Moved->gameObjects)
        DestroyBenchmarkGameObject(*gameObject);
    DestroySingleObject(g_Moved->mesh);
    delete g_Moved;
    CleanupObjectModel();
}

// Within a run, x differs between successive iterations, so every transform gets a new position
// each time: iterations 6, 7, 8 give x = 6, 0, 1.
void MoveAll(int64_t iteration)
{
    const float x = static_cast<float>(iteration % 7);
    for (size_t i = 0; i < g_Moved->transforms.size(); ++i)
        g_Moved->transforms[i]->SetLocalPosition(Vector3f(x, static_cast<float>(i), 0));
}

void BM_RendererUpdateAll(benchmark::State& state)
{
    const int64_t workers = state.range(0);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // The worker count reaches UpdateAll through the dispatch's queue: 1 picks slot 0, 2 picks
    // slot 1 and anything else the four-worker slot 2.
    dispatch.SetJobQueue(g_Moved->queues[workers == 1 ? 0 : workers == 2 ? 1 : 2]);
    RendererUpdateManager& manager = GetRendererUpdateManager();
    RendererScene& scene = GetRendererScene();
    int64_t iteration = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        MoveAll(++iteration);
        state.ResumeTiming();
        manager.UpdateAll(scene);
    }
    dispatch.SetJobQueue(nullptr);
    // The objects are roots, so the world x must equal the last local x; after nine iterations
    // that is 2. One renderer is sampled, outside the timed loop.
    const float expected = static_cast<float>(iteration % 7);
    if (std::fabs(g_Moved->renderers[5]->GetWorldMatrix().GetPosition().x - expected) > 1e-5f)
        state.SkipWithError("the renderers were not updated");
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
// Real time is reported because CPU time of the calling thread would leave out what the workers
// do.
BENCHMARK(BM_RendererUpdateAll)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same matrices and bounds by hand, from the same TRS arrays, into plain arrays.
void BM_PlainRendererUpdateLoop(benchmark::State& state)
{
    // The hierarchy pointers are fetched once, so the loop relies on moves changing values inside
    // a hierarchy without replacing it. Each transform is a root, hence index 0 below.
    std::vector<const TransformHierarchy*> hierarchies;
    for (Transform* transform : g_Moved->transforms)
        hierarchies.push_back(transform->GetTransformAccess().hierarchy);
    const AABB local = g_Moved->mesh->GetBounds();
    std::vector<Matrix4x4f> matrices(kRendererCount);
    std::vector<Matrix4x4f> previous(kRendererCount);
    std::vector<AABB> bounds(kRendererCount);
    int64_t iteration = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        MoveAll(++iteration);
        state.ResumeTiming();
        for (int i = 0; i < kRendererCount; ++i)
        {
            const Matrix4x4f world = CalculateLocalToWorldMatrix(*hierarchies[i], 0);
            previous[i] = matrices[i];
            matrices[i] = world;
            Vector3f extent;
            // Absolute matrix entries give the tightest axis-aligned box around the transformed
            // one, whatever the signs. Half extents (1, 1, 0) turned 45 degrees about z become
            // about (1.41, 1.41, 0).
            for (int row = 0; row < 3; ++row)
                extent[row] = std::fabs(world.Get(row, 0)) * local.m_Extent.x +
                              std::fabs(world.Get(row, 1)) * local.m_Extent.y +
                              std::fabs(world.Get(row, 2)) * local.m_Extent.z;
            bounds[i] = AABB(world.MultiplyPoint3(local.m_Center), extent);
        }
        benchmark::DoNotOptimize(bounds.data());
        benchmark::ClobberMemory();
    }
    // The moves' change bits are left for the next UpdateAll.
    GetTransformChangeDispatch().AnyChangedAndClear(~uint64_t(0));
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_PlainRendererUpdateLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The least a renderer can be: no materials and no render node. Both sides use it, so storing the
// handle costs them the same.
class BenchSceneRenderer : public BaseRenderer
{
  public:
    BenchSceneRenderer() : BaseRenderer(kRendererTypeMesh) {}
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
};

// A permutation of all indices, so each renderer is removed exactly once per iteration. The fixed
// seed gives both benchmarks the same order.
std::vector<int> RemovalOrder()
{
    std::vector<int> order(kSceneCount);
    for (int i = 0; i < kSceneCount; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    return order;
}

void BM_RendererSceneAddRemove(benchmark::State& state)
{
    std::vector<BenchSceneRenderer> renderers(kSceneCount);
    const std::vector<int> order = RemovalOrder();
    RendererScene scene;
    for (auto _ : state)
    {
        for (BenchSceneRenderer& renderer : renderers)
            renderer.SetSceneHandle(scene.AddRenderer(renderer));
        for (const int index : order)
        {
            // The handle is read only at the moment of removal, since an earlier swap-remove may
            // have moved this renderer's node; handles saved after the adds would go stale.
            scene.RemoveRenderer(renderers[index].GetSceneHandle());
            renderers[index].SetSceneHandle(-1);
        }
    }
    if (scene.GetNodeCount() != 0)
        state.SkipWithError("nodes left");
    state.SetItemsProcessed(state.iterations() * kSceneCount);
}
BENCHMARK(BM_RendererSceneAddRemove)->Unit(benchmark::kMicrosecond);

// With 8-byte pointers the fields pack into 32 bytes without padding, which is what one swap
// copies.
struct PlainNode
{
    uint64_t cullingMask;
    BenchSceneRenderer* renderer;
    int32_t layer;
    int32_t staticIndex;
    int16_t lodManagerIndex;
    uint8_t lodMask;
    uint8_t willRender;
    uint32_t flags;
};

void BM_PlainVectorSwapRemove(benchmark::State& state)
{
    std::vector<BenchSceneRenderer> renderers(kSceneCount);
    const std::vector<int> order = RemovalOrder();
    // Declared outside the loop so that their capacity survives pop_back: only the first iteration
    // pays for growth.
    std::vector<PlainNode> nodes;
    std::vector<AABB> bounds;
    std::vector<uint8_t> visibility;
    for (auto _ : state)
    {
        for (BenchSceneRenderer& renderer : renderers)
        {
            nodes.push_back({uint64_t(1) << 63, &renderer, 0, -1, 0, 1, 0, 0});
            bounds.push_back(AABB::zero);
            visibility.push_back(0);
            renderer.SetSceneHandle(static_cast<int32_t>(nodes.size() - 1));
        }
        for (const int index : order)
        {
            const int32_t handle = renderers[index].GetSceneHandle();
            const size_t last = nodes.size() - 1;
            // The last element fills the hole in all three vectors, and its renderer learns the
            // new handle through the node's back pointer. With A, B, C at 0, 1, 2, removing A puts
            // C at 0 and sets its handle to 0. Removing the last element needs no copy.
            if (static_cast<size_t>(handle) != last)
            {
                nodes[handle] = nodes[last];
                bounds[handle] = bounds[last];
                visibility[handle] = visibility[last];
                nodes[handle].renderer->SetSceneHandle(handle);
            }
            nodes.pop_back();
            bounds.pop_back();
            visibility.pop_back();
            renderers[index].SetSceneHandle(-1);
        }
    }
    // One item is an add together with its removal, as in the scene benchmark.
    state.SetItemsProcessed(state.iterations() * kSceneCount);
}
BENCHMARK(BM_PlainVectorSwapRemove)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
