/*
 * Runs the capability probe against a scripted driver that answers strings, integers and extension
 * lists, then checks the GraphicsCaps record and the captured console text. A typical test scripts
 * the driver, calls Probe, which goes through the call layer's Init, and reads the outcome from
 * GetGraphicsCaps. The record outlives a single probe, and driver answers stay in force until a
 * test overwrites them, so several loops clear the record between cases while relying on earlier
 * driver settings.
 */
#include "Runtime/GfxDevice/opengles/GLCapabilityProbe.h"

#include "Classes/Services/DeviceQueries.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Googletest builds a new fixture for each test, so the driver, layer and strings start afresh.
// The capability record and the command line flags live outside the fixture and need the explicit
// resets below.
class GLCapabilityProbeTest : public ::testing::Test
{
  protected:
    void SetUp() override { CleanupGraphicsCaps(); }
    void TearDown() override
    {
        CleanupGraphicsCaps();
        // Parses again without arguments, so that a flag such as -force-clamped does not carry
        // over into the next test.
        ParseCommandLineFlags(0, nullptr);
    }

    // A driver answering an ES version string and GL_MAJOR_VERSION/GL_MINOR_VERSION.
    void ScriptVersion(const char* text, GLint major, GLint minor)
    {
        // The text and the two integers are independent answers, and tests pair them freely to
        // show which of them a result follows.
        m_Driver.SetString(GL_VERSION, text);
        m_Driver.SetInteger(GL_MAJOR_VERSION, major);
        m_Driver.SetInteger(GL_MINOR_VERSION, minor);
    }

    // Runs Init (entry points and probe) at a level; returns the final level.
    GLContextLevel Probe(GLContextLevel requested)
    {
        // The capture has to exist before Init, because the probe prints while it runs, and the
        // text is copied out before the capture leaves scope.
        ConsoleCapture console;
        m_Layer.Init(requested, ScriptedGLDriver::Lookup);
        m_Console = console.GetText();
        // Reading the level back from the record means that each expectation on the return value
        // also checks that the probe stored it.
        return static_cast<GLContextLevel>(GetGraphicsCaps().gles.level);
    }

    // Call this before Probe, since the flags influence what the probe accepts. The first entry
    // takes the place of the program name, which makes the count 2.
    void SetCommandLine(const char* argument)
    {
        m_Argv = {"player", argument};
        ParseCommandLineFlags(2, m_Argv.data());
    }

    // Declared before the layer, so it is destroyed after the layer that got its entry points from
    // it.
    ScriptedGLDriver m_Driver;
    CallLayerGLES m_Layer;
    std::string m_Console;
    // A member rather than a local, so the pointer array handed to ParseCommandLineFlags remains
    // valid through TearDown.
    std::vector<const char*> m_Argv;
};

TEST_F(GLCapabilityProbeTest, FinalLevelIsTheSmallerOfRequestedAndDetected)
{
    struct Case
    {
        GLContextLevel requested;
        GLint major;
        GLint minor;
        GLContextLevel expected;
    };
    // The largest 32-bit minor is a real hazard for level arithmetic: GL40 is 7, and adding
    // 2147483647 to it would overflow an int32_t. The expected answer is the top level, GL45.
    const Case cases[] = {
        {kGLContextLevelES31AEP, 3, 0, kGLContextLevelES30},
        {kGLContextLevelES30, 3, 2, kGLContextLevelES30},
        {kGLContextLevelES31, 2, 0, kGLContextLevelES20},
        {kGLContextLevelGL45, 3, 1, kGLContextLevelGL32},
        {kGLContextLevelGL45, 3, 3, kGLContextLevelGL33},
        {kGLContextLevelGL45, 4, 0, kGLContextLevelGL40},
        {kGLContextLevelGL40, 4, 6, kGLContextLevelGL40},
        {kGLContextLevelGL45, 4, 6, kGLContextLevelGL45},
        // Nonsense versions stay inside the level range.
        {kGLContextLevelGL45, 4, -7, kGLContextLevelGL40},
        {kGLContextLevelGL45, 4, 2147483647, kGLContextLevelGL45},
    };
    for (const Case& c : cases)
    {
        CleanupGraphicsCaps();
        // The text stays the same even for the desktop cases, so the level must follow the
        // integers and the request, not the string.
        ScriptVersion("OpenGL ES 3.0", c.major, c.minor);
        EXPECT_EQ(Probe(c.requested), c.expected) << c.requested << " " << c.major << "." << c.minor;
        // The record keeps the level and the driver's version for the device requirement check.
        EXPECT_EQ(GetGraphicsCaps().glLevel, c.expected);
        // The record keeps the raw numbers: for 4 and -7 the level is GL40, yet glMinorVersion
        // still reads -7.
        EXPECT_EQ(GetGraphicsCaps().glMajorVersion, c.major);
        EXPECT_EQ(GetGraphicsCaps().glMinorVersion, c.minor);
    }
}

