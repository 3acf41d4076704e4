/*
 * Checks the forward loop's shadows on a recording device, using small scenes with a receiver in
 * front of the camera. Some tests go through Run, which draws the whole loop with a shadow cache,
 * and then look at the recorded calls, the cache and the device's state. Others take the loop
 * through collection, preparation and rendering by hand, without a cache, to look at its entries
 * and keywords. Scenes are built in a fixed order: nodes and lights first, then LightEveryNode,
 * which links the two.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceShadows.h"
#include "Runtime/Camera/RenderLoops/ShadowMapTestFixture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace ForwardShaderRenderLoopShadowsTests
{

namespace
{
class ForwardShadowsTest : public ShadowMapTest
{
  protected:
    void SetUp() override
    {
        ShadowMapTest::SetUp();
        Tier().renderingPath = 1;
        // Without cascades a directional light's map is compared directly. The mask test turns
        // cascades on for the cases that need them.
        Tier().useCascadedShadowMaps = false;
        Level().shadowCascades = 1;
    }
    void TearDown() override
    {
        // The maps that Run left in the cache go first, while the base fixture's state is still
        // up.
        m_Cache.Clear();
        ShadowMapTest::TearDown();
    }

    // A lit receiver in front of the camera (which looks along +z from (0, 1, 10)).
    void AddReceiver(Shader& shader)
    {
        RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, 20.0f), {Slot(shader)});
        node.drawCallback = &RecordShadowTestDraw;
        node.lightmapIndex = 0xFFFF;
        node.realtimeLightmapIndex = 0xFFFF;
        // Collection skips nodes without this flag, so no light would gain a receiver and no map
        // would be drawn.
        node.rendererFlags |= kRendererReceiveShadows;
    }
    // Every node is lit by every visible light.
    void LightEveryNode()
    {
        PerNodeLighting& lighting = Data().perNodeLighting;
        for (uint32_t n = 0; n < Data().queue.GetNodeCount(); ++n)
        {
            lighting.lightOffsets.push_back(uint32_t(lighting.lightEntries.size()));
            for (size_t l = 0; l < Data().visibleLights.lights.size(); ++l)
                lighting.lightEntries.push_back(LightImportance{int32_t(l), 1.0f});
        }
        lighting.lightOffsets.push_back(uint32_t(lighting.lightEntries.size()));
    }
    // The camera's render-loop context with its shadow-culling data and object lists.
    RenderLoopContext& MakeShadowedContext(ShadowMapCache* cache)
    {
        RenderLoopContext& context = MakeContext(*m_Camera);
        context.shadowCullData = *Results().shadowCullData;
        context.shadowCache = cache;
        context.SetupSortParameters(0, false);
        BuildRenderObjectLists(context);
        return context;
    }
    void Run()
    {
        RenderLoopContext& context = MakeShadowedContext(&m_Cache);
        // Calls made while setting up the scene and context are dropped, so the tests count only
        // what the loop itself does.
        m_Device->ClearCalls();
        DoForwardShaderRenderLoop(context, context.opaqueObjects, Results(), true, false, false, 0);
    }
    // The forward loop of the opaque objects, its shadow receivers collected (the caller releases it).
    ForwardShaderRenderLoop* PrepareLoopWithReceivers()
    {
        // Without a cache each map belongs to its loop entry, so a test that prepares several
        // loops can't pick up a map from an earlier one.
        RenderLoopContext& context = MakeShadowedContext(nullptr);
        ForwardShaderRenderLoop* loop = PrepareForwardShaderRenderLoop(context, context.opaqueObjects);
        CollectForwardShadowReceivers(*loop);
        return loop;
    }

    // A shadowed main directional light, one caster and one receiver, every node lit by it.
    VisibleLight AddShadowedSunScene()
    {
        Shader& shader = MakePassShader({"FORWARDBASE", "SHADOWCASTER"});
        Results();
        VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown);
        light.cullingMask = ~0u;
        AddCaster(light, AABB(Vector3f(0.0f, 1.0f, 20.0f), Vector3f(0.5f, 0.5f, 0.5f)), {Slot(shader)});
        // The list stores a copy, so changes made to the light after this line would not reach the
        // scene.
        Data().visibleLights.lights.push_back(light);
        Data().visibleLights.mainLightFlag = 1;
        AddReceiver(shader);
        LightEveryNode();
        return light;
    }

    ShadowMapCache m_Cache;
};

TEST_F(ForwardShadowsTest, ShadowedDirectionalLightRendersItsMapBeforeTheReceiversAndCachesIt)
{
    const VisibleLight light = AddShadowedSunScene();
    Run();

    std::vector<std::string> calls;
    for (const RecordingGfxDevice::Call& call : m_Device->GetCalls())
    {
        // Of the clears, only one with these exact arguments is kept, the shadow map's; other
        // clears would shift the indices checked below.
        if (call.name == "Draw" || call.name == "ExecuteAsync" ||
            (call.name == "Clear" && call.arguments == "7,(1 1 1 1),1,0"))
            calls.push_back(call.name + "(" + call.arguments + ")");
    }
    // The shadow map (its caster batch draws the caster's node 0), then the receiver.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "Clear(7,(1 1 1 1),1,0)");
    EXPECT_EQ(calls[1], "ExecuteAsync(1)");
    EXPECT_EQ(calls[2], "Draw(0,0)");
    // Caster and receiver both record as Draw(0,0), so only their position tells them apart. The
    // last call is checked rather than a fixed index, because the receivers' own ExecuteAsync can
    // come in between.
    EXPECT_EQ(calls.back(), "Draw(0,0)");
    EXPECT_EQ(m_Device->GetFrameStats().draw.shadowCasters, 1u);

    // The map outlives the loop because it went to the cache, not to the loop's entry.
    const CachedShadowData* cached = m_Cache.Find(int32_t(light.light->m_OwnerInstanceID));
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->shadowMap, nullptr);
    EXPECT_STREQ(cached->shadowMap->GetName(), "Shadowmap");
    const Matrix4x4f& receiverMatrix =
        m_Device->GetBuiltinParamValues().matrices[BuiltinMatrixIndex("vorun_WorldToShadow0")];
    EXPECT_EQ(receiverMatrix, cached->worldToShadow[0]);
    // The keyword that the receivers' pass needed must not stay on for whatever draws next.
    EXPECT_FALSE(GetGlobalShaderPassContext().keywords.IsEnabled(kShaderKeywordShadowsDepth));
}

TEST_F(ForwardShadowsTest, TheReceiversDrawIntoTheTargetThatWasActiveBeforeTheShadowMaps)
{
    AddShadowedSunScene();
    // Starts from a known target, whose surfaces are then compared by identity after the loop.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    const RenderSurfaceHandle color = m_Device->GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle depth = m_Device->GetActiveRenderDepthSurface();
    Run();
    // Without this check the test would also pass if no map had been drawn and the target had
    // never changed.
    ASSERT_EQ(m_Device->GetFrameStats().draw.shadowCasters, 1u) << "the light's map was drawn";
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0).object, color.object);
    EXPECT_EQ(m_Device->GetActiveRenderDepthSurface().object, depth.object);
}

TEST_F(ForwardShadowsTest, LightsWithoutShadowsRenderNoMap)
{
    Shader& shader = MakePassShader({"FORWARDBASE", "SHADOWCASTER"});
    Results();
    // The final 0 is the shadow type, which HasShadows rejects. The caster stays in the scene, so
    // the missing type alone is what prevents a map.
    VisibleLight light = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown, 0);
    AddCaster(light, AABB(Vector3f(0.0f, 1.0f, 20.0f), Vector3f(0.5f, 0.5f, 0.5f)), {Slot(shader)});
    Data().visibleLights.lights.push_back(light);
    Data().visibleLights.mainLightFlag = 1;
    AddReceiver(shader);
    LightEveryNode();
    Run();
    EXPECT_EQ(m_Device->CountCalls("ExecuteAsync"), 1u) << "only the receivers' render job";
    EXPECT_EQ(m_Cache.GetSize(), 0u);
}

// The main light's receivers sample its screen-space mask only when the cascades were collected
// into one; without cascades they compare against its shadow map, and without a mask (collector
// disabled) they get no shadows.
TEST_F(ForwardShadowsTest, TheMainLightsReceiversSampleTheMaskOnlyWhenOneWasCollected)
{
    // The first three fields are the setup. The others are what ApplyLightShadows must return and
    // which of the two keywords it must leave on.
    struct Case
    {
        const char* name;
        bool cascades;
        int32_t collectorMode;
        bool applied;
        bool screen;
        bool depth;
    };
    // In the last case the cascades are drawn but the collector returns no mask, so the entry has
    // no texture, ApplyLightShadows returns false and both keywords stay off.
    const Case cases[] = {{"no cascades", false, 1, true, false, true},
                          {"collected cascades", true, 1, true, true, false},
                          {"collector disabled", true, 0, false, false, false}};
    LogCapture log;
    AddShadowedSunScene();
    m_Settings->m_ScreenSpaceShadows.m_Shader = MakePassShader({"ALWAYS"}).GetInstanceID();
    GetRenderManager()->SetCurrentCamera(m_Camera);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tier().useCascadedShadowMaps = c.cascades;
        m_Settings->m_ScreenSpaceShadows.m_Mode = c.collectorMode;
        // Each case needs a new loop, because flags and entries keep what an earlier run set in
        // them.
        ForwardShaderRenderLoop* loop = PrepareLoopWithReceivers();
        PrepareForwardShadowedLights(*loop, Results());
        RenderForwardShadowMaps(*loop, 0);

        ShaderPassContext passContext;
        // Stands for a keyword left over from a point light. It has to be gone in every case,
        // including the one where no shadows are applied.
        passContext.keywords.Enable(kShaderKeywordShadowsCube);
        EXPECT_EQ(
            ApplyLightShadows(*loop, passContext, m_Device->GetBuiltinParamValuesForWrite(), loop->mainShadowedLight),
            c.applied);
        EXPECT_EQ(passContext.keywords.IsEnabled(kShaderKeywordShadowsScreen), c.screen);
        EXPECT_EQ(passContext.keywords.IsEnabled(kShaderKeywordShadowsDepth), c.depth);
        EXPECT_FALSE(passContext.keywords.IsEnabled(kShaderKeywordShadowsCube));
        // The entries give back their maps and jobs before the loop that holds them is released.
        CleanupForwardShadows(*loop);
        GetGfxDevice().ReleaseAsyncCommandArg(loop);
        CleanupScreenSpaceShadowCollector();
    }
    // The current camera is global state and would otherwise carry over into later tests.
    GetRenderManager()->SetCurrentCamera(nullptr);
    // Only the last case disables the collector, so one message is expected over the three.
    EXPECT_EQ(log.CountMessage("Screenspace cascaded shadow map support is disabled in graphics settings"), 1u);
}

// A shadowed point light 10 from the camera with a range of 5 lies well inside the shadow distance
// of 40: its receivers collect it as a shadowed light.
TEST_F(ForwardShadowsTest, APointLightFartherThanItsRangeInsideTheShadowDistanceCastsShadows)
{
    Level().pixelLightCount = 4;
    Shader& shader = MakePassShader({"FORWARDBASE", "FORWARDADD", "SHADOWCASTER"});
    Results();
    VisibleLight light = MakeLight(kLightPoint, Vector3f(0.0f, 3.0f, 20.0f), Quaternionf::identity);
    light.cullingMask = ~0u;
    // Additional lights are collected only with this set; a main light does not need it.
    light.shadowsVisible = 1;
    AddCaster(light, AABB(Vector3f(0.0f, 1.0f, 20.0f), Vector3f(0.5f, 0.5f, 0.5f)), {Slot(shader)});
    Data().visibleLights.lights.push_back(light);
    AddReceiver(shader);
    LightEveryNode();
    // The light's depth is 20 - 10 = 10, so its nearest reach is 10 - 5 = 5. The test 40 < 5 is
    // false, and the light gets an entry.
    ForwardShaderRenderLoop* loop = PrepareLoopWithReceivers();
    ASSERT_EQ(loop->otherShadowedLights.size(), 1u);
    // The shared data is compared because the entry points at the copy in the visible light list,
    // not at the local light.
    EXPECT_EQ(loop->otherShadowedLights[0].light->light, light.light);
    // Only collection has run, so the entries hold no map or job and need no cleanup first.
    GetGfxDevice().ReleaseAsyncCommandArg(loop);
}
} // namespace

namespace
{
// The light's shadowmask channel selector as each draw of the receiver saw it.
std::vector<Vector4f>& SelectorsAtDraws()
{
    static std::vector<Vector4f> selectors;
    return selectors;
}

void RecordSelectorDraw(const RenderNodeQueue&, uint32_t, uint32_t, int32_t)
{
    // The value is read during the draw, since the next pass overwrites it.
    SelectorsAtDraws().push_back(GetGfxDevice().GetBuiltinParamValues().vectors[OcclusionMaskSelectorIndex()]);
}
} // namespace

// The base pass selects the main light's shadowmask channel and each additive pass its own light's;
// only a mixed light in shadowmask mode keeps its channel, every other light reads channel 0.
TEST_F(ForwardShadowsTest, EachLitPassSelectsItsLightsShadowmaskChannel)
{
    // A value that no case should produce, so a pass that fails to write its selector shows up as
    // a mismatch.
    const Vector4f untouched(9.0f, 9.0f, 9.0f, 9.0f);
    Level().pixelLightCount = 4;
    for (const ShadowmaskChannelCase& c : kShadowmaskChannelCases)
    {
        for (const bool additive : {false, true})
        {
            // Each round builds its scene from nothing; otherwise lights and nodes of earlier
            // rounds would add draws.
            ResetResults();
            Shader& shader = MakePassShader({"FORWARDBASE", "FORWARDADD"});
            Results();
            VisibleLight sun = MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kPointingDown, 0);
            VisibleLight point = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 18.0f), Quaternionf::identity, 0);
            for (VisibleLight* light : {&sun, &point})
            {
                light->cullingMask = ~0u;
                light->lightmapBakeType = 4;
                light->occlusionMaskChannel = 0;
            }
            VisibleLight& tested = additive ? point : sun;
            tested.lightmapBakeType = c.bakeType;
            tested.mixedLightingMode = c.mixedMode;
            tested.isBaked = 1;
            tested.occlusionMaskChannel = c.channel;
            Data().visibleLights.lights.push_back(sun);
            Data().visibleLights.mainLightFlag = 1;
            // The point light joins only in the additive round, so the base round has exactly one
            // draw to check.
            if (additive)
                Data().visibleLights.lights.push_back(point);
            AddReceiver(shader);
            // No caster is added here, so the receiver is node 0.
            Data().queue.GetNode(0).drawCallback = &RecordSelectorDraw;
            LightEveryNode();
            m_Device->GetBuiltinParamValuesForWrite().vectors[OcclusionMaskSelectorIndex()] = untouched;
            SelectorsAtDraws().clear();
            Run();
            // One draw for the base pass, and a second for the point light's additive pass. The
            // last one is the tested light's in both rounds.
            ASSERT_EQ(SelectorsAtDraws().size(), additive ? 2u : 1u)
                << "bake type " << c.bakeType << " additive " << additive;
            EXPECT_EQ(SelectorsAtDraws().back(), c.expected)
                << "bake type " << c.bakeType << " mixed mode " << c.mixedMode << " channel " << c.channel
                << " additive " << additive;
        }
    }
}

} // namespace ForwardShaderRenderLoopShadowsTests
