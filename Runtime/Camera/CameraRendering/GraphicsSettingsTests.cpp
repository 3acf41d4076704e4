/*
 * Checks how graphics settings are stored, read back, reset and used. The storage tests write an
 * object to bytes, then read it either as a plain stream or, with a type tree, through the checked
 * reader that matches older layouts. MakeDistinct fills an object with recognisable values and
 * ExpectSame compares them after the trip. The remaining tests cover reference remapping, built-in
 * materials, warm-up of preloaded collections and the sort defaults a camera takes. A static
 * counter, reset before each test, records the calls of the light refresh callback.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"

#include <cstdlib>
#include <fstream>
#include <string>

using InMemoryTransfer::Bytes;

namespace
{
// Graphics settings as older data stores them: a chosen version, the linear-intensity switch, no
// pipeline and no colour-temperature switch, and one define set of two words.
struct StoredOldSettings
{
    // Set by the test, so that one struct can stand for version 10 as well as 11.
    int32_t version = 10;
    int32_t sortMode = 2;
    bool linear = true;
    int32_t platform = 9;
    // Shorter than the current set, in which MakeDistinct writes a third word.
    dynamic_array<uint32_t> twoWords{kMemTempAlloc};

    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer("m_TransparencySortMode", sortMode);
        int32_t count = 1;
        // Each End call sits inside its Begin's branch, so a level that was not entered is not
        // closed either.
        if (transfer.BeginArray("m_ShaderDefinesPerShaderCompiler", "vector", count, 0, 4))
        {
            if (transfer.BeginField("data", "PlatformShaderDefines", 0, this))
            {
                transfer.Transfer("shaderPlatform", platform);
                transfer.TransferContainer("defines_Tier1", "fixed_bitset", twoWords);
                transfer.EndField();
            }
            transfer.EndArray();
        }
        transfer.Transfer("m_LightsUseLinearIntensity", linear);
        // Pads the stream after the one-byte switch.
        transfer.Align();
    }
};
} // namespace

template <> struct SerializeTraits<StoredOldSettings>
{
    // Gives the name of the real type, so that the tree built from this struct describes stored
    // GraphicsSettings.
    static const char* GetTypeString() { return "GraphicsSettings"; }
    template <typename Kind> static void Transfer(StoredOldSettings& value, Kind& transfer)
    {
        value.Transfer(transfer);
    }
};

namespace
{
// With VORUN_FUZZ_SEED_DIRECTORY set, stored settings also become seeds of the camera and
// settings fuzz target (mode byte first: bit 0 checked read, bit 2 the graphics settings).
void WriteSettingsSeed(const std::string& name, uint8_t mode, const Bytes& bytes)
{
    // Does nothing when the variable is unset. The folder has to exist, since a file stream does
    // not create it, and a seed of the same name is overwritten.
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

class GraphicsSettingsTest : public CameraRenderingTest
{
  protected:
    // A function-local static, because the refresh callback captures nothing and so cannot count
    // into the fixture.
    static int& Refreshes()
    {
        static int s_Count = 0;
        return s_Count;
    }
    void SetUp() override
    {
        CameraRenderingTest::SetUp();
        Refreshes() = 0;
        GraphicsSettings::SetLightColorRefresh([](bool) { ++Refreshes(); });
    }
    void TearDown() override
    {
        // Taken out first, so that nothing done by the base teardown or a later fixture counts
        // here.
        GraphicsSettings::SetLightColorRefresh(nullptr);
        CameraRenderingTest::TearDown();
    }
    // Gives each reference its own number, 41 to 47, so that two swapped fields show up in the
    // comparison or in the remapping order.
    GraphicsSettings& MakeDistinct()
    {
        GraphicsSettings& settings = Produce<GraphicsSettings>();
        settings.m_Deferred.m_Shader = 41;
        // Differs from the 1 that a reset puts back, so a skipped field would be noticed.
        settings.m_DepthNormals.m_Mode = 0;
        settings.m_MotionVectors.m_Shader = 42;
        settings.m_AlwaysIncludedShaders.push_back(43);
        settings.m_PreloadedShaders.push_back(44);
        settings.m_PreloadedShaders.push_back(45);
        settings.m_SpritesDefaultMaterial = 46;
        settings.m_CustomRenderPipeline = 47;
        settings.m_TransparencySortMode = 3;
        settings.m_TransparencySortAxis = Vector3f(1.0f, 2.0f, 3.0f);
        // Each tier gets a different field changed, which reveals tiers stored in the wrong slot.
        settings.m_TierSettings[1].hdrMode = 2;
        settings.m_TierSettings[2].useHDR = true;
        settings.m_TierSettings[0].realtimeGICPUUsage = 75;
        PlatformShaderDefines defines;
        defines.shaderPlatform = 5;
        // Sets the lowest and the highest bit of the third word, so the whole width of the word
        // has to survive.
        defines.defines[2] = 0x80000001u;
        settings.m_ShaderDefinesPerShaderCompiler.push_back(defines);
        settings.m_LightsUseLinearIntensity = true;
        return settings;
    }
    // Compares fields that MakeDistinct sets; a field added there needs a line here before the
    // round trip checks it.
    static void ExpectSame(const GraphicsSettings& a, const GraphicsSettings& b)
    {
        EXPECT_EQ(a.m_Deferred.m_Shader, b.m_Deferred.m_Shader);
        EXPECT_EQ(a.m_DepthNormals.m_Mode, b.m_DepthNormals.m_Mode);
        EXPECT_EQ(a.m_MotionVectors.m_Shader, b.m_MotionVectors.m_Shader);
        EXPECT_EQ(std::vector<InstanceID>(a.m_AlwaysIncludedShaders.begin(), a.m_AlwaysIncludedShaders.end()),
                  std::vector<InstanceID>(b.m_AlwaysIncludedShaders.begin(), b.m_AlwaysIncludedShaders.end()));
        EXPECT_EQ(a.m_PreloadedShaders.size(), b.m_PreloadedShaders.size());
        EXPECT_EQ(a.m_SpritesDefaultMaterial, b.m_SpritesDefaultMaterial);
        EXPECT_EQ(a.m_CustomRenderPipeline, b.m_CustomRenderPipeline);
        EXPECT_EQ(a.m_TransparencySortMode, b.m_TransparencySortMode);
        EXPECT_EQ(a.m_TransparencySortAxis, b.m_TransparencySortAxis);
        for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
        {
            EXPECT_EQ(a.m_TierSettings[tier].hdrMode, b.m_TierSettings[tier].hdrMode);
            EXPECT_EQ(a.m_TierSettings[tier].useHDR, b.m_TierSettings[tier].useHDR);
            EXPECT_EQ(a.m_TierSettings[tier].realtimeGICPUUsage, b.m_TierSettings[tier].realtimeGICPUUsage);
        }
        // Stops the helper when the lengths differ, which keeps the index 0 below valid. It
        // returns from this helper only, and the calling test goes on.
        ASSERT_EQ(a.m_ShaderDefinesPerShaderCompiler.size(), b.m_ShaderDefinesPerShaderCompiler.size());
        if (!a.m_ShaderDefinesPerShaderCompiler.empty())
        {
            EXPECT_EQ(a.m_ShaderDefinesPerShaderCompiler[0].defines[2],
                      b.m_ShaderDefinesPerShaderCompiler[0].defines[2]);
        }
        EXPECT_EQ(a.m_LightsUseLinearIntensity, b.m_LightsUseLinearIntensity);
    }
};

TEST_F(GraphicsSettingsTest, TheTypeTreeIsVersionTwelveWithDepthNormalsBeforeMotionVectors)
{
    TypeTree tree;
    BuildTypeTreeForObject(Produce<GraphicsSettings>(), tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 12);
    const std::string all = InMemoryTransfer::DescribeTypeTree(tree.Root());
    std::string topLevel;
    // Walks the description line by line. The root has no leading space, its direct fields have
    // exactly one and deeper fields have more, so one space picks the top level. The name runs up
    // to the first colon. Each line, the last included, has to end in a newline for the walk to
    // advance.
    for (size_t at = 0; at < all.size();)
    {
        const size_t end = all.find('\n', at);
        if (all[at] == ' ' && all[at + 1] != ' ')
            topLevel += all.substr(at + 1, all.find(':', at) - at - 1) + ",";
        at = end + 1;
    }
    EXPECT_EQ(topLevel, "m_Deferred,m_DeferredReflections,m_ScreenSpaceShadows,m_LegacyDeferred,m_DepthNormals,"
                        "m_MotionVectors,m_LightHalo,m_LensFlare,m_AlwaysIncludedShaders,m_PreloadedShaders,"
                        "m_SpritesDefaultMaterial,m_CustomRenderPipeline,m_TransparencySortMode,"
                        "m_TransparencySortAxis,m_TierSettings_Tier1,m_TierSettings_Tier2,m_TierSettings_Tier3,"
                        "m_ShaderDefinesPerShaderCompiler,m_LightsUseLinearIntensity,m_LightsUseColorTemperature,");
    // The sizes add up: a reference is 4 + 8 = 12 bytes, and with the 4-byte mode in front an
    // entry takes 16.
    EXPECT_NE(all.find(" m_Deferred:BuiltinShaderSettings:16\n  m_Mode:int:4\n  m_Shader:PPtr<Shader>:12\n"
                       "   m_FileID:int:4:800001\n   m_PathID:SInt64:8:800001\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find(" m_TierSettings_Tier2:TierGraphicsSettings:16"), std::string::npos) << all;
    EXPECT_NE(all.find(" m_TransparencySortAxis:Vector3f:12:200000\n"), std::string::npos) << all;
    EXPECT_NE(all.find("   defines_Tier1:fixed_bitset:"), std::string::npos) << all;
}

TEST_F(GraphicsSettingsTest, AnEmptyObjectIs230BytesAndDistinctValuesRoundTrip)
{
    const Bytes empty = InMemoryTransfer::WriteStreamOf(ObjectRoot{Produce<GraphicsSettings>()});
    // Eight shader entries of 16 bytes make 128, two empty lists 8, two references 24, sort mode
    // and axis 16, three tiers of 16 bytes 48, the empty define list 4 and the two switches 2: 230
    // in all. A change here means that the stored layout changed.
    EXPECT_EQ(empty.size(), 230u);

    GraphicsSettings& settings = MakeDistinct();
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{settings});
    // Mode 4 has just the graphics settings bit set; mode 5 adds the bit for the checked read.
    WriteSettingsSeed("settings-distinct-stream", 4, bytes);
    WriteSettingsSeed("settings-distinct-checked", 5, bytes);
    TypeTree tree;
    BuildTypeTreeForObject(settings, tree, 0);
    for (bool checked : {false, true})
    {
        GraphicsSettings& read = Produce<GraphicsSettings>();
        // Starts as true, so the check below passes only if the reader clears it.
        bool failed = true;
        // Both readers get the same bytes. The checked one also takes the type tree that describes
        // them, and both have to consume the whole stream.
        const size_t consumed = checked ? InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed)
                                        : InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed);
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_FALSE(failed);
        ExpectSame(settings, read);
    }
}

TEST_F(GraphicsSettingsTest, OnlyAChangedSwitchRefreshesTheLights)
{
    GraphicsSettings& settings = MakeDistinct();
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{settings});
    GraphicsSettings& read = Produce<GraphicsSettings>();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
    // MakeDistinct turns linear intensity on, while a fresh object has it off.
    EXPECT_EQ(Refreshes(), 1) << "linear intensity changed, colour temperature did not";
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
    EXPECT_EQ(Refreshes(), 1) << "the same stream again changes nothing";
}

TEST_F(GraphicsSettingsTest, OlderDataKeepsMissingFieldsAndVersionTenClearsTheSwitches)
{
    // The two versions lie on either side of the rule. Version 10 ends with both switches off,
    // although linear intensity was stored as true. Version 11 keeps the stored value, and the
    // colour-temperature switch, absent from the data, stays as it was.
    for (int32_t version : {10, 11})
    {
        StoredOldSettings stored;
        stored.version = version;
        // The values 7 and 8 must not reach the settings: the stored set has another length than
        // the current one, so the current words stay 0.
        stored.twoWords.push_back(7);
        stored.twoWords.push_back(8);
        const TypeTree tree = InMemoryTransfer::BuildTree(stored);
        const Bytes bytes = InMemoryTransfer::WriteStream(stored);
        GraphicsSettings& read = Produce<GraphicsSettings>();
        // Set before reading, to tell a field that is kept from one that is cleared or reset.
        read.m_LightsUseColorTemperature = true;
        read.m_CustomRenderPipeline = 5;
        bool failed = true;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(read.m_TransparencySortMode, 2);
        EXPECT_EQ(read.m_CustomRenderPipeline, 5) << "absent: kept";
        ASSERT_EQ(read.m_ShaderDefinesPerShaderCompiler.size(), 1u);
        EXPECT_EQ(read.m_ShaderDefinesPerShaderCompiler[0].shaderPlatform, 9);
        EXPECT_EQ(read.m_ShaderDefinesPerShaderCompiler[0].defines[0], 0u) << "two words go to a temporary";
        EXPECT_EQ(read.m_LightsUseLinearIntensity, version > 10);
        EXPECT_EQ(read.m_LightsUseColorTemperature, version > 10);
    }
}

TEST_F(GraphicsSettingsTest, ACorruptArrayCountIsRefusedByTheReader)
{
    Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{Produce<GraphicsSettings>()});
    // The count of the always-included shaders follows the eight 16-byte entries.
    const int32_t huge = 0x7FFFFFF0;
    // Offset 128 is 8 * 16. The number is positive as a signed 32-bit value, so a check for
    // negative counts alone would let it pass.
    std::memcpy(bytes.data() + 128, &huge, sizeof(huge));
    GraphicsSettings& read = Produce<GraphicsSettings>();
    // Starts as false here, the opposite of the reading tests above, because this time the reader
    // has to set it.
    bool failed = false;
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed);
    EXPECT_TRUE(failed);
    // The list need not be empty after a failure, but it must not have grown to the claimed count.
    EXPECT_LE(read.m_AlwaysIncludedShaders.size(), bytes.size());
}

TEST_F(GraphicsSettingsTest, EntriesResetAndTiersFollowTheDevice)
{
    GraphicsSettings& settings = MakeDistinct();
    // The eight entries have the types 0 to 7. A type outside that range, below or above, falls
    // back to the first entry instead of indexing past the table.
    for (int32_t type : {8, -1, 100})
        EXPECT_EQ(&settings.GetBuiltinShaderSettings(type), &settings.m_Deferred);
    // Types follow the stored order, with depth-normals at 4 just before motion vectors at 5.
    EXPECT_EQ(&settings.GetBuiltinShaderSettings(4), &settings.m_DepthNormals);
    EXPECT_EQ(&settings.GetBuiltinShaderSettings(5), &settings.m_MotionVectors);
    // The device's tier picks the slot; slot 1 is where MakeDistinct put the HDR mode 2.
    GetGraphicsCaps().graphicsTier = 1;
    EXPECT_EQ(settings.GetCurrentTierSettings().hdrMode, 2);
    // Resets part of the object. The depth-normals mode, the preloaded list, the tiers and the
    // linear switch return to their defaults, while the deferred shader, the always-included list
    // and the shader defines keep their contents.
    settings.ContextualReset();
    EXPECT_EQ(settings.m_DepthNormals.m_Mode, 1);
    EXPECT_EQ(settings.m_Deferred.m_Shader, 41);
    EXPECT_TRUE(settings.m_PreloadedShaders.empty());
    EXPECT_EQ(settings.m_AlwaysIncludedShaders.size(), 1u);
    EXPECT_EQ(settings.GetCurrentTierSettings().hdrMode, 0);
    EXPECT_FALSE(settings.m_LightsUseLinearIntensity);
    EXPECT_EQ(settings.m_ShaderDefinesPerShaderCompiler.size(), 1u);
}
TEST_F(GraphicsSettingsTest, ReferencesAreRemappedInTheStoredOrder)
{
    // Records each reference and hands back one more than it was.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<InstanceID> seen;
        InstanceID MapInstanceID(InstanceID id, uint32_t) override
        {
            seen.push_back(id);
            // A changed id shows that the answer is written back to the field: 50 turns into 51
            // and 47 into 48.
            return id + 1;
        }
    } recorder;
    GraphicsSettings& settings = MakeDistinct();
    settings.m_DepthNormals.m_Shader = 50;
    ReferenceRemapTransfer remap(0, true, &recorder);
    // Runs the settings' own transfer with the remapper in place of a reader or writer, so
    // references are visited in the order in which they are stored.
    TransferObjectRoot(settings, remap);
    // The eight shaders in the file's order (depth-normals 50 before motion vectors 42), the two
    // lists, the sprite material and the pipeline.
    EXPECT_EQ(recorder.seen, (std::vector<InstanceID>{41, 0, 0, 0, 50, 42, 0, 0, 43, 44, 45, 46, 47}));
    EXPECT_EQ(settings.m_DepthNormals.m_Shader, 51);
    EXPECT_EQ(settings.m_PreloadedShaders[1], 46);
    EXPECT_EQ(settings.m_CustomRenderPipeline, 48);
}

TEST_F(GraphicsSettingsTest, ABuiltinMaterialIsMadeOnceRetargetedOrRefusedForTooFewPasses)
{
    using namespace ShaderTest;
    Shader* onePass = BuildShader(ShaderOf("Test/One", {SubShaderOf({NormalPass("A", nullptr)})}));
    Shader* twoPasses =
        BuildShader(ShaderOf("Test/Two", {SubShaderOf({NormalPass("A", nullptr), NormalPass("B", nullptr)})}));
    Shader* otherTwo =
        BuildShader(ShaderOf("Test/Other", {SubShaderOf({NormalPass("A", nullptr), NormalPass("B", nullptr)})}));
    BuiltinShaderSettings& deferred = m_Settings->m_Deferred;
    Material* cached = nullptr;
    // The material pointer is passed in and updated in place; it stays null as long as the entry
    // has no usable shader.
    deferred.GetOrCreateMaterial(cached, 2);
    EXPECT_EQ(cached, nullptr) << "no shader: nothing";

    deferred.m_Shader = onePass->GetInstanceID();
    {
        LogCapture log;
        deferred.GetOrCreateMaterial(cached, 2);
        EXPECT_EQ(log.CountMessage("This custom render path shader needs to have at least 2 passes."), 1u);
        ASSERT_EQ(log.GetCount(), 1u);
        // The message carries the shader's id, which ties it to the asset at fault.
        EXPECT_EQ(log.GetEntries()[0].instanceID, onePass->GetInstanceID());
        EXPECT_EQ(cached, nullptr);
    }
    deferred.m_Shader = twoPasses->GetInstanceID();
    deferred.GetOrCreateMaterial(cached, 2);
    ASSERT_NE(cached, nullptr);
    Material* made = cached;
    EXPECT_EQ(made->GetShader(), twoPasses);
    // A second call with an unchanged shader must hand back the same material, not make another.
    deferred.GetOrCreateMaterial(cached, 2);
    EXPECT_EQ(cached, made);
    // Changing the shader retargets the existing material, so a pointer taken earlier stays valid.
    deferred.m_Shader = otherTwo->GetInstanceID();
    deferred.GetOrCreateMaterial(cached, 2);
    EXPECT_EQ(cached, made) << "the same material takes the new shader";
    EXPECT_EQ(made->GetShader(), otherTwo);

    // The material still uses the last shader, so it goes before the shaders do.
    DestroySingleObject(made);
    for (Shader* shader : {onePass, twoPasses, otherTwo})
        DestroyShader(shader);
}
} // namespace

namespace
{
TEST_F(GraphicsSettingsTest, EveryPreloadedEntryThatIsACollectionIsWarmedUp)
{
    ShaderVariantCollection& first = Produce<ShaderVariantCollection>();
    ShaderVariantCollection& second = Produce<ShaderVariantCollection>();
    Material& notACollection = Produce<Material>();
    m_Settings->m_PreloadedShaders.push_back(first.GetInstanceID());
    // The empty id and the plain material sit between the two collections. Warm-up has to skip
    // them and go on, or the second collection would stay cold.
    m_Settings->m_PreloadedShaders.push_back(kInstanceIDNone);
    m_Settings->m_PreloadedShaders.push_back(notACollection.GetInstanceID());
    m_Settings->m_PreloadedShaders.push_back(second.GetInstanceID());
    m_Settings->WarmUpPreloadedShaders();
    EXPECT_TRUE(first.IsWarmedUp());
    EXPECT_TRUE(second.IsWarmedUp());
}

TEST_F(GraphicsSettingsTest, ACameraTakesTheDefaultTransparencySortWhenMadeOrReset)
{
    m_Settings->m_TransparencySortMode = 3;
    m_Settings->m_TransparencySortAxis = Vector3f(0.0f, 1.0f, 0.0f);
    // The defaults are copied when the camera is made, so they have to be set before this call.
    Camera& camera = MakeCamera();
    EXPECT_EQ(camera.GetTransparencySortMode(), 3);
    EXPECT_EQ(camera.GetTransparencySortAxis(), Vector3f(0.0f, 1.0f, 0.0f));

    // Moves the camera away from the defaults, so that the reset has something to undo.
    camera.SetTransparencySortMode(1);
    camera.SetTransparencySortAxis(Vector3f(1.0f, 0.0f, 0.0f));
    // Only the default mode changes. After the reset the camera shows the new mode 2 together with
    // the default axis (0, 1, 0) set at the start, so both are read afresh.
    m_Settings->m_TransparencySortMode = 2;
    camera.Reset();
    EXPECT_EQ(camera.GetTransparencySortMode(), 2);
    EXPECT_EQ(camera.GetTransparencySortAxis(), Vector3f(0.0f, 1.0f, 0.0f));
}
} // namespace
