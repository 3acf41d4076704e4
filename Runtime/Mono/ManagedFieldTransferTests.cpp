/*
 * Checks how managed fields become command lists and how those commands write and read binary
 * streams. A test makes a cache for a class; the first request for a list fills it with the lists
 * of the prebuilt keys, and the transfer then runs the commands through the handlers of the chosen
 * kind. Round-trip tests go through Write and Read of the fixture, while edge cases run a single
 * command over a stream made by hand. The handler tables, the registered cache builders and the
 * field types set on classes are shared between tests, so tests that change builders or reference
 * types put them back.
 */
#include "Runtime/Mono/ManagedFieldTransferTestFixture.h"

#include "Runtime/Mono/ManagedFieldTransferTestClasses.h"

#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/Public/IIMGUI.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/NativeRecordTestRelease.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/ScriptTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TransferTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace Managed::FieldTransferTests
{
using VorunEngine::Color32;
using VorunEngine::Vector3;

// The compiler leaves a byte between flag and small, while the stream pads both to four bytes:
// memory holds 8 bytes, the stream 12. Streams made by hand for Point have to follow the second
// layout.
struct Point
{
    uint8_t flag;
    int16_t small;
    int32_t x;
};
// As a value type it has no object of its own. Tests that read a lone Point therefore box it with
// ScriptingObjectNew and look at the result through ScriptingObjectUnbox.
TORVIC_CLASS(kAssembly, Point, System::ValueType, "Fields", "Point", kTorvicSerializableStruct)
{
    Field("flag", &Point::flag);
    Field("small", &Point::small);
    Field("x", &Point::x);
}

// Serializable, but stores nothing.
struct Empty : System::Object
{
};
// Since an element takes no bytes, the bytes left in a stream say nothing about how many elements
// may follow; the reader limits the count to 1048576 instead.
TORVIC_CLASS(kAssembly, Empty, System::Object, "Fields", "Empty", kTorvicSerializableClass) {}

enum class Small : uint8_t
{
    A = 1,
    B = 200
};
TORVIC_CLASS(kAssembly, Small, System::Enum, "Fields", "Small", kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("A", Small::A);
    Value("B", Small::B);
}
enum class Wide : int64_t
{
    A = 1
};
TORVIC_CLASS(kAssembly, Wide, System::Enum, "Fields", "Wide", kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("A", Wide::A);
}

struct ScriptBase : System::Object
{
    int32_t baseValue;
};
TORVIC_CLASS(kAssembly, ScriptBase, System::Object, "Fields", "ScriptBase", kTorvicSerializableClass)
{
    Field("baseValue", &ScriptBase::baseValue);
}

// Several fields are there for one rule each: small is accepted and wide refused, list is a
// generic class, holder nests a fixed buffer, and items and empties are arrays of class instances
// with and without stored fields.
struct Script : ScriptBase
{
    uint8_t flag;
    int32_t number;
    int16_t shortValue;
    char16_t letter;
    int64_t big;
    uint64_t unsignedBig;
    double ratio;
    float single;
    int8_t signedByte;
    uint32_t mask;
    Small small;
    Wide wide;
    TorvicString* text;
    Vector3 position;
    Color32 tint;
    TorvicArrayOf<int32_t>* numbers;
    TorvicArrayOf<TorvicString*>* names;
    TorvicArrayOf<Vector3>* path;
    System::Collections::Generic::List_1* list;
    Point point;
    BufferHolder holder;
    Item* item;
    TorvicArrayOf<Item*>* items;
    TorvicArrayOf<Point>* points;
    TorvicArrayOf<Empty*>* empties;
    int32_t kept;
    int32_t hidden;
    int32_t notSerialized;
    int32_t readOnly;
    Script* self;
    static inline int32_t s_Shared = 0;
};
// The order of these calls is the order of the commands, after those of ScriptBase. The list test
// compares all 41 entries and then looks at positions 1, 4, 19 and 24, so a new field means new
// expectations there.
TORVIC_CLASS(kAssembly, Script, ScriptBase, "Fields", "Script", kTorvicSerializableClass)
{
    Field("flag", &Script::flag);
    Field("number", &Script::number);
    Field("shortValue", &Script::shortValue);
    Field("letter", &Script::letter);
    Field("big", &Script::big);
    Field("unsignedBig", &Script::unsignedBig);
    Field("ratio", &Script::ratio);
    Field("single", &Script::single);
    Field("signedByte", &Script::signedByte);
    Field("mask", &Script::mask);
    Field("small", &Script::small);
    Field("wide", &Script::wide);
    Field("text", &Script::text);
    Field("position", &Script::position);
    Field("tint", &Script::tint);
    Field("numbers", &Script::numbers);
    Field("names", &Script::names);
    Field("path", &Script::path);
    Field("list", &Script::list);
    Field("point", &Script::point);
    Field("holder", &Script::holder);
    Field("item", &Script::item);
    Field("items", &Script::items);
    Field("points", &Script::points);
    Field("empties", &Script::empties);
    // The attribute is what keeps this private field; hidden on the next line has the same access
    // and no attribute, and is left out.
    Field("kept", &Script::kept, kTorvicFieldPrivate).Attribute<VorunEngine::SerializeField>();
    Field("hidden", &Script::hidden, kTorvicFieldPrivate);
    Field("notSerialized", &Script::notSerialized, kTorvicFieldPublic | kTorvicFieldNotSerialized);
    Field("readOnly", &Script::readOnly, kTorvicFieldPublic | kTorvicFieldInitOnly);
    Field("self", &Script::self);
    StaticField("s_Shared", &Script::s_Shared);
}

// A class whose private fields are stored as if public; still not its static or unstored ones.
struct PrivateScript : System::Object
{
    int32_t visible;
    int32_t hidden;
    int32_t unstored;
    static inline int32_t s_Shared = 0;
};
TORVIC_CLASS(kAssembly, PrivateScript, System::Object, "Fields", "PrivateScript", kTorvicSerializableClass)
{
    // The attribute works for the class as a whole, so hidden needs none of its own. It does not
    // override the not-serialized flag of unstored, nor does it bring in the static field.
    Attribute<VorunEngine::SerializePrivateVariables>();
    Field("visible", &PrivateScript::visible);
    Field("hidden", &PrivateScript::hidden, kTorvicFieldPrivate);
    Field("unstored", &PrivateScript::unstored, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    StaticField("s_Shared", &PrivateScript::s_Shared);
}

// Two classes that contain each other: an object composition cycle.
struct CycleB;
// Lists are built from classes and not from instances, so null pointers would not end this loop:
// CycleA.next leads to CycleB.next and back until the depth limit cuts it.
struct CycleA : System::Object
{
    CycleB* next;
};
struct CycleB : System::Object
{
    CycleA* next;
};
TORVIC_CLASS(kAssembly, CycleA, System::Object, "Fields", "CycleA", kTorvicSerializableClass)
{
    Field("next", &CycleA::next);
}
TORVIC_CLASS(kAssembly, CycleB, System::Object, "Fields", "CycleB", kTorvicSerializableClass)
{
    Field("next", &CycleB::next);
}
struct CycleScript : System::Object
{
    CycleA* start;
};
TORVIC_CLASS(kAssembly, CycleScript, System::Object, "Fields", "CycleScript", kTorvicSerializableClass)
{
    Field("start", &CycleScript::start);
}

// The fields hold VorunEngine.Object wrappers; the runtime defines that class at start-up, so the
// test gives the fields their types then.
struct ReferenceScript : System::Object
{
    System::Object* target;
    System::Object* missing;
    TorvicArrayOf<System::Object*>* targets;
};
// A test has to replace these field types before it makes the cache, since the command lists
// follow the types the fields have when they are built.
TORVIC_CLASS(kAssembly, ReferenceScript, System::Object, "Fields", "ReferenceScript", kTorvicSerializableClass)
{
    Field("target", &ReferenceScript::target);
    Field("missing", &ReferenceScript::missing);
    Field("targets", &ReferenceScript::targets);
}

// The engine-backed classes of the core module; the trailing Int32 shows the forms' alignment.
struct EngineBackedScript : System::Object
{
    // The order decides the byte counts and the swap runs used in the round-trip test: 72 bytes
    // for a curve of two keys, 16 for the empty one, 168 for the gradient, 16 for the offset, 36
    // for the array, 4 for after.
    VorunEngine::AnimationCurve* curve;
    VorunEngine::AnimationCurve* emptyCurve;
    VorunEngine::Gradient* gradient;
    VorunEngine::RectOffset* offset;
    TorvicArrayOf<VorunEngine::RectOffset*>* offsets;
    int32_t after;
};
TORVIC_CLASS(kAssembly, EngineBackedScript, System::Object, "Fields", "EngineBackedScript", kTorvicSerializableClass)
{
    Field("curve", &EngineBackedScript::curve);
    Field("emptyCurve", &EngineBackedScript::emptyCurve);
    Field("gradient", &EngineBackedScript::gradient);
    Field("offset", &EngineBackedScript::offset);
    Field("offsets", &EngineBackedScript::offsets);
    Field("after", &EngineBackedScript::after);
}

// A filled style, a null one and an array of null ones take different paths in the write; after
// shows that the stream is still in step behind them.
struct StyleScript : System::Object
{
    TestStyle* style;
    TestStyle* missingStyle;
    TorvicArrayOf<TestStyle*>* styles;
    int32_t after;
};
TORVIC_CLASS(kAssembly, StyleScript, System::Object, "Fields", "StyleScript", kTorvicSerializableClass)
{
    Field("style", &StyleScript::style);
    Field("missingStyle", &StyleScript::missingStyle);
    Field("styles", &StyleScript::styles);
    Field("after", &StyleScript::after);
}
} // namespace Managed::FieldTransferTests

namespace
{
using namespace Managed::FieldTransferTests;
using TransferTest::Bytes;

ScriptingClassPtr TestClass(const char* name)
{
    return ScriptingClassFromName(torvic_image_loaded(kAssembly), "Fields", name);
}

// Nothing compares T with the class called name; a pair that does not match would give a pointer
// through which fields are read at wrong places.
template <typename T> T* NewInstance(const char* name)
{
    return reinterpret_cast<T*>(ScriptingObjectNew(TestClass(name)));
}

class ManagedFieldTransferTest : public ManagedFieldTransferFixture
{
  protected:
    void SetUp() override
    {
        // The base class must be set up first, and its fatal assertions do not leave this function
        // by themselves. HasFatalFailure stops here before the class lookups rely on what did not
        // get ready.
        ManagedFieldTransferFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Compiled code declares the field as List<int>; the inflated class exists only once
        // the runtime runs.
        ScriptingClassGetFieldByName(TestClass("Script"), "list")->type =
            ScriptingClassGetType(Managed::System::Collections::Generic::List<int32_t>::Class());
    }

    // Writes the instance with the write kind and the class's cache.
    template <typename T> Bytes Write(T* instance, const MonoScriptCache* cache, uint32_t options = 0)
    {
        return TransferTest::WriteStreamOf(
            [&](BinaryStreamWrite& write)
            {
                // The cache may be null or lack the list for this kind; the transfer then works
                // through a temporary list. Writing can also change the instance, as callbacks run
                // and null nested objects are created.
                RunManagedFieldTransfer(write, reinterpret_cast<ScriptingObjectPtr>(instance),
                                        ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(instance)), cache);
            },
            options);
    }
    template <typename T>
    bool Read(const Bytes& bytes, T* instance, const MonoScriptCache* cache, uint32_t options = 0, bool swapped = false)
    {
        // Starts false and is set by the helper when the transfer fails, so a plain EXPECT_FALSE
        // around Read states that the stream was accepted.
        bool failed = false;
        TransferTest::ReadStreamOf(
            bytes,
            [&](BinaryStreamRead& read)
            {
                ScriptingObjectPtr object = reinterpret_cast<ScriptingObjectPtr>(instance);
                if (swapped)
                    RunManagedFieldTransferSwapped(read, object, ScriptingObjectGetClass(object), cache);
                else
                    RunManagedFieldTransfer(read, object, ScriptingObjectGetClass(object), cache);
            },
            options, &failed);
        return failed;
    }

    // Gives each stored field a value that a fresh instance would not have, so that a skipped
    // field is noticed after the read. Left null on purpose are one string, one Item and all
    // elements of empties; self stays null as well.
    Script* MakeFilledScript()
    {
        Script* script = NewInstance<Script>("Script");
        script->baseValue = 5;
        script->flag = 7;
        script->number = -12345;
        script->shortValue = -300;
        script->letter = u'Z';
        script->big = -(int64_t(1) << 40);
        // The value 2^64 - 2 does not fit a signed 64-bit number and differs from the all-ones
        // pattern, so both a sign error and a fill value would be noticed.
        script->unsignedBig = ~uint64_t(0) - 1;
        script->ratio = 0.125;
        script->single = 2.5f;
        script->signedByte = -5;
        script->mask = 0xdeadbeef;
        script->small = Small::B;
        script->wide = Wide::A;
        script->text = reinterpret_cast<TorvicString*>(ScriptingStringNew("héllo"));
        script->position = {1.0f, -2.0f, 3.5f};
        script->tint = {1, 2, 3, 4};
        script->numbers = NewArray<int32_t>(GetCommonScriptingClasses().Int32, {3, 1, 4});
        ScriptingArrayPtr names = ScriptingArrayNew(GetCommonScriptingClasses().String, 8, 2);
        SetScriptingArrayObjectElement(names, 0, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("one")));
        script->names = reinterpret_cast<TorvicArrayOf<TorvicString*>*>(names);
        script->path = NewArray<Vector3>(TestVector3Class(), {{1, 2, 3}, {4, 5, 6}});
        auto* list = Managed::System::Collections::Generic::List<int32_t>::New(4);
        // The post-increment makes _size index and count in one: the loop stores 9 at 0 and 8 at 1
        // and leaves _size at 2, so only two of the four places are written to the stream.
        for (int32_t value : {9, 8})
            std::memcpy(ScriptingArrayElementPtr(list->_items, static_cast<size_t>(list->_size++), 4), &value, 4);
        script->list = list;
        script->point = {1, -2, 3};
        script->holder.values = {10, {11, 12, 13}};
        script->item = NewInstance<Item>("Item");
        script->item->id = 77;
        // Index 0 stays null. The write replaces it with a default Item, which the round-trip test
        // looks for in the source afterwards.
        ScriptingArrayPtr items = ScriptingArrayNew(TestClass("Item"), 8, 2);
        Item* second = NewInstance<Item>("Item");
        second->id = 88;
        SetScriptingArrayObjectElement(items, 1, reinterpret_cast<ScriptingObjectPtr>(second));
        script->items = reinterpret_cast<TorvicArrayOf<Item*>*>(items);
        script->points = NewArray<Point>(TestClass("Point"), {{1, 2, 3}, {4, 5, 6}});
        script->empties = reinterpret_cast<TorvicArrayOf<Empty*>*>(ScriptingArrayNew(TestClass("Empty"), 8, 3));
        script->kept = 41;
        script->hidden = 42;
        script->notSerialized = 43;
        script->readOnly = 44;
        return script;
    }
    static ScriptingClassPtr TestVector3Class()
    {
        return ScriptingClassFromName(torvic_image_loaded("VorunEngine.CoreModule.dll"), "VorunEngine", "Vector3");
    }
};

