/*
 * Drives the scene adapter and the atlas texture adapter against real engine objects instead of
 * mocks. A global environment starts the object model and registers the classes, and the fixture
 * then makes objects, builds a small two-scene mapping with probes and lights, and destroys
 * everything afterwards. The adapter under test is handed no settings: it finds the current ones
 * through the manager context, so a test installs them before it queries. Expected values are
 * traced by hand from the hashes and indices the fixture writes, so a change to the mapping in
 * TwoScenes changes the answers of several tests.
 */
#include "Runtime/GI/Engine/GIAtlasTextureAdapter.h"
#include "Runtime/GI/Engine/GIRuntimeSceneAdapter.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDataPaths.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// GoogleTest runs SetUp once before the first test and TearDown after the last, so the tests share
// one object model and whatever a test leaves behind is visible to the next.
class GIEngineEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // Make produces objects by their class type, so a class the tests create has to be
        // registered here first.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterLightmapSettingsClasses(registry);
                RegisterLightProbesClasses(registry);
                RegisterLightClass(registry);
                RegisterMeshRendererClass(registry);
                RegisterShaderClasses(registry);
                RegisterMaterialClasses(registry);
                RegisterMeshClass(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Initializing this at namespace scope registers the environment before the tests are run.
// GoogleTest takes ownership of the object, so it must not be deleted here.
testing::Environment* const g_GIEngineEnvironment = testing::AddGlobalTestEnvironment(new GIEngineEnvironment);

// Fills the whole hash with one byte, so a small id is enough to tell hashes apart: MakeHash(2)
// and MakeHash(0x42) name the input and radiosity hashes of the same system.
Hash128 MakeHash(uint8_t value)
{
    Hash128 hash;
    for (uint8_t& b : hash.bytes)
        b = value;
    return hash;
}

class GIRuntimeSceneAdapterTest : public testing::Test
{
  protected:
    // The body runs before the members are destroyed, so the objects go while m_Scene still
    // exists.
    ~GIRuntimeSceneAdapterTest() override
    {
        // Cleared before the settings object is destroyed, so the context never points at a dead
        // object and the next test starts without current settings.
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        // Reverse order of creation: a component made after its game object is destroyed before
        // it.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }
    // Produces an object, gives it default values through Reset and records it for the destructor.
    // The reference stays valid until the fixture goes, and a test must not destroy the object
    // itself.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        object->Reset();
        return *static_cast<T*>(object);
    }
    // Current settings whose mapping holds two scenes: scene 10 with systems 1 and 2 in atlas A
    // (16 texels), scene 20 with system 3 in atlas B (8 texels), and probe sets 7 and 8.
    LightmapSettings& TwoScenes()
    {
        LightmapSettings& settings = Make<LightmapSettings>();
        EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
        // The radiosity hash is the id plus 0x40, so system 2 has input hash 2 and radiosity hash
        // 0x42 and a lookup that confuses the two kinds is caught.
        auto system = [](uint8_t id, int32_t atlas, int32_t x, int32_t y)
        {
            EnlightenSystemInformation s;
            s.atlasIndex = atlas;
            s.atlasOffsetX = x;
            s.atlasOffsetY = y;
            s.inputSystemHash = MakeHash(id);
            s.radiositySystemHash = MakeHash(uint8_t(id + 0x40));
            return s;
        };
        // The order fixes the indices used below: systems 1, 2 and 3 sit at 0, 1 and 2.
        mapping.m_Systems.push_back(system(1, 0, 0, 0));
        mapping.m_Systems.push_back(system(2, 0, 8, 4));
        mapping.m_Systems.push_back(system(3, 1, 0, 0));
        // The last value matches the index of the atlas's first system: 0 for system 1 and 2 for
        // system 3.
        mapping.m_SystemAtlases.push_back({16, MakeHash(0xA0), 0});
        mapping.m_SystemAtlases.push_back({8, MakeHash(0xB0), 2});
        mapping.m_Probesets.push_back(MakeHash(7));
        mapping.m_Probesets.push_back(MakeHash(8));
        EnlightenRendererInformation renderer;
        renderer.renderer = 42;
        // An index into m_Systems, not a hash id: renderer 42 belongs to the entry at 1, which is
        // system 2.
        renderer.systemId = 1;
        renderer.instanceHash = MakeHash(0x11);
        mapping.m_Renderers.push_back(renderer);
        // The link back from the system to its renderers: one entry, starting at index 0.
        mapping.m_Systems[1].rendererIndex = 0;
        mapping.m_Systems[1].rendererSize = 1;
        // After the scene handle come first index and count of the systems, then of the probe
        // sets. Scene 10 takes systems 0 and 1 with probe set 0, scene 20 system 2 with probe set
        // 1.
        AddSceneRange(mapping.m_SceneRanges, 10, 0, 2, 0, 1);
        AddSceneRange(mapping.m_SceneRanges, 20, 2, 1, 1, 1);
        // Lookups by renderer instance ID go through this table, so it is rebuilt once m_Renderers
        // is filled.
        mapping.RebuildRendererLookup();
        SetManagerPtrInContext(kLightmapSettings, &settings);
        return settings;
    }
    // Probes of the current settings: sets 7 (offset 0, 3 probes) and 8 (offset 3, 2 probes).
    LightProbes& CurrentProbes(LightmapSettings& settings)
    {
        LightProbes& probes = Make<LightProbes>();
        LightProbeData& data = probes.GetMutableData();
        // Five positions cover both sets without a gap: 0 to 2 for set 7, 3 and 4 for set 8.
        data.m_Positions.resize_initialized(5);
        data.m_ProbeSets.push_back({MakeHash(7), 0, 3});
        data.m_ProbeSets.push_back({MakeHash(8), 3, 2});
        settings.SetLightProbesID(probes.GetInstanceID());
        return probes;
    }

    // A light of the type on an active game object at x = 3; enabled lights are registered.
    Light& MakeLight(int32_t type, bool active = true)
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Make<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        transform.SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
        Light& light = Make<Light>();
        EXPECT_TRUE(AddComponent(gameObject, light));
        // The type is written before the light is loaded and activated, so it is already of its
        // kind when it is registered.
        light.MakeDataUnique().m_Type = type;
        light.OnCreatedOrLoaded(0);
        // Without activation the light stays on an inactive game object and must not be collected.
        if (active)
            gameObject.Activate();
        return light;
    }

    GIRuntimeSceneAdapter m_Scene;

  private:
    std::vector<Object*> m_Objects;
};

