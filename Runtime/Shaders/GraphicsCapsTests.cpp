/*
 * Checks the capability record: its defaults, the requirement messages, the derived deferred
 * paths, the format queries, and its clearing and re-creation. Most tests fill a local
 * GraphicsCaps, so they do not depend on the shared record; only the last goes through
 * GetGraphicsCaps and the runtime's cleanup and start-up. Two inputs are not fields of the record,
 * the active colour space and the physical memory size, and tests set them globally before the
 * call that reads them. The larger tests are tables of cases placed on both sides of each limit.
 */
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The colour space and the memory override belong to the process, so they are put back after each
// test to keep one case from deciding the next.
class GraphicsCapsTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        SetActiveColorSpace(kUninitializedColorSpace);
        SetPhysicalMemoryMBOverride(-1);
    }
};

TEST_F(GraphicsCapsTest, ConstructorDefaults)
{
    const GraphicsCaps caps;
    EXPECT_TRUE(caps.deviceName.empty());
    EXPECT_TRUE(caps.deviceVendor.empty());
    EXPECT_TRUE(caps.driverVersionText.empty());
    EXPECT_TRUE(caps.deviceVersion.empty());
    EXPECT_TRUE(caps.driverText.empty());
    EXPECT_EQ(caps.vendorID, 0);
    EXPECT_EQ(caps.deviceID, 0);
    EXPECT_EQ(caps.shaderCapabilityBits, 1u);
    EXPECT_EQ(caps.graphicsTier, 2);
    EXPECT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_EQ(caps.maxTextureParameters, 8);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxCubemapSize, 64);
    EXPECT_EQ(caps.maxTextureArraySlices, 1);
    EXPECT_EQ(caps.maxRenderTargets, 1);
    EXPECT_EQ(caps.maxRandomWriteTargets, 0);
    EXPECT_TRUE(caps.supports32BitIndexBuffer);
    EXPECT_TRUE(caps.supportsTextureWrapMirrorOnce);
    EXPECT_FALSE(caps.supportsQuadTopology);
    EXPECT_FALSE(caps.has3DTextures);
    EXPECT_EQ(caps.npotTextureSupport, 0);
    EXPECT_EQ(caps.npotRenderTextureSupport, 0);
    EXPECT_FALSE(caps.supportsLinearRendering);
    EXPECT_FALSE(caps.supportsRandomWriteTargets);
    EXPECT_FALSE(caps.supportsDeferredLighting);
    EXPECT_FALSE(caps.supportsDeferredShading);
    EXPECT_EQ(caps.copyTextureSupport, 0u);
    EXPECT_EQ(caps.glLevel, 0);
    EXPECT_EQ(caps.glMajorVersion, 0);
    EXPECT_EQ(caps.glMinorVersion, 0);
    EXPECT_FALSE(caps.metalSupportsFeatureSet1);
    EXPECT_TRUE(caps.supportsShadowMaps);
    EXPECT_TRUE(caps.supportsShadowDepthSampling);
    // Covers the whole array, since only the constructor body fills it. 0x84 is random write
    // (0x04) plus blend (0x80); the two exceptions hold bits 1 to 6 instead.
    for (int32_t format = 0; format < GraphicsCaps::kFormatCount; ++format)
        EXPECT_EQ(caps.formatCaps[format], format == 140 || format == 141 ? 0x7eu : 0x84u) << format;
}