// Tests address entries by number, which works only if each kind lists the same classes at the
// same positions. The test takes the write table as the measure and compares the other kinds with
// it entry by entry.
TEST_F(ManagedFieldTransferTest, TheKindTablesListTheSameClassesAndShareHandlersOfEqualForms)
{
    const ManagedTransferHandlerTable* write = GetManagedTransferHandlerTable(kManagedBinaryWrite);
    ASSERT_NE(write, nullptr);
    for (ManagedTransferKind kind :
         {kManagedBinaryRead, kManagedBinaryReadSwapped, kManagedBinaryWrite, kManagedTypeTreeBuild})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kind);
        ASSERT_EQ(table.entries.size(), write->entries.size());
        for (size_t index = 0; index < table.entries.size(); ++index)
            EXPECT_EQ(table.entries[index].klass, write->entries[index].klass);
        // Boolean and Byte, Char and UInt16 store the same bytes; the reads make a Boolean 0 or 1.
        EXPECT_STREQ(ScriptingClassGetName(table.entries[1].klass), "Boolean");
        const bool reads = kind == kManagedBinaryRead || kind == kManagedBinaryReadSwapped;
        // The right side turns the expectation round: for the two reads the handlers must differ,
        // for the write and the type tree they must be the same. A stored 5 stays 5 as a Byte but
        // has to become 1 as a Boolean, so a shared read handler would be wrong.
        EXPECT_EQ(table.entries[1].fieldHandler == table.entries[12].fieldHandler, !reads);
        EXPECT_EQ(table.entries[1].arrayHandler == table.entries[12].arrayHandler, !reads);
        EXPECT_EQ(table.entries[15].fieldHandler, table.entries[27].fieldHandler);
        EXPECT_EQ(table.entries[1].metaFlags, kManagedMetaBoolean);
        EXPECT_EQ(table.entries[15].metaFlags, kManagedMetaChar);
        EXPECT_NE(table.entries[0].fixedBufferHandler, nullptr);
        EXPECT_EQ(table.entries[4].fixedBufferHandler, nullptr) << "only primitives have fixed buffers";
        // The nested entry is not tied to one class, so its class is null, unlike those in the
        // numbered list.
        EXPECT_EQ(table.nestedEntry.klass, nullptr);
        EXPECT_EQ(table.engineObjectEntry.holdsReferences, 1);
    }
    // A kind without a table gives null and not a failure. The list test relies on this when it
    // counts the prebuilt keys that have one.
    EXPECT_EQ(GetManagedTransferHandlerTable(4), nullptr) << "kind 4 has no table";
    EXPECT_EQ(GetManagedTransferHandlerTable(0x40), nullptr);
}

