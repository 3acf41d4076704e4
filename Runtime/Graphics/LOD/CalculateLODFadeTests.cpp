#include "Runtime/Graphics/LOD/CalculateLODFade.h"

#include <gtest/gtest.h>

TEST(CalculateLODFade, CasesByCameraAndRendererMask)
{
    struct Case
    {
        uint8_t cameraMask;
        uint8_t rendererMask;
        float fade;
        float expected;
    };
    const Case cases[] = {
        // Cross-fading between levels 0 and 1: the coarser level gets one minus the value.
        {0b11, 0b10, 0.2f, 0.8f},
        {0b11, 0b01, 0.2f, 0.2f},
        // Kept away from the ends and from one half.
        {0b11, 0b10, 0.0004f, 0.999f},
        {0b11, 0b01, 0.0004f, 0.001f},
        {0b11, 0b01, 0.5f, 0.499f},
        {0b11, 0b01, 0.5001f, 0.501f},
        {0b11, 0b01, 1.0f, 0.999f},
        {0b110, 0b100, 0.3f, 0.7f},
        // One camera level: the fade is handed on negated, a negative fade as 0.
        {0b01, 0b01, 0.25f, -0.25f},
        {0b100, 0b001, 0.6f, -0.6f},
        {0b01, 0b01, -0.5f, 0.0f},
        // A renderer in both levels, or more than two camera levels: no fade.
        {0b11, 0b11, 0.2f, 0.0f},
        {0b111, 0b001, 0.2f, 0.0f},
        {0, 0b01, 0.2f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(CalculateLODFade(c.cameraMask, c.rendererMask, c.fade), c.expected)
            << int(c.cameraMask) << " " << int(c.rendererMask) << " " << c.fade;
    }
}
