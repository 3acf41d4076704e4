/*
 * Runs one table of sizes through FitRectInto, covering both fit directions, an equal aspect, zero
 * sizes and wrapping products.
 */
#include "Runtime/Math/FitRect.h"

#include <gtest/gtest.h>

namespace
{
TEST(FitRectInto, LetterboxesAndPillarboxes)
{
    struct Row
    {
        int32_t sw, sh, dw, dh;
        RectT<int32_t> expected;
    };
    // In the last row 70000 * 70000 wraps to 605032704, which divided by 70000 gives height 8643,
    // and (70000 - 8643) / 2 truncates to 30678.
    const Row rows[] = {
        {1920, 1080, 1024, 768, {0, 96, 1024, 576}},
        {1080, 1920, 1024, 768, {296, 0, 432, 768}},
        {800, 600, 1024, 768, {0, 0, 1024, 768}},
        // Division by zero gives 0 instead of trapping.
        {0, 0, 1024, 768, {0, 384, 1024, 0}},
        {100, 0, 1024, 768, {0, 384, 1024, 0}},
        {0, 100, 1024, 768, {512, 0, 0, 768}},
        // Products past 32 bits wrap instead of overflowing.
        {70000, 70000, 70000, 70000, {0, 30678, 70000, 8643}},
    };
    for (const Row& row : rows)
    {
        const RectT<int32_t> rect = FitRectInto(row.sw, row.sh, row.dw, row.dh);
        EXPECT_EQ(rect, row.expected) << row.sw << "x" << row.sh << " into " << row.dw << "x" << row.dh << ": "
                                      << rect.x << "," << rect.y << "," << rect.width << "," << rect.height;
    }
}
} // namespace
