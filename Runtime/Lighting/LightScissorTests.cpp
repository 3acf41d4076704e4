/*
 * Checks the pixel conversion, the single and stereo scissor paths and the restore, using a
 * recording device whose scissor state can be read back. The stereo cases share one loop that sets
 * the mode, applies the rectangles and compares both eyes.
 */
#include "Runtime/Lighting/LightScissor.h"

#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"

#include <gtest/gtest.h>

namespace
{
void ExpectRect(const RectInt& actual, const RectInt& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

class LightScissorTest : public testing::Test
{
  protected:
    ScopedMainRecordingDevice m_Device;
    // The offset is non-zero and differs in x and y, so a missing or swapped offset shows up.
    const Rectf m_Viewport{10.0f, 20.0f, 800.0f, 600.0f};
};

TEST_F(LightScissorTest, NormalisedRectanglesBecomePixels)
{
    const Rectf light(0.5f, 0.5f, 0.25f, 0.25f);
    // x is 0.5 * 800 + 10 = 410 and y is 0.5 * 600 + 20 = 320. The size, 200 by 150, is the same
    // with or without the offset.
    ExpectRect(LightScissorRectToPixels(light, m_Viewport, true), RectInt(410, 320, 200, 150));
    ExpectRect(LightScissorRectToPixels(light, m_Viewport, false), RectInt(400, 300, 200, 150));

    SetLightScissorRect(&light, 0, m_Viewport, true, 1920, 1080, m_Device.Get());
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    ExpectRect(m_Device->GetScissorRect(), RectInt(410, 320, 200, 150));

    RestoreScissor(true, RectInt(1, 2, 3, 4), m_Device.Get());
    ExpectRect(m_Device->GetScissorRect(), RectInt(1, 2, 3, 4));
    // When the scissor was off before, the saved rectangle is ignored.
    RestoreScissor(false, RectInt(1, 2, 3, 4), m_Device.Get());
    EXPECT_FALSE(m_Device->IsScissorEnabled());
}

TEST_F(LightScissorTest, StereoUsesTheUnionShiftedForSideBySide)
{
    // With a 100 by 100 viewport at the origin, 0.1 becomes 10 pixels.
    const Rectf viewport(0.0f, 0.0f, 100.0f, 100.0f);
    struct Case
    {
        int32_t mode;
        Rectf rects[2];
        int32_t targetWidth;
        RectInt left;
        RectInt right;
    };
    // The cases cover a half-width shift of 960, a zero target width that gives no shift, mode 2
    // without a shift, and an empty left rectangle. In the last one the union is just the right
    // eye's (20, 10, 30, 20), shifted by 200 / 2 = 100.
    const Case cases[] = {
        {1,
         {Rectf(0.1f, 0.2f, 0.2f, 0.2f), Rectf(0.2f, 0.1f, 0.3f, 0.2f)},
         1920,
         RectInt(10, 10, 40, 30),
         RectInt(970, 10, 40, 30)},
        {1,
         {Rectf(0.1f, 0.2f, 0.2f, 0.2f), Rectf(0.2f, 0.1f, 0.3f, 0.2f)},
         0,
         RectInt(10, 10, 40, 30),
         RectInt(10, 10, 40, 30)},
        {2,
         {Rectf(0.1f, 0.2f, 0.2f, 0.2f), Rectf(0.2f, 0.1f, 0.3f, 0.2f)},
         1920,
         RectInt(10, 10, 40, 30),
         RectInt(10, 10, 40, 30)},
        // An empty eye rectangle takes no part.
        {1,
         {Rectf(0.1f, 0.2f, 0.2f, 0.0f), Rectf(0.2f, 0.1f, 0.3f, 0.2f)},
         200,
         RectInt(20, 10, 30, 20),
         RectInt(120, 10, 30, 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " width " << c.targetWidth);
        m_Device->SetSinglePassStereo(c.mode);
        SetLightScissorRect(c.rects, 1, viewport, false, c.targetWidth, 1080, m_Device.Get());
        const auto& stereo = m_Device->GetStereoState();
        ExpectRect(stereo.scissorRects[0], c.left);
        ExpectRect(stereo.scissorRects[1], c.right);
    }
    m_Device->SetSinglePassStereo(0);
}
} // namespace
