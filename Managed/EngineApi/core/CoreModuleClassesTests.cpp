#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleIntegerValues.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace CoreModuleClassesTests
{
using namespace Managed::VorunEngine;

class CoreModuleClassesTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
};

struct FieldCase
{
    const char* name;
    // In the boxed value or the object, header included.
    int32_t offset;
    const char* type;
};

struct ClassCase
{
    ScriptingClassPtr CoreScriptingClasses::*slot;
    const char* name;
    bool valueType;
    int32_t instanceSize;
    std::vector<FieldCase> fields;
};

// Consecutive four-byte fields of one type, the first right after the header.
std::vector<FieldCase> PackedFields(const char* type, std::initializer_list<const char*> names)
{
    std::vector<FieldCase> fields;
    int32_t offset = 16;
    for (const char* name : names)
    {
        fields.push_back({name, offset, type});
        offset += 4;
    }
    return fields;
}

std::vector<FieldCase> FloatFields(std::initializer_list<const char*> names)
{
    return PackedFields("System.Single", names);
}

std::vector<FieldCase> IntFields(std::initializer_list<const char*> names)
{
    return PackedFields("System.Int32", names);
}

const std::vector<ClassCase>& ClassCases()
{
    static const std::vector<ClassCase> cases = {
        {&CoreScriptingClasses::Vector2, "Vector2", true, 24, FloatFields({"x", "y"})},
        {&CoreScriptingClasses::Vector3, "Vector3", true, 28, FloatFields({"x", "y", "z"})},
        {&CoreScriptingClasses::Vector4, "Vector4", true, 32, FloatFields({"x", "y", "z", "w"})},
        {&CoreScriptingClasses::Quaternion, "Quaternion", true, 32, FloatFields({"x", "y", "z", "w"})},
        {&CoreScriptingClasses::Matrix4x4, "Matrix4x4", true, 80,
         FloatFields({"e00", "e10", "e20", "e30", "e01", "e11", "e21", "e31", "e02", "e12", "e22", "e32", "e03", "e13",
                      "e23", "e33"})},
        {&CoreScriptingClasses::Color, "Color", true, 32, FloatFields({"r", "g", "b", "a"})},
        {&CoreScriptingClasses::Color32,
         "Color32",
         true,
         20,
         {{"r", 16, "System.Byte"}, {"g", 17, "System.Byte"}, {"b", 18, "System.Byte"}, {"a", 19, "System.Byte"}}},
        {&CoreScriptingClasses::Rect, "Rect", true, 32, FloatFields({"x", "y", "width", "height"})},
        {&CoreScriptingClasses::Bounds,
         "Bounds",
         true,
         40,
         {{"center", 16, "VorunEngine.Vector3"}, {"extents", 28, "VorunEngine.Vector3"}}},
        {&CoreScriptingClasses::Vector2Int, "Vector2Int", true, 24, IntFields({"x", "y"})},
        {&CoreScriptingClasses::Vector3Int, "Vector3Int", true, 28, IntFields({"x", "y", "z"})},
        {&CoreScriptingClasses::RectInt, "RectInt", true, 32, IntFields({"x", "y", "width", "height"})},
        {&CoreScriptingClasses::BoundsInt,
         "BoundsInt",
         true,
         40,
         {{"m_Position", 16, "VorunEngine.Vector3Int"}, {"m_Size", 28, "VorunEngine.Vector3Int"}}},
        {&CoreScriptingClasses::Keyframe,
         "Keyframe",
         true,
         44,
         {{"time", 16, "System.Single"},
          {"value", 20, "System.Single"},
          {"inTangent", 24, "System.Single"},
          {"outTangent", 28, "System.Single"},
          {"weightedMode", 32, "System.Int32"},
          {"inWeight", 36, "System.Single"},
          {"outWeight", 40, "System.Single"}}},
        {&CoreScriptingClasses::LayerMask, "LayerMask", true, 20, {{"mask", 16, "System.Int32"}}},
        {&CoreScriptingClasses::NetworkPlayer, "NetworkPlayer", true, 20, IntFields({"index"})},
        {&CoreScriptingClasses::NetworkViewID,
         "NetworkViewID",
         true,
         28,
         {{"m_LevelPrefix", 16, "System.UInt32"}, {"m_ID", 20, "System.UInt32"}, {"m_IsSceneID", 24, "System.Int32"}}},
        {&CoreScriptingClasses::NetworkMessageInfo,
         "NetworkMessageInfo",
         true,
         40,
         {{"m_TimeStamp", 16, "System.Double"},
          {"m_Sender", 24, "VorunEngine.NetworkPlayer"},
          {"m_ViewID", 28, "VorunEngine.NetworkViewID"}}},
        {&CoreScriptingClasses::BitStream, "BitStream", false, 24, {{"m_Ptr", 16, "System.IntPtr"}}},
        {&CoreScriptingClasses::PropertyName, "PropertyName", true, 20, {{"id", 16, "System.Int32"}}},
        {&CoreScriptingClasses::AnimationCurve, "AnimationCurve", false, 24, {{"nativeCurve", 16, "System.IntPtr"}}},
        {&CoreScriptingClasses::Gradient, "Gradient", false, 24, {{"m_Ptr", 16, "System.IntPtr"}}},
        {&CoreScriptingClasses::RectOffset,
         "RectOffset",
         false,
         32,
         {{"nativeOffsets", 16, "System.IntPtr"}, {"sourceStyle", 24, "System.Object"}}},
        {&CoreScriptingClasses::ISerializationCallbackReceiver, "ISerializationCallbackReceiver", false, 16, {}},
        {&CoreScriptingClasses::SerializeField, "SerializeField", false, 16, {}},
        {&CoreScriptingClasses::YieldInstruction, "YieldInstruction", false, 16, {}},
        {&CoreScriptingClasses::WaitForSeconds, "WaitForSeconds", false, 24, FloatFields({"seconds"})},
        {&CoreScriptingClasses::WaitForFixedUpdate, "WaitForFixedUpdate", false, 16, {}},
        {&CoreScriptingClasses::WaitForEndOfFrame, "WaitForEndOfFrame", false, 16, {}},
        {&CoreScriptingClasses::Coroutine, "Coroutine", false, 24, {{"nativeHandle", 16, "System.IntPtr"}}},
        {&CoreScriptingClasses::AsyncOperation,
         "AsyncOperation",
         false,
         32,
         {{"nativeOperation", 16, "System.IntPtr"}, {"completionCallback", 24, "System.MulticastDelegate"}}},
    };
    return cases;
}

