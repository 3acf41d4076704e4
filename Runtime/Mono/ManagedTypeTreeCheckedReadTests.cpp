/*
 * Tests reading stored data, described by a type tree, into managed objects whose layout differs
 * from it, or when the data is corrupt. Managed classes are native structs registered under an
 * assembly name; their stored mirrors have one Transfer template that yields both tree and bytes,
 * so the two agree unless a test pairs a tree with other data. The fixture loads the assembly,
 * registers converters, corrects field types and then builds the script cache, in that order. A
 * test fills a mirror, reads it into a fresh instance and compares fields; the returned flag
 * reports a corrupt count.
 */
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Mono/ManagedFieldTransferTestFixture.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/StoredValueRecords.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ByteSwap.h"

#include <cstring>
#include <vector>

namespace Managed::CheckedReadTests
{
using VorunEngine::Color32;
using VorunEngine::Matrix4x4;
using VorunEngine::Vector3;

// The registrations below and the lookup in TestClass share this name, and it has to agree with
// the file name that SetUp passes to StartScripting.
inline constexpr char kAssembly[] = "CheckedReadTests.dll";

struct Cell
{
    int32_t a;
    float b;
};
TORVIC_CLASS(kAssembly, Cell, System::ValueType, "Checked", "Cell", kTorvicSerializableStruct)
{
    Field("a", &Cell::a);
    Field("b", &Cell::b);
}

// A fixed-size buffer of four Int32, as the compiler lays it out.
struct Buffer4
{
    int32_t FixedElementField;
    // Room for elements two to four. They are not registered as fields, so only their position
    // right after FixedElementField makes them part of the buffer; the fixed buffer test reads all
    // four through a pointer to the first.
    int32_t rest[3];
};
TORVIC_CLASS(kAssembly, Buffer4, System::ValueType, "Checked", "Buffer4", kTorvicSerializableStruct)
{
    Field("FixedElementField", &Buffer4::FixedElementField);
}

struct BufferHolder
{
    Buffer4 values;
};
TORVIC_CLASS(kAssembly, BufferHolder, System::ValueType, "Checked", "BufferHolder", kTorvicSerializableStruct)
{
    // In C# a fixed-size buffer field has a generated struct as its type, and this attribute on
    // the field is what tells it from an ordinary nested struct.
    Field("values", &BufferHolder::values).Attribute<System::Runtime::CompilerServices::FixedBufferAttribute>();
}

// Its constructor marks it; counts its callbacks.
struct Inner : System::Object
{
    int32_t id;
    TorvicString* label;
    int32_t beforeSerializeCalls;
    int32_t afterDeserializeCalls;
    // No stored data in these tests holds -7 as an id, so an object that still has it was
    // constructed but not read into.
    void Construct() { id = -7; }
    void OnBeforeSerialize() { ++beforeSerializeCalls; }
    void OnAfterDeserialize() { ++afterDeserializeCalls; }
};
TORVIC_CLASS(kAssembly, Inner, System::Object, "Checked", "Inner", kTorvicSerializableClass)
{
    Implements<VorunEngine::ISerializationCallbackReceiver>();
    Field("id", &Inner::id);
    Field("label", &Inner::label);
    // StoredInner has no node for either counter, so their values come from callbacks that ran on
    // the object and not from the data.
    Field("beforeSerializeCalls", &Inner::beforeSerializeCalls, kTorvicFieldPrivate);
    Field("afterDeserializeCalls", &Inner::afterDeserializeCalls, kTorvicFieldPrivate);
    Constructor<&Inner::Construct>();
    Virtual<&Inner::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&Inner::OnAfterDeserialize>("OnAfterDeserialize");
}

// Serializable, but stores nothing.
struct Empty : System::Object
{
};
TORVIC_CLASS(kAssembly, Empty, System::Object, "Checked", "Empty", kTorvicSerializableClass) {}

// The current layout of a script whose data was stored by an older version (StoredScript below).
struct Script : System::Object
{
    int32_t number;
    int32_t renamed;
    int32_t missing;
    int32_t converted;
    int32_t notConverted;
    float ratio;
    uint8_t flag;
    char16_t letter;
    int64_t big;
    TorvicString* text;
    TorvicString* emptyText;
    TorvicString* mistyped;
    TorvicString* untouched;
    Vector3 position;
    Color32 tint;
    Matrix4x4 matrix;
    TorvicArrayOf<int32_t>* numbers;
    // This pointer type does not name the element type. SetUp gives the field the type
    // List<int32_t>, which is why the tests may cast to that before they look at _size or _items.
    System::Collections::Generic::List_1* list;
    TorvicArrayOf<TorvicString*>* names;
    TorvicArrayOf<Vector3>* path;
    BufferHolder holder;
    Inner* inner;
    Inner* absentInner;
    TorvicArrayOf<Inner*>* inners;
    TorvicArrayOf<Cell>* cells;
    TorvicArrayOf<Empty*>* empties;
    // The stored side of this field and of targets is a StoredObjectReference record, so the data
    // names an object by id and does not contain it.
    System::Object* target;
    TorvicArrayOf<System::Object*>* targets;
};
TORVIC_CLASS(kAssembly, Script, System::Object, "Checked", "Script", kTorvicSerializableClass)
{
    // These names are the keys by which stored nodes are found. Changing one cuts the field off
    // from its data unless the name in StoredScript, and in the smaller stored structs that use
    // it, changes too.
    Field("number", &Script::number);
    Field("renamed", &Script::renamed);
    Field("missing", &Script::missing);
    Field("converted", &Script::converted);
    Field("notConverted", &Script::notConverted);
    Field("ratio", &Script::ratio);
    Field("flag", &Script::flag);
    Field("letter", &Script::letter);
    Field("big", &Script::big);
    Field("text", &Script::text);
    Field("emptyText", &Script::emptyText);
    Field("mistyped", &Script::mistyped);
    Field("untouched", &Script::untouched);
    Field("position", &Script::position);
    Field("tint", &Script::tint);
    Field("matrix", &Script::matrix);
    Field("numbers", &Script::numbers);
    Field("list", &Script::list);
    Field("names", &Script::names);
    Field("path", &Script::path);
    Field("holder", &Script::holder);
    Field("inner", &Script::inner);
    Field("absentInner", &Script::absentInner);
    Field("inners", &Script::inners);
    Field("cells", &Script::cells);
    Field("empties", &Script::empties);
    Field("target", &Script::target);
    Field("targets", &Script::targets);
}
// System.Boolean fields, alone and in an array.
struct Switches : System::Object
{
    bool on;
    TorvicArrayOf<bool>* many;
};
TORVIC_CLASS(kAssembly, Switches, System::Object, "Checked", "Switches", kTorvicSerializableClass)
{
    Field("on", &Switches::on);
    Field("many", &Switches::many);
}
} // namespace Managed::CheckedReadTests

