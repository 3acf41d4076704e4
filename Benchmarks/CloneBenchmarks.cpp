// Cloning a tree of 1000 game objects with three components each (a transform and two plain
// components; node i hangs under node (i - 1) / 4), against building the same tree from code.
// The trees made in an iteration are destroyed outside the timing.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr size_t kGameObjectCount = 1000;
constexpr size_t kBranching = 4;
constexpr size_t kPlainComponentsPerGameObject = 2;

// Only produces the object. Naming, the created-or-loaded call and activation are left to
// BuildTree.
template <typename T> T& Produce()
{
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Returns the root's game object.
GameObject& BuildTree()
{
    std::vector<Transform*> transforms;
    // Parents are looked up here by index, so the list keeps every transform in creation order.
    transforms.reserve(kGameObjectCount);
    for (size_t i = 0; i < kGameObjectCount; ++i)
    {
        GameObject& gameObject = Produce<GameObject>();
        gameObject.SetName("Node");
        gameObject.OnCreatedOrLoaded(kCreatedOrLoadedDefault);
        Transform& transform = Produce<Transform>();
        AddComponent(gameObject, transform);
        for (size_t c = 0; c < kPlainComponentsPerGameObject; ++c)
            AddComponent(gameObject, Produce<Vorun::Component>());
        // Nodes 1 to 4 hang under node 0, nodes 5 to 8 under node 1, and node 999 under node 998 /
        // 4 = 249. The parent's index is always below i, so it has already been built. The root is
        // skipped because i - 1 would wrap around.
        if (i > 0)
            transform.SetParent(transforms[(i - 1) / kBranching], Transform::kLocalPositionStays);
        transform.SetLocalPosition(Vector3f(float(i), 0.0f, 0.0f));
        gameObject.Activate();
        transforms.push_back(&transform);
    }
    return transforms.front()->GetGameObject();
}

// Gathers the whole tree before destroying anything, because children and components are found
// through the very objects being destroyed.
void DestroyTree(GameObject& root)
{
    std::vector<GameObject*> gameObjects{&root};
    // The list grows while it is walked, so the loop uses an index and reads the size anew each
    // turn. Each game object must have a transform, as it is dereferenced unchecked.
    for (size_t i = 0; i < gameObjects.size(); ++i)
    {
        Transform& transform = *gameObjects[i]->QueryTransform();
        for (size_t c = 0; c < transform.GetChildCount(); ++c)
            gameObjects.push_back(&transform.GetChild(c).GetGameObject());
    }
    std::vector<Object*> components;
    for (GameObject* gameObject : gameObjects)
        for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
            components.push_back(&gameObject->GetComponentAtIndex(c));
    // Components are destroyed before the game objects they were listed from, with the transforms
    // among them.
    for (Object* component : components)
        DestroySingleObject(component);
    for (GameObject* gameObject : gameObjects)
        DestroySingleObject(gameObject);
}

// The tree that gets cloned. It is built once in the set-up hook, read by each clone iteration and
// destroyed in the tear-down hook.
GameObject* g_Source = nullptr;

void BM_BuildHierarchy(benchmark::State& state)
{
    for (auto _ : state)
    {
        GameObject& root = BuildTree();
        benchmark::DoNotOptimize(&root);
        // The tree is destroyed within the iteration but off the clock, so memory holds at most
        // one extra tree and only building is measured.
        state.PauseTiming();
        DestroyTree(root);
        state.ResumeTiming();
    }
    // Items are game objects, not components, so both benchmarks report rates that can be compared
    // directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kGameObjectCount));
}

void BM_CloneHierarchy(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The source is a game object, so its clone can be cast to one; it is the new tree's root,
        // which DestroyTree needs.
        GameObject& root = *static_cast<GameObject*>(CloneObject(*g_Source));
        benchmark::DoNotOptimize(&root);
        state.PauseTiming();
        DestroyTree(root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kGameObjectCount));
}
} // namespace

BENCHMARK(BM_BuildHierarchy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloneHierarchy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       TypeRegistry& registry = GetTypeRegistry();
                                       // Classes are registered first, then the registry is
                                       // initialized, and only then can BuildTree produce objects.
                                       RegisterAllClasses(registry);
                                       registry.Initialize();
                                       g_Source = &BuildTree();
                                       return true;
                                   },
                                   [] { DestroyTree(*g_Source); }});
}