TEST_F(GIRuntimeSceneAdapterTest, TheMappingAnswersByScenePlacementAndAtlas)
{
    TwoScenes();
    struct Case
    {
        int32_t scene;
        std::vector<Hash128> expected;
    };
    // Scene -1 asks for the systems of all scenes; a scene without a range, such as 30, gives an
    // empty list.
    const Case cases[] = {
        {-1, {MakeHash(0x41), MakeHash(0x42), MakeHash(0x43)}},
        {10, {MakeHash(0x41), MakeHash(0x42)}},
        {20, {MakeHash(0x43)}},
        {30, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Scene.GetRadiosityHashes(c.scene), c.expected) << "scene " << c.scene;
    EXPECT_EQ(m_Scene.GetProbeSetHashes(), (std::vector<Hash128>{MakeHash(7), MakeHash(8)}));

    GISystemPlacement placement;
    // Input hash 2 is found at index 1, whose atlas index 0 leads to the 16-texel atlas A at
    // offset (8, 4).
    ASSERT_TRUE(m_Scene.FindPlacement(MakeHash(2), placement));
    EXPECT_EQ(placement.atlasHash, MakeHash(0xA0));
    EXPECT_EQ(placement.atlasSize, 16);
    EXPECT_EQ(placement.atlasOffsetX, 8);
    EXPECT_EQ(placement.atlasOffsetY, 4);
    // Radiosity hashes do not name placements.
    EXPECT_FALSE(m_Scene.FindPlacement(MakeHash(0x42), placement));

    Hash128 input;
    ASSERT_TRUE(m_Scene.FindRendererInputSystemHash(42, input));
    EXPECT_EQ(input, MakeHash(2));
    EXPECT_FALSE(m_Scene.FindRendererInputSystemHash(43, input));

    // One entry per atlas, in atlas order. System 2 is left out because it shares atlas 0 with
    // system 1.
    const std::vector<IGIRuntimeScene::SystemHashes> firsts = m_Scene.GetAtlasFirstSystems();
    ASSERT_EQ(firsts.size(), 2u);
    EXPECT_EQ(firsts[0].radiosityHash, MakeHash(0x41));
    EXPECT_EQ(firsts[0].inputSystemHash, MakeHash(1));
    EXPECT_EQ(firsts[1].radiosityHash, MakeHash(0x43));
}

TEST_F(GIRuntimeSceneAdapterTest, ARenderersHashesComeFromItsEntryAndItsSystem)
{
    LightmapSettings& settings = TwoScenes();
    MeshRenderer& mapped = Make<MeshRenderer>();
    MeshRenderer& other = Make<MeshRenderer>();
    EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    mapping.m_Renderers[0].renderer = mapped.GetInstanceID();
    // The renderer's instance ID is the lookup key, so changing it calls for a rebuild; changing
    // systemId further down does not.
    mapping.RebuildRendererLookup();
    IGIRuntimeScene::RendererHashes hashes;
    ASSERT_TRUE(m_Scene.FindRendererHashes(mapped, hashes));
    EXPECT_EQ(hashes.inputSystemHash, MakeHash(2));
    EXPECT_EQ(hashes.radiositySystemHash, MakeHash(0x42));
    EXPECT_EQ(hashes.instanceHash, MakeHash(0x11));
    EXPECT_FALSE(m_Scene.FindRendererHashes(other, hashes));
    // The mapping holds three systems, so index 7 names none and the lookup must fail, not read
    // past the array.
    mapping.m_Renderers[0].systemId = 7;
    EXPECT_FALSE(m_Scene.FindRendererHashes(mapped, hashes)) << "a system index out of range";
}

TEST_F(GIRuntimeSceneAdapterTest, WithoutSettingsNothingIsFoundAndTheScalesAreOne)
{
    EXPECT_TRUE(m_Scene.GetRadiosityHashes(-1).empty());
    EXPECT_TRUE(m_Scene.GetAtlasFirstSystems().empty());
    GISystemPlacement placement;
    EXPECT_FALSE(m_Scene.FindPlacement(MakeHash(1), placement));
    EXPECT_FALSE(m_Scene.IsRealtimeGIEnabled());
    // Starting from 0 shows that the adapter itself writes the ones.
    float bounce = 0, indirect = 0, temporal = 0;
    m_Scene.GetGIScales(bounce, indirect, temporal);
    EXPECT_EQ(bounce, 1.0f);
    EXPECT_EQ(indirect, 1.0f);
    EXPECT_EQ(temporal, 1.0f);
    // With no settings to receive the ids, the call just has to return.
    m_Scene.SetRealtimeLightmapTextureIDs({{1, 2, 3}});
    EXPECT_EQ(m_Scene.GetLightProbeCount(), 0);
    EXPECT_EQ(m_Scene.FindProbeSetOffset(MakeHash(7)), -1);
}

// Realtime lightmaps decode with factor 1 while the runtime writes shared-exponent irradiance, with
// 5 for RGBM or without a runtime.
TEST_F(GIRuntimeSceneAdapterTest, TheRealtimeLightmapDecodeFollowsTheRuntimesIrradianceFormat)
{
    LightmapSettings& settings = Make<LightmapSettings>();
    // The second component follows the active color space: 1 when it is 1, otherwise 0.4545454,
    // which is 1/2.2.
    const float y = GetActiveColorSpace() == 1 ? 1.0f : 0.4545454f;
    EXPECT_EQ(settings.GetRealtimeLightmapDecodeValues(), Vector4f(5.0f, y, 0.0f, 0.0f)) << "no runtime";
    // Declared before the manager that is built on it, so it is destroyed after it.
    GIAtlasTextureAdapter atlases;
    EnlightenRuntimeManager manager(atlases, m_Scene);
    SetRealtimeGIManager(&manager);
    for (const auto& [format, x] : {std::pair{EnlightenRuntimeManager::kFormatRGB9e5, 1.0f},
                                    std::pair{EnlightenRuntimeManager::kFormatRGBA32, 5.0f}})
    {
        manager.SetIrradianceFormat(format);
        EXPECT_EQ(settings.GetRealtimeLightmapDecodeValues(), Vector4f(x, y, 0.0f, 0.0f)) << format;
    }
    // The manager is a local, so the global pointer is cleared before it goes out of scope.
    SetRealtimeGIManager(nullptr);
}

TEST_F(GIRuntimeSceneAdapterTest, PublishedAtlasesReachTheSettingsInOrderAsDeviceTextureIds)
{
    LightmapSettings& settings = TwoScenes();
    Texture2D* textures[4];
    for (Texture2D*& texture : textures)
        texture = &Make<Texture2D>();
    const auto id = [&](int i) { return textures[i]->GetInstanceID(); };
    // An id that names no texture publishes as none.
    m_Scene.SetRealtimeLightmapTextureIDs({{id(0), id(1), id(2)}, {id(3), 0, 123456}});
    const dynamic_array<LightmapTextureIDs>& ids = settings.GetSharedData().realtimeIDs;
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0].lightmap, textures[0]->GetTextureID());
    EXPECT_EQ(ids[0].directional, textures[1]->GetTextureID());
    EXPECT_EQ(ids[0].shadowMask, textures[2]->GetTextureID());
    EXPECT_NE(ids[0].lightmap, id(0)) << "a device id, not the instance id";
    EXPECT_EQ(ids[1].lightmap, textures[3]->GetTextureID());
    EXPECT_EQ(ids[1].directional, 0);
    EXPECT_EQ(ids[1].shadowMask, 0);
    EXPECT_TRUE(m_Scene.IsRealtimeGIEnabled());
}