namespace ManagedTypeTreeCheckedReadTests
{
using namespace Managed::CheckedReadTests;
using InMemoryTransfer::Bytes;

// ---- native mirrors of stored layouts: their transfer gives the stored tree and the data -------
struct StoredInner
{
    int32_t id = 0;
    EngineString label;
    static const char* GetTypeString() { return "Inner"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Both names must equal the ones registered for Inner, since a node with another name
        // would leave the managed field unread.
        transfer.Transfer("id", id);
        transfer.Transfer("label", label);
    }
};

struct StoredCell
{
    int32_t a = 0;
    float b = 0;
    static const char* GetTypeString() { return "Cell"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("a", a);
        transfer.Transfer("b", b);
    }
};

struct StoredEmpty
{
    static const char* GetTypeString() { return "Empty"; }
    // Adds no children and no bytes, so an array of these has a count and nothing after it. The
    // number of elements can therefore not be checked against the size of the data, which is the
    // case that the cap on empty elements covers.
    template <typename T> void Transfer(T&) {}
};

// A vector stored under a type name of its own.
struct OldVector
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "OldVector"; }
    template <typename T> void Transfer(T& transfer)
    {
        // The children carry the names of the parts of a vector, which is enough for the read even
        // though the type name of the parent is unknown to it.
        transfer.Transfer("x", x);
        transfer.Transfer("y", y);
        transfer.Transfer("z", z);
    }
};

// Element (row r, column c) is "e" r c, stored row by row.
struct StoredMatrix
{
    float e[4][4] = {};
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Indexed exactly like e, so the entry at [row][column] must keep naming that row and that
        // column; a swapped pair here would look like a transposed read.
        static const char* const kNames[4][4] = {{"e00", "e01", "e02", "e03"},
                                                 {"e10", "e11", "e12", "e13"},
                                                 {"e20", "e21", "e22", "e23"},
                                                 {"e30", "e31", "e32", "e33"}};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(kNames[row][column], e[row][column]);
    }
};

struct StoredBufferHolder
{
    // Stored as a plain array with its own count, not as a struct with a FixedElementField child.
    // The stored length can therefore differ from the four elements of Buffer4, in either
    // direction.
    dynamic_array<int32_t> values{MemLabelId(kMemTempAlloc)};
    static const char* GetTypeString() { return "BufferHolder"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("values", values); }
};

// The script as an older version stored it: "renamed" under its former name, "missing" and
// "untouched" and "absentInner" not at all, some fields under other types.
struct StoredScript
{
    int32_t number = 0;
    int32_t oldName = 0;
    // Narrower than the managed int, so the node has a different type and the value has to go
    // through a converter instead of being copied.
    int16_t converted = 0;
    float notConverted = 0;
    int32_t ratio = 0;
    uint8_t flag = 0;
    uint16_t letter = 0;
    int64_t big = 0;
    EngineString text;
    EngineString emptyText;
    int32_t mistyped = 0;
    OldVector position;
    StoredColor32 tint;
    StoredMatrix matrix;
    dynamic_array<int32_t> numbers{MemLabelId(kMemTempAlloc)};
    dynamic_array<int32_t> list{MemLabelId(kMemTempAlloc)};
    std::vector<EngineString> names;
    dynamic_array<Vector3f> path{MemLabelId(kMemTempAlloc)};
    StoredBufferHolder holder;
    StoredInner inner;
    std::vector<StoredInner> inners;
    dynamic_array<StoredCell> cells{MemLabelId(kMemTempAlloc)};
    std::vector<StoredEmpty> empties;
    StoredObjectReference target;
    dynamic_array<StoredObjectReference> targets{MemLabelId(kMemTempAlloc)};