TEST_F(ManagedFieldTransferTest, EveryEntryClassIsDeclaredByCompiledCode)
{
    const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kManagedBinaryRead);
    // The comparison is not for equality, because entries can follow the built-in ones: with a GUI
    // module registered the table has one more, for its style class.
    ASSERT_GE(table.entries.size(), size_t(kManagedEntryCount));
    for (int32_t index = 0; index < kManagedEntryCount; ++index)
    {
        ScriptingClassPtr klass = table.entries[index].klass;
        ASSERT_NE(klass, nullptr) << index;
        EXPECT_NE(klass->declaration, nullptr) << ScriptingClassGetName(klass) << " is a run-time shell";
    }
    EXPECT_EQ(table.entries[kManagedEntryBoundsInt].klass, GetCoreScriptingClasses()->BoundsInt);
    EXPECT_TRUE(ScriptingClassIsValueType(table.entries[kManagedEntryRectInt].klass));
}

// Here the transfer goes through the installed back-ends and not through the fixture's direct
// call. Equal bytes from both ways show that the back-ends lead to the same handlers, and the read
// shows that the callbacks run there too.
TEST_F(ManagedFieldTransferTest, AfterTheLoadSequenceScriptObjectsTransferTheirManagedFields)
{
    const ScriptTransferBackends& installed = GetScriptTransferBackends();
    EXPECT_NE(installed.write, nullptr);
    EXPECT_NE(installed.read, nullptr);
    const auto cache = CreateMonoScriptCache(TestClass("Item"));
    Item* source = NewInstance<Item>("Item");
    source->id = 31;
    const Bytes bytes = TransferTest::WriteStreamOf(
        [&](BinaryStreamWrite& write) {
            TransferScriptingObject(write, reinterpret_cast<ScriptingObjectPtr>(source), TestClass("Item"),
                                    cache.get());
        });
    // The second write of the same Item can be compared because the callback before writing sets
    // label to the same text again; a callback that counted its calls into a stored field would
    // break this.
    EXPECT_EQ(bytes, Write(source, cache.get()));

    Item* target = NewInstance<Item>("Item");
    bool failed = false;
    TransferTest::ReadStreamOf(
        bytes,
        [&](BinaryStreamRead& read) {
            TransferScriptingObject(read, reinterpret_cast<ScriptingObjectPtr>(target), TestClass("Item"), cache.get());
        },
        0, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(target->id, 31);
    EXPECT_EQ(TextOf(target->label), "saved");
    EXPECT_EQ(target->afterDeserializeCalls, 1);
}

// Two reloads are needed: the first shows that the table is a new one, the second that the number
// of living allocations does not grow from one reload to the next.
TEST_F(ManagedFieldTransferTest, AReloadRebuildsTheTablesAndFreesTheOnesItReplaces)
{
    const BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(MemLabelId(kMemSerialization));
    const auto reload = [this]
    {
        LogCapture quiet;
        m_Manager->OnCreatedOrLoaded(0);
    };
    const ManagedTransferHandlerTable* first = GetManagedTransferHandlerTable(kManagedBinaryWrite);
    ASSERT_NE(first, nullptr);
    reload();
    const ManagedTransferHandlerTable* second = GetManagedTransferHandlerTable(kManagedBinaryWrite);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the new table is built while the old one still lives";
    // Taken after the first reload, so both numbers describe the state after a reload. A replaced
    // table that stayed allocated would make the second number larger.
    const int32_t allocations = allocator->GetAllocationCount();
    reload();
    EXPECT_EQ(allocator->GetAllocationCount(), allocations) << "each reload frees what the one before built";

    Item* item = NewInstance<Item>("Item");
    item->id = 9;
    // The null cache makes the transfer build its own list, so the check depends on the rebuilt
    // tables alone. id is the first field stored, and its lowest byte, 9, comes first in the
    // stream.
    const Bytes bytes = Write(item, nullptr);
    ASSERT_GE(bytes.size(), 4u) << "the rebuilt tables transfer the fields";
    EXPECT_EQ(bytes[0], 9);
}

// Callback commands have no field name, so they are shown as (before) or (after) according to
// isBeforeSerialize. This lets a test compare fields and callbacks in one sequence.
std::vector<std::string> CommandNames(const ManagedCommandArray& commands)
{
    std::vector<std::string> names;
    for (const ManagedTransferCommand& command : commands)
        names.push_back(command.name != nullptr          ? command.name
                        : command.isBeforeSerialize != 0 ? "(before)"
                                                         : "(after)");
    return names;
}

// Nested fields stand directly behind the field that contains them: item is followed by (before),
// id, label, (after). The sequence is therefore flat, and nestedCount tells how many of the
// following commands belong to a field.
TEST_F(ManagedFieldTransferTest, TheListKeepsBaseFieldsFirstAndFiltersAndInlinesNestedCommands)
{
    LogCapture log;
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    const ManagedCommandArray* commands = GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr);
    ASSERT_NE(commands, nullptr);
    // The Int64 enum is refused with its message; private, static, init-only, not-serialized and
    // own-class fields are left out; the private field marked SerializeField stays.
    const std::vector<std::string> expected = {
        "baseValue",  "flag",  "number",  "shortValue", "letter",   "big",    "unsignedBig", "ratio",   "single",
        "signedByte", "mask",  "small",   "text",       "position", "tint",   "numbers",     "names",   "path",
        "list",       "point", "flag",    "small",      "x",        "holder", "values",      "item",    "(before)",
        "id",         "label", "(after)", "items",      "(before)", "id",     "label",       "(after)", "points",
        "flag",       "small", "x",       "empties",    "kept"};
    EXPECT_EQ(CommandNames(*commands), expected);
    // Once for each prebuilt list whose kind has a table.
    size_t listsWithTables = 0;
    // The refusal is logged while a list is being built, so one request gives several messages. A
    // list whose kind has no table stays empty and has nothing to refuse, so only kinds with a
    // table are counted.
    for (ManagedTransferKey key : {0x0001, 0x0003, 0x0006, 0x0107, 0x0005})
        listsWithTables += GetManagedTransferHandlerTable(key) != nullptr ? 1 : 0;
    EXPECT_EQ(log.CountMessage("Unsupported enum type 'Fields.Wide' used for field 'wide' in class 'Script'"),
              listsWithTables);
    // The positions follow the expected names above: 1 is flag, 4 letter, 19 point and 24 values,
    // the fixed buffer inside holder.
    EXPECT_EQ((*commands)[1].metaFlags, 0u) << "a byte field carries no Boolean flag";
    EXPECT_EQ((*commands)[4].metaFlags, kManagedMetaChar);
    EXPECT_EQ((*commands)[24].metaFlags, kManagedMetaFixedBuffer);
    // point is followed by flag, small and x, so three commands have to be skipped to reach the
    // next field of Script.
    EXPECT_EQ((*commands)[19].nestedCount, 3);
}

TEST_F(ManagedFieldTransferTest, AClassMarkedSerializePrivateVariablesStoresItsPrivateFields)
{
    const auto cache = CreateMonoScriptCache(TestClass("PrivateScript"));
    const ManagedCommandArray* commands = GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr);
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(CommandNames(*commands), (std::vector<std::string>{"visible", "hidden"}));
}

// Both threads may find the cache without lists and start building. Whichever is first, the two
// must end up with the same pointer, since a list handed to one of them has to stay valid when the
// other finishes.
TEST_F(ManagedFieldTransferTest, TheCachePrebuildsItsKeysInOrderAndRacingThreadsLeaveOne)
{
    const auto cache = CreateMonoScriptCache(TestClass("Item"));
    const ManagedCommandArray* seen[2] = {};
    auto request = [&](int index)
    {
        // A thread has to be attached before it uses the scripting runtime and detached before it
        // ends; the main thread is not affected by either.
        ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingDomainGet());
        seen[index] = GetManagedTransferCommands(cache.get(), kManagedBinaryWrite, nullptr);
        ScriptingThreadDetach(thread);
    };
    std::thread first(request, 0);
    std::thread second(request, 1);
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    const ManagedTransferCache* published = cache->GetTransferCache();
    ASSERT_NE(published, nullptr);
    const ManagedTransferKey keys[] = {0x0001, 0x0003, 0x0006, 0x0107, 0x0005};
    ASSERT_EQ(published->count, 5);
    for (int32_t index = 0; index < 5; ++index)
        EXPECT_EQ(published->slots[index].key, keys[index]);
    // Slot 1 has the key 0x0003, the write kind both threads asked for. The pointer leads into the
    // cache itself, so it is valid only as long as the cache lives.
    EXPECT_EQ(&published->slots[1].commands, seen[0]);
    EXPECT_EQ(GetManagedTransferCommands(cache.get(), kManagedBinaryReadSwapped, nullptr), nullptr)
        << "kind 2 is not prebuilt";
}

