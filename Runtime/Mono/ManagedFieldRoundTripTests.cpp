/*
 * Tests that a script object with many kinds of fields comes through the transfers intact.
 * RoundTripScript describes such a class to the runtime, and the fixture builds its command cache
 * and fills instances with known values. Most data goes through Write, then Read or ReadChecked,
 * and ExpectSameFields compares the result with the source. Tests for older layouts rename nodes
 * in the type tree while leaving the bytes alone, and the remap tests run passes over the object
 * references. Native records made on the way are released in TearDown.
 */
#include "Runtime/Mono/ManagedFieldTransferTestClasses.h"

#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"

#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleIntegerValues.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/BaseClasses/TempRemapTable.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/NativeRecordTestRelease.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/ScriptTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Managed::FieldTransferTests
{
using System::Collections::Generic::List_1;

// One field of every entry class in table order (the GUI style last), then arrays of plain,
// text and engine-backed values, a List, a fixed buffer, a nested class, an array of it and
// engine object references. The reference fields hold VorunEngine.Object wrappers; the runtime
// defines that class at start-up, so the fixture gives them their types then.
using FormerName = VorunEngine::Serialization::FormerlySerializedAsAttribute;
using VorunEngine::Events::OlderKey;

// The order of the fields counts: a collecting pass is expected to meet style, styles, target and
// targets in this order.
struct RoundTripScript : System::Object
{
    int32_t number;
    bool flag;
    float single;
    TorvicString* text;
    VorunEngine::Vector3 position;
    VorunEngine::Vector3Int cell;
    VorunEngine::Vector2 uv;
    VorunEngine::Vector2Int pixel;
    VorunEngine::Quaternion rotation;
    VorunEngine::Color color;
    VorunEngine::Bounds bounds;
    VorunEngine::BoundsInt box;
    uint8_t byteValue;
    int16_t shortValue;
    int64_t big;
    char16_t letter;
    VorunEngine::Vector4 tangent;
    VorunEngine::Rect rect;
    VorunEngine::RectInt area;
    VorunEngine::Matrix4x4 matrix;
    VorunEngine::Color32 tint;
    VorunEngine::LayerMask layers;
    VorunEngine::PropertyName property;
    VorunEngine::AnimationCurve* curve;
    VorunEngine::Gradient* gradient;
    VorunEngine::RectOffset* offset;
    int8_t signedByte;
    uint16_t unsignedShort;
    uint32_t mask;
    uint64_t unsignedBig;
    double ratio;
    TestStyle* style;
    TorvicArrayOf<int32_t>* numbers;
    TorvicArrayOf<TorvicString*>* names;
    TorvicArrayOf<VorunEngine::Vector3>* path;
    TorvicArrayOf<VorunEngine::AnimationCurve*>* curves;
    TorvicArrayOf<VorunEngine::Gradient*>* gradients;
    TorvicArrayOf<VorunEngine::RectOffset*>* offsets;
    TorvicArrayOf<TestStyle*>* styles;
    // Declared as the bare List; its type argument is set in SetUp, because the command builder
    // takes a List's element class from there.
    List_1* list;
    // The buffer sits in a struct of its own, since the builder takes the fixed buffer path only
    // for fields with a parent.
    BufferHolder holder;
    Item* item;
    TorvicArrayOf<Item*>* items;
    System::Object* target;
    TorvicArrayOf<System::Object*>* targets;
};
// Binds each member to the name under which the runtime sees it. The tests use these names for
// tree nodes and field lookups, so the two have to change together.
TORVIC_CLASS(kAssembly, RoundTripScript, System::Object, "Fields", "RoundTripScript", kTorvicSerializableClass)
{
    Field("number", &RoundTripScript::number);
    Field("flag", &RoundTripScript::flag);
    Field("single", &RoundTripScript::single);
    // The attribute gives the field an older key, under which a checked read also finds it.
    Field("text", &RoundTripScript::text).Attribute<FormerName>(OlderKey("caption"));
    Field("position", &RoundTripScript::position);
    Field("cell", &RoundTripScript::cell);
    Field("uv", &RoundTripScript::uv);
    Field("pixel", &RoundTripScript::pixel);
    Field("rotation", &RoundTripScript::rotation);
    Field("color", &RoundTripScript::color);
    Field("bounds", &RoundTripScript::bounds);
    Field("box", &RoundTripScript::box);
    Field("byteValue", &RoundTripScript::byteValue);
    Field("shortValue", &RoundTripScript::shortValue);
    Field("big", &RoundTripScript::big);
    Field("letter", &RoundTripScript::letter);
    Field("tangent", &RoundTripScript::tangent);
    Field("rect", &RoundTripScript::rect);
    Field("area", &RoundTripScript::area);
    Field("matrix", &RoundTripScript::matrix);
    Field("tint", &RoundTripScript::tint);
    Field("layers", &RoundTripScript::layers);
    Field("property", &RoundTripScript::property);
    Field("curve", &RoundTripScript::curve);
    Field("gradient", &RoundTripScript::gradient);
    Field("offset", &RoundTripScript::offset);
    Field("signedByte", &RoundTripScript::signedByte);
    Field("unsignedShort", &RoundTripScript::unsignedShort);
    Field("mask", &RoundTripScript::mask);
    Field("unsignedBig", &RoundTripScript::unsignedBig);
    // Two former names on one field; the test stores the value under the second, so reading only
    // the first attribute would fail.
    Field("ratio", &RoundTripScript::ratio)
        .Attribute<FormerName>(OlderKey("scale"))
        .Attribute<FormerName>(OlderKey("factor"));
    Field("style", &RoundTripScript::style);
    Field("numbers", &RoundTripScript::numbers).Attribute<FormerName>(OlderKey("oldNumbers"));
    Field("names", &RoundTripScript::names);
    Field("path", &RoundTripScript::path);
    Field("curves", &RoundTripScript::curves);
    Field("gradients", &RoundTripScript::gradients);
    Field("offsets", &RoundTripScript::offsets);
    Field("styles", &RoundTripScript::styles);
    Field("list", &RoundTripScript::list);
    Field("holder", &RoundTripScript::holder);
    Field("item", &RoundTripScript::item).Attribute<FormerName>(OlderKey("thing"));
    Field("items", &RoundTripScript::items);
    Field("target", &RoundTripScript::target);
    Field("targets", &RoundTripScript::targets);
}
} // namespace Managed::FieldTransferTests

