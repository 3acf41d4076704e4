// Light-probe proxy volumes made in code on the recording device: the resolution rule, the box
// modes, the probes sampled into the packed volume texture, its double buffering and refresh
// modes, and the manager's frame on a device that supports volumes and one that does not.
#include "Runtime/Lighting/ProbeVolumes/ProbeProxyVolume.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene/LightProbeProxyVolumeLookup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/LOD/LODGroupDefinition.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/LightProbes/LightProbesTestSupport.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeManager.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeSupport.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
// Passed to the recording device as its API type. Of the two, the manager test expects Metal to
// support probe volumes and GL ES to leave them switched off.
constexpr int32_t kShellApiGLES3 = 3;
constexpr int32_t kShellApiMetal = 4;

// Starts the renderer test runtime before the first test and stops it after the last. The
// registered classes are the ones the tests and the volumes make objects of, so a new object type
// used here needs its class registered too.
class ProbeVolumeEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterLightmapSettingsClasses(registry);
                RegisterLightProbesClasses(registry);
                REGISTER_CLASS(GraphicsSettings);
            });
    }
    void TearDown() override { StopRendererTestRuntime(); }
};
// googletest owns the environment and deletes it, so nothing here frees it. The variable exists to
// make the call during static initialisation, before the tests run.
testing::Environment* const g_ProbeVolumeEnvironment = testing::AddGlobalTestEnvironment(new ProbeVolumeEnvironment);

class ProbeProxyVolumeTest : public testing::Test
{
  protected:
    // Tests that don't ask for another device run on one that supports volumes and samples format
    // 87, where the constant term of a colour sits in w.
    void SetUp() override { UseDevice(kShellApiMetal, true); }

    void TearDown() override
    {
        // The context holds plain pointers to objects made through m_Objects, which is destroyed
        // after this, so both slots are cleared first.
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
    }

    // The main device, with 3D textures and the probe texture formats it can sample.
    void UseDevice(int32_t shellApi, bool format87)
    {
        // The old device is gone before the next one is made, so two scoped devices never exist
        // together. The recorded calls go with it, and upload counts start afresh.
        m_Device.reset();
        m_Device.emplace(shellApi);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTextures = true;
        caps.npotTextureSupport = 2;
        // Gives the sample capability to one of the two formats. The volume picks its packing from
        // this, so the flag also decides which components a test has to read.
        caps.formatCaps[format87 ? 87 : 52] |= kGraphicsFormatCapSample;
    }

    GameObject& MakeGameObject(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject& gameObject = m_Objects.MakeGameObject("volume");
        gameObject.QueryTransform()->SetPosition(position);
        return gameObject;
    }

    // The unit cell of the test support as the level's light probes.
    void AddProbes()
    {
        // The settings refer to the probes by instance ID, and GetCurrentLightProbes finds them
        // through the settings in the context. Without that last step there are no current probes
        // and the volumes sample zeros.
        LightProbes& probes = m_Objects.MakeObject<LightProbes>();
        LightProbesTestSupport::FillUnitCell(probes);
        LightmapSettings& lightmaps = m_Objects.MakeObject<LightmapSettings>();
        lightmaps.SetLightProbesID(probes.GetInstanceID());
        SetManagerPtrInContext(kLightmapSettings, &lightmaps);
    }

    void EnableVolumesInTier()
    {
        // Enables volumes for the tier the current caps report at this moment, so a test that
        // changes the device calls this after UseDevice.
        GraphicsSettings& settings = m_Objects.MakeObject<GraphicsSettings>();
        settings.m_TierSettings[GetGraphicsCaps().graphicsTier].enableLPPV = true;
        SetManagerPtrInContext(kGraphicsSettings, &settings);
    }

    static Texture3D* TextureOf(const ProbeProxyVolume& volume, int32_t slot)
    {
        // Slots hold instance IDs, not pointers. A slot with no texture, or whose texture has been
        // destroyed, finds no object and gives null. The unchecked cast relies on the slots
        // holding nothing but Texture3D objects.
        Object* object = LookUpRegistered(volume.GetTexture(slot));
        return object != nullptr ? static_cast<Texture3D*>(object) : nullptr;
    }