// Calls ProbeGLCapabilities directly instead of through Init, so that the change to the in-out
// `level` argument can be observed.
TEST_F(GLCapabilityProbeTest, ES30DriverAskedForExtensionPackRunsES30Programs)
{
    ScriptVersion("OpenGL ES 3.0", 3, 0);
    GLContextLevel level = kGLContextLevelES31AEP;
    // The probe queries GL through the layer, so the entry points must be loaded before it is
    // called.
    m_Layer.LoadEntryPoints(level, ScriptedGLDriver::Lookup);
    GraphicsCaps& caps = GetGraphicsCaps();
    ConsoleCapture console;
    ProbeGLCapabilities(m_Layer, caps, level);
    EXPECT_EQ(level, kGLContextLevelES30);
    EXPECT_EQ(caps.gles.level, kGLContextLevelES30);
    // ASSERT stops the test here on a wrong count, because the next line reads the first element.
    ASSERT_EQ(caps.gles.shaderProgramTypeCount, 1);
    EXPECT_EQ(caps.gles.shaderProgramTypes[0], 4);
    EXPECT_EQ(gGraphicsCapsGLES, &caps.gles);
    EXPECT_EQ(caps.shaderCapabilityBits & 0x100000u, 0u);
    EXPECT_NE(caps.shaderCapabilityBits & 0x400u, 0u);
}

// The ES version is the whole number after "ES", saturated at 2147483647 when it has too many
// digits. The driver text is what follows the version with leading spaces skipped, or "n/a" if
// nothing follows or the string is not an ES one. The display text gains an "OpenGL " prefix only
// where the string lacks it.
TEST_F(GLCapabilityProbeTest, VersionStringsGiveESVersionAndDisplayTexts)
{
    struct Case
    {
        const char* version;
        int32_t es;
        const char* driver;
        const char* display;
    };
    const Case cases[] = {
        {"OpenGL ES 3.0 Vendor Build 1234", 3, "Vendor Build 1234", "OpenGL ES 3.0 Vendor Build 1234"},
        {"OpenGL ES 3.2", 3, "n/a", "OpenGL ES 3.2"},
        {"OpenGL  ES  2.0   extra", 2, "extra", "OpenGL  ES  2.0   extra"},
        {"4.6.0 NVIDIA 535", 0, "n/a", "OpenGL 4.6.0 NVIDIA 535"},
        {"OpenGL 4.5", 0, "n/a", "OpenGL 4.5"},
        {"", 0, "n/a", "OpenGL "},
        {"OpenGL ES 99999999999999999999", 2147483647, "n/a", "OpenGL ES 99999999999999999999"},
    };
    for (const Case& c : cases)
    {
        CleanupGraphicsCaps();
        // The integers stay at 3.0 for every case, so "OpenGL 4.5" yields ES version 0 from its
        // text alone.
        ScriptVersion(c.version, 3, 0);
        Probe(kGLContextLevelES30);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.gles.esVersionFromString, c.es) << c.version;
        EXPECT_STREQ(caps.driverText.c_str(), c.driver) << c.version;
        EXPECT_STREQ(caps.deviceVersion.c_str(), c.display) << c.version;
        EXPECT_NE(m_Console.find(std::string("Version:  ") + c.version + "\n"), std::string::npos);
        // The closing newline is part of the check: without it, an expected 2 would also be found
        // in a line that shows 2147483647.
        EXPECT_NE(m_Console.find("GLES:     " + std::to_string(c.es) + "\n"), std::string::npos);
    }
}

