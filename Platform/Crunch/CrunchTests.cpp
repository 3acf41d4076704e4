/*
 * Encodes a small two-level texture and unpacks it again, then damages the container or the
 * encoder's input and expects refusal. The Sample struct supplies the same information and block
 * bytes to both container tests.
 */
#include "Platform/Crunch/Crunch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A DXT1 texture of 8 x 4 with two levels and one face, its blocks numbered.
struct Sample
{
    Crunch::TextureInfo info;
    std::vector<std::vector<uint8_t>> levels;
    Sample()
    {
        info.width = 8;
        info.height = 4;
        info.levels = 2;
        info.faces = 1;
        info.bytesPerBlock = 8;
        info.userData0 = 1;
        info.format = Crunch::kFormatDXT1;
        // Level 0 is 8 x 4, two blocks of 8 bytes; level 1 is 4 x 2, which still fills one whole
        // block.
        levels = {std::vector<uint8_t>(16), std::vector<uint8_t>(8)};
        for (size_t i = 0; i < 16; ++i)
            levels[0][i] = uint8_t(i + 1);
        for (size_t i = 0; i < 8; ++i)
            levels[1][i] = uint8_t(100 + i);
    }
};

TEST(Crunch, ContainersRoundTripLevelByLevelWithARowPitch)
{
    const Sample sample;
    const std::vector<uint8_t> container = Crunch::Encode(sample.info, sample.levels);
    ASSERT_FALSE(container.empty());
    Crunch::UnpackContext* context = Crunch::BeginUnpacking(container.data(), uint32_t(container.size()));
    ASSERT_NE(context, nullptr);
    Crunch::TextureInfo info;
    ASSERT_TRUE(Crunch::GetTextureInfo(context, info));
    EXPECT_EQ(info.width, 8u);
    EXPECT_EQ(info.levels, 2u);
    EXPECT_EQ(info.userData0, 1u);

    std::vector<uint8_t> level0(16);
    // With one face, the address of this single pointer serves as the destination array.
    void* destination = level0.data();
    ASSERT_TRUE(Crunch::UnpackLevel(context, &destination, 16, 16, 0));
    EXPECT_EQ(level0, sample.levels[0]);
    // A wider pitch leaves the gap alone; a destination too small is refused.
    std::vector<uint8_t> padded(24, 0xEE);
    destination = padded.data();
    // Level 1 is a single row of 8 bytes, so pitch 24 takes the route through the packed copy and
    // bytes from 8 on keep 0xEE.
    ASSERT_TRUE(Crunch::UnpackLevel(context, &destination, 24, 24, 1));
    EXPECT_EQ(std::vector<uint8_t>(padded.begin(), padded.begin() + 8), sample.levels[1]);
    EXPECT_EQ(padded[8], 0xEE);
    // Refused in turn for 7 bytes where 8 are needed, a pitch of 4 below the 8-byte row, and level
    // 2 of a texture whose last level is 1.
    EXPECT_FALSE(Crunch::UnpackLevel(context, &destination, 7, 8, 1));
    EXPECT_FALSE(Crunch::UnpackLevel(context, &destination, 24, 4, 1));
    EXPECT_FALSE(Crunch::UnpackLevel(context, &destination, 24, 8, 2));
    info.structSize = 36;
    EXPECT_FALSE(Crunch::GetTextureInfo(context, info));
    EXPECT_TRUE(Crunch::EndUnpacking(context));
    EXPECT_FALSE(Crunch::EndUnpacking(nullptr));
}

TEST(Crunch, DamagedContainersAreRefused)
{
    const Sample sample;
    const std::vector<uint8_t> container = Crunch::Encode(sample.info, sample.levels);
    // Every truncation fails to open or to unpack.
    for (size_t size = 0; size < container.size(); ++size)
    {
        // The size table is checked against the given size, so even a cut of one byte in the last
        // block can be caught on opening.
        Crunch::UnpackContext* context = Crunch::BeginUnpacking(container.data(), uint32_t(size));
        if (context == nullptr)
            continue;
        std::vector<uint8_t> level(16);
        void* destination = level.data();
        EXPECT_FALSE(Crunch::UnpackLevel(context, &destination, 16, 16, 1) &&
                     Crunch::UnpackLevel(context, &destination, 16, 16, 0))
            << size;
        Crunch::EndUnpacking(context);
    }
    std::vector<uint8_t> wrongMagic = container;
    wrongMagic[0] = 'X';
    EXPECT_EQ(Crunch::BeginUnpacking(wrongMagic.data(), uint32_t(wrongMagic.size())), nullptr);
    std::vector<uint8_t> hugeSide = container;
    // Width follows the magic and structSize, at bytes 8 to 11. Three bytes of 0xFF make it
    // 16777215, far above kMaxSide.
    hugeSide[8] = 0xFF;
    hugeSide[9] = 0xFF;
    hugeSide[10] = 0xFF;
    EXPECT_EQ(Crunch::BeginUnpacking(hugeSide.data(), uint32_t(hugeSide.size())), nullptr);

    Crunch::TextureInfo wrongBlocks = sample.info;
    // DXT1 has 8-byte blocks, so 16 contradicts the format and Encode returns nothing.
    wrongBlocks.bytesPerBlock = 16;
    EXPECT_TRUE(Crunch::Encode(wrongBlocks, sample.levels).empty());
    // One block vector where two levels of one face need two.
    EXPECT_TRUE(Crunch::Encode(sample.info, {sample.levels[0]}).empty());
}

TEST(Crunch, BytesPerBlockFollowTheFormat)
{
    EXPECT_EQ(Crunch::GetBytesPerBlock(0), 8u);
    EXPECT_EQ(Crunch::GetBytesPerBlock(2), 16u);
    EXPECT_EQ(Crunch::GetBytesPerBlock(10), 8u);
    EXPECT_EQ(Crunch::GetBytesPerBlock(12), 16u);
    // 13 is the first number past the known formats, and 0 is what makes the header check refuse
    // it.
    EXPECT_EQ(Crunch::GetBytesPerBlock(13), 0u);
}
} // namespace