    // Has to be the type name that the fixture's Read passes to BeginTransfer for the root; the
    // other stored structs that serve as a root return the same one.
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("number", number);
        transfer.Transfer("oldName", oldName);
        transfer.Transfer("converted", converted);
        // Pads after a value shorter than four bytes. Because the call sits in the shared
        // template, the tree is built with the same alignment as the data is written with; the
        // calls after flag and letter do the same.
        transfer.Align();
        transfer.Transfer("notConverted", notConverted);
        transfer.Transfer("ratio", ratio);
        transfer.Transfer("flag", flag);
        transfer.Align();
        transfer.Transfer("letter", letter);
        transfer.Align();
        transfer.Transfer("big", big);
        transfer.Transfer("text", text);
        transfer.Transfer("emptyText", emptyText);
        transfer.Transfer("mistyped", mistyped);
        transfer.Transfer("position", position);
        transfer.Transfer("tint", tint);
        transfer.Transfer("matrix", matrix);
        transfer.Transfer("numbers", numbers);
        transfer.Transfer("list", list);
        transfer.Transfer("names", names);
        transfer.Transfer("path", path);
        transfer.Transfer("holder", holder);
        transfer.Transfer("inner", inner);
        transfer.Transfer("inners", inners);
        transfer.Transfer("cells", cells);
        transfer.Transfer("empties", empties);
        transfer.Transfer("target", target);
        transfer.Transfer("targets", targets);
    }
};

// Finds the class in an image that is already loaded, so it can be used only once StartScripting
// has run. The namespace is fixed to the one that all registrations above use.
ScriptingClassPtr TestClass(const char* name)
{
    return ScriptingClassFromName(torvic_image_loaded(kAssembly), "Checked", name);
}

// The cast is unchecked: T has to be the struct registered under the given name, or field accesses
// land at the wrong offsets.
template <typename T> T* NewInstance(const char* name)
{
    return reinterpret_cast<T*>(ScriptingObjectNew(TestClass(name)));
}

// Takes void* so that the differently typed array fields can be passed without a cast at each
// call. The index has to lie within the array, and the array must hold object references, not
// values such as int or Cell.
ScriptingObjectPtr ArrayObjectAt(void* array, int32_t index)
{
    return GetScriptingArrayObjectElement(static_cast<ScriptingArrayPtr>(array), index);
}

class ManagedTypeTreeCheckedReadTest : public ManagedFieldTransferFixture
{
  protected:
    void SetUp() override
    {
        // Comes first because TestClass and the core scripting classes used below need the loaded
        // assemblies.
        StartScripting("Managed/CheckedReadTests.dll");
        // The older layout test expects an SInt16 to reach an int field and an int to reach a
        // float field, so the converters have to be in place before a read.
        RegisterBasicConverters();
        // Compiled code declares these fields as List<int> and VorunEngine.Object; those classes
        // exist only once the runtime runs.
        ScriptingClassPtr script = TestClass("Script");
        // The three type changes have to precede CreateMonoScriptCache, so that the cache is built
        // from the corrected types and not from the ones declared by the registration.
        ScriptingClassGetFieldByName(script, "list")->type =
            ScriptingClassGetType(Managed::System::Collections::Generic::List<int32_t>::Class());
        ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
        ScriptingClassGetFieldByName(script, "target")->type = ScriptingClassGetType(engineObject);
        ScriptingClassGetFieldByName(script, "targets")->type =
            ScriptingClassGetType(ScriptingArrayClassOf(engineObject, 1));
        m_Cache = CreateMonoScriptCache(script);
    }

    // Reads the instance from the data of a stored tree whose root is the script's node.
    // Returns whether the reader met a corrupt count.
    bool Read(const TypeTree& stored, const Bytes& bytes, ScriptingObjectPtr instance, const MonoScriptCache* cache,
              uint32_t options = 0)
    {
        bool failed = false;
        InMemoryTransfer::ReadCheckedOf(
            stored, bytes,
            [&](TypeTreeCheckedRead& read)
            {
                // Opens the root node, which has to be current before the script's fields are
                // looked up below it. A failed ASSERT leaves just this lambda, so the fields are
                // then not read, but the calling test goes on.
                ASSERT_NE(read.BeginTransfer("Base", "MonoBehaviour", nullptr, true), 0);
                // The class comes from the instance while the cache is handed in separately, so
                // the caller must pass a cache made for that same class.
                RunManagedFieldTransfer("Script", read, instance, ScriptingObjectGetClass(instance), cache);
                read.EndTransfer();
            },
            options, &failed);
        return failed;
    }
    // Makes tree and bytes from the same object, so they describe each other. Tests of corrupt
    // data call the overload below instead, with bytes that do not come from the object behind the
    // tree.
    template <typename Stored> bool Read(Stored& stored, ScriptingObjectPtr instance, uint32_t options = 0)
    {
        return Read(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored), instance, options);
    }
    // Uses the cache of Script, so the instance has to be a Script. An object of another class
    // goes through the overload that takes a cache, as the Switches test does.
    bool Read(const TypeTree& stored, const Bytes& bytes, ScriptingObjectPtr instance, uint32_t options = 0)
    {
        return Read(stored, bytes, instance, m_Cache.get(), options);
    }

    MonoScriptCacheHandle m_Cache;
};