// The tier follows the device generation (above 17: tier 1) and the video memory a quarter of
// the physical memory rounded up to a power of two.
TEST_F(GLCapabilityProbeTest, TierAndVideoMemoryComeFromTheDevice)
{
    struct Case
    {
        const char* model;
        int64_t memoryMB;
        int32_t tier;
        float videoMemoryMB;
    };
    // 3000 MB gives 750, rounded up to 1024, and 1024 MB gives exactly 256, which stays. 513 MB
    // gives 128.25, so the fraction must count: truncating first would yield 128 instead of 256.
    // Zero stays zero and is not rounded up to 1.
    const Case cases[] = {
        {"iPhone6,1", 3000, 1, 1024.0f}, // generation 18
        {"iPhone5,3", 1024, 0, 256.0f},  // generation 17
        {"iPhone5,1", 0, 0, 0.0f},       // generation 13, no memory reported
        {"Unknown1,1", 513, 0, 256.0f},
    };
    ScriptVersion("OpenGL ES 3.0 Mesa", 3, 0);
    // The record is not cleared between cases, so each probe has to overwrite the tier and video
    // memory of the previous one.
    for (const Case& c : cases)
    {
        SetDeviceModelForTesting(c.model);
        SetPhysicalMemoryMBOverride(c.memoryMB);
        Probe(kGLContextLevelES30);
        EXPECT_EQ(GetGraphicsCaps().graphicsTier, c.tier) << c.model;
        EXPECT_EQ(GetGraphicsCaps().videoMemoryMB, c.videoMemoryMB) << c.model;
    }
    // Both overrides outlive the fixture and are undone here. A failed EXPECT does not leave the
    // function, so these lines still run. Zero is a genuine memory size in the cases above, hence
    // -1 here.
    SetDeviceModelForTesting(nullptr);
    SetPhysicalMemoryMBOverride(-1);
}

// Nothing is scripted, not even the version integers, and the requested ES30 is kept. Render
// targets and samples end at 1 through the lower clamps, while hasMultisample stays false, so a
// sample count of 1 means no multisampling.
TEST_F(GLCapabilityProbeTest, MissingDriverAnswersGiveDefaults)
{
    Probe(kGLContextLevelES30);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_STREQ(caps.deviceName.c_str(), "");
    EXPECT_STREQ(caps.driverText.c_str(), "n/a");
    EXPECT_EQ(caps.gles.level, kGLContextLevelES30);
    EXPECT_NE(m_Console.find("glGetString(GL_EXTENSIONS) - failure"), std::string::npos);
    EXPECT_EQ(caps.maxRenderTargets, 1);
    EXPECT_EQ(caps.gles.maxSamples, 1);
    EXPECT_FALSE(caps.hasMultisample);
}

TEST_F(GLCapabilityProbeTest, VendorDetectionOnES2)
{
    struct Case
    {
        const char* renderer;
        bool adreno;
        bool mali;
        bool legacy;
    };
    // Two renderers of one family differ in the legacy flag, for example model 330 without it and
    // model 205 with it, so the family name alone cannot decide it. The last entry belongs to
    // neither family and must match nothing.
    const Case cases[] = {
        {"Adreno (TM) 330", true, false, false},
        {"Adreno (TM) 205", true, false, true},
        {"Mali-400 MP", false, true, true},
        {"Mali-T760", false, true, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false, false},
    };
    for (const Case& c : cases)
    {
        CleanupGraphicsCaps();
        m_Driver.SetString(GL_RENDERER, c.renderer);
        m_Driver.SetString(GL_VERSION, "OpenGL ES 2.0");
        Probe(kGLContextLevelES20);
        const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        EXPECT_EQ(gles.isAdreno, c.adreno) << c.renderer;
        EXPECT_EQ(gles.adrenoWorkaround, c.adreno) << c.renderer;
        EXPECT_EQ(gles.isMali, c.mali) << c.renderer;
        EXPECT_EQ(gles.isLegacyES2GPU, c.legacy) << c.renderer;
        // Every GPU takes the tile-based paths.
        EXPECT_TRUE(gles.isPowerVR);
        EXPECT_TRUE(gles.powerVROrMali);
        EXPECT_NE(m_Console.find(std::string("Renderer: ") + c.renderer + "\n"), std::string::npos);
    }
}

// Clamping does not ignore every extension: the debug label is still accepted, while sRGB decode
// and multisampled render to texture are refused although the driver lists them. Multisampling,
// framebuffer blits and 32-bit indices remain because ES 3.0 itself provides them.
TEST_F(GLCapabilityProbeTest, ForceClampedKeepsWhatTheLevelGuarantees)
{
    SetCommandLine("-force-clamped");
    ScriptVersion("OpenGL ES 3.0", 3, 0);
    m_Driver.SetInteger(GL_MAX_SAMPLES, 4);
    m_Driver.SetExtensions({"GL_EXT_debug_label", "GL_EXT_shadow_samplers", "GL_EXT_texture_sRGB_decode",
                            "GL_EXT_multisampled_render_to_texture", "GL_OES_vertex_half_float"});
    Probe(kGLContextLevelES30);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.gles.forceClamped);
    EXPECT_TRUE(caps.hasMultisample);
    EXPECT_EQ(caps.gles.maxSamples, 4);
    EXPECT_FALSE(caps.hasMultisampleRenderToTexture);
    EXPECT_TRUE(caps.gles.hasBlitFramebuffer);
    EXPECT_TRUE(caps.supports32BitIndexBuffer);
    // Clamping turns this off at ES30 too, in line with ReadInputs in GLFormatCapabilities.cpp,
    // which clears its `rg` fact whenever `clamped` is set.
    EXPECT_FALSE(caps.gles.hasTextureRG);
    EXPECT_FALSE(caps.gles.hasSRGBDecode);
    EXPECT_TRUE(caps.gles.hasDebugLabel);
    EXPECT_TRUE(caps.hasShadowComparison);
    EXPECT_EQ(caps.vertexFormatDimensionMasks[1], 15u);
}

