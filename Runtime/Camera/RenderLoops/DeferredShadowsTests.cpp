// The deferred loops' shadowed lights on the recording device: a shadow-casting light the
// camera's cache does not hold gets its map rendered before it is drawn, bound for the light
// shader and kept by the cache.
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"

#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceShadows.h"
#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Camera/RenderLoops/ShadowMapTestFixture.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"
#include "Runtime/Shaders/Material/Material.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Runs the deferred and pre-pass loops over a scene with a shadowed light. A test sets the tier,
// builds the scene with SetUpScene, calls Run, then reads the recorded calls, the frame statistics
// and m_Cache. Run leaves the camera stack open, so a test that counts pooled textures has to
// close it first.
class DeferredShadowsTest : public ShadowMapTest
{
  protected:
    void SetUp() override
    {
        ShadowMapTest::SetUp();
        Tier().useCascadedShadowMaps = false;
        Level().shadowCascades = 1;
        GetGraphicsCaps().maxRenderTargets = 8;
        m_Device->SetRendererKind(kGfxRendererNull);
        using namespace ShaderTest;
        // One two-pass shader is registered for both the deferred and the legacy deferred setting,
        // so either branch of Run finds a light shader.
        Shader* lighting = BuildShader(ShaderOf("Hidden/Internal-DeferredLighting",
                                                {SubShaderOf({NormalPass("A", nullptr), NormalPass("B", nullptr)})}));
        m_Shaders.push_back(lighting);
        m_Settings->m_Deferred.m_Shader = lighting->GetInstanceID();
        m_Settings->m_LegacyDeferred.m_Shader = lighting->GetInstanceID();
        m_Settings->m_DeferredReflections.m_Mode = 0;
        Shader* collector = BuildShader(
            ShaderOf("Hidden/Internal-ScreenSpaceShadows", {SubShaderOf({NormalPass("Collect", nullptr)})}));
        m_Shaders.push_back(collector);
        m_Settings->m_ScreenSpaceShadows.m_Shader = collector->GetInstanceID();
        m_Settings->m_ScreenSpaceShadows.m_Mode = 1;
    }
    void TearDown() override
    {
        // The stack is still open here when a test never closed it or a failed ASSERT returned
        // early. The loop leaves the camera target active, so it is deactivated before the stack
        // gives its textures back.
        if (m_Stack.has_value())
        {
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
            m_Stack.reset();
        }
        // The cache is a fixture member and outlives this call, so the textures it still holds are
        // returned here, ahead of the base teardown.
        m_Cache.Clear();
        CleanupScreenSpaceShadowCollector();
        for (int32_t type : {kBuiltinShaderDeferred, kBuiltinShaderLegacyDeferred})
        {
            if (Material* material = GetBuiltinRenderPathMaterial(type, 1))
                DestroySingleObject(material);
        }
        ShadowMapTest::TearDown();
    }

    // A directional light casting onto a receiver in front of the camera, drawn by the path.
    const VisibleLight& SetUpScene(std::vector<const char*> modes)
    {
        Shader& shader = MakePassShader(modes);
        Results();
        VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown);
        light.cullingMask = ~0u;
        light.inView = 1;
        AddCaster(light, AABB(Vector3f(0.0f, 1.0f, 20.0f), Vector3f(0.5f, 0.5f, 0.5f)), {Slot(shader)});
        // The list takes a copy, so later changes to the local light do not reach the loop.
        Data().visibleLights.lights.push_back(light);
        Data().visibleLights.mainLightFlag = 1;
        Data().visibleLights.counts[kVisibleDirectionalLights] = 1;
        // The receiver sits at height 0, straight below the caster centred at height 1, with the
        // light pointing down on both.
        RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, 20.0f), {Slot(shader)});
        node.drawCallback = &RecordShadowTestDraw;
        node.lightmapIndex = 0xFFFF;
        node.realtimeLightmapIndex = 0xFFFF;
        node.rendererFlags |= kRendererReceiveShadows;
        PerNodeLighting& lighting = Data().perNodeLighting;
        // There is one offset more than there are nodes: the single node here needs two. All are
        // zero, so no node has light entries of its own. A test that adds a node afterwards must
        // push another offset.
        while (lighting.lightOffsets.size() < Data().queue.GetNodeCount() + 1)
            lighting.lightOffsets.push_back(0);
        // The reference is to the first light, which is the new one only if the list was empty
        // before. It dangles once the list is cleared or reallocated.
        return Data().visibleLights.lights[0];
    }

    // Draws the scene through the chosen loop and checks how many objects were left for the
    // forward loop.
    void Run(bool prePass, uint32_t expectedLeftovers = 0)
    {
        m_Stack.emplace(*m_Camera);
        RenderLoopContext& context = MakeContext(*m_Camera);
        context.shadowCullData = *Results().shadowCullData;
        // The context just points at the fixture's cache, so what the loop stores there can still
        // be inspected after the context is done.
        context.shadowCache = &m_Cache;
        context.SetupSortParameters(0, false);
        BuildRenderObjectLists(context);
        // Calls recorded during setup are dropped, so a test that searches for clears sees those
        // of the loop alone.
        m_Device->ClearCalls();
        RenderObjectList leftovers;
        DeferredLoopOutput output;
        if (prePass)
            DoPrePassRenderLoop(context, context.opaqueObjects, leftovers, Results(), output);
        else
            DoDeferredShadingRenderLoop(context, context.opaqueObjects, leftovers, Results(), output);
        EXPECT_EQ(leftovers.size(), expectedLeftovers);
    }

    // Declared before m_Stack, so it is destroyed after it.
    ShadowMapCache m_Cache;
    std::optional<CameraStackScope> m_Stack;
};

