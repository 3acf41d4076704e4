/*
 * Runs BuildMipMaps on small hand-filled chains and compares the bytes behind level 0 with
 * averages worked out by hand. The cases cover a 2D chain, volumes in a byte and a half format,
 * and input that must leave the buffer untouched, where the 0xCD fill reveals a stray write.
 */
#include "Runtime/Image/BuildMipMaps.h"

#include "Runtime/Image/ImageTestHelpers.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(BuildMipMaps, TwoDimensionalLevelsAverageBlocks)
{
    // 4 x 4 R8 with 3 levels: 16 + 4 + 1 bytes.
    std::vector<uint8_t> chain(21, 0xCD);
    const uint8_t level0[16] = {0, 2, 10, 20, 4, 6, 30, 40, 100, 100, 0, 0, 100, 100, 0, 8};
    std::memcpy(chain.data(), level0, 16);
    BuildMipMaps(chain.data(), 4, 4, 1, kTexFormatR8);
    // The top left block 0, 2, 4, 6 averages to 3 and the bottom right 0, 0, 0, 8 to 2. The last
    // level is (3 + 25 + 100 + 2) / 4 = 32.5, stored as 32.
    EXPECT_EQ(std::vector<uint8_t>(chain.begin() + 16, chain.end()), (std::vector<uint8_t>{3, 25, 100, 2, 32}));
}

TEST(BuildMipMaps, VolumesAverageSlicePairs)
{
    // 4 x 4 x 3 RGBA32: level 1 has one 2 x 2 slice made of slices 0 and 1; slice 2 is unused.
    const size_t slice = 4 * 4 * 4;
    std::vector<uint8_t> chain(slice * 3 + 2 * 2 * 4 + 4, 0xCD);
    std::fill(chain.begin(), chain.begin() + slice, uint8_t(10));
    std::fill(chain.begin() + slice, chain.begin() + 2 * slice, uint8_t(21));
    std::fill(chain.begin() + 2 * slice, chain.begin() + 3 * slice, uint8_t(250));
    BuildMipMaps(chain.data(), 4, 4, 3, kTexFormatRGBA32);
    // (10 + 21) >> 1 = 15; any share of slice 2 with its 250 would raise this.
    EXPECT_EQ(std::vector<uint8_t>(chain.begin() + 3 * slice, chain.begin() + 3 * slice + 16),
              std::vector<uint8_t>(16, 15));

    // Half slices average as floats and round back to half.
    std::vector<uint16_t> halves(2 * 2 * 2 + 1 + 1, 0);
    for (int i = 0; i < 4; ++i)
    {
        halves[i] = FloatToHalf(1.0f);
        halves[4 + i] = FloatToHalf(2.0f);
    }
    BuildMipMaps(reinterpret_cast<uint8_t*>(halves.data()), 2, 2, 2, kTexFormatRHalf);
    // Entries 0 to 7 are the two slices of level 0, so entry 8 is the single pixel of level 1.
    EXPECT_EQ(halves[8], FloatToHalf(1.5f));
}

TEST(BuildMipMaps, InvalidSizesWarnAndWriteNothing)
{
    std::vector<uint8_t> chain(16, 0xCD);
    LogCapture log;
    BuildMipMaps(chain.data(), 4, 0, 1, kTexFormatRGBA32);
    EXPECT_EQ(log.CountMessage("Invalid width (4) or height (0) used for creating mipmaps."), 1u);
    EXPECT_EQ(chain, std::vector<uint8_t>(16, 0xCD));
    // Formats outside the image formats are left alone.
    BuildMipMaps(chain.data(), 2, 2, 1, kTexFormatR16);
    EXPECT_EQ(chain, std::vector<uint8_t>(16, 0xCD));
}
