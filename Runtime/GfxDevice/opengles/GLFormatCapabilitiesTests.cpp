/*
 * Probes scripted and Mesa contexts and checks the capability word each graphics format gets. The
 * scripted tests describe a context to the driver, run the layer's Init against it and read the
 * words from the process-wide caps; the Mesa test does the same on real contexts of four levels.
 * Because the caps outlive a probe, they are cleaned before each new one. Format numbers match the
 * internal-format table in GLTranslationTables.cpp, for instance 7 for RGB8 and 88 for 16-bit
 * depth.
 */
#include "Runtime/GfxDevice/opengles/GLFormatCapabilities.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Bit 0x8 is the render bit and 0x70 the three multisample bits, which have to be all set with it
// or all clear without it. So 0xFA, 0x78 and 0x2 pass, while 0x18 would fail because only one of
// the three is there.
void ExpectMultisampleBitsFollowRender(const GraphicsCaps& caps)
{
    for (int32_t format = 0; format < GraphicsCaps::kFormatCount; ++format)
    {
        const uint32_t word = caps.formatCaps[format];
        EXPECT_EQ(word & 0x70u, (word & 0x8u) != 0 ? 0x70u : 0u) << "format " << format;
    }
}

class GLFormatCapabilitiesTest : public ::testing::Test
{
  protected:
    void SetUp() override { CleanupGraphicsCaps(); }
    void TearDown() override
    {
        CleanupGraphicsCaps();
        // The command-line flags are process-wide too, so parsing an empty line keeps
        // -force-clamped from reaching the next test.
        ParseCommandLineFlags(0, nullptr);
    }
    // The driver has to be described before Init, since Init makes the queries. GL_RENDERER is not
    // set here, so a test that depends on it sets it before calling.
    void Probe(const char* version, GLint major, GLint minor, GLContextLevel level, std::vector<std::string> extensions)
    {
        m_Driver.SetString(GL_VERSION, version);
        m_Driver.SetInteger(GL_MAJOR_VERSION, major);
        m_Driver.SetInteger(GL_MINOR_VERSION, minor);
        m_Driver.SetExtensions(std::move(extensions));
        ConsoleCapture console;
        m_Layer.Init(level, ScriptedGLDriver::Lookup);
    }
    const uint32_t* Words() const { return GetGraphicsCaps().formatCaps; }

    ScriptedGLDriver m_Driver;
    CallLayerGLES m_Layer;
};

TEST_F(GLFormatCapabilitiesTest, ES2WithoutExtensionsSamplesOnlyTheBasics)
{
    Probe("OpenGL ES 2.0", 2, 0, kGLContextLevelES20, {});
    const uint32_t* w = Words();
    EXPECT_EQ(w[3], 0u);
    EXPECT_EQ(w[4], 0u);
    // R8 (5) has 0x2 even here, while RG8 (6) gets nothing until GL_EXT_texture_rg is listed in
    // the second probe.
    EXPECT_EQ(w[5], 0x2u);
    EXPECT_EQ(w[6], 0u);
    EXPECT_EQ(w[7], 0xFAu);
    EXPECT_EQ(w[8], 0xFAu);
    EXPECT_EQ(w[9], 0u);
    EXPECT_EQ(w[13], 0u);
    EXPECT_EQ(w[58], 0x2u);
    EXPECT_EQ(w[64], 0u);
    EXPECT_EQ(w[78], 0x78u);
    EXPECT_EQ(w[81], 0x7Au);
    EXPECT_EQ(w[88], 0xFAu);
    EXPECT_EQ(w[91], 0u);
    EXPECT_EQ(w[116], 0u);
    EXPECT_EQ(w[140], 0xF8u);
    ExpectMultisampleBitsFollowRender(GetGraphicsCaps());

    CleanupGraphicsCaps();
    Probe("OpenGL ES 2.0", 2, 0, kGLContextLevelES20,
          {"GL_EXT_sRGB", "GL_OES_compressed_ETC1_RGB8_texture", "GL_EXT_texture_rg"});
    EXPECT_EQ(Words()[3], 0xFAu);
    EXPECT_EQ(Words()[6], 0xFAu);
    EXPECT_EQ(Words()[116], 0x2u);
    EXPECT_EQ(Words()[117], 0u);
    // GL_EXT_sRGB also carries the sRGB S3TC formats.
    EXPECT_EQ(Words()[94], 0x2u);
    // 95 is the linear RGB DXT1 format, which GL_EXT_sRGB does not bring, unlike its sRGB twin 94.
    EXPECT_EQ(Words()[95], 0u);
}

