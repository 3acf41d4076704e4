/*
 * Pins down media-time behaviour through the public functions: conversion to and from seconds,
 * ordering, sums and scaling, and the validity of ranges. Conversion and comparison walk tables of
 * cases, while the other tests check single calls. The tests share no state, so their order does
 * not matter. Tick counts are compared exactly, and floating point enters where a time is read
 * back as seconds.
 */
#include "Platform/CoreMedia/CMTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(CMTime, MadeFromSecondsAndReadBack)
{
    struct Case
    {
        double seconds;
        CMTimeScale scale;
        CMTimeValue value;
    };
    // The value is seconds times scale, rounded to the nearest tick: 1.5 * 600 = 900. 0.0004 *
    // 1000 = 0.4 rounds to 0 and must still be a numeric time, not an invalid one.
    const Case cases[] = {{1.5, 600, 900}, {-0.25, 1000, -250}, {1.0 / 3.0, 90000, 30000}, {0.0004, 1000, 0}};
    for (const Case& c : cases)
    {
        const CMTime time = CMTimeMakeWithSeconds(c.seconds, c.scale);
        EXPECT_TRUE(CMTimeIsNumeric(time)) << c.seconds;
        EXPECT_EQ(time.value, c.value) << c.seconds;
        EXPECT_EQ(time.timescale, c.scale);
    }
    EXPECT_FALSE(CMTimeIsValid(CMTimeMakeWithSeconds(NAN, 600)));
    EXPECT_FALSE(CMTimeIsValid(CMTimeMake(1, 0))) << "a scale that is not positive";
    EXPECT_TRUE(CMTimeIsPositiveInfinity(CMTimeMakeWithSeconds(1e300, 600)));
    EXPECT_TRUE(std::isnan(CMTimeGetSeconds(kCMTimeInvalid)));
    EXPECT_EQ(CMTimeGetSeconds(kCMTimeNegativeInfinity), -INFINITY);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(CMTimeMake(3, 4)), 0.75);
}

TEST(CMTime, ComparesAcrossScalesWithInvalidLowestAndInfinitiesOutside)
{
    struct Case
    {
        CMTime a;
        CMTime b;
        int32_t expected;
    };
    // 1/3 beats 333333333/1000000000 by one part in the cross products (1000000000 against
    // 999999999). INT64_MAX over 7 and over 8 have cross products that do not fit 64 bits.
    const Case cases[] = {
        {CMTimeMake(1, 2), CMTimeMake(500, 1000), 0},
        {CMTimeMake(1, 3), CMTimeMake(333333333, 1000000000), 1},
        {CMTimeMake(-1, 600), kCMTimeZero, -1},
        {kCMTimeInvalid, CMTimeMake(-1000, 1), -1},
        {kCMTimeInvalid, kCMTimeInvalid, 0},
        {kCMTimePositiveInfinity, CMTimeMake(INT64_MAX, 1), 1},
        {kCMTimeNegativeInfinity, CMTimeMake(INT64_MIN, 1), -1},
        {CMTimeMake(INT64_MAX, 7), CMTimeMake(INT64_MAX, 8), 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CMTimeCompare(c.a, c.b), c.expected) << c.a.value << "/" << c.a.timescale;
        // Swapping the operands must flip the sign, and equal pairs stay 0.
        EXPECT_EQ(CMTimeCompare(c.b, c.a), -c.expected);
    }
}

TEST(CMTime, ArithmeticKeepsScalesAndInfinities)
{
    // 1/2 becomes 300/600 on the finer scale, and one more tick gives 301.
    const CMTime sum = CMTimeAdd(CMTimeMake(1, 2), CMTimeMake(1, 600));
    EXPECT_EQ(sum.value, 301);
    EXPECT_EQ(sum.timescale, 600);
    EXPECT_EQ(CMTimeSubtract(CMTimeMake(3, 1), CMTimeMake(1, 1)).value, 2);
    EXPECT_TRUE(CMTimeIsPositiveInfinity(CMTimeAdd(kCMTimePositiveInfinity, CMTimeMake(5, 1))));
    EXPECT_TRUE(CMTimeIsIndefinite(CMTimeAdd(kCMTimePositiveInfinity, kCMTimeNegativeInfinity)));
    EXPECT_TRUE(CMTimeIsNegativeInfinity(CMTimeSubtract(kCMTimeZero, kCMTimePositiveInfinity)));
    EXPECT_FALSE(CMTimeIsValid(CMTimeAdd(kCMTimeInvalid, kCMTimeZero)));

    const CMTime doubled = CMTimeMultiplyByFloat64(CMTimeMake(600, 600), 2.0);
    EXPECT_EQ(doubled.value, 1200);
    EXPECT_EQ(doubled.timescale, 600);
    // A quarter of one tick is 0.25, which rounds to 0 because the scale stays 3.
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(CMTimeMultiplyByFloat64(CMTimeMake(1, 3), 0.25)), 0.0) << "rounded";
    EXPECT_TRUE(CMTimeIsPositiveInfinity(CMTimeMultiplyByFloat64(CMTimeMake(INT64_MAX / 2, 1), 4.0)));
    EXPECT_FALSE(CMTimeIsValid(CMTimeMultiplyByFloat64(kCMTimeInvalid, 2.0)));
}

TEST(CMTimeRange, ValidOnlyWithANumericDurationNotBelowZero)
{
    EXPECT_TRUE(CMTimeRangeIsValid(CMTimeRangeMake(kCMTimeZero, kCMTimeZero)));
    EXPECT_FALSE(CMTimeRangeIsValid(CMTimeRangeMake(kCMTimeZero, CMTimeMake(-1, 1))));
    EXPECT_FALSE(CMTimeRangeIsValid(CMTimeRangeMake(kCMTimeZero, kCMTimePositiveInfinity)));
    EXPECT_FALSE(CMTimeRangeIsValid(kCMTimeRangeInvalid));
    // 1/2 is 2/4 on the finer scale, so the end is 5/4.
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(CMTimeRangeGetEnd(CMTimeRangeMake(CMTimeMake(1, 2), CMTimeMake(3, 4)))), 1.25);
}
} // namespace
