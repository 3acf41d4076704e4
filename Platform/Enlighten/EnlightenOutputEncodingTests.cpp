/*
 * Encodes a colour, decodes the bytes with the same flag and compares the result with an expected
 * colour, in both colour spaces and for inputs that the encoding clamps.
 */
#include "Platform/Enlighten/EnlightenOutputEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(EnlightenOutputEncoding, RgbmRoundTripsWithinItsPrecisionAndClampsToItsRange)
{
    struct Case
    {
        ColorRGBAf in;
        bool linear;
        ColorRGBAf expected;
    };
    const Case cases[] = {
        {{0.5f, 0.25f, 0.125f}, true, {0.5f, 0.25f, 0.125f}},  {{3.0f, 1.0f, 0.0f}, true, {3.0f, 1.0f, 0.0f}},
        {{0.5f, 0.25f, 0.125f}, false, {0.5f, 0.25f, 0.125f}}, {{4.0f, 2.0f, 1.0f}, false, {4.0f, 2.0f, 1.0f}},
        {{50.0f, 0.0f, 0.0f}, false, {5.0f, 0.0f, 0.0f}},      {{-1.0f, 0.0f, 0.0f}, true, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, true, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        uint8_t texel[4];
        Enlighten::EncodeRgbm(c.in, c.linear, texel);
        const ColorRGBAf out = Enlighten::DecodeRgbm(texel, c.linear);
        // Red is the largest channel in every case and sets the shared scale, so the allowed error
        // grows with it: 0.02 for an expected red of 0.5, 0.08 for 4.
        const float tolerance = 0.02f * std::max(1.0f, c.expected.r);
        EXPECT_NEAR(out.r, c.expected.r, tolerance) << c.in.r << " linear " << c.linear;
        EXPECT_NEAR(out.g, c.expected.g, tolerance) << c.in.g;
        EXPECT_NEAR(out.b, c.expected.b, tolerance) << c.in.b;
    }
}
} // namespace
