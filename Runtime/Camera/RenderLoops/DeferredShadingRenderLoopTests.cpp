/*
 * Checks the deferred shading path from rule helpers up to whole loops. The rule tests call plain
 * functions on hand-made lights, nodes and probes. The loop tests share one flow: a camera, nodes
 * and lights are set up, Prepare builds the render context from them, Run returns the node indices
 * left over for the forward loop, and Drawn() tells which nodes were drawn. Device calls, pool
 * counts and held temporary textures are then compared with the expectation. Nodes and lights must
 * be in place before Prepare, and calls recorded during set-up are cleared before those of the run
 * are read.
 */
#include "Runtime/Camera/RenderLoops/DeferredShadingTestFixture.h"

namespace DeferredShadingRenderLoopTests
{
using namespace DeferredShadingTestFixture;

TEST(DeferredLightLayersTest, TheFirstFourLayersOfTheMaskGetStencilBitsThreeToZero)
{
    const uint32_t mask = (1u << 3) | (1u << 8) | (1u << 9) | (1u << 12) | (1u << 20);
    const LightLayerStencilTable table = BuildLightLayerStencilTable(mask);
    // The count covers the fifth layer too, although only four stencil bits exist; that layer is
    // told apart by its -1.
    EXPECT_EQ(table.count, 5);
    EXPECT_EQ(table.layerMask, mask);
    // Pairs of layer and stencil bit. Layer 20 comes fifth and gets -1 like layers 0 and 31, which
    // the mask does not hold.
    const std::pair<int32_t, int32_t> expected[] = {{3, 3}, {8, 2}, {9, 1}, {12, 0}, {20, -1}, {0, -1}, {31, -1}};
    for (const auto& [layer, bit] : expected)
        EXPECT_EQ(table.stencilBits[layer], bit) << "layer " << layer;

    // A light that leaves out layers 8 and 20 excludes bit 2 only (20 has no bit); all layers: none.
    EXPECT_EQ(LightExcludedLayerStencilBits(~((1u << 8) | (1u << 20)), table), 1 << 2);
    EXPECT_EQ(LightExcludedLayerStencilBits(~0u, table), 0);

    VisibleLights lights;
    EXPECT_EQ(ComputeLightLayerMask(lights), 0u);
    lights.lights.emplace_back().cullingMask = ~(1u << 8);
    lights.lights.emplace_back().cullingMask = 0;
    lights.lights.emplace_back().cullingMask = ~(1u << 3);
    // The result gathers the layers that some light leaves out, so the masks are inverted and
    // or'ed. An inverted 0 would set all 32 bits, and the four stencil bits would then go to
    // layers 0 to 3 instead of 3 and 8.
    EXPECT_EQ(ComputeLightLayerMask(lights), (1u << 8) | (1u << 3)) << "a mask of 0 is skipped";
}

TEST_F(DeferredShadingRenderLoopTest, ObjectsWithoutADeferredSubShaderAndMixedLitLightmappedOnesAreLeftOver)
{
    Camera& camera = MakeCamera();
    SharedMaterialData& deferred = DeferredMaterial();
    SharedMaterialData& forward = ForwardMaterial();
    AddDrawnNode(deferred);
    AddDrawnNode(forward);
    // The second argument is the lightmap index: 0 makes node 2 a lightmapped object, while 0xFFFF
    // stands for no lightmap.
    AddDrawnNode(deferred, 0);
    // Bake kind 1 makes the main light a mixed one, which sends lightmapped node 2 forward. Node 1
    // is left over in either run because its shader has no deferred sub-shader.
    AddLight(kLightDirectional).bakeKind = 1;
    RenderLoopContext& context = Prepare(camera);
    ASSERT_EQ(context.opaqueObjects.size(), 3u);
    EXPECT_EQ(Run(context), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{0u})) << "only the unlightmapped deferred object fills the G-buffer";

    // Without the mixed main light the lightmapped object stays in the G-buffer too.
    Data().visibleLights.lights[0].bakeKind = 0;
    // Drawn() keeps adding up over runs, so node 0 of the first run would otherwise be counted
    // again.
    Drawn().clear();
    RenderLoopContext& again = Prepare(camera);
    EXPECT_EQ(Run(again), (std::vector<int32_t>{1}));
    std::vector<uint32_t> drawn = Drawn();
    // Which nodes were drawn matters here, not their order, so the list is sorted before the
    // comparison.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0u, 2u}));
}