TEST_F(ManagedTypeTreeCheckedReadTest, TheTableListsTheBinaryKindsClassesWithHandlersForEveryEntry)
{
    const ManagedTransferHandlerTable* binary = GetManagedTransferHandlerTable(kManagedBinaryRead);
    const ManagedTransferHandlerTable* table = GetManagedTransferHandlerTable(kManagedTypeTreeCheckedRead);
    ASSERT_NE(table, nullptr);
    // The sizes must match before the loop, which uses one index for both tables and for
    // kManagedEntryLayouts.
    ASSERT_EQ(table->entries.size(), binary->entries.size());
    for (size_t index = 0; index < table->entries.size(); ++index)
    {
        SCOPED_TRACE(index);
        const ManagedTransferHandlerEntry& entry = table->entries[index];
        EXPECT_EQ(entry.klass, binary->entries[index].klass);
        EXPECT_EQ(entry.metaFlags, binary->entries[index].metaFlags);
        EXPECT_NE(entry.fieldHandler, nullptr);
        EXPECT_NE(entry.arrayHandler, nullptr);
        // C# allows fixed-size buffers of primitive types only, so an entry for any other type is
        // expected to have no handler for them.
        EXPECT_EQ(entry.fixedBufferHandler != nullptr, kManagedEntryLayouts[index].isPrimitive);
    }
    // Char and UInt16 elements are both 16 bits wide, and one array handler serves the two.
    EXPECT_EQ(table->entries[kManagedEntryChar].arrayHandler, table->entries[kManagedEntryUInt16].arrayHandler);
    // Int32 and UInt32 have the same width too, yet their field handlers must differ, so width
    // alone does not decide which handlers may be shared.
    EXPECT_NE(table->entries[kManagedEntryInt32].fieldHandler, table->entries[kManagedEntryUInt32].fieldHandler);
    EXPECT_EQ(table->engineObjectEntry.holdsReferences, 1);
    EXPECT_NE(GetManagedTransferCommands(m_Cache.get(), kManagedTypeTreeCheckedRead, nullptr), nullptr);
}

