// Internal calls of the script API against the engine operations they wrap: the transform's
// world position through the resolved "INTERNAL_get_position", against Transform::GetPosition;
// the game object's GetComponentFastPath for an engine type, and the managed GetComponent<T>
// over it, against GameObject::QueryComponentByType; the type object to engine type step of that path, against a
// plain load; position gets and sets through the managed Transform, against Transform::GetPosition and SetPosition;
// a mesh's positions and UVs written through the managed list setters, against memcpy into the
// mesh's vertex storage.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using GetPositionCall = void(ScriptingObjectPtr, Vector3f*);
using FastPathCall = void(ScriptingObjectPtr, ScriptingObjectPtr, void*);

struct ScriptApiState
{
    MonoManager* manager = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    ScriptingObjectPtr gameObjectWrapper = nullptr;
    ScriptingObjectPtr transformWrapper = nullptr;
    ScriptingObjectPtr transformType = nullptr;
    GetPositionCall* getPosition = nullptr;
    FastPathCall* fastPath = nullptr;
    Managed::VorunEngine::Mesh* mesh = nullptr;
};
ScriptApiState g_State;

template <class Fn> Fn* Resolve(const char* signature)
{
    return reinterpret_cast<Fn*>(const_cast<void*>(torvic_resolve_icall(signature)));
}

