/*
 * Drives the managed AnimationCurve through its own members and checks the native AnimationCurve
 * record that nativeCurve points to. The fixture starts the scripting runtime and registers the
 * internal calls before each test, because the managed members end in those calls. A test
 * allocates an object, constructs it to create the record, and ends with Cleanup or Finalize to
 * free it. Results are checked both through the managed getters and on the record itself, so a
 * fault in the marshalling can be told from one in the curve.
 */
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace
{
using ManagedCurve = Managed::VorunEngine::AnimationCurve;

class AnimationCurveBindingsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
    }

    // Only allocates the object. No constructor runs, so nativeCurve stays null until Construct or
    // ConstructWithKeys is called; the last test depends on that.
    static ManagedCurve* NewCurve()
    {
        return reinterpret_cast<ManagedCurve*>(ScriptingObjectNew(TorvicClassOf<ManagedCurve>()));
    }
    // The reference points at the live record: nativeCurve must not be null, and the reference
    // must not be used after Cleanup or Finalize.
    static const AnimationCurve& RecordOf(const ManagedCurve* curve)
    {
        return *static_cast<const AnimationCurve*>(curve->nativeCurve);
    }
};

TEST_F(AnimationCurveBindingsTest, TheKeysConstructorSortsTheScriptKeysAndDropsInvalidOnes)
{
    ScriptingArrayPtr keys = ScriptingArrayNew(TorvicClassOf<Managed::VorunEngine::Keyframe>(), sizeof(Keyframe), 4);
    uint32_t index = 0;
    // Native Keyframe bytes are copied straight into the managed elements, which works only while
    // both types share one layout. The key with the NaN time and the key with the infinite value
    // are to be dropped; the other two are stored by time, so (0, 5) becomes key 0 and (2, 20) key
    // 1.
    for (const Keyframe& key :
         {Keyframe(2.0f, 20.0f), Keyframe(NAN, 1.0f), Keyframe(0.0f, 5.0f), Keyframe(1.0f, INFINITY)})
        std::memcpy(ScriptingArrayElementPtr(keys, index++, sizeof(Keyframe)), &key, sizeof(Keyframe));
    ManagedCurve* curve = NewCurve();
    curve->ConstructWithKeys(reinterpret_cast<TorvicArrayOf<Managed::VorunEngine::Keyframe>*>(keys));
    ASSERT_NE(curve->nativeCurve, nullptr);
    const AnimationCurve& record = RecordOf(curve);
    ASSERT_EQ(record.GetKeyCount(), 2);
    EXPECT_EQ(record.GetKey(0).time, 0.0f);
    EXPECT_EQ(record.GetKey(1).value, 20.0f);
    EXPECT_EQ(record.Evaluate(0.0f), 5.0f);

    // From here on `record` refers to freed memory, so every check on it has to stay above this
    // call.
    curve->Finalize();
    EXPECT_EQ(curve->nativeCurve, nullptr) << "the finaliser frees the record";
}

TEST_F(AnimationCurveBindingsTest, TheParameterlessConstructorMakesAnEmptyCurve)
{
    ManagedCurve* curve = NewCurve();
    curve->Construct();
    ASSERT_NE(curve->nativeCurve, nullptr);
    EXPECT_EQ(RecordOf(curve).GetKeyCount(), 0);
    EXPECT_EQ(RecordOf(curve).GetPreInfinityCode(), kCurveInfinityClamp);
    curve->Cleanup();
    EXPECT_EQ(curve->nativeCurve, nullptr);
    // The field is already null, so this second call must find nothing to free.
    curve->Cleanup();
}

using ManagedKeys = TorvicArrayOf<Managed::VorunEngine::Keyframe>;