namespace ManagedFieldRoundTripTests
{
using namespace Managed::FieldTransferTests;
using namespace ManagedFieldTransferTesting;
using ManagedCurve = Managed::VorunEngine::AnimationCurve;
using ManagedGradient = Managed::VorunEngine::Gradient;
using ManagedOffset = Managed::VorunEngine::RectOffset;
using ManagedObject = Managed::System::Object;
using InMemoryTransfer::Bytes;

template <typename T> ScriptingObjectPtr AsObject(T* managed) { return reinterpret_cast<ScriptingObjectPtr>(managed); }

// Takes an untyped pointer so that arrays of curves, styles, items and strings can share it.
ScriptingObjectPtr ElementOf(void* array, int32_t index)
{
    return GetScriptingArrayObjectElement(static_cast<ScriptingArrayPtr>(array), index);
}

template <typename T> TorvicArrayOf<T*>* NewObjectArray(ScriptingClassPtr elementClass, std::vector<T*> elements)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(void*), elements.size());
    // A null in the list stays a null element, which the tests use to see what each transfer makes
    // of it.
    for (size_t index = 0; index < elements.size(); ++index)
        SetScriptingArrayObjectElement(array, index, AsObject(elements[index]));
    return reinterpret_cast<TorvicArrayOf<T*>*>(array);
}

template <typename T> void ExpectSameBytes(const T& expected, const T& actual, const char* name)
{
    // Compares bits and not values: 0.0 and -0.0 differ, and padding bytes would count too, so it
    // suits types without padding.
    EXPECT_EQ(std::memcmp(&expected, &actual, sizeof(T)), 0) << name;
}

// A null object stands for the default record a null field or element is written as.
template <typename Record> Record RecordOrDefault(void* object)
{
    // Returns a copy, so an expected value taken before a pass does not change when the pass
    // updates the object.
    return object != nullptr ? RecordOf<Record>(object) : Record();
}

void ExpectSameCurve(const AnimationCurve& expected, const AnimationCurve& actual)
{
    // A differing count ends the comparison here, before the loop could ask for a key that is not
    // there. It ends only this helper; the calling test goes on.
    ASSERT_EQ(actual.GetKeyCount(), expected.GetKeyCount());
    for (int32_t index = 0; index < expected.GetKeyCount(); ++index)
        ExpectSameBytes(expected.GetKey(index), actual.GetKey(index), "key");
    EXPECT_EQ(actual.GetPreInfinityCode(), expected.GetPreInfinityCode());
    EXPECT_EQ(actual.GetPostInfinityCode(), expected.GetPostInfinityCode());
    EXPECT_EQ(actual.GetRotationOrder(), expected.GetRotationOrder());
}

void ExpectSameGradient(const Gradient& expected, const Gradient& actual)
{
    // The arrays are compared whole, including the slots behind the number of keys in use.
    ExpectSameBytes(expected.m_Keys, actual.m_Keys, "keys");
    ExpectSameBytes(expected.m_ColorTimes, actual.m_ColorTimes, "colour times");
    ExpectSameBytes(expected.m_AlphaTimes, actual.m_AlphaTimes, "alpha times");
    EXPECT_EQ(actual.m_NumColorKeys, expected.m_NumColorKeys);
    EXPECT_EQ(actual.m_NumAlphaKeys, expected.m_NumAlphaKeys);
    EXPECT_EQ(actual.m_Mode, expected.m_Mode);
}

void ExpectSameOffset(const RectOffset& expected, const RectOffset& actual)
{
    ExpectSameBytes(expected, actual, "rect offset");
}

void ExpectSameStyle(const GUIStyle& expected, const GUIStyle& actual)
{
    EXPECT_STREQ(actual.m_Name.c_str(), expected.m_Name.c_str());
    // The textures are compared as instance ids; the objects behind them need not exist.
    for (int index = 0; index < kGUIStyleStateCount; ++index)
    {
        EXPECT_EQ(actual.m_States[index].background, expected.m_States[index].background) << index;
        EXPECT_EQ(actual.m_States[index].textColor, expected.m_States[index].textColor) << index;
    }
    // Goes through the four offsets by pointer to member, so each is compared with its own
    // counterpart.
    for (const RectOffset GUIStyle::*member :
         {&GUIStyle::m_Border, &GUIStyle::m_Margin, &GUIStyle::m_Padding, &GUIStyle::m_Overflow})
        ExpectSameOffset(expected.*member, actual.*member);
    EXPECT_EQ(actual.m_Font, expected.m_Font);
    EXPECT_EQ(actual.m_Alignment, expected.m_Alignment);
    EXPECT_EQ(actual.m_WordWrap, expected.m_WordWrap);
    EXPECT_EQ(actual.m_RichText, expected.m_RichText);
    EXPECT_EQ(actual.m_TextClipping, expected.m_TextClipping);
    EXPECT_EQ(actual.m_ImagePosition, expected.m_ImagePosition);
    EXPECT_EQ(actual.m_ContentOffset, expected.m_ContentOffset);
    EXPECT_EQ(actual.m_FixedWidth, expected.m_FixedWidth);
    EXPECT_EQ(actual.m_FixedHeight, expected.m_FixedHeight);
    EXPECT_EQ(actual.m_FontSize, expected.m_FontSize);
    EXPECT_EQ(actual.m_FontStyle, expected.m_FontStyle);
    EXPECT_EQ(actual.m_StretchWidth, expected.m_StretchWidth);
    EXPECT_EQ(actual.m_StretchHeight, expected.m_StretchHeight);
}

// Every element of a read array of engine-backed objects exists and holds the source's record.
template <typename Record, typename Compare>
void ExpectSameRecordArray(void* expected, void* actual, const char* name, Compare compare)
{
    SCOPED_TRACE(name);
    ASSERT_NE(actual, nullptr);
    // The lengths have to match before the loop, which indexes both arrays by the expected length.
    ASSERT_EQ(LengthOf(actual), LengthOf(expected));
    for (uint32_t index = 0; index < LengthOf(expected); ++index)
    {
        ASSERT_NE(ElementOf(actual, static_cast<int32_t>(index)), nullptr) << "a null element becomes an object";
        // The expected element may be null and then stands for a default record. For curves of one
        // filled and one null element, element 1 of the result must equal a new AnimationCurve.
        compare(RecordOrDefault<Record>(ElementOf(expected, static_cast<int32_t>(index))),
                RecordOf<Record>(ElementOf(actual, static_cast<int32_t>(index))));
    }
}

// The node of that name among the children of parent, or a null iterator.
TypeTreeIterator FindChild(const TypeTreeIterator& parent, const char* name)
{
    // Looks at direct children only, so a deeper field is reached by one call per level.
    for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
        if (std::strcmp(child.GetName(), name) == 0)
            return child;
    return TypeTreeIterator();
}

