/*
 * Runs FlipVertically on images whose bytes follow a known pattern and compares the result with
 * the rows in reverse order. The first test covers several pixel sizes with odd, even and single
 * row counts, the second a bottom-up view and a block-compressed format.
 */
#include "Runtime/Image/ImageOps.h"

#include "Runtime/Image/ImageTestHelpers.h"

#include <gtest/gtest.h>

namespace ImageFlipTests
{

namespace
{
constexpr uint8_t M = TestImage::kMarker;
}

TEST(ImageFlipVertically, ReversesRowsAndLeavesPaddingAlone)
{
    struct Case
    {
        TextureFormat format;
        int32_t height;
    };
    // Odd heights leave a middle row that must stay put, and height 1 must change nothing.
    const Case cases[] = {{kTexFormatRGB24, 3},    {kTexFormatRGB24, 4}, {kTexFormatRGBAHalf, 3},
                          {kTexFormatRGBFloat, 2}, {kTexFormatR8, 1},    {kTexFormatARGB1555, 5}};
    for (const Case& c : cases)
    {
        const int32_t width = 3;
        TestImage image(c.format, width, c.height, 2);
        const size_t pixelBytes = static_cast<size_t>(width) * GetBytesFromTextureFormat(c.format);
        // Rows start 50 apart and hold at most 36 bytes, so no two rows look alike; the largest
        // value, 4 * 50 + 5 = 205, still fits a byte.
        for (int32_t y = 0; y < c.height; ++y)
            for (size_t b = 0; b < pixelBytes; ++b)
                image.ref.GetRowPtr(y)[b] = static_cast<uint8_t>(y * 50 + b);
        ImageOps::FlipVertically(image.ref);
        for (int32_t y = 0; y < c.height; ++y)
        {
            const uint8_t* row = image.ref.GetRowPtr(y);
            for (size_t b = 0; b < pixelBytes; ++b)
                ASSERT_EQ(row[b], static_cast<uint8_t>((c.height - 1 - y) * 50 + b)) << c.format << " row " << y;
            // The two bytes after the pixels must still hold the marker, which shows that only
            // width x bytes-per-pixel bytes are swapped.
            EXPECT_EQ(row[pixelBytes], M);
            EXPECT_EQ(row[pixelBytes + 1], M);
        }
    }
}

TEST(ImageFlipVertically, WorksOnBottomUpViewsAndSkipsCompressedFormats)
{
    TestImage image(kTexFormatR8, 2, 3, {1, 2, 3, 4, 5, 6});
    // With a pitch of -2 from byte 4, row 0 is {5, 6} and row 2 is {1, 2}; the flip swaps these
    // and leaves {3, 4} in place.
    ImageReference bottomUp(2, 3, -2, kTexFormatR8, image.bytes.data() + 4);
    ImageOps::FlipVertically(bottomUp);
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));

    std::vector<uint8_t> blocks = {1, 2, 3, 4, 5, 6, 7, 8};
    ImageOps::FlipVertically(MakeRawImageReference(4, 8, 1, kTexFormatDXT1, blocks.data()));
    EXPECT_EQ(blocks, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace ImageFlipTests