TEST_F(ManagedTypeTreeCheckedReadTest, AnOlderLayoutIsMatchedByNameConvertedAndKeptWhereNotStored)
{
    StoredScript stored;
    stored.number = 41;
    stored.oldName = 99;
    // Negative and too large for one byte, so a conversion that lost the sign or the upper byte
    // would show.
    stored.converted = -300;
    stored.notConverted = 2.5f;
    stored.ratio = 7;
    stored.flag = 200;
    stored.letter = u'Z';
    // Minus 2 to the power of 40 has 32 zero bits at the bottom, so a read of only the low half
    // would give 0.
    stored.big = -(int64_t(1) << 40);
    stored.text = "héllo";
    stored.mistyped = 5;
    stored.position = {1, -2, 3.5f};
    stored.tint.rgba = 0x04030201;
    // Each element encodes its place: row 3, column 0 holds 30 and row 2, column 3 holds 23. A
    // transposed read would give 3 for e30, 32 for e23 and 10 for e01, so the three checks below
    // catch it.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            stored.matrix.e[row][column] = static_cast<float>(row * 10 + column);
    stored.names = {EngineString("one"), EngineString("")};
    stored.path.push_back(Vector3f(1, 2, 3));
    stored.inner.id = 77;
    stored.inner.label = "inside";
    stored.inners.resize(2);
    stored.inners[1].id = 88;
    stored.cells.push_back({5, 0.5f});
    stored.empties.resize(3);
    // The wrapper is made before the read, so the checks can compare pointers: a stored instance
    // id must lead to this same managed object and not to a second wrapper.
    ScriptingObjectPtr wrapper = ScriptingObjectNewForObject(GetCoreScriptingClasses()->Object, m_Manager);
    ASSERT_NE(wrapper, nullptr);
    stored.target.fileID = m_Manager->GetInstanceID();
    // The first reference keeps its default id of 0 and the second gets a real one, so a single
    // array covers both null and a live object.
    stored.targets.resize_initialized(2, StoredObjectReference());
    stored.targets[1].fileID = m_Manager->GetInstanceID();

    Script* script = NewInstance<Script>("Script");
    // Seeds the fields that the read is expected to leave alone. With zeros here, a field that was
    // wrongly cleared could not be told from one that was kept.
    script->renamed = 11;
    script->missing = 12;
    script->notConverted = 13;
    script->untouched = reinterpret_cast<TorvicString*>(ScriptingStringNew("keep"));
    ScriptingObjectPtr instance = reinterpret_cast<ScriptingObjectPtr>(script);
    // Absent fields and types without a converter are normal for an older layout. They do not
    // count as a failure, which is kept for corrupt counts.
    EXPECT_FALSE(Read(stored, instance));

    EXPECT_EQ(script->number, 41);
    EXPECT_EQ(script->renamed, 11) << "a renamed field without a former name registered keeps its value";
    EXPECT_EQ(script->missing, 12);
    EXPECT_EQ(script->converted, -300) << "SInt16 converts to int";
    EXPECT_EQ(script->notConverted, 13) << "no converter from float to int";
    EXPECT_EQ(script->ratio, 7.0f) << "int converts to float";
    EXPECT_EQ(script->flag, 200);
    EXPECT_EQ(script->letter, u'Z');
    EXPECT_EQ(script->big, -(int64_t(1) << 40));
    EXPECT_EQ(TextOf(script->text), "héllo");
    ASSERT_NE(script->emptyText, nullptr) << "a stored empty string is an empty managed string";
    EXPECT_EQ(TextOf(script->emptyText), "");
    ASSERT_NE(script->mistyped, nullptr) << "a string stored as int counts as read";
    EXPECT_EQ(TextOf(script->mistyped), "");
    EXPECT_EQ(TextOf(script->untouched), "keep");
    EXPECT_EQ(script->position.x, 1.0f) << "a vector stored under any type name is read by its children";
    EXPECT_EQ(script->position.z, 3.5f);
    EXPECT_EQ(script->tint.r, 1);
    EXPECT_EQ(script->tint.a, 4);
    EXPECT_EQ(script->matrix.e01, 1.0f) << "row 0, column 1";
    EXPECT_EQ(script->matrix.e30, 30.0f);
    EXPECT_EQ(script->matrix.e23, 23.0f);
    EXPECT_EQ(LengthOf(script->numbers), 0u) << "a stored empty array gives an empty managed array";
    ASSERT_NE(script->list, nullptr);
    EXPECT_EQ(reinterpret_cast<Managed::System::Collections::Generic::List<int32_t>*>(script->list)->_size, 0);
    ASSERT_EQ(LengthOf(script->names), 2u);
    EXPECT_EQ(TextOf(reinterpret_cast<TorvicString*>(ArrayObjectAt(script->names, 0))), "one");
    EXPECT_NE(ArrayObjectAt(script->names, 1), nullptr);
    ASSERT_EQ(LengthOf(script->path), 1u);
    EXPECT_EQ(ElementAt<Vector3>(script->path, 0).y, 2.0f);
    ASSERT_NE(script->inner, nullptr);
    EXPECT_EQ(script->inner->id, 77);
    EXPECT_EQ(TextOf(script->inner->label), "inside");
    EXPECT_EQ(script->inner->afterDeserializeCalls, 1);
    EXPECT_EQ(script->inner->beforeSerializeCalls, 0) << "OnBeforeSerialize never runs in a read";
    ASSERT_NE(script->absentInner, nullptr) << "a nested object not stored is still created";
    EXPECT_EQ(script->absentInner->id, -7);
    // No node was found for this object, so nothing was deserialized into it and the callback does
    // not run. The constructor's -7 and a count of 0 together show that it was created and then
    // left alone.
    EXPECT_EQ(script->absentInner->afterDeserializeCalls, 0);
    ASSERT_EQ(LengthOf(script->inners), 2u);
    EXPECT_EQ(reinterpret_cast<Inner*>(ArrayObjectAt(script->inners, 1))->id, 88);
    EXPECT_EQ(reinterpret_cast<Inner*>(ArrayObjectAt(script->inners, 0))->afterDeserializeCalls, 1);
    ASSERT_EQ(LengthOf(script->cells), 1u);
    EXPECT_EQ(ElementAt<Cell>(script->cells, 0).a, 5);
    EXPECT_EQ(ElementAt<Cell>(script->cells, 0).b, 0.5f);
    ASSERT_EQ(LengthOf(script->empties), 3u);
    // The elements have no data at all, but the array is still filled with objects, not with null
    // references.
    EXPECT_NE(ArrayObjectAt(script->empties, 2), nullptr);
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(script->target), wrapper);
    ASSERT_EQ(LengthOf(script->targets), 2u);
    EXPECT_EQ(ArrayObjectAt(script->targets, 0), nullptr) << "instance id 0 reads as null";
    EXPECT_EQ(ArrayObjectAt(script->targets, 1), wrapper);
}