// The probes read a copy the adapter refreshes when told the runtime's buffer moved; a buffer of
// another probe count is not attached.
TEST_F(GIRuntimeSceneAdapterTest, TheLightProbesReadTheRuntimesCoefficients)
{
    LightmapSettings& settings = TwoScenes();
    LightProbes& probes = CurrentProbes(settings);
    EXPECT_EQ(m_Scene.GetLightProbeSets(), (std::vector<Hash128>{MakeHash(7), MakeHash(8)}));
    EXPECT_EQ(m_Scene.FindProbeSetOffset(MakeHash(8)), 3);
    EXPECT_EQ(m_Scene.FindProbeSetOffset(MakeHash(9)), -1);
    EXPECT_EQ(m_Scene.GetLightProbeCount(), 5);

    // A probe takes 27 floats, nine coefficients for three color channels, so index 4 * 27 + 26 is
    // the last float of the last probe.
    std::vector<float> buffer(5 * 27, 0.5f);
    m_Scene.SetRealtimeCoefficients(buffer.data(), 5);
    const dynamic_array<SphericalHarmonicsL2>* first = probes.GetRealtimeCoefficients();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 5u);
    EXPECT_EQ((*first)[4].sh[26], 0.5f);

    buffer[27 * 4 + 26] = 2.0f;
    EXPECT_EQ((*first)[4].sh[26], 0.5f) << "the copy does not follow the buffer by itself";
    // Publishing fills the other of the two arrays and switches the probes to it, so the pointer
    // changes while the first array keeps 0.5.
    m_Scene.LightProbesUpdated();
    const dynamic_array<SphericalHarmonicsL2>* second = probes.GetRealtimeCoefficients();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the array a render job may read is not rewritten";
    EXPECT_EQ((*second)[4].sh[26], 2.0f);
    EXPECT_EQ((*first)[4].sh[26], 0.5f);

    // Four probes do not match the five in the data, so the probes are detached instead of keeping
    // the previous array.
    m_Scene.SetRealtimeCoefficients(buffer.data(), 4);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
    // Attached again first, so the null that follows is what detaches. It also leaves the adapter
    // without a pointer into the local buffer.
    m_Scene.SetRealtimeCoefficients(buffer.data(), 5);
    m_Scene.SetRealtimeCoefficients(nullptr, 0);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
}