TEST_F(GLFormatCapabilitiesTest, ForceClampedES3DropsExtensionFormats)
{
    const std::vector<std::string> extensions = {"GL_KHR_texture_compression_astc_ldr",
                                                 "GL_IMG_texture_compression_pvrtc", "GL_EXT_texture_compression_s3tc",
                                                 "GL_EXT_color_buffer_float"};
    Probe("OpenGL ES 3.0", 3, 0, kGLContextLevelES30, extensions);
    EXPECT_EQ(Words()[128], 0x2u);
    EXPECT_EQ(Words()[109], 0x2u);
    EXPECT_EQ(Words()[95], 0x2u);
    EXPECT_EQ(Words()[6] & 0x8u, 0x8u);
    EXPECT_EQ(Words()[48], 0xFAu);

    CleanupGraphicsCaps();
    const char* argv[] = {"player", "-force-clamped"};
    ParseCommandLineFlags(2, argv);
    Probe("OpenGL ES 3.0", 3, 0, kGLContextLevelES30, extensions);
    // These are ASTC, PVRTC and S3TC formats whose extensions are still listed, so the zeros come
    // from the flag alone.
    for (int32_t format : {128, 138, 109, 108, 95, 99})
        EXPECT_EQ(Words()[format], 0u) << format;
    EXPECT_EQ(Words()[6] & 0xF8u, 0u);
    // ETC2 is core in ES 3.
    EXPECT_EQ(Words()[122], 0x2u);
    EXPECT_EQ(Words()[48] & 0x8u, 0u);
    ExpectMultisampleBitsFollowRender(GetGraphicsCaps());
}

// Both probes use the same version and extension, so the renderer string alone decides: the 330
// loses the render bit on R16F (45) but keeps it on RGBA16F (48), while the 530 gets the full 0xFA
// on 45.
TEST_F(GLFormatCapabilitiesTest, HalfFloatTargetsOnEarlyAdrenoAreOff)
{
    m_Driver.SetString(GL_RENDERER, "Adreno (TM) 330");
    Probe("OpenGL ES 3.0", 3, 0, kGLContextLevelES30, {"GL_EXT_color_buffer_float"});
    EXPECT_EQ(Words()[45] & 0x8u, 0u);
    EXPECT_EQ(Words()[48] & 0x8u, 0x8u);
    CleanupGraphicsCaps();
    m_Driver.SetString(GL_RENDERER, "Adreno (TM) 530");
    Probe("OpenGL ES 3.0", 3, 0, kGLContextLevelES30, {"GL_EXT_color_buffer_float"});
    EXPECT_EQ(Words()[45], 0xFAu);
}

// On Mesa: every level answers with render bits implying the multisampled ones.
class GLFormatCapabilitiesMesaTest : public ::testing::TestWithParam<GLContextLevel>
{
};

TEST_P(GLFormatCapabilitiesMesaTest, WordsFollowTheContext)
{
    // This fixture has no SetUp, and a failed ASSERT below returns before the cleanup at the end,
    // so each case starts by clearing the caps itself.
    CleanupGraphicsCaps();
    const GLContextLevel level = GetParam();
    MesaCallLayerGLES mesa;
    std::string error;
    {
        ConsoleCapture console;
        ASSERT_TRUE(mesa.Start(level, 8, 8, error)) << error;
    }
    // Core profiles refuse the default-framebuffer bit queries the probe makes.
    mesa.layer.CheckErrors("Init", "", 0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    ExpectMultisampleBitsFollowRender(caps);
    // The mask leaves out 0x4, which depends on compute and is compared further down: 0xFA and
    // 0xFE both pass.
    EXPECT_EQ(caps.formatCaps[8] & 0xFAu, 0xFAu);
    EXPECT_EQ(caps.formatCaps[0], 0u);
    // Mesa lists ETC2 and ASTC on its ES contexts and S3TC everywhere.
    if (level != kGLContextLevelES20)
    {
        EXPECT_EQ(caps.formatCaps[122], 0x2u);
        EXPECT_EQ(caps.formatCaps[95], 0x2u);
    }
    // Compute gives random writes to RGBA8.
    EXPECT_EQ((caps.formatCaps[8] & 0x4u) != 0, (caps.shaderCapabilityBits & 0x4000u) != 0);
    CleanupGraphicsCaps();
}

INSTANTIATE_TEST_SUITE_P(Levels, GLFormatCapabilitiesMesaTest,
                         ::testing::Values(kGLContextLevelES20, kGLContextLevelES30, kGLContextLevelES31AEP,
                                           kGLContextLevelGL45));
} // namespace