TEST_F(ManagedTypeTreeCheckedReadTest, OptionEightyLeavesTheCallbacksOut)
{
    StoredScript stored;
    stored.inners.resize(1);
    // Each pass reads into a new Script, so the nested objects and their counters start afresh and
    // the count from the first pass cannot leak into the second.
    for (uint32_t options : {0u, uint32_t(kTransferOptionSkipSerializationCallbacks)})
    {
        SCOPED_TRACE(options);
        Script* script = NewInstance<Script>("Script");
        Read(stored, reinterpret_cast<ScriptingObjectPtr>(script), options);
        const int32_t expected = options == 0 ? 1 : 0;
        EXPECT_EQ(script->inner->afterDeserializeCalls, expected);
        EXPECT_EQ(reinterpret_cast<Inner*>(ArrayObjectAt(script->inners, 0))->afterDeserializeCalls, expected);
    }
}

// Only the arrays of a script, with a given number of stored elements each.
struct StoredArrays
{
    // Three containers with different rules for reuse: an array of values, a list with a size
    // apart from its items array, and an array of objects that can themselves be kept.
    dynamic_array<int32_t> numbers{MemLabelId(kMemTempAlloc)};
    dynamic_array<int32_t> list{MemLabelId(kMemTempAlloc)};
    std::vector<StoredInner> inners;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("numbers", numbers);
        transfer.Transfer("list", list);
        transfer.Transfer("inners", inners);
    }
};

TEST_F(ManagedTypeTreeCheckedReadTest, AnArrayOfTheStoredLengthIsRefilledAndAnyOtherReplaced)
{
    ScriptingClassPtr innerClass = TestClass("Inner");
    struct Case
    {
        int32_t existing; // -1: a null field
        int32_t stored;
    };
    // Covers equal, longer, absent and shorter. {5, 3} shows that a longer array is not cut down
    // or partly refilled but replaced by one of length 3.
    for (const Case& testCase : {Case{3, 3}, Case{5, 3}, Case{-1, 3}, Case{2, 2}, Case{2, 3}})
    {
        SCOPED_TRACE(testing::Message() << testCase.existing << " " << testCase.stored);
        StoredArrays stored;
        for (int32_t index = 0; index < testCase.stored; ++index)
        {
            stored.numbers.push_back(index + 1);
            stored.list.push_back(index + 10);
            stored.inners.push_back({index + 100, EngineString()});
        }
        Script* script = NewInstance<Script>("Script");
        // Room for 8 items is more than any case stores, so a list that is not kept is replaced
        // because its size differs and not because the data would not fit.
        auto* list = Managed::System::Collections::Generic::List<int32_t>::New(8);
        // For an existing length of -1 the list is never attached to the script, so the read does
        // not see this size. Its items array then serves only as a pointer that the newly made
        // list must not share.
        list->_size = testCase.existing;
        if (testCase.existing >= 0)
        {
            script->numbers = reinterpret_cast<TorvicArrayOf<int32_t>*>(
                ScriptingArrayNew(GetCommonScriptingClasses().Int32, 4, static_cast<uint64_t>(testCase.existing)));
            script->inners = reinterpret_cast<TorvicArrayOf<Inner*>*>(
                ScriptingArrayNew(innerClass, 8, static_cast<uint64_t>(testCase.existing)));
            // A new array of objects holds null references. Filling it gives the read existing
            // elements, whose identity is compared afterwards.
            for (int32_t index = 0; index < testCase.existing; ++index)
                SetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(script->inners), index,
                                               ScriptingObjectNew(innerClass));
            script->list = list;
        }
        // These pointers are taken before the read, because the read may overwrite the fields of
        // the script.
        void* const numbers = script->numbers;
        void* const inners = script->inners;
        void* const items = list->_items;
        ScriptingObjectPtr const firstInner = script->inners != nullptr ? ArrayObjectAt(script->inners, 0) : nullptr;
        Read(stored, reinterpret_cast<ScriptingObjectPtr>(script));

        // Equal lengths are the one condition for reuse: {3, 3} and {2, 2} keep their arrays,
        // while {5, 3}, {-1, 3} and {2, 3} get new ones.
        const bool kept = testCase.existing == testCase.stored;
        EXPECT_EQ(script->numbers == numbers, kept);
        EXPECT_EQ(script->inners == inners, kept);
        ASSERT_EQ(LengthOf(script->numbers), static_cast<uint32_t>(testCase.stored));
        ASSERT_EQ(LengthOf(script->inners), static_cast<uint32_t>(testCase.stored));
        // The stored numbers run from 1 up to the length, so the last element equals the length: 3
        // for three elements. This shows that the refill reached the end.
        EXPECT_EQ(ElementAt<int32_t>(script->numbers, testCase.stored - 1), testCase.stored);
        ASSERT_NE(script->list, nullptr);
        auto* readList = reinterpret_cast<Managed::System::Collections::Generic::List<int32_t>*>(script->list);
        EXPECT_EQ(readList->_size, testCase.stored);
        EXPECT_EQ(readList->_items == items, kept) << "a list of the stored size keeps its longer items array";
        EXPECT_EQ(ElementAt<int32_t>(readList->_items, 0), 10);
        EXPECT_EQ(ArrayObjectAt(script->inners, 0) == firstInner, kept) << "existing elements are read into";
        Inner* last = reinterpret_cast<Inner*>(ArrayObjectAt(script->inners, testCase.stored - 1));
        EXPECT_EQ(last->id, 100 + testCase.stored - 1);
        // The callback runs once on an element whether it was reused or newly created.
        EXPECT_EQ(last->afterDeserializeCalls, 1);
    }
}