TEST_F(DeferredShadingRenderLoopTest, TheDispatchDrawsTheLeftoversForwardAfterTheGBuffer)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(ForwardMaterial(), 0xFFFF, 0, -3.0f);
    AddDrawnNode(DeferredMaterial(), 0xFFFF, 0, -6.0f);
    Dispatch(camera, kRenderPathDeferredShading);
    // Node 0 lies at z -3 and node 1 at -6, so an order by distance alone would give 0, 1. The
    // reverse shows that the G-buffer is complete before the forward loop draws its leftovers.
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{1u, 0u}));
}

TEST_F(DeferredShadingRenderLoopTest, GBufferTargetsHaveTheirFormatsAndTheShadowmaskTargetNeedsFiveTargets)
{
    struct Case
    {
        int32_t maxTargets;
        bool shadowmaskLight;
        bool rgb10a2;
        int32_t expectedTargets;
        std::vector<int32_t> leftovers;
    };
    // Without a shadowmask light the mode is 0 and four targets are enough. With one, eight
    // available targets give mode 1 and the fifth target; four give mode 2, where node 1 with
    // lightmap index 3 has to be drawn forward.
    const Case cases[] = {
        {8, false, true, 4, {}},
        {8, true, true, 5, {}},
        {4, true, false, 4, {1}},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().maxRenderTargets = c.maxTargets;
        uint32_t& word = GetGraphicsCaps().formatCaps[kGraphicsFormatA2B10G10R10];
        // Just the render bit of the capability word is switched, so the format's other
        // capabilities stay as they were.
        word = c.rgb10a2 ? (word | kGraphicsFormatCapRender) : (word & ~uint32_t(kGraphicsFormatCapRender));
        Camera& camera = MakeCamera();
        // The expected leftovers are node indices, so each case has to number its own nodes from 0
        // again.
        m_Results.reset();
        SharedMaterialData& deferred = DeferredMaterial();
        AddDrawnNode(deferred);
        AddDrawnNode(deferred, 3);
        Data().visibleLights.directionalMixed = c.shadowmaskLight;
        RenderLoopContext& context = Prepare(camera);
        // The difference counts the textures this run takes, whatever the pool handed out before.
        const int32_t before = GetRenderBufferManager().GetTakenCount();
        EXPECT_EQ(Run(context), c.leftovers) << c.maxTargets;
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount() - before, c.expectedTargets) << c.maxTargets;
        // Format 8 is expected for targets 2 and 3 when the device renders 10-bit RGB; otherwise
        // they fall back to 0 like the first two.
        const int32_t wide = c.rgb10a2 ? 8 : 0;
        const int32_t formats[] = {0, 0, wide, wide};
        for (int32_t i = 0; i < 4; ++i)
        {
            // Targets 0 to 3 are held under the built-in ids 10 to 13. The shadowmask target does
            // not follow on from them: its id is 16, as 14 belongs to the reflections texture.
            RenderTexture* target = Held(10 + i);
            ASSERT_NE(target, nullptr) << i;
            EXPECT_STREQ(target->GetName(), "Deferred GBuffer");
            EXPECT_EQ(target->GetColorFormat(), formats[i]) << i;
            EXPECT_EQ(target->GetDepthFormat(), 0);
        }
        EXPECT_EQ(Held(16) != nullptr, c.expectedTargets == 5);
        // The stack is ended only after the checks, since Held() looks up textures the stack still
        // has.
        EndStack();
        GetRenderBufferManager().Cleanup();
    }
}