TEST_F(CoreModuleClassesTest, TheCoreTableFindsEachClassWithItsFieldsInOrder)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    for (const ClassCase& c : ClassCases())
    {
        SCOPED_TRACE(c.name);
        ScriptingClassPtr klass = core->*c.slot;
        ASSERT_NE(klass, nullptr);
        EXPECT_STREQ(ScriptingClassGetName(klass), c.name);
        EXPECT_STREQ(ScriptingClassGetNamespace(klass), "VorunEngine");
        EXPECT_STREQ(ScriptingClassGetImageName(klass), "VorunEngine.CoreModule");
        EXPECT_EQ(ScriptingClassIsValueType(klass), c.valueType);
        EXPECT_EQ(ScriptingClassGetInstanceSize(klass), c.instanceSize);
        dynamic_array<ScriptingFieldPtr> all;
        ScriptingClassGetFields(klass, all);
        std::vector<ScriptingFieldPtr> fields;
        for (ScriptingFieldPtr field : all)
        {
            if ((field->flags & kTorvicFieldStatic) == 0)
                fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i)
        {
            EXPECT_STREQ(fields[i]->name, c.fields[i].name);
            EXPECT_EQ(fields[i]->offset, c.fields[i].offset) << c.fields[i].name;
            EXPECT_STREQ(torvic_type_get_name(fields[i]->type), c.fields[i].type) << c.fields[i].name;
        }
    }
}