// Only enabled, active, realtime lights with some intensity of the three kinds the kit knows
// take part.
TEST_F(GIRuntimeSceneAdapterTest, RealtimeLightsAreCollectedWithTheirWorldData)
{
    Light& point = MakeLight(kLightPoint);
    point.SetIntensity(2.0f);
    point.SetRange(7.0f);
    // Of the lights from here on none qualifies: one is inactive, one an area light, one has zero
    // intensity and one is fully baked.
    MakeLight(kLightSpot, false);
    MakeLight(kLightArea);
    MakeLight(kLightDirectional).SetIntensity(0.0f);
    Light& baked = MakeLight(kLightSpot);
    LightBakingOutput& bakedOutput = baked.MakeDataUnique().m_BakingOutput;
    bakedOutput.isBaked = true;
    bakedOutput.lightmapBakeMode.lightmapBakeType = kLightmapBakeBaked;

    // Starts with three stale entries: a result of one shows that collecting replaces the contents
    // and does not append.
    std::vector<GILightDescription> lights(3);
    m_Scene.CollectRealtimeGILights(lights);
    ASSERT_EQ(lights.size(), 1u);
    const GILightDescription& d = lights[0];
    EXPECT_EQ(d.instanceID, point.GetInstanceID());
    EXPECT_EQ(d.type, GILightDescription::kPoint);
    EXPECT_EQ(d.intensity, 2.0f);
    EXPECT_EQ(d.range, 7.0f);
    // Element 12 is the x translation of a column-major matrix, here the game object's x of 3.
    EXPECT_EQ(d.worldMatrix[12], 3.0f);
    EXPECT_EQ(d.effectiveBakeType, kLightmapBakeRealtime);
}