// The levels run from start at 0 through CycleA.next at 1, 3, 5 and 7 and CycleB.next at 2, 4 and
// 6. The next one, CycleB.next at 8, is over the limit of 7, which leaves eight commands.
TEST_F(ManagedFieldTransferTest, ACycleIsCutAtDepthEightWithOneWarningPerCacheBuild)
{
    LogCapture log;
    const auto cache = CreateMonoScriptCache(TestClass("CycleScript"));
    uint8_t reported = 0;
    const ManagedCommandArray* commands = GetManagedTransferCommands(cache.get(), kManagedBinaryRead, &reported);
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(reported, 1);
    // start (depth 0) and seven more levels of next; the eighth is cut.
    EXPECT_EQ(commands->size(), 8u);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    // The first request builds several lists and each meets the same cycle; the reported flag
    // keeps the warning to one for the whole build.
    ASSERT_EQ(entries.size(), 1u);
    const std::string message = entries[0].message;
    EXPECT_EQ(message.rfind("Serialization depth limit 7 exceeded at 'Fields::CycleB.next'.", 0), 0u) << message;
    EXPECT_NE(message.find("Serialization hierarchy:\n8: Fields::CycleB.next\n7: Fields::CycleA.next\n"),
              std::string::npos);
    EXPECT_NE(message.find("\n0: Fields::CycleScript.start\n"), std::string::npos);
    EXPECT_EQ(entries[0].instanceID, kInstanceIDNone) << "no script manager lists the declaring class";
}

// The cut happens at CycleB.next, so the warning has to carry the script of CycleB. The script of
// CycleA is put in front of it in the manager's list, so a search that took the first entry would
// give the wrong one.
TEST_F(ManagedFieldTransferTest, TheDepthWarningNamesTheScriptOfTheFieldsDeclaringClass)
{
    MonoManager* manager = GetMonoManagerPtr();
    ASSERT_NE(manager, nullptr);
    MonoScript* other = static_cast<MonoScript*>(
        Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    MonoScript* declaring = static_cast<MonoScript*>(
        Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    other->RebuildScriptCache(TestClass("CycleA"));
    declaring->RebuildScriptCache(TestClass("CycleB"));
    const size_t listed = manager->GetScripts().size();
    manager->GetScripts().push_back(other->GetInstanceID());
    manager->GetScripts().push_back(declaring->GetInstanceID());
    {
        LogCapture log;
        const auto cache = CreateMonoScriptCache(TestClass("CycleScript"));
        uint8_t reported = 0;
        ASSERT_NE(GetManagedTransferCommands(cache.get(), kManagedBinaryRead, &reported), nullptr);
        const std::vector<CapturedLogEntry> entries = log.GetEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].instanceID, declaring->GetInstanceID()) << entries[0].message;
    }
    // The two ids are taken off the list before their objects are destroyed, so the manager never
    // lists an object that is gone. Cutting back to the remembered length works because both were
    // added at the end.
    manager->GetScripts().resize_uninitialized(listed);
    DestroySingleObject(declaring);
    DestroySingleObject(other);
}

TEST_F(ManagedFieldTransferTest, WriteThenReadRestoresEveryEntryKind)
{
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    // The lists are built at the first request and not when the cache is made, so a capture that
    // starts here still sees the message about the refused enum.
    LogCapture log;
    Script* source = MakeFilledScript();
    const Bytes bytes = Write(source, cache.get());
    // baseValue, then the byte flag padded to 4.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes[4], 7);
    EXPECT_EQ(bytes[5] | bytes[6] | bytes[7], 0);
    EXPECT_NE(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(source->items), 0), nullptr)
        << "writing a null element of a nested array creates a default one";

    Script* target = NewInstance<Script>("Script");
    // The length equals that of the source array, three, so the read may reuse the object; its
    // zeros make sure that the values checked later came from the stream.
    target->numbers = NewArray<int32_t>(GetCommonScriptingClasses().Int32, {0, 0, 0});
    void* const sameNumbers = target->numbers;
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    EXPECT_EQ(target->baseValue, 5);
    EXPECT_EQ(target->flag, 7);
    EXPECT_EQ(target->number, -12345);
    EXPECT_EQ(target->shortValue, -300);
    EXPECT_EQ(target->letter, u'Z');
    EXPECT_EQ(target->big, source->big);
    EXPECT_EQ(target->unsignedBig, source->unsignedBig);
    EXPECT_EQ(target->ratio, 0.125);
    EXPECT_EQ(target->single, 2.5f);
    EXPECT_EQ(target->signedByte, -5);
    EXPECT_EQ(target->mask, 0xdeadbeefu);
    EXPECT_EQ(target->small, Small::B);
    EXPECT_EQ(target->wide, Wide{}) << "refused enums are not transferred";
    EXPECT_EQ(TextOf(target->text), "héllo");
    EXPECT_EQ(target->position.z, 3.5f);
    EXPECT_EQ(std::memcmp(&target->tint, &source->tint, 4), 0);
    EXPECT_EQ(target->numbers, sameNumbers) << "an array of the stream's length is refilled in place";
    EXPECT_EQ(ElementAt<int32_t>(target->numbers, 2), 4);
    ASSERT_EQ(LengthOf(target->names), 2u);
    EXPECT_EQ(TextOf(reinterpret_cast<TorvicString*>(
                  GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->names), 0))),
              "one");
    EXPECT_EQ(TextOf(reinterpret_cast<TorvicString*>(
                  GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->names), 1))),
              "")
        << "a null string is written empty and read back empty";
    ASSERT_EQ(LengthOf(target->path), 2u);
    EXPECT_EQ(ElementAt<Vector3>(target->path, 1).y, 5.0f);
    ASSERT_NE(target->list, nullptr) << "a null List field is created";
    EXPECT_EQ(target->list->_size, 2);
    EXPECT_EQ(ElementAt<int32_t>(target->list->_items, 1), 8);
    EXPECT_EQ(target->point.flag, 1);
    EXPECT_EQ(target->point.small, -2);
    EXPECT_EQ(target->point.x, 3);
    EXPECT_EQ(target->holder.values.FixedElementField, 10);
    EXPECT_EQ(target->holder.values.rest[2], 13);
    ASSERT_NE(target->item, nullptr);
    EXPECT_EQ(target->item->id, 77);
    EXPECT_EQ(TextOf(target->item->label), "saved") << "OnBeforeSerialize ran before the write";
    EXPECT_EQ(target->item->afterDeserializeCalls, 1);
    ASSERT_EQ(LengthOf(target->items), 2u);
    Item* readSecond =
        reinterpret_cast<Item*>(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->items), 1));
    EXPECT_EQ(readSecond->id, 88);
    EXPECT_EQ(readSecond->afterDeserializeCalls, 1);
    ASSERT_EQ(LengthOf(target->points), 2u);
    EXPECT_EQ(ElementAt<Point>(target->points, 1).x, 6);
    EXPECT_EQ(ElementAt<Point>(target->points, 1).small, 5);
    EXPECT_EQ(LengthOf(target->empties), 3u);
    EXPECT_EQ(target->kept, 41);
    // The source had 42, 43 and 44 in these fields; the zeros of a new instance show that none of
    // them was stored.
    EXPECT_EQ(target->hidden, 0);
    EXPECT_EQ(target->notSerialized, 0);
    EXPECT_EQ(target->readOnly, 0);
    // The total must equal the number of refusals, so any other message, from the write or from
    // the read, makes the test fail.
    EXPECT_EQ(log.GetCount(),
              log.CountMessage("Unsupported enum type 'Fields.Wide' used for field 'wide' in class 'Script'"))
        << "nothing but the refused enum is logged";
}

TEST_F(ManagedFieldTransferTest, OptionEightyLeavesTheCallbacksOut)
{
    const auto cache = CreateMonoScriptCache(TestClass("Item"));
    Item* item = NewInstance<Item>("Item");
    // The option has to be given to the write and to the read separately. Without the callback
    // before writing, label stays null in the source; without the one after reading, the target's
    // counter stays 0.
    const Bytes bytes = Write(item, cache.get(), kTransferOptionSkipSerializationCallbacks);
    EXPECT_EQ(item->label, nullptr);
    Item* target = NewInstance<Item>("Item");
    Read(bytes, target, cache.get(), kTransferOptionSkipSerializationCallbacks);
    EXPECT_EQ(target->afterDeserializeCalls, 0);
}

// Streams made by hand with the write back-end, field by field.
template <typename Body> Bytes StreamOf(Body body)
{
    return TransferTest::WriteStreamOf([&](BinaryStreamWrite& write) { body(write.GetCachedWriter()); });
}