TEST_F(ManagedTypeTreeCheckedReadTest, AFixedBufferTakesWhatFitsAndKeepsTheRest)
{
    struct Case
    {
        std::vector<int32_t> stored;
        std::vector<int32_t> expected;
    };
    // The buffer holds 1, 2, 3, 4 before each read. Six stored values fill it and 9 and 10 are
    // dropped; two stored values replace the first two and leave 3 and 4; an empty array changes
    // nothing.
    const Case cases[] = {{{5, 6, 7, 8, 9, 10}, {5, 6, 7, 8}}, {{5, 6}, {5, 6, 3, 4}}, {{}, {1, 2, 3, 4}}};
    for (const Case& testCase : cases)
    {
        StoredScript stored;
        for (int32_t value : testCase.stored)
            stored.holder.values.push_back(value);
        Script* script = NewInstance<Script>("Script");
        script->holder.values = {1, {2, 3, 4}};
        Read(stored, reinterpret_cast<ScriptingObjectPtr>(script));
        const int32_t* values = &script->holder.values.FixedElementField;
        EXPECT_EQ(std::vector<int32_t>(values, values + 4), testCase.expected);
    }
}

// Values of the other byte order, written as such.
struct StoredSwapped
{
    // Values are swapped here because the stream writer does not swap them. The struct has no
    // strings or arrays, since their counts would be written in the native order and then be
    // misread with the swap option on.
    int32_t number = SwapBytes(int32_t{0x01020304});
    uint8_t flag = 0x81;
    uint16_t letter = SwapBytes(uint16_t{0x1234});
    int64_t big = SwapBytes(int64_t{0x0102030405060708});
    // 1.5f has the bits 0x3FC00000, which become 0x0000C03F when swapped. That is a tiny number
    // and not a NaN, so it passes through float copies unchanged. The zeros need no swap.
    OldVector position = {SwapBytes(1.5f), 0, 0};
    // Channels r, g, b, a as the bytes 1, 2, 3, 4.
    StoredColor32 tint = {0x04030201};
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("number", number);
        transfer.Transfer("flag", flag);
        transfer.Align();
        transfer.Transfer("letter", letter);
        transfer.Align();
        transfer.Transfer("big", big);
        transfer.Transfer("position", position);
        transfer.Transfer("tint", tint);
    }
};

TEST_F(ManagedTypeTreeCheckedReadTest, DataOfTheOtherByteOrderIsSwappedExceptBytesAndColor32Channels)
{
    StoredSwapped stored;
    Script* script = NewInstance<Script>("Script");
    Read(stored, reinterpret_cast<ScriptingObjectPtr>(script), kTransferOptionSwapEndian);
    EXPECT_EQ(script->number, 0x01020304);
    EXPECT_EQ(script->flag, 0x81);
    EXPECT_EQ(script->letter, 0x1234);
    EXPECT_EQ(script->big, 0x0102030405060708);
    EXPECT_EQ(script->position.x, 1.5f);
    // Were the colour swapped as one 32-bit value, r would read as 4 and a as 1.
    EXPECT_EQ(script->tint.r, 1);
    EXPECT_EQ(script->tint.g, 2);
    EXPECT_EQ(script->tint.a, 4);
}

// A stored tree of one array field, and data that is only its count and a few zero words.
template <typename Element> struct OneArray
{
    const char* name;
    // Element is the type of the whole container, or a string, and not of one item. The value
    // stays empty because just the tree is taken from it; the data comes from CountAndZeros.
    Element values;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer(name, values); }
};
struct CountAndZeros
{
    int32_t count;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("count", count);
        // Eight words leave 32 bytes after the count, and the expected limits in the cases below
        // follow from that number.
        for (int32_t index = 0; index < 8; ++index)
        {
            int32_t zero = 0;
            transfer.Transfer("zero", zero);
        }
    }
};