// A directional light without cascades in the tier gives its screen-space mask back after it is
// drawn; with cascades and a forward leftover receiving shadows the cache keeps the mask.
TEST_F(DeferredShadowsTest, BothPathsRenderTheLightsMapAndMaskBeforeDrawingItAndTheCacheKeepsWhatLeftoversNeed)
{
    struct Case
    {
        bool prePass;
        std::vector<const char*> modes;
        // Turns on two things at once: cascades in the tier, and a second, forward-only object
        // that receives shadows.
        bool cascadedWithReceivingLeftover;
    };
    const Case cases[] = {
        {false, {"DEFERRED", "SHADOWCASTER"}, false},
        {true, {"PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER"}, false},
        {false, {"DEFERRED", "SHADOWCASTER"}, true},
    };
    for (const Case& c : cases)
    {
        // The path number has to agree with the shader modes of the case: 2 goes with the PREPASS
        // modes, 3 with DEFERRED.
        Tier().renderingPath = c.prePass ? 2 : 3;
        Tier().useCascadedShadowMaps = c.cascadedWithReceivingLeftover;
        const VisibleLight& light = SetUpScene(c.modes);
        if (c.cascadedWithReceivingLeftover)
        {
            // This shader has no DEFERRED pass, so the node ends up in the leftovers and Run is
            // told to expect 1 instead of 0.
            RenderNode& forward = AddNode(Vector3f(0.0f, 0.0f, 18.0f), {Slot(MakePassShader({"FORWARDBASE"}))});
            forward.drawCallback = &RecordShadowTestDraw;
            forward.lightmapIndex = 0xFFFF;
            forward.realtimeLightmapIndex = 0xFFFF;
            forward.rendererFlags |= kRendererReceiveShadows;
            // Two nodes need three offsets, and SetUpScene filled in two.
            Data().perNodeLighting.lightOffsets.push_back(0);
        }
        // The counter may carry over from the previous case, so the check uses the difference.
        const auto castersBefore = m_Device->GetFrameStats().draw.shadowCasters;
        const int32_t taken = GetRenderBufferManager().GetTakenCount();
        Run(c.prePass, c.cascadedWithReceivingLeftover ? 1u : 0u);
        EXPECT_EQ(m_Device->GetFrameStats().draw.shadowCasters - castersBefore, 1u) << c.prePass;
        bool clearedMap = false;
        bool clearedMask = false;
        // The two clears are recognised by their exact recorded arguments. Their order and number
        // do not matter, but a change in how the device formats a call would fail the test.
        for (const RecordingGfxDevice::Call& call : m_Device->GetCallsNamed("Clear"))
        {
            clearedMap |= call.arguments == "7,(1 1 1 1),1,0";
            clearedMask |= call.arguments == "1,(1 0 1 0),1,0";
        }
        EXPECT_TRUE(clearedMap) << c.prePass;
        EXPECT_TRUE(clearedMask) << c.prePass;
        const CachedShadowData* cached = m_Cache.Find(int32_t(light.light->m_OwnerInstanceID));
        if (c.cascadedWithReceivingLeftover)
        {
            // These are assertions because the pointers are dereferenced next; TearDown closes the
            // stack if one returns early.
            ASSERT_NE(cached, nullptr);
            ASSERT_NE(cached->shadowMap, nullptr);
            // The name shows that the cache holds the screen-space mask, not the map rendered from
            // the light.
            EXPECT_STREQ(cached->shadowMap->GetName(), "Screenspace ShadowMap");
        }
        else
            EXPECT_EQ(cached, nullptr) << c.prePass;

        // The cache must be emptied before counting, since in the cascaded case it still owns the
        // mask and the total would not match.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Stack.reset();
        m_Cache.Clear();
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), taken) << "every texture went back to the pool";
        // The next case needs an empty light list, or SetUpScene would return the old light. The
        // reference held in this iteration is invalid from here on.
        ResetResults();
        m_Results.reset();
        Data().visibleLights.lights.clear();
    }
}

TEST_F(DeferredShadowsTest, WithoutShadowsInTheQualityLevelNoMapIsRendered)
{
    Tier().renderingPath = 3;
    Level().shadows = 0;
    const VisibleLight& light = SetUpScene({"DEFERRED", "SHADOWCASTER"});
    Run(false);
    EXPECT_EQ(m_Cache.Find(int32_t(light.light->m_OwnerInstanceID)), nullptr);
    EXPECT_EQ(m_Device->GetFrameStats().draw.shadowCasters, 0u);
}

