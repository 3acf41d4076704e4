// ProbeAnchorCache::GetSampleBounds for 100k renderers over 1,000 anchors, against the same
// bounds from absl::flat_hash_map lookups of the anchors' positions.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Times two ways of turning a renderer's anchor into sample bounds over one shared data set. The
// setup hook starts the object model and builds a Scene, whose constructor gives the cache and the
// hash map the same anchors; both benchmarks then reach it through g_Scene. Each loop walks the
// renderers in the same order and counts one item per renderer, so the two rates compare directly.
constexpr int kAnchorCount = 1000;
constexpr int kRendererCount = 100000;

struct Renderer
{
    const Transform* anchor;
    AABB bounds;
};

// The peer holds copies of the anchor positions taken during construction, so moving an anchor
// afterwards would leave those copies stale.
struct Scene
{
    ProbeAnchorCache cache;
    absl::flat_hash_map<InstanceID, ProbeAnchorEntry> peer;
    std::vector<Transform*> anchors;
    std::vector<Renderer> renderers;

    Scene()
    {
        for (int i = 0; i < kAnchorCount; ++i)
        {
            auto* gameObject = static_cast<GameObject*>(
                Object::Produce(nullptr, GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
            gameObject->Reset();
            auto* transform = static_cast<Transform*>(
                Object::Produce(nullptr, Transform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
            transform->Reset();
            AddComponent(*gameObject, *transform);
            transform->SetPosition(Vector3f(float(i), float(i % 7), float(i % 13)));
            anchors.push_back(transform);
        }
        // 7919 % 1000 is 919, which shares no factor with 1,000: i = 0, 1, 2 pick anchors 0, 919,
        // 838, and each anchor comes up exactly 100 times. The largest product, 99,999 * 7,919 =
        // 791,892,081, still fits an int.
        for (int i = 0; i < kRendererCount; ++i)
        {
            // Renderers spread over the anchors in a scattered order.
            Transform* anchor = anchors[(i * 7919) % kAnchorCount];
            renderers.push_back({anchor, AABB(Vector3f(float(i), 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f))});
            cache.AddRef(anchor->GetInstanceID());
            ProbeAnchorEntry& entry = peer[anchor->GetInstanceID()];
            ++entry.refCount;
            entry.position = anchor->GetPosition();
        }
        cache.Update();
    }
};

Scene* g_Scene = nullptr;

void BM_ProbeAnchorCacheGetSampleBounds(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const Renderer& renderer : g_Scene->renderers)
        {
            AABB out;
            int32_t index, importance;
            g_Scene->cache.GetSampleBounds(renderer.anchor, renderer.bounds, out, index, importance);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_ProbeAnchorCacheGetSampleBounds);

void BM_AbslFlatHashMapSampleBounds(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const Renderer& renderer : g_Scene->renderers)
        {
            int32_t index = -1, importance = -1;
            AABB out = renderer.bounds;
            // Every renderer here has an anchor with a peer entry, so the null test and the
            // zero-centre fallback are paid for but not taken.
            if (renderer.anchor != nullptr)
            {
                const auto found = g_Scene->peer.find(renderer.anchor->GetInstanceID());
                // The centre comes from the anchor and the size from the renderer: renderer 1 uses
                // anchor 919 at (919, 2, 9), so out has that centre and extent (1, 2, 3).
                out = AABB(found != g_Scene->peer.end() ? found->second.position : Vector3f(0.0f, 0.0f, 0.0f),
                           renderer.bounds.m_Extent);
            }
            benchmark::DoNotOptimize(out);
            benchmark::DoNotOptimize(index);
            benchmark::DoNotOptimize(importance);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_AbslFlatHashMapSampleBounds);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       // Scene's constructor produces game objects and transforms,
                                       // so the object model has to be up first.
                                       InitializeObjectModel();
                                       g_Scene = new Scene();
                                       return true;
                                   },
                                   [] {}});
}
