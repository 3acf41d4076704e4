/*
 * Drives a manager with hand-pushed samples and explicit timestamps, so no test waits on a real
 * clock.
 */
#include "Platform/CoreMotion/CMMotionManager.h"

#include <gtest/gtest.h>

namespace
{
class CMMotionManagerTest : public testing::Test
{
  protected:
    // The hardware object outlives each test, so samples and flags would otherwise leak into the
    // next one.
    void SetUp() override { CMMotionHardware::Shared().Reset(); }
    void TearDown() override { CMMotionHardware::Shared().Reset(); }
};

TEST_F(CMMotionManagerTest, SamplesAreTakenFromTheStartAtTheUpdateInterval)
{
    CMMotionHardware& hardware = CMMotionHardware::Shared();
    hardware.PushAccelerometerSample({1.0, 0.0, 0.0}, 0.5);
    CMMotionManager manager;
    EXPECT_EQ(manager.AccelerometerData(), nullptr) << "not started";
    manager.SetAccelerometerUpdateInterval(0.1);
    manager.StartAccelerometerUpdates();
    // The count was 1 at the start and is still 1, so nothing counts as new.
    EXPECT_EQ(manager.AccelerometerData(), nullptr) << "a sample from before the start";
    hardware.PushAccelerometerSample({0.0, 1.0, 0.0}, 1.0);
    ASSERT_NE(manager.AccelerometerData(), nullptr);
    EXPECT_EQ(manager.AccelerometerData()->acceleration.y, 1.0);
    hardware.PushAccelerometerSample({0.0, 2.0, 0.0}, 1.05);
    // 1.05 is below 1.0 + 0.1, so the held sample is returned again. The one at 1.2 passes.
    EXPECT_EQ(manager.AccelerometerData()->timestamp, 1.0) << "closer than the interval";
    hardware.PushAccelerometerSample({0.0, 3.0, 0.0}, 1.2);
    EXPECT_EQ(manager.AccelerometerData()->acceleration.y, 3.0);
    hardware.PushAccelerometerSample({0.0, 4.0, 0.0}, 0.9);
    EXPECT_EQ(hardware.NewestSample()->timestamp, 1.2) << "an older sample is dropped";
}

TEST_F(CMMotionManagerTest, WithoutAnAccelerometerNothingStarts)
{
    CMMotionHardware::Shared().SetAccelerometerAvailable(false);
    CMMotionManager manager;
    manager.StartAccelerometerUpdates();
    EXPECT_FALSE(manager.IsAccelerometerActive());
    // The hardware accepts this sample even when marked unavailable; the manager returns null
    // because it never became active.
    CMMotionHardware::Shared().PushAccelerometerSample({1.0, 1.0, 1.0}, 1.0);
    EXPECT_EQ(manager.AccelerometerData(), nullptr);
    EXPECT_FALSE(manager.IsGyroAvailable());
}
} // namespace