TEST_F(ManagedFieldTransferTest, TextsOfEveryLengthRoundTrip)
{
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    // Around the reader's short-text buffer, with a two-byte character at the end of each.
    for (size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 1000u})
    {
        std::string text(length, 'x');
        // The length counts bytes: for 256 the text is 254 times x and then é as two bytes. A
        // reader that split or lost the last byte at the edge of its buffer would damage exactly
        // this character.
        if (length >= 2)
            text.replace(length - 2, 2, "\xC3\xA9");
        Script* source = NewInstance<Script>("Script");
        source->text = reinterpret_cast<TorvicString*>(ScriptingStringNewLength(text.data(), text.size()));
        Script* target = NewInstance<Script>("Script");
        EXPECT_FALSE(Read(Write(source, cache.get()), target, cache.get()));
        EXPECT_EQ(TextOf(target->text), text) << length;
    }
}

TEST_F(ManagedFieldTransferTest, ReadEdgeCasesOfStringsListsAndFixedBuffers)
{
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    Script* source = NewInstance<Script>("Script");
    // The explicit length of 5 puts the NUL and the two letters after it into the string; a plain
    // C string would end after ab before the test began.
    source->text = reinterpret_cast<TorvicString*>(ScriptingStringNewLength("ab\0cd", 5));
    auto* list = Managed::System::Collections::Generic::List<int32_t>::New(6);
    // Setting _size directly leaves a list of two elements on an items array made for six. The
    // write must go by _size and not by the length of the array.
    list->_size = 2;
    source->list = list;
    source->holder.values = {1, {2, 3, 4}};
    const Bytes bytes = Write(source, cache.get());
    EXPECT_NE(source->item, nullptr) << "writing a null nested object creates and stores a default one";
    EXPECT_EQ(source->numbers, nullptr) << "a null array is written empty and left null";

    Script* target = NewInstance<Script>("Script");
    auto* existing = Managed::System::Collections::Generic::List<int32_t>::New(6);
    // The size matches the stream's count of 2, which is the condition for keeping the items
    // array. The pointer taken below then shows whether it was replaced.
    existing->_size = 2;
    target->list = existing;
    void* const items = existing->_items;
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    EXPECT_EQ(TextOf(target->text), "ab") << "the text ends at the NUL";
    EXPECT_EQ(target->list, existing);
    EXPECT_EQ(target->list->_items, items) << "a list of the stream's size keeps its longer items array";
    EXPECT_EQ(target->list->_size, 2);
    ASSERT_NE(target->numbers, nullptr);
    EXPECT_EQ(LengthOf(target->numbers), 0u) << "a null array is read back empty";

    // A fixed buffer reads min(count, capacity) elements: 6 in the stream fill 4, 2 change only 2,
    // none, or a stream that the reader has already passed the end of, leave it as it was.
    struct Case
    {
        std::vector<int32_t> stored;
        std::vector<int32_t> expected;
        bool pastTheEnd = false;
    };
    // The buffer starts as 1, 2, 3, 4. A stored count of 2 with 5 and 6 gives 5, 6, 3, 4: elements
    // beyond the count keep their old value and are not cleared. With six stored values, 9 and 10
    // have no place and are not written.
    const Case cases[] = {
        {{5, 6, 7, 8, 9, 10}, {5, 6, 7, 8}}, {{5, 6}, {5, 6, 3, 4}}, {{}, {1, 2, 3, 4}}, {{}, {1, 2, 3, 4}, true}};
    const auto holderCache = CreateMonoScriptCache(TestClass("Script"));
    for (const Case& testCase : cases)
    {
        // Only the fixed buffer differs from the written stream: rebuild it around the buffer.
        Script* bufferTarget = NewInstance<Script>("Script");
        bufferTarget->holder.values = {1, {2, 3, 4}};
        const ManagedCommandArray& commands =
            *GetManagedTransferCommands(holderCache.get(), kManagedBinaryRead, nullptr);
        const ManagedTransferCommand* buffer = nullptr;
        // The fixed buffer belongs to the nested holder, so it is found by its flag; Script has
        // one such command, and the loop ends with a pointer to it.
        for (const ManagedTransferCommand& command : commands)
            if (command.metaFlags == kManagedMetaFixedBuffer)
                buffer = &command;
        ASSERT_NE(buffer, nullptr);
        const Bytes stream = StreamOf(
            [&](BlockCachedWriter& writer)
            {
                if (testCase.pastTheEnd)
                    writer.Write(uint8_t{1});
                else
                    writer.Write(static_cast<int32_t>(testCase.stored.size()));
                for (int32_t value : testCase.stored)
                    writer.Write(value);
            });
        TransferTest::ReadStreamOf(stream,
                                   [&](BinaryStreamRead& read)
                                   {
                                       // One byte, then aligned: the cursor stands past the end.
                                       if (testCase.pastTheEnd)
                                       {
                                           // The stream has one byte. After it is read, the
                                           // alignment moves the cursor from 1 to 4, beyond the
                                           // end, so no count can be read and the buffer has to
                                           // stay as it was.
                                           uint8_t lead = 0;
                                           read.GetCachedReader().Read(lead);
                                           read.GetCachedReader().Align4();
                                       }
                                       // The cursor spans this one command, from buffer up to but
                                       // not including the next, with a count of 1. The other
                                       // fields of Script are not touched and need no bytes in the
                                       // stream.
                                       ManagedCommandCursor cursor = {buffer, buffer, buffer + 1, 1, 1};
                                       // The command's own offset is relative to BufferHolder,
                                       // since it comes from the nested class. The last value adds
                                       // the place of holder within Script; without it the write
                                       // would land in another field.
                                       RunManagedTransferCommands(cursor, &read,
                                                                  {0, bufferTarget, TestClass("BufferHolder"),
                                                                   ScriptingFieldGetOffset(ScriptingClassGetFieldByName(
                                                                       TestClass("Script"), "holder"))});
                                   });
        const int32_t* values = &bufferTarget->holder.values.FixedElementField;
        EXPECT_EQ(std::vector<int32_t>(values, values + 4), testCase.expected);
    }
}

// Two things are checked: numbers are reversed unit by unit, each in its own width, and the four
// channels of a colour are not, even though they are stored together in four bytes.
TEST_F(ManagedFieldTransferTest, KindTwoSwapsNumbersButKeepsColor32Channels)
{
    const auto cache = CreateMonoScriptCache(TestClass("Point"));
    const Bytes stream = StreamOf(
        [](BlockCachedWriter& writer)
        {
            writer.Write(uint8_t{9});
            writer.Align4();
            // The writer stores in the machine's order, so swapping the value first gives the
            // opposite order. The padding after it is not part of the number: only the two bytes
            // are reversed, then the stream is aligned.
            writer.Write(__builtin_bswap16(uint16_t{0x1234}));
            writer.Align4();
            writer.Write(__builtin_bswap32(uint32_t{0x01020304}));
        });
    Point point = {};
    ScriptingObjectPtr boxed = ScriptingObjectNew(TestClass("Point"));
    TransferTest::ReadStreamOf(stream, [&](BinaryStreamRead& read)
                               { RunManagedFieldTransferSwapped(read, boxed, TestClass("Point"), nullptr); });
    // The box has a header in front of the value, so the copy has to start at the unboxed address
    // and not at the object.
    std::memcpy(&point, ScriptingObjectUnbox(boxed), sizeof(point));
    EXPECT_EQ(point.flag, 9);
    EXPECT_EQ(point.small, 0x1234);
    EXPECT_EQ(point.x, 0x01020304);

    // Color32 is one 32-bit value of four channels: the swapped read keeps r, g, b, a in order.
    const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kManagedBinaryReadSwapped);
    // The number is tied to the order of the table, so the name is checked before the handler is
    // used. Reversing the four bytes like a number would put 4 into r and 1 into a.
    const ManagedTransferHandlerEntry& color32 = table.entries[20];
    ASSERT_STREQ(ScriptingClassGetName(color32.klass), "Color32");
    const Bytes colorStream = StreamOf(
        [](BlockCachedWriter& writer)
        {
            for (uint8_t channel : {1, 2, 3, 4})
                writer.Write(channel);
        });
    Color32 color = {};
    ManagedTransferCommand command = {};
    // Here the handler gets the address of the colour itself, without an object around it. As the
    // checks below show, offset 16 then stands for the first byte of the value, so 0 would point
    // in front of it.
    command.offset = 16;
    TransferTest::ReadStreamOf(colorStream,
                               [&](BinaryStreamRead& read)
                               {
                                   ManagedCommandCursor cursor = {};
                                   ManagedTransferFrame frame = {{0, &color, color32.klass, 0}, &cursor, &read};
                                   color32.fieldHandler(command, frame);
                               });
    EXPECT_EQ(color.r, 1);
    EXPECT_EQ(color.a, 4);
}

