/*
 * Checks the time vectors on a bare block of values and then through the main device. Entry finds
 * a vector by name, so the tests do not depend on its position in the block.
 */
#include "Runtime/Shaders/ShaderAsset/BuiltinTimeValues.h"

#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The reference points into the block and is valid only as long as the block.
const Vector4f& Entry(const BuiltinParamValues& builtins, const char* name)
{
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
    return builtins.vectors[index];
}

TEST(BuiltinTimeValues, ZeroDeltaTimeIsRaisedToTheSmallestStep)
{
    auto builtins = std::make_unique<BuiltinParamValues>();
    WriteBuiltinTimeValues(*builtins, 10.0f, 0.0f, 0.0f);
    const Vector4f& delta = Entry(*builtins, "vorun_DeltaTime");
    EXPECT_FLOAT_EQ(delta.x, 0.005f);
    // 1 / 0.005 is 200; the inverse is taken after the limit, so a zero delta never divides by
    // zero.
    EXPECT_FLOAT_EQ(delta.y, 200.0f);
    EXPECT_FLOAT_EQ(delta.z, 0.005f);
    EXPECT_FLOAT_EQ(delta.w, 200.0f);
    EXPECT_EQ(builtins->changed, 1);
}

TEST(BuiltinTimeValues, EntriesFollowTheTimeAndTheLimitedDeltas)
{
    auto builtins = std::make_unique<BuiltinParamValues>();
    WriteBuiltinTimeValues(*builtins, 4.0f, 0.5f, 0.1f);
    const Vector4f& time = Entry(*builtins, "_Time");
    EXPECT_FLOAT_EQ(time.x, 0.05f * 4.0f);
    EXPECT_FLOAT_EQ(time.w, 12.0f);
    // 4 - 0.5 is 3.5: the last time uses the raw delta. The limited 0.2 would give 3.8.
    EXPECT_FLOAT_EQ(Entry(*builtins, "_LastTime").y, 3.5f);
    EXPECT_FLOAT_EQ(Entry(*builtins, "_SinTime").x, std::sin(0.5f));
    EXPECT_FLOAT_EQ(Entry(*builtins, "_CosTime").w, std::cos(4.0f));
    EXPECT_FLOAT_EQ(Entry(*builtins, "_PiTime").y, std::fmod(8.0f, 3.1415927f));
    // 0.5 is limited to 0.2; 0.1 stays.
    const Vector4f& delta = Entry(*builtins, "vorun_DeltaTime");
    EXPECT_FLOAT_EQ(delta.x, 0.2f);
    EXPECT_FLOAT_EQ(delta.y, 5.0f);
    EXPECT_FLOAT_EQ(delta.z, 0.1f);
    EXPECT_FLOAT_EQ(delta.w, 10.0f);
}

TEST(BuiltinTimeValues, TheMainDeviceBlockIsWritten)
{
    // Must exist before the call below, which writes nothing without a device.
    ScopedMainRecordingDevice device;
    SetBuiltinTimeValues(2.0);
    const BuiltinParamValues& builtins = device.Get().GetBuiltinParamValues();
    EXPECT_FLOAT_EQ(Entry(builtins, "_Time").y, 2.0f);
    // A delta of 0 is raised to 0.005, whose inverse is 200.
    EXPECT_FLOAT_EQ(Entry(builtins, "vorun_DeltaTime").y, 200.0f);
    EXPECT_EQ(builtins.changed, 1);
}
} // namespace
