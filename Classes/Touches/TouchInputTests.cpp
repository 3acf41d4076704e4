/*
 * Drives the touch table and the acceleration queue as a running shell would: callbacks first,
 * then one UpdateTouches, then a look at what was published. The fixture makes a point two pixels
 * wide and high, with y turned over, and its helpers create a touch, change it, send it and take a
 * frame. The tables, the capabilities and the device settings are shared by the process, so the
 * fixture resets them around each test. The acceleration tests do without the fixture and begin
 * with ResetInputQueues.
 */
#include "Classes/Services/DeviceQueries.h"
#include "Classes/Touches/AccelerationEvents.h"
#include "Classes/Touches/ShellEngineView.h"
#include "Classes/Touches/TouchInput.h"
#include "Classes/Touches/TouchViewProcessing.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// A view of 100 × 200 points on a screen the engine renders at 200 × 400 pixels.
class TouchInputTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ResetScreenManagerIPhoneState();
        // The resolution and the engine view have to be set before a touch is recorded, because
        // its position is scaled while recording.
        SetCurrentResolution(200, 400);
        SetShellEngineView(&m_View);
        ResetTouchCapabilities();
        ResetInputQueues();
    }
    void TearDown() override
    {
        ResetInputQueues();
        // m_View goes away with the fixture, so the shared pointer to it is cleared.
        SetShellEngineView(nullptr);
        UIDevice::CurrentDevice().systemVersion = "11.4";
        UIScreen::MainScreen().traitCollection = UITraitCollection();
        // Follows the restored version and traits, so the next use computes the capabilities from
        // them.
        ResetTouchCapabilities();
        ResetScreenManagerIPhoneState();
    }

    std::shared_ptr<UITouch> MakeTouch(double x, double y, double time, UIView* view = nullptr)
    {
        auto touch = std::make_shared<UITouch>();
        touch->view = view != nullptr ? view : &m_View;
        // The previous location equals the current one, so a first callback adds no movement.
        touch->windowLocation = touch->previousWindowLocation = {x, y};
        touch->timestamp = time;
        touch->phase = UITouchPhaseBegan;
        m_Live.push_back(touch);
        return touch;
    }
    void Change(const std::shared_ptr<UITouch>& touch, UITouchPhase phase, double x, double y, double time)
    {
        touch->phase = phase;
        // The old location is saved before it is overwritten; the recorded movement is the
        // difference between the two.
        touch->previousWindowLocation = touch->windowLocation;
        touch->windowLocation = {x, y};
        touch->timestamp = time;
    }
    // One callback whose event holds every live touch.
    void Send(const std::shared_ptr<UITouch>& touch)
    {
        // A finished touch is part of its own callback's event and is left out of later ones.
        // Unfinished touches are listed each time, since leaving one out would cancel it.
        UITouchSet all;
        for (const auto& live : m_Live)
            if (live->phase != UITouchPhaseEnded && live->phase != UITouchPhaseCancelled)
                all.push_back(live);
        if (touch->phase == UITouchPhaseEnded || touch->phase == UITouchPhaseCancelled)
            all.push_back(touch);
        RecordTouches({touch}, &all);
    }
    // Advances one frame and reads the list back through GetTouch, which must succeed for each
    // index below the count.
    std::vector<Touch> Frame()
    {
        UpdateTouches();
        std::vector<Touch> touches(static_cast<size_t>(GetTouchCount()));
        for (int32_t i = 0; i < GetTouchCount(); ++i)
            EXPECT_TRUE(GetTouch(i, &touches[static_cast<size_t>(i)]));
        return touches;
    }

    // Its origin is the window's, so window points and view points are the same for touches in it.
    UIView m_View{CGRectMake(0, 0, 100, 200)};
    std::vector<std::shared_ptr<UITouch>> m_Live;
};

TEST_F(TouchInputTest, ATapBetweenTwoFramesBeginsInOneFrameAndEndsInTheNext)
{
    const auto touch = MakeTouch(25.0, 50.0, 1.0);
    Send(touch);
    // The end arrives before any frame was taken, so it is held back: the first Frame shows Began
    // and the second shows Ended.
    Change(touch, UITouchPhaseEnded, 25.0, 50.0, 1.01);
    Send(touch);
    std::vector<Touch> frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchBegan);
    // Engine pixels, y up: 200 × 25 / 100, 400 × (1 − 50 / 200).
    EXPECT_EQ(frame[0].position.x, 50.0f);
    EXPECT_EQ(frame[0].position.y, 300.0f);
    EXPECT_EQ(frame[0].viewPosition.x, 25.0f);
    EXPECT_EQ(frame[0].viewPosition.y, 50.0f);
    EXPECT_EQ(frame[0].slotId, 0);
    frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchEnded);
    EXPECT_EQ(frame[0].moveDelta.x, 0.0f);
    EXPECT_TRUE(Frame().empty()) << "a finished touch is seen in one frame";
    // Freeing the only slot brings the track count back to 0.
    EXPECT_EQ(GetTrackCount(), 0);
}