bool SetUpScriptApi()
{
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterMonoScriptClass(registry);
            RegisterMonoBehaviourClass(registry);
            RegisterMeshClass(registry);
        });
    StartScriptingDomainForTests();
    // The legacy engine assembly, through which the class map reaches VorunEngine.Object.
    torvic_image_create("VorunEngine.dll");
    g_State.manager = CreateLoadedScriptManager("ScriptApiBenchmarks.dll");
    if (g_State.manager == nullptr)
    {
        std::fprintf(stderr, "the script manager did not load\n");
        return false;
    }
    g_State.manager->RebuildClassIDToScriptingClass();
    RegisterAllInternalCalls();

    g_State.gameObject = static_cast<GameObject*>(
        Object::Produce(nullptr, GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    g_State.gameObject->OnCreatedOrLoaded(0);
    g_State.transform = static_cast<Transform*>(
        Object::Produce(nullptr, Transform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    if (!AddComponent(*g_State.gameObject, *g_State.transform))
        return false;
    g_State.gameObject->Activate();
    g_State.transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));

    g_State.gameObjectWrapper = ScriptingWrapperForObject(g_State.gameObject);
    g_State.transformWrapper = ScriptingWrapperForObject(g_State.transform);
    g_State.transformType =
        ScriptingClassGetSystemType(g_State.manager->GetScriptingClassForType(Transform::GetClassType()));
    g_State.getPosition =
        Resolve<GetPositionCall>("VorunEngine.Transform::INTERNAL_get_position(VorunEngine.Vector3&)");
    g_State.fastPath = Resolve<FastPathCall>("VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
    const bool ready = g_State.gameObjectWrapper != nullptr && g_State.transformWrapper != nullptr &&
                       g_State.transformType != nullptr && g_State.getPosition != nullptr &&
                       g_State.fastPath != nullptr;
    if (!ready)
        std::fprintf(
            stderr, "missing: %s%s%s%s%s\n", g_State.gameObjectWrapper ? "" : "game object wrapper ",
            g_State.transformWrapper ? "" : "transform wrapper ", g_State.transformType ? "" : "Transform type ",
            g_State.getPosition ? "" : "INTERNAL_get_position ", g_State.fastPath ? "" : "GetComponentFastPath");
    return ready;
}

void TearDownScriptApi()
{
    if (g_State.mesh != nullptr)
        DestroySingleObject(static_cast<Object*>(g_State.mesh->m_CachedPtr));
    DestroySingleObject(g_State.transform);
    DestroySingleObject(g_State.gameObject);
    DestroySingleObject(g_State.manager);
    CleanupObjectModel();
}

void BM_IcallGetPosition(benchmark::State& state)
{
    // Called through a pointer the compiler cannot see through, as compiled managed code calls it.
    GetPositionCall* volatile call = g_State.getPosition;
    Vector3f position;
    for (auto _ : state)
    {
        call(g_State.transformWrapper, &position);
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_IcallGetPosition);

void BM_NativeGetPosition(benchmark::State& state)
{
    Transform* volatile transform = g_State.transform;
    for (auto _ : state)
    {
        Vector3f position = transform->GetPosition();
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_NativeGetPosition);

void BM_IcallGetComponentFastPath(benchmark::State& state)
{
    FastPathCall* volatile call = g_State.fastPath;
    ScriptingObjectPtr slots[2] = {nullptr, nullptr};
    for (auto _ : state)
    {
        call(g_State.gameObjectWrapper, g_State.transformType, &slots[1]);
        benchmark::DoNotOptimize(slots[0]);
    }
}
BENCHMARK(BM_IcallGetComponentFastPath);

// As a script calls it: the typed generic, its stack result slot and the wrapper's cached call.
// Component matches the transform first, as the native peer's Transform does.
void BM_ManagedGetComponent(benchmark::State& state)
{
    using Managed::VorunEngine::Component;
    using Managed::VorunEngine::GameObject;
    GameObject* volatile gameObject = reinterpret_cast<GameObject*>(g_State.gameObjectWrapper);
    for (auto _ : state)
        benchmark::DoNotOptimize(gameObject->GetComponent<Component>());
}
BENCHMARK(BM_ManagedGetComponent);

void BM_NativeQueryComponent(benchmark::State& state)
{
    GameObject* volatile gameObject = g_State.gameObject;
    for (auto _ : state)
        benchmark::DoNotOptimize(GameObject::QueryComponentByType(*gameObject, Transform::GetClassType()));
}
BENCHMARK(BM_NativeQueryComponent);

// 10,000 position reads and writes a frame, as a script moves an object: through the managed
// Transform's cached internal calls, against the engine's Transform called directly.
constexpr int kPositionRounds = 10000;

void BM_ManagedTransformPosition(benchmark::State& state)
{
    using Managed::VorunEngine::Vector3;
    auto* volatile transform = reinterpret_cast<Managed::VorunEngine::Transform*>(g_State.transformWrapper);
    for (auto _ : state)
    {
        for (int i = 0; i < kPositionRounds; ++i)
        {
            Vector3 position = transform->get_position();
            position.x += 1.0f;
            transform->set_position(position);
        }
        benchmark::DoNotOptimize(transform->get_position());
    }
}
BENCHMARK(BM_ManagedTransformPosition);

void BM_NativeTransformPosition(benchmark::State& state)
{
    Transform* volatile transform = g_State.transform;
    for (auto _ : state)
    {
        for (int i = 0; i < kPositionRounds; ++i)
        {
            Vector3f position = transform->GetPosition();
            position.x += 1.0f;
            transform->SetPosition(position);
        }
        benchmark::DoNotOptimize(transform->GetPosition());
    }
}
BENCHMARK(BM_NativeTransformPosition);

// The fast path's first half on its own: a System.Type object to the engine type its class stands
// for, against its plain C++ limit: the same chain of records (type object, class, engine type)
// read through a pointer the compiler cannot see through.
void BM_NativeTypeForSystemType(benchmark::State& state)
{
    ScriptingObjectPtr volatile type = g_State.transformType;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetMonoManagerPtr()->GetNativeTypeForScriptingClass(ScriptingClassFromSystemType(type)));
}
BENCHMARK(BM_NativeTypeForSystemType);

void BM_NativeTypeFromRecords(benchmark::State& state)
{
    struct ClassRecord
    {
        const RuntimeType* type;
    };
    struct TypeRecord
    {
        const ClassRecord* klass;
    };
    const ClassRecord klass{Transform::GetClassType()};
    const TypeRecord type{&klass};
    const TypeRecord* volatile pointer = &type;
    for (auto _ : state)
        benchmark::DoNotOptimize(pointer->klass->type);
}
BENCHMARK(BM_NativeTypeFromRecords);
// 10,000 vertices a write, as the UI and text packages fill their meshes each frame.
constexpr int kMeshVertices = 10000;

template <class T> Managed::System::Collections::Generic::List<T>* FilledList(T value)
{
    auto* list = Managed::System::Collections::Generic::List<T>::New(kMeshVertices);
    for (int i = 0; i < kMeshVertices; ++i)
        list->Add(value);
    return list;
}

// `new Mesh()` made once; the lists are the script's own, handed over without a copy.
Managed::VorunEngine::Mesh* BenchmarkMesh()
{
    if (g_State.mesh == nullptr)
    {
        g_State.mesh = reinterpret_cast<Managed::VorunEngine::Mesh*>(
            torvic_object_new(TorvicClassOf<Managed::VorunEngine::Mesh>()));
        g_State.mesh->Construct();
    }
    return g_State.mesh;
}

void BM_ManagedMeshWrite(benchmark::State& state)
{
    using Managed::VorunEngine::Vector2;
    using Managed::VorunEngine::Vector3;
    Managed::VorunEngine::Mesh* volatile mesh = BenchmarkMesh();
    auto* positions = FilledList(Vector3{1.0f, 2.0f, 3.0f});
    auto* uvs = FilledList(Vector2{0.25f, 0.75f});
    for (auto _ : state)
    {
        mesh->SetVertices(positions);
        mesh->SetUVs(0, uvs);
    }
    Mesh& native = *static_cast<Mesh*>(mesh->m_CachedPtr);
    if (native.GetVertexCount() != kMeshVertices)
        state.SkipWithError("the mesh did not take the vertices");
    state.SetBytesProcessed(state.iterations() * kMeshVertices * int64_t(sizeof(Vector3) + sizeof(Vector2)));
}
BENCHMARK(BM_ManagedMeshWrite);

// The same bytes copied into the storage of a mesh holding the two channels.
void BM_MemcpyMeshWrite(benchmark::State& state)
{
    Mesh& mesh = *static_cast<Mesh*>(BenchmarkMesh()->m_CachedPtr);
    const std::vector<Vector3f> positions(kMeshVertices, Vector3f(1.0f, 2.0f, 3.0f));
    const std::vector<Vector2f> uvs(kMeshVertices, Vector2f(0.25f, 0.75f));
    mesh.SetVertices(positions.data(), kMeshVertices);
    mesh.SetUV(0, &uvs[0].x, 2, kMeshVertices);
    uint8_t* volatile storage = mesh.GetVertexData().GetDataPtr();
    const size_t positionBytes = positions.size() * sizeof(Vector3f);
    const size_t uvBytes = uvs.size() * sizeof(Vector2f);
    if (mesh.GetVertexData().GetDataSize() < positionBytes + uvBytes)
        state.SkipWithError("the mesh's storage is smaller than the two channels");
    for (auto _ : state)
    {
        std::memcpy(storage, positions.data(), positionBytes);
        std::memcpy(storage + positionBytes, uvs.data(), uvBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(positionBytes + uvBytes));
}
BENCHMARK(BM_MemcpyMeshWrite);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUpScriptApi, &TearDownScriptApi}); }
