// JsonUtility.FromJson through the managed wrapper, its internal call and the JSON read kind,
// on classes of a test assembly loaded beside the engine's.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleResources.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/Public/IIMGUI.h"
#include "Modules/JSONSerialize/Bindings/JSONSerializeModule.h"
#include "Modules/JSONSerialize/Bindings/JsonUtilityBindings.h"
#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Mono/ManagedFieldTransferTestFixture.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Managed::JsonFieldTests
{
// The classes below are declared into this assembly; the fixture's StartScripting call loads the
// same file name from Managed/, so the two must agree.
inline constexpr char kAssembly[] = "JsonFieldTests.dll";

// The nested class of these tests, used as a single field and as an array element. With a number
// and a string it can show one member being read while the other stays.
struct Inner : System::Object
{
    int32_t id;
    TorvicString* label;
};

// A struct without an object header: it lies directly inside its owner or array, and has to be
// unboxed when it is the root object.
struct Point
{
    int32_t x;
    int32_t y;
};

// Four Int32 as the compiler lays out a fixed-size buffer.
struct Buffer4
{
    int32_t FixedElementField;
    // Room for elements 1 to 3, so buffer element i is rest[i - 1]. These are not declared to the
    // runtime as fields, but they bring the struct to 16 bytes, from which the element count
    // follows.
    int32_t rest[3];
};

// Fixed-size buffers exist only in structs.
struct BufferHolder
{
    Buffer4 buffer;
};

// The main root class, with fields of many kinds in one object, so that a single JSON text can
// test them together.
struct Sample : System::Object
{
    int32_t count;
    bool flag;
    float ratio;
    int64_t big;
    uint16_t letter;
    TorvicString* name;
    VorunEngine::Vector3 position;
    VorunEngine::Color32 tint;
    VorunEngine::LayerMask mask;
    VorunEngine::Matrix4x4 matrix;
    TorvicArrayOf<int32_t>* values;
    TorvicArrayOf<TorvicString*>* names;
    Inner* inner;
    TorvicArrayOf<Inner*>* items;
    Point point;
    BufferHolder holder;
    // Counts the callback, so that a missing call and a doubled one both show.
    int32_t afterDeserializeCalls;

    void Construct()
    {
        // Values other than zero, so that a field left alone by the reader can be told from one
        // set to its zero value.
        count = 5;
        ratio = 0.5f;
    }
    // Empty, but ISerializationCallbackReceiver has both methods, and writing a Sample calls this
    // one.
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() { ++afterDeserializeCalls; }
};

// Exists only to be refused by FromJson.
struct AbstractSample : System::Object
{
};

// The style class the test's module interface reports: the first field points at its record.
struct Style : System::Object
{
    // A raw pointer that owns nothing; tests follow it to see what was read into the native
    // record.
    void* m_Ptr;
    int32_t afterDeserializeCalls;
    // The records belong to the test, which frees them at its end.
    static inline std::vector<std::unique_ptr<GUIStyle>> s_Records;
    void Construct()
    {
        // The vector holds pointers and not records, so its growth does not move a record that an
        // earlier object's m_Ptr points at.
        s_Records.push_back(std::make_unique<GUIStyle>());
        m_Ptr = s_Records.back().get();
    }
    void InternalOnAfterDeserialize() { ++afterDeserializeCalls; }
};

// Nested, so that former field names of its class apply inside it.
struct Renamed : System::Object
{
    // One field for each lookup that has to know former names: a single value, an array of plain
    // values and an array of nested objects.
    int32_t count;
    TorvicArrayOf<int32_t>* values;
    TorvicArrayOf<Inner*>* items;
};

// The root class for the special cases. It has no constructor of its own, so its fields start as
// zero or null before the read.
struct Edges : System::Object
{
    uint8_t small;
    // Declared here as the open generic class; the edge fixture's SetUp replaces the field's type
    // by List<int>.
    System::Collections::Generic::List_1* list;
    // Has the same name as Renamed::values, so that a former name registered for Renamed can be
    // shown not to apply here.
    TorvicArrayOf<int32_t>* values;
    Style* style;
    TorvicArrayOf<Style*>* styles;
    Renamed* renamed;
    TorvicArrayOf<Point>* points;
    TorvicArrayOf<Inner*>* inners;
};

// The strings given here are the JSON member names, and the class's name is the one under which
// RegisterRenamedField files a former name.
TORVIC_CLASS(kAssembly, Inner, System::Object, "Json", "Inner", kTorvicSerializableClass)
{
    Field("id", &Inner::id);
    Field("label", &Inner::label);
}
TORVIC_CLASS(kAssembly, Point, System::ValueType, "Json", "Point", kTorvicSerializableStruct)
{
    Field("x", &Point::x);
    Field("y", &Point::y);
}
TORVIC_CLASS(kAssembly, Buffer4, System::ValueType, "Json", "Buffer4", kTorvicSerializableStruct)
{
    // Only the first element is a field; the others are reached by their distance from it.
    Field("FixedElementField", &Buffer4::FixedElementField);
}
TORVIC_CLASS(kAssembly, BufferHolder, System::ValueType, "Json", "BufferHolder", kTorvicSerializableStruct)
{
    // The attribute marks the field as a fixed-size buffer; by its type alone it is just a struct
    // with one Int32 field.
    Field("buffer", &BufferHolder::buffer).Attribute<System::Runtime::CompilerServices::FixedBufferAttribute>();
}
TORVIC_CLASS(kAssembly, Sample, System::Object, "Json", "Sample", kTorvicSerializableClass)
{
    // Sample's two callbacks belong to this interface, and their methods are declared below under
    // the interface's method names.
    Implements<VorunEngine::ISerializationCallbackReceiver>();
    Field("count", &Sample::count);
    Field("flag", &Sample::flag);
    Field("ratio", &Sample::ratio);
    Field("big", &Sample::big);
    Field("letter", &Sample::letter);
    Field("name", &Sample::name);
    Field("position", &Sample::position);
    Field("tint", &Sample::tint);
    Field("mask", &Sample::mask);
    Field("matrix", &Sample::matrix);
    Field("values", &Sample::values);
    Field("names", &Sample::names);
    Field("inner", &Sample::inner);
    Field("items", &Sample::items);
    Field("point", &Sample::point);
    Field("holder", &Sample::holder);
    // Private, so it is not serialised: it is missing from written text.
    Field("afterDeserializeCalls", &Sample::afterDeserializeCalls, kTorvicFieldPrivate);
    Constructor<&Sample::Construct>();
    Virtual<&Sample::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&Sample::OnAfterDeserialize>("OnAfterDeserialize");
}
// Serialisable like the others, so that the abstract flag is what gets it refused.
TORVIC_CLASS(kAssembly, AbstractSample, System::Object, "Json", "AbstractSample",
             kTorvicSerializableClass | kTorvicTypeAbstract)
{
}
// Not marked serialisable: its contents are read as a native style record, because the edge
// fixture reports this class as the style class.
TORVIC_CLASS(kAssembly, Style, System::Object, "Json", "Style", kTorvicTypePublic)
{
    Field("m_Ptr", &Style::m_Ptr, kTorvicFieldPrivate);
    Field("afterDeserializeCalls", &Style::afterDeserializeCalls, kTorvicFieldPrivate);
    Constructor<&Style::Construct>();
    Method<&Style::InternalOnAfterDeserialize>("InternalOnAfterDeserialize", kTorvicMethodPrivate);
}
TORVIC_CLASS(kAssembly, Renamed, System::Object, "Json", "Renamed", kTorvicSerializableClass)
{
    Field("count", &Renamed::count);
    Field("values", &Renamed::values);
    Field("items", &Renamed::items);
}
TORVIC_CLASS(kAssembly, Edges, System::Object, "Json", "Edges", kTorvicSerializableClass)
{
    Field("small", &Edges::small);
    Field("list", &Edges::list);
    Field("values", &Edges::values);
    Field("style", &Edges::style);
    Field("styles", &Edges::styles);
    Field("renamed", &Edges::renamed);
    Field("points", &Edges::points);
    Field("inners", &Edges::inners);
}
} // namespace Managed::JsonFieldTests

