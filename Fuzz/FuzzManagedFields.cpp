// Feeds arbitrary bytes to the reads of a script's managed fields: the binary read, plain and
// byte-swapped, and the read through a stored type tree of the script's layout, in either byte
// order. Each read must stop cleanly on any input; what it read is written back and read again,
// and the second write gives the bytes of the first (a read leaves the fields in a writable state).
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/ManagedRuntimeFuzz.h"
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/StoredValueRecords.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace Managed::FuzzFields
{
using VorunEngine::Color32;
using VorunEngine::Vector3;

inline constexpr char kAssembly[] = "FuzzManagedFields.dll";

struct Pair
{
    uint8_t flag;
    int16_t small;
    int32_t value;
};
TORVIC_CLASS(kAssembly, Pair, System::ValueType, "Fuzz", "Pair", kTorvicSerializableStruct)
{
    Field("flag", &Pair::flag);
    Field("small", &Pair::small);
    Field("value", &Pair::value);
}

// A fixed-size buffer of four Int32, as the compiler lays it out.
struct Buffer4
{
    int32_t FixedElementField;
    int32_t rest[3];
};
TORVIC_CLASS(kAssembly, Buffer4, System::ValueType, "Fuzz", "Buffer4", kTorvicSerializableStruct)
{
    Field("FixedElementField", &Buffer4::FixedElementField);
}

struct BufferHolder
{
    Buffer4 values;
};
TORVIC_CLASS(kAssembly, BufferHolder, System::ValueType, "Fuzz", "BufferHolder", kTorvicSerializableStruct)
{
    Field("values", &BufferHolder::values).Attribute<System::Runtime::CompilerServices::FixedBufferAttribute>();
}

struct Leaf : System::Object
{
    int32_t id;
    TorvicString* label;
    TorvicArrayOf<float>* weights;
};
TORVIC_CLASS(kAssembly, Leaf, System::Object, "Fuzz", "Leaf", kTorvicSerializableClass)
{
    Field("id", &Leaf::id);
    Field("label", &Leaf::label);
    Field("weights", &Leaf::weights);
}

struct Node : System::Object
{
    Leaf* leaf;
    TorvicArrayOf<Leaf*>* children;
};
TORVIC_CLASS(kAssembly, Node, System::Object, "Fuzz", "Node", kTorvicSerializableClass)
{
    Field("leaf", &Node::leaf);
    Field("children", &Node::children);
}

struct Script : System::Object
{
    int32_t number;
    float single;
    uint8_t flag;
    char16_t letter;
    int64_t big;
    double ratio;
    Vector3 position;
    Color32 tint;
    TorvicString* text;
    TorvicArrayOf<int32_t>* numbers;
    TorvicArrayOf<TorvicString*>* names;
    TorvicArrayOf<Vector3>* path;
    TorvicArrayOf<Pair>* pairs;
    TorvicArrayOf<uint8_t>* flags;
    System::Collections::Generic::List_1* list;
    Pair pair;
    BufferHolder holder;
    Node* node;
    System::Object* target;
    TorvicArrayOf<System::Object*>* targets;
};
TORVIC_CLASS(kAssembly, Script, System::Object, "Fuzz", "Script", kTorvicSerializableClass)
{
    Field("number", &Script::number);
    Field("single", &Script::single);
    Field("flag", &Script::flag);
    Field("letter", &Script::letter);
    Field("big", &Script::big);
    Field("ratio", &Script::ratio);
    Field("position", &Script::position);
    Field("tint", &Script::tint);
    Field("text", &Script::text);
    Field("numbers", &Script::numbers);
    Field("names", &Script::names);
    Field("path", &Script::path);
    Field("pairs", &Script::pairs);
    Field("flags", &Script::flags);
    Field("list", &Script::list);
    Field("pair", &Script::pair);
    Field("holder", &Script::holder);
    Field("node", &Script::node);
    Field("target", &Script::target);
    Field("targets", &Script::targets);
}
} // namespace Managed::FuzzFields

