// Placement of image and text by alignment and image position, and the measured sizes of
// content under limits, fixed sizes and padding.
#include "Modules/IMGUI/Module/GUIStyleLayout.h"

#include "Modules/IMGUI/Public/GUIStyle.h"

#include <gtest/gtest.h>

namespace
{
// Uses expectations that do not stop the test, so one run reports each differing component,
// labelled with the case name.
void ExpectRect(const Rectf& actual, const Rectf& expected, const char* name)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << name;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << name;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << name;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << name;
}

void ExpectSize(Vector2f actual, Vector2f expected, const char* name)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << name;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << name;
}

// Sets the two fields that choose the layout branch and leaves the rest at the style's defaults.
GUIStyle MakeStyle(int32_t imagePosition, int32_t alignment)
{
    GUIStyle style;
    style.m_ImagePosition = imagePosition;
    style.m_Alignment = alignment;
    return style;
}

TEST(GUIStyleLayout, PaddedRectRemovesPadding)
{
    GUIStyle style;
    style.m_Padding = {2, 3, 4, 5};
    // Left 2 and top 4 move the corner to 12, 24. The size loses 2 + 3 and 4 + 5.
    ExpectRect(PaddedGUIRect(style, Rectf(10, 20, 100, 50)), Rectf(12, 24, 95, 41), "padded");
    // Stored offsets whose sums leave int32 are added as floats.
    style.m_Padding = {2000000000, 2000000000, -2000000000, -2000000000};
    // The width loses 4e9 and the height gains it, because top and bottom are negative.
    const Rectf wide = PaddedGUIRect(style, Rectf(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(wide.width, -4e9f);
    EXPECT_FLOAT_EQ(wide.height, 4e9f);
    // The other functions that add padding must take the same float path. At this magnitude
    // neighbouring floats are 256 apart, so the 10 has no effect on the sum.
    EXPECT_FLOAT_EQ(GUIStyleContentHeight(style, 10.0f, 0.0f), 10.0f - 4e9f);
    EXPECT_FLOAT_EQ(GUIStyleMinMaxWidth(style, 10.0f, 0.0f).maxWidth, 10.0f + 4e9f);
}

// One row of the placement table: the measured sizes given and the rectangles expected for them.
struct PlacementCase
{
    const char* name;
    int32_t imagePosition;
    int32_t alignment;
    Vector2f image;
    Vector2f text;
    Rectf expectedImage;
    Rectf expectedText;
};

TEST(GUIStyleLayout, PlacesContentByPositionAndAlignment)
{
    // The right edge is at 110 and the bottom at 60, so lower right puts 30 x 10 text at 80, 50.
    const Rectf r(10, 20, 100, 40);
    // For the image above, the box is 30 wide and centred at x 45, and the image inside it at 45 +
    // (30 - 16) / 2 = 52. The 200 x 100 image shrinks by min(40 / 100, 100 / 200) = 0.4 to 80 x 40
    // and starts at 10 + 20 / 2 = 20. A missing image still gets a rectangle of zero size, halfway
    // down the text.
    const PlacementCase cases[] = {
        {"text only upper left", kTextOnly, 0, {}, {30, 10}, {}, {10, 20, 30, 10}},
        {"text only middle centre", kTextOnly, 4, {}, {30, 10}, {}, {45, 35, 30, 10}},
        {"text only lower right", kTextOnly, 8, {}, {30, 10}, {}, {80, 50, 30, 10}},
        {"alignment out of range is upper left", kTextOnly, 9, {}, {30, 10}, {}, {10, 20, 30, 10}},
        {"image left, gap of one", kImageLeft, 0, {16, 16}, {30, 10}, {10, 20, 16, 16}, {27, 23, 30, 10}},
        {"image left without image", kImageLeft, 0, {}, {30, 10}, {10, 25, 0, 0}, {10, 20, 30, 10}},
        {"image left scaled to height", kImageLeft, 0, {80, 80}, {10, 10}, {10, 20, 40, 40}, {51, 35, 10, 10}},
        {"image above centred", kImageAbove, 1, {16, 16}, {30, 10}, {52, 20, 16, 16}, {45, 36, 30, 10}},
        {"image only scaled and centred", kImageOnly, 4, {200, 100}, {}, {20, 20, 80, 40}, {}},
        {"image only never grows", kImageOnly, 0, {8, 4}, {}, {10, 20, 8, 4}, {}},
    };
    for (const PlacementCase& c : cases)
    {
        // The empty last argument is a zero icon size, so the image's own size is used.
        const GUIContentPlacement placed =
            PlaceGUIContent(MakeStyle(c.imagePosition, c.alignment), r, c.image, c.text, {});
        ExpectRect(placed.imageRect, c.expectedImage, c.name);
        ExpectRect(placed.textRect, c.expectedText, c.name);
    }
}

TEST(GUIStyleLayout, PlacementAddsContentOffsetAndUsesFixedIconSize)
{
    GUIStyle style = MakeStyle(kImageLeft, 0);
    style.m_ContentOffset = Vector2f(3, -2);
    // The 64 x 64 image counts as 8 x 8. Its y is -2 + (10 - 8) / 2 = -1, and the text starts at 3
    // + 8 + 1 = 12.
    const GUIContentPlacement placed = PlaceGUIContent(style, Rectf(0, 0, 100, 40), {64, 64}, {20, 10}, {8, 8});
    ExpectRect(placed.imageRect, Rectf(3, -1, 8, 8), "image");
    ExpectRect(placed.textRect, Rectf(12, -2, 20, 10), "text");
}

TEST(GUIStyleLayout, LineHeightScalesByFontSize)
{
    GUIStyle style;
    // Without a font the spacing and size passed are ignored.
    EXPECT_FLOAT_EQ(GUILineHeight(style, false, 20.0f, 16), 0.0f);
    EXPECT_FLOAT_EQ(GUILineHeight(style, true, 20.0f, 16), 20.0f);
    style.m_FontSize = 32;
    EXPECT_FLOAT_EQ(GUILineHeight(style, true, 20.0f, 16), 40.0f);
    // A native size of 0 cannot be scaled from, so the spacing comes back unchanged despite the
    // style's size.
    EXPECT_FLOAT_EQ(GUILineHeight(style, true, 20.0f, 0), 20.0f);
    style.m_FontSize = 10000;
    // The size is capped at 500 before scaling: 500 x 20 / 16 = 625.
    EXPECT_FLOAT_EQ(GUILineHeight(style, true, 20.0f, 16), 625.0f);
}

// One row of the size table; a zero component in maxSize means no limit on that axis.
struct SizeCase
{
    const char* name;
    int32_t imagePosition;
    Vector2f text;
    Vector2f image;
    Vector2f maxSize;
    Vector2f expected;
};

TEST(GUIStyleLayout, ContentSizeUnderLimits)
{
    // Padding adds 4 across and 6 down to each expected size. In the width-limited row the text
    // leaves 40 - 30 = 10 for the image, which becomes 10 x 10: 40 + 4 by 10 + 6. In the row with
    // both limits the image becomes 5 x 5, giving 35 + 4 = 39.
    const SizeCase cases[] = {
        {"text only", kTextOnly, {30, 10}, {16, 16}, {}, {34, 16}},
        {"image left", kImageLeft, {30, 10}, {16, 16}, {}, {50, 22}},
        {"image left width-limited", kImageLeft, {30, 10}, {20, 20}, {40, 0}, {44, 16}},
        {"image left height-limited", kImageLeft, {30, 10}, {20, 20}, {0, 10}, {44, 16}},
        {"image left both, height tighter", kImageLeft, {30, 10}, {20, 20}, {45, 5}, {39, 16}},
        {"image above", kImageAbove, {30, 10}, {16, 16}, {}, {34, 32}},
        {"image above height-limited", kImageAbove, {30, 10}, {16, 16}, {0, 18}, {34, 24}},
        {"image above width-limited", kImageAbove, {30, 10}, {40, 40}, {20, 0}, {34, 36}},
        {"image only", kImageOnly, {30, 10}, {16, 8}, {}, {20, 14}},
        {"empty takes the line height", kImageLeft, {}, {}, {}, {4, 19}},
        {"empty image only stays empty", kImageOnly, {}, {}, {}, {4, 6}},
    };
    for (const SizeCase& c : cases)
    {
        GUIStyle style = MakeStyle(c.imagePosition, 0);
        style.m_Padding = {1, 3, 2, 4};
        // 13 is the line height. It shows up in the empty row alone, as 13 + 6 = 19.
        ExpectSize(GUIStyleContentSize(style, c.text, c.image, {}, 13.0f, c.maxSize), c.expected, c.name);
    }
}

TEST(GUIStyleLayout, FixedSizesReplaceMeasuredOnes)
{
    GUIStyle style = MakeStyle(kTextOnly, 0);
    style.m_Padding = {1, 1, 1, 1};
    style.m_FixedHeight = 20.0f;
    // The width is still measured, 30 + 2 = 32, while the height is exactly 20 without padding.
    ExpectSize(GUIStyleContentSize(style, {30, 10}, {}, {}, 13.0f, {}), {32, 20}, "fixed height");
    EXPECT_FLOAT_EQ(GUIStyleContentHeight(style, 100.0f, 0.0f), 20.0f);
    style.m_FixedWidth = 50.0f;
    ExpectSize(GUIStyleContentSize(style, {30, 10}, {}, {}, 13.0f, {}), {50, 20}, "both fixed");
    // The fixed width wins over 300 pixels of text, for the least and the greatest width alike.
    const GUIMinMaxWidth fixed = GUIStyleMinMaxWidth(style, 300.0f, 0.0f);
    EXPECT_FLOAT_EQ(fixed.minWidth, 50.0f);
    EXPECT_FLOAT_EQ(fixed.maxWidth, 50.0f);
}

TEST(GUIStyleLayout, HeightByImagePosition)
{
    const struct
    {
        int32_t imagePosition;
        // Text is 10 high, the image 20 and the padding 3. Side by side the larger counts, 20 + 3;
        // stacked they add up, 30 + 3; otherwise one of them counts alone.
        float expected;
    } cases[] = {{kImageLeft, 23}, {kImageAbove, 33}, {kImageOnly, 23}, {kTextOnly, 13}};
    for (const auto& c : cases)
    {
        GUIStyle style = MakeStyle(c.imagePosition, 0);
        style.m_Padding = {0, 0, 1, 2};
        EXPECT_FLOAT_EQ(GUIStyleContentHeight(style, 10.0f, 20.0f), c.expected) << c.imagePosition;
    }
}

// The text is 200 wide and the padding 5. Wrapping lowers the minimum to 32 + 5 = 37 and leaves
// the maximum at 205. An image of 16 on the left adds to both, 53 and 221. One of 300 above the
// text sets both to 305.
TEST(GUIStyleLayout, MinMaxWidthByWrapAndImage)
{
    const struct
    {
        const char* name;
        bool wordWrap;
        int32_t imagePosition;
        float image;
        float expectedMin;
        float expectedMax;
    } cases[] = {
        {"unwrapped", false, kTextOnly, 0, 205, 205},
        {"wrapped minimum is at most 32", true, kTextOnly, 0, 37, 205},
        {"image left adds", true, kImageLeft, 16, 53, 221},
        {"image above at least the image", false, kImageAbove, 300, 305, 305},
        {"image only", false, kImageOnly, 16, 21, 21},
    };
    for (const auto& c : cases)
    {
        GUIStyle style = MakeStyle(c.imagePosition, 0);
        style.m_WordWrap = c.wordWrap;
        style.m_Padding = {2, 3, 0, 0};
        const GUIMinMaxWidth result = GUIStyleMinMaxWidth(style, 200.0f, c.image);
        EXPECT_FLOAT_EQ(result.minWidth, c.expectedMin) << c.name;
        EXPECT_FLOAT_EQ(result.maxWidth, c.expectedMax) << c.name;
    }
}
} // namespace