// Gives the stored node at the path below the root a name the class does not know (or another
// name): the field is then not stored under its own name.
void RenameStoredField(TypeTree& tree, std::initializer_list<const char*> path, const char* storedName)
{
    // Follows the names one level at a time: "style", "m_RichText" goes from the root to the style
    // node and on to its flag.
    TypeTreeIterator node = tree.Root();
    for (const char* name : path)
    {
        node = FindChild(node, name);
        // A misspelt path fails here and returns, before a null node could be renamed.
        ASSERT_FALSE(node.IsNull()) << name;
    }
    // Only the description changes. The value's bytes are still in the stream, so a reader has to
    // step over them to reach the next field.
    tree.SetFieldName(node, storedName);
}

// Owns what the tests create: the cache, the scripts, the engine-backed objects and the engine
// objects.
class ManagedFieldRoundTripTest : public ManagedFieldTransferFixture
{
  protected:
    void SetUp() override
    {
        ManagedFieldTransferFixture::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so it has to be
        // noticed here before the setup goes on.
        if (HasFatalFailure())
            return;
        // The style entry is appended while the module interface is registered.
        SetIIMGUI(&m_IMGUI);
        // The tables are rebuilt after the interface is set and before the cache is made, because
        // the cache's commands take their handlers from the tables.
        DestroyManagedTransferHandlerTables();
        CreateManagedTransferHandlerTables();
        // The styles' stored flags are "bool" bytes, read into the native record's bytes.
        RegisterBasicConverters();
        m_EngineObject = GetCoreScriptingClasses()->Object;
        ScriptingClassPtr script = TestClass("RoundTripScript");
        // These three fields get their real types before the cache is built, since the command
        // builder chooses handlers by field type. Without it "list" would have no element class.
        ScriptingClassGetFieldByName(script, "list")->type =
            ScriptingClassGetType(Managed::System::Collections::Generic::List<int32_t>::Class());
        ScriptingClassGetFieldByName(script, "target")->type = ScriptingClassGetType(m_EngineObject);
        ScriptingClassGetFieldByName(script, "targets")->type =
            ScriptingClassGetType(ScriptingArrayClassOf(m_EngineObject, 1));
        // Comes last: it depends on the handler tables and on the field types set above.
        m_Cache = CreateMonoScriptCache(script);
    }
    void TearDown() override
    {
        // Each record once: objects made here, and the ones the transfers made or kept.
        std::set<ScriptingObjectPtr> backed(m_Backed.begin(), m_Backed.end());
        // The fields are read at the end of the test, because a transfer may have put new objects
        // into them.
        for (RoundTripScript* script : m_Scripts)
        {
            // An object reachable both from a script and from m_Backed is in the set once, so its
            // record is not released twice.
            backed.insert({AsObject(script->curve), AsObject(script->gradient), AsObject(script->offset)});
            for (void* array : {static_cast<void*>(script->curves), static_cast<void*>(script->gradients),
                                static_cast<void*>(script->offsets)})
                for (uint32_t index = 0; array != nullptr && index < LengthOf(array); ++index)
                    backed.insert(ElementOf(array, static_cast<int32_t>(index)));
        }
        for (ScriptingObjectPtr object : backed)
            ReleaseNativeRecord(object);
        // Styles are missing from the set above because their records are held by TestStyle itself
        // and go with this list.
        TestStyle::s_Records.clear();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        m_Cache.reset();
        // The registered interface is a member of this fixture, so the pointer is cleared before
        // the member is destroyed.
        SetIIMGUI(nullptr);
        ManagedFieldTransferFixture::TearDown();
    }

    static ScriptingClassPtr Klass() { return TestClass("RoundTripScript"); }

    // Its engine-backed objects are released at the end of the test.
    RoundTripScript* NewScript()
    {
        // Remembered so that TearDown can collect the objects that transfers leave in its fields.
        m_Scripts.push_back(NewInstance<RoundTripScript>("RoundTripScript"));
        return m_Scripts.back();
    }

    // A new engine object bound to a VorunEngine.Object wrapper.
    ScriptingObjectPtr NewEngineObject()
    {
        // MonoScript serves as a concrete engine class here; the tests need only an object with an
        // instance id.
        Object* object = Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        // TearDown destroys the engine objects listed here.
        m_Objects.push_back(object);
        return ScriptingObjectNewForObject(m_EngineObject, object);
    }

