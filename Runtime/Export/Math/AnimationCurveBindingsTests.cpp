#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

    static ManagedCurve* NewCurve()
    {
        return reinterpret_cast<ManagedCurve*>(ScriptingObjectNew(TorvicClassOf<ManagedCurve>()));
    }
    static const AnimationCurve& RecordOf(const ManagedCurve* curve)
    {
        return *static_cast<const AnimationCurve*>(curve->nativeCurve);
    }
};

TEST_F(AnimationCurveBindingsTest, TheKeysConstructorSortsTheScriptKeysAndDropsInvalidOnes)
{
    ScriptingArrayPtr keys = ScriptingArrayNew(TorvicClassOf<Managed::VorunEngine::Keyframe>(), sizeof(Keyframe), 4);
    uint32_t index = 0;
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
    curve->Cleanup();
}
} // namespace