namespace
{
namespace Json = Managed::JsonFieldTests;
using Managed::VorunEngine::JsonUtility;

class ObjectModelEnvironment : public testing::Environment
{
  public:
    // Brought up once for the whole test program and taken down after the last test, not once per
    // test.
    void SetUp() override { InitializeObjectModel(nullptr); }
    void TearDown() override { CleanupObjectModel(); }
};
// Registered during static initialisation, so it is in place before the tests are run. The test
// framework owns the environment and deletes it.
testing::Environment* const g_ObjectModel = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);

TorvicString* String(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
// Null gets a text of its own, so that a comparison can tell it from an empty string.
std::string Text(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "<null>"; }

template <class T> Managed::System::Type* TypeOf()
{
    return reinterpret_cast<Managed::System::Type*>(ScriptingClassGetSystemType(TorvicClassOf<T>()));
}

// Both strings stay empty when nothing was raised, so a comparison with an expected class name
// fails in that case.
struct Raised
{
    std::string klass;
    std::string message;
};
// Runs the body and reports the managed exception it raises. Exceptions of other C++ types are not
// caught here and reach the test framework.
Raised RaisedBy(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        auto* object = reinterpret_cast<Managed::System::Exception*>(exception.GetObject());
        // Class name and message are copied into std::string while the exception is still held, so
        // the result does not depend on the managed object.
        return {object->klass->name, Text(object->_message)};
    }
    return {};
}