    // Every field differs from its default; the arrays of engine-backed values have null elements.
    RoundTripScript* MakeFilledScript()
    {
        RoundTripScript& s = *NewScript();
        s.number = -12345;
        s.flag = true;
        s.single = 2.5f;
        // The accented letter makes the number of encoded bytes differ from the number of
        // characters, so a length in the wrong unit shows.
        s.text = reinterpret_cast<TorvicString*>(ScriptingStringNew("héllo"));
        s.position = {1.0f, -2.0f, 3.5f};
        s.cell = {4, -5, 6};
        s.uv = {0.25f, 0.75f};
        s.pixel = {-7, 8};
        s.rotation = {0.5f, 0.5f, -0.5f, 0.5f};
        s.color = {0.1f, 0.2f, 0.3f, 0.4f};
        s.bounds = {{1, 2, 3}, {4, 5, 6}};
        s.box = {{1, 2, 3}, {-4, -5, -6}};
        // Above 127, so a signed reading of the byte would give another value.
        s.byteValue = 201;
        s.shortValue = -300;
        // The low 32 bits of this value are zero, so a transfer that drops the upper half would
        // read back 0.
        s.big = -(int64_t(1) << 40);
        s.letter = u'Z';
        s.tangent = {1, 2, 3, 4};
        s.rect = {1.5f, 2.5f, 30, 40};
        s.area = {-1, -2, 3, 4};
        // Fills the matrix through its first element as 16 floats in a row, from -7.5 to 7.5, so
        // that no two are equal.
        float* elements = &s.matrix.e00;
        for (int index = 0; index < 16; ++index)
            elements[index] = static_cast<float>(index) - 7.5f;
        s.tint = {1, 2, 3, 4};
        s.layers = {0x00f0f0f1};
        s.property = {0x12345678};
        s.curve = NewCurve(2);
        s.gradient = NewGradient(0.5f);
        s.offset = NewOffset(1);
        s.signedByte = -5;
        // Does not fit a signed 16-bit number, so a wrong sign would show.
        s.unsignedShort = 65000;
        s.mask = 0xdeadbeef;
        s.unsignedBig = ~uint64_t(0) - 1;
        s.ratio = 0.125;
        s.style = NewStyle("box", 1000);
        s.numbers = NewArray<int32_t>(GetCommonScriptingClasses().Int32, {3, 1, 4});
        ScriptingArrayPtr names = ScriptingArrayNew(GetCommonScriptingClasses().String, sizeof(void*), 2);
        SetScriptingArrayObjectElement(names, 0, AsObject(ScriptingStringNew("one")));
        // An empty text, not a null: the read must give a string object of length 0.
        SetScriptingArrayObjectElement(names, 1, AsObject(ScriptingStringNew("")));
        s.names = reinterpret_cast<TorvicArrayOf<TorvicString*>*>(names);
        s.path = NewArray<Managed::VorunEngine::Vector3>(TorvicClassOf<Managed::VorunEngine::Vector3>(),
                                                         {{1, 2, 3}, {4, 5, 6}});
        // The null is the second element here and the first in the gradients and styles, so both
        // positions are covered.
        s.curves = NewObjectArray<ManagedCurve>(TorvicClassOf<ManagedCurve>(), {NewCurve(3), nullptr});
        s.gradients = NewObjectArray<ManagedGradient>(TorvicClassOf<ManagedGradient>(), {nullptr, NewGradient(0.25f)});
        s.offsets = NewObjectArray<ManagedOffset>(TorvicClassOf<ManagedOffset>(), {NewOffset(10), nullptr});
        s.styles = NewObjectArray<TestStyle>(TorvicClassOf<TestStyle>(), {nullptr, NewStyle("button", 2000)});
        // The list is made with room for four but holds two values, so storing the whole backing
        // array instead of _size elements would be noticed.
        auto* list = Managed::System::Collections::Generic::List<int32_t>::New(4);
        for (int32_t value : {9, 8})
            std::memcpy(ScriptingArrayElementPtr(list->_items, static_cast<size_t>(list->_size++), 4), &value, 4);
        s.list = list;
        // The buffer's first element is a member of its own and the other three follow it: the
        // stored values are 10, 11, 12 and 13.
        s.holder.values = {10, {11, 12, 13}};
        s.item = NewItem(77);
        s.items = NewObjectArray<Item>(TestClass("Item"), {NewItem(88), NewItem(99)});
        const ScriptingObjectPtr first = NewEngineObject();
        const ScriptingObjectPtr second = NewEngineObject();
        s.target = reinterpret_cast<ManagedObject*>(first);
        // The first object is used twice, here and in target, so a remap has to replace both uses.
        // The null between the two must stay null.
        s.targets = NewObjectArray<ManagedObject>(m_EngineObject, {reinterpret_cast<ManagedObject*>(second), nullptr,
                                                                   reinterpret_cast<ManagedObject*>(first)});
        return &s;
    }
    // The key values are index squared plus a half: 0.5, 1.5 and 4.5 for three keys. The number of
    // keys tells curves apart in the tests.
    ManagedCurve* NewCurve(int32_t keys)
    {
        ManagedCurve* curve = NewConstructedObject<ManagedCurve>();
        // Listed at creation, since a transfer may later put another object into the field and
        // this one would no longer be found through the script.
        m_Backed.push_back(AsObject(curve));
        AnimationCurve& record = RecordOf<AnimationCurve>(curve);
        for (int32_t index = 0; index < keys; ++index)
        {
            Keyframe key(static_cast<float>(index), static_cast<float>(index * index) + 0.5f);
            key.inSlope = -1.0f;
            key.outSlope = 2.0f;
            key.weightedMode = kKeyframeWeightedOut;
            key.outWeight = 0.5f;
            record.AddKey(key);
        }
        // The two wrap modes differ from each other, so swapping them would be noticed.
        record.SetPreInfinity(kCurveWrapPingPong);
        record.SetPostInfinity(kCurveWrapLoop);
        record.SetRotationOrder(2);
        return curve;
    }
    ManagedGradient* NewGradient(float red)
    {
        // Three colour keys are in use, with times 0, 1000 and 65535 provided that a new record
        // starts at time 0; red marks which gradient it is.
        ManagedGradient* gradient = NewConstructedObject<ManagedGradient>();
        m_Backed.push_back(AsObject(gradient));
        Gradient& record = RecordOf<Gradient>(gradient);
        record.m_Keys[0] = ColorRGBAf(red, 0.25f, 0.125f, 0.75f);
        record.m_Keys[1] = ColorRGBAf(0.0f, 1.0f, 0.5f, 0.5f);
        record.m_Keys[2] = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
        record.m_ColorTimes[1] = 1000;
        record.m_ColorTimes[2] = 65535;
        record.m_NumColorKeys = 3;
        record.m_Mode = kGradientModeFixed;
        return gradient;
    }
    ManagedOffset* NewOffset(int32_t base)
    {
        ManagedOffset* offset = NewConstructedObject<ManagedOffset>();
        m_Backed.push_back(AsObject(offset));
        // All four sides differ: a base of 1 gives 1, -2, 3 and -4, a base of 10 gives 10, -11, 12
        // and -13.
        RecordOf<RectOffset>(offset) = {base, -base - 1, base + 2, -base - 3};
        return offset;
    }
    // The textures are ids base + 1..8 and the font base + 9.
    static TestStyle* NewStyle(const char* name, InstanceID base)
    {
        // Not added to m_Backed, because the record is dropped through TestStyle's own list.
        TestStyle* style = NewConstructedObject<TestStyle>();
        GUIStyle& record = RecordOf<GUIStyle>(style);
        record.m_Name = name;
        for (int index = 0; index < kGUIStyleStateCount; ++index)
        {
            // With a base of 1000 the textures are 1001 to 1008 and the font 1009. Two styles with
            // bases 1000 apart share no id.
            record.m_States[index].background = base + 1 + index;
            record.m_States[index].textColor = ColorRGBAf(0.1f * static_cast<float>(index), 0.5f, 0.25f, 1.0f);
        }
        // The sixteen numbers in the four offsets are all different, so a value read into the
        // wrong offset or side is caught.
        record.m_Border = {1, 2, 3, 4};
        record.m_Margin = {5, 6, 7, 8};
        record.m_Padding = {9, 10, 11, 12};
        record.m_Overflow = {-1, -2, -3, -4};
        record.m_Font = base + 9;
        record.m_Alignment = 4;
        record.m_WordWrap = 1;
        // Off on purpose: a default style has this flag on, which the older layout test uses to
        // tell a default from a kept value.
        record.m_RichText = 0;
        record.m_TextClipping = 1;
        record.m_ImagePosition = 2;
        record.m_ContentOffset = Vector2f(1.5f, -2.5f);
        record.m_FixedWidth = 64.0f;
        record.m_FixedHeight = 32.0f;
        record.m_FontSize = 14;
        record.m_FontStyle = 3;
        record.m_StretchWidth = 0;
        record.m_StretchHeight = 1;
        return style;
    }
    static Item* NewItem(int32_t id)
    {
        Item* item = NewInstance<Item>("Item");
        item->id = id;
        return item;
    }