TEST_F(ManagedTypeTreeCheckedReadTest, CountsAreCheckedAgainstTheBytesLeftAndEmptyElementsAreCapped)
{
    OneArray<dynamic_array<int32_t>> numbers{"numbers", dynamic_array<int32_t>(MemLabelId(kMemTempAlloc))};
    OneArray<EngineString> text{"text", EngineString()};
    OneArray<std::vector<EngineString>> names{"names", {}};
    OneArray<std::vector<StoredEmpty>> empties{"empties", {}};
    OneArray<std::vector<StoredInner>> inners{"inners", {}};
    OneArray<dynamic_array<StoredObjectReference>> targets{
        "targets", dynamic_array<StoredObjectReference>(MemLabelId(kMemTempAlloc))};
    struct Case
    {
        TypeTree tree;
        const char* field;
        int32_t count;
        // A refused count is expected to set the failure flag, write to the log and leave an empty
        // array or string in the field.
        bool refused;
        uint32_t length;
    };
    // With 32 bytes left, 8 ints fit exactly and 1000 do not. An Inner takes at least 8 bytes, for
    // its id and the count of its label, so 100 need 800. Two references fit and three do not.
    // Empty elements use no bytes, so a fixed limit applies: 1048576 passes and one more is
    // refused. Negative counts are refused for arrays and strings alike.
    const Case cases[] = {
        {InMemoryTransfer::BuildTree(numbers), "numbers", -1, true, 0},
        {InMemoryTransfer::BuildTree(numbers), "numbers", 1000, true, 0},
        {InMemoryTransfer::BuildTree(numbers), "numbers", 8, false, 8},
        {InMemoryTransfer::BuildTree(text), "text", -4, true, 0},
        {InMemoryTransfer::BuildTree(names), "names", 1 << 30, true, 0},
        {InMemoryTransfer::BuildTree(empties), "empties", 1048576, false, 1048576},
        {InMemoryTransfer::BuildTree(empties), "empties", 1048577, true, 0},
        {InMemoryTransfer::BuildTree(empties), "empties", -2, true, 0},
        {InMemoryTransfer::BuildTree(inners), "inners", 100, true, 0},
        {InMemoryTransfer::BuildTree(targets), "targets", 3, true, 0},
        {InMemoryTransfer::BuildTree(targets), "targets", 2, false, 2},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.field + std::string(" ") + std::to_string(testCase.count));
        CountAndZeros data{testCase.count};
        Script* script = NewInstance<Script>("Script");
        // Created anew for each case, before the read, so that it counts messages of this read
        // alone. Accepted counts must log nothing.
        LogCapture log;
        const bool failed =
            Read(testCase.tree, InMemoryTransfer::WriteStream(data), reinterpret_cast<ScriptingObjectPtr>(script));
        EXPECT_EQ(failed, testCase.refused);
        EXPECT_EQ(log.GetCount() != 0, testCase.refused);
        // The text case has no array, so it ends in nullptr and is checked as an empty string
        // instead.
        void* const array = std::strcmp(testCase.field, "numbers") == 0   ? static_cast<void*>(script->numbers)
                            : std::strcmp(testCase.field, "names") == 0   ? static_cast<void*>(script->names)
                            : std::strcmp(testCase.field, "inners") == 0  ? static_cast<void*>(script->inners)
                            : std::strcmp(testCase.field, "targets") == 0 ? static_cast<void*>(script->targets)
                            : std::strcmp(testCase.field, "empties") == 0 ? static_cast<void*>(script->empties)
                                                                          : nullptr;
        if (array != nullptr)
            EXPECT_EQ(LengthOf(array), testCase.length);
        else
            EXPECT_EQ(TextOf(script->text), "");
    }
}
// The stored form of Switches: bytes that may hold any value.
struct StoredSwitches
{
    uint8_t on = 0;
    dynamic_array<uint8_t> many{MemLabelId(kMemTempAlloc)};

    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("on", on);
        transfer.Align();
        transfer.Transfer("many", many);
    }
};

// A bool holding another byte is no value a read of it may rely on: stored bytes other than 0
// and 1 read as true.
TEST_F(ManagedTypeTreeCheckedReadTest, StoredBooleanBytesReadAsZeroOrOne)
{
    StoredSwitches stored;
    // Neither 0 nor 1, so a plain copy of the byte would leave 114 in the field and fail the check
    // below.
    stored.on = 114;
    for (uint8_t value : {0, 1, 255})
        stored.many.push_back(value);
    // The fixture's cache describes Script, so this class needs a cache of its own.
    const auto cache = CreateMonoScriptCache(TestClass("Switches"));
    auto* switches = NewInstance<Switches>("Switches");
    EXPECT_FALSE(Read(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored),
                      reinterpret_cast<ScriptingObjectPtr>(switches), cache.get()));
    uint8_t on;
    // The byte is copied out instead of being read as a bool. If the field held something other
    // than 0 or 1, reading it as a bool would be undefined and the compiler could hide the wrong
    // value.
    std::memcpy(&on, &switches->on, 1);
    EXPECT_EQ(on, 1);
    ASSERT_EQ(LengthOf(switches->many), 3u);
    // The elements are viewed as bytes for the same reason. The stored bytes 0, 1 and 255 must
    // come out as 0, 1 and 1.
    const std::vector<uint8_t> many = {ElementAt<uint8_t>(switches->many, 0), ElementAt<uint8_t>(switches->many, 1),
                                       ElementAt<uint8_t>(switches->many, 2)};
    EXPECT_EQ(many, (std::vector<uint8_t>{0, 1, 1}));
}
} // namespace ManagedTypeTreeCheckedReadTests
