// Reading 100k script instances of eight mixed fields (int, float, bool, Vector3, string, int[8],
// a nested struct and an engine object reference) through the binary read's steps compiled once
// for their class, against a native class of the same fields read by its own transfer.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Benchmarks/SerializedObjectStream.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Managed::FieldBenchmarks
{
using VorunEngine::Vector3;

// The class declarations below and the lookup in SetUpScripting both use this name, so they have
// to agree on it.
inline constexpr char kAssembly[] = "ManagedFieldBenchmarks.dll";

// Derives from the managed value type in its declaration below, so Script stores it inline and not
// through a pointer.
struct Pair
{
    int32_t id;
    float weight;
};
TORVIC_CLASS(kAssembly, Pair, System::ValueType, "Bench", "Pair", kTorvicSerializableStruct)
{
    Field("id", &Pair::id);
    Field("weight", &Pair::weight);
}

// The members follow the managed object's header, which comes from the base. Text, numbers and
// target are references to other managed objects, so the transfer has to follow or replace them,
// unlike the inline values.
struct Script : System::Object
{
    int32_t number;
    float single;
    uint8_t flag;
    Vector3 position;
    TorvicString* text;
    TorvicArrayOf<int32_t>* numbers;
    Pair pair;
    System::Object* target;
};
// Ties each managed field name to its C++ member. The names and their order match those in
// NativeObject::Transfer, which keeps the two reads comparable.
TORVIC_CLASS(kAssembly, Script, System::Object, "Bench", "Script", kTorvicSerializableClass)
{
    Field("number", &Script::number);
    Field("single", &Script::single);
    Field("flag", &Script::flag);
    Field("position", &Script::position);
    Field("text", &Script::text);
    Field("numbers", &Script::numbers);
    Field("pair", &Script::pair);
    Field("target", &Script::target);
}
} // namespace Managed::FieldBenchmarks

namespace
{
using namespace Managed::FieldBenchmarks;

constexpr size_t kObjectCount = 100000;
constexpr size_t kBlockSize = SerializedObjectStream::kBlockSize;

struct NativePair
{
    int32_t id = 0;
    float weight = 0;

    static const char* GetTypeString() { return "Pair"; }
    // One template serves both directions: NativeData instantiates it with the write transfer and
    // BM_NativeFieldRead with the read transfer.
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("id", id);
        transfer.Transfer("weight", weight);
    }
};

// The script's fields as a native class stores them.
struct NativeObject
{
    int32_t number = 0;
    float single = 0;
    bool flag = false;
    Vector3f position;
    EngineString text;
    dynamic_array<int32_t> numbers;
    NativePair pair;
    // Holds the target's instance id, where the script has a reference to a managed wrapper.
    InstanceID target = 0;

    static const char* GetTypeString() { return "NativeObject"; }
    // The order of the calls defines the stream's layout. Reading and writing share this function,
    // so a field added or moved here changes both alike.
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("number", number);
        transfer.Transfer("single", single);
        transfer.Transfer("flag", flag);
        // The single byte of flag leaves the object's data at 4 + 4 + 1 = 9 bytes, so padding is
        // needed before position.
        transfer.Align();
        transfer.Transfer("position", position);
        transfer.Transfer("text", text);
        transfer.Transfer("numbers", numbers);
        transfer.Transfer("pair", pair);
        // The reference has its own call because the id means an object; a plain transfer would
        // treat it as an ordinary number.
        transfer.TransferObjectReference("target", "PPtr<Object>", target);
    }
};

// The runtime's scripting side with the benchmark assembly loaded; the script instances live in
// a managed array held by a GC handle, as the collector does not scan the native heap.
struct ScriptingState
{
    MonoManager* manager = nullptr;
    MonoScriptCacheHandle cache;
    ScriptingClassPtr scriptClass = nullptr;
    ScriptingObjectPtr wrapper = nullptr;
    ScriptingArrayPtr instances = nullptr;
    uint32_t instancesHandle = 0;
    // The same instances, for the loops (the collector does not move objects).
    std::vector<ScriptingObjectPtr> instancePointers;
};
ScriptingState g_State;

// Valid because Script begins with the same object header as every managed object, and the
// instances are created from the class declared for Script.
Script* InstanceAt(size_t index) { return reinterpret_cast<Script*>(g_State.instancePointers[index]); }