    // Writing runs OnBeforeSerialize on the source, so the source's items are changed by it, for
    // example in their label.
    Bytes Write(RoundTripScript* script)
    {
        return InMemoryTransfer::WriteStreamOf(
            [&](BinaryStreamWrite& write)
            { TransferScriptingObject(write, AsObject(script), Klass(), m_Cache.get()); });
    }
    // Returns the failure flag, so a good read gives false.
    bool Read(const Bytes& bytes, RoundTripScript* script)
    {
        bool failed = false;
        InMemoryTransfer::ReadStreamOf(
            bytes,
            [&](BinaryStreamRead& read) { TransferScriptingObject(read, AsObject(script), Klass(), m_Cache.get()); }, 0,
            &failed);
        return failed;
    }
    // The tree of the class's current layout under a "Base" root.
    TypeTree BuildTree(RoundTripScript* script)
    {
        TypeTree tree;
        TypeTreeBuilder builder(tree, 0);
        // The fields need a root node around them, because the transfer of the object adds only
        // its fields. ReadChecked opens the same root before it reads.
        builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
        TransferScriptingObject(builder, AsObject(script), Klass(), m_Cache.get());
        builder.EndTransfer();
        return tree;
    }
    // Unlike Read, finds each field through the stored tree, so the tree and the class may differ.
    bool ReadChecked(const TypeTree& stored, const Bytes& bytes, RoundTripScript* script)
    {
        bool failed = false;
        InMemoryTransfer::ReadCheckedOf(
            stored, bytes,
            [&](TypeTreeCheckedRead& read)
            {
                // Without the matching root no field could be found. A failed assertion leaves
                // only this lambda, not the calling test.
                ASSERT_NE(read.BeginTransfer("Base", "MonoBehaviour", nullptr, true), 0);
                TransferScriptingObject("RoundTripScript", read, AsObject(script), Klass(), m_Cache.get());
                read.EndTransfer();
            },
            0, &failed);
        return failed;
    }

    // What a read of the source's written data must give, field by field.
    static void ExpectSameFields(RoundTripScript& expected, RoundTripScript& actual)
    {
        // Several lengths and values below are written as constants from MakeFilledScript, so
        // expected has to be an object made there.
        EXPECT_EQ(actual.number, expected.number);
        EXPECT_EQ(actual.flag, expected.flag);
        EXPECT_EQ(actual.single, expected.single);
        EXPECT_EQ(TextOf(actual.text), TextOf(expected.text));
        ExpectSameBytes(expected.position, actual.position, "position");
        ExpectSameBytes(expected.cell, actual.cell, "cell");
        ExpectSameBytes(expected.uv, actual.uv, "uv");
        ExpectSameBytes(expected.pixel, actual.pixel, "pixel");
        ExpectSameBytes(expected.rotation, actual.rotation, "rotation");
        ExpectSameBytes(expected.color, actual.color, "color");
        ExpectSameBytes(expected.bounds, actual.bounds, "bounds");
        ExpectSameBytes(expected.box, actual.box, "box");
        EXPECT_EQ(actual.byteValue, expected.byteValue);
        EXPECT_EQ(actual.shortValue, expected.shortValue);
        EXPECT_EQ(actual.big, expected.big);
        EXPECT_EQ(actual.letter, expected.letter);
        ExpectSameBytes(expected.tangent, actual.tangent, "tangent");
        ExpectSameBytes(expected.rect, actual.rect, "rect");
        ExpectSameBytes(expected.area, actual.area, "area");
        ExpectSameBytes(expected.matrix, actual.matrix, "matrix");
        ExpectSameBytes(expected.tint, actual.tint, "tint");
        ExpectSameBytes(expected.layers, actual.layers, "layers");
        ExpectSameBytes(expected.property, actual.property, "property");
        // Pointers are asserted before their records are read, since a read that left the field
        // null would otherwise crash the test.
        ASSERT_NE(actual.curve, nullptr);
        ExpectSameCurve(RecordOf<AnimationCurve>(expected.curve), RecordOf<AnimationCurve>(actual.curve));
        ASSERT_NE(actual.gradient, nullptr);
        ExpectSameGradient(RecordOf<Gradient>(expected.gradient), RecordOf<Gradient>(actual.gradient));
        ASSERT_NE(actual.offset, nullptr);
        ExpectSameOffset(RecordOf<RectOffset>(expected.offset), RecordOf<RectOffset>(actual.offset));
        EXPECT_EQ(actual.signedByte, expected.signedByte);
        EXPECT_EQ(actual.unsignedShort, expected.unsignedShort);
        EXPECT_EQ(actual.mask, expected.mask);
        EXPECT_EQ(actual.unsignedBig, expected.unsignedBig);
        EXPECT_EQ(actual.ratio, expected.ratio);
        ASSERT_NE(actual.style, nullptr);
        ExpectSameStyle(RecordOf<GUIStyle>(expected.style), RecordOf<GUIStyle>(actual.style));
        // The target starts as a new object, so a count of 1 shows that the callback ran once and
        // not once per field or pass.
        EXPECT_EQ(actual.style->afterDeserializeCalls, 1);
        ASSERT_EQ(LengthOf(actual.numbers), 3u);
        EXPECT_EQ(ElementAt<int32_t>(actual.numbers, 2), 4);
        ASSERT_EQ(LengthOf(actual.names), 2u);
        EXPECT_EQ(TextOf(reinterpret_cast<TorvicString*>(ElementOf(actual.names, 0))), "one");
        // A null string would also be an error, although its text might compare as empty.
        ASSERT_NE(ElementOf(actual.names, 1), nullptr);
        EXPECT_EQ(TextOf(reinterpret_cast<TorvicString*>(ElementOf(actual.names, 1))), "");
        ASSERT_EQ(LengthOf(actual.path), 2u);
        EXPECT_EQ(ElementAt<Managed::VorunEngine::Vector3>(actual.path, 1).y, 5.0f);
        ExpectSameRecordArray<AnimationCurve>(expected.curves, actual.curves, "curves", ExpectSameCurve);
        ExpectSameRecordArray<Gradient>(expected.gradients, actual.gradients, "gradients", ExpectSameGradient);
        ExpectSameRecordArray<RectOffset>(expected.offsets, actual.offsets, "offsets", ExpectSameOffset);
        ExpectSameRecordArray<GUIStyle>(expected.styles, actual.styles, "styles", ExpectSameStyle);
        for (int32_t index = 0; index < 2; ++index)
            EXPECT_EQ(reinterpret_cast<TestStyle*>(ElementOf(actual.styles, index))->afterDeserializeCalls, 1)
                << "each style element re-reads its record once";
        ASSERT_NE(actual.list, nullptr);
        EXPECT_EQ(actual.list->_size, 2);
        // The second of the two values 9 and 8 put into the list.
        EXPECT_EQ(ElementAt<int32_t>(actual.list->_items, 1), 8);
        ExpectSameBytes(expected.holder, actual.holder, "fixed buffer");
        ASSERT_NE(actual.item, nullptr);
        EXPECT_EQ(actual.item->id, 77);
        EXPECT_EQ(TextOf(actual.item->label), "saved") << "OnBeforeSerialize ran before the write";
        EXPECT_EQ(actual.item->afterDeserializeCalls, 1);
        ASSERT_EQ(LengthOf(actual.items), 2u);
        EXPECT_EQ(reinterpret_cast<Item*>(ElementOf(actual.items, 1))->id, 99);
        EXPECT_EQ(reinterpret_cast<Item*>(ElementOf(actual.items, 1))->afterDeserializeCalls, 1);
        // Compares the wrappers themselves: the stored id has to lead back to the same managed
        // object.
        EXPECT_EQ(AsObject(actual.target), AsObject(expected.target));
        ASSERT_EQ(LengthOf(actual.targets), 3u);
        for (int32_t index = 0; index < 3; ++index)
            EXPECT_EQ(ElementOf(actual.targets, index), ElementOf(expected.targets, index)) << index;
    }

