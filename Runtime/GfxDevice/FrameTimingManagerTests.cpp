/*
 * Walks the manager through one lifetime in a fixed order, and expects that nothing in the process
 * created a manager beforehand.
 */
#include "Runtime/GfxDevice/FrameTimingManager.h"

#include <gtest/gtest.h>

namespace
{
TEST(FrameTimingManager, ExistsBetweenCreationAndDestructionAndAnswersNothing)
{
    EXPECT_EQ(GetFrameTimingManager(), nullptr);
    CreateFrameTimingManager();
    FrameTimingManager* manager = GetFrameTimingManager();
    ASSERT_NE(manager, nullptr);
    // The second create must keep the first manager, or pointers already handed out would dangle.
    CreateFrameTimingManager();
    EXPECT_EQ(GetFrameTimingManager(), manager);
    manager->CaptureFrameTimings();
    manager->DiscardFrameTimings();
    EXPECT_EQ(manager->GetGpuTimerFrequency(), 0.0);
    EXPECT_EQ(manager->GetLatestTimings(4, nullptr), 0u);
    EXPECT_EQ(manager->GetVSyncsPerSecond(), 0u);
    DestroyFrameTimingManager();
    EXPECT_EQ(GetFrameTimingManager(), nullptr);
    DestroyFrameTimingManager();
}
} // namespace