// The driver lists extensions for the features checked at ES2, so the false results show that the
// list is being ignored.
TEST_F(GLCapabilityProbeTest, NoExtensionsLeavesLevelGuaranteedFeatures)
{
    SetCommandLine("-no-extensions");
    const std::vector<std::string> extensions = {"GL_OES_texture_3D", "GL_OES_element_index_uint", "GL_EXT_debug_label",
                                                 "GL_OES_depth_texture"};
    m_Driver.SetExtensions(extensions);
    m_Driver.SetString(GL_VERSION, "OpenGL ES 2.0");
    Probe(kGLContextLevelES20);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_FALSE(caps.has3DTextures);
    EXPECT_FALSE(caps.supports32BitIndexBuffer);
    EXPECT_FALSE(caps.gles.hasDebugLabel);
    EXPECT_FALSE(caps.hasDepthTextures);
    EXPECT_EQ(caps.vertexFormatDimensionMasks[1], 0u);

    // The flag and the extension list stay in force and only the version and the record change, so
    // the features that now appear come from the ES30 level.
    CleanupGraphicsCaps();
    ScriptVersion("OpenGL ES 3.0", 3, 0);
    Probe(kGLContextLevelES30);
    EXPECT_TRUE(GetGraphicsCaps().has3DTextures);
    EXPECT_TRUE(GetGraphicsCaps().supports32BitIndexBuffer);
    EXPECT_TRUE(GetGraphicsCaps().hasDepthTextures);
}

TEST_F(GLCapabilityProbeTest, ColourAttachmentsGiveRenderTargetsAndBits)
{
    struct Case
    {
        GLint attachments;
        int32_t targets;
        uint32_t bits;
    };
    // The target count is clamped to 1 through 8: 16 becomes 8, and both 0 and -5 become 1. Bit
    // 0x8 is present with 6 targets, 0x10 joins it with 8, and neither is set with 2.
    const Case cases[] = {{6, 6, 0x8}, {16, 8, 0x18}, {2, 2, 0}, {0, 1, 0}, {-5, 1, 0}};
    for (const Case& c : cases)
    {
        CleanupGraphicsCaps();
        ScriptVersion("OpenGL ES 3.0", 3, 0);
        m_Driver.SetInteger(GL_MAX_COLOR_ATTACHMENTS, c.attachments);
        Probe(kGLContextLevelES30);
        EXPECT_EQ(GetGraphicsCaps().maxRenderTargets, c.targets) << c.attachments;
        EXPECT_EQ(GetGraphicsCaps().shaderCapabilityBits & 0x18u, c.bits) << c.attachments;
    }
}

// Compute shaders became core in desktop GL 4.3, so at GL40 they depend on extensions. GL45 is
// requested to let the driver's 4.0 decide the level.
TEST_F(GLCapabilityProbeTest, ComputeOnGL40NeedsAllThreeExtensions)
{
    ScriptVersion("4.0.0", 4, 0);
    // Both limits are scripted before the first probe, so its 0 random write targets are due to
    // the absent third extension and not to an unanswered query.
    m_Driver.SetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 8);
    m_Driver.SetInteger(GL_MAX_IMAGE_UNITS, 4);
    m_Driver.SetExtensions({"GL_ARB_compute_shader", "GL_ARB_shader_image_load_store"});
    EXPECT_EQ(Probe(kGLContextLevelGL45), kGLContextLevelGL40);
    EXPECT_EQ(GetGraphicsCaps().shaderCapabilityBits & 0xC000u, 0u);
    EXPECT_EQ(GetGraphicsCaps().maxRandomWriteTargets, 0);
    EXPECT_FALSE(GetGraphicsCaps().supportsRandomWriteTargets);

    CleanupGraphicsCaps();
    m_Driver.SetExtensions(
        {"GL_ARB_compute_shader", "GL_ARB_shader_image_load_store", "GL_ARB_shader_storage_buffer_object"});
    Probe(kGLContextLevelGL45);
    // Comparing with the whole mask requires both bits. One of them, 0x4000, is the bit
    // FillGLFormatCapabilities reads before granting random write to formats.
    EXPECT_EQ(GetGraphicsCaps().shaderCapabilityBits & 0xC000u, 0xC000u);
    EXPECT_EQ(GetGraphicsCaps().maxRandomWriteTargets, 4);
    EXPECT_TRUE(GetGraphicsCaps().supportsRandomWriteTargets);
    EXPECT_EQ(GetGraphicsCaps().gles.maxStorageBufferBindings, 8);
}