namespace
{
using Bytes = std::vector<uint8_t>;

// The script's stored layout, as native records whose transfer names every field as the
// script's type tree does; their tree is the stored one the checked read follows.
namespace StoredLayout
{
struct Pair
{
    uint8_t flag = 0;
    int16_t small = 0;
    int32_t value = 0;
    static const char* GetTypeString() { return "Pair"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("flag", flag);
        transfer.Align();
        transfer.Transfer("small", small);
        transfer.Align();
        transfer.Transfer("value", value);
    }
};

struct BufferHolder
{
    dynamic_array<int32_t> values{MemLabelId(kMemTempAlloc)};
    static const char* GetTypeString() { return "BufferHolder"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("values", values); }
};

struct Leaf
{
    int32_t id = 0;
    EngineString label;
    dynamic_array<float> weights{MemLabelId(kMemTempAlloc)};
    static const char* GetTypeString() { return "Leaf"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("id", id);
        transfer.Transfer("label", label);
        transfer.Transfer("weights", weights);
    }
};

struct Node
{
    Leaf leaf;
    std::vector<Leaf> children;
    static const char* GetTypeString() { return "Node"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("leaf", leaf);
        transfer.Transfer("children", children);
    }
};

struct Script
{
    int32_t number = 0;
    float single = 0;
    uint8_t flag = 0;
    uint16_t letter = 0;
    int64_t big = 0;
    double ratio = 0;
    Vector3f position = Vector3f(0, 0, 0);
    StoredColor32 tint;
    EngineString text;
    dynamic_array<int32_t> numbers{MemLabelId(kMemTempAlloc)};
    std::vector<EngineString> names;
    dynamic_array<Vector3f> path{MemLabelId(kMemTempAlloc)};
    std::vector<Pair> pairs;
    dynamic_array<uint8_t> flags{MemLabelId(kMemTempAlloc)};
    dynamic_array<int32_t> list{MemLabelId(kMemTempAlloc)};
    Pair pair;
    BufferHolder holder;
    Node node;
    StoredObjectReference target;
    std::vector<StoredObjectReference> targets;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("number", number);
        transfer.Transfer("single", single);
        transfer.Transfer("flag", flag);
        transfer.Align();
        transfer.Transfer("letter", letter);
        transfer.Align();
        transfer.Transfer("big", big);
        transfer.Transfer("ratio", ratio);
        transfer.Transfer("position", position);
        transfer.Transfer("tint", tint);
        transfer.Transfer("text", text);
        transfer.Transfer("numbers", numbers);
        transfer.Transfer("names", names);
        transfer.Transfer("path", path);
        transfer.Transfer("pairs", pairs);
        transfer.Transfer("flags", flags);
        transfer.Align();
        transfer.Transfer("list", list);
        transfer.Transfer("pair", pair);
        transfer.Transfer("holder", holder);
        transfer.Transfer("node", node);
        transfer.Transfer("target", target);
        transfer.Transfer("targets", targets);
    }
};
} // namespace StoredLayout

ScriptingClassPtr ScriptClass()
{
    return ScriptingClassFromName(torvic_image_loaded(Managed::FuzzFields::kAssembly), "Fuzz", "Script");
}

// The runtime, the manager that loads the assembly, the handler tables and the script's cache;
// never torn down, as the process ends after the last input.
struct ManagedFieldsState
{
    MonoManager* manager = nullptr;
    MonoScriptCacheHandle cache;
    TypeTree storedTree;

    ManagedFieldsState()
    {
        manager = StartManagedFuzzRuntime("Managed/FuzzManagedFields.dll");
        // Compiled code declares these fields as List<int> and VorunEngine.Object; those classes
        // exist only once the runtime runs.
        ScriptingClassPtr script = ScriptClass();
        FUZZ_CHECK(script != nullptr);
        ScriptingClassGetFieldByName(script, "list")->type =
            ScriptingClassGetType(Managed::System::Collections::Generic::List<int32_t>::Class());
        ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
        ScriptingClassGetFieldByName(script, "target")->type = ScriptingClassGetType(engineObject);
        ScriptingClassGetFieldByName(script, "targets")->type =
            ScriptingClassGetType(ScriptingArrayClassOf(engineObject, 1));
        cache = CreateMonoScriptCache(script);
        FUZZ_CHECK(GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr) != nullptr);
        StoredLayout::Script stored;
        TypeTreeBuilder builder(storedTree, 0, &stored, sizeof(stored));
        builder.Transfer("Base", stored);
    }
};

