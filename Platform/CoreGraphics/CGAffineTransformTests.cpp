#include "Platform/CoreGraphics/CGAffineTransform.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
void ExpectNear(const CGPoint& actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, 1e-12);
    EXPECT_NEAR(actual.y, y, 1e-12);
}

TEST(CGAffineTransform, ConcatenationAppliesTheFirstTransformFirst)
{
    const CGAffineTransform rotate = CGAffineTransformMakeRotation(std::numbers::pi / 2.0);
    const CGAffineTransform move = CGAffineTransformMakeTranslation(10.0, 0.0);
    ExpectNear(CGPointApplyAffineTransform({1.0, 0.0}, rotate), 0.0, 1.0);
    ExpectNear(CGPointApplyAffineTransform({1.0, 0.0}, CGAffineTransformConcat(rotate, move)), 10.0, 1.0);
    ExpectNear(CGPointApplyAffineTransform({1.0, 0.0}, CGAffineTransformConcat(move, rotate)), 0.0, 11.0);
}

TEST(CGAffineTransform, AnInverseUndoesItsTransformAndASingularOneIsKept)
{
    const CGAffineTransform t =
        CGAffineTransformConcat(CGAffineTransformMakeRotation(0.7), CGAffineTransformMakeTranslation(3.0, -2.0));
    ExpectNear(CGPointApplyAffineTransform(CGPointApplyAffineTransform({5.0, 7.0}, t), CGAffineTransformInvert(t)), 5.0,
               7.0);
    const CGAffineTransform singular{1.0, 2.0, 2.0, 4.0, 0.0, 0.0};
    EXPECT_EQ(CGAffineTransformInvert(singular), singular);
    EXPECT_TRUE(CGAffineTransformIsIdentity(CGAffineTransformIdentity));
}

TEST(CGGeometry, AnEmptyRectangleContainsNoPoint)
{
    EXPECT_TRUE(CGRectContainsPoint(CGRectMake(0, 0, 10, 10), {0.0, 9.5}));
    EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 10, 10), {10.0, 5.0}));
    EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 0, 0), {0.0, 0.0}));
}
} // namespace
