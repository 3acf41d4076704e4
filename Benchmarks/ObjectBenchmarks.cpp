// Instance-id lookup over 100k live objects: the object table against std::unordered_map.
// Component lookup by class on a game object with 10 components.
// A behaviour update pass over 10k behaviours against a plain loop of the same virtual calls.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

// Times id lookups, a component query and behaviour update passes on small classes that exist just
// for these runs. main registers the classes and then builds one shared LiveObjects set, which
// both id lookups walk in the same shuffled order through g_LiveObjects. The component and update
// benchmarks build their own objects before the timed loop and destroy them after it, so setup
// stays out of the results. Types have to be registered before the first Produce call, and the
// shared set is deleted in the shutdown callback.
class BenchmarkObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(BenchmarkObject)
  public:
    BenchmarkObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

IMPLEMENT_OBJECT_CLASS(BenchmarkObject, EditorExtension, "Core", 990000, kClassFlagsNone)

class BenchmarkComponent : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(BenchmarkComponent)
  public:
    BenchmarkComponent(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
};

// Sits last in the list, so its lookup tests every pair.
class BenchmarkLastComponent : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(BenchmarkLastComponent)
  public:
    BenchmarkLastComponent(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
};

IMPLEMENT_OBJECT_CLASS(BenchmarkComponent, Vorun::Component, "Core", 990001, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(BenchmarkLastComponent, Vorun::Component, "Core", 990002, kClassFlagsNone)

// Joins the manager it is given; its update does nothing.
class BenchmarkBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(BenchmarkBehaviour)
  public:
    // The node is built with this, so an entry in a manager's list leads back to its behaviour.
    BenchmarkBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_UpdateNode(this) {}
    void Update() override {}
    // Dereferences manager without a null check, so the field has to be set before anything adds
    // this behaviour. Every behaviour passes the same 0.
    void AddToManager() override { manager->AddToPending(m_UpdateNode, 0); }
    // Unlinks through the node itself, so manager is not needed here.
    void RemoveFromManager() override { m_UpdateNode.RemoveFromList(); }

    BaseBehaviourManager* manager = nullptr;

  private:
    BehaviourListNode m_UpdateNode;
};

IMPLEMENT_OBJECT_CLASS(BenchmarkBehaviour, Behaviour, "Core", 990003, kClassFlagsNone)