ManagedFieldsState& State()
{
    static ManagedFieldsState state;
    return state;
}

Bytes WriteScript(ScriptingObjectPtr instance)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryStreamWrite write(0);
    write.GetCachedWriter().InitWrite(cache);
    RunManagedFieldTransfer(write, instance, ScriptClass(), State().cache.get());
    write.GetCachedWriter().FinishWriting();
    Bytes bytes(cache.GetWrittenSize());
    for (size_t offset = 0; offset < bytes.size(); offset += BlockMemoryCacheWriter::kBlockSize)
        std::memcpy(bytes.data() + offset, cache.GetCacheBlocks()[offset / BlockMemoryCacheWriter::kBlockSize],
                    std::min(BlockMemoryCacheWriter::kBlockSize, bytes.size() - offset));
    return bytes;
}

// The bytes in small blocks, so that reads cross them.
struct BlockSource
{
    static constexpr size_t kBlockSize = 64;
    Bytes padded;
    std::vector<uint8_t*> blocks;
    MemoryCacherReadBlocks cacher;

    explicit BlockSource(const Bytes& bytes)
        : padded(Padded(bytes)), blocks(BlocksOf(padded)), cacher(blocks.data(), bytes.size(), kBlockSize)
    {
    }
    static Bytes Padded(const Bytes& bytes)
    {
        Bytes padded(bytes);
        padded.resize(bytes.size() + kBlockSize);
        return padded;
    }
    static std::vector<uint8_t*> BlocksOf(Bytes& padded)
    {
        std::vector<uint8_t*> blocks;
        for (size_t offset = 0; offset < padded.size(); offset += kBlockSize)
            blocks.push_back(padded.data() + offset);
        return blocks;
    }
};

// Returns whether the read failed.
bool ReadScript(const Bytes& bytes, ScriptingObjectPtr instance, bool swapped)
{
    BlockSource source(bytes);
    BinaryStreamRead read(0);
    read.GetCachedReader().InitRead(source.cacher, 0, bytes.size());
    if (swapped)
        RunManagedFieldTransferSwapped(read, instance, ScriptClass(), State().cache.get());
    else
        RunManagedFieldTransfer(read, instance, ScriptClass(), State().cache.get());
    const bool failed = read.HasFailed();
    read.GetCachedReader().EndRead();
    return failed;
}

// The bytes as the data of the script's stored layout.
void ReadScriptChecked(const Bytes& bytes, ScriptingObjectPtr instance, uint32_t options)
{
    BlockSource source(bytes);
    TypeTreeCheckedRead read;
    read.Begin(State().storedTree, 0, static_cast<int64_t>(bytes.size()), options, kMemTempAlloc);
    read.GetCachedReader().InitRead(source.cacher, 0, bytes.size());
    FUZZ_CHECK(read.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != TypeTreeCheckedRead::kFieldAbsent);
    RunManagedFieldTransfer("Script", read, instance, ScriptClass(), State().cache.get());
    read.EndTransfer();
    read.GetCachedReader().EndRead();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    State();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes input(data, data + size);
    const auto reads = {
        +[](const Bytes& bytes, ScriptingObjectPtr instance) { ReadScript(bytes, instance, false); },
        +[](const Bytes& bytes, ScriptingObjectPtr instance) { ReadScript(bytes, instance, true); },
        +[](const Bytes& bytes, ScriptingObjectPtr instance) { ReadScriptChecked(bytes, instance, 0); },
        +[](const Bytes& bytes, ScriptingObjectPtr instance)
        { ReadScriptChecked(bytes, instance, kTransferOptionSwapEndian); },
    };
    for (void (*read)(const Bytes&, ScriptingObjectPtr) : reads)
    {
        ScriptingObjectPtr instance = ScriptingObjectNew(ScriptClass());
        FUZZ_CHECK(instance != nullptr);
        read(input, instance);
        const Bytes written = WriteScript(instance);
        ScriptingObjectPtr again = ScriptingObjectNew(ScriptClass());
        FUZZ_CHECK(!ReadScript(written, again, false));
        FUZZ_CHECK(WriteScript(again) == written);
    }
    return 0;
}
