// Render-node preparation of 10k and 100k visible renderers against a plain one-thread loop of
// the renderers' FillRenderNode into a presized queue (the limit). The renderers fill the base
// part of their node, as every renderer does. Two preparations: through the default steps (every
// renderer deferred to the main thread, as renderer kinds without a job builder are) and with a
// job builder for the kind, on no workers and on every worker of a queue.
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/Jobs/JobQueue.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kJobBuiltType = 7;

class BenchRenderer : public BaseRenderer
{
  public:
    explicit BenchRenderer(uint32_t type) : BaseRenderer(type) { m_WorldMatrix.SetIdentity(); }
    int32_t FillRenderNode(RenderNodeQueue& queue) override
    {
        const int32_t index = int32_t(queue.GetNodeCount());
        FillRenderNodeBase(*this, queue.AddNode(), 0.0f);
        return index;
    }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
};

void BuildRun(RenderNodeJobRecord& record)
{
    while (record.position < record.end)
    {
        const SceneNode& node = record.GetSceneNode(record.position);
        if (node.renderer->GetRendererType() != kJobBuiltType)
            break;
        RenderNode& out = record.nodes[record.outputPosition++];
        BaseRenderer::FillRenderNodeBase(*node.renderer, out, 0.0f);
        ++record.position;
    }
}

struct VisibleSet
{
    std::vector<std::unique_ptr<BenchRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<int32_t> indices;
    CulledRendererLists lists;

    VisibleSet(int count, uint32_t type) : nodes(size_t(count)), indices(size_t(count))
    {
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<BenchRenderer>(type));
            nodes[size_t(i)].renderer = renderers.back().get();
            indices[size_t(i)] = i;
        }
        lists.sceneNodes[kRendererListDynamic] = nodes.data();
        lists.visible[kRendererListDynamic] = {indices.data(), count, count};
    }
};

JobQueue* GetAllWorkersQueue()
{
    static std::unique_ptr<JobQueue> s_Queue = std::make_unique<JobQueue>("Preparation Bench", "PrepareWorker", -1);
    return s_Queue.get();
}

void BM_PlainFillLoop(benchmark::State& state)
{
    VisibleSet set(int(state.range(0)), kJobBuiltType);
    for (auto _ : state)
    {
        RenderNodeQueue queue(kMemRenderer);
        queue.ReserveNodes(uint32_t(state.range(0)));
        for (const SceneNode& node : set.nodes)
            node.renderer->FillRenderNode(queue);
        benchmark::DoNotOptimize(queue.GetNodeCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Args: renderer count, 1 for the job builder, 1 for every worker.
void BM_PrepareRenderNodes(benchmark::State& state)
{
    const bool jobBuilder = state.range(1) != 0;
    RegisterRenderNodeBuilder(kJobBuiltType, jobBuilder ? BuildRun : nullptr, jobBuilder ? BuildRun : nullptr);
    VisibleSet set(int(state.range(0)), kJobBuiltType);
    JobQueue* queue = state.range(2) != 0 ? GetAllWorkersQueue() : nullptr;
    for (auto _ : state)
    {
        RenderNodeQueue nodes(kMemRenderer);
        PrepareRenderNodes(set.lists, 0, nodes, queue);
        benchmark::DoNotOptimize(nodes.GetNodeCount());
    }
    RegisterRenderNodeBuilder(kJobBuiltType, nullptr, nullptr);
    state.counters["workers"] = queue != nullptr ? double(queue->GetWorkerCount()) : 0.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_PlainFillLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareRenderNodes)
    ->Args({10000, 0, 0})
    ->Args({100000, 0, 0})
    ->Args({10000, 1, 0})
    ->Args({100000, 1, 0})
    ->Args({10000, 1, 1})
    ->Args({100000, 1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_MAIN();