TEST_F(TouchInputTest, MovesOfOneFrameMergeAndAQuietTouchIsStationary)
{
    const auto touch = MakeTouch(10.0, 100.0, 1.0);
    Send(touch);
    // Publishes the beginning, so the moves below fall into a new frame and start new sums.
    Frame();
    Change(touch, UITouchPhaseMoved, 20.0, 100.0, 1.25);
    Send(touch);
    Change(touch, UITouchPhaseMoved, 30.0, 50.0, 1.5);
    Send(touch);
    std::vector<Touch> frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchMoved);
    // x goes from 10 to 20 to 30 points, 20 + 20 pixels. y goes from 100 to 50 points, which is
    // upwards and so +100 pixels. The time is 0.25 + 0.25 seconds.
    EXPECT_EQ(frame[0].moveDelta.x, 40.0f);
    EXPECT_EQ(frame[0].moveDelta.y, 100.0f);
    EXPECT_EQ(frame[0].elapsed, 0.5f);
    frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchStationary);
    EXPECT_EQ(frame[0].moveDelta.x, 0.0f);
    EXPECT_EQ(frame[0].elapsed, 0.5f) << "not reset by a stationary frame";
    EXPECT_EQ(CountActiveTouches(), 1);
}

TEST_F(TouchInputTest, ATouchMissingFromTheEventIsCanceled)
{
    const auto first = MakeTouch(10.0, 10.0, 1.0);
    Send(first);
    Frame();
    const auto second = MakeTouch(50.0, 50.0, 1.1);
    // The system lost the first touch: the event holds the second only.
    RecordTouches({second}, &*std::make_unique<UITouchSet>(UITouchSet{second}));
    std::vector<Touch> frame = Frame();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].phase, kTouchCanceled);
    EXPECT_EQ(frame[1].phase, kTouchBegan);
    // The canceled touch is still in the list but no longer counts as active.
    EXPECT_EQ(CountActiveTouches(), 1);
    RecordTouches({}, nullptr);
    frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchCanceled) << "an event without its set cancels every touch";
    // Slot 0 was freed in the frame before, yet the second touch stays in slot 1.
    EXPECT_EQ(frame[0].slotId, 1);
}

TEST_F(TouchInputTest, The129thTouchIsDroppedWithAnError)
{
    m_View.multipleTouchEnabled = true;
    // No frame is taken in between, and each event lists the earlier touches too, so the 128 slots
    // fill up without one being freed or canceled.
    for (int i = 0; i < kMaxTrackedTouches; ++i)
        Send(MakeTouch(1.0, 1.0, 1.0));
    {
        // The capture covers just the one touch too many, so a single entry proves that the first
        // 128 logged nothing else in its place.
        LogCapture log;
        Send(MakeTouch(2.0, 2.0, 1.0));
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "Out of free touches!");
        EXPECT_EQ(log.GetEntries()[0].mode, kLogModeError);
    }
    // The dropped touch leaves the tracked ones as they were.
    EXPECT_EQ(Frame().size(), 128u);
    EXPECT_EQ(GetTrackCount(), 128);
    Touch touch;
    EXPECT_FALSE(GetTouch(128, &touch));
    EXPECT_FALSE(GetTouch(-1, &touch));
}

TEST_F(TouchInputTest, IgnoredViewsGiveNoTouchesAndEngineCoordinateViewsMeasureInTheEngineView)
{
    UIView toolbar(CGRectMake(0, 150, 100, 50));
    m_View.AddSubview(&toolbar);
    VorunSetViewTouchProcessing(&toolbar, 1);
    // The later call wins: mode 0 also takes the view out of the engine-coordinate set that mode 1
    // put it in.
    VorunSetViewTouchProcessing(&toolbar, 0);
    EXPECT_TRUE(IsTouchIgnoredView(&toolbar));
    EXPECT_FALSE(IsTouchEngineCoordinateView(&toolbar));
    Send(MakeTouch(50.0, 175.0, 1.0, &toolbar));
    EXPECT_TRUE(Frame().empty());

    VorunSetViewTouchProcessing(&toolbar, 1);
    Send(MakeTouch(50.0, 175.0, 2.0, &toolbar));
    std::vector<Touch> frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].viewPosition.y, 175.0f) << "in the engine view's points";
    // 400 × (1 − 175 / 200) = 50. Measured in the toolbar itself, y would have been 25 points.
    EXPECT_EQ(frame[0].position.y, 50.0f);
    // Mode 2 leaves the view in neither set.
    VorunSetViewTouchProcessing(&toolbar, 2);
    EXPECT_FALSE(IsTouchIgnoredView(&toolbar));
    EXPECT_FALSE(IsTouchEngineCoordinateView(&toolbar));
}

