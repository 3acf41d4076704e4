/*
 * Tests the sampler settings through a recording device: each case changes the settings or the
 * capabilities, calls Apply and compares the logged arguments as text. The consistency methods are
 * checked directly on the fields. The anisotropy limits are globals, so the fixture puts them back
 * after each test.
 */
#include "Runtime/Graphics/TextureSettings/GLTextureSettings.h"

#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Must match the text in Apply to the letter, line break included, or the count in the mirror-once
// case is off.
const char* kMirrorOnceWarning = "Using mirror once texture wrap mode which is not supported by the platform. Using "
                                 "mirror wrap mode instead, check SystemInfo.supportsTextureWrapMirrorOnce before "
                                 "using.\n";

class GLTextureSettingsTest : public testing::Test
{
  protected:
    // AnisotropyLimits ends with limits of 4 and 6, which would otherwise carry over into the
    // tests that run after it.
    void TearDown() override
    {
        gUserMinAniso = 1;
        gUserMaxAniso = 16;
    }

    // The one sampler record Apply sent, as the recording device logs it.
    std::string ApplyAndRead(const GLTextureSettings& settings, bool hasMips, bool npot, int32_t dimension = 2)
    {
        // Drops the records of earlier calls in the same test, so exactly one is expected below.
        m_Device->ClearCalls();
        // The fixed arguments show up in each expected string: texture 7 as tex7, colour space 1
        // and shadow mode 0.
        settings.Apply(TextureID(7), dimension, hasMips, 1, 0, npot);
        const auto calls = m_Device->GetCallsNamed("SetTextureParams");
        EXPECT_EQ(calls.size(), 1u);
        // A failed EXPECT does not stop the function, so an empty list must not be indexed.
        return calls.empty() ? std::string() : calls[0].arguments;
    }

    ScopedMainRecordingDevice m_Device;
};
} // namespace

// Feeds values beyond both ends: filter 7 drops to 2, wrap -2 rises to 0 and wrap 9 drops to 3.
TEST_F(GLTextureSettingsTest, DefaultsResetAndConsistencyClamps)
{
    GLTextureSettings settings;
    settings.m_FilterMode = 7;
    settings.m_WrapU = -2;
    settings.m_WrapV = 9;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FilterMode, 2);
    EXPECT_EQ(settings.m_WrapU, 0);
    EXPECT_EQ(settings.m_WrapV, 3);
    settings.Reset();
    EXPECT_EQ(settings.m_FilterMode, 1);
    EXPECT_EQ(settings.m_Aniso, 1);
    EXPECT_EQ(settings.m_MipBias, 0.0f);
    EXPECT_EQ(settings.m_WrapW, 0);
}

TEST_F(GLTextureSettingsTest, ApplyClampsToTheDevice)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // One below the full support level, which is what makes Apply restrict wrapping.
    caps.npotTextureSupport = 1;
    caps.supportsTextureWrapMirrorOnce = false;
    GLTextureSettings settings;
    settings.m_Aniso = 8;
    settings.m_MipBias = 0.5f;

    // A non-power-of-two 2D texture on a restricted device is clamped; a 3D one is not.
    EXPECT_EQ(ApplyAndRead(settings, true, true),
              "tex7,sampler(dim 2 filter 1 wrap 1 1 1 aniso 8 bias 0.5 mips 1 space 1 shadow 0)");
    EXPECT_EQ(ApplyAndRead(settings, true, true, 3),
              "tex7,sampler(dim 3 filter 1 wrap 0 0 0 aniso 8 bias 0.5 mips 1 space 1 shadow 0)");

    // Mirror once becomes mirror, with the warning on every call.
    settings.m_WrapU = 3;
    // Each round has its own log capture, so a warning given only the first time would fail the
    // second round.
    for (int call = 0; call < 2; ++call)
    {
        LogCapture log;
        EXPECT_EQ(ApplyAndRead(settings, true, false),
                  "tex7,sampler(dim 2 filter 1 wrap 2 0 0 aniso 8 bias 0.5 mips 1 space 1 shadow 0)");
        EXPECT_EQ(log.CountMessage(kMirrorOnceWarning), 1u);
    }
    // Back to repeat, so the strings below expect wrap 0 0 0 and no mirror.
    settings.m_WrapU = 0;

    // Trilinear without mips is sent as bilinear; point filtering has anisotropy 1.
    settings.m_FilterMode = 2;
    EXPECT_EQ(ApplyAndRead(settings, false, false),
              "tex7,sampler(dim 2 filter 1 wrap 0 0 0 aniso 8 bias 0.5 mips 0 space 1 shadow 0)");
    // Point filtering turns the stored level 8 into 1 in the record, while the settings keep 8.
    settings.m_FilterMode = 0;
    EXPECT_EQ(ApplyAndRead(settings, true, false),
              "tex7,sampler(dim 2 filter 0 wrap 0 0 0 aniso 1 bias 0.5 mips 1 space 1 shadow 0)");
}

TEST_F(GLTextureSettingsTest, AnisotropyLimits)
{
    LogCapture log;
    // Both values are out of bounds, yet both must be stored after their errors.
    SetGlobalAnisoLimits(0, 32);
    EXPECT_EQ(log.CountMessage("gUserMinAniso < 1"), 1u);
    EXPECT_EQ(log.CountMessage("gUserMaxAniso > 16"), 1u);
    EXPECT_EQ(gUserMinAniso, 0);
    EXPECT_EQ(gUserMaxAniso, 32);
    GLTextureSettings settings;
    settings.m_Aniso = 8;
    // The space after the number keeps a longer number with the same first digit from matching.
    EXPECT_NE(ApplyAndRead(settings, true, false).find("aniso 8 "), std::string::npos);

    // The cases cover 0, which skips the minimum, then a level below, one within and one above the
    // limits.
    SetGlobalAnisoLimits(4, 6);
    const struct
    {
        int32_t stored;
        const char* sent;
    } cases[] = {{0, "aniso 1 "}, {2, "aniso 4 "}, {5, "aniso 5 "}, {9, "aniso 6 "}};
    for (const auto& c : cases)
    {
        settings.m_Aniso = c.stored;
        EXPECT_NE(ApplyAndRead(settings, true, false).find(c.sent), std::string::npos) << c.stored;
    }
}

TEST_F(GLTextureSettingsTest, UnfilterableFormatsFallBackToPoint)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasHalfFloatFiltering = false;
    caps.hasFloatFiltering = true;
    caps.hasDepthTextureFiltering = false;
    // The flag says which numbering the format belongs to, and so which method is called; 1 and 2
    // are render texture formats here.
    const struct
    {
        int32_t format;
        bool renderTexture;
        int32_t filter;
    } cases[] = {{kTexFormatRGBAHalf, false, 0},
                 {kTexFormatRFloat, false, 2},
                 {kTexFormatRGBA32, false, 2},
                 {2, true, 0},
                 {1, true, 0},
                 {11, true, 2},
                 {0, true, 2}};
    for (const auto& c : cases)
    {
        // Fresh settings for each case, since the checks never raise a filter they lowered.
        // Starting from trilinear makes a fallback to 0 visible.
        GLTextureSettings settings;
        settings.m_FilterMode = 2;
        if (c.renderTexture)
            settings.CheckConsistencyForRTFormat(c.format);
        else
            settings.CheckConsistencyForTextureFormat(TextureFormat(c.format));
        EXPECT_EQ(settings.m_FilterMode, c.filter) << c.format << " " << c.renderTexture;
    }
}
