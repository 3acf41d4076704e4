// The recorder's frame store over the written walker controller's memory: ring and list
// indices, deep copies, frame lookup by time and recording without a capacity.
#include "Runtime/Animation/Animator/AvatarPlayback.h"

#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Vintral/RuntimeStateRecords.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Adds live controller memory, built from the loaded walker controller, as the source that the
// frames are copied from.
class AvatarPlaybackTest : public WrittenHeroTest
{
  protected:
    void SetUp() override
    {
        WrittenHeroTest::SetUp();
        controllerMemory = vintral::CreateControllerRuntimeState(*controller->GetControllerConstant(), allocator);
        ASSERT_NE(controllerMemory, nullptr);
        // With no state machines, the loop that checks the reset flags would pass without checking
        // anything.
        ASSERT_GT(controllerMemory->m_StateMachineCount, 0u);
    }
    void TearDown() override
    {
        // Goes before the base tear-down, which releases the loaded controller this memory was
        // created from.
        vintral::DestroyControllerRuntimeState(controllerMemory, allocator);
        WrittenHeroTest::TearDown();
    }
    // Frames 1 to `count`, 0.5 s apart; the avatar memory's pivot weight is the frame's number.
    void Record(AvatarPlayback& playback, int count)
    {
        for (int frame = 1; frame <= count; ++frame)
        {
            // The same live object is changed for each frame, so a stored frame can keep its own
            // number only if it holds a copy.
            avatarMemory.m_PivotWeight = float(frame);
            playback.RecordFrame(avatarMemory, controllerMemory, 0.5f);
        }
    }
    // Needs a frame whose avatar copy exists, as the pointer is read without a check.
    static float NumberOf(const AvatarPlayback::Frame& frame)
    {
        return static_cast<const vintral::AvatarRuntimeState*>(frame.avatarMemory)->m_PivotWeight;
    }

    vintral::memory::VintralAllocator allocator{kMemAnimation};
    vintral::AvatarRuntimeState avatarMemory;
    vintral::ControllerRuntimeState* controllerMemory = nullptr;
};

TEST_F(AvatarPlaybackTest, ARingKeepsTheLastFramesAndAListKeepsAll)
{
    // Five frames go into each capacity. With 3, frames 4 and 5 overwrite slots 0 and 1, which
    // leaves frame 3 in slot 2 as the oldest. A capacity of 5 fills up without wrapping and so
    // matches the unlimited list, and a capacity of 1 reuses slot 0 each time.
    const struct
    {
        int32_t capacity;
        int32_t start, stop;
        // The frame numbers by slot.
        std::vector<float> slots;
    } cases[] = {
        {3, 2, 1, {4.0f, 5.0f, 3.0f}},
        {0, 0, 4, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}},
        {5, 0, 4, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}},
        {1, 0, 0, {5.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        AvatarPlayback playback(kMemAnimation);
        playback.SetCapacity(c.capacity);
        Record(playback, 5);
        EXPECT_EQ(playback.GetStartIndex(), c.start);
        EXPECT_EQ(playback.GetStopIndex(), c.stop);
        EXPECT_EQ(playback.GetCurrentIndex(), c.stop);
        // A ring overwrites its slots once full, so its frame array stops growing at the capacity.
        ASSERT_EQ(playback.GetFrames().size(), c.slots.size());
        for (size_t i = 0; i < c.slots.size(); ++i)
        {
            const AvatarPlayback::Frame& frame = playback.GetFrames()[i];
            EXPECT_EQ(NumberOf(frame), c.slots[i]) << i;
            // Frame n was recorded at 0.5 (n - 1) s.
            EXPECT_FLOAT_EQ(frame.time, 0.5f * (c.slots[i] - 1.0f)) << i;
            EXPECT_NE(frame.controllerMemory, nullptr);
            EXPECT_NE(frame.avatarMemory, &avatarMemory) << "a copy";
        }
        // The first frame is at 0 whatever its delta, so five frames span four steps of 0.5 s.
        EXPECT_FLOAT_EQ(playback.GetCurrentTime(), 2.0f);
        EXPECT_FLOAT_EQ(playback.GetStopTime(), 2.0f);
    }
}