// A view destroyed while registered leaves nothing behind: a new view at its address has the
// default treatment, whichever set the old one was in.
TEST_F(TouchInputTest, AViewAtADestroyedRegisteredViewsAddressStartsUnregistered)
{
    // Building both views in the same storage guarantees that they share an address, which two
    // separate allocations would not.
    alignas(UIView) unsigned char storage[sizeof(UIView)];
    for (const int32_t mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        UIView* registered = new (storage) UIView(CGRectMake(0, 150, 100, 50));
        VorunSetViewTouchProcessing(registered, mode);
        EXPECT_EQ(IsTouchIgnoredView(registered), mode == 0);
        EXPECT_EQ(IsTouchEngineCoordinateView(registered), mode == 1);
        registered->~UIView();
        UIView* later = new (storage) UIView(CGRectMake(0, 150, 100, 50));
        m_View.AddSubview(later);
        EXPECT_FALSE(IsTouchIgnoredView(later));
        EXPECT_FALSE(IsTouchEngineCoordinateView(later));
        const auto touch = MakeTouch(50.0, 175.0, 1.0 + mode, later);
        Send(touch);
        const std::vector<Touch> frame = Frame();
        ASSERT_EQ(frame.size(), 1u);
        // 175 − 150 = 25, so the touch is measured in the new view and not in the engine view.
        EXPECT_EQ(frame[0].viewPosition.y, 25.0f) << "in the touched view's own points";
        // The touch ends and its last frame is taken before the view is destroyed, so the next
        // pass starts with an empty table.
        Change(touch, UITouchPhaseEnded, 50.0, 175.0, 1.5 + mode);
        Send(touch);
        Frame();
        later->~UIView();
    }
}

TEST_F(TouchInputTest, TypeAndPressureFollowTheSystemVersionAndForceTouch)
{
    struct Case
    {
        const char* version;
        int32_t forceTouch;
        int32_t type;
        float pressure;
    };
    // On 8.4 neither the type nor the force is read, so they stay 0 and 1 although force touch is
    // set to 2. On 11.4 the type is read in both rows, the force only where force touch is 2.
    const Case cases[] = {{"8.4", 2, 0, 1.0f}, {"11.4", 1, 1, 1.0f}, {"11.4", 2, 1, 0.25f}};
    for (const Case& c : cases)
    {
        UIDevice::CurrentDevice().systemVersion = c.version;
        UIScreen::MainScreen().traitCollection.forceTouchCapability = c.forceTouch;
        // Has to follow the two settings above, because the capabilities are cached on first use.
        ResetTouchCapabilities();
        ResetInputQueues();
        const auto touch = MakeTouch(1.0, 1.0, 1.0);
        touch->type = UITouchTypeIndirect;
        touch->force = 0.25;
        touch->maximumPossibleForce = 4.0;
        Send(touch);
        Change(touch, UITouchPhaseMoved, 2.0, 2.0, 1.1);
        Send(touch);
        const std::vector<Touch> frame = Frame();
        ASSERT_EQ(frame.size(), 1u);
        EXPECT_EQ(frame[0].type, c.type) << c.version;
        EXPECT_EQ(frame[0].pressure, c.pressure) << c.version;
        EXPECT_EQ(frame[0].maxPressure, c.pressure == 1.0f ? 1.0f : 4.0f) << c.version;
        EXPECT_EQ(VorunIsTouchPressureSupported(), c.forceTouch == 2 && c.version[0] != '8') << c.version;
        EXPECT_EQ(CountActiveTouches(), c.type == 1 ? 0 : 1) << "indirect touches hold no button";
        // Keeps this pass's touch out of the next pass's event.
        m_Live.clear();
    }
}

TEST_F(TouchInputTest, AUsedTouchObjectThatBeginsAgainGetsANewSlot)
{
    const auto touch = MakeTouch(1.0, 1.0, 1.0);
    Send(touch);
    Frame();
    Change(touch, UITouchPhaseEnded, 1.0, 1.0, 1.1);
    Send(touch);
    // The end was recorded in this same frame, so slot 0 no longer matches the object and the new
    // beginning takes slot 1. Both are published together.
    Change(touch, UITouchPhaseBegan, 5.0, 5.0, 1.2);
    Send(touch);
    const std::vector<Touch> frame = Frame();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].phase, kTouchEnded);
    EXPECT_EQ(frame[1].phase, kTouchBegan);
    EXPECT_EQ(frame[1].slotId, 1);
}

