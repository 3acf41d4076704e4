/*
 * Checks that the time getters, looked up by their managed names, answer with the values of the
 * time manager in the context. A fresh manager is reset and installed first, since the getters
 * reach it through the context and not through an argument.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Export/BindingTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using TimeBindingsTest = BindingTest;

TEST_F(TimeBindingsTest, ScriptsReadTheTimeManagersFrameValues)
{
    TimeManager& time = Make<TimeManager>();
    time.Reset();
    time.ResetTime(true);
    SetManagerPtrInContext(kTimeManager, &time);
    // Exact comparison is fine here: zero survives the narrowing from double to float unchanged.
    EXPECT_EQ(Icall<float()>("VorunEngine.Time::get_time()")(), 0.0f);
    EXPECT_FLOAT_EQ(Icall<float()>("VorunEngine.Time::get_fixedDeltaTime()")(), TimeManager::kDefaultFixedStep);
    EXPECT_FLOAT_EQ(Icall<float()>("VorunEngine.Time::get_deltaTime()")(), time.GetDeltaTime());
    EXPECT_FLOAT_EQ(Icall<float()>("VorunEngine.Time::get_unscaledDeltaTime()")(),
                    time.GetActiveTime().unscaledDeltaTime);
    EXPECT_GE(Icall<float()>("VorunEngine.Time::get_realtimeSinceStartup()")(), 0.0f);
    // Unhooks this test's manager, so the context doesn't keep a pointer to it after the test.
    SetManagerPtrInContext(kTimeManager, nullptr);
}
} // namespace