namespace
{
constexpr size_t kLiveObjectCount = 100000;

// Owns the objects and keeps three views of them: objects in creation order for destruction, ids
// shuffled for the lookups, and plainMap as the rival to the object table. All three are filled
// from the same loop, so every id in ids has an entry in plainMap.
struct LiveObjects
{
    LiveObjects()
    {
        for (size_t i = 0; i < kLiveObjectCount; ++i)
        {
            Object* object =
                Object::Produce(nullptr, BenchmarkObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
            objects.push_back(object);
            ids.push_back(object->GetInstanceID());
            plainMap.emplace(object->GetInstanceID(), object);
        }
        // Lookups in an order unrelated to creation, the same on every run.
        std::mt19937 random(12345);
        // Only ids is shuffled. Walking ids in creation order would favour neighbouring entries in
        // either table and hide the cost of scattered access.
        std::shuffle(ids.begin(), ids.end(), random);
    }
    ~LiveObjects()
    {
        for (Object* object : objects)
            DestroySingleObject(object);
    }

    std::vector<Object*> objects;
    std::vector<InstanceID> ids;
    std::unordered_map<int, Object*> plainMap;
};

// Made after start-up and released before shutdown, while the object tables exist.
LiveObjects* g_LiveObjects = nullptr;

// Valid only between the two callbacks that main passes, since the pointer is null until the first
// one has built the set.
LiveObjects& GetLiveObjects() { return *g_LiveObjects; }

void BM_InstanceIDLookup_ObjectTable(benchmark::State& state)
{
    const std::vector<InstanceID>& ids = GetLiveObjects().ids;
    size_t next = 0;
    for (auto _ : state)
    {
        // Hands the result to the benchmark library so that the compiler cannot drop the lookup as
        // unused.
        benchmark::DoNotOptimize(ResolvePPtr(ids[next]));
        // Wraps by comparison, which spares the timed loop a division: after index 99,999 comes 0.
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}

void BM_InstanceIDLookup_UnorderedMap(benchmark::State& state)
{
    // Both references are taken before the loop, so only the find and the index step are timed.
    const std::vector<InstanceID>& ids = GetLiveObjects().ids;
    const std::unordered_map<int, Object*>& map = GetLiveObjects().plainMap;
    size_t next = 0;
    for (auto _ : state)
    {
        auto found = map.find(ids[next]);
        // Every id was inserted, so the lookups hit; the null case keeps the end iterator from
        // being dereferenced.
        benchmark::DoNotOptimize(found == map.end() ? nullptr : found->second);
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}

// A transform, eight other components, and the one looked up.
void BM_GetComponentByType_TenComponents(benchmark::State& state)
{
    auto make = [](const RuntimeType* type)
    { return Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault); };
    GameObject* gameObject = static_cast<GameObject*>(make(GameObject::GetClassType()));
    // A separate list of what was made, so the cleanup loop does not walk the game object's own
    // component list while components are being destroyed.
    dynamic_array<Object*> components(kMemBaseObject);
    components.push_back(make(Transform::GetClassType()));
    GameObject::InsertTransformAtFront(*gameObject, *static_cast<Transform*>(components.back()));
    // Eight components of one class that is not the one queried: with the transform, nine entries
    // have to be rejected before the tenth matches.
    for (int i = 0; i < 8; ++i)
    {
        components.push_back(make(BenchmarkComponent::GetClassType()));
        GameObject::AddComponentInternal(*gameObject, *static_cast<Vorun::Component*>(components.back()));
    }
    components.push_back(make(BenchmarkLastComponent::GetClassType()));
    GameObject::AddComponentInternal(*gameObject, *static_cast<Vorun::Component*>(components.back()));

    for (auto _ : state)
    {
        // Makes the pointer opaque on each iteration, so the compiler cannot compute the query
        // once and reuse its answer.
        benchmark::DoNotOptimize(gameObject);
        benchmark::DoNotOptimize(gameObject->QueryComponent<BenchmarkLastComponent>());
    }
    for (Object* component : components)
        DestroySingleObject(component);
    DestroySingleObject(gameObject);
}
constexpr size_t kUpdatedBehaviourCount = 10000;

// Registered without game objects: the pass does not look at them.
struct UpdatedBehaviours
{
    UpdatedBehaviours()
    {
        for (size_t i = 0; i < kUpdatedBehaviourCount; ++i)
        {
            BenchmarkBehaviour* behaviour = static_cast<BenchmarkBehaviour*>(
                Object::Produce(nullptr, BenchmarkBehaviour::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
            // Set before the state update below, because AddToManager goes through this pointer
            // and it starts as null.
            behaviour->manager = &manager;
            behaviour->UpdateManagerState(true);
            behaviours.push_back(behaviour);
        }
        // AddToManager only queues a node as pending. Merging once here, after the whole batch,
        // keeps that work out of the timed passes.
        manager.MergePending();
    }
    // The body runs before the members are destroyed, so manager still exists while the behaviours
    // are being destroyed.
    ~UpdatedBehaviours()
    {
        for (Behaviour* behaviour : behaviours)
            DestroySingleObject(behaviour);
    }

    BehaviourManager manager;
    std::vector<Behaviour*> behaviours;
};

void BM_BehaviourUpdatePass_Manager(benchmark::State& state)
{
    UpdatedBehaviours updated;
    for (auto _ : state)
        updated.manager.RunPass();
    // Reports throughput per behaviour rather than per pass: 500 iterations count as 5,000,000
    // items.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kUpdatedBehaviourCount));
}

void BM_BehaviourUpdatePass_PlainVirtualLoop(benchmark::State& state)
{
    UpdatedBehaviours updated;
    for (auto _ : state)
    {
        // Calls through the base pointer, so each step costs a virtual call as in the manager's
        // pass, without the manager's bookkeeping.
        for (Behaviour* behaviour : updated.behaviours)
            behaviour->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kUpdatedBehaviourCount));
}
} // namespace

BENCHMARK(BM_InstanceIDLookup_ObjectTable);
BENCHMARK(BM_InstanceIDLookup_UnorderedMap);
BENCHMARK(BM_GetComponentByType_TenComponents);
BENCHMARK(BM_BehaviourUpdatePass_Manager);
BENCHMARK(BM_BehaviourUpdatePass_PlainVirtualLoop);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       TypeRegistry& registry = GetTypeRegistry();
                                       // The runtime's classes go in first because the benchmark
                                       // classes derive from them; Initialize follows once all are
                                       // registered, and only then are objects produced.
                                       RegisterAllClasses(registry);
                                       REGISTER_CLASS(BenchmarkObject);
                                       REGISTER_CLASS(BenchmarkComponent);
                                       REGISTER_CLASS(BenchmarkLastComponent);
                                       REGISTER_CLASS(BenchmarkBehaviour);
                                       registry.Initialize();
                                       g_LiveObjects = new LiveObjects();
                                       return true;
                                   },
                                   [] { delete g_LiveObjects; }});
}