TEST_F(GraphicsCapsTest, DeviceRequirementMessages)
{
    // One device and the exact text it should get, with an empty message meaning that the device
    // is accepted. The device types are the renderer numbers the source file compares against: 4
    // null, 8 and 11 OpenGL ES, 16 Metal, 17 desktop OpenGL.
    struct Case
    {
        int32_t deviceType;
        int32_t level;
        int32_t major;
        int32_t minor;
        bool linearRendering;
        int32_t colorSpace;
        const char* message;
    };
    // The version rows sit on either side of each minimum: 1.9 and 2.0 at level 1, 2.9 and 3.0 at
    // level 2, 3.0 and 3.1 at level 3, and 3.1 and 3.2 on desktop. Level 5 on an OpenGL ES device
    // passes even with version 0.0, because only levels 1 to 4 have a minimum there.
    const Case cases[] = {
        // Linear colour space needs linear rendering on every device but the null device, before any
        // version test.
        {11, 2, 2, 0, false, 1, "Your GPU (Test GPU) or driver doesn't support linear rendering"},
        {16, 0, 0, 0, false, 1, "Your GPU (Test GPU) or driver doesn't support linear rendering"},
        {4, 0, 0, 0, false, 1, ""},
        {11, 2, 3, 0, true, 1, ""},
        {11, 2, 2, 0, false, 0,
         "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {11, 2, 2, 0, false, -1,
         "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {11, 2, 0, 0, true, 0, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {11, 2, 2, 9, true, 0,
         "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.9"},
        {11, 2, 3, 0, true, 0, ""},
        {8, 3, 3, 0, true, 0,
         "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {11, 4, 3, 0, true, 0,
         "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {11, 3, 3, 1, true, 0, ""},
        {8, 1, 1, 9, true, 0,
         "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {8, 1, 2, 0, true, 0, ""},
        {11, 5, 0, 0, true, 0, ""},
        {17, 9, 3, 1, true, 0,
         "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
        {17, 9, 3, 2, true, 0, ""},
        {16, 2, 0, 0, true, 0, ""},
        {4, 2, 0, 0, true, 0, ""},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.deviceName = "Test GPU";
        caps.glLevel = c.level;
        caps.glMajorVersion = c.major;
        caps.glMinorVersion = c.minor;
        caps.supportsLinearRendering = c.linearRendering;
        // Read from global state inside CheckDeviceRequirements, so it has to be set before the
        // call. Only the value 1 asks for linear rendering; 0 and -1 go straight on to the version
        // tests.
        SetActiveColorSpace(c.colorSpace);
        EXPECT_STREQ(caps.CheckDeviceRequirements(c.deviceType).c_str(), c.message)
            << "type " << c.deviceType << " level " << c.level << " version " << c.major << "." << c.minor;
    }
}

// The callback is a plain function without captured state, so the count is a global. The test
// compares it before and after each call instead of relying on its absolute value.
int g_CapsCompleteCount = 0;
void CountCapsComplete() { ++g_CapsCompleteCount; }

TEST_F(GraphicsCapsTest, FinalizeDerivesTheDeferredPathsFromMemoryTargetsAndDepthFormat)
{
    // Repeats a constant that is private to the source file, so the two have to change together.
    constexpr uint32_t kDeferredBit = 1u << 7;
    constexpr uint32_t kRender1 = kGraphicsFormatCapRender;
    struct Case
    {
        int64_t memoryMB;
        uint32_t shaderBits;
        uint32_t depthFormatCaps;
        int32_t renderTargets;
        int32_t deviceType;
        bool featureSet1;
        bool lighting;
        bool shading;
    };
    // The row with 450 MiB, four targets and type 11 is the baseline that gets both paths, and the
    // others depart from it to isolate a condition. Three targets cost only deferred shading, as
    // does Metal without the feature set, while a missing shader bit or a depth format that can
    // only be sampled costs both.
    const Case cases[] = {
        {449, kDeferredBit, kRender1, 4, 11, false, false, false},
        {450, kDeferredBit, kRender1, 4, 11, false, true, true},
        {0, kDeferredBit, kRender1, 4, 11, false, true, true},
        {450, kDeferredBit, kRender1, 3, 11, false, true, false},
        {450, 0, kRender1, 4, 11, false, false, false},
        {450, kDeferredBit, kGraphicsFormatCapSample, 4, 11, false, false, false},
        {450, kDeferredBit, kRender1, 4, 16, false, true, false},
        {450, kDeferredBit, kRender1, 4, 16, true, true, true},
    };
    ASSERT_TRUE(GlobalCallbacks::Get().graphicsCapsComplete.Register(&CountCapsComplete));
    for (const Case& c : cases)
    {
        SetPhysicalMemoryMBOverride(c.memoryMB);
        GraphicsCaps caps;
        caps.shaderCapabilityBits = c.shaderBits;
        // Replaces the default word, so the render bit is present only where the case grants it.
        caps.formatCaps[142] = c.depthFormatCaps;
        caps.maxRenderTargets = c.renderTargets;
        caps.metalSupportsFeatureSet1 = c.featureSet1;
        // Stale answers from an earlier device do not survive.
        caps.supportsDeferredLighting = true;
        caps.supportsDeferredShading = true;
        const int before = g_CapsCompleteCount;
        caps.Finalize(c.deviceType);
        EXPECT_EQ(caps.supportsDeferredLighting, c.lighting) << c.memoryMB << " MiB, type " << c.deviceType;
        EXPECT_EQ(caps.supportsDeferredShading, c.shading) << c.memoryMB << " MiB, type " << c.deviceType;
        // The announcement comes exactly once per call, including when both paths are refused.
        EXPECT_EQ(g_CapsCompleteCount, before + 1);
    }
    // Keeps later calls to Finalize in this process from reaching the counter.
    GlobalCallbacks::Get().graphicsCapsComplete.Unregister(&CountCapsComplete);
}

TEST_F(GraphicsCapsTest, FormatSupportWithAndWithoutTheFallbackWalk)
{
    GraphicsCaps caps;
    // The default words include random write, which would let each format pass that query without
    // a fallback. Starting from zero leaves only the two words set below to answer.
    for (uint32_t& word : caps.formatCaps)
        word = 0;
    // Row 101 (BC4 SNorm) falls back to 10 (RG8 SNorm), which falls back to 12 (RGBA8 SNorm).
    caps.formatCaps[12] = kGraphicsFormatCapSample | (kGraphicsFormatCapRender << 2);
    caps.formatCaps[10] = kGraphicsFormatCapRandomWrite;

    EXPECT_FALSE(caps.IsFormatSupportedForSampling(101, 0));
    EXPECT_TRUE(caps.IsFormatSupportedForSampling(101, 1));
    // Rows 101 and 10 lack the sample bit, so the walk takes two steps. For random write, checked
    // below, it stops one step earlier, at row 10.
    EXPECT_EQ(caps.FindSupportedFormatForSampling(101), 12u);
    EXPECT_EQ(caps.FindSupportedFormatForSampling(12), 12u);
    EXPECT_FALSE(caps.IsFormatSupportedForRandomWrite(101, 0));
    EXPECT_TRUE(caps.IsFormatSupportedForRandomWrite(101, 1));
    EXPECT_EQ(caps.FindSupportedFormat(101, kGraphicsFormatCapRandomWrite), 10u);
    EXPECT_FALSE(caps.IsFormatSupported(101, 2, 0));
    EXPECT_TRUE(caps.IsFormatSupported(101, 2, 1));
    // Row 12 can render with 4 samples (0x20) but not with one (0x08), and support for one sample
    // count does not imply another.
    EXPECT_FALSE(caps.IsFormatSupported(101, 0, 1));
    EXPECT_TRUE(caps.IsFormatSupported(12, 2, 0));

    // A chain that ends without the bit, and format 0, find nothing.
    EXPECT_EQ(caps.FindSupportedFormatForSampling(118), 0u);
    EXPECT_FALSE(caps.IsFormatSupportedForSampling(118, 1));
    // Even with the bit set on format 0 the search returns 0, because the walk stops there before
    // reading the word. That lets 0 mean that nothing was found.
    caps.formatCaps[0] = kGraphicsFormatCapSample;
    EXPECT_EQ(caps.FindSupportedFormatForSampling(0), 0u);
}

TEST_F(GraphicsCapsTest, FillFormatCapsSetsTheBaseAndFlagsTheSampleableAndRenderableRows)
{
    GraphicsCaps caps;
    bool sampleable[kTexFormatPublicEnd] = {};
    bool renderable[kGfxRenderTextureFormatNone] = {};
    sampleable[kTexFormatRGBA32] = true;
    renderable[0] = true; // ARGB32
    renderable[7] = true; // ARGB4444
    // The nonzero base shows that flags are added to it and do not replace it: a row both
    // sampleable and renderable ends as 0x84 | 0x02 | 0x08 = 0x8e.
    FillFormatCaps(caps, 0x84, sampleable, renderable);

    struct Case
    {
        uint32_t row;
        uint32_t word;
    };
    // Rows 140 and 141 start at 0x7e in a new record, so finding 0x8c and 0x84 there proves that
    // the base overwrote the constructor's values.
    const Case cases[] = {
        // RGBA8 in linear and sRGB form: the texture format's rows and render-texture format 0's.
        {8, 0x84 | kGraphicsFormatCapSample | kGraphicsFormatCapRender},
        {4, 0x84 | kGraphicsFormatCapSample | kGraphicsFormatCapRender},
        // Render-texture format 7 only, and rows nothing flags, which start from the base too.
        {140, 0x84 | kGraphicsFormatCapRender},
        {141, 0x84},
        {12, 0x84},
        {0, 0x84},
    };
    for (const Case& c : cases)
        EXPECT_EQ(caps.formatCaps[c.row], c.word) << "row " << c.row;
}

TEST_F(GraphicsCapsTest, ClearStringsEmptiesTheFiveStrings)
{
    GraphicsCaps caps;
    // Long enough to need allocated storage, which gives the capacity check below something to
    // detect.
    caps.deviceName = "a device name longer than the inline storage of a string";
    caps.deviceVendor = "vendor";
    caps.driverVersionText = "OpenGL ES 3.2 Mesa 24.2.8";
    caps.deviceVersion = "OpenGL ES 3.2 Mesa 24.2.8";
    caps.driverText = "Mesa 24.2.8";
    caps.maxTextureSize = 8192;
    caps.ClearStrings();
    for (const EngineString* text :
         {&caps.deviceName, &caps.deviceVendor, &caps.driverVersionText, &caps.deviceVersion, &caps.driverText})
    {
        EXPECT_TRUE(text->empty());
        // An empty string could still hold its old buffer; a capacity this small shows that it was
        // let go.
        EXPECT_LT(text->capacity(), 16u);
    }
    // The other fields have to survive, since only the texts are cleared.
    EXPECT_EQ(caps.maxTextureSize, 8192);
}

TEST_F(GraphicsCapsTest, RuntimeShutdownFreesTheRecordAndStartUpMakesItAgain)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.deviceName = "Test GPU";
    caps.glLevel = 2;
    caps.maxTextureSize = 16384;
    // Frees the record, so the reference taken above must not be used from here on; the test
    // fetches a new one after start-up.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    const GraphicsCaps& remade = GetGraphicsCaps();
    EXPECT_TRUE(remade.deviceName.empty());
    EXPECT_EQ(remade.glLevel, 0);
    EXPECT_EQ(remade.maxTextureSize, 256);
    // A nonzero default shows that the constructor ran again and that the new record is not merely
    // zeroed memory.
    EXPECT_EQ(remade.formatCaps[140], 0x7eu);
}
} // namespace