    static Vector4f Texel(const Texture3D& texture, int32_t index)
    {
        // Reads the CPU copy as four floats per texel, in both packings. The index is linear with
        // x fastest, so in a texture of height and depth 1 it is simply x.
        const float* p = reinterpret_cast<const float*>(texture.GetData()) + size_t(index) * 4;
        return Vector4f(p[0], p[1], p[2], p[3]);
    }

    // A running total since the device was made. Tests with several steps compare it before and
    // after an update to get that step's uploads.
    size_t Uploads() const { return m_Device->Get().CountCalls("UploadTexture3D"); }

    // Declared before m_Objects because members are destroyed in reverse order: the textures and
    // other objects go while the device is still there.
    std::optional<ScopedMainRecordingDevice> m_Device;
    RendererTestObjects m_Objects;
};

TEST_F(ProbeProxyVolumeTest, AutomaticResolutionIsTheNearestPowerOfTwoAndCustomOnesAreAtLeastOne)
{
    struct Case
    {
        float size;
        float density;
        uint32_t expected;
    };
    // 5 lies nearer 4; 6 ties between 4 and 8 and goes up; 200 gives 256, clamped to 32.
    const Case cases[] = {{10.0f, 0.5f, 4}, {12.0f, 0.5f, 8}, {0.0f, 1.0f, 1}, {200.0f, 1.0f, 32}, {3.0f, 0.0f, 1}};
    // The last two sizes reach the lower limit differently: 0 x 1 is 0 and is raised to 1, while
    // density 0 is first clamped to 0.01, so 3 x 0.01 = 0.03 also ends at 1.
    for (const Case& c : cases)
    {
        ProbeProxyVolume volume(MakeGameObject());
        volume.SetBoundsMode(ProbeProxyVolume::kBoundsCustom);
        volume.SetCustomSize(Vector3f(c.size, c.size, c.size));
        volume.SetProbeDensity(c.density);
        // Bounds and resolution are worked out even with probes disabled, so this test needs
        // neither light probes nor textures.
        volume.UpdateVolume(0, false);
        for (int32_t axis = 0; axis < 3; ++axis)
            EXPECT_EQ(volume.GetResolution(axis), c.expected) << c.size << " x " << c.density;
    }

    ProbeProxyVolume custom(MakeGameObject());
    custom.SetResolutionMode(1);
    // Custom resolutions are clamped to 1..32 but not rounded to a power of two: 0 becomes 1, 5
    // stays 5 and 40 becomes 32.
    custom.SetCustomResolution(0, 5, 40);
    custom.UpdateVolume(0, false);
    EXPECT_EQ(custom.GetResolution(0), 1u);
    EXPECT_EQ(custom.GetResolution(1), 5u);
    EXPECT_EQ(custom.GetResolution(2), 32u);
}

// Size 200 at density 1 gives 256, stored as 32. Comparing the unclamped 256 with the stored 32
// would look like a change in every frame and recompute the volume each time, so the comparison
// has to use clamped values.
TEST_F(ProbeProxyVolumeTest, AClampedResolutionIsNotReportedAsAChangeOnTheNextFrame)
{
    AddProbes();
    ProbeProxyVolume volume(MakeGameObject());
    volume.SetBoundsMode(ProbeProxyVolume::kBoundsCustom);
    volume.SetCustomSize(Vector3f(200.0f, 200.0f, 1.0f));
    // Computing is disabled here, so the request raised by the new bounds stays pending. The next
    // update, with computing enabled, uses it up with one upload.
    volume.UpdateVolume(0, false);
    EXPECT_TRUE(volume.IsDirty()) << "the first frame changes bounds and resolution";
    volume.UpdateVolume(0, true);
    EXPECT_FALSE(volume.IsDirty());
    EXPECT_EQ(Uploads(), 1u);
    volume.UpdateVolume(0, true);
    EXPECT_FALSE(volume.IsDirty());
    EXPECT_EQ(Uploads(), 1u) << "nothing to recompute";
}