TEST_F(TouchInputTest, PreciseStylusInputTakesTheStylusAnglesOnAStylusDevice)
{
    SetDeviceModelForTesting("iPad6,7");
    // The stylus capability depends on the device model, so it is computed again after the model
    // changes.
    ResetTouchCapabilities();
    for (bool precise : {false, true})
    {
        SetPreciseStylusInput(precise);
        ResetInputQueues();
        const auto pen = MakeTouch(10.0, 20.0, 1.0);
        pen->type = UITouchTypeStylus;
        pen->altitudeAngle = 0.5;
        pen->azimuthAngle = 0.25;
        pen->force = 0.75;
        pen->maximumPossibleForce = 2.0;
        Send(pen);
        const std::vector<Touch> frame = Frame();
        ASSERT_EQ(frame.size(), 1u);
        EXPECT_EQ(frame[0].type, UITouchTypeStylus);
        // With the switch off the angles are not read and keep the 0 that the beginning of the
        // touch gave them.
        EXPECT_EQ(frame[0].altitudeAngle, precise ? 0.5f : 0.0f) << precise;
        EXPECT_EQ(frame[0].azimuthAngle, precise ? 0.25f : 0.0f) << precise;
        EXPECT_EQ(frame[0].pressure, 0.75f) << "a stylus always reports its force";
        EXPECT_EQ(frame[0].maxPressure, 2.0f);
        m_Live.clear();
    }
    EXPECT_TRUE(VorunIsTouchPressureSupported());
    SetPreciseStylusInput(false);
    SetDeviceModelForTesting(nullptr);
}

TEST_F(TouchInputTest, AViewWithoutExtentMeasuresNoPointInsteadOfDividingByZero)
{
    const UIView flat(CGRectMake(0, 0, 100, 0));
    const TouchVector point = VorunTouchPointToScreen({50.0, 10.0}, &flat);
    // The width still counts: 200 × 50 / 100 = 100. The axis without extent gives 0.
    EXPECT_EQ(point.x, 100.0f);
    EXPECT_EQ(point.y, 0.0f);
    const UIView empty;
    const TouchVector none = VorunTouchPointToScreen({50.0, 10.0}, &empty);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

TEST(AccelerationEvents, AFrameQueuesAtMost120SamplesAndANewFrameStartsAgain)
{
    ResetInputQueues();
    // The samples run from 1.00 to 2.29 seconds. The first 120 are queued, and the last ten change
    // only the last acceleration and its time.
    for (int i = 0; i < 130; ++i)
        VorunReportAcceleration(static_cast<float>(i), 0.0f, -1.0f, 1.0 + i * 0.01);
    std::vector<AccelerationEvent> events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), kMaxAccelerationEventsPerFrame);
    EXPECT_EQ(events[0].deltaTime, 0.0f);
    EXPECT_NEAR(events[1].deltaTime, 0.01f, 1e-6f);
    float last[3];
    GetLastAcceleration(last);
    EXPECT_EQ(last[0], 129.0f) << "the last acceleration follows every sample";
    // Moves the input frame on, which makes the next sample empty the queue.
    UpdateTouches();
    VorunReportAcceleration(0.5f, 0.25f, -1.0f, 3.0);
    events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 1u);
    // The time is measured from 2.29, the last sample of the old frame, even though that one was
    // not queued.
    EXPECT_NEAR(events[0].deltaTime, 3.0f - 2.29f, 1e-5f);
    ClearAccelerationEvents();
    GetLastAcceleration(last);
    EXPECT_EQ(last[2], 0.0f);
    EXPECT_TRUE(GetAccelerationEvents().empty());
}
TEST(AccelerationEvents, SamplesFromSeveralThreadsKeepTheQueueWhole)
{
    ResetInputQueues();
    std::vector<std::thread> threads;
    // Four threads with 50 samples each make 200, more than the 120 that fit. The input frame
    // stays the same throughout, so the queue fills to its limit and is not emptied in between.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 50; ++i)
                    VorunReportAcceleration(static_cast<float>(t), static_cast<float>(i), -1.0f, 1.0 + i * 0.001);
            });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<AccelerationEvent> events = GetAccelerationEvents();
    EXPECT_EQ(events.size(), kMaxAccelerationEventsPerFrame);
    // The order between threads is not fixed, so the check uses z, which is the same in each
    // sample.
    for (const AccelerationEvent& event : events)
        EXPECT_EQ(event.z, -1.0f);
    float last[3];
    GetLastAcceleration(last);
    EXPECT_EQ(last[2], -1.0f);
    ClearAccelerationEvents();
}
} // namespace