TEST_F(DeferredShadingRenderLoopTest, GBufferDrawsWriteTheirStencilValueWithLayerBitsOfExcludedLayers)
{
    Camera& camera = MakeCamera();
    SharedMaterialData& deferred = DeferredMaterial();
    // Layers 3, 8 and 9 are left out by the point light; layer 5 is lit by every light.
    AddDrawnNode(deferred, 0xFFFF, 3, -2.0f);
    AddDrawnNode(deferred, 0, 8, -4.0f);
    AddDrawnNode(deferred, 0xFFFF, 5, -6.0f);
    AddDrawnNode(deferred, 0xFFFF, 9, -8.0f);
    // This light is not a mixed one, so the lightmapped node on layer 8 stays in the G-buffer and
    // Run leaves nothing over.
    AddLight(kLightDirectional);
    AddLight(kLightPoint, ~((1u << 3) | (1u << 8) | (1u << 9)));
    RenderLoopContext& context = Prepare(camera);
    m_Device->ClearCalls();
    EXPECT_TRUE(Run(context).empty());
    ASSERT_EQ(Drawn().size(), 4u);
    // The values add up as 128 + 64 + 8 = 200 for layer 3, 128 + 4 = 132 for the lightmapped node
    // on layer 8, 128 + 64 = 192 for layer 5 and 128 + 64 + 2 = 194 for layer 9. They are searched
    // for, not compared in sequence, so the draw order is free.
    const std::vector<std::string> references = StencilReferences();
    // Layer 3 gets bit 3, 8 bit 2 and 9 bit 1; the lightmapped object has no 64.
    for (const char* expected : {"ptr,200", "ptr,132", "ptr,192", "ptr,194"})
        EXPECT_NE(std::find(references.begin(), references.end(), expected), references.end()) << expected;
}

// With a shared material, a draw that kept the values of the draw before it would be noticed here.
TEST_F(DeferredShadingRenderLoopTest, EachGBufferDrawOfOneMaterialReadsItsOwnObjectsProbeLighting)
{
    ExpectEachDrawReadsItsOwnProbeLighting(DeferredMaterial(), 0);
}

TEST_F(DeferredShadingRenderLoopTest, TheGBufferDrawOfANodeWithAProxyVolumeReadsItsSample)
{
    ExpectTheVolumesNodeReadsItsSample(DeferredMaterial(), 0);
}

TEST_F(DeferredShadingRenderLoopTest, ClearFlagsNothingClearOnlyColourAndLDRCamerasGetTheFinalPass)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(DeferredMaterial());
    for (uint32_t flags : {uint32_t(Camera::kClearSolidColor), uint32_t(Camera::kClearNothing)})
    {
        camera.SetClearFlags(flags);
        RenderLoopContext& context = Prepare(camera);
        m_Device->ClearCalls();
        Run(context);
        const std::vector<RecordingGfxDevice::Call> clears = m_Device->GetCallsNamed("Clear");
        ASSERT_FALSE(clears.empty());
        // The first number is a bit mask: 1 clears colour alone, while 7 = 1 + 2 + 4 clears depth
        // and stencil as well. Colour is cleared even for a camera that clears nothing, because
        // the G-buffer targets are filled anew by the loop.
        const std::string expected = flags == Camera::kClearNothing ? "1,(0 0 0 0),1,0" : "7,(0 0 0 0),1,0";
        EXPECT_EQ(clears[0].arguments, expected) << flags;
        EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture())
            << "the loop ends on the camera target";
        // Not HDR: the light buffer is a G-buffer target of its own, which the final pass reads.
        EXPECT_NE(Held(13), nullptr);
        EXPECT_NE(m_Output.depthTexture, nullptr);
        EndStack();
    }
}

TEST_F(DeferredShadingRenderLoopTest, AnHDRCameraLightsItsOwnTargetAndSkipsTheFinalPass)
{
    // HDR is switched on in the tier settings and on the camera. The stack is asserted to have
    // taken it, since without HDR the light buffer would be a fourth pooled target and the count
    // below would not be 3.
    Tier().useHDR = true;
    RenderTexture& target = MakeTexture(64, 32);
    target.SetColorFormat(2);
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 0.0f, target.GetInstanceID());
    camera.m_HDR = true;
    AddDrawnNode(DeferredMaterial());
    RenderLoopContext& context = Prepare(camera);
    camera.SetCurrentTargetTexture(&target);
    ASSERT_TRUE(context.cameraStackState->GetHDR());
    const int32_t before = GetRenderBufferManager().GetTakenCount();
    Run(context);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount() - before, 3) << "targets 0-2; target 3 is the camera's";
    // The lights are added straight into the camera's texture, so no separate light buffer exists
    // and there is nothing to decode at the end.
    EXPECT_EQ(Held(13), nullptr);
    EXPECT_EQ(RenderTexture::GetActive(0), &target);
}