// Starts the runtime, loads the assemblies through a MonoManager, then prepares the class, its
// cache and the instances. The order matters: each part uses what the earlier ones left in g_State
// or in the runtime. Returns false if the runtime does not start, the script class is not found or
// no read commands can be made for it.
bool SetUpScripting()
{
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingThreadAttach(ScriptingDomainGet());
    DeclareMissingCoreModuleClasses();
    GetCoreScriptingClasses();
    InitCoreScriptingClasses();
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
        return false;
    g_State.manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                       EngineString("Managed/ManagedFieldBenchmarks.dll")};
    dynamic_array<int32_t> types;
    // One entry per assembly name above, in the same order, so the two lists must be changed
    // together.
    for (int32_t type : {0, 2, 0})
        types.push_back(type);
    g_State.manager->SetAssemblies(std::move(names), std::move(types));
    g_State.manager->OnCreatedOrLoaded(0);
    g_State.scriptClass = ScriptingClassFromName(torvic_image_loaded(kAssembly), "Bench", "Script");
    if (g_State.scriptClass == nullptr)
        return false;
    // Compiled code declares the field as VorunEngine.Object, which exists once the runtime runs.
    ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
    // The type is replaced before the cache is created and the transfer commands are requested, so
    // that both work from the final field type.
    ScriptingClassGetFieldByName(g_State.scriptClass, "target")->type = ScriptingClassGetType(engineObject);
    g_State.cache = CreateMonoScriptCache(g_State.scriptClass);
    // A single wrapper around the manager is the target of every script. NativeData stores the
    // same manager's instance id, so both streams refer to one object.
    g_State.wrapper = ScriptingObjectNewForObject(engineObject, g_State.manager);
    g_State.instances = ScriptingArrayNew(g_State.scriptClass, sizeof(void*), kObjectCount);
    // Taken before the loop below, whose many allocations can start a collection while the array
    // is being filled.
    g_State.instancesHandle = torvic_gchandle_new(reinterpret_cast<TorvicObject*>(g_State.instances), false);
    for (size_t i = 0; i < kObjectCount; ++i)
    {
        g_State.instancePointers.push_back(ScriptingObjectNew(g_State.scriptClass));
        // The array element is what keeps the instance reachable; the entry in instancePointers
        // would not.
        SetScriptingArrayObjectElement(g_State.instances, i, g_State.instancePointers.back());
    }
    // Requesting the read commands here makes set-up fail at once if the class cannot be read
    // through them.
    return g_State.wrapper != nullptr &&
           GetManagedTransferCommands(g_State.cache.get(), kManagedBinaryRead, nullptr) != nullptr;
}

// The handle and the cache are released before the manager that loaded the script's assembly is
// destroyed.
void TearDownScripting()
{
    torvic_gchandle_free(g_State.instancesHandle);
    g_State.cache.reset();
    DestroySingleObject(g_State.manager);
}

// Both streams hold the same values; the managed one is the script written by its write kind.
SerializedObjectStream& ManagedData()
{
    // Built on the first call and reused afterwards. That call must come after SetUpScripting, as
    // the writer uses the instances, the class and the cache.
    static SerializedObjectStream data(
        kObjectCount,
        [](BinaryStreamWrite& write, size_t i)
        {
            Script* script = InstanceAt(i);
            // For i = 3 the values are 3, 1.5, 1, (1, 3, 3), "Crate", the numbers 3 to 10 and the
            // pair {9, 0.25}. NativeData repeats these formulas, so a change to one must be made
            // in the other.
            script->number = static_cast<int32_t>(i);
            script->single = static_cast<float>(i) * 0.5f;
            script->flag = i % 2;
            script->position = {1.0f, static_cast<float>(i), 3.0f};
            script->text = reinterpret_cast<TorvicString*>(ScriptingStringNew(i % 2 ? "Crate" : "Lamp post"));
            ScriptingArrayPtr numbers = ScriptingArrayNew(GetCommonScriptingClasses().Int32, sizeof(int32_t), 8);
            // The elements are plain integers, so they can be written straight into the array's
            // memory without a reference store.
            for (size_t n = 0; n < 8; ++n)
                *static_cast<int32_t*>(ScriptingArrayElementPtr(numbers, n, sizeof(int32_t))) =
                    static_cast<int32_t>(i + n);
            script->numbers = reinterpret_cast<TorvicArrayOf<int32_t>*>(numbers);
            script->pair = {static_cast<int32_t>(i * 3), 0.25f};
            script->target = reinterpret_cast<Managed::System::Object*>(g_State.wrapper);
            RunManagedFieldTransfer(write, reinterpret_cast<ScriptingObjectPtr>(script), g_State.scriptClass,
                                    g_State.cache.get());
        });
    return data;
}

SerializedObjectStream& NativeData()
{
    static SerializedObjectStream data(kObjectCount,
                                       [](BinaryStreamWrite& write, size_t i)
                                       {
                                           // A new object for each index, so that numbers starts
                                           // empty; with a reused one the eight values would be
                                           // added to those of the previous object.
                                           NativeObject object;
                                           object.number = static_cast<int32_t>(i);
                                           object.single = static_cast<float>(i) * 0.5f;
                                           object.flag = i % 2;
                                           object.position = {1.0f, static_cast<float>(i), 3.0f};
                                           object.text = i % 2 ? "Crate" : "Lamp post";
                                           for (size_t n = 0; n < 8; ++n)
                                               object.numbers.push_back(static_cast<int32_t>(i + n));
                                           object.pair = {static_cast<int32_t>(i * 3), 0.25f};
                                           object.target = g_State.manager->GetInstanceID();
                                           write.Transfer("Base", object);
                                       });
    return data;
}

// Reads into the instances that ManagedData filled when it wrote the stream, so no script instance
// is created for the read.
void BM_ManagedFieldRead(benchmark::State& state)
{
    ReadEveryObject(
        state, ManagedData(),
        [](BinaryStreamRead& read, size_t i)
        { RunManagedFieldTransfer(read, g_State.instancePointers[i], g_State.scriptClass, g_State.cache.get()); });
}
BENCHMARK(BM_ManagedFieldRead)->Unit(benchmark::kMicrosecond);

void BM_NativeFieldRead(benchmark::State& state)
{
    // Constructed before the reading starts, as the script instances are, so that both benchmarks
    // read into objects that already exist.
    std::vector<NativeObject> objects(kObjectCount);
    ReadEveryObject(state, NativeData(), [&](BinaryStreamRead& read, size_t i) { read.Transfer("Base", objects[i]); });
}
BENCHMARK(BM_NativeFieldRead)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUpScripting, &TearDownScripting}); }