// Builds the managed array that set_keys takes, in the order given and without sorting. An empty
// list gives an array of length 0, not null.
ManagedKeys* Keys(std::initializer_list<Keyframe> keys)
{
    ScriptingArrayPtr array =
        ScriptingArrayNew(TorvicClassOf<Managed::VorunEngine::Keyframe>(), sizeof(Keyframe), keys.size());
    uint32_t index = 0;
    for (const Keyframe& key : keys)
        std::memcpy(ScriptingArrayElementPtr(array, index++, sizeof(Keyframe)), &key, sizeof(Keyframe));
    return reinterpret_cast<ManagedKeys*>(array);
}

TEST_F(AnimationCurveBindingsTest, EvaluationAndKeysGoThroughTheEnginesCurve)
{
    ManagedCurve* curve = NewCurve();
    curve->Construct();
    EXPECT_EQ(curve->Evaluate(-3.0f), 0.0f) << "no keys";
    EXPECT_EQ(TorvicArrayLength(curve->get_keys()), 0) << "an empty array, not null";

    curve->set_keys(Keys({Keyframe(4.0f, 7.0f)}));
    for (const float time : {-100.0f, 4.0f, 250.0f})
        EXPECT_EQ(curve->Evaluate(time), 7.0f) << "one key holds everywhere, at " << time;

    // The new keys replace the single earlier one, so the count is 3 and not 4. They are handed
    // over with times 2, 0, 1 and must come back as 0, 1, 2.
    curve->set_keys(Keys({Keyframe(2.0f, 20.0f), Keyframe(0.0f, 0.0f), Keyframe(1.0f, 10.0f)}));
    ManagedKeys* copy = curve->get_keys();
    ASSERT_EQ(TorvicArrayLength(copy), 3);
    for (int64_t i = 0; i < 3; ++i)
        EXPECT_EQ(TorvicArrayAt(copy, i).time, static_cast<float>(i)) << "sorted by time";
    TorvicArrayAt(copy, 0).value = 99.0f;
    EXPECT_EQ(RecordOf(curve).GetKey(0).value, 0.0f) << "the copy is independent of the curve";
    curve->Cleanup();
}

TEST_F(AnimationCurveBindingsTest, WrapModesMapThroughTheWrapTable)
{
    ManagedCurve* curve = NewCurve();
    curve->Construct();
    // The mapping is neither the identity nor one to one: 0 gives 3, 2 gives 1 and 4 gives 0,
    // while 1, 3, 8 and -1 all share code 2.
    const struct
    {
        int32_t wrapMode;
        int32_t code;
    } table[] = {{0, 3}, {1, 2}, {2, 1}, {3, 2}, {4, 0}, {8, 2}, {-1, 2}};
    for (const auto& entry : table)
    {
        curve->set_preWrapMode(static_cast<Managed::VorunEngine::WrapMode>(entry.wrapMode));
        curve->set_postWrapMode(static_cast<Managed::VorunEngine::WrapMode>(entry.wrapMode));
        EXPECT_EQ(RecordOf(curve).GetPreInfinityCode(), entry.code) << entry.wrapMode;
        EXPECT_EQ(RecordOf(curve).GetPostInfinityCode(), entry.code) << entry.wrapMode;
    }
    curve->Cleanup();
}

TEST_F(AnimationCurveBindingsTest, ACurveWithoutItsRecordRaisesGetRef)
{
    ManagedCurve* curve = NewCurve();
    // The object was never constructed, so nativeCurve is null. set_keys still gets a real, empty
    // array, so that its exception comes from the absent record and not from a null argument.
    const std::function<void()> calls[] = {
        [&] { curve->Evaluate(0.0f); },
        [&] { curve->get_keys(); },
        [&] { curve->set_keys(Keys({})); },
        [&] { curve->set_preWrapMode(Managed::VorunEngine::WrapMode::Loop); },
        [&] { curve->set_postWrapMode(Managed::VorunEngine::WrapMode::Loop); },
    };
    for (const auto& call : calls)
    {
        ScriptingObjectPtr exception = ExceptionRaisedBy(call);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ManagedExceptionClassName(exception), "System.NullReferenceException");
        EXPECT_EQ(ManagedExceptionMessage(exception), "GetRef");
    }
}
} // namespace
