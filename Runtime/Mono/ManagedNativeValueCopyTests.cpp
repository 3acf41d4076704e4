#include "Runtime/Mono/ManagedNativeValueCopy.h"

#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedElementIterator.h"
#include "Runtime/Mono/NativeRecordTestRelease.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace ManagedNativeValueCopyTests
{
class ManagedNativeValueCopyTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
    }

    static ScriptingClassPtr CorlibClass(const char* name)
    {
        return ScriptingClassFromName(ScriptingGetCorlib(), "System", name);
    }
    static ScriptingClassPtr CurveClass() { return TorvicClassOf<Managed::VorunEngine::AnimationCurve>(); }
    static ScriptingClassPtr OffsetClass() { return TorvicClassOf<Managed::VorunEngine::RectOffset>(); }
    static ManagedArrayValue NewArrayValue(ScriptingClassPtr elementClass, int32_t count)
    {
        return {ScriptingArrayNew(elementClass, ScriptingClassArrayElementSize(elementClass), count), count};
    }
    static ScriptingObjectPtr ElementOf(const ManagedArrayValue& value, size_t index)
    {
        return GetScriptingArrayObjectElement(value.array, index);
    }
};

TEST_F(ManagedNativeValueCopyTest, ANullSlotReceivesANewConstructedObjectInBothDirections)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(1.0f, 4.0f));
    ScriptingObjectPtr slot = nullptr;
    CopyToManaged(CurveClass(), curve, slot);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(GetManagedNativeRecord<AnimationCurve>(slot), nullptr);
    EXPECT_EQ(GetManagedNativeRecord<AnimationCurve>(slot)->GetKeyCount(), 1);

    // An existing object keeps its identity and its record.
    const ScriptingObjectPtr same = slot;
    AnimationCurve* const record = GetManagedNativeRecord<AnimationCurve>(slot);
    curve.AddKey(Keyframe(2.0f, 8.0f));
    CopyToManaged(CurveClass(), curve, slot);
    EXPECT_EQ(slot, same);
    EXPECT_EQ(GetManagedNativeRecord<AnimationCurve>(slot), record);
    EXPECT_EQ(record->GetKeyCount(), 2);

    AnimationCurve out;
    CopyFromManaged(CurveClass(), slot, out);
    EXPECT_EQ(out.GetKey(1).value, 8.0f);

    ScriptingObjectPtr empty = nullptr;
    RectOffset offset{1, 2, 3, 4};
    CopyFromManaged(OffsetClass(), empty, offset);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(offset.left | offset.right | offset.top | offset.bottom, 0) << "a new offset's record is zero";
    ReleaseNativeRecords({slot, empty});
}

TEST_F(ManagedNativeValueCopyTest, AnObjectWithoutARecordCopiesNothing)
{
    ScriptingObjectPtr bare = ScriptingObjectNew(OffsetClass());
    RectOffset offset{1, 2, 3, 4};
    CopyFromManaged(OffsetClass(), bare, offset);
    EXPECT_EQ(offset.left, 1);
    CopyToManaged(OffsetClass(), offset, bare);
    EXPECT_EQ(GetManagedNativeRecord<RectOffset>(bare), nullptr);
}

