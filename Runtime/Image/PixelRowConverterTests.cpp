/*
 * Checks the converters that ImageOps::GetRowConverter hands out: which format pairs take one
 * step, which take two and which are refused. It then runs a two-step converter over rows of
 * changing length and once more after a move.
 */
#include "Runtime/Image/PixelRowConverter.h"

#include "Runtime/Image/ImageOps.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PixelRowConverter, DirectPairsUseOneKernelOthersTwo)
{
    EXPECT_FALSE(ImageOps::GetRowConverter(kTexFormatRGB565, kTexFormatBGR24).IsTwoStep());
    EXPECT_TRUE(ImageOps::GetRowConverter(kTexFormatRGB565, kTexFormatRGB24).IsValid());

    PixelRowConverter twoStep = ImageOps::GetRowConverter(kTexFormatRGBA4444, kTexFormatRGB565);
    EXPECT_TRUE(twoStep.IsTwoStep());
    EXPECT_TRUE(twoStep.IsValid());

    // An unsupported format on either side gives an invalid converter, and so does a pair of equal
    // formats. Callers therefore have to skip conversion themselves when nothing changes, as
    // BlitScaledInteger does.
    EXPECT_FALSE(ImageOps::GetRowConverter(kTexFormatR16, kTexFormatRGB565).IsValid());
    EXPECT_FALSE(ImageOps::GetRowConverter(kTexFormatRGB565, kTexFormatRHalf).IsValid());
    EXPECT_FALSE(ImageOps::GetRowConverter(kTexFormatARGB32, kTexFormatARGB32).IsValid());
}

TEST(PixelRowConverter, TemporaryRowGrowsForLongerRows)
{
    PixelRowConverter converter = ImageOps::GetRowConverter(kTexFormatR8, kTexFormatRGB24);
    ASSERT_TRUE(converter.IsTwoStep());
    // The lengths fall as well as rise, so 40 has to cope after shorter rows and 2 after a longer
    // one.
    for (size_t count : {3u, 1u, 40u, 2u})
    {
        // The extra byte is a guard: for 3 pixels the row fills bytes 0 to 8, and byte 9 must
        // still hold 0xCD.
        std::vector<uint8_t> source(count), destination(count * 3 + 1, 0xCD);
        for (size_t i = 0; i < count; ++i)
            source[i] = static_cast<uint8_t>(i * 5);
        converter.ConvertRow(source.data(), destination.data(), count);
        for (size_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(destination[i * 3 + 0], source[i]);
            EXPECT_EQ(destination[i * 3 + 1], 255);
            EXPECT_EQ(destination[i * 3 + 2], 255);
        }
        EXPECT_EQ(destination[count * 3], 0xCD);
    }

    // A moved converter keeps working.
    PixelRowConverter moved = std::move(converter);
    uint8_t in = 7, out[3] = {};
    moved.ConvertRow(&in, out, 1);
    EXPECT_EQ(out[0], 7);
}