// A G-buffer target the pool cannot give is never used: the whole opaque list goes forward.
TEST_F(DeferredShadingRenderLoopTest, AGBufferTargetThePoolCannotGiveLeavesTheWholeListToTheForwardLoop)
{
    Camera& camera = MakeCamera();
    SharedMaterialData& deferred = DeferredMaterial();
    AddDrawnNode(deferred);
    AddDrawnNode(ForwardMaterial());
    AddDrawnNode(deferred);
    RenderLoopContext& context = Prepare(camera);
    // Without a current camera the pool cannot size the camera-sized targets.
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(nullptr));
    LogCapture log;
    // Nodes 0 and 2 have a deferred sub-shader and are left over all the same, next to node 1.
    // Were they dropped, they would be missing from the frame, as the G-buffer is not drawn.
    EXPECT_EQ(Run(context), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(m_Output.depthTexture, nullptr);
    EXPECT_GE(log.GetCount(), 1u);

    // Without the deferred shading material nothing is drawn and nothing is left over.
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(&camera));
    m_Settings->m_Deferred.m_Shader = kInstanceIDNone;
    // The built-in material is made once per shader and kept, so one that is still returned after
    // the setting was emptied is destroyed before the loop runs again.
    if (Material* material = GetBuiltinRenderPathMaterial(kBuiltinShaderDeferred, 2))
        DestroySingleObject(material);
    // Unlike the failed target above, a missing material gives an empty leftover list, so the
    // forward loop does not take over these objects.
    EXPECT_TRUE(Run(context).empty());
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DeferredShadingRenderLoopTest, DepthIsResolvedIntoItsOwnTextureOnlyOnOpenGLDevices)
{
    Camera& camera = MakeCamera();
    // The returned context is not needed; the call is there to set up the camera state in which
    // the temporary depth texture is requested.
    Prepare(camera);
    for (GfxDeviceRenderer renderer : {kGfxRendererNull, kGfxRendererMetal, kGfxRendererOpenGLES3x})
    {
        m_Device->SetRendererKind(renderer);
        m_Device->ClearCalls();
        RenderTexture* texture = nullptr;
        int32_t id = 0;
        bool temporary = false;
        const bool resolved = ResolveDeferredDepth(GetGfxDevice(), 2, texture, id, temporary);
        EXPECT_EQ(resolved, renderer == kGfxRendererOpenGLES3x) << renderer;
        EXPECT_EQ(m_Device->GetCallsNamed("ResolveDepthIntoTexture").size(), resolved ? 1u : 0u);
        // Where nothing is resolved the depth buffer itself is sampled, so there is no texture to
        // look at.
        if (!resolved)
            continue;
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Deferred Depth");
        EXPECT_EQ(texture->GetDepthFormat(), 2);
        EXPECT_EQ(id, texture->GetTextureID());
        EXPECT_TRUE(temporary);
    }
    // The renderer kind belongs to the device and would outlast the loop, so it is set back.
    m_Device->SetRendererKind(kGfxRendererNull);
}

TEST_F(DeferredShadingRenderLoopTest, ReflectionsGetTheirOwnTextureAndOnlyATwoPassShaderIsComposited)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(DeferredMaterial());
    const FastPropertyName composited("_CameraReflectionsTexture");
    // The one-pass shader has to go first: the property sheet read below is global, and a
    // reflections texture set by the two-pass shader could still be found there afterwards.
    for (int32_t passes : {1, 2})
    {
        using namespace ShaderTest;
        Shader* shader =
            passes == 1 ? BuildShader(ShaderOf("Hidden/Internal-DeferredReflections",
                                               {SubShaderOf({NormalPass("Reflections", nullptr)})}))
                        : BuildShader(ShaderOf(
                              "Hidden/Internal-DeferredReflections",
                              {SubShaderOf({NormalPass("Reflections", nullptr), NormalPass("Composite", nullptr)})}));
        m_Shaders.push_back(shader);
        m_Settings->m_DeferredReflections.m_Shader = shader->GetInstanceID();
        m_Settings->m_DeferredReflections.m_Mode = 1;
        RenderLoopContext& context = Prepare(camera);
        Run(context);
        // The composite pass alone reads the reflections texture.
        const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
        // FindProperty gives -1 for a property that is not set. With one pass there is no
        // composite step, so the name must be absent, while the reflections texture itself exists
        // in both cases.
        EXPECT_EQ(globals.FindProperty(kShaderPropTexture, composited) != -1, passes == 2) << passes;
        RenderTexture* reflections = Held(14);
        ASSERT_NE(reflections, nullptr) << passes;
        EXPECT_STREQ(reflections->GetName(), "Deferred Reflections");
        EXPECT_EQ(reflections->GetColorFormat(), GetCameraTargetColorFormat(false, true, false));
        EndStack();
    }
}

