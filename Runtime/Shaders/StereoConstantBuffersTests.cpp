/*
 * Reads the stereo buffer table as start-up left it and compares some entries with freshly
 * looked-up name ids and literal sizes. The test does not fill the table itself, so the start-up
 * step must already have run.
 */
#include "Runtime/Shaders/StereoConstantBuffers.h"

#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

namespace
{
TEST(StereoConstantBuffers, StartUpGivesEveryBufferItsNameIdAndExpectedSize)
{
    const StereoConstantBufferInfo* buffers = GetStereoConstantBuffers();
    for (int32_t i = 0; i < kStereoConstantBufferCount; ++i)
        EXPECT_NE(buffers[i].nameId, -1) << i;
    EXPECT_EQ(buffers[kStereoGlobals].nameId, FastPropertyName("VorunStereoGlobals").index);
    EXPECT_EQ(buffers[kStereoGlobals].size, 1088);
    EXPECT_EQ(buffers[kStereoEyeIndices].size, 32);
    EXPECT_EQ(buffers[kStereoDrawCallInfo].nameId, FastPropertyName("VorunDrawCallInfo").index);
    EXPECT_EQ(buffers[kStereoDrawCallInfo].size, 16);
}
} // namespace
