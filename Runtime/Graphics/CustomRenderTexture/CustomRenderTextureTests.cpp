/*
 * Drives custom render textures through their manager on a recording graphics device and checks
 * update counts, recorded draws and the zone arrays built for them. A global environment brings up
 * the object model, and the fixture then gives each test a fresh manager and frees the textures
 * and materials it made. Most tests configure a texture, hand it to the manager and step frames
 * with rising frame numbers, because a repeated number is skipped unless forced. Batching,
 * wrapping and sorting are also checked by calling their functions directly, without a frame step.
 */
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureManager.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Brings the object model up before the first test and takes it down after the last one. The
// fixture's factories need these classes registered before they can create a texture or material.
class CustomRenderTextureEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterRenderTextureClasses(registry);
                RegisterShaderClasses(registry);
                RegisterMaterialClasses(registry);
                RegisterCustomRenderTextureClass(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Registered during static initialisation, so it is in place before the tests are run. The test
// framework takes ownership of the environment, so nothing here deletes it.
testing::Environment* const g_CustomRenderTextureEnvironment =
    testing::AddGlobalTestEnvironment(new CustomRenderTextureEnvironment);

// Owns the textures and materials a test creates; tests hold plain references that end with the
// fixture.
class CustomRenderTextureTest : public RenderTextureTest
{
  protected:
    CustomRenderTextureTest()
    {
        CreateGlobalShaderPassContext();
        // A fresh manager for every test; the capabilities the fixture granted stay.
        const GraphicsCaps caps = GetGraphicsCaps();
        // Cleanup comes before initialisation so the previous manager's state is gone when the new
        // one is made. The capabilities above are copied by value, since a reference would show
        // whatever these two calls leave behind.
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        GetGraphicsCaps() = caps;
    }
    ~CustomRenderTextureTest() override
    {
        // Each texture leaves the manager before it is destroyed, so the manager keeps no pointer
        // to a dead object. This also runs for textures a test never added, as in the wrapping
        // test, so removal has to accept those.
        for (CustomRenderTexture* texture : m_Custom)
        {
            Manager().RemoveTexture(*texture);
            DestroySingleObject(texture);
        }
        for (Material* material : m_Materials)
            DestroySingleObject(material);
        DestroyGlobalShaderPassContext();
    }
    static CustomRenderTextureManager& Manager() { return *GetCustomRenderTextureManager(); }

    // The material is recorded for the destructor and referenced by textures through its instance
    // ID rather than by pointer.
    Material& MakeMaterial()
    {
        Material* material = Material::CreateMaterial(nullptr, 0);
        m_Materials.push_back(material);
        return *material;
    }
    // A 2D texture updated on request by a material of its own, initialised only on request.
    CustomRenderTexture& MakeCustom(const char* name, int32_t width = 64, int32_t height = 64)
    {
        Object* object =
            Object::Produce(nullptr, CustomRenderTexture::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        // The cast is valid because the object was produced from this very class type. The texture
        // is recorded before it is configured, so the destructor covers it from here on.
        auto& texture = *static_cast<CustomRenderTexture*>(object);
        m_Custom.push_back(&texture);
        texture.Reset();
        texture.OnCreatedOrLoaded(4);
        texture.SetName(name);
        texture.SetWidth(width);
        texture.SetHeight(height);
        texture.m_UpdateMaterial = MakeMaterial().GetInstanceID();
        texture.m_InitializationMode = CustomRenderTexture::kInitializationOnDemand;
        return texture;
    }
    // Returns the argument string of each recorded draw in call order. The middle number is six
    // per zone, so "0,96,1" stands for a batch of 16 zones.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const RecordingGfxDevice::Call& call : Calls("DrawNullGeometry"))
            draws.push_back(call.arguments);
        return draws;
    }

    std::vector<CustomRenderTexture*> m_Custom;
    std::vector<Material*> m_Materials;
};

// Builds a square zone that spans the full normalised depth: centre 0.5 and size 1 cover 0 to 1.
// Tests that need a thinner zone overwrite the z values.
CustomRenderTextureUpdateZone Zone(float x, float y, float size, bool swap = false, int32_t pass = -1)
{
    CustomRenderTextureUpdateZone zone;
    zone.center = Vector3f(x, y, 0.5f);
    zone.size = Vector3f(size, size, 1.0f);
    zone.swapBeforeDrawing = swap;
    zone.pass = pass;
    return zone;
}

TEST_F(CustomRenderTextureTest, OneFrameStepPerFrameUnlessForced)
{
    CustomRenderTexture& texture = MakeCustom("once");
    Manager().AddTexture(texture);
    // Adding the texture is enough to get its first update, without a request.
    Manager().UpdateFrame(1, 0.0f, false);
    EXPECT_EQ(Draws(), std::vector<std::string>{"0,6,1"});
    EXPECT_EQ(texture.m_UpdateCount, 1);
    // Frame 1 has already been stepped, so even an explicit request does not make the second call
    // with that number update anything.
    Manager().RequestUpdate(texture);
    Manager().UpdateFrame(1, 0.0f, false);
    EXPECT_EQ(texture.m_UpdateCount, 1);
    // The force flag lets the same frame number be stepped again, which brings the count to 2 and
    // records the second draw.
    Manager().UpdateFrame(1, 0.0f, true);
    EXPECT_EQ(texture.m_UpdateCount, 2);
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(CustomRenderTextureTest, ARecoveredDeviceQueuesEveryTextureByItsModes)
{
    CustomRenderTexture& requested = MakeCustom("requested");
    CustomRenderTexture& periodic = MakeCustom("periodic");
    periodic.m_UpdateMode = CustomRenderTexture::kUpdatePeriodic;
    // With a time step of zero in every frame, this period can never elapse, so any update of this
    // texture would come from the queueing itself.
    periodic.m_UpdatePeriod = 100.0f;
    Manager().AddTexture(requested);
    Manager().AddTexture(periodic);
    Manager().UpdateFrame(1, 0.0f, false);
    ASSERT_EQ(requested.m_UpdateCount, 1);
    // A new frame without a request leaves the on-demand texture alone, so the later rise to 2 can
    // only come from the recovery.
    Manager().UpdateFrame(2, 0.0f, false);
    EXPECT_EQ(requested.m_UpdateCount, 1);
    // The set-up list runs once a lost context is recovered.
    ReloadGraphicsResources(0);
    Manager().UpdateFrame(3, 0.0f, false);
    EXPECT_EQ(requested.m_UpdateCount, 2);
    EXPECT_EQ(periodic.m_UpdateCount, 0) << "a periodic texture waits for its period";
}

TEST_F(CustomRenderTextureTest, BatchesHoldAtMost16ZonesAndASwappingZoneStartsOne)
{
    CustomRenderTexture& texture = MakeCustom("zones");
    for (int32_t i = 0; i < 20; ++i)
        texture.m_UpdateZones.push_back(Zone(0.5f, 0.5f, 0.1f));
    // Zones 0 to 15 fill the first batch and 16 and 17 go into the second. Zone 18 swaps and so
    // opens the third, which zone 19 joins, and zone 20 needs a fourth because its pass differs.
    texture.m_UpdateZones[18].swapBeforeDrawing = true;
    texture.m_UpdateZones.push_back(Zone(0.5f, 0.5f, 0.1f, false, 3));
    texture.BuildZoneArrays();
    ASSERT_EQ(texture.m_Batches.size(), 4u);
    EXPECT_EQ(texture.m_Batches[0].zoneCount, 16);
    EXPECT_EQ(texture.m_Batches[1].zoneCount, 2);
    EXPECT_TRUE(texture.m_Batches[2].swapBeforeDrawing);
    EXPECT_EQ(texture.m_Batches[2].zoneCount, 2);
    EXPECT_EQ(texture.m_Batches[3].pass, 3);
    // Without wrapped copies, a zone's primitive ID equals its index in the list.
    EXPECT_EQ(texture.m_ZonePrimitiveIDs[20], 20.0f);

    Manager().AddTexture(texture);
    Manager().UpdateFrame(1, 0.0f, false);
    // One draw is recorded per batch, in batch order: 16, 2, 2 and 1 zones at six each give 96,
    // 12, 12 and 6.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"0,96,1", "0,12,1", "0,12,1", "0,6,1"}));

    // Without zones: one whole-texture zone, in pixels when the zone space is pixels.
    texture.m_UpdateZones.clear();
    texture.m_UpdateZoneSpace = CustomRenderTexture::kZoneSpacePixels;
    texture.BuildZoneArrays();
    ASSERT_EQ(texture.m_ZoneCenters.size(), 1u);
    // The texture is 64 by 64, so the fallback zone is centred at 32 and is 64 wide and high.
    EXPECT_EQ(texture.m_ZoneCenters[0], Vector4f(32.0f, 32.0f, 0.5f, 0.0f));
    EXPECT_EQ(texture.m_ZoneSizesAndRotations[0], Vector4f(64.0f, 64.0f, 1.0f, 0.0f));
}

TEST_F(CustomRenderTextureTest, WrappedZonesGetCopiesFromTheOppositeEdges)
{
    CustomRenderTexture& texture = MakeCustom("wrap", 256, 128);
    texture.m_WrapUpdateZones = true;
    texture.m_UpdateZones.push_back(Zone(0.05f, 0.5f, 0.2f));
    texture.BuildZoneArrays();
    // The zone spans -0.05 to 0.15 in x and crosses the left edge, so a copy one texture width to
    // the right covers the part that wraps. In y it stays well inside and gets no copy.
    ASSERT_EQ(texture.m_ZoneCenters.size(), 2u);
    EXPECT_FLOAT_EQ(texture.m_ZoneCenters[1].x, 1.05f);
    // A copy keeps the primitive ID of the zone it came from, here zone 0, although it has its own
    // array entry.
    EXPECT_EQ(texture.m_ZonePrimitiveIDs[1], 0.0f);

    // A corner zone: both axes and the diagonal.
    texture.m_UpdateZones[0] = Zone(0.95f, 0.02f, 0.2f);
    texture.BuildZoneArrays();
    // The entries are the zone itself, one copy per axis and the diagonal copy, which comes last:
    // 0.95 - 1 = -0.05 and 0.02 + 1 = 1.02.
    ASSERT_EQ(texture.m_ZoneCenters.size(), 4u);
    EXPECT_FLOAT_EQ(texture.m_ZoneCenters[3].x, -0.05f);
    EXPECT_FLOAT_EQ(texture.m_ZoneCenters[3].y, 1.02f);

    // In pixels the half-diagonal is measured in texture sizes too: a 40-pixel zone 30 pixels from
    // the left edge reaches over it (r = 0.088 of the width and height), 60 pixels away it does not.
    texture.m_UpdateZoneSpace = CustomRenderTexture::kZoneSpacePixels;
    texture.m_UpdateZones[0] = Zone(10.0f, 64.0f, 40.0f);
    texture.BuildZoneArrays();
    ASSERT_EQ(texture.m_ZoneCenters.size(), 2u);
    // In pixel space the copy is shifted by the texture width, 10 + 256 = 266.
    EXPECT_FLOAT_EQ(texture.m_ZoneCenters[1].x, 266.0f);
    texture.m_UpdateZones[0] = Zone(60.0f, 64.0f, 40.0f);
    texture.BuildZoneArrays();
    EXPECT_EQ(texture.m_ZoneCenters.size(), 1u);
}

TEST_F(CustomRenderTextureTest, APeriodicTextureUpdatesOnceItsPeriodHasElapsed)
{
    CustomRenderTexture& texture = MakeCustom("periodic");
    texture.m_UpdateMode = CustomRenderTexture::kUpdatePeriodic;
    texture.m_UpdatePeriod = 0.5f;
    Manager().AddTexture(texture);
    // The manager lists the texture as periodic as soon as it is added, before any frame is
    // stepped.
    ASSERT_EQ(Manager().GetPeriodicTextures().size(), 1u);
    // Updated whenever the accumulated 0.25 s steps reach 0.5 s.
    const int32_t expected[] = {0, 1, 1, 2, 2, 3};
    for (int32_t frame = 0; frame < 6; ++frame)
    {
        // Frame numbers start at 1 and rise, so no step is skipped as a repeat. The steps of 0.25
        // add up exactly in binary, so reaching 0.5 on every second frame does not depend on
        // rounding.
        Manager().UpdateFrame(frame + 1, 0.25f, false);
        EXPECT_EQ(texture.m_UpdateCount, expected[frame]) << frame;
    }
}

TEST_F(CustomRenderTextureTest, UpdatesRunAfterTheTexturesTheyRead)
{
    CustomRenderTexture& a = MakeCustom("a");
    CustomRenderTexture& b = MakeCustom("b");
    CustomRenderTexture& c = MakeCustom("c");
    CustomRenderTexture& free = MakeCustom("free");
    // The update material of a samples b.
    auto* material = static_cast<Material*>(ResolvePPtr(a.m_UpdateMaterial));
    // Sets the texture slot directly in the material's saved properties, which makes a depend on b
    // through its update material. The next line makes b depend on c through its initialisation
    // texture, so both routes are covered.
    material->GetSavedProperties().m_TexEnvs[FastPropertyName("_Source").index].m_Texture = b.GetInstanceID();
    b.m_InitializationTexture = c.GetInstanceID();
    for (CustomRenderTexture* texture : {&a, &b, &c, &free})
        Manager().AddTexture(*texture);
    Manager().UpdateFrame(1, 0.0f, false);
    // The sets hold direct links only: a lists b but not c, although c has to be updated before
    // both.
    EXPECT_EQ(a.m_Dependencies, std::set<InstanceID>{b.GetInstanceID()});
    EXPECT_EQ(b.m_Dependents, std::set<InstanceID>{a.GetInstanceID()});
    EXPECT_EQ(c.m_Dependents, std::set<InstanceID>{b.GetInstanceID()});

    dynamic_array<CustomRenderTexture*> order(kMemTempAlloc);
    for (CustomRenderTexture* texture : {&a, &b, &c, &free})
        order.push_back(texture);
    CustomRenderTextureManager::SortByDependencies(order);
    // The input order is a, b, c, free. Textures that read nothing come first and keep their input
    // order, then b follows c, and a follows b.
    EXPECT_EQ(std::vector<CustomRenderTexture*>(order.begin(), order.end()),
              (std::vector<CustomRenderTexture*>{&c, &free, &b, &a}));
}

TEST_F(CustomRenderTextureTest, DoubleBufferingKeepsASecondBufferNamedAfterTheTexture)
{
    CustomRenderTexture& texture = MakeCustom("paint");
    texture.m_DoubleBuffered = true;
    Manager().AddTexture(texture);
    Manager().UpdateFrame(1, 0.0f, false);
    ASSERT_NE(texture.m_SecondBuffer, nullptr);
    EXPECT_STREQ(texture.m_SecondBuffer->GetName(), "paint_2");
    EXPECT_EQ(texture.m_SecondBuffer->GetWidth(), 64);
    RenderTexture* second = texture.m_SecondBuffer;
    // Calling this again with unchanged settings must keep the existing buffer, which the pointer
    // comparison checks.
    texture.UpdateSecondBuffer();
    EXPECT_EQ(texture.m_SecondBuffer, second);
    // The update copies the second buffer into the texture before drawing.
    EXPECT_EQ(Calls("CopyTexture").size(), 1u);
    texture.m_DoubleBuffered = false;
    // Clearing the flag takes effect at this call, which drops the buffer and resets the pointer;
    // the saved pointer must not be used afterwards.
    texture.UpdateSecondBuffer();
    EXPECT_EQ(texture.m_SecondBuffer, nullptr);
}

TEST_F(CustomRenderTextureTest, AVolumeUpdatesTheSlicesItsZonesCoverFromTheLowestStart)
{
    CustomRenderTexture& volume = MakeCustom("volume", 16, 16);
    volume.SetDimension(3);
    volume.SetVolumeDepth(8);
    // The first zone covers depth 0.125 to 0.375 and the second 0.375 to 0.625, so together they
    // form one unbroken range.
    CustomRenderTextureUpdateZone zone = Zone(0.5f, 0.5f, 0.5f);
    zone.center.z = 0.25f;
    zone.size.z = 0.25f;
    volume.m_UpdateZones.push_back(zone);
    zone.center.z = 0.5f;
    volume.m_UpdateZones.push_back(zone);
    Manager().AddTexture(volume);
    Manager().UpdateFrame(1, 0.0f, false);
    // Slices 1 to 4: from 0.125 x 8 up to 0.625 x 8.
    EXPECT_EQ(Draws().size(), 4u);
    // The four slice draws belong to one update, so the count rises by one rather than once per
    // slice.
    EXPECT_EQ(volume.m_UpdateCount, 1);
}
} // namespace