// A count from a stream decides how much memory is taken, so it is checked before the array is
// made. Refusing has to show in three ways: the failed flag, a log message and an array of length
// 0.
TEST_F(ManagedFieldTransferTest, CountsAreCheckedAgainstTheBytesLeftAndEmptyElementsAreCapped)
{
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    const ManagedCommandArray& commands = *GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr);
    // Callback commands have a null name, which strcmp must not be given, so that is tested first.
    // The search returns the first match, which is enough because the names used in this test
    // occur once in the list.
    auto commandNamed = [&](const char* name)
    {
        for (const ManagedTransferCommand& command : commands)
            if (command.name != nullptr && std::strcmp(command.name, name) == 0)
                return &command;
        // The cast gives this return the same type as the one in the loop; a lambda without a
        // declared return type needs them to agree.
        return static_cast<const ManagedTransferCommand*>(nullptr);
    };
    struct Case
    {
        const char* field;
        int32_t count;
        bool refused;
        uint32_t length;
    };
    // After the count there are 32 bytes. Two numbers need 8 and fit, 1000 would need 4000 and are
    // refused, as are 2^30 names. Elements of empties need no bytes, so for them the fixed limit
    // counts: 1048576 is still accepted, one more is not.
    const Case cases[] = {
        {"numbers", -1, true, 0},      {"numbers", 1000, true, 0},  {"numbers", 2, false, 2},
        {"text", -4, true, 0},         {"names", 1 << 30, true, 0}, {"empties", 1048576, false, 1048576},
        {"empties", 1048577, true, 0}, {"empties", -2, true, 0},    {"items", 100, true, 0},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.field + std::string(" ") + std::to_string(testCase.count));
        const ManagedTransferCommand* command = commandNamed(testCase.field);
        ASSERT_NE(command, nullptr);
        const Bytes stream = StreamOf(
            [&](BlockCachedWriter& writer)
            {
                // Eight zeros follow whatever the count says, so an accepted count of 2 finds its
                // elements, and an excessive one is compared with a remainder that is small but
                // not empty.
                writer.Write(testCase.count);
                for (int32_t index = 0; index < 8; ++index)
                    writer.Write(int32_t{0});
            });
        Script* target = NewInstance<Script>("Script");
        LogCapture log;
        bool failed = false;
        TransferTest::ReadStreamOf(
            stream,
            [&](BinaryStreamRead& read)
            {
                // The range covers the command and those nested behind it. For items these are the
                // callbacks and fields of Item; a range of one command would leave the array
                // handler without the commands for its elements.
                ManagedCommandCursor cursor = {command, command, command + 1 + command->nestedCount,
                                               1 + command->nestedCount, 1 + command->nestedCount};
                // Here the target is the Script object itself and the last value is -1, where the
                // fixed-buffer test passes the place of a nested struct.
                RunManagedTransferCommands(cursor, &read, {1, target, TestClass("Script"), -1});
            },
            0, &failed);
        EXPECT_EQ(failed, testCase.refused);
        EXPECT_EQ(log.GetCount() != 0, testCase.refused);
        // text is a string and has no array length to compare; its refusal is covered by the two
        // checks above.
        if (std::strcmp(testCase.field, "text") != 0)
        {
            EXPECT_EQ(LengthOf(std::strcmp(testCase.field, "numbers") == 0 ? static_cast<void*>(target->numbers)
                               : std::strcmp(testCase.field, "names") == 0 ? static_cast<void*>(target->names)
                               : std::strcmp(testCase.field, "items") == 0 ? static_cast<void*>(target->items)
                                                                           : static_cast<void*>(target->empties)),
                      testCase.length);
        }
    }
}

TEST_F(ManagedFieldTransferTest, EngineObjectReferencesTravelAsInstanceIds)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
    ScriptingClassPtr referenceClass = TestClass("ReferenceScript");
    // The types have to be in place before the cache is made below. Both plain fields hold the
    // engine's Object, and targets an array of one dimension of the same class.
    for (const char* name : {"target", "missing"})
        ScriptingClassGetFieldByName(referenceClass, name)->type = ScriptingClassGetType(engineObject);
    ScriptingClassGetFieldByName(referenceClass, "targets")->type =
        ScriptingClassGetType(ScriptingArrayClassOf(engineObject, 1));
    const auto cache = CreateMonoScriptCache(referenceClass);

    ReferenceScript* source = NewInstance<ReferenceScript>("ReferenceScript");
    ScriptingObjectPtr wrapper = ScriptingObjectNewForObject(engineObject, m_Manager);
    ASSERT_NE(wrapper, nullptr);
    source->target = reinterpret_cast<Managed::System::Object*>(wrapper);
    ScriptingArrayPtr targets = ScriptingArrayNew(engineObject, 8, 2);
    SetScriptingArrayObjectElement(targets, 1, wrapper);
    source->targets = reinterpret_cast<TorvicArrayOf<Managed::System::Object*>*>(targets);
    // A reference takes 12 bytes: 4 for the file id and 8 for the path id. Two fields give 24, the
    // array 4 for its count and 24 for two elements, 52 in all. A null reference takes as much
    // room as any other.
    const Bytes bytes = Write(source, cache.get());
    // m_FileID (the instance id without file data) and an m_PathID of 0, per reference.
    ASSERT_EQ(bytes.size(), 12u + 12u + 4u + 24u);
    int32_t fileID = 0;
    std::memcpy(&fileID, bytes.data(), sizeof(fileID));
    EXPECT_EQ(fileID, m_Manager->GetInstanceID());

    ReferenceScript* target = NewInstance<ReferenceScript>("ReferenceScript");
    // The field is filled before the read, so that the null expected afterwards must have come
    // from the stream and not from a new instance.
    target->missing = reinterpret_cast<Managed::System::Object*>(wrapper);
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(target->target), wrapper);
    EXPECT_EQ(target->missing, nullptr) << "instance id 0 reads as null";
    ASSERT_EQ(LengthOf(target->targets), 2u);
    // A null element stays null here, unlike in an array of Item, where the write puts a default
    // object in its place.
    EXPECT_EQ(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->targets), 0), nullptr);
    EXPECT_EQ(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->targets), 1), wrapper);
}

// Written data may name an object the field's class cannot hold: the field reads as null, as one
// naming no object does, through the field reader and through the commands of an array.
TEST_F(ManagedFieldTransferTest, AReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
    ScriptingClassPtr referenceClass = TestClass("ReferenceScript");
    // Gives the fields of the shared class a new type and makes a new cache each time, because
    // lists already built from the earlier type would not follow the change.
    auto declare = [&](ScriptingClassPtr fieldClass)
    {
        for (const char* name : {"target", "missing"})
            ScriptingClassGetFieldByName(referenceClass, name)->type = ScriptingClassGetType(fieldClass);
        ScriptingClassGetFieldByName(referenceClass, "targets")->type =
            ScriptingClassGetType(ScriptingArrayClassOf(fieldClass, 1));
        return CreateMonoScriptCache(referenceClass);
    };
    ScriptingObjectPtr wrapper = ScriptingObjectNewForObject(engineObject, m_Manager);
    ASSERT_NE(wrapper, nullptr);
    // Declared outside the block so that the bytes outlive the cache and the source they were
    // written with; the read below uses nothing else of that step.
    Bytes bytes;
    {
        const auto written = declare(engineObject);
        ReferenceScript* source = NewInstance<ReferenceScript>("ReferenceScript");
        source->target = reinterpret_cast<Managed::System::Object*>(wrapper);
        ScriptingArrayPtr targets = ScriptingArrayNew(engineObject, 8, 2);
        SetScriptingArrayObjectElement(targets, 1, wrapper);
        source->targets = reinterpret_cast<TorvicArrayOf<Managed::System::Object*>*>(targets);
        bytes = Write(source, written.get());
    }
    // The same bytes, read by a class whose fields hold only components.
    const auto narrowed = declare(GetCoreScriptingClasses()->Component);
    // The wrapper was created as a plain Object, which a Component field cannot hold, although the
    // id in the stream names a living object. The read still counts as successful and the array
    // keeps its two places.
    ReferenceScript* target = NewInstance<ReferenceScript>("ReferenceScript");
    EXPECT_FALSE(Read(bytes, target, narrowed.get()));
    EXPECT_EQ(target->target, nullptr);
    ASSERT_EQ(LengthOf(target->targets), 2u);
    EXPECT_EQ(GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->targets), 1), nullptr);
    // The field types belong to the class and not to this test, so they are set back to Object for
    // whoever uses it next. The cache that is returned is not needed and goes at once.
    declare(engineObject);
}

// Adds five lists: the fifth would be the tenth of the cache.
uint8_t g_ExtraListsStored = 0;
// Five lists are there already, so the first four of these fill the nine slots and the last,
// 0x0002, is turned away. The builder is registered as a plain function, so it reports its count
// through the global.
void AddFiveLists(ScriptingClassPtr klass, ManagedTransferCache& cache, uint8_t* depthErrorReported)
{
    for (ManagedTransferKey key : {0x0008, 0x0009, 0x0108, 0x0109, 0x0002})
        g_ExtraListsStored += BuildExtraCommandList(key, klass, cache, depthErrorReported) ? 1 : 0;
}

