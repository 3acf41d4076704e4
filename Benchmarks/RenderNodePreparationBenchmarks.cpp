// Render-node preparation of 10k and 100k visible mesh renderers (one mesh, two material slots,
// moved once so that their world data is set) against a plain one-thread loop of the renderers'
// FillRenderNode into a presized queue (the limit). The preparation runs the mesh renderer's
// registered builders: on the calling thread alone (no workers), on queues of one and four
// workers and on every worker of a queue.
#include "Benchmarks/MeshRendererBenchmarkObjects.h"
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/JobQueue.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kMaxRendererCount = 100000;

struct PreparedScene
{
    std::unique_ptr<ScopedMainRecordingDevice> device;
    Mesh* mesh = nullptr;
    std::vector<GameObject*> gameObjects;
    std::vector<MeshRenderer*> renderers;
    std::vector<int32_t> handles;
    std::unique_ptr<JobQueue> oneWorker;
    std::unique_ptr<JobQueue> fourWorkers;
    std::unique_ptr<JobQueue> allWorkers;
};
PreparedScene* g_Scene = nullptr;

bool SetUp()
{
    InitializeMeshRendererBenchmarkObjectModel();
    g_Scene = new PreparedScene();
    g_Scene->device = std::make_unique<ScopedMainRecordingDevice>();
    g_Scene->device->Get().SetLogging(false);
    g_Scene->mesh = &MakeBenchmarkTriangleMesh();
    // Uploaded up front: the job builder leaves a mesh that needs an upload to the main thread.
    g_Scene->mesh->CreateGpuBuffers();
    for (int i = 0; i < kMaxRendererCount; ++i)
    {
        const BenchmarkMeshRenderer made = MakeBenchmarkMeshRenderer(*g_Scene->mesh);
        made.renderer->SetMaterialCount(2);
        made.transform->SetLocalPosition(Vector3f(float(i % 100), float(i / 100), 0));
        g_Scene->gameObjects.push_back(made.gameObject);
        g_Scene->renderers.push_back(made.renderer);
        g_Scene->handles.push_back(made.renderer->GetSceneHandle());
    }
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    g_Scene->oneWorker = std::make_unique<JobQueue>("Preparation Bench", "PrepareWorker", 1);
    g_Scene->fourWorkers = std::make_unique<JobQueue>("Preparation Bench", "PrepareWorker", 4);
    g_Scene->allWorkers = std::make_unique<JobQueue>("Preparation Bench", "PrepareWorker", -1);
    return true;
}

void TearDown()
{
    g_Scene->oneWorker.reset();
    g_Scene->fourWorkers.reset();
    g_Scene->allWorkers.reset();
    for (GameObject* gameObject : g_Scene->gameObjects)
        DestroyBenchmarkGameObject(*gameObject);
    DestroySingleObject(g_Scene->mesh);
    g_Scene->device.reset();
    delete g_Scene;
    CleanupObjectModel();
}

void BM_PlainFillLoop(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state)
    {
        RenderNodeQueue queue(kMemRenderer);
        queue.ReserveNodes(uint32_t(count));
        for (int i = 0; i < count; ++i)
            g_Scene->renderers[size_t(i)]->FillRenderNode(queue);
        benchmark::DoNotOptimize(queue.GetNodeCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Args: renderer count; 0 for the calling thread alone, 1 for a queue of one worker, 2 for every
// worker of a queue, 4 for a queue of four workers.
void BM_PrepareRenderNodes(benchmark::State& state)
{
    const int count = int(state.range(0));
    CulledRendererLists lists;
    lists.sceneNodes[kRendererListDynamic] = GetRendererScene().GetNodes();
    lists.visible[kRendererListDynamic] = {g_Scene->handles.data(), count, count};
    JobQueue* queue = state.range(1) == 0   ? nullptr
                      : state.range(1) == 1 ? g_Scene->oneWorker.get()
                      : state.range(1) == 4 ? g_Scene->fourWorkers.get()
                                            : g_Scene->allWorkers.get();
    uint32_t nodes = 0;
    for (auto _ : state)
    {
        RenderNodeQueue prepared(kMemRenderer);
        PrepareRenderNodes(lists, 0, prepared, queue);
        nodes = prepared.GetNodeCount();
        benchmark::DoNotOptimize(nodes);
    }
    if (nodes != uint32_t(count))
        state.SkipWithError("not every renderer got a node");
    state.counters["workers"] = queue != nullptr ? double(queue->GetWorkerCount()) : 0.0;
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

BENCHMARK(BM_PlainFillLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PrepareRenderNodes)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 4})
    ->Args({100000, 4})
    ->Args({10000, 2})
    ->Args({100000, 2})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
