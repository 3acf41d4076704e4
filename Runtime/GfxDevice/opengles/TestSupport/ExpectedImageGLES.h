#pragma once
// Pixel comparison with the expected images in TestImages/: RGBA8 pixels read with glReadPixels
// (bottom row first) against a PNG, every channel within the tolerance. On a mismatch the pixels
// are written beside the test's temporary files so that a changed image can be looked at and, on
// purpose, copied over the expected one.
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

inline ::testing::AssertionResult MatchesExpectedImageGLES(const char* name, uint32_t width, uint32_t height,
                                                           const std::vector<uint8_t>& bottomUp, int tolerance)
{
    const std::string path = std::string(VORUN_GLES_TEST_IMAGES) + "/" + name + ".png";
    uint32_t expectedWidth = 0;
    uint32_t expectedHeight = 0;
    std::vector<uint8_t> topDown;
    const std::string actualPath = ::testing::TempDir() + name + "-actual.png";
    std::string error;
    if (!ReadPNG(path, expectedWidth, expectedHeight, topDown) || expectedWidth != width || expectedHeight != height)
    {
        WritePNG(actualPath, width, height, bottomUp, error);
        return ::testing::AssertionFailure() << "no expected image of " << width << "x" << height << " at " << path
                                             << "; the pixels are in " << actualPath;
    }
    int worst = 0;
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t i = 0; i < width * 4; ++i)
        {
            const int actual = bottomUp[y * width * 4 + i];
            const int expected = topDown[(height - 1 - y) * width * 4 + i];
            worst = std::max(worst, std::abs(actual - expected));
        }
    }
    if (worst <= tolerance)
        return ::testing::AssertionSuccess();
    WritePNG(actualPath, width, height, bottomUp, error);
    return ::testing::AssertionFailure() << name << " differs by up to " << worst << " (tolerance " << tolerance
                                         << "); the pixels are in " << actualPath;
}
