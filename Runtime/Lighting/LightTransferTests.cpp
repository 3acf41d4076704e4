/*
 * Checks the light's serialized layout by writing objects to bytes in memory and reading them
 * back, either as a plain stream or by a checked read guided by the stored type tree. Two small
 * structs write data as older versions laid it out; through their SerializeTraits they carry the
 * type names of the current classes. The bake mask, the renamed fields and the type tree have
 * tests of their own. The upgrade test sets the active colour space and resets it at its end. The
 * round trip can also write its bytes out as fuzz seeds.
 */
#include "Runtime/Lighting/LightSerializeTraits.h"
#include "Runtime/Lighting/LightTestFixture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using InMemoryTransfer::Bytes;

namespace
{
// A version-1 baking output: one bake mask.
struct StoredOldBakingOutput
{
    int32_t bakeMask = 0;
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer("lightmapBakeMask", bakeMask);
    }
};
} // namespace

template <> struct SerializeTraits<StoredOldBakingOutput>
{
    static const char* GetTypeString() { return "LightBakingOutput"; }
    template <typename Kind> static void Transfer(StoredOldBakingOutput& value, Kind& transfer)
    {
        value.Transfer(transfer);
    }
};

namespace
{
// A light as an older file stores it, by class version: without the cookie size up to 2, with
// "m_ActuallyLightmapped" up to 6, without the colour temperature up to 7; the bounce intensity
// under its former name when asked.
struct StoredOldLight
{
    int32_t version = 8;
    bool formerBounceName = false;
    bool actuallyLightmapped = false;
    float intensity = 0.5f;
    float spotAngle = 30.0f;
    float bounce = 3.0f;

    // Writes just the fields the tests need. A checked read finds fields by name, so those left
    // out, such as m_Shadows and m_BakingOutput, keep what the light held before the read.
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetVersion(version);
        InstanceID gameObject = kInstanceIDNone;
        uint8_t enabled = 1;
        int32_t type = 0;
        ColorRGBAf color(1.0f, 1.0f, 1.0f, 1.0f);
        // A stored cookie size of 7 cannot be confused with the 60 derived from the spot angle of
        // 30.
        float range = 10.0f, cookieSize = 7.0f;
        transfer.TransferObjectReference("m_GameObject", "PPtr<GameObject>", gameObject);
        transfer.Transfer("m_Enabled", enabled);
        transfer.Align();
        transfer.Transfer("m_Type", type);
        transfer.Transfer("m_Color", color);
        transfer.Transfer("m_Intensity", intensity);
        transfer.Transfer("m_Range", range);
        transfer.Transfer("m_SpotAngle", spotAngle);
        if (version > 2)
            transfer.Transfer("m_CookieSize", cookieSize);
        if (version <= 6)
        {
            transfer.Transfer("m_ActuallyLightmapped", actuallyLightmapped);
            transfer.Align();
        }
        transfer.Transfer(formerBounceName ? "m_IndirectIntensity" : "m_BounceIntensity", bounce);
        if (version > 7)
        {
            float temperature = 4000.0f;
            bool useTemperature = true;
            transfer.Transfer("m_ColorTemperature", temperature);
            transfer.Transfer("m_UseColorTemperature", useTemperature);
            transfer.Align();
        }
    }
};

} // namespace

template <> struct SerializeTraits<StoredOldLight>
{
    static const char* GetTypeString() { return "Light"; }
    template <typename Kind> static void Transfer(StoredOldLight& value, Kind& transfer) { value.Transfer(transfer); }
};

