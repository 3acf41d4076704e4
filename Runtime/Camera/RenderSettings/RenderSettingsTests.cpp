/*
 * Tests the stored side of the render settings: defaults, range repair, fog state, the values
 * applied to the global shader pass context, and reading streams of the current and of older class
 * versions. An environment sets up the object model once for the whole run, and the fixture's Make
 * supplies the objects. Old data is imitated by a struct that writes the former field names and a
 * version number; reading its bytes through its own type tree makes the real class run its
 * upgrades. The fog tests set fields and repair them where needed before they compute the state
 * from them.
 */
#include "Runtime/Camera/RenderSettings/RenderSettings.h"

#include "Runtime/Camera/RenderSettingsTestFixture.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using InMemoryTransfer::Bytes;

namespace
{
// Object model set-up is shared by the whole program, so it runs once around all tests and not in
// each fixture. The callback registers the render settings class.
class RenderSettingsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel([](TypeRegistry& registry) { RegisterRenderSettingsClass(registry); });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Registered during static initialisation, before the tests run. The framework takes ownership of
// the environment and deletes it, so nothing here may free it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new RenderSettingsEnvironment);

// The fields older files store, by class version: the flat colour under "m_Ambient" (version 0),
// the weight under its former name, the shadow colour as "m_MixedShadowColor" (below 7).
struct StoredOldRenderSettings
{
    // ReadOld writes whatever version a test puts here, and that number decides which upgrades the
    // reading class runs. The values below are chosen so that an upgrade is visible, such as a
    // weight of 2 and a radiance flag of true.
    int32_t version = 0;
    ColorRGBAf ambient{0.5f, 0.25f, 0.2f, 1.0f};
    ColorRGBAf equator{0.1f, 0.1f, 0.1f, 1.0f};
    float ambientIntensity = 2.0f;
    int32_t ambientMode = 1;
    ColorRGBAf mixedShadow{0.3f, 0.2f, 0.1f, 1.0f};
    float reflectionIntensity = 0.5f;
    bool radiance = true;

    // Gives the type tree's root the name of the real class.
    static const char* GetTypeString() { return "RenderSettings"; }
    // One function describes the layout and writes the bytes, so tree and stream can't disagree.
    // The order of the calls is the order of the fields in the stream.
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetVersion(version);
        if (version == 0)
            transfer.Transfer("m_Ambient", ambient);
        else
        {
            transfer.Transfer("m_AmbientSkyColor", ambient);
            transfer.Transfer("m_AmbientEquatorColor", equator);
        }
        transfer.Transfer("m_AmbientSkyboxAmount", ambientIntensity);
        transfer.Transfer("m_AmbientMode", ambientMode);
        transfer.Transfer("m_MixedShadowColor", mixedShadow);
        transfer.Transfer("m_ReflectionIntensity", reflectionIntensity);
        transfer.Transfer("m_UseRadianceAmbientProbe", radiance);
        // The flag before this takes a single byte; the alignment pads the stream after it.
        transfer.Align();
    }
};

class RenderSettingsTest : public RenderSettingsTestBase
{
  protected:
    // Builds the old layout's type tree and its bytes, then reads them into a new object. The
    // checked read gets the tree, so stored fields can be matched by name where the layouts
    // differ; fields the struct doesn't write keep what the object had.
    RenderSettings& ReadOld(const StoredOldRenderSettings& stored)
    {
        // Transfer isn't const, since the same function also serves reading, so it needs a copy it
        // may change.
        StoredOldRenderSettings copy = stored;
        const TypeTree tree = InMemoryTransfer::BuildTree(copy);
        const Bytes bytes = InMemoryTransfer::WriteStream(copy);
        RenderSettings& read = Make();
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, nullptr);
        return read;
    }
};