TEST_F(CoreModuleClassesTest, TheSerializationHooksAreAnInterfaceWithTwoSlotsAndAnAttribute)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    EXPECT_TRUE(ScriptingClassIsInterface(core->ISerializationCallbackReceiver));
    EXPECT_EQ(core->ISerializationCallbackReceiver_OnBeforeSerialize,
              ScriptingClassFindMethodByName(core->ISerializationCallbackReceiver, "OnBeforeSerialize"));
    EXPECT_EQ(core->ISerializationCallbackReceiver_OnAfterDeserialize,
              ScriptingClassFindMethodByName(core->ISerializationCallbackReceiver, "OnAfterDeserialize"));
    for (ScriptingMethodPtr method : {core->ISerializationCallbackReceiver_OnBeforeSerialize,
                                      core->ISerializationCallbackReceiver_OnAfterDeserialize})
    {
        ASSERT_NE(method, nullptr);
        EXPECT_TRUE(ScriptingMethodIsInstance(method));
        EXPECT_EQ(ScriptingMethodGetParamCount(method), 0);
    }
    ScriptingClassPtr attribute = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Attribute");
    EXPECT_EQ(ScriptingClassGetParent(core->SerializeField), attribute);
    EXPECT_FALSE(ScriptingClassIsAbstract(core->SerializeField));
    EXPECT_NE(ScriptingClassFindMethodByNameAndCount(core->SerializeField, ".ctor", 0), nullptr);
}

// Compiled attribute classes, so that scripts can carry them; the engine reads the first four.
TEST_F(CoreModuleClassesTest, TheMarkerAttributesOfTheCoreTableAreCompiledAttributeClasses)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    ScriptingClassPtr attribute = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Attribute");
    for (ScriptingClassPtr CoreScriptingClasses::*slot :
         {&CoreScriptingClasses::SerializePrivateVariables, &CoreScriptingClasses::RPC,
          &CoreScriptingClasses::ImageEffectOpaque, &CoreScriptingClasses::ImageEffectAfterScale,
          &CoreScriptingClasses::ImageEffectTransformsToLDR, &CoreScriptingClasses::HideInInspector,
          &CoreScriptingClasses::PreferBinarySerialization})
    {
        ScriptingClassPtr klass = core->*slot;
        ASSERT_NE(klass, nullptr);
        SCOPED_TRACE(ScriptingClassGetName(klass));
        EXPECT_EQ(ScriptingClassGetParent(klass), attribute);
        ScriptingMethodPtr constructor = ScriptingClassFindMethodByNameAndCount(klass, ".ctor", 0);
        ASSERT_NE(constructor, nullptr);
        EXPECT_NE(constructor->compiledBody, nullptr);
    }
}

// Runs the constructor of the given parameter count on target; the exception it raised, or null.
ScriptingObjectPtr RunConstructor(ScriptingClassPtr klass, int32_t count, void* target, std::vector<void*> arguments)
{
    ScriptingMethodPtr constructor = ScriptingClassFindMethodByNameAndCount(klass, ".ctor", count);
    EXPECT_NE(constructor, nullptr) << ScriptingClassGetName(klass) << " .ctor/" << count;
    if (constructor == nullptr)
        return nullptr;
    ScriptingObjectPtr exception = nullptr;
    ScriptingInvokeMethod(constructor, target, arguments.data(), count, &exception, false);
    return exception;
}

template <class T> T ConstructValue(ScriptingClassPtr klass, std::vector<void*> arguments)
{
    T value;
    std::memset(static_cast<void*>(&value), 0xA5, sizeof(value));
    EXPECT_EQ(RunConstructor(klass, static_cast<int32_t>(arguments.size()), &value, arguments), nullptr);
    return value;
}

