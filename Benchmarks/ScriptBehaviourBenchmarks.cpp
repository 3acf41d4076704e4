// The behaviour manager's Update pass over 10k script behaviours whose Update is empty, against
// the same managed method invoked 10k times through ScriptingInvocation in a plain loop: what the
// per-frame dispatch adds to the bare invocation (the liveness and active checks, the start-once
// step, the manager's list walk).
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ScriptRunBehaviours.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace Managed::BehaviourBenchmarks
{
struct EmptyUpdate : System::Object
{
    void* m_CachedPtr;

    void Update() {}
};
} // namespace Managed::BehaviourBenchmarks

namespace
{
using Managed::BehaviourBenchmarks::EmptyUpdate;

constexpr size_t kBehaviourCount = 10000;

struct BehaviourState
{
    std::vector<GameObject*> gameObjects;
    std::vector<MonoBehaviour*> behaviours;
    MonoManager* manager = nullptr;
    ScriptingMethodPtr update = nullptr;
};
BehaviourState g_State;

// Script classes derive from the engine's MonoBehaviour, which exists only once the runtime runs.
ScriptingClassPtr DefineEmptyUpdateClass()
{
    ScriptingClassPtr klass =
        torvic_class_define(torvic_image_create("BehaviourBenchmarks.dll"), "Bench", "EmptyUpdate",
                            GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<EmptyUpdate> builder(klass);
    builder.Method<&EmptyUpdate::Update>("Update");
    klass->instanceSize = static_cast<int32_t>(sizeof(EmptyUpdate));
    return klass;
}

bool SetUpBehaviours()
{
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterMonoScriptClass(registry);
            RegisterMonoBehaviourClass(registry);
        });
    StartScriptingDomainForTests();
    // Behaviours of one script share its cache through the script manager, as in a loaded scene.
    g_State.manager = CreateLoadedScriptManager("BehaviourBenchmarks.dll");
    if (g_State.manager == nullptr)
        return false;
    ScriptingClassPtr klass = DefineEmptyUpdateClass();
    for (size_t i = 0; i < kBehaviourCount; ++i)
    {
        GameObject* gameObject = static_cast<GameObject*>(
            Object::Produce(nullptr, GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->OnCreatedOrLoaded(0);
        Object* transform =
            Object::Produce(nullptr, Transform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(nullptr, MonoBehaviour::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->AssignScriptClass(klass);
        if (behaviour->GetInstance() == nullptr || !AddComponent(*gameObject, *static_cast<Transform*>(transform)) ||
            !AddComponent(*gameObject, *behaviour))
            return false;
        gameObject->Activate();
        g_State.gameObjects.push_back(gameObject);
        g_State.behaviours.push_back(behaviour);
    }
    g_State.update = g_State.behaviours.front()->GetMethod(kScriptUpdate);
    // The first pass also runs the start-once step; the measured passes are steady frames.
    ScriptRunBehaviourUpdate();
    return g_State.update != nullptr;
}

void TearDownBehaviours()
{
    for (MonoBehaviour* behaviour : g_State.behaviours)
        DestroySingleObject(behaviour);
    for (GameObject* gameObject : g_State.gameObjects)
    {
        DestroySingleObject(&gameObject->GetComponentAtIndex(0));
        DestroySingleObject(gameObject);
    }
    DestroySingleObject(g_State.manager);
    CleanupObjectModel();
}

void BM_ScriptUpdateDispatch(benchmark::State& state)
{
    for (auto _ : state)
        ScriptRunBehaviourUpdate();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBehaviourCount));
}
BENCHMARK(BM_ScriptUpdateDispatch)->Unit(benchmark::kMicrosecond);

void BM_DirectManagedInvoke(benchmark::State& state)
{
    std::vector<ScriptingObjectPtr> instances;
    for (MonoBehaviour* behaviour : g_State.behaviours)
        instances.push_back(behaviour->GetInstance());
    for (auto _ : state)
    {
        for (ScriptingObjectPtr instance : instances)
        {
            ScriptingInvocation invocation(instance, g_State.update);
            ScriptingExceptionPtr exception = nullptr;
            benchmark::DoNotOptimize(invocation.Invoke(&exception));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBehaviourCount));
}
BENCHMARK(BM_DirectManagedInvoke)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUpBehaviours, &TearDownBehaviours}); }