TEST_F(GIRuntimeSceneAdapterTest, AScenesGIPathIsTheBuildsPathAtItsIndexElseItsOwn)
{
    CreateRuntimeSceneManager();
    SceneRecord* scene = GetRuntimeSceneManager().CreateScene();
    scene->SetPath("Assets/Own.vorun");
    BuildSettings& build = Make<BuildSettings>();
    build.scenes = {"Assets/First.vorun", "Assets/Second.vorun"};
    SetManagerPtrInContext(kBuildSettings, &build);
    // Index 1 picks the second build path, which wins over the scene's own path.
    scene->SetBuildIndex(1);
    EXPECT_EQ(GetScenePathForGI(scene->GetHandle()), "Assets/Second.vorun");
    EXPECT_EQ(GIRuntimeSceneAdapter().GetSceneGIFolder(scene->GetHandle()), GetSceneGIFolder("Assets/Second.vorun"));
    scene->SetBuildIndex(-1);
    EXPECT_EQ(GetScenePathForGI(scene->GetHandle()), "Assets/Own.vorun") << "not in the build, no bundle";
    EXPECT_EQ(GetScenePathForGI(scene->GetHandle() + 1000), "") << "no such scene";
    // The fixture's destructor clears just the lightmap settings slot but destroys the build
    // settings object, so this slot is reset here.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    scene->DestroyLevelManagers();
    DestroyRuntimeSceneManager();
}

TEST(GIAtlasTextureAdapterTest, TexturesAreMadeWrittenAndDestroyedByInstanceID)
{
    GIAtlasTextureAdapter textures;
    const int32_t id = textures.BuildSystemTexture(IGIAtlasTextures::kIrradianceType, 8, 4);
    ASSERT_NE(id, 0);
    Texture2D* texture = static_cast<Texture2D*>(LookUpRegistered(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_EQ(texture->CountMipMaps(), 1);
    uint8_t* pixels = textures.GetPixels(id);
    ASSERT_NE(pixels, nullptr);
    // Byte 255 of the 8 by 8 texture at four bytes a texel: the alpha of texel (7, 7), which
    // GetPixel then reads back.
    pixels[8 * 8 * 4 - 1] = 0x7F;
    EXPECT_EQ(texture->GetPixel(0, 7, 7).a, 0x7F / 255.0f);
    textures.ApplyTexture(id);
    EXPECT_NE(textures.GetPixels(id), nullptr) << "applied textures stay readable";

    textures.DestroyTexture(id);
    EXPECT_EQ(LookUpRegistered(id), nullptr);
    EXPECT_EQ(textures.GetPixels(id), nullptr);
    // Destroying or applying an id whose texture is gone must do nothing.
    textures.DestroyTexture(id);
    textures.ApplyTexture(id);

    struct Bad
    {
        int32_t size, format;
    };
    // A zero size, a negative size and an unknown format each give id 0, the value for no texture.
    for (const Bad& bad : {Bad{0, 4}, Bad{-8, 4}, Bad{8, 9999}})
        EXPECT_EQ(textures.BuildSystemTexture(IGIAtlasTextures::kIrradianceType, bad.size, bad.format), 0)
            << bad.size << " " << bad.format;
}
} // namespace
