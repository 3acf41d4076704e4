#pragma once
// Test-only: a frame the player wrote as a PNG against a committed golden PNG (both read with
// libpng). The frame matches when, per channel, the root-mean-square difference over all pixels is
// within the tolerance and few pixels differ by more than the threshold in any channel. With the
// environment variable VORUN_REWRITE_GOLDEN set to 1 the frame is copied over the golden instead
// (on purpose, to accept a new image) and the comparison passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct GoldenTolerance
{
    // Per channel, in 1/255 units.
    double maxRms = 1.5;
    // The share of pixels allowed to differ by more than offThreshold in some channel.
    double maxOffShare = 0.001;
    int offThreshold = 8;
};

struct ImageDifference
{
    double rms[4] = {};
    double offShare = 0;
    int worst = 0;
};

// Two RGBA8 images of the same size.
ImageDifference CompareImages(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int offThreshold);
// True when the image is one colour throughout.
bool IsSingleColor(const std::vector<uint8_t>& rgba);
// The frame file against the golden file, or the golden rewritten (see above).
::testing::AssertionResult MatchesGoldenImage(const std::string& framePath, const std::string& goldenPath,
                                              const GoldenTolerance& tolerance = GoldenTolerance());