class JsonUtilityTest : public ManagedFieldTransferFixture
{
  protected:
    void SetUp() override
    {
        // The internal calls and the JSON module are set up before the runtime starts with the
        // test assembly. TearDown goes the other way round and stops the runtime before the module
        // is cleaned up.
        RegisterAllInternalCalls();
        InitializeJSONSerializeModule();
        StartScripting("Managed/JsonFieldTests.dll");
    }
    void TearDown() override
    {
        ManagedFieldTransferFixture::TearDown();
        CleanupJSONSerializeModule();
    }

    // Goes through the managed wrapper, so a parse error leaves as a managed exception; the
    // internal functions would hand it back as text.
    static Json::Sample* Read(const char* json)
    {
        return reinterpret_cast<Json::Sample*>(JsonUtility::FromJson(String(json), TypeOf<Json::Sample>()));
    }
};

TEST_F(JsonUtilityTest, MembersReadIntoTheirFieldsAndAbsentOnesKeepTheConstructorsValues)
{
    Json::Sample* sample = Read(R"({"flag":true,"ratio":2.5,"big":"x","letter":65,"name":"caf\u00e9",
        "position":{"x":1,"z":3},"tint":{"r":255,"g":128,"b":0,"a":7},"mask":{"m_Bits":32},
        "matrix":{"e03":7,"e30":-1},"names":["a","b"],"inner":{"id":4,"label":"in"},"point":{"x":-2,"y":9}, "unknown":1})");
    ASSERT_NE(sample, nullptr);
    // No member in the text, so this is still the 5 from Construct.
    EXPECT_EQ(sample->count, 5);
    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(sample->ratio, 2.5f);
    // "x" is not a number: the member is present, so the field is read, and comes out as 0 without
    // an error.
    EXPECT_EQ(sample->big, 0);
    EXPECT_EQ(sample->letter, u'A');
    // The escape stands for U+00E9, which is the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(Text(sample->name), "caf\xC3\xA9");
    EXPECT_EQ(sample->position.x, 1.0f);
    // Absent inside a nested value: y stays at the zero it had while x and z are set.
    EXPECT_EQ(sample->position.y, 0.0f);
    EXPECT_EQ(sample->position.z, 3.0f);
    EXPECT_EQ(sample->tint.r, 255);
    EXPECT_EQ(sample->tint.g, 128);
    EXPECT_EQ(sample->tint.a, 7);
    // A bit field without a version widens bit 5.
    EXPECT_EQ(static_cast<uint32_t>(sample->mask.mask), 0xFFFF0020u);
    // "e" row column: row 0, column 3 is the translation's x; nothing else moves.
    EXPECT_EQ(sample->matrix.e03, 7.0f);
    EXPECT_EQ(sample->matrix.e30, -1.0f);
    EXPECT_EQ(sample->matrix.e13, 0.0f);
    EXPECT_EQ(sample->matrix.e00, 0.0f);
    ASSERT_EQ(LengthOf(sample->names), 2u);
    EXPECT_EQ(Text(TorvicArrayAt(sample->names, 1)), "b");
    ASSERT_NE(sample->inner, nullptr);
    EXPECT_EQ(sample->inner->id, 4);
    EXPECT_EQ(Text(sample->inner->label), "in");
    EXPECT_EQ(sample->point.x, -2);
    EXPECT_EQ(sample->point.y, 9);
    // One root object read gives one callback.
    EXPECT_EQ(sample->afterDeserializeCalls, 1);

    // An empty object still runs the class's commands: the constructor's values stay, a null
    // string stays null and the callback is called.
    Json::Sample* empty = Read("{}");
    EXPECT_EQ(empty->count, 5);
    EXPECT_EQ(empty->ratio, 0.5f);
    EXPECT_EQ(empty->name, nullptr);
    // A null nested class field gets an instance even without its member.
    ASSERT_NE(empty->inner, nullptr);
    EXPECT_EQ(empty->inner->id, 0);
    EXPECT_EQ(empty->afterDeserializeCalls, 1);
}