TEST_F(AvatarPlaybackTest, FindFrameChoosesTheFrameInForceInRingOrder)
{
    // Slots 2, 0, 1 hold frames 3, 4 and 5 at 1.0, 1.5 and 2.0 s.
    AvatarPlayback playback(kMemAnimation);
    playback.SetCapacity(3);
    Record(playback, 5);
    // Time 0.0 lies before the oldest kept frame and gets that one, 9.0 lies past the end and gets
    // the newest, and 1.7 falls between frames and gets the earlier, at 1.5. Exact times choose
    // their own frame.
    const struct
    {
        float time;
        int32_t index;
        float frameTime;
    } cases[] = {
        {0.0f, 2, 1.0f}, {1.0f, 2, 1.0f}, {1.7f, 0, 1.5f}, {1.5f, 0, 1.5f}, {2.0f, 1, 2.0f}, {9.0f, 1, 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        const vintral::AvatarRuntimeState* avatar = nullptr;
        const vintral::ControllerRuntimeState* controllerCopy = nullptr;
        EXPECT_FLOAT_EQ(playback.FindFrame(c.time, avatar, controllerCopy), c.frameTime);
        EXPECT_EQ(playback.GetCurrentIndex(), c.index);
        EXPECT_FLOAT_EQ(playback.GetCurrentTime(), c.frameTime);
        // A lookup moves the current frame but leaves the end of the recording where it was.
        EXPECT_FLOAT_EQ(playback.GetStopTime(), 2.0f);
        ASSERT_NE(avatar, nullptr);
        ASSERT_NE(controllerCopy, nullptr);
        // Frame n is at 0.5 (n - 1) s, so n is 2 t + 1: the frame at 1.5 s must carry the number
        // 4.
        EXPECT_EQ(avatar->m_PivotWeight, 2.0f * c.frameTime + 1.0f);
        ASSERT_EQ(controllerCopy->m_StateMachineCount, controllerMemory->m_StateMachineCount);
        EXPECT_EQ(controllerCopy->m_LayerCount, controllerMemory->m_LayerCount);
        for (uint32_t i = 0; i < controllerCopy->m_StateMachineCount; ++i)
        {
            EXPECT_TRUE(controllerCopy->m_StateMachineMemory[i]->m_ResetPlayableGraph);
            // The flag is set in the stored copy. Seeing it clear here shows that the copy reaches
            // down to the separate state machines and does not share them.
            EXPECT_FALSE(controllerMemory->m_StateMachineMemory[i]->m_ResetPlayableGraph) << "the original stays";
        }
    }
    // A frame recorded after a lookup follows the frame found and ends the recording there.
    const vintral::AvatarRuntimeState* avatar = nullptr;
    const vintral::ControllerRuntimeState* controllerCopy = nullptr;
    // Goes back to slot 2 at 1.0 s, so the next recording lands in slot 0 at 1.25 s.
    playback.FindFrame(1.0f, avatar, controllerCopy);
    playback.RecordFrame(avatarMemory, controllerMemory, 0.25f);
    EXPECT_EQ(playback.GetCurrentIndex(), 0);
    // Slot 0 is not the oldest slot, so the start stays at 2.
    EXPECT_EQ(playback.GetStartIndex(), 2);
    EXPECT_EQ(playback.GetStopIndex(), 0);
    EXPECT_FLOAT_EQ(playback.GetStopTime(), 1.25f);
    // Slot 1 still holds the old frame at 2.0 s, but the search ends at the stop index and never
    // reaches it.
    EXPECT_FLOAT_EQ(playback.FindFrame(9.0f, avatar, controllerCopy), 1.25f);
}

TEST_F(AvatarPlaybackTest, WithoutACapacityNothingIsRecordedOrFound)
{
    // A new store has capacity -1 until SetCapacity is called, so recording is refused from the
    // start.
    AvatarPlayback playback(kMemAnimation);
    LogCapture log;
    playback.RecordFrame(avatarMemory, controllerMemory, 0.5f);
    EXPECT_EQ(log.CountMessage("Could not record Animator. Frame allocation has failed."), 1u);
    EXPECT_TRUE(playback.GetFrames().empty());
    EXPECT_EQ(playback.GetCurrentTime(), -1.0f);
    EXPECT_EQ(playback.GetStopTime(), -1.0f);

    // Both outputs begin non-null, so a lookup that wrote to them would show up.
    const vintral::AvatarRuntimeState* avatar = &avatarMemory;
    const vintral::ControllerRuntimeState* controllerCopy = controllerMemory;
    EXPECT_EQ(playback.FindFrame(1.0f, avatar, controllerCopy), 0.0f);
    EXPECT_EQ(avatar, &avatarMemory) << "untouched";
    EXPECT_EQ(controllerCopy, controllerMemory);

    // A frame without controller memory; a new capacity drops what was recorded.
    playback.SetCapacity(0);
    // The delta of 0.5 does not count for a first frame, which is why the lookup at 0 below finds
    // it at time 0.
    playback.RecordFrame(avatarMemory, nullptr, 0.5f);
    ASSERT_EQ(playback.GetFrames().size(), 1u);
    EXPECT_EQ(playback.GetFrames()[0].controllerMemory, nullptr);
    EXPECT_EQ(playback.FindFrame(0.0f, avatar, controllerCopy), 0.0f);
    // Unlike the lookup in the empty store, this one found a frame, so the output is overwritten
    // with that frame's null controller memory.
    EXPECT_EQ(controllerCopy, nullptr);
    playback.SetCapacity(2);
    EXPECT_TRUE(playback.GetFrames().empty());
    EXPECT_EQ(playback.GetCurrentTime(), -1.0f);
}
} // namespace
