/*
 * Measures how far apart two RGBA byte buffers are and turns the numbers into a gtest verdict.
 * MatchesGoldenImage decodes the frame first, so even a rewrite needs a readable frame. It then
 * either copies the file over the golden or decodes the golden, checks the dimensions and passes
 * both buffers to CompareImages. CompareImages applies the per-pixel threshold; the limits on RMS
 * and share are applied by its caller.
 */
#include "Classes/GoldenImage.h"

#include "Platform/QuartzCore/GL/PNGFrameWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

ImageDifference CompareImages(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int offThreshold)
{
    ImageDifference difference;
    // The longer buffer's extra pixels and a trailing partial pixel are ignored, so a size
    // mismatch has to be caught before this call.
    const size_t pixels = std::min(a.size(), b.size()) / 4;
    // Avoids dividing by zero below; the result then reads as no difference at all.
    if (pixels == 0)
        return difference;
    double squares[4] = {};
    size_t off = 0;
    for (size_t pixel = 0; pixel < pixels; ++pixel)
    {
        bool pixelOff = false;
        for (int channel = 0; channel < 4; ++channel)
        {
            const int delta = std::abs(int(a[pixel * 4 + channel]) - int(b[pixel * 4 + channel]));
            squares[channel] += double(delta) * delta;
            difference.worst = std::max(difference.worst, delta);
            // A delta equal to the threshold still passes, and a pixel with several bad channels
            // counts once.
            pixelOff = pixelOff || delta > offThreshold;
        }
        off += pixelOff ? 1 : 0;
    }
    for (int channel = 0; channel < 4; ++channel)
        difference.rms[channel] = std::sqrt(squares[channel] / double(pixels));
    difference.offShare = double(off) / double(pixels);
    return difference;
}

bool IsSingleColor(const std::vector<uint8_t>& rgba)
{
    // Starts at the second pixel, so an empty buffer or a single pixel is true without rgba[0]
    // being read.
    for (size_t at = 4; at + 4 <= rgba.size(); at += 4)
        if (std::memcmp(&rgba[at], &rgba[0], 4) != 0)
            return false;
    return true;
}

::testing::AssertionResult MatchesGoldenImage(const std::string& framePath, const std::string& goldenPath,
                                              const GoldenTolerance& tolerance)
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> frame;
    if (!ReadPNG(framePath, width, height, frame))
        return ::testing::AssertionFailure() << "the frame " << framePath << " is not a readable PNG";
    const char* rewrite = std::getenv("VORUN_REWRITE_GOLDEN");
    if (rewrite != nullptr && std::strcmp(rewrite, "1") == 0)
    {
        std::error_code error;
        // Copies the file's bytes without re-encoding them; this overload reports a failure
        // through error instead of throwing.
        std::filesystem::copy_file(framePath, goldenPath, std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            return ::testing::AssertionFailure()
                   << "the golden " << goldenPath << " cannot be written: " << error.message();
        return ::testing::AssertionSuccess() << "the golden " << goldenPath << " was rewritten";
    }
    uint32_t goldenWidth = 0;
    uint32_t goldenHeight = 0;
    std::vector<uint8_t> golden;
    if (!ReadPNG(goldenPath, goldenWidth, goldenHeight, golden))
        return ::testing::AssertionFailure()
               << "no golden at " << goldenPath << " (VORUN_REWRITE_GOLDEN=1 writes the frame there)";
    // Buffer lengths can't stand in for this check: 40x25 and 25x40 hold equally many bytes.
    if (goldenWidth != width || goldenHeight != height)
        return ::testing::AssertionFailure()
               << "the frame is " << width << "x" << height << ", the golden " << goldenWidth << "x" << goldenHeight;
    const ImageDifference difference = CompareImages(frame, golden, tolerance.offThreshold);
    bool rmsWithin = true;
    for (const double rms : difference.rms)
        rmsWithin = rmsWithin && rms <= tolerance.maxRms;
    // Both limits are inclusive, and one channel over maxRms is enough to fail.
    if (rmsWithin && difference.offShare <= tolerance.maxOffShare)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << framePath << " differs from " << goldenPath << ": RMS ("
                                         << difference.rms[0] << ", " << difference.rms[1] << ", " << difference.rms[2]
                                         << ", " << difference.rms[3] << ") of at most " << tolerance.maxRms << ", "
                                         << difference.offShare * 100.0 << "% of the pixels off by more than "
                                         << tolerance.offThreshold << " (at most " << tolerance.maxOffShare * 100.0
                                         << "%), worst " << difference.worst;
}