TEST_F(CoreModuleClassesTest, ValueConstructorsSetEveryField)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    float f[] = {1.5f, -2.0f, 3.25f, 4.0f};
    {
        const Vector2 v = ConstructValue<Vector2>(core->Vector2, {&f[0], &f[1]});
        EXPECT_EQ(v.x, 1.5f);
        EXPECT_EQ(v.y, -2.0f);
    }
    {
        const Vector3 v = ConstructValue<Vector3>(core->Vector3, {&f[0], &f[1], &f[2]});
        EXPECT_EQ(v.x, 1.5f);
        EXPECT_EQ(v.y, -2.0f);
        EXPECT_EQ(v.z, 3.25f);
        const Vector3 flat = ConstructValue<Vector3>(core->Vector3, {&f[0], &f[1]});
        EXPECT_EQ(flat.y, -2.0f);
        EXPECT_EQ(flat.z, 0.0f);
    }
    {
        const Vector4 v = ConstructValue<Vector4>(core->Vector4, {&f[0], &f[1], &f[2], &f[3]});
        EXPECT_EQ(v.x, 1.5f);
        EXPECT_EQ(v.w, 4.0f);
        const Quaternion q = ConstructValue<Quaternion>(core->Quaternion, {&f[0], &f[1], &f[2], &f[3]});
        EXPECT_EQ(q.x, 1.5f);
        EXPECT_EQ(q.z, 3.25f);
        EXPECT_EQ(q.w, 4.0f);
    }
    {
        const Color opaque = ConstructValue<Color>(core->Color, {&f[0], &f[1], &f[2]});
        EXPECT_EQ(opaque.r, 1.5f);
        EXPECT_EQ(opaque.b, 3.25f);
        EXPECT_EQ(opaque.a, 1.0f);
        const Color c = ConstructValue<Color>(core->Color, {&f[0], &f[1], &f[2], &f[3]});
        EXPECT_EQ(c.a, 4.0f);
        uint8_t bytes[] = {255, 128, 0, 7};
        const Color32 c32 = ConstructValue<Color32>(core->Color32, {&bytes[0], &bytes[1], &bytes[2], &bytes[3]});
        EXPECT_EQ(c32.r, 255);
        EXPECT_EQ(c32.g, 128);
        EXPECT_EQ(c32.b, 0);
        EXPECT_EQ(c32.a, 7);
    }
    {
        const Rect r = ConstructValue<Rect>(core->Rect, {&f[0], &f[1], &f[2], &f[3]});
        EXPECT_EQ(r.x, 1.5f);
        EXPECT_EQ(r.y, -2.0f);
        EXPECT_EQ(r.width, 3.25f);
        EXPECT_EQ(r.height, 4.0f);
        Rect source = r;
        const Rect copy = ConstructValue<Rect>(core->Rect, {&source});
        EXPECT_EQ(std::memcmp(&copy, &r, sizeof(Rect)), 0);
    }
    {
        Vector3 center = {1.0f, 2.0f, 3.0f};
        Vector3 size = {2.0f, -4.0f, 1.0f};
        const Bounds b = ConstructValue<Bounds>(core->Bounds, {&center, &size});
        EXPECT_EQ(b.center.z, 3.0f);
        EXPECT_EQ(b.extents.x, 1.0f);
        EXPECT_EQ(b.extents.y, -2.0f);
        EXPECT_EQ(b.extents.z, 0.5f);
    }
    {
        const Keyframe k = ConstructValue<Keyframe>(core->Keyframe, {&f[0], &f[1]});
        EXPECT_EQ(k.time, 1.5f);
        EXPECT_EQ(k.value, -2.0f);
        EXPECT_EQ(k.inTangent, 0.0f);
        EXPECT_EQ(k.outTangent, 0.0f);
        EXPECT_EQ(k.weightedMode, 0);
        EXPECT_EQ(k.inWeight, 0.0f);
        EXPECT_EQ(k.outWeight, 0.0f);
        int32_t id = -17;
        EXPECT_EQ(ConstructValue<PropertyName>(core->PropertyName, {&id}).id, -17);
    }
}

// Stands in for the engine's name hash: the length, so the test sees which text arrived.
int32_t g_IdSeenBeforeTheCall;
void WriteNameLengthAsId(TorvicString* name, PropertyName& result)
{
    g_IdSeenBeforeTheCall = result.id;
    result.id = name != nullptr ? name->length : 0;
}