    // Has to live as long as it is registered, which is from SetUp to TearDown.
    TestIMGUI m_IMGUI;
    ScriptingClassPtr m_EngineObject = nullptr;
    MonoScriptCacheHandle m_Cache;
    std::vector<RoundTripScript*> m_Scripts;
    // Objects made by the tests themselves, whether or not a script still refers to them.
    std::vector<ScriptingObjectPtr> m_Backed;
    std::vector<Object*> m_Objects;
};

TEST_F(ManagedFieldRoundTripTest, WriteThenReadAndTreeThenCheckedReadRestoreEveryField)
{
    // Starts before the write, so the final check covers messages from the write, the tree and
    // both reads.
    LogCapture log;
    RoundTripScript* source = MakeFilledScript();
    // Both reads use the same bytes, so a difference between them comes from the reader and not
    // from the data.
    const Bytes bytes = Write(source);

    {
        SCOPED_TRACE("binary read");
        RoundTripScript* target = NewScript();
        EXPECT_FALSE(Read(bytes, target));
        ExpectSameFields(*source, *target);
    }
    {
        SCOPED_TRACE("checked read through the class's own tree");
        // Built from an empty script, though the data came from a filled one: the tree describes
        // the layout of the class and does not depend on an object's values.
        const TypeTree tree = BuildTree(NewScript());
        RoundTripScript* target = NewScript();
        EXPECT_FALSE(ReadChecked(tree, bytes, target));
        ExpectSameFields(*source, *target);
    }
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(ManagedFieldRoundTripTest, AnOlderLayoutKeepsWhatItDoesNotStore)
{
    RoundTripScript* source = MakeFilledScript();
    const Bytes bytes = Write(source);
    // The bytes stay in the present layout and only the names in this tree are changed, which
    // stands for data of an older version.
    TypeTree older = BuildTree(NewScript());
    // An older version stored "number" as "count" and had "single" in place of a field since
    // removed; its style lacked "m_RichText", its offset "m_Left", and "curve" is not stored.
    RenameStoredField(older, {"number"}, "count");
    RenameStoredField(older, {"single"}, "removedField");
    RenameStoredField(older, {"style", "m_RichText"}, "m_OldFlag");
    RenameStoredField(older, {"offset", "m_Left"}, "m_OldLeft");
    RenameStoredField(older, {"curve"}, "m_OldCurve");

    // The order matters: a registered name stays in a shared table, so the pass without it has to
    // run first.
    for (const bool formerNameRegistered : {false, true})
    {
        SCOPED_TRACE(formerNameRegistered ? "with the former name" : "without the former name");
        if (formerNameRegistered)
            RegisterRenamedField("MonoBehaviour", "count", "number");
        RoundTripScript* target = NewScript();
        // Neither the stored -12345 nor the default 0, so the test can tell a kept value from a
        // read or a cleared one.
        target->number = 5;
        // This style has rich text off while a default style has it on. Finding it on afterwards
        // shows that the record was read over defaults and not over the old values.
        target->style = NewStyle("old", 0);
        target->offset = NewOffset(99);
        // One key, where the stored curve has two, so a read into it by mistake would show in the
        // count.
        ManagedCurve* const curve = NewCurve(1);
        target->curve = curve;
        EXPECT_FALSE(ReadChecked(older, bytes, target));

        EXPECT_EQ(target->number, formerNameRegistered ? source->number : 5)
            << "a renamed field is read only under a registered former name";
        EXPECT_EQ(target->single, 0.0f) << "a field the stored layout lacks keeps its default";
        EXPECT_EQ(RecordOf<GUIStyle>(target->style).m_RichText, 1) << "the default style's value, not the object's";
        EXPECT_EQ(RecordOf<GUIStyle>(target->style).m_FontSize, 14);
        EXPECT_EQ(target->style->afterDeserializeCalls, 1);
        EXPECT_EQ(RecordOf<RectOffset>(target->offset).left, 0) << "the zeroed offset's value, not the object's";
        EXPECT_EQ(RecordOf<RectOffset>(target->offset).right, RecordOf<RectOffset>(source->offset).right);
        ASSERT_EQ(target->curve, curve) << "a field that is not stored is left untouched";
        EXPECT_EQ(RecordOf<AnimationCurve>(curve).GetKeyCount(), 1);
        // The renamed fields still take up bytes in the stream. mask lies behind them and is right
        // only if each was stepped over by its full size.
        EXPECT_EQ(target->mask, source->mask) << "the fields after the changed ones are found";
        EXPECT_EQ(AsObject(target->target), AsObject(source->target));
    }
    // The table is shared by the whole process, so the entry is taken out for the tests that
    // follow.
    RenamedFieldTable::Get().Clear();
}

TEST_F(ManagedFieldRoundTripTest, FieldsStoredUnderTheirFormerNamesAreReadIntoThem)
{
    RoundTripScript* source = MakeFilledScript();
    const Bytes bytes = Write(source);
    TypeTree older = BuildTree(NewScript());
    // A text, the second of two former names, an array and a nested object.
    const std::pair<const char*, const char*> formerNames[] = {
        {"text", "caption"}, {"ratio", "factor"}, {"numbers", "oldNumbers"}, {"item", "thing"}};
    // Nothing is registered by name in this test. The old names come only from the attributes on
    // the fields, which the builder puts into each command's formerNames.
    for (const auto& [field, stored] : formerNames)
        RenameStoredField(older, {field}, stored);

    RoundTripScript* target = NewScript();
    EXPECT_FALSE(ReadChecked(older, bytes, target));
    EXPECT_EQ(TextOf(target->text), TextOf(source->text));
    // "factor" is the second attribute on this field, so the reader must try more than one former
    // name.
    EXPECT_EQ(target->ratio, source->ratio);
    ASSERT_EQ(LengthOf(target->numbers), 3u);
    EXPECT_EQ(ElementAt<int32_t>(target->numbers, 2), 4);
    ASSERT_NE(target->item, nullptr);
    EXPECT_EQ(target->item->id, 77);
    EXPECT_EQ(target->mask, source->mask) << "the fields after the renamed ones are found";
}

TEST_F(ManagedFieldRoundTripTest, CheckedReadFillsExistingObjectsAndArraysOfTheStoredLength)
{
    RoundTripScript* source = MakeFilledScript();
    const Bytes bytes = Write(source);
    const TypeTree tree = BuildTree(NewScript());
    RoundTripScript* target = NewScript();
    // Five keys against the stored two, so the later count of 2 shows that the old keys were
    // replaced and not added to.
    ManagedCurve* const curve = NewCurve(5);
    // Kept to check that not only the managed object but also its native record is reused.
    void* const record = curve->nativeCurve;
    target->curve = curve;
    // The same length as the stored array, but with the null in the other place: element 0 needs a
    // new object and element 1 already has one.
    target->curves = NewObjectArray<ManagedCurve>(TorvicClassOf<ManagedCurve>(), {nullptr, NewCurve(1)});
    void* const curves = target->curves;
    ScriptingObjectPtr const secondCurve = ElementOf(curves, 1);
    // One element against the stored two, which forces a new array.
    target->offsets = NewObjectArray<ManagedOffset>(TorvicClassOf<ManagedOffset>(), {NewOffset(0)});
    void* const offsets = target->offsets;
    target->styles = NewObjectArray<TestStyle>(TorvicClassOf<TestStyle>(), {NewStyle("a", 0), NewStyle("b", 0)});
    ScriptingObjectPtr const firstStyle = ElementOf(target->styles, 0);
    EXPECT_FALSE(ReadChecked(tree, bytes, target));

    EXPECT_EQ(target->curve, curve) << "an existing object is read into";
    EXPECT_EQ(curve->nativeCurve, record);
    EXPECT_EQ(RecordOf<AnimationCurve>(curve).GetKeyCount(), 2);
    EXPECT_EQ(target->curves, curves) << "an array of the stored length is kept";
    EXPECT_EQ(ElementOf(curves, 1), secondCurve);
    ASSERT_NE(ElementOf(curves, 0), nullptr) << "its null element becomes an object";
    // Element 0 of the source is the curve with three keys.
    EXPECT_EQ(RecordOf<AnimationCurve>(ElementOf(curves, 0)).GetKeyCount(), 3);
    EXPECT_NE(target->offsets, offsets) << "an array of another length is replaced";
    EXPECT_EQ(LengthOf(target->offsets), 2u);
    EXPECT_EQ(ElementOf(target->styles, 0), firstStyle);
    // The callback counts for an existing style as well, and once only.
    EXPECT_EQ(reinterpret_cast<TestStyle*>(firstStyle)->afterDeserializeCalls, 1);
    EXPECT_STREQ(RecordOf<GUIStyle>(firstStyle).m_Name.c_str(), "") << "a null element was written as a default";
}

// Maps each source id of the pass to its replacement; every other id stays.
class TableRemap
{
  public:
    void Add(InstanceID source, InstanceID replacement) { m_Table.Add(source, replacement); }
    // Runs a pass that writes back over the references-only list, as callers reach it.
    void Run(RoundTripScript* script, const MonoScriptCache* cache)
    {
        // Sorted after the last Add and before the functor looks anything up.
        m_Table.SortBySource();
        // The functor works on this table, and the transfer on the functor, so both have to
        // outlive the pass below.
        RemapFunctorTempRemapTable functor(m_Table);
        ReferenceRemapTransfer transfer(0, true, &functor);
        TransferScriptingObject(transfer, AsObject(script), TestClass("RoundTripScript"), cache);
    }

  private:
    TempRemapTable m_Table;
};

TEST_F(ManagedFieldRoundTripTest, ARemapReplacesEveryReferenceThroughTheTable)
{
    RoundTripScript* script = MakeFilledScript();
    // The wrappers are noted before the pass, which replaces the references in the script itself.
    const ScriptingObjectPtr first = AsObject(script->target);
    const ScriptingObjectPtr second = ElementOf(script->targets, 0);
    const ScriptingObjectPtr replacement = NewEngineObject();
    ScriptingObjectPtr const style = AsObject(script->style);
    void* const styles = script->styles;
    // A copy and not a reference, because the pass changes this same record in place.
    const GUIStyle before = RecordOf<GUIStyle>(script->style);
    const InstanceID firstID = GetInstanceIDFromScriptingWrapper(first);
    TableRemap remap;
    // Only the first object is entered. The second is left out on purpose, to show that an unknown
    // id stays as it is.
    remap.Add(firstID, GetInstanceIDFromScriptingWrapper(replacement));
    // Every texture and font of both styles moves up by 10000.
    for (InstanceID base : {1000, 2000})
        for (InstanceID id = base + 1; id <= base + 9; ++id)
            remap.Add(id, id + 10000);
    remap.Run(script, m_Cache.get());

    EXPECT_EQ(AsObject(script->target), replacement);
    ASSERT_EQ(LengthOf(script->targets), 3u);
    EXPECT_EQ(ElementOf(script->targets, 0), second) << "an id not in the table stays";
    EXPECT_EQ(ElementOf(script->targets, 1), nullptr);
    // The same object as in target, found a second time and replaced in the same way.
    EXPECT_EQ(ElementOf(script->targets, 2), replacement);
    ASSERT_EQ(AsObject(script->style), style) << "the style object is updated in place";
    const GUIStyle& after = RecordOf<GUIStyle>(style);
    for (int index = 0; index < kGUIStyleStateCount; ++index)
        EXPECT_EQ(after.m_States[index].background, before.m_States[index].background + 10000) << index;
    // The style was made with a base of 1000, so its font was 1009 and becomes 11009.
    EXPECT_EQ(after.m_Font, 1009 + 10000);
    EXPECT_STREQ(after.m_Name.c_str(), "box") << "the style's other values survive";
    EXPECT_EQ(after.m_FontSize, 14);
    ASSERT_EQ(script->styles, styles) << "the same array remains";
    ASSERT_NE(ElementOf(styles, 0), nullptr) << "a null element receives a new style";
    // The new style has the default font id 0, which is not in the table.
    EXPECT_EQ(RecordOf<GUIStyle>(ElementOf(styles, 0)).m_Font, 0);
    EXPECT_EQ(RecordOf<GUIStyle>(ElementOf(styles, 1)).m_Font, 2009 + 10000);
    // State 7 of the style with base 2000 is 2000 + 1 + 7 = 2008 before the move.
    EXPECT_EQ(RecordOf<GUIStyle>(ElementOf(styles, 1)).m_States[7].background, 2008 + 10000);
    // The cached list for this pass holds only entries that can contain references, and a curve
    // has none.
    EXPECT_EQ(RecordOf<AnimationCurve>(script->curve).GetKeyCount(), 2) << "fields without references are not visited";
}

// Sees the ids in visiting order and maps each to another.
class RecordingFunctor : public GenerateIDFunctor
{
  public:
    InstanceID MapInstanceID(InstanceID id, uint32_t) override
    {
        seen.push_back(id);
        // The answer differs from the id it was given, so a pass that wrote it back would change
        // the script and be caught.
        return id + 1;
    }
    std::vector<InstanceID> seen;
};

TEST_F(ManagedFieldRoundTripTest, ACollectingPassSeesTheStylesReferencesInFieldOrderAndChangesNothing)
{
    RoundTripScript* script = MakeFilledScript();
    const GUIStyle before = RecordOf<GUIStyle>(script->style);
    const ScriptingObjectPtr target = AsObject(script->target);
    RecordingFunctor functor;
    // The second argument is false here, unlike in TableRemap::Run: the ids are shown to the
    // functor but its answers are not stored.
    ReferenceRemapTransfer transfer(0, false, &functor);
    TransferScriptingObject(transfer, AsObject(script), Klass(), m_Cache.get());

    std::vector<InstanceID> expected;
    // style, then styles (a null element is visited as a default style), then the references.
    for (InstanceID base : {1000, 0, 2000})
        for (InstanceID offset = 1; offset <= 9; ++offset)
            expected.push_back(base == 0 ? 0 : base + offset);
    for (ScriptingObjectPtr reference :
         {target, ElementOf(script->targets, 0), ElementOf(script->targets, 1), ElementOf(script->targets, 2)})
        expected.push_back(GetInstanceIDFromScriptingWrapper(reference));
    // Compares the order as well as the ids, so a change in field order or in the order within a
    // style fails here.
    EXPECT_EQ(functor.seen, expected);
    // The functor answered 1010 for the font 1009; the record still has to hold 1009.
    EXPECT_EQ(RecordOf<GUIStyle>(script->style).m_Font, before.m_Font);
    EXPECT_EQ(RecordOf<GUIStyle>(script->style).m_States[0].background, before.m_States[0].background);
    EXPECT_EQ(AsObject(script->target), target);
}

TEST_F(ManagedFieldRoundTripTest, ARemapOfTheFullListCopiesEngineBackedValuesOutAndBack)
{
    // The full list of the kind (not only the fields that can hold references) reaches the
    // curve, gradient and offset entries as well.
    ManagedCommandList list;
    // The list is built directly with the plain remap key instead of through the cache, so that
    // entries without references are kept.
    const ManagedCommandBuildContext context = {Klass(),
                                                Klass(),
                                                GetCoreScriptingClasses(),
                                                0,
                                                kManagedReferenceRemap,
                                                GetManagedTransferHandlerTable(kManagedReferenceRemap)};
    BuildManagedCommandList(context, list, false, nullptr);
    for (const bool fieldsAreNull : {false, true})
    {
        SCOPED_TRACE(fieldsAreNull ? "null fields" : "filled fields");
        // A new script has null in all of these fields, which tests that the pass creates the
        // objects it needs.
        RoundTripScript* script = fieldsAreNull ? NewScript() : MakeFilledScript();
        ManagedCurve* const curve = script->curve;
        void* const curves = script->curves;
        // Taken before the pass as a copy; for a null field it is the default record the new
        // object should then hold.
        const AnimationCurve expectedCurve = RecordOrDefault<AnimationCurve>(curve);
        const Gradient expectedGradient = RecordOrDefault<Gradient>(script->gradient);
        const RectOffset expectedOffset = RecordOrDefault<RectOffset>(script->offset);
        // An empty table maps no id, so whatever differs afterwards comes from copying the values
        // out and back.
        TempRemapTable nothingMoves;
        RemapFunctorTempRemapTable functor(nothingMoves);
        ReferenceRemapTransfer transfer(0, true, &functor);
        // The cursor starts with its current position at the beginning and with all commands
        // remaining.
        ManagedCommandCursor cursor = {list.commands.begin(), list.commands.begin(), list.commands.end(),
                                       static_cast<int32_t>(list.commands.size()),
                                       static_cast<int32_t>(list.commands.size())};
        RunManagedTransferCommands(cursor, &transfer, {1, script, Klass(), -1});

        // These hold in both rounds: for null fields they show that a missing object was created.
        ASSERT_NE(script->curve, nullptr);
        ASSERT_NE(script->gradient, nullptr);
        ASSERT_NE(script->offset, nullptr);
        ASSERT_NE(script->style, nullptr);
        if (!fieldsAreNull)
        {
            EXPECT_EQ(script->curve, curve) << "an existing object keeps its place";
            EXPECT_EQ(script->curves, curves);
        }
        ExpectSameCurve(expectedCurve, RecordOf<AnimationCurve>(script->curve));
        ExpectSameGradient(expectedGradient, RecordOf<Gradient>(script->gradient));
        ExpectSameOffset(expectedOffset, RecordOf<RectOffset>(script->offset));
        // A null array field must also have become an array, possibly an empty one, in which case
        // the loop below has nothing to check.
        ASSERT_NE(script->curves, nullptr);
        for (int32_t index = 0; index < static_cast<int32_t>(LengthOf(script->curves)); ++index)
            EXPECT_NE(ElementOf(script->curves, index), nullptr) << "a null element receives a new curve";
        for (void* array : {static_cast<void*>(script->gradients), static_cast<void*>(script->offsets)})
            for (int32_t index = 0; index < static_cast<int32_t>(LengthOf(array)); ++index)
                EXPECT_NE(ElementOf(array, index), nullptr);
        if (!fieldsAreNull)
        {
            // Element 1 is the gradient made with red 0.25, and the offsets hold one with base 10
            // and one that was null and must now read 0.
            EXPECT_EQ(RecordOf<Gradient>(ElementOf(script->gradients, 1)).m_Keys[0].r, 0.25f);
            EXPECT_EQ(RecordOf<RectOffset>(ElementOf(script->offsets, 0)).left, 10);
            EXPECT_EQ(RecordOf<RectOffset>(ElementOf(script->offsets, 1)).left, 0);
        }
    }
}
} // namespace ManagedFieldRoundTripTests
