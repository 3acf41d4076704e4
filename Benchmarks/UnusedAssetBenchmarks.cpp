// One full collection of unused assets over 10k scene game objects with three components each (a
// transform and two plain components) and 2k unreferenced assets, against the generic reference
// walk it rests on: TransferFields(ReferenceRemapTransfer&) with an id-collecting functor over the
// same objects. The unloaded assets are made again outside the timing and freed on the deletion
// thread, as in the player.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Compares one full unused-asset collection with a bare walk over the references of the same kinds
// of objects. The setup passed to RunBenchmarksInRuntime builds the scene once into
// g_SceneObjects, which both benchmarks share and the teardown destroys. Each benchmark fills
// g_Assets through MakeAssets. The collection uses its batch up and needs a new one per iteration,
// while the walk keeps one batch for its whole run and destroys it itself.
constexpr size_t kGameObjectCount = 10000;
constexpr size_t kPlainComponentsPerGameObject = 2;
constexpr size_t kUnusedAssetCount = 2000;
// The collector's reference walk options.
constexpr uint32_t kReferenceWalkOptions = 0x2002000;

template <typename T> T& Produce()
{
    // The downcast holds because the object is produced with T's own class type.
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Each game object is followed directly by its components, an order the teardown relies on when it
// walks the list backwards. With a transform and two plain components each, that makes 10,000 * 4
// = 40,000 entries.
std::vector<Object*> g_SceneObjects;
std::vector<Object*> g_Assets;

void BuildScene()
{
    for (size_t i = 0; i < kGameObjectCount; ++i)
    {
        GameObject& gameObject = Produce<GameObject>();
        gameObject.OnCreatedOrLoaded(kCreatedOrLoadedDefault);
        AddComponent(gameObject, Produce<Transform>());
        for (size_t c = 0; c < kPlainComponentsPerGameObject; ++c)
            AddComponent(gameObject, Produce<Vorun::Component>());
        // Activation comes after the components are added, so it acts on the complete game object.
        gameObject.Activate();
        g_SceneObjects.push_back(&gameObject);
        for (size_t c = 0; c < gameObject.GetComponentCount(); ++c)
            g_SceneObjects.push_back(&gameObject.GetComponentAtIndex(c));
    }
}

void MakeAssets()
{
    // Drops the old pointers without destroying what they point to, so the previous batch must
    // already have been collected or destroyed.
    g_Assets.clear();
    for (size_t i = 0; i < kUnusedAssetCount; ++i)
        g_Assets.push_back(&Produce<PreloadData>());
}

class CollectIDs : public GenerateIDFunctor
{
  public:
    // Handing back the same ID leaves every reference as it was, so the walk can be repeated over
    // the same objects in each iteration. Empty references are not recorded.
    InstanceID MapInstanceID(InstanceID id, uint32_t) override
    {
        if (id != kInstanceIDNone)
            ids.push_back(id);
        return id;
    }
    std::vector<InstanceID> ids;
};

bool SwallowConsole(int32_t, const char*, va_list) { return false; }

void BM_CollectUnusedAssets(benchmark::State& state)
{
    // Kept so that console output after this benchmark goes where it went before.
    const ConsoleCallback previous = GetConsoleCallback();
    SetConsoleCallback(&SwallowConsole);
    for (auto _ : state)
    {
        // The last collection has unloaded the previous assets, so each iteration needs new ones;
        // making them is kept out of the measured time.
        state.PauseTiming();
        MakeAssets();
        state.ResumeTiming();
        CollectUnusedAssets(false);
    }
    SetConsoleCallback(previous);
    // Both benchmarks count 40,000 scene objects plus 2,000 assets per iteration, so their item
    // rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(g_SceneObjects.size() + kUnusedAssetCount));
}

void BM_ReferenceWalk(benchmark::State& state)
{
    MakeAssets();
    CollectIDs functor;
    ReferenceRemapTransfer transfer(kReferenceWalkOptions, false, &functor);
    for (auto _ : state)
    {
        // Without this the list would grow with each iteration. Clearing keeps the vector's
        // capacity, so later iterations can reuse the storage.
        functor.ids.clear();
        for (Object* object : g_SceneObjects)
            object->TransferFields(transfer);
        for (Object* object : g_Assets)
            object->TransferFields(transfer);
        benchmark::DoNotOptimize(functor.ids.data());
    }
    // No collection runs here, so the assets are destroyed by hand, and the list is then emptied
    // so that it holds no dangling pointers.
    for (Object* asset : g_Assets)
        DestroySingleObject(asset);
    g_Assets.clear();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(g_SceneObjects.size() + kUnusedAssetCount));
}
} // namespace

BENCHMARK(BM_CollectUnusedAssets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       // The types are registered and the registry initialized
                                       // before BuildScene, which produces objects by class type.
                                       TypeRegistry& registry = GetTypeRegistry();
                                       RegisterAllClasses(registry);
                                       registry.Initialize();
                                       // As in the player, unloaded objects are freed on the deletion thread.
                                       StartBatchDelete();
                                       BuildScene();
                                       return true;
                                   },
                                   []
                                   {
                                       // Each game object's components go before it.
                                       for (auto it = g_SceneObjects.rbegin(); it != g_SceneObjects.rend(); ++it)
                                           DestroySingleObject(*it);
                                       // Stopped only after the last scene object has been
                                       // destroyed.
                                       StopBatchDelete();
                                   }});
}