TEST(DeferredReflectionsRulesTest, ProbesGoByImportanceThenSizeAndBoxesAcrossBothPlanesAreQuads)
{
    ReflectionProbeComponent large;
    large.boxSize = Vector3f(20.0f, 20.0f, 20.0f);
    large.importance = 2;
    ReflectionProbeComponent small;
    small.boxSize = Vector3f(-2.0f, 2.0f, 2.0f);
    small.importance = 1;
    ReflectionProbeComponent wide;
    wide.boxSize = Vector3f(8.0f, 8.0f, 8.0f);
    wide.importance = 1;
    std::vector<const ReflectionProbeComponent*> probes = {&large, &small, &wide, nullptr};
    std::stable_sort(probes.begin(), probes.end(), &CompareReflectionProbes);
    // Lower importance comes first, so the more important probe is drawn later. Between the two of
    // importance 1 the larger box leads, 8 a side against 2. The comparison also has to accept
    // null, which lands between importance 1 and 2 here.
    EXPECT_EQ(probes, (std::vector<const ReflectionProbeComponent*>{&wide, &small, nullptr, &large}));

    const Vector3f camera(0.0f, 0.0f, 0.0f);
    const Vector3f view(0.0f, 0.0f, -1.0f);
    // A box around the camera reaching past the far plane, one ending before it, one out in front.
    const ReflectionVolumeCrossing spanning = GetReflectionVolumeCrossing(
        Vector3f(0.0f, 0.0f, -10.0f), Vector3f(60.0f, 60.0f, 60.0f), camera, view, 0.3f, 50.0f);
    // The second vector holds half extents: z runs from 50 to -70, so along the view the box
    // covers distances from -50 to 70, which include both the near plane at 0.3 and the far plane
    // at 50.
    EXPECT_TRUE(spanning.nearPlane && spanning.farPlane);
    const ReflectionVolumeCrossing around =
        GetReflectionVolumeCrossing(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f), camera, view, 0.3f, 50.0f);
    EXPECT_TRUE(around.nearPlane);
    EXPECT_FALSE(around.farPlane);
    const ReflectionVolumeCrossing ahead = GetReflectionVolumeCrossing(
        Vector3f(0.0f, 0.0f, -20.0f), Vector3f(1.0f, 1.0f, 1.0f), camera, view, 0.3f, 50.0f);
    // This box covers distances from 19 to 21 and so lies wholly between the planes.
    EXPECT_FALSE(ahead.nearPlane || ahead.farPlane);
}

TEST(DeferredShadingRulesTest, ObjectsGoForwardByLightmapProbesMixedLightAndShadowmaskMode)
{
    RenderNode node{};
    struct Case
    {
        uint16_t lightmap;
        int32_t probeMode;
        bool mixed;
        int32_t shadowmaskMode;
        bool forward;
    };
    // Under a mixed light a lightmap or probe mode 2 is enough to go forward. Without one,
    // shadowmask mode 1 keeps a lightmapped object and mode 2 sends it forward, index 0xFFFE
    // included. Probe mode 4 in the last case changes nothing, since the probe mode counts only
    // under a mixed light.
    const Case cases[] = {
        {0xFFFF, 1, true, 0, false}, {0, 0, true, 0, true},       {0xFFFF, 2, true, 0, true},
        {0, 0, false, 1, false},     {0xFFFE, 1, false, 2, true}, {0xFFFF, 4, false, 2, false},
    };
    for (const Case& c : cases)
    {
        node.lightmapIndex = c.lightmap;
        EXPECT_EQ(IsDeferredObjectDrawnForward(node, c.probeMode, c.mixed, c.shadowmaskMode), c.forward)
            << c.lightmap << " " << c.probeMode << " " << c.mixed << " " << c.shadowmaskMode;
    }
    const GfxStencilState stencil = MakeGBufferStencilState();
    // 0xCF covers bits 7, 6 and 3 to 0, just those a G-buffer stencil value is made of. Bit 4
    // stays untouched, which the light volumes use for their 0x10 mark.
    EXPECT_EQ(stencil.writeMask, 0xCF);
    EXPECT_EQ(stencil.readMask, 0xFF);
    EXPECT_EQ(stencil.stencilPassOpFront, 2);
    EXPECT_EQ(stencil.stencilFuncBack, 8);
}