TEST_F(ProbeProxyVolumeTest, BoxModesFitTheRenderersOrFallBackToAUnitBox)
{
    // Automatic world mode without children or renderers: a unit box around the position.
    GameObject& lone = MakeGameObject(Vector3f(3.0f, 4.0f, 5.0f));
    ProbeProxyVolume world(lone);
    world.SetBoundsMode(ProbeProxyVolume::kBoundsAutomaticWorld);
    world.UpdateBounds();
    EXPECT_EQ(world.GetBoxCenter(), Vector3f(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(world.GetBoxExtents(), Vector3f(0.5f, 0.5f, 0.5f));
    Matrix4x4f boxToWorld;
    // A world-space box needs no transform, so the call reports false. Its position is already in
    // the centre checked above.
    EXPECT_FALSE(world.GetBoxToWorld(boxToWorld));

    // Automatic local mode: the same box in the volume's own space.
    ProbeProxyVolume local(lone);
    local.UpdateBounds();
    EXPECT_EQ(local.GetBoxCenter(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(local.GetBoxExtents(), Vector3f(0.5f, 0.5f, 0.5f));
    // In local mode the centre is zero and the matrix carries the position instead, so the two
    // modes describe the same place differently.
    ASSERT_TRUE(local.GetBoxToWorld(boxToWorld));
    EXPECT_EQ(boxToWorld.GetPosition(), Vector3f(3.0f, 4.0f, 5.0f));

    // Custom mode: centred on the origin; box space is moved by the custom origin.
    ProbeProxyVolume custom(lone);
    custom.SetBoundsMode(ProbeProxyVolume::kBoundsCustom);
    custom.SetCustomSize(Vector3f(2.0f, 4.0f, 6.0f));
    custom.SetCustomOrigin(Vector3f(1.0f, 0.0f, 0.0f));
    custom.UpdateBounds();
    EXPECT_EQ(custom.GetBoxCenter(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(custom.GetBoxExtents(), Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(custom.GetBoxToWorld(boxToWorld));
    // The object's position (3, 4, 5) plus the custom origin (1, 0, 0) gives (4, 4, 5). The box
    // centre stays zero because the origin is part of the matrix; adding it to the centre as well
    // would move the box twice.
    EXPECT_EQ(boxToWorld.GetPosition(), Vector3f(4.0f, 4.0f, 5.0f));
    // The inverse has to include the custom origin too: the world position of the box centre comes
    // back as zero.
    EXPECT_EQ(custom.GetWorldToBox().MultiplyPoint3(Vector3f(4.0f, 4.0f, 5.0f)), Vector3f(0.0f, 0.0f, 0.0f));

    // A custom box not fitted yet takes the renderers' local box, here the unit fallback.
    ProbeProxyVolume unfitted(lone);
    unfitted.SetBoundsMode(ProbeProxyVolume::kBoundsCustom);
    unfitted.UpdateBounds();
    // The fitted size and origin are written back into the custom settings, so the request to fit
    // is answered once and the box is an ordinary custom one from then on.
    EXPECT_EQ(unfitted.GetCustomSize(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(unfitted.GetCustomOrigin(), Vector3f(0.0f, 0.0f, 0.0f));
}

// Corner placement puts the two probes of an axis of resolution 2 on the box faces and a single
// probe at the centre; the texels follow the packing the device can sample.
TEST_F(ProbeProxyVolumeTest, ProbesSampleTheLightProbesAtTheirPlacesIntoPackedTexels)
{
    for (bool format87 : {true, false})
    {
        // A new device for each packing, so the volume made below sees just one of the two formats
        // as sampleable.
        UseDevice(kShellApiMetal, format87);
        AddProbes();
        ProbeProxyVolume volume(MakeGameObject(Vector3f(0.2f, 0.2f, 0.2f)));
        volume.SetBoundsMode(ProbeProxyVolume::kBoundsCustom);
        // Centred on the object at 0.2, a size of 0.2 spans 0.1 to 0.3 on each axis.
        volume.SetCustomSize(Vector3f(0.2f, 0.2f, 0.2f));
        volume.SetResolutionMode(1);
        volume.SetCustomResolution(2, 1, 1);
        volume.UpdateVolume(0, true);
        // Slots 0 and 1 are the combined textures, so the current buffer number is also the slot
        // number.
        Texture3D* texture = TextureOf(volume, int32_t(volume.GetCurrentBuffer()));
        ASSERT_NE(texture, nullptr);
        // The texture is four times as wide as the grid, with blocks side by side along x. For
        // resolution 2 that is 4 x 2 = 8 texels: red starts at 0, green at 2 and occlusion at 6.
        ASSERT_EQ(texture->GetDataWidth(), 8);
        // Probes at x = 0.1 and 0.3 on the faces, y = z = 0.2 at the centre.
        const float expected[2] = {LightProbesTestSupport::RedAt(Vector3f(0.1f, 0.2f, 0.2f)),
                                   LightProbesTestSupport::RedAt(Vector3f(0.3f, 0.2f, 0.2f))};
        for (int32_t x = 0; x < 2; ++x)
        {
            const Vector4f red = Texel(*texture, x);
            // The constant term is in w for format 87 and in x for the other one. With all other
            // red coefficients zero in the test data, reading the wrong component would not match
            // the expected value.
            EXPECT_NEAR(format87 ? red.w : red.x, expected[x], 1e-4f) << format87 << " probe " << x;
            const Vector4f occlusion = Texel(*texture, x + 6);
            // The test data's occlusion is one eighth of its red at the same point. It moves by
            // one component between the packings, from y to z, as does the constant 1 checked
            // below, from x to y.
            EXPECT_NEAR(format87 ? occlusion.y : occlusion.z, expected[x] / 8.0f, 1e-4f) << format87 << " " << x;
            EXPECT_EQ(format87 ? occlusion.x : occlusion.y, 1.0f);
            EXPECT_EQ(Texel(*texture, x + 2), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)) << "green";
        }
        const LightProbeProxyVolumeSample sample = volume.FillShaderData();
        EXPECT_EQ(sample.shTextures[0], texture->GetTextureID());
        // One over the full texture width: 1 / 8 = 0.125.
        EXPECT_EQ(sample.texelSize, 0.125f);
        // Texel centres lie half a cell inside the texture. Two probes 0.2 apart need cells 0.2
        // wide, so the extent on x grows from 0.1 to 0.2 and the box spans 0 to 0.4. Texel centres
        // at 0.25 and 0.75 of that fall on 0.1 and 0.3, where the probes were sampled. The axes
        // with one probe keep 0.1.
        EXPECT_EQ(sample.bounds.GetExtent(), Vector3f(0.2f, 0.1f, 0.1f)) << "grown for corner placement on x";
        EXPECT_TRUE(sample.localSpace);
    }
}

TEST_F(ProbeProxyVolumeTest, FortyCubedIsClampedToThirtyTwoCubedInFiveHundredTwelveBatchesAndDoubleBuffered)
{
    AddProbes();
    ProbeProxyVolume volume(MakeGameObject());
    volume.SetResolutionMode(1);
    volume.SetCustomResolution(40, 40, 40);
    volume.SetRefreshMode(ProbeProxyVolume::kRefreshOnRequest);
    // A volume that refreshes on request computes nothing for its first bounds, so the test has to
    // ask.
    volume.SetDirty();
    volume.UpdateVolume(0, true);
    const uint32_t resolution[3] = {volume.GetResolution(0), volume.GetResolution(1), volume.GetResolution(2)};
    EXPECT_EQ(resolution[0] * resolution[1] * resolution[2], 32768u);
    // 32 x 32 x 32 is 32768 probes, and 32768 / 64 gives exactly 512 batches with no partial one.
    EXPECT_EQ(GetProbeBatchCount(resolution), 512u);
    // The current buffer starts at 0 and an update writes the other one before switching to it, so
    // the first result is in buffer 1.
    ASSERT_EQ(volume.GetCurrentBuffer(), 1u);
    Texture3D* first = TextureOf(volume, 1);
    ASSERT_NE(first, nullptr);
    // Four blocks of 32 texels along x make 128; height and depth are the grid's own.
    EXPECT_EQ(first->GetDataWidth(), 128);
    EXPECT_EQ(first->GetDataHeight(), 32);
    EXPECT_EQ(first->GetDepth(), 32);
    EXPECT_STREQ(first->GetName(), "LPPV_CombinedSHCoefficients");
    EXPECT_EQ(first->GetHideFlags(), 61);
    EXPECT_EQ(volume.GetTexture(2), kInstanceIDNone) << "no realtime texture without realtime GI";
    ASSERT_EQ(Uploads(), 1u);
    // rfind with position 0 can match only at the start, so this checks that the first recorded
    // argument begins with "tex".
    EXPECT_EQ(m_Device->Get().GetCallsNamed("UploadTexture3D")[0].arguments.rfind("tex", 0), 0u);

    // The next recomputation writes the other buffer and leaves the one bound last frame alone.
    const InstanceID last = volume.GetTexture(1);
    volume.SetDirty();
    volume.UpdateVolume(0, true);
    EXPECT_EQ(volume.GetCurrentBuffer(), 0u);
    EXPECT_EQ(volume.GetTexture(1), last);
    EXPECT_EQ(volume.FillShaderData().shTextures[0], TextureOf(volume, 0)->GetTextureID());
    EXPECT_EQ(Uploads(), 2u);
}

// The realtime-coefficient textures exist only while realtime probe volumes are active (realtime
// GI on and a LOD group registered) and hold the realtime blend alone; the combined ones hold both.
// A change of that state recomputes even a volume that refreshes only on request.
TEST_F(ProbeProxyVolumeTest, RealtimeTexturesFollowTheRealtimeStateAndHoldTheRealtimeBlend)
{
    AddProbes();
    // Fetched now and kept, because the last step takes the settings out of the context and the
    // probes could no longer be found through them.
    LightProbes& probes = *GetCurrentLightProbes();
    dynamic_array<SphericalHarmonicsL2> realtime(kMemTempAlloc);
    for (int32_t i = 0; i < 4; ++i)
    {
        SphericalHarmonicsL2& sh = realtime.emplace_back();
        sh.SetZero();
        // The same 10 at all four probes, so the blend is 10 wherever the volume samples and the
        // realtime share is easy to tell from the baked one.
        sh.GetCoefficient(0, 0) = 10.0f;
    }
    probes.SetRealtimeCoefficients(&realtime);
    LODGroupManager::Create();
    LODGroupManager& lods = *GetLODGroupManager();
    LODGroupDefinition group;

    ProbeProxyVolume volume(MakeGameObject(Vector3f(0.2f, 0.2f, 0.2f)));
    volume.SetBoundsMode(ProbeProxyVolume::kBoundsCustom);
    // Size 0.2 at the default density rounds up to a resolution of 1: a single probe at the box
    // centre, which is the object's position. Texel 0 is therefore that probe's red.
    volume.SetCustomSize(Vector3f(0.2f, 0.2f, 0.2f));
    volume.SetRefreshMode(ProbeProxyVolume::kRefreshOnRequest);
    volume.SetDirty();
    // The combined blend adds the realtime coefficients whenever they are attached.
    const float both = LightProbesTestSupport::RedAt(Vector3f(0.2f, 0.2f, 0.2f)) + 10.0f;
    LightmapSettings* lightmaps = GetLightmapSettings();
    struct Step
    {
        const char* what;
        bool realtimeExpected;
        size_t uploads;
        float combined;
    };
    // The first step uploads the combined texture alone. Turning realtime on uploads two, combined
    // and realtime. The third step has no request and no change, so nothing is uploaded. Without
    // settings realtime turns off again, which recomputes the combined texture, now zero because
    // no probes are found.
    const Step steps[] = {{"no LOD group", false, 1, both},
                          {"a LOD group", true, 2, both},
                          {"nothing changed", true, 0, both},
                          {"no lightmap settings", false, 1, 0.0f}};
    for (const Step& step : steps)
    {
        // A record index of 0 means the group is not registered yet, so it is added at the second
        // step and not again at the third.
        if (step.realtimeExpected && group.recordIndex == 0)
            lods.AddLODGroup(group);
        // The expected zero doubles as the mark of the step that removes the settings; the other
        // steps expect at least the realtime 10.
        if (step.combined == 0.0f)
            SetManagerPtrInContext(kLightmapSettings, nullptr);
        EXPECT_EQ(IsRealtimeProbeVolumeActive(), step.realtimeExpected) << step.what;
        const size_t before = Uploads();
        volume.UpdateVolume(0, true);
        EXPECT_EQ(Uploads() - before, step.uploads) << step.what;
        const int32_t buffer = int32_t(volume.GetCurrentBuffer());
        Texture3D* combined = TextureOf(volume, buffer);
        ASSERT_NE(combined, nullptr);
        EXPECT_NEAR(Texel(*combined, 0).w, step.combined, 1e-4f) << step.what;
        Texture3D* realtimeTexture = TextureOf(volume, 2 + buffer);
        ASSERT_EQ(realtimeTexture != nullptr, step.realtimeExpected) << step.what;
        const int32_t second = volume.FillShaderData().shTextures[1];
        if (realtimeTexture == nullptr)
        {
            // The shader's second texture is still bound without realtime data, so it falls back
            // to the default texture instead of an empty slot.
            EXPECT_EQ(second, GetDefaultTexEnv(3, false).textureID) << step.what;
            // The other buffer's realtime texture has to go as well. In the last step the current
            // buffer is 1, and this checks that slot 2, filled when realtime was turned on, has
            // been emptied.
            EXPECT_EQ(volume.GetTexture(2 + (1 - buffer)), kInstanceIDNone) << step.what;
            continue;
        }
        EXPECT_STREQ(realtimeTexture->GetName(), "LPPV_RealtimeSHCoefficients");
        EXPECT_NEAR(Texel(*realtimeTexture, 0).w, 10.0f, 1e-4f);
        EXPECT_EQ(second, realtimeTexture->GetTextureID());
    }
    // A removed group keeps its record: a fresh manager leaves the next tests without realtime.
    lods.RemoveLODGroup(group);
    LODGroupManager::Destroy();
    LODGroupManager::Create();
    SetManagerPtrInContext(kLightmapSettings, lightmaps);
    // The probes outlive the local array whose address they were given, so it is detached before
    // it goes out of scope.
    probes.SetRealtimeCoefficients(nullptr);
}

// A texture the device cannot make computes nothing and is tried again at the next update.
TEST_F(ProbeProxyVolumeTest, ATextureThatFailsToInitialiseComputesNothingAndIsTriedAgain)
{
    AddProbes();
    // Resolution 3 makes a texture 4 x 3 = 12 texels wide, which is not a power of two, and the
    // device now refuses such sizes.
    GetGraphicsCaps().npotTextureSupport = 0;
    ProbeProxyVolume volume(MakeGameObject());
    volume.SetResolutionMode(1);
    volume.SetCustomResolution(3, 1, 1);
    volume.SetRefreshMode(ProbeProxyVolume::kRefreshOnRequest);
    volume.SetDirty();
    {
        LogCapture log;
        volume.UpdateVolume(0, true);
        ASSERT_GE(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "NPOT Texture3D is not supported (12x1x1)");
    }
    EXPECT_EQ(Uploads(), 0u);
    // A failed update keeps the request, so the retry below needs no second SetDirty.
    EXPECT_TRUE(volume.IsDirty());

    GetGraphicsCaps().npotTextureSupport = 2;
    // A failed update doesn't switch buffers either, so the retry writes slot 1 again and replaces
    // the texture there with a new one.
    const InstanceID failed = volume.GetTexture(1);
    volume.UpdateVolume(0, true);
    EXPECT_NE(volume.GetTexture(1), failed);
    EXPECT_EQ(Uploads(), 1u);
    EXPECT_FALSE(volume.IsDirty());
    EXPECT_EQ(volume.FillShaderData().texelSize, 1.0f / 12.0f);
}

TEST_F(ProbeProxyVolumeTest, RefreshModesDecideWhenProbesAreRecomputed)
{
    AddProbes();
    GameObject& gameObject = MakeGameObject();
    ProbeProxyVolume onRequest(gameObject);
    onRequest.SetRefreshMode(ProbeProxyVolume::kRefreshOnRequest);
    ProbeProxyVolume automatic(gameObject);
    ProbeProxyVolume everyFrame(gameObject);
    everyFrame.SetRefreshMode(ProbeProxyVolume::kRefreshEveryFrame);
    ProbeVolumeManager::Create();
    ProbeVolumeManager& manager = *GetProbeVolumeManager();
    // The updates below are called directly, one volume at a time, so that uploads can be told
    // apart. The manager is needed because its callback passes the light-probe event on to the
    // volumes in its list.
    for (ProbeProxyVolume* volume : {&onRequest, &automatic, &everyFrame})
        manager.AddVolume(*volume);
    struct Step
    {
        const char* what;
        void (*action)(ProbeProxyVolume& onRequest);
        // Uploads of the three volumes in this frame.
        size_t onRequest, automatic, everyFrame;
    };
    // In the first frame the new bounds make the automatic volume compute, but not the one on
    // request. The probe event likewise reaches automatic volumes alone. A request lasts for one
    // computation, so the frame after it uploads nothing for that volume.
    const Step steps[] = {
        {"first frame", [](ProbeProxyVolume&) {}, 0, 1, 1},
        {"nothing changed", [](ProbeProxyVolume&) {}, 0, 0, 1},
        {"light probes updated", [](ProbeProxyVolume&) { GlobalCallbacks::Get().lightProbesUpdated.Invoke(); }, 0, 1,
         1},
        {"marked from outside", [](ProbeProxyVolume& volume) { volume.SetDirty(); }, 1, 0, 1},
        {"after the request", [](ProbeProxyVolume&) {}, 0, 0, 1},
    };
    for (const Step& step : steps)
    {
        step.action(onRequest);
        for (auto [volume, expected] : {std::pair{&onRequest, step.onRequest}, std::pair{&automatic, step.automatic},
                                        std::pair{&everyFrame, step.everyFrame}})
        {
            // Taken anew for each volume, so the difference is that volume's uploads and not the
            // frame's total.
            const size_t before = Uploads();
            volume->UpdateVolume(0, true);
            EXPECT_EQ(Uploads() - before, expected) << step.what;
        }
    }
    // The manager keeps raw pointers and outlives this test, so the volumes leave its list before
    // they are destroyed.
    for (ProbeProxyVolume* volume : {&onRequest, &automatic, &everyFrame})
        manager.RemoveVolume(*volume);
}

// Only a device of a supported type computes: on GL ES volumes keep their bounds and resolution,
// draw with the default sample and renderers find none.
TEST_F(ProbeProxyVolumeTest, TheManagersFrameComputesAndFindsVolumesOnlyWhereTheDeviceSupportsThem)
{
    for (int32_t shellApi : {kShellApiMetal, kShellApiGLES3})
    {
        UseDevice(shellApi, true);
        const bool supported = shellApi == kShellApiMetal;
        EXPECT_EQ(IsProbeVolumeSupported(), supported);
        AddProbes();
        // The tier allows volumes on both devices, which leaves the device type as the one thing
        // that can switch them off.
        EnableVolumesInTier();
        GameObject& owner = MakeGameObject(Vector3f(1.0f, 2.0f, 3.0f));
        GameObject& other = MakeGameObject();
        // Added first, so it takes index 0 and the volume under test gets 1; a lookup that
        // returned a fixed 0 would then be noticed.
        ProbeProxyVolume first(other);
        ProbeProxyVolume volume(owner);
        volume.SetBoundsMode(ProbeProxyVolume::kBoundsAutomaticWorld);
        ProbeVolumeManager::Create();
        ProbeVolumeManager& manager = *GetProbeVolumeManager();
        manager.AddVolume(first);
        manager.AddVolume(volume);
        // The scene preparation runs the manager's frame after the changed lights.
        PrepareSceneForRendering();
        EXPECT_EQ(manager.IsEnabledThisFrame(), supported);
        EXPECT_EQ(volume.GetIndex(), 1);
        EXPECT_EQ(volume.GetBoxCenter(), Vector3f(1.0f, 2.0f, 3.0f));
        // The unit box at density 1 gives one probe per axis. This and the centre hold on both
        // devices, as bounds and resolution don't depend on support.
        EXPECT_EQ(volume.GetResolution(0), 1u);
        ASSERT_EQ(manager.GetFrameData().entries.size(), 2u);
        // Entry 1 belongs to the volume with index 1. The reference points into the manager's
        // table and is good until the next update empties it.
        const LightProbeProxyVolumeSample& sample = manager.GetFrameData().entries[1];
        EXPECT_EQ(Uploads(), supported ? 2u : 0u);
        if (supported)
        {
            // Buffer 1 again, as this is the volume's first computation.
            EXPECT_EQ(sample.shTextures[0], TextureOf(volume, 1)->GetTextureID());
            EXPECT_EQ(sample.bounds.GetCenter(), Vector3f(1.0f, 2.0f, 3.0f));
        }
        else
        {
            EXPECT_EQ(sample.texelSize, LightProbeProxyVolumeSample::Default().texelSize);
            EXPECT_EQ(volume.GetTexture(0), kInstanceIDNone);
        }
        // A renderer's own game object first, then its override.
        GameObject& renderer = MakeGameObject();
        EXPECT_EQ(GetLightProbeProxyVolumeIndex(&owner, nullptr), supported ? 1 : -1);
        EXPECT_EQ(GetLightProbeProxyVolumeIndex(&renderer, &owner), supported ? 1 : -1);
        // Both objects have a volume here, and the renderer's own, index 0, wins over the
        // override's.
        EXPECT_EQ(GetLightProbeProxyVolumeIndex(&other, &owner), supported ? 0 : -1);
        EXPECT_EQ(GetLightProbeProxyVolumeIndex(&renderer, nullptr), -1);
        // Both volumes are locals of the loop body, so they are removed here, before the next
        // round destroys them and uses the manager again.
        manager.RemoveVolume(volume);
        manager.RemoveVolume(first);
    }
}

// Leaving last frame's table in place when the list is empty would show the render loops a sample
// of a volume that may be destroyed. The flag is refreshed too: it stays on without volumes and
// goes off once the graphics settings are gone.
TEST_F(ProbeProxyVolumeTest, TheFramesTableIsResetEveryFrameEvenWithoutVolumes)
{
    AddProbes();
    EnableVolumesInTier();
    GameObject& owner = MakeGameObject();
    ProbeProxyVolume volume(owner);
    ProbeVolumeManager::Create();
    ProbeVolumeManager& manager = *GetProbeVolumeManager();
    manager.AddVolume(volume);
    PrepareSceneForRendering();
    ASSERT_EQ(manager.GetFrameData().entries.size(), 1u);
    // Without volumes the render loops still read this frame's flag and an empty table.
    manager.RemoveVolume(volume);
    PrepareSceneForRendering();
    EXPECT_TRUE(manager.IsEnabledThisFrame());
    EXPECT_TRUE(manager.GetFrameData().entries.empty());
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    PrepareSceneForRendering();
    EXPECT_FALSE(manager.IsEnabledThisFrame());
}
} // namespace