// The extension is listed but the driver reports no samples, so both multisample flags must be
// cleared and the count raised to 1.
TEST_F(GLCapabilityProbeTest, NoSamplesClearsMultisampling)
{
    ScriptVersion("OpenGL ES 3.0", 3, 0);
    m_Driver.SetExtensions({"GL_EXT_multisampled_render_to_texture"});
    m_Driver.SetInteger(GL_MAX_SAMPLES, 0);
    Probe(kGLContextLevelES30);
    EXPECT_FALSE(GetGraphicsCaps().hasMultisample);
    EXPECT_FALSE(GetGraphicsCaps().hasMultisampleRenderToTexture);
    EXPECT_EQ(GetGraphicsCaps().gles.maxSamples, 1);
}

TEST_F(GLCapabilityProbeTest, ExtensionGroups)
{
    m_Driver.SetString(GL_VERSION, "OpenGL ES 2.0");
    m_Driver.SetString(GL_RENDERER, "Adreno (TM) 330");
    m_Driver.SetExtensions({"GL_EXT_texture_storage", "GL_EXT_disjoint_timer_query", "GL_NV_draw_buffers"});
    // The probe comes first so that the layer and the record are filled. The helpers take the
    // level as an argument and can then be asked about levels other than the probed one.
    Probe(kGLContextLevelES20);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // EXT texture storage on ES2 without APPLE max level needs a version string above 2.
    EXPECT_FALSE(HasTextureStorage(m_Layer, caps, kGLContextLevelES20, false));
    // With `clamped` set only the level counts: texture storage is core in ES 3.0 but reaches
    // desktop GL in 4.2, so the GL40 question below is answered with false.
    EXPECT_TRUE(HasTextureStorage(m_Layer, caps, kGLContextLevelES30, true));
    EXPECT_FALSE(HasTextureStorage(m_Layer, caps, kGLContextLevelGL40, true));
    // NV draw buffers count only together with NV FBO colour attachments.
    EXPECT_FALSE(HasDrawBuffers(m_Layer, kGLContextLevelES20));
    EXPECT_TRUE(HasDrawBuffers(m_Layer, kGLContextLevelES30));
    // Adreno drivers never use the disjoint timer query.
    EXPECT_FALSE(HasDisjointTimerQuery(m_Layer, false));
    EXPECT_FALSE(HasMultisampledRenderToTexture(m_Layer, false));
}
} // namespace

TEST_F(GLCapabilityProbeTest, ShadowMapsAreNativeOnES3AndColourEncodedCubesOnES2)
{
    struct Case
    {
        const char* version;
        GLContextLevel level;
        bool es3;
    };
    // The ES3 case runs first and the record is not cleared, so the ES2 pass also proves that the
    // probe resets flags that were true before.
    for (const Case& c :
         {Case{"OpenGL ES 3.0", kGLContextLevelES30, true}, Case{"OpenGL ES 2.0", kGLContextLevelES20, false}})
    {
        SCOPED_TRACE(c.version);
        ScriptVersion(c.version, c.es3 ? 3 : 2, 0);
        // Both levels get the same extension list, so the differences checked below come from the
        // version and level alone.
        m_Driver.SetExtensions({"GL_OES_depth_texture"});
        Probe(c.level);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.hasShadowComparison, c.es3);
        EXPECT_EQ(caps.hasNativeShadowMap, c.es3);
        EXPECT_EQ(caps.hasNativeCubeShadowMap, c.es3);
        EXPECT_EQ(caps.hasRenderToDepthCubemap, c.es3);
        EXPECT_EQ(caps.requiresColorEncodedCubeShadowMap, !c.es3);
        EXPECT_EQ(caps.hasFilteredShadowMaps, c.es3);
        EXPECT_FALSE(caps.hasHardShadowsOnly);
    }
}