TEST(DeferredLightPassRulesTest, QuadsVolumesAndStencilTestsFollowTheLightsPlaneCrossingsAndBakeKind)
{
    SharedLightData* point = LightTestSupport::MakeLightData(kLightPoint, Vector3f(0.0f, 0.0f, -4.0f), 5.0f);
    SharedLightData* directional = LightTestSupport::MakeLightData(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
    VisibleLight light;
    light.light = point;
    EXPECT_FALSE(IsDeferredLightDrawnAsQuad(light));
    EXPECT_TRUE(UsesDeferredLightStencilVolume(light));
    light.screenRects[0] = Rectf(0.0f, 0.0f, 0.5f, 0.3f);
    EXPECT_STREQ(GetDeferredLightVolumeMeshName(light), "icosphere.fbx");
    // The width stays at 0.5, so the lower height alone moves the light to the coarser mesh for
    // small screen areas.
    light.screenRects[0].height = 0.2f;
    EXPECT_STREQ(GetDeferredLightVolumeMeshName(light), "icosahedron.fbx");
    light.crossesNearPlane = true;
    EXPECT_FALSE(IsDeferredLightDrawnAsQuad(light)) << "only the near plane: a volume seen from inside";
    EXPECT_FALSE(UsesDeferredLightStencilVolume(light));
    // When both planes cut the volume, neither its front nor its back faces are sure to be
    // rasterized, so a quad has to cover the light.
    light.crossesFarPlane = true;
    EXPECT_TRUE(IsDeferredLightDrawnAsQuad(light));
    // The crossings are reset so that the bake kind alone decides the next result.
    light.crossesNearPlane = light.crossesFarPlane = false;
    light.bakeKind = 1;
    EXPECT_FALSE(UsesDeferredLightStencilVolume(light));
    light.light = directional;
    EXPECT_TRUE(IsDeferredLightDrawnAsQuad(light));
    // A directional light has no bounded volume, so there is no mesh to name.
    EXPECT_EQ(GetDeferredLightVolumeMeshName(light), nullptr);

    // Bake kind 1 lights only pixels with bit 6; a volume tests and clears its 0x10 mark.
    const DeferredLightStencil baked = GetDeferredLightStencil(1, 0x4, false);
    EXPECT_EQ(baked.reference, 192);
    // The excluded layer's bit is read but missing from the reference, so a pixel of that layer
    // fails: 196 & 196 is 196, not 192. A pixel holding 192 passes.
    EXPECT_EQ(baked.readMask, 192 | 0x4);
    EXPECT_EQ(baked.writeMask, 0xFF);
    const DeferredLightStencil volume = GetDeferredLightStencil(0, 0, true);
    EXPECT_EQ(volume.reference, 128 | 0x10);
    EXPECT_EQ(volume.readMask, 128 | 0x10);
    // Writing is limited to the mark, so clearing it keeps the object and layer bits that later
    // lights test.
    EXPECT_EQ(volume.writeMask, 0x10);

    // A directional cookie tiles by its size around (0.5, 0.5).
    directional->m_CookieSize = 4.0f;
    directional->m_WorldToLocal = Matrix4x4f::identity;
    // With size 4, x gives 2 / 4 + 0.5 = 1 and y gives -1 / 4 + 0.5 = 0.25. The depth of 7 is
    // flattened to 0, as the cookie does not change along the light's direction.
    const Vector3f uv = GetDeferredLightCookieMatrix(light).MultiplyPoint3(Vector3f(2.0f, -1.0f, 7.0f));
    EXPECT_FLOAT_EQ(uv.x, 1.0f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.z, 0.0f);
    // The test owns a reference on each light it made and has to give it back.
    point->Release();
    directional->Release();
}

TEST_F(RenderLoopTest, TheDeferredPathsLightOnlyNodesWithASlotTheyDrawForward)
{
    Shader& deferred = MakeLightModeShader({{"DEFERRED"}});
    Shader& prePass = MakeLightModeShader({{"PREPASSBASE", "PREPASSFINAL"}});
    Shader& forwardOnly = MakeLightModeShader({{"FORWARDBASE"}});
    Shader& transparent = MakeLightModeShader({{"DEFERRED", "PREPASSBASE"}}, 3000);
    const std::vector<Shader*> shaders = {&deferred, &prePass, &forwardOnly, &transparent};
    for (Shader* shader : shaders)
        AddNode(Vector3f(0.0f, 0.0f, 0.0f), {{&MakeMaterial(*shader), -1}}).lightmapIndex = 0xFFFF;
    // A custom queue before 2500 keeps the transparent shader's node in the deferred pass.
    AddNode(Vector3f(0.0f, 0.0f, 0.0f), {{&MakeMaterial(transparent), 2400}}).lightmapIndex = 0xFFFF;
    const RenderNodeQueue& nodes = Data().queue;
    VisibleLights lights;
    SharedLightData* sun = LightTestSupport::MakeLightData(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    VisibleLight& record = lights.lights.emplace_back();
    record.light = sun;
    record.type = kLightDirectional;
    record.cullingMask = ~0u;
    // The record is appended by hand, so the count of directional lights has to be raised to
    // match.
    lights.counts[kVisibleDirectionalLights] = 1;

    struct Case
    {
        int32_t path;
        std::vector<bool> lit;
    };
    // The flags stand for nodes 0 to 4. Node 3 has a deferred pass, but its queue 3000 puts it in
    // the forward loop, so it needs lights in each path. Node 4 uses the same shader at queue 2400
    // and gets none in the two deferred paths.
    const Case cases[] = {
        {kRenderPathDeferredShading, {false, true, true, true, false}},
        {kRenderPathDeferredLighting, {true, false, true, true, false}},
        {kRenderPathForward, {true, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        PerNodeLighting out;
        CullPerNodeLights(c.path, nodes, lights, out, nullptr);
        // The offsets are filled by jobs, so they may be read only once the fence is complete.
        CompleteFence(out.lightsFence);
        for (uint32_t n = 0; n < nodes.GetNodeCount(); ++n)
        {
            // A node's light count is the next node's offset minus its own. Each offset word also
            // carries the off-screen flag, which has to be masked out of both or the difference
            // would be wrong.
            const uint32_t count = (out.lightOffsets[n + 1] & ~kNodeLitByOffScreenLight) -
                                   (out.lightOffsets[n] & ~kNodeLitByOffScreenLight);
            EXPECT_EQ(count != 0, bool(c.lit[n])) << n;
        }
    }
    sun->Release();
}
TEST_F(RenderLoopTest, PrePassObjectsEqualInTheDeferredKeysSortByCanvasBatchValueDescending)
{
    Shader& shader = MakeLightModeShader({{"PREPASSBASE", "PREPASSFINAL"}});
    SharedMaterialData& material = MakeMaterial(shader);
    const uint16_t values[] = {3, 9, 5};
    RenderObjectList objects;
    for (int32_t i = 0; i < 3; ++i)
    {
        RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, 0.0f), {{&material, -1}});
        node.canvasBatchValue = values[i];
        // Lightmaps and static batch count are made equal on all nodes, since those keys are
        // compared before the canvas-batch value and would otherwise decide.
        node.lightmapIndex = 0xFFFF;
        node.realtimeLightmapIndex = 0xFFFF;
        node.staticBatchSubMeshCount = 0;
        RenderObjectData& object = objects.Append();
        object = RenderObjectData();
        object.nodeIndex = i;
        object.shader = &shader;
    }
    // A later sorting key still wins over the canvas-batch value.
    objects[2].sortingKey = 1;
    SortPrePassObjects(objects.begin(), objects.end(), false, Data().queue);
    // By value alone the order would be nodes 1, 2, 0 for 9, 5, 3. Node 2 goes last because of its
    // sorting key 1, which leaves 1, 0, 2.
    EXPECT_EQ(objects[0].nodeIndex, 1);
    EXPECT_EQ(objects[1].nodeIndex, 0);
    EXPECT_EQ(objects[2].nodeIndex, 2);
    // Both directions are tested because a sort needs a strict order: if a goes before b, b must
    // not go before a.
    EXPECT_TRUE(ComparePrePassObjects(false, Data().queue, objects[0], objects[1]));
    EXPECT_FALSE(ComparePrePassObjects(false, Data().queue, objects[1], objects[0]));
}
} // namespace DeferredShadingRenderLoopTests