TEST_F(ManagedNativeValueCopyTest, ArraysAreReplacedOnlyWhenTheCountDiffersAndNullElementsBecomeObjects)
{
    const std::vector<RectOffset> offsets = {{1, 0, 0, 0}, {2, 0, 0, 0}};
    ManagedArrayValue value = NewArrayValue(OffsetClass(), 2);
    const ScriptingArrayPtr sameLength = value.array;
    CopyNativeArrayToManaged(offsets, value, OffsetClass());
    EXPECT_EQ(value.array, sameLength);
    ASSERT_NE(ElementOf(value, 1), nullptr);
    EXPECT_EQ(GetManagedNativeRecord<RectOffset>(ElementOf(value, 1))->left, 2);
    ReleaseNativeRecordArray(sameLength);

    const std::vector<RectOffset> three = {{5, 0, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}};
    CopyNativeArrayToManaged(three, value, OffsetClass());
    EXPECT_NE(value.array, sameLength);
    EXPECT_EQ(value.count, 3);
    EXPECT_EQ(ScriptingArrayLength(value.array), 3u);

    // Back to native: null elements leave default records.
    ReleaseNativeRecord(ElementOf(value, 1));
    SetScriptingArrayObjectElement(value.array, 1, nullptr);
    std::vector<RectOffset> out;
    CopyManagedArrayToNative(out, value);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].left, 5);
    EXPECT_EQ(out[1].left, 0);
    EXPECT_EQ(out[2].left, 7);

    ReleaseNativeRecordArray(value.array);
    CopyManagedArrayToNative(out, {nullptr, -1});
    EXPECT_TRUE(out.empty()) << "no array gives an empty list";
}

TEST_F(ManagedNativeValueCopyTest, StringsAndInstanceIdsCopyElementByElement)
{
    ScriptingClassPtr stringClass = CorlibClass("String");
    dynamic_array<EngineString> texts;
    texts.push_back(EngineString("one"));
    texts.push_back(EngineString(""));
    ManagedArrayValue value = {nullptr, -1};
    VectorToManagedStringArray(texts, value, stringClass);
    ASSERT_EQ(value.count, 2);
    EXPECT_EQ(std::string(ScriptingStringToCore(reinterpret_cast<ScriptingStringPtr>(ElementOf(value, 0))).c_str()),
              "one");

    SetScriptingArrayObjectElement(value.array, 0, nullptr);
    dynamic_array<EngineString> back;
    ManagedStringArrayToVector(back, value);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].empty()) << "a null element becomes the empty text";

    ManagedArrayValue objects = NewArrayValue(OffsetClass(), 3);
    dynamic_array<InstanceID> ids;
    CopyManagedObjectArrayToIDs(ids, objects);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[2], 0) << "null elements have id 0";
    ids.resize_initialized(1, 0);
    const ScriptingArrayPtr before = objects.array;
    CopyIDsToManagedObjectArray(ids, 0, objects, OffsetClass());
    EXPECT_NE(objects.array, before);
    EXPECT_EQ(objects.count, 1);
    EXPECT_EQ(ElementOf(objects, 0), nullptr) << "id 0 resolves to null";
}

TEST_F(ManagedNativeValueCopyTest, TheElementIteratorRewindsTheCursorAndFillsNullReferenceElements)
{
    ManagedTransferCommand commands[2] = {};
    ManagedCommandCursor cursor = {commands, commands, commands + 2, 2, 2};
    ManagedArrayValue objects = NewArrayValue(OffsetClass(), 2);
    ManagedElementIterator elements(objects, OffsetClass(), cursor);
    int32_t steps = 0;
    while (elements.Next())
    {
        EXPECT_EQ(cursor.current, commands);
        EXPECT_EQ(cursor.remaining, 2);
        EXPECT_EQ(elements.GetTarget().isObject, 1);
        EXPECT_EQ(elements.GetTarget().data, ElementOf(objects, static_cast<size_t>(steps)));
        EXPECT_NE(elements.GetTarget().data, nullptr);
        cursor.current = commands + 2;
        ++steps;
    }
    EXPECT_EQ(steps, 2);
    ReleaseNativeRecordArray(objects.array);

    ScriptingClassPtr int32Class = CorlibClass("Int32");
    ManagedArrayValue numbers = NewArrayValue(int32Class, 3);
    ManagedElementIterator values(numbers, int32Class, cursor);
    ASSERT_TRUE(values.Next());
    ASSERT_TRUE(values.Next());
    // A field at offset 16 of element 1 lies at its first byte.
    EXPECT_EQ(values.GetTarget().FieldAddress(16), ScriptingArrayElementPtr(numbers.array, 1, 4));
    EXPECT_EQ(values.GetTarget().isObject, 0);
}
} // namespace ManagedNativeValueCopyTests