TEST_F(ManagedFieldTransferTest, ATenthListIsRefusedAndItsKeyFallsBackToATemporaryList)
{
    // The same function can be registered once only; the second call must return false, or the
    // five lists would be added twice for each cache.
    ASSERT_TRUE(RegisterManagedTransferCacheBuilder(&AddFiveLists));
    EXPECT_FALSE(RegisterManagedTransferCacheBuilder(&AddFiveLists));
    g_ExtraListsStored = 0;
    const auto cache = CreateMonoScriptCache(TestClass("Point"));
    {
        LogCapture log;
        // This first request runs the prebuilt lists and the registered builder together, which is
        // why the capture starts here and the single message is that for the list without a slot.
        EXPECT_NE(GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr), nullptr);
        EXPECT_EQ(log.GetCount(), 1u);
    }
    // Taking the builder out again keeps it from adding lists to caches of other tests. The second
    // call returns false because nothing is left to remove.
    EXPECT_TRUE(UnregisterManagedTransferCacheBuilder(&AddFiveLists));
    EXPECT_FALSE(UnregisterManagedTransferCacheBuilder(&AddFiveLists));
    EXPECT_EQ(g_ExtraListsStored, 4);
    EXPECT_EQ(cache->GetTransferCache()->count, kManagedTransferCacheSlots);
    // Kind 2 is the key that found no slot, so asking the cache gives null; the caller has to be
    // ready for that, as the swapped transfer below is.
    EXPECT_EQ(GetManagedTransferCommands(cache.get(), kManagedBinaryReadSwapped, nullptr), nullptr);

    // Kind 2 still reads, through a list built for the transfer.
    const Bytes stream = StreamOf(
        [](BlockCachedWriter& writer)
        {
            // In little-endian order these are the bytes 00 00 00 05. flag takes the first, 0, and
            // the 5 falls into the padding, which the reader skips. small takes its 0 from the
            // next four bytes, and x gives 77 after the swap.
            writer.Write(uint32_t{0x05000000});
            writer.Write(uint32_t{0});
            writer.Write(__builtin_bswap32(uint32_t{77}));
        });
    ScriptingObjectPtr boxed = ScriptingObjectNew(TestClass("Point"));
    TransferTest::ReadStreamOf(stream, [&](BinaryStreamRead& read)
                               { RunManagedFieldTransferSwapped(read, boxed, TestClass("Point"), cache.get()); });
    EXPECT_EQ(static_cast<Point*>(ScriptingObjectUnbox(boxed))->x, 77);
}

// The stream with each run's bytes reversed in units of its width: {byte count, unit}.
Bytes SwapRuns(const Bytes& bytes, std::initializer_list<std::pair<size_t, size_t>> runs)
{
    // Works on a copy, because the unswapped bytes are compared and read by the caller as well.
    Bytes swapped = bytes;
    size_t at = 0;
    for (const auto& [count, unit] : runs)
    {
        // A run of 4 bytes in units of 2 turns a b c d into b a d c. A unit of 1 has nothing to
        // reverse and is only stepped over, and an incomplete unit at the end of a run would be
        // left as it is.
        for (size_t start = at; unit > 1 && start + unit <= at + count; start += unit)
            std::reverse(swapped.begin() + static_cast<ptrdiff_t>(start),
                         swapped.begin() + static_cast<ptrdiff_t>(start + unit));
        at += count;
    }
    EXPECT_EQ(at, bytes.size()) << "the runs cover the stream";
    return swapped;
}

// Fills and checks objects whose data lives in native records behind the managed ones. The same
// source and the same expectations serve both byte orders, so a difference between the two readers
// cannot hide in separate test data.
class EngineBackedEntryTest : public ManagedFieldTransferTest
{
  protected:
    EngineBackedScript* MakeSource()
    {
        EngineBackedScript* source = NewInstance<EngineBackedScript>("EngineBackedScript");
        // The object must be constructed and not merely allocated, since the constructor provides
        // the record that RecordOf reaches in the next line.
        source->curve = NewConstructedObject<Managed::VorunEngine::AnimationCurve>();
        AnimationCurve& curve = RecordOf<AnimationCurve>(source->curve);
        curve.AddKey(Keyframe(0.0f, 1.0f));
        curve.AddKey(Keyframe(2.0f, 3.0f));
        curve.SetPostInfinity(kCurveWrapLoop);
        source->emptyCurve = NewConstructedObject<Managed::VorunEngine::AnimationCurve>();
        source->gradient = NewConstructedObject<Managed::VorunEngine::Gradient>();
        Gradient& gradient = RecordOf<Gradient>(source->gradient);
        gradient.m_Keys[0] = ColorRGBAf(0.5f, 0.25f, 0.125f, 0.75f);
        gradient.m_ColorTimes[1] = 1000;
        // One alpha key is fewer than the read accepts. It is stored as 1 and comes back as 2,
        // which shows that the values are validated after they are read and not just copied.
        gradient.m_NumAlphaKeys = 1;
        gradient.m_Mode = kGradientModeFixed;
        source->offset = NewConstructedObject<Managed::VorunEngine::RectOffset>();
        RecordOf<RectOffset>(source->offset) = {1, -2, 3, -4};
        ScriptingClassPtr offsetClass = TorvicClassOf<Managed::VorunEngine::RectOffset>();
        // Element 0 stays null, so the write has to supply a default record for it; element 1
        // differs from the default in bottom alone.
        ScriptingArrayPtr offsets = ScriptingArrayNew(offsetClass, 8, 2);
        Managed::VorunEngine::RectOffset* second = NewConstructedObject<Managed::VorunEngine::RectOffset>();
        RecordOf<RectOffset>(second).bottom = 9;
        SetScriptingArrayObjectElement(offsets, 1, reinterpret_cast<ScriptingObjectPtr>(second));
        source->offsets = reinterpret_cast<TorvicArrayOf<Managed::VorunEngine::RectOffset*>*>(offsets);
        // All four bytes differ, so a field read in the wrong order, or from a shifted position
        // after a record of wrong length, cannot give the same number.
        source->after = 0x12345678;
        return source;
    }

    // The assertions here leave only this function, so a null object ends these checks while the
    // calling test goes on.
    static void ExpectReadBack(EngineBackedScript* target)
    {
        ASSERT_NE(target->curve, nullptr);
        const AnimationCurve& curve = RecordOf<AnimationCurve>(target->curve);
        ASSERT_EQ(curve.GetKeyCount(), 2);
        EXPECT_EQ(curve.GetKey(1).value, 3.0f);
        EXPECT_EQ(curve.GetPostInfinity(), kCurveWrapLoop);
        // The keys lie at 0 and 2, so with looping the curve repeats every 2 and the time 3 stands
        // for 1. Values cached from before the keys were read would disturb this.
        EXPECT_EQ(curve.Evaluate(3.0f), curve.Evaluate(1.0f)) << "the caches were reset after the keys";
        ASSERT_NE(target->emptyCurve, nullptr) << "a null field receives a new curve";
        EXPECT_EQ(RecordOf<AnimationCurve>(target->emptyCurve).GetKeyCount(), 0);
        const Gradient& gradient = RecordOf<Gradient>(target->gradient);
        EXPECT_EQ(gradient.m_Keys[0], ColorRGBAf(0.5f, 0.25f, 0.125f, 0.75f));
        EXPECT_EQ(gradient.m_ColorTimes[1], 1000);
        EXPECT_EQ(gradient.m_NumAlphaKeys, 2) << "the read validates the alpha keys";
        EXPECT_EQ(gradient.m_Mode, kGradientModeFixed);
        const RectOffset& offset = RecordOf<RectOffset>(target->offset);
        EXPECT_EQ(offset.left, 1);
        EXPECT_EQ(offset.bottom, -4);
        ASSERT_EQ(LengthOf(target->offsets), 2u);
        ScriptingArrayPtr offsets = reinterpret_cast<ScriptingArrayPtr>(target->offsets);
        EXPECT_EQ(RecordOf<RectOffset>(GetScriptingArrayObjectElement(offsets, 0)).left, 0)
            << "a null element was written as a default record";
        EXPECT_EQ(RecordOf<RectOffset>(GetScriptingArrayObjectElement(offsets, 1)).bottom, 9);
        EXPECT_EQ(target->after, 0x12345678);
    }
};