TEST_F(DeferredShadowsTest, WithoutACameraCacheTheRenderedMapGoesBackToThePool)
{
    Tier().renderingPath = 3;
    SetUpScene({"DEFERRED", "SHADOWCASTER"});
    const int32_t taken = GetRenderBufferManager().GetTakenCount();
    // Repeats the steps of Run without setting a shadow cache on the context, which is the
    // condition under test.
    m_Stack.emplace(*m_Camera);
    RenderLoopContext& context = MakeContext(*m_Camera);
    context.shadowCullData = *Results().shadowCullData;
    context.SetupSortParameters(0, false);
    BuildRenderObjectLists(context);
    RenderObjectList leftovers;
    DeferredLoopOutput output;
    const auto castersBefore = m_Device->GetFrameStats().draw.shadowCasters;
    DoDeferredShadingRenderLoop(context, context.opaqueObjects, leftovers, Results(), output);
    // The map is still rendered without a cache; it just has nowhere to stay afterwards.
    EXPECT_EQ(m_Device->GetFrameStats().draw.shadowCasters - castersBefore, 1u);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    m_Stack.reset();
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), taken) << "the G-buffer and the shadow map are returned";
}

TEST(DeferredShadowedLightsTest, NonEmptyReceiverBoundsGrowAndLightsWithoutAShadowIndexGetNoJob)
{
    QualitySettings quality{kMemBaseObject, kCreateObjectDefault};
    // Shadows are enabled in the level, so the missing job below comes from the light's shadow
    // index and not from the quality setting.
    quality.GetLevelsForWrite().emplace_back().shadows = 2;
    SetManagerPtrInContext(kQualitySettings, &quality);
    SharedLightData* data = SharedLightData::Create(MemLabelId(kMemTempJobAlloc));
    VisibleLights lights;
    VisibleLight& light = lights.lights.emplace_back();
    light.light = data;
    light.inView = 1;
    light.shadowIndex = -1;
    lights.counts[kVisibleDirectionalLights] = 1;
    CullResults results;
    MinMaxAABB bounds;
    // A single point makes minimum and maximum equal. The call widens the box by 0.01 on each
    // side, so x = 1 gives a minimum of 0.99 and z = 3 a maximum of 3.01.
    bounds.Encapsulate(Vector3f(1.0f, 2.0f, 3.0f));
    dynamic_array<DeferredShadowedLight> out{MemLabelId(kMemTempAlloc)};
    PrepareDeferredShadowedLights(out, lights, results, nullptr, bounds);
    // The light still gets an entry, with both shadow pointers null.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].shadowJob, nullptr);
    EXPECT_EQ(out[0].cachedShadow, nullptr);
    EXPECT_FLOAT_EQ(bounds.m_Min.x, 0.99f);
    EXPECT_FLOAT_EQ(bounds.m_Max.z, 3.01f);

    MinMaxAABB empty;
    PrepareDeferredShadowedLights(out, lights, results, nullptr, empty);
    EXPECT_TRUE(IsEmptyShadowBounds(empty)) << "empty bounds stay empty";
    ReleaseDeferredShadowedLights(out);
    EXPECT_TRUE(out.empty());
    data->Release();
    // The settings object lives on this function's stack, so the manager pointer must not outlast
    // it.
    SetManagerPtrInContext(kQualitySettings, nullptr);
}
} // namespace

// Each deferred light selects its shadowmask channel before it is drawn: a mixed light in
// shadowmask mode its own, any other light channel 0.
TEST_F(DeferredShadowsTest, EachLightSelectsItsShadowmaskChannel)
{
    const int32_t selector = OcclusionMaskSelectorIndex();
    // The value is used as an array index below, so a negative one has to stop the test.
    ASSERT_GE(selector, 0);
    Tier().renderingPath = 3;
    Level().shadows = 0;
    for (const ShadowmaskChannelCase& c : kShadowmaskChannelCases)
    {
        ResetResults();
        SetUpScene({"DEFERRED", "SHADOWCASTER"});
        // SetUpScene returns a const reference, so the light is fetched again to be modified in
        // place.
        VisibleLight& light = Data().visibleLights.lights[0];
        light.lightmapBakeType = c.bakeType;
        light.mixedLightingMode = c.mixedMode;
        light.isBaked = 1;
        light.occlusionMaskChannel = c.channel;
        // A value that no case should expect is planted first. If the loop failed to set the
        // selector, the result of the previous case could otherwise pass for this one.
        m_Device->GetBuiltinParamValuesForWrite().vectors[selector] = Vector4f(9.0f, 9.0f, 9.0f, 9.0f);
        Run(false);
        m_Stack.reset();
        EXPECT_EQ(m_Device->GetBuiltinParamValues().vectors[selector], c.expected)
            << "bake type " << c.bakeType << " mixed mode " << c.mixedMode;
    }
}
