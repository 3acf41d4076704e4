/*
 * Checks the packer by itself, without a font or device, by comparing exact positions and sizes
 * after short runs of calls. Sizes are kept small so that pages fill after a few rectangles.
 */
#include "Modules/TextRendering/Text/FontTexturePacker.h"

#include <gtest/gtest.h>

#include <vector>

using TextRendering::FontTexturePacker;

namespace
{
struct Placement
{
    int32_t width, height;
    int32_t x, y;
};

TEST(FontTexturePacker, FillsCornersInOrderThenTheNextPage)
{
    FontTexturePacker packer;
    // 8 times 1 gives pages of 8, so four 4x4 squares fill one. On the third page's turn, the 2x6
    // finds only 4 free rows above the 8x2 strip and moves on to x 16.
    packer.ResetPages(1);
    ASSERT_EQ(packer.GetPageSize(), 8u);
    // Corners are tried by x + y, then x; a full page moves on to the next one along the row.
    const Placement placements[] = {{4, 4, 0, 0}, {4, 4, 0, 4}, {4, 4, 4, 0}, {4, 4, 4, 4},
                                    {4, 4, 8, 0}, {8, 2, 8, 4}, {2, 6, 16, 0}};
    for (const Placement& p : placements)
    {
        int32_t x = -1, y = -1;
        ASSERT_TRUE(packer.Place(p.width, p.height, x, y));
        EXPECT_EQ(x, p.x) << p.width << "x" << p.height;
        EXPECT_EQ(y, p.y) << p.width << "x" << p.height;
    }
    EXPECT_EQ(packer.GetPageIndex(), 2u);
}

TEST(FontTexturePacker, ReportsAFullTextureAndGrows)
{
    FontTexturePacker packer;
    packer.SetTextureSize(16, 16);
    // 8 times 2 makes one page of the whole 16x16 texture, and a second 9x9 would need 18.
    packer.ResetPages(2);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(packer.Place(9, 9, x, y));
    EXPECT_FALSE(packer.Place(9, 9, x, y));
    // A rectangle larger than a page never fits.
    FontTexturePacker small;
    small.ResetPages(1);
    EXPECT_FALSE(small.Place(9, 1, x, y));

    FontTexturePacker growing;
    // 4 times 10 is 40, rounded up to 64.
    growing.GrowTexture(10);
    EXPECT_EQ(growing.GetTextureWidth(), 256u);
    EXPECT_EQ(growing.GetTextureHeight(), 512u);
    EXPECT_EQ(growing.GetPageSize(), 64u);
    // The width is now the smaller side and doubles first, so the page of 512 needed for 400 is
    // not capped at 256.
    growing.GrowTexture(100);
    EXPECT_EQ(growing.GetTextureWidth(), 512u);
    EXPECT_EQ(growing.GetPageSize(), 512u);
    // Asks for only 8, so the larger page is kept.
    growing.ResetPages(1);
    EXPECT_EQ(growing.GetPageSize(), 512u);
}
} // namespace