namespace
{
using LightTransferTest = LightTest;

// With VORUN_FUZZ_SEED_DIRECTORY set, stored lights also become seeds of the light fuzz target
// (mode byte first: bit 0 checked read, bit 1 other byte order, bit 2 a version-1 baking output,
// bits 4 to 6 the stored class version less 1).
void WriteLightSeed(const std::string& name, uint8_t mode, const Bytes& bytes)
{
    // Without the variable this does nothing. The folder must exist already, since ofstream does
    // not create one.
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

// Takes the direct children alone, not the nodes inside m_Shadows or other nested fields, and puts
// a space after each name, the last included; the expected text ends with one for that reason.
std::string LightFieldNames(const TypeTree& tree)
{
    std::string names;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names += std::string(child.GetName()) + " ";
    return names;
}

// Making the data unique first keeps these values out of other holders of the same block.
// Returning the light lets a test wrap Produce in one call.
Light& MakeDistinctLight(Light& light)
{
    SharedLightData& data = light.MakeDataUnique();
    data.m_Type = kLightSpot;
    data.m_Color = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    data.m_Intensity = 2.5f;
    data.m_Range = 33.0f;
    data.m_SpotAngle = 45.0f;
    data.m_CookieSize = 4.0f;
    data.m_Shadows = ShadowSettings{2, 3, 1024, 0.75f, 0.2f, 1.5f, 0.3f};
    data.m_Cookie = 91;
    data.m_DrawHalo = true;
    data.m_BakingOutput = LightBakingOutput{3, 2, LightmapBakeMode{1, 0}, true};
    light.m_Flare = 92;
    data.m_RenderMode = 2;
    data.m_CullingMask = 0x00ff00ffu;
    data.m_Lightmapping = 1;
    data.m_AreaSize = Vector2f(2.0f, 3.0f);
    data.m_BounceIntensity = 1.25f;
    data.m_ColorTemperature = 3000.0f;
    data.m_UseColorTemperature = true;
    return light;
}

// Floats are compared exactly, since a round trip copies them without arithmetic. The colour is
// sampled by its alpha and the shadow settings by two members, one of them the last stored.
void ExpectSameFields(const Light& a, const Light& b)
{
    const SharedLightData& x = a.GetLightData();
    const SharedLightData& y = b.GetLightData();
    EXPECT_EQ(x.m_Type, y.m_Type);
    EXPECT_EQ(x.m_Color.a, y.m_Color.a);
    EXPECT_EQ(x.m_Intensity, y.m_Intensity);
    EXPECT_EQ(x.m_Range, y.m_Range);
    EXPECT_EQ(x.m_SpotAngle, y.m_SpotAngle);
    EXPECT_EQ(x.m_CookieSize, y.m_CookieSize);
    EXPECT_EQ(x.m_Shadows.m_CustomResolution, y.m_Shadows.m_CustomResolution);
    EXPECT_EQ(x.m_Shadows.m_NearPlane, y.m_Shadows.m_NearPlane);
    EXPECT_EQ(x.m_Cookie, y.m_Cookie);
    EXPECT_EQ(x.m_DrawHalo, y.m_DrawHalo);
    EXPECT_EQ(x.m_BakingOutput.probeOcclusionLightIndex, y.m_BakingOutput.probeOcclusionLightIndex);
    EXPECT_EQ(x.m_BakingOutput.lightmapBakeMode.mixedLightingMode, y.m_BakingOutput.lightmapBakeMode.mixedLightingMode);
    EXPECT_EQ(x.m_BakingOutput.isBaked, y.m_BakingOutput.isBaked);
    EXPECT_EQ(a.m_Flare, b.m_Flare);
    EXPECT_EQ(x.m_RenderMode, y.m_RenderMode);
    EXPECT_EQ(x.m_CullingMask, y.m_CullingMask);
    EXPECT_EQ(x.m_Lightmapping, y.m_Lightmapping);
    EXPECT_EQ(x.m_AreaSize, y.m_AreaSize);
    EXPECT_EQ(x.m_BounceIntensity, y.m_BounceIntensity);
    EXPECT_EQ(x.m_ColorTemperature, y.m_ColorTemperature);
    EXPECT_EQ(x.m_UseColorTemperature, y.m_UseColorTemperature);
}

// The eighteen are the light's own fields, from m_Type on; m_GameObject and m_Enabled precede them
// in the tree.
TEST_F(LightTransferTest, TheTypeTreeIsVersionEightWithTheEighteenFields)
{
    Light& light = Produce<Light>();
    TypeTree tree;
    BuildTypeTreeForObject(light, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 8);
    EXPECT_STREQ(tree.Root().GetType(), "Light");
    EXPECT_EQ(LightFieldNames(tree), "m_GameObject m_Enabled m_Type m_Color m_Intensity m_Range m_SpotAngle "
                                     "m_CookieSize m_Shadows m_Cookie m_DrawHalo m_BakingOutput m_Flare "
                                     "m_RenderMode m_CullingMask m_Lightmapping m_AreaSize m_BounceIntensity "
                                     "m_ColorTemperature m_UseColorTemperature ");
    // The expected lines give a node's name, type and byte size, followed by flags and version for
    // some. The shadow settings are seven four-byte members, hence 28.
    const std::string all = InMemoryTransfer::DescribeTypeTree(tree.Root());
    for (const char* expected :
         {" m_Shadows:ShadowSettings:28\n  m_Type:int:4\n  m_Resolution:int:4\n  m_CustomResolution:int:4\n"
          "  m_Strength:float:4\n  m_Bias:float:4\n  m_NormalBias:float:4\n  m_NearPlane:float:4\n",
          " m_BakingOutput:LightBakingOutput:", "  lightmapBakeMode:LightmapBakeMode:8\n",
          " m_CullingMask:BitField:4:v2\n  m_Bits:unsigned int:4:400001\n", " m_Cookie:PPtr<Texture>:12\n",
          " m_Flare:PPtr<Flare>:12\n", " m_AreaSize:Vector2f:8:200000\n", " m_Color:ColorRGBA:16:200000\n"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\nin\n" << all;
    // 17 is two four-byte integers, the 8-byte bake mode and a one-byte flag, so no padding is
    // counted.
    EXPECT_NE(all.find(" m_BakingOutput:LightBakingOutput:17:8000:v2\n"), std::string::npos) << all;
}

TEST_F(LightTransferTest, FieldsRoundTripThroughTheStreamAndTheCheckedRead)
{
    Light& light = MakeDistinctLight(Produce<Light>());
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{light});
    WriteLightSeed("light-stream", 0, bytes);
    // These seeds share one set of bytes and differ in the mode byte: version 3 gives 1 | (2 <<
    // 4), which is 33.
    for (uint8_t version = 1; version <= 8; ++version)
        WriteLightSeed("light-checked-v" + std::to_string(version), uint8_t(1 | ((version - 1) << 4)), bytes);
    WriteLightSeed("light-checked-baking-v1", 1 | 4 | (7 << 4), bytes);
    WriteLightSeed("light-checked-swapped", 1 | 2 | (7 << 4), bytes);
    TypeTree tree;
    BuildTypeTreeForObject(light, tree, 0);
    for (int mode = 0; mode < 2; ++mode)
    {
        Light& read = Produce<Light>();
        // A job's reference keeps its copy through a read.
        SharedLightData* held = read.AcquireLightData();
        // Starts as true, so a read that does not report success fails the test.
        bool failed = true;
        // The last field is the one-byte m_UseColorTemperature. The stream read also consumes the
        // three bytes that pad it to four; the checked read leaves them.
        if (mode == 0)
            EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        else
            // The checked read ends after the last stored byte, before the closing padding.
            EXPECT_EQ(InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed), bytes.size() - 3);
        EXPECT_FALSE(failed);
        ExpectSameFields(light, read);
        // 10 is the range before the read and 33 the one stored: the held block was not written
        // to, and the light now has a new block with a single reference.
        EXPECT_EQ(held->m_Range, 10.0f);
        EXPECT_EQ(read.GetLightData().GetRefCount(), 1);
        held->Release();
    }
}

TEST_F(LightTransferTest, OlderVersionsAreUpgraded)
{
    struct Case
    {
        int32_t version;
        int32_t colorSpace;
        bool lightmapped;
        float intensity;
        float expectedIntensity;
        float expectedCookieSize;
        // Compared for versions up to 6 alone, as is expectedBaked: 4 is the realtime type and 2
        // the baked one.
        int32_t expectedBakeType;
        bool expectedBaked;
        float expectedTemperature;
    };
    // Intensity 0.5 doubles to 1, which the gamma curve leaves at 1, so the linear row with 0.25
    // is the one that proves the curve runs: 0.25 doubles to 0.5 and becomes 0.7354.
    const Case cases[] = {
        // Up to 2: the cookie size is twice the spot angle.
        {2, kGammaColorSpace, false, 0.5f, 1.0f, 60.0f, 4, false, 6570.0f},
        // Up to 5: the intensity doubles, then goes through the gamma curve in linear space.
        {5, kLinearColorSpace, false, 0.5f, 1.0f, 7.0f, 4, false, 6570.0f},
        {5, kLinearColorSpace, true, 0.25f, 0.7354f, 7.0f, 2, true, 6570.0f},
        {5, kGammaColorSpace, false, 0.25f, 0.5f, 7.0f, 4, false, 6570.0f},
        // Up to 6: the lightmapped flag; up to 7: the colour temperature's defaults.
        {6, kGammaColorSpace, true, 0.5f, 0.5f, 7.0f, 2, true, 6570.0f},
        {7, kGammaColorSpace, false, 0.5f, 0.5f, 7.0f, 4, false, 6570.0f},
        {8, kGammaColorSpace, false, 0.5f, 0.5f, 7.0f, 4, false, 4000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " intensity " << c.intensity);
        // The upgrade asks for the active colour space while reading, so it has to be set first.
        SetActiveColorSpace(c.colorSpace);
        StoredOldLight stored;
        stored.version = c.version;
        stored.intensity = c.intensity;
        stored.actuallyLightmapped = c.lightmapped;
        const TypeTree tree = InMemoryTransfer::BuildTree(stored);
        const Bytes bytes = InMemoryTransfer::WriteStream(stored);
        Light& read = Produce<Light>();
        read.Reset();
        // The index 5 differs from the upgrade's -1. Up to version 6 it must be replaced; from 7
        // on it must survive, because the stored light has no m_BakingOutput.
        read.MakeDataUnique().m_BakingOutput = LightBakingOutput{5, 1, LightmapBakeMode{1, 1}, true};
        bool failed = true;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
        EXPECT_FALSE(failed);
        const SharedLightData& data = read.GetLightData();
        EXPECT_NEAR(data.m_Intensity, c.expectedIntensity, 1e-4f);
        EXPECT_EQ(data.m_CookieSize, c.expectedCookieSize);
        EXPECT_EQ(data.m_ColorTemperature, c.expectedTemperature);
        EXPECT_EQ(data.m_UseColorTemperature, c.version == 8);
        EXPECT_EQ(data.m_BounceIntensity, 3.0f);
        if (c.version <= 6)
        {
            EXPECT_EQ(data.m_BakingOutput.probeOcclusionLightIndex, -1);
            EXPECT_EQ(data.m_BakingOutput.lightmapBakeMode.lightmapBakeType, c.expectedBakeType);
            EXPECT_EQ(data.m_BakingOutput.isBaked, c.expectedBaked);
            // The upgrade sets the mixed mode for realtime lights only; a lightmapped one keeps
            // the mode it had.
            if (!c.lightmapped)
            {
                EXPECT_EQ(data.m_BakingOutput.lightmapBakeMode.mixedLightingMode, 2);
            }
        }
        else
            EXPECT_EQ(data.m_BakingOutput.probeOcclusionLightIndex, 5);
    }
    SetActiveColorSpace(kUninitializedColorSpace);
}

TEST_F(LightTransferTest, AVersionOneBakingOutputMapsItsBakeMask)
{
    struct Case
    {
        int32_t mask;
        int32_t bakeType;
        int32_t mixedMode;
        bool baked;
    };
    // 0x20001 contains the value 1 yet maps to type 1 with mode 0, while 1 alone maps to type 4
    // with mode 2, so the higher bit has to be taken into account. Mask 0 gives the same type and
    // mode as 1, but not baked.
    const Case cases[] = {{0x20001, 1, 0, true}, {1, 4, 2, true}, {2, 2, 2, true},
                          {4, 1, 1, true},       {8, 1, 2, true}, {0, 4, 2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        StoredOldBakingOutput stored{c.mask};
        const TypeTree tree = InMemoryTransfer::BuildTree(stored);
        const Bytes bytes = InMemoryTransfer::WriteStream(stored);
        // The 7s make sure that both -1 results are written by the upgrade and not left over from
        // the start.
        LightBakingOutput output{7, 7, LightmapBakeMode{2, 2}, true};
        bool failed = true;
        InMemoryTransfer::ReadChecked(tree, bytes, output, 0, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(output.lightmapBakeMode.lightmapBakeType, c.bakeType);
        EXPECT_EQ(output.lightmapBakeMode.mixedLightingMode, c.mixedMode);
        EXPECT_EQ(output.isBaked, c.baked);
        EXPECT_EQ(output.probeOcclusionLightIndex, -1);
        EXPECT_EQ(output.occlusionMaskChannel, -1);
    }
}

TEST_F(LightTransferTest, TheFormerBounceIntensityNameIsRead)
{
    // The stored version is the current 8, so no version upgrade runs and the value arrives
    // through the rename registered in Light::InitializeClass.
    StoredOldLight stored;
    stored.formerBounceName = true;
    stored.bounce = 0.25f;
    const TypeTree tree = InMemoryTransfer::BuildTree(stored);
    const Bytes bytes = InMemoryTransfer::WriteStream(stored);
    Light& read = Produce<Light>();
    read.Reset();
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, nullptr);
    EXPECT_EQ(read.GetLightData().m_BounceIntensity, 0.25f);
}

TEST_F(LightTransferTest, TheLightsFormerFieldNamesAreKnownToTheCheckedRead)
{
    const struct
    {
        const char* former;
        const char* current;
    } renames[] = {{"m_IndirectIntensity", "m_BounceIntensity"}, {"m_Color", "m_ColorFilter"}};
    for (const auto& rename : renames)
    {
        // The lookup goes from a class and a current field name to the set of former names; the
        // ASSERT ends the test before a missing set is searched.
        const RenamedNameSet* formers = RenamedFieldTable::Find(RenamedFieldTable::Get(), "Light", rename.current);
        ASSERT_NE(formers, nullptr) << rename.current;
        EXPECT_TRUE(RenamedNameSet::Contains(formers, rename.former)) << rename.current;
    }
}
} // namespace