TEST_F(JsonUtilityTest, BooleansReadTrueOneAndNumericTextsAsTrue)
{
    // Quotes make the difference: the literal true and the text "1" both read as true, but the
    // text "true" is not a number and reads as false.
    const std::pair<const char*, bool> cases[] = {
        {R"({"flag":true})", true},    {R"({"flag":1})", true},      {R"({"flag":"1"})", true},
        {R"({"flag":"true"})", false}, {R"({"flag":false})", false}, {R"({"flag":0})", false},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(Read(json)->flag, expected) << json;
}

TEST_F(JsonUtilityTest, ArraysKeepTheirObjectAtTheSameLengthAndFixedBuffersTakeWhatFits)
{
    Json::Sample* sample = Read("{}");
    ScriptingClassPtr intClass = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32");
    // Set by hand, because reading {} leaves the field null and the test needs an existing array
    // whose identity it can compare.
    sample->values = NewArray<int32_t>(intClass, {1, 2, 3});
    TorvicArrayOf<int32_t>* before = sample->values;
    // Four distinct values, so that elements the JSON does not reach can be recognised later.
    sample->holder.buffer = {10, {11, 12, 13}};
    EngineString error;
    // Three values for an array of three: the same array object is filled. Two values for a buffer
    // of four: 10 and 11 become 1 and 2, while 12 and 13 stay.
    ASSERT_TRUE(DeserializeJsonOverwrite(EngineString(R"({"values":[7,8,9],"holder":{"buffer":[1,2]}})"),
                                         reinterpret_cast<ScriptingObjectPtr>(sample), error, 0));
    EXPECT_EQ(sample->values, before);
    EXPECT_EQ(ElementAt<int32_t>(sample->values, 2), 9);
    EXPECT_EQ(sample->holder.buffer.FixedElementField, 1);
    EXPECT_EQ(sample->holder.buffer.rest[0], 2);
    EXPECT_EQ(sample->holder.buffer.rest[1], 12);
    EXPECT_EQ(sample->holder.buffer.rest[2], 13);

    // One value for an array of three makes a new array. Of the six buffer values the first four
    // fit, and 5 and 6 are dropped.
    ASSERT_TRUE(DeserializeJsonOverwrite(EngineString(R"({"values":[1],"holder":{"buffer":[1,2,3,4,5,6]}})"),
                                         reinterpret_cast<ScriptingObjectPtr>(sample), error, 0));
    EXPECT_NE(sample->values, before);
    EXPECT_EQ(LengthOf(sample->values), 1u);
    // rest[2] is the buffer's last element, so it holds the fourth value.
    EXPECT_EQ(sample->holder.buffer.rest[2], 4);
}

TEST_F(JsonUtilityTest, ArraysOfNestedObjectsFollowTheNode)
{
    Json::Sample* sample = Read(R"({"items":[{"id":1},{"id":2,"label":"two"}]})");
    ASSERT_EQ(LengthOf(sample->items), 2u);
    EXPECT_EQ(TorvicArrayAt(sample->items, 0)->id, 1);
    EXPECT_EQ(Text(TorvicArrayAt(sample->items, 1)->label), "two");

    EngineString error;
    // A null member is not an absent one: it empties the array, where leaving the member out would
    // keep the two items.
    ASSERT_TRUE(DeserializeJsonOverwrite(EngineString(R"({"items":null})"),
                                         reinterpret_cast<ScriptingObjectPtr>(sample), error, 0));
    EXPECT_EQ(LengthOf(sample->items), 0u);

    // Capturing starts before the read, since the messages are logged while the fields are
    // transferred.
    LogCapture log;
    Json::Sample* wrong = Read(R"({"items":{"id":1},"values":7})");
    // One message for the object given to items and one for the number given to values.
    EXPECT_EQ(log.CountMessage("Unexpected node type."), 2u);
    ASSERT_NE(wrong, nullptr);
    // The member counts as read with no elements: the plain array becomes empty, the array of
    // nested objects is left alone.
    ASSERT_NE(wrong->values, nullptr);
    EXPECT_EQ(LengthOf(wrong->values), 0u);
    EXPECT_EQ(wrong->items, nullptr);
}

TEST_F(JsonUtilityTest, FromJsonRefusesWhatItCannotMake)
{
    // Empty and null text return null without raising, so these stand apart from the cases below.
    EXPECT_EQ(JsonUtility::FromJson(String(""), TypeOf<Json::Sample>()), nullptr);
    EXPECT_EQ(JsonUtility::FromJson(nullptr, TypeOf<Json::Sample>()), nullptr);
    struct Case
    {
        const char* json;
        Managed::System::Type* type;
        const char* klass;
        // Null where the wording is not compared, only the exception's class.
        const char* message;
    };
    const Case cases[] = {
        {"{}", nullptr, "ArgumentNullException", nullptr},
        {"{}", TypeOf<Json::AbstractSample>(), "ArgumentException",
         "Cannot deserialize JSON to new instances of type 'AbstractSample.'"},
        {"[1]", TypeOf<Json::Sample>(), "ArgumentException", "JSON must represent an object type."},
        {R"({"count":)", TypeOf<Json::Sample>(), "ArgumentException", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        // The type is passed as it stands, so that the first case can hand a null type to the
        // wrapper.
        const Raised raised = RaisedBy([&] { JsonUtility::FromJson(String(c.json), c.type); });
        EXPECT_EQ(raised.klass, c.klass);
        if (c.message != nullptr)
        {
            EXPECT_EQ(raised.message, c.message);
        }
    }
    const Raised truncated = RaisedBy([] { Read(R"({"count":)"); });
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the parser's own wording open.
    EXPECT_EQ(truncated.message.rfind("JSON parse error: ", 0), 0u) << truncated.message;
}

TEST_F(JsonUtilityTest, AStructComesBackBoxed)
{
    auto* boxed = JsonUtility::FromJson(String(R"({"x":3,"y":4})"), TypeOf<Json::Point>());
    ASSERT_NE(boxed, nullptr);
    // The result must be an object of the struct's own class.
    EXPECT_EQ(reinterpret_cast<TorvicObject*>(boxed)->klass, TorvicClassOf<Json::Point>());
    // The value lies behind the box's object header, so the pointer has to come from unboxing; a
    // cast of the box would read the header as x and y.
    const auto* point =
        static_cast<const Json::Point*>(ScriptingObjectUnbox(reinterpret_cast<ScriptingObjectPtr>(boxed)));
    EXPECT_EQ(point->x, 3);
    EXPECT_EQ(point->y, 4);
}
// The write kind in the shapes the read kind reads: a written object read back writes the same text.
TEST_F(JsonUtilityTest, WrittenFieldsReadBackToTheSameText)
{
    // The first item has no label and count is left out, so the written text must show a null
    // string and a constructor value as well.
    Json::Sample* sample = Read(R"({"flag":true,"letter":65,"name":"caf\u00e9","values":[7,8],"names":["a","b"],
        "tint":{"r":255,"g":128,"b":0,"a":7},"items":[{"id":1},{"id":2,"label":"two"}],"point":{"x":-2,"y":9},
        "holder":{"buffer":[1,2,3,4]}})");
    ASSERT_NE(sample, nullptr);
    // The assignment copies the characters before the temporary EngineString is destroyed at the
    // end of the statement.
    const std::string text = SerializeManagedObjectToJson(reinterpret_cast<ScriptingObjectPtr>(sample), 0, 0).c_str();
    // Members are looked for one by one, so the check does not depend on their order or on how the
    // other fields are written. The first item's null label appears as "".
    for (const char* member : {R"("count":5)", R"("flag":true)", R"("letter":65)", "\"name\":\"caf\xc3\xa9\"",
                               R"("values":[7,8])", R"("names":["a","b"])", R"("tint":{"r":255,"g":128,"b":0,"a":7})",
                               R"("items":[{"id":1,"label":""},{"id":2,"label":"two"}])", R"("point":{"x":-2,"y":9})",
                               R"("holder":{"buffer":[1,2,3,4]})"})
        EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;
    EXPECT_EQ(text.find("afterDeserializeCalls"), std::string::npos) << "a private field is not written";

    Json::Sample* again = Read(text.c_str());
    ASSERT_NE(again, nullptr);
    // The objects differ but the texts do not: the null label was written as "", read back as an
    // empty string and written as "" again.
    EXPECT_EQ(SerializeManagedObjectToJson(reinterpret_cast<ScriptingObjectPtr>(again), 0, 0).c_str(), text);
    // Bit 0 of the second argument asks for indented text. The expected start has count first, as
    // the first field declared in Sample, indented by four spaces.
    const std::string pretty = SerializeManagedObjectToJson(reinterpret_cast<ScriptingObjectPtr>(again), 1, 0).c_str();
    EXPECT_EQ(pretty.rfind("{\n    \"count\": 5,\n", 0), 0u) << pretty;
}

// Null strings are written empty and null arrays as []; a null nested class field gets its new
// instance first, as reading would give it, while a null array field stays null.
TEST_F(JsonUtilityTest, NullFieldsAreWrittenAsTheirEmptyForms)
{
    Json::Sample* sample = Read("{}");
    ASSERT_NE(sample, nullptr);
    sample->name = nullptr;
    sample->values = nullptr;
    sample->names = nullptr;
    // Reading {} has already given inner an instance, so it must be set back to null for the
    // writer to meet a null one.
    sample->inner = nullptr;
    sample->items = nullptr;
    const std::string text = SerializeManagedObjectToJson(reinterpret_cast<ScriptingObjectPtr>(sample), 0, 0).c_str();
    // The buffer shows all four elements, since its length comes from the type and not from its
    // contents.
    for (const char* member : {R"("flag":false)", R"("name":"")", R"("values":[])", R"("names":[])",
                               R"("inner":{"id":0,"label":""})", R"("items":[])", R"("holder":{"buffer":[0,0,0,0]})"})
        EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;
    // Writing changed the object here: the instance made for the null field was stored, while the
    // [] written for values was not.
    EXPECT_NE(sample->inner, nullptr);
    EXPECT_EQ(sample->values, nullptr);
}

// With a module interface that reports the test's style class, so style fields have their entry.
class JsonUtilityEdgeTest : public JsonUtilityTest
{
  protected:
    class StyleIMGUI : public IIMGUI
    {
      public:
        // Asks for the class on each call, so nothing is looked up when the fixture object is
        // constructed, before the runtime has started.
        ScriptingClassPtr GetGUIStyleClass() override { return TorvicClassOf<Json::Style>(); }
    };

    void SetUp() override
    {
        // Set before the base class starts scripting, so that the test's style class is reported
        // from the start of the runtime.
        SetIIMGUI(&m_IMGUI);
        JsonUtilityTest::SetUp();
        // Compiled code declares the field as List<int>; the inflated class exists only once the
        // runtime runs.
        ScriptingClassGetFieldByName(TorvicClassOf<Json::Edges>(), "list")->type =
            ScriptingClassGetType(Managed::System::Collections::Generic::List<int32_t>::Class());
    }
    void TearDown() override
    {
        // The runtime stops before the records are freed, because the managed styles point at them
        // without owning them.
        JsonUtilityTest::TearDown();
        SetIIMGUI(nullptr);
        Json::Style::s_Records.clear();
    }

    static Json::Edges* ReadEdges(const char* json)
    {
        return reinterpret_cast<Json::Edges*>(JsonUtility::FromJson(String(json), TypeOf<Json::Edges>()));
    }

    // A member, so the pointer given to SetIIMGUI stays valid until TearDown has replaced it by
    // null.
    StyleIMGUI m_IMGUI;
};

TEST_F(JsonUtilityEdgeTest, AByteIsAPlainNumberAndANullListBecomesAnEmptyOne)
{
    Json::Edges* edges = ReadEdges(R"({"small":true})");
    ASSERT_NE(edges, nullptr);
    // The literal true becomes 1 only for Boolean fields; for a byte it is no number and reads as
    // 0.
    EXPECT_EQ(edges->small, 0) << "a byte carries no Boolean flag";
    EXPECT_EQ(ReadEdges(R"({"small":200})")->small, 200);
    ASSERT_NE(edges->list, nullptr) << "the list is created and stored although its member is absent";
    EXPECT_EQ(edges->list->_size, 0);
    EXPECT_EQ(edges->values, nullptr) << "a null array field stays null when its member is absent";

    Json::Edges* listed = ReadEdges(R"({"list":[4,5,6]})");
    ASSERT_NE(listed->list, nullptr);
    // The size is checked on the list and not on its item array, which may be longer than the
    // number of elements in use.
    ASSERT_EQ(listed->list->_size, 3);
    EXPECT_EQ(ElementAt<int32_t>(listed->list->_items, 2), 6);
}

// Arrays are found under a former name of their field as single values are.
TEST_F(JsonUtilityEdgeTest, ArraysAreReadUnderTheFormerNamesOfTheirFields)
{
    // The arguments are the class, the former name and the current one; the text below uses only
    // the former names.
    RegisterRenamedField("Renamed", "oldCount", "count");
    RegisterRenamedField("Renamed", "oldValues", "values");
    RegisterRenamedField("Renamed", "oldItems", "items");
    Json::Edges* edges = ReadEdges(R"({"renamed":{"oldCount":3,"oldValues":[4,5],"oldItems":[{"id":6},{"id":7}]}})");
    ASSERT_NE(edges, nullptr);
    ASSERT_NE(edges->renamed, nullptr);
    EXPECT_EQ(edges->renamed->count, 3);
    ASSERT_EQ(LengthOf(edges->renamed->values), 2u);
    EXPECT_EQ(ElementAt<int32_t>(edges->renamed->values, 1), 5);
    ASSERT_EQ(LengthOf(edges->renamed->items), 2u);
    EXPECT_EQ(TorvicArrayAt(edges->renamed->items, 1)->id, 7);

    // The current name wins; outside the renamed class the former names mean nothing.
    edges = ReadEdges(R"({"renamed":{"values":[1],"oldValues":[4,5]},"oldValues":[9]})");
    // One element means that [1] was taken under the current name; [4,5] under the former name
    // would have given two.
    ASSERT_EQ(LengthOf(edges->renamed->values), 1u);
    // The outer "oldValues":[9] would have filled this field if the former name applied outside
    // Renamed.
    EXPECT_EQ(edges->values, nullptr);
}

TEST_F(JsonUtilityEdgeTest, AStyleReadsOverDefaultsAndThenRereadsItsRecord)
{
    // The second style is an empty object, which must still produce a style with its callback run.
    Json::Edges* edges = ReadEdges(R"({"style":{"m_FontSize":12},"styles":[{"m_Name":"a"},{}]})");
    ASSERT_NE(edges, nullptr);
    ASSERT_NE(edges->style, nullptr);
    // A reference to the native record itself, so the same variable shows the new values after the
    // second read below.
    const GUIStyle& style = *static_cast<const GUIStyle*>(edges->style->m_Ptr);
    EXPECT_EQ(style.m_FontSize, 12);
    EXPECT_STREQ(style.m_Name.c_str(), "");
    // Not in the text, so this and the checks that follow show the defaults of a new record.
    EXPECT_EQ(style.m_RichText, 1);
    EXPECT_EQ(style.m_StretchWidth, 1);
    EXPECT_EQ(style.m_StretchHeight, 0);
    EXPECT_EQ(style.m_States[3].textColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(style.m_Padding.left, 0);
    EXPECT_EQ(edges->style->afterDeserializeCalls, 1);
    ASSERT_EQ(LengthOf(edges->styles), 2u);
    // Both elements had the callback once, including the one read from {}.
    for (uint32_t index = 0; index < 2; ++index)
        EXPECT_EQ(TorvicArrayAt(edges->styles, index)->afterDeserializeCalls, 1) << index;
    EXPECT_STREQ(static_cast<const GUIStyle*>(TorvicArrayAt(edges->styles, 0)->m_Ptr)->m_Name.c_str(), "a");

    // A member read again takes the defaults, not the object's earlier values.
    Json::Style* before = edges->style;
    EngineString error;
    ASSERT_TRUE(DeserializeJsonOverwrite(EngineString(R"({"style":{"m_Name":"b"}})"),
                                         reinterpret_cast<ScriptingObjectPtr>(edges), error, 0));
    // The managed object is kept and its record rewritten: the name becomes "b", and the font size
    // falls from 12 to the default 0 because the member does not mention it.
    EXPECT_EQ(edges->style, before);
    EXPECT_EQ(style.m_FontSize, 0);
    EXPECT_STREQ(style.m_Name.c_str(), "b");
    // One call for the first read and one for this one.
    EXPECT_EQ(edges->style->afterDeserializeCalls, 2);
}
// Each element is its own node under the element class's name, so former names of that class
// apply inside it; struct elements are read in place and class elements keep their objects.
TEST_F(JsonUtilityEdgeTest, ElementsOfNestedArraysAreReadInPlaceUnderTheirClassName)
{
    // Each point names only one of its fields, so the other must stay 0 and must not take over a
    // value from its neighbour.
    Json::Edges* edges = ReadEdges(R"({"points":[{"x":1},{"y":2}],"inners":[{"id":3}]})");
    ASSERT_NE(edges, nullptr);
    ASSERT_EQ(LengthOf(edges->points), 2u);
    EXPECT_EQ(ElementAt<Json::Point>(edges->points, 0).x, 1);
    EXPECT_EQ(ElementAt<Json::Point>(edges->points, 0).y, 0);
    EXPECT_EQ(ElementAt<Json::Point>(edges->points, 1).y, 2);
    Json::Inner* inner = TorvicArrayAt(edges->inners, 0);
    // A marker: an element replaced by a new Inner would have a null label.
    inner->label = String("kept");

    // Registered for the element's class, not for Edges, which holds the array.
    RegisterRenamedField("Inner", "oldId", "id");
    EngineString error;
    ASSERT_TRUE(DeserializeJsonOverwrite(EngineString(R"({"points":null,"inners":[{"oldId":9}]})"),
                                         reinterpret_cast<ScriptingObjectPtr>(edges), error, 0));
    EXPECT_EQ(LengthOf(edges->points), 0u);
    // The array had one element and the text has one, so the element object stays and only its id
    // changes, from 3 to 9.
    ASSERT_EQ(TorvicArrayAt(edges->inners, 0), inner);
    EXPECT_EQ(inner->id, 9);
    EXPECT_EQ(Text(inner->label), "kept");

    // An empty array is kept for a null node; a member of another kind leaves things as they are.
    TorvicArrayOf<Json::Point>* empty = edges->points;
    ASSERT_TRUE(DeserializeJsonOverwrite(EngineString(R"({"points":null,"inners":5,"renamed":7})"),
                                         reinterpret_cast<ScriptingObjectPtr>(edges), error, 0));
    // The array was already empty, so null gives it no new object.
    EXPECT_EQ(edges->points, empty);
    // The number 5 is no array: the elements stay as they were and none is removed.
    EXPECT_EQ(TorvicArrayAt(edges->inners, 0), inner);
    EXPECT_NE(edges->renamed, nullptr);
}
} // namespace

namespace
{
// A style names its font and its states' backgrounds by instance id, in objects of one member;
// other object references keep their file and path ids.
TEST(JsonGUIStyle, TheFontAndTheBackgroundsAreObjectsOfTheirInstanceID)
{
    // A native record written straight through the JSON writer, so this test needs neither the
    // fixture nor a managed runtime.
    GUIStyle style;
    // Two different ids, so that a mix-up of font and background would show.
    style.m_Font = 4321;
    style.m_States[0].background = 77;
    JsonDocumentWrite writer(0);
    writer.Transfer("s", style);
    EngineString text;
    writer.OutputToString(text, 0);
    EXPECT_NE(text.find("\"m_Font\":{\"instanceID\":4321}"), EngineString::npos) << text.c_str();
    EXPECT_NE(text.find("\"m_Normal\":{\"m_Background\":{\"instanceID\":77}"), EngineString::npos) << text.c_str();
    // The whole text is searched, so this covers the font and all backgrounds, including those
    // that were not set.
    EXPECT_EQ(text.find("m_FileID"), EngineString::npos) << text.c_str();

    EngineString error;
    // The parser is given the text's own buffer here and no copy, so the string must outlive the
    // reader and is not used for its contents afterwards.
    std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(text.data(), error, 0);
    ASSERT_NE(reader, nullptr) << error.c_str();
    // A new record, so both ids can have come only from the JSON.
    GUIStyle read;
    reader->Transfer("s", read);
    EXPECT_EQ(read.m_Font, 4321);
    EXPECT_EQ(read.m_States[0].background, 77);
}
} // namespace