TEST_F(CoreModuleClassesTest, APropertyNameFromATextTakesTheIdTheEngineWritesIntoAZeroedRecord)
{
    torvic_add_internal_call(
        "VorunEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,VorunEngine.PropertyName&)",
        reinterpret_cast<const void*>(&WriteNameLengthAsId));
    ScriptingClassPtr klass = GetCoreScriptingClasses()->PropertyName;
    ScriptingMethodPtr fromName = nullptr;
    for (ScriptingMethodPtr method : klass->methods)
    {
        if (std::strcmp(method->name, ".ctor") == 0 && ScriptingMethodGetParamCount(method) == 1 &&
            ScriptingTypeGetClassOrElementClass(ScriptingMethodGetParamType(method, 0)) ==
                ScriptingClassFromName(ScriptingGetCorlib(), "System", "String"))
            fromName = method;
    }
    ASSERT_NE(fromName, nullptr);
    for (const char* text : {"_MainTex", "", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(text != nullptr ? text : "(null)");
        PropertyName name = {-1};
        g_IdSeenBeforeTheCall = -1;
        void* arguments[] = {text != nullptr ? ScriptingStringNew(text) : nullptr};
        ScriptingObjectPtr exception = nullptr;
        ScriptingInvokeMethod(fromName, &name, arguments, 1, &exception, false);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(g_IdSeenBeforeTheCall, 0);
        EXPECT_EQ(name.id, text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0);
    }
}

TEST_F(CoreModuleClassesTest, MatrixColumnsBecomeConsecutiveElements)
{
    Vector4 columns[4];
    for (int j = 0; j < 4; ++j)
        columns[j] = {j * 4 + 0.0f, j * 4 + 1.0f, j * 4 + 2.0f, j * 4 + 3.0f};
    const Matrix4x4 m = ConstructValue<Matrix4x4>(GetCoreScriptingClasses()->Matrix4x4,
                                                  {&columns[0], &columns[1], &columns[2], &columns[3]});
    const float* elements = &m.e00;
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(elements[index], static_cast<float>(index)) << index;
    EXPECT_EQ(m.e13, 13.0f);
    EXPECT_EQ(m.e31, 7.0f);
}

struct StaticValueCase
{
    ScriptingClassPtr CoreScriptingClasses::*slot;
    // In declaration order, each with its components.
    std::vector<std::pair<const char*, std::vector<float>>> values;
};

TEST_F(CoreModuleClassesTest, ClassConstructorsWriteTheStaticValuesInOrder)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const StaticValueCase cases[] = {
        {&CoreScriptingClasses::Vector2,
         {{"zeroVector", {0, 0}},
          {"oneVector", {1, 1}},
          {"upVector", {0, 1}},
          {"downVector", {0, -1}},
          {"leftVector", {-1, 0}},
          {"rightVector", {1, 0}},
          {"positiveInfinityVector", {inf, inf}},
          {"negativeInfinityVector", {-inf, -inf}}}},
        {&CoreScriptingClasses::Vector3,
         {{"zeroVector", {0, 0, 0}},
          {"oneVector", {1, 1, 1}},
          {"upVector", {0, 1, 0}},
          {"downVector", {0, -1, 0}},
          {"leftVector", {-1, 0, 0}},
          {"rightVector", {1, 0, 0}},
          {"forwardVector", {0, 0, 1}},
          {"backVector", {0, 0, -1}},
          {"positiveInfinityVector", {inf, inf, inf}},
          {"negativeInfinityVector", {-inf, -inf, -inf}}}},
        {&CoreScriptingClasses::Vector4,
         {{"zeroVector", {0, 0, 0, 0}},
          {"oneVector", {1, 1, 1, 1}},
          {"positiveInfinityVector", {inf, inf, inf, inf}},
          {"negativeInfinityVector", {-inf, -inf, -inf, -inf}}}},
        {&CoreScriptingClasses::Quaternion, {{"identityQuaternion", {0, 0, 0, 1}}}},
        {&CoreScriptingClasses::Matrix4x4,
         {{"zeroMatrix", std::vector<float>(16, 0.0f)}, {"identityMatrix", identity}}},
    };
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    for (const StaticValueCase& c : cases)
    {
        ScriptingClassPtr klass = core->*c.slot;
        SCOPED_TRACE(ScriptingClassGetName(klass));
        torvic_class_init(klass);
        std::vector<const char*> statics;
        for (const TorvicField* field : klass->fields)
        {
            if ((field->flags & kTorvicFieldStatic) != 0)
                statics.push_back(field->name);
        }
        ASSERT_EQ(statics.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            const auto& [name, components] = c.values[i];
            EXPECT_STREQ(statics[i], name);
            const TorvicField* field = ScriptingClassGetFieldByName(klass, name);
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->flags & kTorvicFieldAccessMask, kTorvicFieldPrivate) << name;
            EXPECT_EQ(field->type->klass, klass) << name;
            std::vector<float> stored(components.size());
            std::memcpy(stored.data(), field->staticAddress, stored.size() * sizeof(float));
            EXPECT_EQ(stored, components) << name;
        }
    }
}