TEST_F(EngineBackedEntryTest, CurvesGradientsAndOffsetsRoundTripThroughBothByteOrders)
{
    const auto cache = CreateMonoScriptCache(TestClass("EngineBackedScript"));
    LogCapture log;
    EngineBackedScript* source = MakeSource();
    // The stream has 312 bytes. A curve takes 16 without keys and 28 more for each key, so two
    // keys give 72; the array of offsets takes 4 for its count and 16 for each of its two
    // elements.
    const Bytes bytes = Write(source, cache.get());
    // Curve of two keys, empty curve, gradient, offset, two offsets, the Int32.
    ASSERT_EQ(bytes.size(), (16u + 56u) + 16u + 168u + 16u + (4u + 32u) + 4u);

    EngineBackedScript* target = NewInstance<EngineBackedScript>("EngineBackedScript");
    // The target starts with a curve of its own, so that the read can be seen to update both the
    // managed object and its native record, while its other fields start as null.
    target->curve = NewConstructedObject<Managed::VorunEngine::AnimationCurve>();
    void* const sameCurve = target->curve;
    void* const sameRecord = target->curve->nativeCurve;
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    ExpectReadBack(target);
    EXPECT_EQ(target->curve, sameCurve) << "an existing curve is updated in place";
    EXPECT_EQ(target->curve->nativeCurve, sameRecord);

    // The runs follow the stream: 88 bytes for both curves, then the gradient's 168 as 128 bytes
    // of colours, 32 of 16-bit times, one 4-byte value and 4 single bytes, then 56 for the offsets
    // and the last Int32. The single bytes must stay in place, hence the unit of 1.
    const Bytes swapped = SwapRuns(bytes, {{16 + 56 + 16, 4}, {128, 4}, {32, 2}, {4, 4}, {4, 1}, {16 + 36 + 4, 4}});
    EngineBackedScript* swappedTarget = NewInstance<EngineBackedScript>("EngineBackedScript");
    EXPECT_FALSE(Read(swapped, swappedTarget, cache.get(), 0, true));
    ExpectReadBack(swappedTarget);
    EXPECT_EQ(log.GetCount(), 0u);
    // Three scripts each have their own native records, including those the reads created and
    // those in the arrays. The test gives them back itself, after its last look at them.
    for (EngineBackedScript* script : {source, target, swappedTarget})
    {
        ReleaseNativeRecords({script->curve, script->emptyCurve, script->gradient, script->offset});
        ReleaseNativeRecordArray(script->offsets);
    }
}

TEST_F(EngineBackedEntryTest, StylesRoundTripAndRunTheirAfterReadMethodOncePerObject)
{
    TestIMGUI imgui;
    ScopedIMGUI registered(&imgui);
    // The tables ask for the style class when they are created, so they have to be made anew once
    // the GUI interface is registered. Otherwise the extra entry would be absent and the style
    // fields would have no handler.
    DestroyManagedTransferHandlerTables();
    CreateManagedTransferHandlerTables();
    const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kManagedBinaryRead);
    ASSERT_EQ(table.entries.size(), static_cast<size_t>(kManagedEntryCount) + 1);
    EXPECT_EQ(table.entries.back().klass, TestClass("TestStyle"));
    EXPECT_EQ(table.entries.back().holdsReferences, 1);

    const auto cache = CreateMonoScriptCache(TestClass("StyleScript"));
    StyleScript* source = NewInstance<StyleScript>("StyleScript");
    source->style = NewConstructedObject<Managed::FieldTransferTests::TestStyle>();
    GUIStyle& style = RecordOf<GUIStyle>(source->style);
    style.m_Name = "box";
    // State 7 is the last of eight, so its colour arrives only if the whole series is stored and
    // read in step.
    style.m_States[7].textColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    style.m_Padding.top = 6;
    style.m_FontSize = 14;
    style.m_WordWrap = 1;
    style.m_ContentOffset = Vector2f(1.5f, -2.5f);
    style.m_StretchHeight = 1;
    source->styles = reinterpret_cast<TorvicArrayOf<Managed::FieldTransferTests::TestStyle*>*>(
        ScriptingArrayNew(TestClass("TestStyle"), 8, 2));
    source->after = 77;
    // A style with an empty name takes 348 bytes; box adds three letters and one byte of padding,
    // hence 352. With 348 for the null field, 700 for the array and 4 for the Int32 the stream has
    // 1404 bytes.
    const Bytes bytes = Write(source, cache.get());
    EXPECT_EQ(source->missingStyle, nullptr) << "a null style is written as a new one's record, not stored";
    // Name "box" with its length and padding, 8 states, 4 offsets, the font, the rest; 348 for
    // the null style and twice for the array's null elements, all written as default styles.
    EXPECT_EQ(bytes.size(), 352u + 348u + (4u + 2u * 348u) + 4u);

    StyleScript* target = NewInstance<StyleScript>("StyleScript");
    EXPECT_FALSE(Read(bytes, target, cache.get()));
    ASSERT_NE(target->style, nullptr);
    const GUIStyle& read = RecordOf<GUIStyle>(target->style);
    EXPECT_STREQ(read.m_Name.c_str(), "box");
    EXPECT_EQ(read.m_States[7].textColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(read.m_Padding.top, 6);
    EXPECT_EQ(read.m_FontSize, 14);
    EXPECT_EQ(read.m_WordWrap, 1);
    // The test never sets this value in the source, so the 1 is a default of the native style that
    // went through the stream like the others.
    EXPECT_EQ(read.m_RichText, 1);
    EXPECT_EQ(read.m_ContentOffset.y, -2.5f);
    EXPECT_EQ(read.m_StretchHeight, 1);
    // Counted for each object: the style read into a field, the one made for the null field and
    // both array elements must have had the call once, neither left out nor repeated.
    EXPECT_EQ(target->style->afterDeserializeCalls, 1);
    ASSERT_NE(target->missingStyle, nullptr);
    EXPECT_EQ(RecordOf<GUIStyle>(target->missingStyle).m_RichText, 1);
    EXPECT_EQ(target->missingStyle->afterDeserializeCalls, 1);
    ASSERT_EQ(LengthOf(target->styles), 2u);
    for (uint32_t index = 0; index < 2; ++index)
    {
        auto* element = reinterpret_cast<Managed::FieldTransferTests::TestStyle*>(
            GetScriptingArrayObjectElement(reinterpret_cast<ScriptingArrayPtr>(target->styles), index));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->afterDeserializeCalls, 1);
        EXPECT_EQ(RecordOf<GUIStyle>(element).m_StretchWidth, 1) << "default styles were written";
    }
    EXPECT_EQ(target->after, 77);
    // The class keeps its records in a static container that outlives this test, so it is emptied
    // by hand once the last record has been looked at.
    Managed::FieldTransferTests::TestStyle::s_Records.clear();
}

// Adds the lists of kinds 9 and 8 to every class's cache, as a serialization module would.
void AddKindsNineAndEight(ScriptingClassPtr klass, ManagedTransferCache& cache, uint8_t* depthErrorReported)
{
    // The order of the keys is the order of the slots: after the five prebuilt lists, 0x0009 takes
    // slot 5 and 0x0008 slot 6. The results are not needed, since two more lists still fit.
    for (ManagedTransferKey key : {0x0009, 0x0008})
        BuildExtraCommandList(key, klass, cache, depthErrorReported);
}

TEST_F(ManagedFieldTransferTest, ACacheBuilderAddsItsKeysWithTheTablesOfTheirKinds)
{
    // Kind 9 shares kind 1's handlers; kind 8 has no table and gets an empty list.
    auto* nine = VORUN_NEW(ManagedTransferHandlerTable, kMemSerialization)();
    // The array gets the same memory label as the table itself before it is filled, so the entries
    // are allocated under that label too.
    nine->entries = dynamic_array<ManagedTransferHandlerEntry>(MemLabelId(kMemSerialization));
    FillBinaryReadHandlerTable(*nine);
    // The table must be installed before the first request to the cache. A list is built from the
    // table its kind has at that moment, and without one it would stay empty, as that of kind 8
    // does.
    SetManagedTransferHandlerTable(static_cast<ManagedTransferKind>(9), nine);
    ASSERT_TRUE(RegisterManagedTransferCacheBuilder(&AddKindsNineAndEight));
    const auto cache = CreateMonoScriptCache(TestClass("Item"));
    // This request builds all lists, the two extra ones included, so the next two calls only look
    // up what is there.
    const ManagedCommandArray* read = GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr);
    const ManagedCommandArray* extra = GetManagedTransferCommands(cache.get(), 0x0009, nullptr);
    const ManagedCommandArray* empty = GetManagedTransferCommands(cache.get(), 0x0008, nullptr);
    // The builder is removed as soon as the lists exist, ahead of the assertions, because a fatal
    // one would leave the test with the builder still registered.
    EXPECT_TRUE(UnregisterManagedTransferCacheBuilder(&AddKindsNineAndEight));
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(cache->GetTransferCache()->count, 7);
    EXPECT_EQ(cache->GetTransferCache()->slots[5].key, 0x0009);
    EXPECT_EQ(cache->GetTransferCache()->slots[6].key, 0x0008);
    EXPECT_EQ(CommandNames(*extra), CommandNames(*read));
    // An empty list differs from a missing one: kind 8 has its slot and a valid pointer, only no
    // commands, whereas an unknown key gives null.
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(GetManagedTransferCommands(cache.get(), 0x0109, nullptr), nullptr) << "both key bytes are compared";
}
} // namespace