// Compares within a few float steps, as the expected colours often come from products or gamma
// conversions.
void ExpectColor(const ColorRGBAf& actual, const ColorRGBAf& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

TEST_F(RenderSettingsTest, ResetWritesTheDefaults)
{
    RenderSettings& settings = Make();
    // These values differ from the defaults checked below, so Reset has to write them.
    settings.SetHaloStrength(0.9f);
    settings.SetFogEnabled(true);
    settings.SetReflectionBounces(4);
    settings.Reset();
    EXPECT_FALSE(settings.GetFogEnabled());
    ExpectColor(settings.GetFogColor(), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(settings.GetFogMode(), 3);
    EXPECT_FLOAT_EQ(settings.GetFogDensity(), 0.01f);
    EXPECT_EQ(settings.GetLinearFogEnd(), 300.0f);
    ExpectColor(settings.GetAmbientSkyColor(), ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f));
    ExpectColor(settings.GetAmbientGroundColor(), ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f));
    ExpectColor(settings.GetSubtractiveShadowColor(), ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f));
    EXPECT_EQ(settings.GetAmbientMode(), 0);
    EXPECT_EQ(settings.GetHaloStrength(), 0.5f);
    EXPECT_EQ(settings.GetFlareFadeSpeed(), 3.0f);
    EXPECT_EQ(settings.GetDefaultReflectionResolution(), 128);
    EXPECT_EQ(settings.GetReflectionBounces(), 1);
    EXPECT_EQ(settings.GetAmbientProbe().sh[0], 0.0f);
}

