/*
 * Exercises the image comparison on small generated images. The fixture writes PNGs into its own
 * temporary folder, so MatchesGoldenImage runs through real files, while CompareImages and
 * IsSingleColor are also called directly on buffers. The rewrite switch is an environment variable
 * shared by the whole process, so the fixture clears it after each of its tests.
 */
#include "Classes/GoldenImage.h"

#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <cmath>
#include <cstdlib>

namespace GoldenImageTests
{
constexpr uint32_t kWidth = 40;
constexpr uint32_t kHeight = 25;

// Values run from 20 to 219, so the largest shift used here, 30, ends at 249 at most and never
// wraps a byte.
std::vector<uint8_t> Gradient()
{
    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 7) % 200 + 20);
    return pixels;
}

class GoldenImageTest : public testing::Test
{
  protected:
    std::string Write(const char* name, const std::vector<uint8_t>& pixels, uint32_t width = kWidth,
                      uint32_t height = kHeight)
    {
        const std::string path = m_Folder / name;
        std::string error;
        EXPECT_TRUE(WritePNG(path, width, height, pixels, error)) << error;
        return path;
    }
    void TearDown() override { unsetenv("VORUN_REWRITE_GOLDEN"); }

    ScopedTemporaryDirectory m_Folder;
};

TEST_F(GoldenImageTest, RmsPerChannelAndTheShareOfPixelsOffDecide)
{
    const std::vector<uint8_t> golden = Gradient();
    // Moves one channel of every pixel, which makes that channel's RMS exactly the shift: 1.0
    // passes the default limit of 1.5, 2.0 does not.
    const auto shifted = [&](int by, int channel)
    {
        std::vector<uint8_t> pixels = golden;
        for (size_t i = size_t(channel); i < pixels.size(); i += 4)
            pixels[i] = uint8_t(pixels[i] + by);
        return pixels;
    };
    const auto withPixelsOff = [&](int count, int by)
    {
        std::vector<uint8_t> pixels = golden;
        for (int pixel = 0; pixel < count; ++pixel)
            pixels[size_t(pixel) * 4 * 97 % pixels.size()] += uint8_t(by);
        return pixels;
    };
    // 1000 pixels: one pixel off by 30 has an RMS of 0.95 and is 0.1% of them.
    const struct
    {
        const char* what;
        std::vector<uint8_t> frame;
        bool matches;
    } cases[] = {
        {"the same pixels", golden, true},
        {"every red one off by 1", shifted(1, 0), true},
        {"every alpha one off by 2", shifted(2, 3), false},
        {"one pixel off by 30", withPixelsOff(1, 30), true},
        {"two pixels off by 30", withPixelsOff(2, 30), false},
        {"two pixels off by 8", withPixelsOff(2, 8), true},
    };
    const std::string goldenPath = Write("golden.png", golden);
    // Two pixels off by 30 have an RMS of sqrt(1800 / 1000) = 1.34, within the limit, so it is
    // their 0.2% share that fails. Off by 8 they aren't counted, as 8 does not exceed the
    // threshold.
    for (const auto& c : cases)
        EXPECT_EQ(bool(MatchesGoldenImage(Write("frame.png", c.frame), goldenPath)), c.matches) << c.what;

    const ImageDifference difference = CompareImages(withPixelsOff(1, 30), golden, 8);
    EXPECT_NEAR(difference.rms[0], std::sqrt(900.0 / 1000.0), 1e-9);
    EXPECT_EQ(difference.rms[1], 0.0);
    EXPECT_DOUBLE_EQ(difference.offShare, 0.001);
    EXPECT_EQ(difference.worst, 30);
}

TEST_F(GoldenImageTest, AMissingOrDifferentlySizedGoldenFailsAndTheFlagRewritesIt)
{
    const std::string frame = Write("frame.png", Gradient());
    const std::string golden = m_Folder / "golden.png";
    const ::testing::AssertionResult missing = MatchesGoldenImage(frame, golden);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("VORUN_REWRITE_GOLDEN=1"), std::string::npos);
    // Same byte count as the frame, so the comparison of dimensions is what must reject it.
    Write("golden.png", std::vector<uint8_t>(kHeight * kWidth * 4, 0), kHeight, kWidth);
    EXPECT_FALSE(MatchesGoldenImage(frame, golden)) << "25x40 against 40x25";
    EXPECT_FALSE(MatchesGoldenImage(m_Folder / "absent.png", golden)) << "no frame";

    setenv("VORUN_REWRITE_GOLDEN", "1", 1);
    EXPECT_TRUE(MatchesGoldenImage(frame, golden));
    unsetenv("VORUN_REWRITE_GOLDEN");
    // The variable is cleared again, so this is a real comparison and shows that the copy took
    // place.
    EXPECT_TRUE(MatchesGoldenImage(frame, golden)) << "the golden is the frame now";
}

TEST(GoldenImage, ASingleColourIsRecognised)
{
    EXPECT_TRUE(IsSingleColor(std::vector<uint8_t>(64, 9)));
    EXPECT_TRUE(IsSingleColor({}));
    std::vector<uint8_t> pixels(64, 9);
    // Byte 61 lies in the last of the 16 pixels, so the scan has to reach the end to see it.
    pixels[61] = 10;
    EXPECT_FALSE(IsSingleColor(pixels));
}
} // namespace GoldenImageTests
