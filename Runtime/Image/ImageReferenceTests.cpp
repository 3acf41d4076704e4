/*
 * Checks which views keep their pointer, how clipping moves and shortens a rectangle, and which
 * path CopyImagePixels takes for an offset, a mode and a flip. Most copies start from the same 2 x
 * 2 source with four distinct bytes, so the result shows where each pixel went. Bytes that still
 * hold the marker were not written.
 */
#include "Runtime/Image/ImageReference.h"

#include "Runtime/Image/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ImageReference, KeepsPixelsOnlyForImageFormatsAndSizes)
{
    uint8_t pixels[64] = {};
    // 9 and 10 lie just past the first accepted range, and 1001 sits between the accepted values
    // 1000 and 1002.
    for (int32_t format : {9, 1001, 0, 10, 21 + 100, 35})
        EXPECT_EQ(ImageReference(2, 2, 8, TextureFormat(format), pixels).data, nullptr) << format;
    EXPECT_EQ(ImageReference(0, 2, 8, kTexFormatRGBA32, pixels).data, nullptr);
    EXPECT_EQ(ImageReference(2, -1, 8, kTexFormatRGBA32, pixels).data, nullptr);
    for (int32_t format : {1, 8, 13, 21, 23, 62, 63, 1000, 1002})
        EXPECT_EQ(ImageReference(2, 2, 8, TextureFormat(format), pixels).data, pixels) << format;
}

TEST(ImageReference, ClipRect)
{
    std::vector<uint8_t> pixels(100 * 100 * 4);
    const ImageReference image(100, 100, 400, kTexFormatRGBA32, pixels.data());
    struct Case
    {
        int32_t x, y, w, h;
        int32_t width, height;
        ptrdiff_t offset; // -1: empty
    };
    // A negative start moves to 0 and the size stays whole: x = -5 with w = 10 still gives 10
    // columns. Past the far edge the size shrinks instead, and x = 100 leaves width 0 but height 5
    // with no pointer.
    const Case cases[] = {
        {-5, 0, 10, 10, 10, 10, 0}, {90, 90, 20, 20, 10, 10, 90 * 400 + 90 * 4}, {100, 0, 5, 5, 0, 5, -1},
        {0, -3, 4, 4, 4, 4, 0},     {10, 20, 5, 6, 5, 6, 20 * 400 + 40},         {0, 99, 5, 5, 5, 1, 99 * 400},
    };
    for (const Case& c : cases)
    {
        const ImageReference clipped = image.ClipRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(clipped.width, c.width) << c.x << "," << c.y;
        EXPECT_EQ(clipped.height, c.height) << c.x << "," << c.y;
        EXPECT_EQ(clipped.rowBytes, 400);
        EXPECT_EQ(clipped.format, kTexFormatRGBA32);
        if (c.offset < 0)
            EXPECT_EQ(clipped.data, nullptr);
        else
            EXPECT_EQ(clipped.data, pixels.data() + c.offset);
    }
    // Clipping an empty view gives another empty view that still carries the format.
    const ImageReference empty = ImageReference(0, 0, 0, kTexFormatRGB24, nullptr).ClipRect(0, 0, 4, 4);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.rowBytes, 0);
    EXPECT_EQ(empty.format, kTexFormatRGB24);
}

TEST(ImageReference, CopyImagePixelsModes)
{
    TestImage source = TestImage::From<uint8_t>(kTexFormatR8, 2, 2, {10, 20, 30, 40});
    // x = 1 ignores mode 3 and copies without scaling, clipped to the destination.
    TestImage at(kTexFormatR8, 3, 2);
    CopyImagePixels(at.ref, 1, 0, source.ref, false, kImageCopyResize, false);
    EXPECT_EQ(at.bytes, (std::vector<uint8_t>{TestImage::kMarker, 10, 20, TestImage::kMarker, 30, 40}));
    // Mode 4 leaves the destination untouched.
    TestImage untouched(kTexFormatR8, 2, 2);
    CopyImagePixels(untouched.ref, 0, 0, source.ref, false, 4, false);
    EXPECT_EQ(untouched.bytes, std::vector<uint8_t>(4, TestImage::kMarker));
    // Mode 0 with different sizes copies the overlapping top-left rectangle; flip reads upward.
    TestImage small(kTexFormatR8, 1, 2);
    // The destination has one column, so just 10 and 30 are copied, bottom row first.
    CopyImagePixels(small.ref, 0, 0, source.ref, false, 0, true);
    EXPECT_EQ(small.bytes, (std::vector<uint8_t>{30, 10}));
    // Mode 3 at equal sizes converts, then flips.
    TestImage flipped(kTexFormatR8, 2, 2);
    CopyImagePixels(flipped.ref, 0, 0, source.ref, false, kImageCopyResize, true);
    EXPECT_EQ(flipped.bytes, (std::vector<uint8_t>{30, 40, 10, 20}));
    // The wrappers: CopyFromAt and Fill.
    TestImage wrapped(kTexFormatR8, 2, 2);
    // Source row 0 lands in row 1, and source row 1 falls below the destination and is dropped.
    wrapped.ref.CopyFromAt(0, 1, source.ref);
    EXPECT_EQ(wrapped.bytes, (std::vector<uint8_t>{TestImage::kMarker, TestImage::kMarker, 10, 20}));
    wrapped.ref.Fill(ColorRGBA32(9, 9, 9, 9), 1);
    EXPECT_EQ(wrapped.bytes, std::vector<uint8_t>(4, 9));
    wrapped.ref.MirrorRows();
}