TEST(RenderSettingsResolution, RoundsToTheNearestPowerOfTwoWithinTheProbeLimits)
{
    const struct
    {
        // 96 lies halfway between 64 and 128 and goes up, while 80 is nearer 64. 1500 is 476 from
        // 1024 and 548 from 2048, so it goes down. Zero, one and negative sizes end at the lower
        // limit 16, and 5000 at the upper limit 2048.
        int32_t in, out;
    } cases[] = {{96, 128}, {80, 64}, {5000, 2048}, {0, 16}, {1, 16}, {128, 128}, {-5, 16}, {1500, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundReflectionResolution(c.in), c.out) << c.in;
}

TEST_F(RenderSettingsTest, ConsistencyClampsAndRepairsTheFogRange)
{
    RenderSettings& settings = Make();
    settings.SetFogDensity(3.0f);
    settings.SetHaloStrength(-1.0f);
    settings.SetDefaultReflectionResolution(96);
    // Equal start and end would make the linear slope divide by zero. The check moves the end to
    // 0.01 past the start, here 50.01.
    settings.SetLinearFogStart(50.0f);
    settings.SetLinearFogEnd(50.0f);
    settings.SetReflectionBounces(9);
    settings.CheckConsistency();
    EXPECT_EQ(settings.GetFogDensity(), 1.0f);
    EXPECT_EQ(settings.GetHaloStrength(), 0.0f);
    EXPECT_EQ(settings.GetDefaultReflectionResolution(), 128);
    EXPECT_FLOAT_EQ(settings.GetLinearFogEnd(), 50.01f);
    // Bounces are held between 1 and 5: 9 comes down to 5, and 0 goes up to 1 in the second pass.
    EXPECT_EQ(settings.GetReflectionBounces(), 5);
    settings.SetReflectionBounces(0);
    settings.CheckConsistency();
    EXPECT_EQ(settings.GetReflectionBounces(), 1);
    // NaN values end inside their ranges too.
    const float nan = std::nanf("");
    settings.SetFogDensity(nan);
    settings.SetHaloStrength(nan);
    settings.SetLinearFogStart(2.0f);
    settings.SetLinearFogEnd(nan);
    settings.CheckConsistency();
    EXPECT_EQ(settings.GetFogDensity(), 0.0f);
    EXPECT_EQ(settings.GetHaloStrength(), 0.0f);
    EXPECT_FLOAT_EQ(settings.GetLinearFogEnd(), 2.01f);
}

TEST_F(RenderSettingsTest, FogOffUsesTheFarRangeWithoutAKeyword)
{
    RenderSettings& settings = Make();
    // The mode is stored but fog isn't enabled, so the computed state has to report mode 0 in
    // spite of it.
    settings.SetFogMode(1);
    const FogState state = settings.ComputeFogState();
    EXPECT_EQ(state.mode, 0);
    EXPECT_EQ(state.start, 10000.0f);
    EXPECT_EQ(state.end, 20000.0f);
    EXPECT_EQ(state.density, 0.0f);
    EXPECT_EQ(state.params.x, 0.0f);
    EXPECT_EQ(state.params.w, 0.0f);
}

TEST_F(RenderSettingsTest, ApplyFillsThePassContextsLightDefaultsHaloFalloffAndFogKeyword)
{
    // ApplySettings fills this context only if it exists, so it is created first. It is global and
    // destroyed at the end of the test; the references taken from it are valid only until then.
    CreateGlobalShaderPassContext();
    ShaderPassContext& context = GetGlobalShaderPassContext();
    RenderSettings& settings = Make();
    settings.SetFogEnabled(true);
    settings.SetFogMode(2);
    settings.ApplySettings();
    const ShaderPropertySheet& properties = context.properties;
    const int32_t position = properties.FindVector(FastPropertyName("_LightPos"));
    const int32_t direction = properties.FindVector(FastPropertyName("_LightDir"));
    // A missing property has a negative index. The assertions stop the test before such an index
    // is used to read a value.
    ASSERT_GE(position, 0);
    ASSERT_GE(direction, 0);
    // The default light sits at the origin with w 1, as a position; the direction below has w 0.
    EXPECT_EQ(properties.GetVector(position), Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(properties.GetVector(direction), Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    const int32_t quad = properties.FindFloat(FastPropertyName("_LightAsQuad"));
    ASSERT_GE(quad, 0);
    EXPECT_EQ(properties.GetFloat(quad), 0.0f);
    // Only presence is checked for the textures, not which texture is bound.
    for (const char* texture : {"_LightTextureB0", "_LightTexture0", "_ShadowMapTexture", "_HaloFalloff"})
        EXPECT_TRUE(properties.HasProperty(FastPropertyName(texture))) << texture;

    // Exactly the keyword of the fog mode, and none without fog.
    const int32_t linear = ShaderKeywords::GetOrCreateIndex("FOG_LINEAR");
    const int32_t exp = ShaderKeywords::GetOrCreateIndex("FOG_EXP");
    const int32_t exp2 = ShaderKeywords::GetOrCreateIndex("FOG_EXP2");
    EXPECT_TRUE(context.keywords.IsEnabled(exp));
    EXPECT_FALSE(context.keywords.IsEnabled(linear) || context.keywords.IsEnabled(exp2));
    // ApplySettings isn't called again: the setters alone must move the keyword from FOG_EXP to
    // FOG_EXP2 and switch the old one off.
    settings.SetFogMode(3);
    settings.SetFogEnabled(true);
    EXPECT_TRUE(context.keywords.IsEnabled(exp2));
    EXPECT_FALSE(context.keywords.IsEnabled(exp));
    settings.SetFogEnabled(false);
    EXPECT_FALSE(context.keywords.IsEnabled(linear) || context.keywords.IsEnabled(exp) ||
                 context.keywords.IsEnabled(exp2));
    DestroyGlobalShaderPassContext();
}

TEST_F(RenderSettingsTest, LinearFogWithAnEmptyRangeGetsItsRepairedSlope)
{
    RenderSettings& settings = Make();
    settings.SetFogEnabled(true);
    settings.SetFogMode(1);
    // The empty range is repaired to 20 to 20.01 before the state is computed.
    settings.SetLinearFogStart(20.0f);
    settings.SetLinearFogEnd(20.0f);
    settings.CheckConsistency();
    const FogState state = settings.ComputeFogState();
    EXPECT_EQ(state.mode, 1);
    // The slope is -1 / (end - start) = -1 / 0.01 = -100, and w is end / (end - start) = 20.01 *
    // 100 = 2001. The tolerances are wide because 20.01 - 20 loses digits in floats, and the
    // division enlarges that error.
    EXPECT_NEAR(state.params.z, -100.0f, 0.1f);
    EXPECT_NEAR(state.params.w, 20.01f * 100.0f, 0.3f);

    settings.SetFogMode(3);
    settings.SetFogDensity(0.5f);
    const FogState exp2 = settings.ComputeFogState();
    EXPECT_EQ(exp2.mode, 3);
    // Mode 3 fills both scaled densities, 0.5 * 1.2011224 = 0.6006 and 0.5 * 1.442695 = 0.7213,
    // and leaves the linear slope at 0.
    EXPECT_FLOAT_EQ(exp2.params.x, 0.5f * 1.2011224f);
    EXPECT_FLOAT_EQ(exp2.params.y, 0.5f * 1.442695f);
    EXPECT_EQ(exp2.params.z, 0.0f);
    EXPECT_EQ(exp2.density, 0.5f);
}

TEST_F(RenderSettingsTest, TheLightModelAmbientIsHalfTheSkyColourLinearisedOnlyInLinearSpace)
{
    RenderSettings& settings = Make();
    const ColorRGBAf sky = settings.GetAmbientSkyColor();
    SetActiveColorSpace(kGammaColorSpace);
    EXPECT_FLOAT_EQ(settings.GetLightModelAmbient().r, sky.r * 0.5f);
    SetActiveColorSpace(kLinearColorSpace);
    EXPECT_FLOAT_EQ(settings.GetLightModelAmbient().g, GammaToLinearSpace(sky.g) * 0.5f);
    // Alpha is halved along with the colour: 1 becomes 0.5.
    EXPECT_FLOAT_EQ(settings.GetLightModelAmbient().a, 0.5f);
    // Density times distance is 1, so the factor is 1 - 1/e, about 0.632. It is the share of fog,
    // growing with distance, and not the share of the scene that stays visible.
    EXPECT_FLOAT_EQ(ExpSquaredFogFactor(0.5f, 2.0f), 1.0f - std::exp(-1.0f));
}

TEST_F(RenderSettingsTest, TheTypeTreeIsVersionNineAndFieldsRoundTrip)
{
    RenderSettings& source = Make();
    // The four values differ from the defaults, so the copy can hold them only if they went
    // through the stream.
    source.SetFogEnabled(true);
    source.SetFogMode(2);
    source.SetHaloStrength(0.25f);
    source.SetDefaultReflectionResolution(256);
    TypeTree tree;
    BuildTypeTreeForObject(source, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 9);
    EXPECT_STREQ(tree.Root().GetType(), "RenderSettings");
    int count = 0;
    // Counts the direct children of the root only; fields nested inside a colour or a probe don't
    // add to the 28. A field added to or removed from the class changes this number.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        ++count;
    EXPECT_EQ(count, 28);
    const std::string all = InMemoryTransfer::DescribeTypeTree(tree.Root());
    // The number after the type is the size in bytes: the probe has 27 floats of 4 bytes, which is
    // 108, and a colour has four, which is 16.
    for (const char* expected :
         {" m_Sun:PPtr<Light>:12\n", " m_AmbientProbe:SphericalHarmonicsL2:108\n", " m_FogColor:ColorRGBA:16:200000\n"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\nin\n" << all;

    RenderSettings& copy = Make();
    const StreamCopyResult sizes = CopyObjectThroughStream(source, copy);
    // Reading must use up exactly what was written; a difference would mean that the two
    // directions disagree on the layout.
    EXPECT_EQ(sizes.written, sizes.consumed);
    EXPECT_TRUE(copy.GetFogEnabled());
    EXPECT_EQ(copy.GetFogMode(), 2);
    EXPECT_EQ(copy.GetHaloStrength(), 0.25f);
    EXPECT_EQ(copy.GetDefaultReflectionResolution(), 256);
}

// The fuzz target's seeds (mode byte, then the stream), written when VORUN_FUZZ_SEED_DIRECTORY is set.
TEST_F(RenderSettingsTest, SeedsOfTheFuzzTarget)
{
    RenderSettings& settings = Make();
    settings.SetFogEnabled(true);
    settings.SetFogMode(1);
    settings.SetAmbientMode(1);
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{settings});
    const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    // May be called only when the folder is set, since building a string from a null pointer is
    // undefined. The seeds share the same stream bytes and differ in the leading mode byte.
    const auto write = [&](const std::string& name, uint8_t mode)
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    if (folder != nullptr)
    {
        write("render-settings-stream", 0);
        // Bit 0 selects the checked read and the upper four bits hold the version: version 3 gives
        // 1 | 48 = 49. The swapped seed adds bit 1, so for version 9 it is 1 | 2 | 144 = 147.
        for (uint8_t version = 0; version <= 9; ++version)
            write("render-settings-checked-v" + std::to_string(version), uint8_t(1 | (version << 4)));
        write("render-settings-checked-swapped", 1 | 2 | (9 << 4));
    }
    RenderSettings& read = Make();
    // Starts as true, so the read itself has to report success. This part runs without the seed
    // folder too, and checks that the stream is consumed to its last byte.
    bool failed = true;
    EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(read.GetFogMode(), 1);
    EXPECT_EQ(read.GetAmbientMode(), 1);
}

TEST_F(RenderSettingsTest, VersionZeroReadsTheFlatColourUnderItsFormerNames)
{
    StoredOldRenderSettings stored;
    stored.version = 0;
    RenderSettings& read = ReadOld(stored);
    // The stored mode was 1; version 0 knew one flat colour, so the upgrade switches to flat.
    EXPECT_EQ(read.GetAmbientMode(), 3);
    // Below 6 the colours are weighted by the (former-name) intensity.
    const ColorRGBAf expected(1.0f, 0.5f, 0.4f, 2.0f);
    ExpectColor(read.GetAmbientSkyColor(), expected);
    ExpectColor(read.GetAmbientEquatorColor(), expected);
    ExpectColor(read.GetAmbientGroundColor(), expected);
    ExpectColor(read.GetSubtractiveShadowColor(), stored.mixedShadow);
    // The reflection intensity of such an old file is converted to gamma, so 0.5 reads as about
    // 0.735.
    EXPECT_FLOAT_EQ(read.GetReflectionIntensity(), LinearToGammaSpace(0.5f));
    // The stream says true, but at this version the stored flag isn't kept.
    EXPECT_FALSE(read.GetUseRadianceAmbientProbe());
}

TEST_F(RenderSettingsTest, LaterVersionsRunOnlyTheirUpgrades)
{
    StoredOldRenderSettings stored;
    stored.version = 3;
    stored.ambientMode = 3;
    // Set before reading, because the conversion of the weight depends on the space that is active
    // during the read.
    SetActiveColorSpace(kLinearColorSpace);
    RenderSettings& three = ReadOld(stored);
    // Below 4 a flat mode takes the equator colour; below 5 the weight goes to gamma in linear space.
    const float weight = LinearToGammaSpace(2.0f);
    EXPECT_FLOAT_EQ(three.GetAmbientIntensity(), weight);
    // The stored sky red of 0.5 is gone: the equator's 0.1 replaced it and was then multiplied by
    // the converted weight, not by the stored 2.
    EXPECT_FLOAT_EQ(three.GetAmbientSkyColor().r, 0.1f * weight);

    // None of the upgrades above applies at version 8: colour, weight, reflection intensity and
    // radiance flag come back as stored, still in linear space.
    stored.version = 8;
    RenderSettings& eight = ReadOld(stored);
    ExpectColor(eight.GetAmbientSkyColor(), stored.ambient);
    EXPECT_EQ(eight.GetAmbientIntensity(), 2.0f);
    EXPECT_EQ(eight.GetReflectionIntensity(), 0.5f);
    EXPECT_TRUE(eight.GetUseRadianceAmbientProbe());
    // From version 7 on the former shadow name is no longer read, so the stored colour is ignored
    // and the default stays.
    ExpectColor(eight.GetSubtractiveShadowColor(), ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f));
}
} // namespace