// Internal calls that stand in for the engine's record allocation.
int g_NativeRecord;
ScriptingObjectPtr g_InitCaller;
TorvicArray* g_InitKeys;
void InitRecord(TorvicObject* self)
{
    g_InitCaller = self;
    *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(self) + kTorvicObjectHeaderSize) = &g_NativeRecord;
}
void InitCurve(TorvicObject* self, TorvicArray* keys)
{
    g_InitKeys = keys;
    InitRecord(self);
}

TEST_F(CoreModuleClassesTest, HandleConstructorsLetTheEngineFillTheirRecordPointer)
{
    torvic_add_internal_call("VorunEngine.Gradient::Init()", reinterpret_cast<const void*>(&InitRecord));
    torvic_add_internal_call("VorunEngine.RectOffset::Init()", reinterpret_cast<const void*>(&InitRecord));
    torvic_add_internal_call("VorunEngine.AnimationCurve::Init(VorunEngine.Keyframe[])",
                             reinterpret_cast<const void*>(&InitCurve));
    const CoreScriptingClasses* core = GetCoreScriptingClasses();

    auto* gradient = reinterpret_cast<Gradient*>(ScriptingObjectNew(core->Gradient));
    EXPECT_EQ(RunConstructor(core->Gradient, 0, gradient, {}), nullptr);
    EXPECT_EQ(g_InitCaller, gradient);
    EXPECT_EQ(gradient->m_Ptr, &g_NativeRecord);

    auto* offset = reinterpret_cast<RectOffset*>(ScriptingObjectNew(core->RectOffset));
    EXPECT_EQ(RunConstructor(core->RectOffset, 0, offset, {}), nullptr);
    EXPECT_EQ(offset->nativeOffsets, &g_NativeRecord);
    EXPECT_EQ(offset->sourceStyle, nullptr);

    TorvicArray* keys = torvic_array_new(core->Keyframe, 2);
    for (TorvicArray* passed : {static_cast<TorvicArray*>(nullptr), keys})
    {
        auto* curve = reinterpret_cast<AnimationCurve*>(ScriptingObjectNew(core->AnimationCurve));
        g_InitKeys = keys;
        if (passed == nullptr)
            EXPECT_EQ(RunConstructor(core->AnimationCurve, 0, curve, {}), nullptr);
        else
            EXPECT_EQ(RunConstructor(core->AnimationCurve, 1, curve, {passed}), nullptr);
        EXPECT_EQ(g_InitKeys, passed);
        EXPECT_EQ(curve->nativeCurve, &g_NativeRecord);
    }
}

TEST_F(CoreModuleClassesTest, WrappingConstructorsStoreTheirPointers)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    ScriptingObjectPtr style = ScriptingObjectNew(core->Gradient);
    int32_t margins[4] = {};
    void* record = margins;
    auto* offset = reinterpret_cast<RectOffset*>(ScriptingObjectNew(core->RectOffset));
    EXPECT_EQ(RunConstructor(core->RectOffset, 2, offset, {style, &record}), nullptr);
    EXPECT_EQ(offset->sourceStyle, reinterpret_cast<Managed::System::Object*>(style));
    EXPECT_EQ(offset->nativeOffsets, margins);

    ScriptingClassPtr bootClass =
        ScriptingClassFromName(ScriptingClassGetImage(core->Gradient), "VorunEngine", "BootConfigData");
    ASSERT_NE(bootClass, nullptr);
    EXPECT_NE(ScriptingClassGetFieldByName(bootClass, "m_Ptr"), nullptr);
    auto* boot = reinterpret_cast<BootConfigData*>(ScriptingObjectNew(bootClass));
    EXPECT_EQ(RunConstructor(bootClass, 1, boot, {&record}), nullptr);
    EXPECT_EQ(boot->m_Ptr, margins);
    void* zero = nullptr;
    ScriptingObjectPtr raised = RunConstructor(bootClass, 1, boot, {&zero});
    EXPECT_EQ(ManagedExceptionClassName(raised), "System.ArgumentException");
    EXPECT_EQ(boot->m_Ptr, margins);
}
} // namespace CoreModuleClassesTests
