// The deferred shading and light pre-pass loops on the recording device: which objects fill the
// G-buffer or the normals texture and which are left to the forward loop, the targets, clears and
// stencil, the light buffers, the final passes, and the light pass's per-light choices.
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/LightProbes/LightProbesTestSupport.h"
#include "Runtime/Lighting/LightDataTestSupport.h"
#include "Runtime/Lighting/PerNodeLightCulling.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeProxyVolume.h"
#include "Runtime/Lighting/ReflectionProbeData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::vector<uint32_t>& Drawn()
{
    static std::vector<uint32_t> s_Drawn;
    return s_Drawn;
}

void RecordDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t) { Drawn().push_back(nodeIndex); }

// "vorun_SHAr" as the bound program reads it at each draw.
std::vector<Vector4f>& DrawnSHAr()
{
    static std::vector<Vector4f> s_DrawnSHAr;
    return s_DrawnSHAr;
}

// "vorun_ProbesOcclusion" as the bound program reads it at each draw.
std::vector<Vector4f>& DrawnOcclusion()
{
    static std::vector<Vector4f> s_DrawnOcclusion;
    return s_DrawnOcclusion;
}

// "vorun_ProbeVolumeParams" as the bound program reads it at each draw.
std::vector<Vector4f>& DrawnVolumeParams()
{
    static std::vector<Vector4f> s_DrawnVolumeParams;
    return s_DrawnVolumeParams;
}

void RecordProbeLitDraw(const RenderNodeQueue&, uint32_t, uint32_t, int32_t)
{
    const RecordingGfxDevice& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    DrawnSHAr().push_back(device.GetBoundBuiltinVector(GetProbeVectorBuiltin(0)));
    DrawnOcclusion().push_back(device.GetBoundBuiltinVector(BuiltinVectorIndex("vorun_ProbesOcclusion")));
    DrawnVolumeParams().push_back(device.GetBoundBuiltinVector(BuiltinVectorIndex("vorun_ProbeVolumeParams")));
}

class DeferredShadingRenderLoopTest : public RenderLoopTest
{
  protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        Drawn().clear();
        DrawnSHAr().clear();
        DrawnOcclusion().clear();
        DrawnVolumeParams().clear();
        Tier().renderingPath = 3;
        GetGraphicsCaps().maxRenderTargets = 8;
        using namespace ShaderTest;
        m_DeferredShader =
            BuildShader(ShaderOf("Hidden/Internal-DeferredShading",
                                 {SubShaderOf({NormalPass("Light", nullptr), NormalPass("Final", nullptr)})}));
        m_Shaders.push_back(m_DeferredShader);
        m_Settings->m_Deferred.m_Shader = m_DeferredShader->GetInstanceID();
        m_Settings->m_DeferredReflections.m_Mode = 0;
        // Only the OpenGL devices resolve the depth into a texture of its own.
        m_Device->SetRendererKind(kGfxRendererNull);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        EndStack();
        for (int32_t type : {kBuiltinShaderDeferred, kBuiltinShaderDeferredReflections, kBuiltinShaderLegacyDeferred})
        {
            if (Material* material = GetBuiltinRenderPathMaterial(type, 1))
                DestroySingleObject(material);
        }
        if (m_Results != nullptr)
        {
            for (VisibleLight& light : Data().visibleLights.lights)
            {
                if (light.light != nullptr)
                    light.light->Release();
                light.light = nullptr;
            }
        }
        RenderLoopTest::TearDown();
    }

    // The stack's textures go back to the pool; the loop leaves the camera target active.
    void EndStack()
    {
        if (!m_Stack.has_value())
            return;
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Stack.reset();
    }

    SharedMaterialData& DeferredMaterial()
    {
        return MakeMaterial(MakeLightModeShader({{"DEFERRED"}, {"FORWARDBASE"}}), 1);
    }
    SharedMaterialData& ForwardMaterial() { return MakeMaterial(MakeLightModeShader({{"FORWARDBASE"}}), 2); }

    RenderNode& AddDrawnNode(SharedMaterialData& material, uint16_t lightmapIndex = 0xFFFF, int32_t layer = 0,
                             float z = -5.0f)
    {
        RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, z), {RenderNodeMaterial{&material, -1}});
        node.drawCallback = &RecordDraw;
        node.lightmapIndex = lightmapIndex;
        node.realtimeLightmapIndex = 0xFFFF;
        node.layer = layer;
        return node;
    }

    VisibleLight& AddLight(int32_t type, uint32_t cullingMask = ~0u)
    {
        VisibleLight& visible = Data().visibleLights.lights.emplace_back();
        visible.light = LightTestSupport::MakeLightData(type, Vector3f(0.0f, 0.0f, -4.0f), 20.0f);
        visible.type = type;
        visible.cullingMask = cullingMask;
        visible.inView = 1;
        Data().visibleLights.counts[type == kLightDirectional ? kVisibleDirectionalLights : kVisiblePointLights] += 1;
        if (type == kLightDirectional && Data().visibleLights.lights.size() == 1)
            Data().visibleLights.mainLightFlag = 1;
        return visible;
    }

    RenderLoopContext& Prepare(Camera& camera)
    {
        PerNodeLighting& lighting = Data().perNodeLighting;
        while (lighting.lightOffsets.size() < Data().queue.GetNodeCount() + 1)
            lighting.lightOffsets.push_back(uint32_t(lighting.lightEntries.size()));
        EndStack();
        m_Stack.emplace(camera);
        RenderLoopContext& context = MakeContext(camera);
        context.SetupSortParameters(0, false);
        BuildRenderObjectLists(context);
        return context;
    }

    std::vector<int32_t> Run(RenderLoopContext& context)
    {
        RenderObjectList leftovers;
        if (m_PrePass)
            DoPrePassRenderLoop(context, context.opaqueObjects, leftovers, *m_Results, m_Output);
        else
            DoDeferredShadingRenderLoop(context, context.opaqueObjects, leftovers, *m_Results, m_Output);
        std::vector<int32_t> nodes;
        for (const RenderObjectData& object : leftovers)
            nodes.push_back(object.nodeIndex);
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    }

    // The whole camera loop of the path, as the camera runs it.
    void Dispatch(Camera& camera, RenderingPath path)
    {
        PerNodeLighting& lighting = Data().perNodeLighting;
        while (lighting.lightOffsets.size() < Data().queue.GetNodeCount() + 1)
            lighting.lightOffsets.push_back(0);
        m_Stack.emplace(camera);
        MakeContext(camera);
        RunCameraRenderLoop(*m_Holder, path, *m_Results, nullptr, 0);
    }

    // The level's light probes are one unit cell (once per test).
    void UseUnitCellProbes()
    {
        if (m_UnitCellProbes)
            return;
        m_UnitCellProbes = true;
        LightProbes& probes = Produce<LightProbes>();
        LightProbesTestSupport::FillUnitCell(probes);
        LightmapSettings& lightmaps = Produce<LightmapSettings>();
        lightmaps.SetLightProbesID(probes.GetInstanceID());
        SetManagerPtrInContext(kLightmapSettings, &lightmaps);
    }

    // Two objects of one material lit by the light probes of a unit cell, at different places in
    // it; returns the "vorun_SHAr" each object is expected to draw with, nearest
    // first, and their blended occlusions.
    std::vector<Vector4f> AddProbeLitObjects(SharedMaterialData& material, std::vector<Vector4f>* occlusions = nullptr)
    {
        UseUnitCellProbes();

        std::vector<Vector4f> expected;
        const Vector3f anchors[2] = {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.3f, 0.2f, 0.1f)};
        for (int32_t k = 0; k < 2; ++k)
        {
            RenderNode& node = AddDrawnNode(material, 0xFFFF, 0, -3.0f - float(k));
            node.drawCallback = &RecordProbeLitDraw;
            node.rendererFlags = uint32_t(kLightProbeUsageBlendProbes) << kRendererLightProbeShift;
            node.probes.probeBounds = AABB(anchors[k], Vector3f(0.05f, 0.05f, 0.05f));
            node.probes.tetrahedronIndex = 0;
            SphericalHarmonicsL2 blended{};
            blended.GetCoefficient(0, 0) = LightProbesTestSupport::RedAt(anchors[k]);
            Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
            blended.GetShaderConstants(constants);
            expected.push_back(constants[0]);
            if (occlusions != nullptr)
                occlusions->push_back(Vector4f(1.0f, LightProbesTestSupport::RedAt(anchors[k]) / 8.0f, 1.0f, 1.0f));
        }
        return expected;
    }

    // Draws the probe-lit objects; from draw `first` on, each reads its own "vorun_SHAr".
    void ExpectEachDrawReadsItsOwnProbeLighting(SharedMaterialData& material, size_t first)
    {
        Camera& camera = MakeCamera();
        const std::vector<Vector4f> expected = AddProbeLitObjects(material);
        ASSERT_NE(expected[0], expected[1]);
        RenderLoopContext& context = Prepare(camera);
        EXPECT_TRUE(Run(context).empty());
        ASSERT_EQ(DrawnSHAr().size(), first + 2);
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_NEAR(DrawnSHAr()[first + i].w, expected[i].w, 1e-5f) << i;
            EXPECT_NEAR(DrawnSHAr()[first + i].x, expected[i].x, 1e-5f) << i;
        }
    }

    // The nearer probe-lit object has the proxy volume the manager sampled this frame (a world box
    // of one probe around the camera); from draw `first` on, it reads that volume's sample and the
    // other object the default one.
    void ExpectTheVolumesNodeReadsItsSample(SharedMaterialData& material, size_t first)
    {
        Camera& camera = MakeCamera();
        // The volumes are sampled as the scene is prepared, before culling copies them.
        UseUnitCellProbes();
        ProbeProxyVolume volume(camera.GetGameObject());
        volume.SetBoundsMode(ProbeProxyVolume::kBoundsAutomaticWorld);
        UseProbeVolume(volume);
        AddProbeLitObjects(material);
        Data().queue.GetNode(0).proxyVolumeIndex = uint16_t(volume.GetIndex());
        RenderLoopContext& context = Prepare(camera);
        EXPECT_TRUE(Run(context).empty());
        ASSERT_EQ(DrawnVolumeParams().size(), first + 2);
        EXPECT_EQ(DrawnVolumeParams()[first], Vector4f(1.0f, 0.0f, 0.25f, 0.0f));
        EXPECT_EQ(DrawnVolumeParams()[first + 1], Vector4f(0.0f, 1.0f, 1.0f, 0.0f));
    }

    // The stencil references the G-buffer draws set, in order.
    std::vector<std::string> StencilReferences() const
    {
        std::vector<std::string> references;
        for (const RecordingGfxDevice::Call& call : m_Device->GetCallsNamed("SetStencilState"))
            references.push_back(call.arguments);
        return references;
    }

    // The stack's held G-buffer target with that built-in id (held ones are handed out again).
    RenderTexture* Held(int32_t builtinID)
    {
        const int32_t taken = GetRenderBufferManager().GetTakenCount();
        RenderTexture* texture =
            m_Stack->GetState().GetTemporaryBuiltinRenderTexture(builtinID, -1, -1, 0, 0, 0, 0, 1, 0);
        return GetRenderBufferManager().GetTakenCount() == taken ? texture : nullptr;
    }

    Shader* m_DeferredShader = nullptr;
    bool m_PrePass = false;
    bool m_UnitCellProbes = false;
    std::optional<CameraStackScope> m_Stack;
    DeferredLoopOutput m_Output;
};

TEST(DeferredLightLayersTest, TheFirstFourLayersOfTheMaskGetStencilBitsThreeToZero)
{
    const uint32_t mask = (1u << 3) | (1u << 8) | (1u << 9) | (1u << 12) | (1u << 20);
    const LightLayerStencilTable table = BuildLightLayerStencilTable(mask);
    EXPECT_EQ(table.count, 5);
    EXPECT_EQ(table.layerMask, mask);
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
    EXPECT_EQ(ComputeLightLayerMask(lights), (1u << 8) | (1u << 3)) << "a mask of 0 is skipped";
}

TEST_F(DeferredShadingRenderLoopTest, ObjectsWithoutADeferredSubShaderAndMixedLitLightmappedOnesAreLeftOver)
{
    Camera& camera = MakeCamera();
    SharedMaterialData& deferred = DeferredMaterial();
    SharedMaterialData& forward = ForwardMaterial();
    AddDrawnNode(deferred);
    AddDrawnNode(forward);
    AddDrawnNode(deferred, 0);
    AddLight(kLightDirectional).bakeKind = 1;
    RenderLoopContext& context = Prepare(camera);
    ASSERT_EQ(context.opaqueObjects.size(), 3u);
    EXPECT_EQ(Run(context), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{0u})) << "only the unlightmapped deferred object fills the G-buffer";

    // Without the mixed main light the lightmapped object stays in the G-buffer too.
    Data().visibleLights.lights[0].bakeKind = 0;
    Drawn().clear();
    RenderLoopContext& again = Prepare(camera);
    EXPECT_EQ(Run(again), (std::vector<int32_t>{1}));
    std::vector<uint32_t> drawn = Drawn();
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0u, 2u}));
}

TEST_F(DeferredShadingRenderLoopTest, TheDispatchDrawsTheLeftoversForwardAfterTheGBuffer)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(ForwardMaterial(), 0xFFFF, 0, -3.0f);
    AddDrawnNode(DeferredMaterial(), 0xFFFF, 0, -6.0f);
    Dispatch(camera, kRenderPathDeferredShading);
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
    const Case cases[] = {
        {8, false, true, 4, {}},
        {8, true, true, 5, {}},
        {4, true, false, 4, {1}},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().maxRenderTargets = c.maxTargets;
        uint32_t& word = GetGraphicsCaps().formatCaps[kGraphicsFormatA2B10G10R10];
        word = c.rgb10a2 ? (word | kGraphicsFormatCapRender) : (word & ~uint32_t(kGraphicsFormatCapRender));
        Camera& camera = MakeCamera();
        m_Results.reset();
        SharedMaterialData& deferred = DeferredMaterial();
        AddDrawnNode(deferred);
        AddDrawnNode(deferred, 3);
        Data().visibleLights.directionalMixed = c.shadowmaskLight;
        RenderLoopContext& context = Prepare(camera);
        const int32_t before = GetRenderBufferManager().GetTakenCount();
        EXPECT_EQ(Run(context), c.leftovers) << c.maxTargets;
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount() - before, c.expectedTargets) << c.maxTargets;
        const int32_t wide = c.rgb10a2 ? 8 : 0;
        const int32_t formats[] = {0, 0, wide, wide};
        for (int32_t i = 0; i < 4; ++i)
        {
            RenderTexture* target = Held(10 + i);
            ASSERT_NE(target, nullptr) << i;
            EXPECT_STREQ(target->GetName(), "Deferred GBuffer");
            EXPECT_EQ(target->GetColorFormat(), formats[i]) << i;
            EXPECT_EQ(target->GetDepthFormat(), 0);
        }
        EXPECT_EQ(Held(16) != nullptr, c.expectedTargets == 5);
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
    AddLight(kLightDirectional);
    AddLight(kLightPoint, ~((1u << 3) | (1u << 8) | (1u << 9)));
    RenderLoopContext& context = Prepare(camera);
    m_Device->ClearCalls();
    EXPECT_TRUE(Run(context).empty());
    ASSERT_EQ(Drawn().size(), 4u);
    const std::vector<std::string> references = StencilReferences();
    // Layer 3 gets bit 3, 8 bit 2 and 9 bit 1; the lightmapped object has no 64.
    for (const char* expected : {"ptr,200", "ptr,132", "ptr,192", "ptr,194"})
        EXPECT_NE(std::find(references.begin(), references.end(), expected), references.end()) << expected;
}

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
    EXPECT_EQ(Run(context), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(m_Output.depthTexture, nullptr);
    EXPECT_GE(log.GetCount(), 1u);

    // Without the deferred shading material nothing is drawn and nothing is left over.
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(&camera));
    m_Settings->m_Deferred.m_Shader = kInstanceIDNone;
    if (Material* material = GetBuiltinRenderPathMaterial(kBuiltinShaderDeferred, 2))
        DestroySingleObject(material);
    EXPECT_TRUE(Run(context).empty());
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DeferredShadingRenderLoopTest, DepthIsResolvedIntoItsOwnTextureOnlyOnOpenGLDevices)
{
    Camera& camera = MakeCamera();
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
        if (!resolved)
            continue;
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Deferred Depth");
        EXPECT_EQ(texture->GetDepthFormat(), 2);
        EXPECT_EQ(id, texture->GetTextureID());
        EXPECT_TRUE(temporary);
    }
    m_Device->SetRendererKind(kGfxRendererNull);
}

TEST_F(DeferredShadingRenderLoopTest, ReflectionsGetTheirOwnTextureAndOnlyATwoPassShaderIsComposited)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(DeferredMaterial());
    const FastPropertyName composited("_CameraReflectionsTexture");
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
    EXPECT_EQ(probes, (std::vector<const ReflectionProbeComponent*>{&wide, &small, nullptr, &large}));

    const Vector3f camera(0.0f, 0.0f, 0.0f);
    const Vector3f view(0.0f, 0.0f, -1.0f);
    // A box around the camera reaching past the far plane, one ending before it, one out in front.
    const ReflectionVolumeCrossing spanning = GetReflectionVolumeCrossing(
        Vector3f(0.0f, 0.0f, -10.0f), Vector3f(60.0f, 60.0f, 60.0f), camera, view, 0.3f, 50.0f);
    EXPECT_TRUE(spanning.nearPlane && spanning.farPlane);
    const ReflectionVolumeCrossing around =
        GetReflectionVolumeCrossing(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f), camera, view, 0.3f, 50.0f);
    EXPECT_TRUE(around.nearPlane);
    EXPECT_FALSE(around.farPlane);
    const ReflectionVolumeCrossing ahead = GetReflectionVolumeCrossing(
        Vector3f(0.0f, 0.0f, -20.0f), Vector3f(1.0f, 1.0f, 1.0f), camera, view, 0.3f, 50.0f);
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
    light.screenRects[0].height = 0.2f;
    EXPECT_STREQ(GetDeferredLightVolumeMeshName(light), "icosahedron.fbx");
    light.crossesNearPlane = true;
    EXPECT_FALSE(IsDeferredLightDrawnAsQuad(light)) << "only the near plane: a volume seen from inside";
    EXPECT_FALSE(UsesDeferredLightStencilVolume(light));
    light.crossesFarPlane = true;
    EXPECT_TRUE(IsDeferredLightDrawnAsQuad(light));
    light.crossesNearPlane = light.crossesFarPlane = false;
    light.bakeKind = 1;
    EXPECT_FALSE(UsesDeferredLightStencilVolume(light));
    light.light = directional;
    EXPECT_TRUE(IsDeferredLightDrawnAsQuad(light));
    EXPECT_EQ(GetDeferredLightVolumeMeshName(light), nullptr);

    // Bake kind 1 lights only pixels with bit 6; a volume tests and clears its 0x10 mark.
    const DeferredLightStencil baked = GetDeferredLightStencil(1, 0x4, false);
    EXPECT_EQ(baked.reference, 192);
    EXPECT_EQ(baked.readMask, 192 | 0x4);
    EXPECT_EQ(baked.writeMask, 0xFF);
    const DeferredLightStencil volume = GetDeferredLightStencil(0, 0, true);
    EXPECT_EQ(volume.reference, 128 | 0x10);
    EXPECT_EQ(volume.readMask, 128 | 0x10);
    EXPECT_EQ(volume.writeMask, 0x10);

    // A directional cookie tiles by its size around (0.5, 0.5).
    directional->m_CookieSize = 4.0f;
    directional->m_WorldToLocal = Matrix4x4f::identity;
    const Vector3f uv = GetDeferredLightCookieMatrix(light).MultiplyPoint3(Vector3f(2.0f, -1.0f, 7.0f));
    EXPECT_FLOAT_EQ(uv.x, 1.0f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.z, 0.0f);
    point->Release();
    directional->Release();
}

class LightPrePassRenderLoopTest : public DeferredShadingRenderLoopTest
{
  protected:
    void SetUp() override
    {
        DeferredShadingRenderLoopTest::SetUp();
        Tier().renderingPath = 2;
        m_PrePass = true;
        using namespace ShaderTest;
        Shader* lighting =
            BuildShader(ShaderOf("Hidden/Internal-PrePassLighting",
                                 {SubShaderOf({NormalPass("LDR", nullptr), NormalPass("HDR", nullptr)})}));
        m_Shaders.push_back(lighting);
        m_Settings->m_LegacyDeferred.m_Shader = lighting->GetInstanceID();
    }

    SharedMaterialData& PrePassMaterial()
    {
        return MakeMaterial(MakeLightModeShader({{"PREPASSBASE", "PREPASSFINAL"}, {"FORWARDBASE"}}), 3);
    }

    // The texture id "_LightBuffer" is bound to, 0 when unbound.
    static int32_t BoundLightBuffer()
    {
        const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
        const int32_t offset = globals.GetTextureValueOffset(FastPropertyName("_LightBuffer"));
        return offset >= 0 ? globals.GetTexEnv(offset).textureID : 0;
    }

    std::vector<std::string> ClearArguments() const
    {
        std::vector<std::string> clears;
        for (const RecordingGfxDevice::Call& call : m_Device->GetCallsNamed("Clear"))
            clears.push_back(call.arguments);
        return clears;
    }
};

TEST_F(LightPrePassRenderLoopTest, ObjectsWithoutAPrePassSubShaderAreLeftOverAndTheRestDrawBaseAndFinalPasses)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(PrePassMaterial(), 0xFFFF, 0, -3.0f);
    AddDrawnNode(ForwardMaterial(), 0xFFFF, 0, -4.0f);
    AddDrawnNode(PrePassMaterial(), 0, 0, -6.0f);
    RenderLoopContext& context = Prepare(camera);
    ASSERT_EQ(context.opaqueObjects.size(), 3u);
    EXPECT_EQ(Run(context), (std::vector<int32_t>{1}));
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{0u, 2u, 0u, 2u})) << "base passes, then final passes, near first";
    RenderTexture* normals = Held(7);
    ASSERT_NE(normals, nullptr);
    EXPECT_STREQ(normals->GetName(), "Deferred NormalsSpec");
    EXPECT_EQ(normals->GetColorFormat(), 0);
    EXPECT_EQ(m_Output.depthTexture, normals);
    EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture()) << "the loop ends on the camera target";
}

TEST_F(LightPrePassRenderLoopTest, EachFinalDrawOfOneMaterialReadsItsOwnObjectsProbeLighting)
{
    // The two base passes draw first and read no probe lighting.
    ExpectEachDrawReadsItsOwnProbeLighting(PrePassMaterial(), 2);
}

TEST_F(LightPrePassRenderLoopTest, TheFinalDrawOfANodeWithAProxyVolumeReadsItsSample)
{
    ExpectTheVolumesNodeReadsItsSample(PrePassMaterial(), 2);
}

// A mixed light makes the final draws read their probes' occlusion; without one they read none.
TEST_F(LightPrePassRenderLoopTest, WithAMixedLightEachFinalDrawReadsItsOwnObjectsProbeOcclusion)
{
    Camera& camera = MakeCamera();
    std::vector<Vector4f> expected;
    AddProbeLitObjects(PrePassMaterial(), &expected);
    for (bool mixed : {true, false})
    {
        Data().visibleLights.directionalMixed = mixed;
        RenderLoopContext& context = Prepare(camera);
        DrawnOcclusion().clear();
        EXPECT_TRUE(Run(context).empty());
        // The two base passes draw first.
        ASSERT_EQ(DrawnOcclusion().size(), 4u);
        for (size_t i = 0; i < 2; ++i)
        {
            const Vector4f want = mixed ? expected[i] : Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
            for (int32_t c = 0; c < 4; ++c)
                EXPECT_NEAR(DrawnOcclusion()[2 + i][c], want[c], 1e-5f) << "mixed " << mixed << " draw " << i;
        }
        EndStack();
    }
}

TEST_F(LightPrePassRenderLoopTest, TheLightBufferIsClearedWhiteForLDRAndBlackForHDRAndReadByTheFinalPass)
{
    for (bool hdr : {false, true})
    {
        Tier().useHDR = hdr;
        RenderTexture& target = MakeTexture(64, 32);
        target.SetColorFormat(hdr ? 2 : 0);
        Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 0.0f, target.GetInstanceID());
        camera.m_HDR = hdr;
        m_Results.reset();
        AddDrawnNode(PrePassMaterial());
        AddLight(kLightDirectional);
        RenderLoopContext& context = Prepare(camera);
        camera.SetCurrentTargetTexture(&target);
        m_Device->ClearCalls();
        EXPECT_TRUE(Run(context).empty());
        RenderTexture* buffer = Held(8);
        ASSERT_NE(buffer, nullptr) << hdr;
        EXPECT_STREQ(buffer->GetName(), "Light Buffer");
        EXPECT_EQ(buffer->GetColorFormat(), hdr ? 2 : 0);
        const std::vector<std::string> clears = ClearArguments();
        const std::string expected = hdr ? "1,(0 0 0 0),1,0" : "1,(1 1 1 1),1,0";
        EXPECT_NE(std::find(clears.begin(), clears.end(), expected), clears.end()) << hdr;
        EXPECT_EQ(BoundLightBuffer(), int32_t(buffer->GetTextureID())) << hdr;
        EndStack();
        GetRenderBufferManager().Cleanup();
    }
}

TEST_F(LightPrePassRenderLoopTest, WithoutLightsASmallFakeLightBufferIsReadAndWithoutTheMaterialABuiltinTexture)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(PrePassMaterial());
    RenderLoopContext& context = Prepare(camera);
    Run(context);
    RenderTexture* fake = Held(8);
    ASSERT_NE(fake, nullptr);
    EXPECT_STREQ(fake->GetName(), "Fake Light Buffer");
    EXPECT_EQ(fake->GetWidth(), 16);
    EXPECT_EQ(fake->GetHeight(), 16);
    EXPECT_EQ(BoundLightBuffer(), int32_t(fake->GetTextureID()));
    EndStack();

    // Without the lighting material no light buffer is made; the final pass reads white (LDR).
    m_Settings->m_LegacyDeferred.m_Shader = kInstanceIDNone;
    if (Material* material = GetBuiltinRenderPathMaterial(kBuiltinShaderLegacyDeferred, 2))
        DestroySingleObject(material);
    AddLight(kLightDirectional);
    RenderLoopContext& again = Prepare(camera);
    EXPECT_TRUE(Run(again).empty());
    EXPECT_EQ(Held(8), nullptr);
    const Texture2D* white = GetBuiltinWhiteTexture();
    EXPECT_EQ(BoundLightBuffer(), white != nullptr ? int32_t(white->GetTextureID()) : 0);
}

// A pre-pass texture the pool cannot give is never used: the whole opaque list goes forward.
TEST_F(LightPrePassRenderLoopTest, ANormalsTextureThePoolCannotGiveLeavesTheWholeListToTheForwardLoop)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(PrePassMaterial());
    AddDrawnNode(ForwardMaterial());
    RenderLoopContext& context = Prepare(camera);
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(nullptr));
    m_Device->ClearCalls();
    LogCapture log;
    EXPECT_EQ(Run(context), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(m_Output.depthTexture, nullptr);
    EXPECT_FALSE(ClearArguments().empty()) << "the camera target is cleared for the forward loop";
    EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture());
    EXPECT_GE(log.GetCount(), 1u);
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(&camera));
}

TEST_F(LightPrePassRenderLoopTest, TheDispatchDrawsTheLeftoversForwardAfterThePrePass)
{
    Camera& camera = MakeCamera();
    AddDrawnNode(ForwardMaterial(), 0xFFFF, 0, -3.0f);
    AddDrawnNode(PrePassMaterial(), 0xFFFF, 0, -6.0f);
    Dispatch(camera, kRenderPathDeferredLighting);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{1u, 1u, 0u}));
}

// OpenGL ES 2 draws the base passes once more into a depth texture of their own; others do not.
TEST_F(LightPrePassRenderLoopTest, OnOpenGLES2TheBasePassesDrawTheirOwnDepthTexture)
{
    for (const GfxDeviceRenderer renderer : {kGfxRendererNull, kGfxRendererOpenGLES20})
    {
        m_Device->SetRendererKind(renderer);
        Drawn().clear();
        Camera& camera = MakeCamera();
        m_Results.reset();
        AddDrawnNode(PrePassMaterial(), 0xFFFF, 0, -3.0f);
        AddDrawnNode(ForwardMaterial(), 0xFFFF, 0, -4.0f);
        AddDrawnNode(PrePassMaterial(), 0xFFFF, 0, -6.0f);
        RenderLoopContext& context = Prepare(camera);
        EXPECT_EQ(Run(context), (std::vector<int32_t>{1})) << renderer;
        RenderTexture* depth = Held(6);
        if (renderer != kGfxRendererOpenGLES20)
        {
            EXPECT_EQ(Drawn(), (std::vector<uint32_t>{0u, 2u, 0u, 2u}));
            EXPECT_EQ(depth, nullptr);
            EXPECT_EQ(m_Output.depthTexture, Held(7));
            EXPECT_FALSE(m_Output.depthTextureIsTemporary);
            EndStack();
            continue;
        }
        EXPECT_EQ(Drawn(), (std::vector<uint32_t>{0u, 2u, 0u, 2u, 0u, 2u}))
            << "base passes, their depth, then final passes; the leftover in none";
        ASSERT_NE(depth, nullptr);
        EXPECT_STREQ(depth->GetName(), "Deferred BasePassDepth");
        EXPECT_EQ(depth->GetDepthFormat(), 2);
        EXPECT_EQ(depth->GetColorFormat(), 1);
        EXPECT_EQ(m_Output.depthTexture, depth);
        EXPECT_TRUE(m_Output.depthTextureIsTemporary);
        EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture())
            << "the loop ends on the camera target";
        EndStack();
        GetRenderBufferManager().Cleanup();
    }
    m_Device->SetRendererKind(kGfxRendererNull);
}

// Both loops combine depth and normals when the camera asks for them, and only with the shader.
TEST_F(LightPrePassRenderLoopTest, ADepthNormalsRequestCombinesDepthAndNormalsWhenTheShaderIsThere)
{
    auto* mapper = static_cast<ScriptMapper*>(
        Object::Produce(nullptr, ScriptMapper::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* savedMapper = GetManagerFromContext(kScriptMapper);
    SetManagerPtrInContext(kScriptMapper, mapper);
    using namespace ShaderTest;
    Shader* combine =
        BuildShader(ShaderOf("Hidden/Internal-CombineDepthNormals", {SubShaderOf({NormalPass("Combine", nullptr)})}));
    m_Shaders.push_back(combine);
    const FastPropertyName global("_CameraDepthNormalsTexture");
    for (const bool registered : {false, true})
    {
        if (registered)
        {
            mapper->GetShaders().Add(combine->GetInstanceID(), EngineString("Hidden/Internal-CombineDepthNormals"));
            mapper->GetShaders().RebuildIndex();
        }
        for (const bool prePass : {false, true})
        {
            m_PrePass = prePass;
            Camera& camera = MakeCamera();
            camera.SetDepthTextureMode(kDepthTextureModeDepthNormals);
            m_Results.reset();
            AddDrawnNode(prePass ? PrePassMaterial() : DeferredMaterial());
            RenderLoopContext& context = Prepare(camera);
            GetGlobalShaderPassContext().properties.Clear(false);
            m_Device->ClearCalls();
            EXPECT_TRUE(Run(context).empty());
            const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
            EXPECT_EQ(RenderTexture::GetActive(0), camera.GetCurrentTargetTexture()) << prePass << registered;
            if (!registered)
            {
                EXPECT_EQ(m_Output.depthNormalsTexture, nullptr) << prePass;
                EXPECT_EQ(globals.FindProperty(kShaderPropTexture, global), -1) << prePass;
                continue;
            }
            RenderTexture* combined = m_Output.depthNormalsTexture;
            ASSERT_NE(combined, nullptr) << prePass;
            EXPECT_EQ(combined, Held(4));
            EXPECT_STREQ(combined->GetName(), "Camera DepthNormals");
            const std::vector<std::string> clears = ClearArguments();
            EXPECT_NE(std::find(clears.begin(), clears.end(), "1,(0.5 0.5 1 1),1,0"), clears.end()) << prePass;
            for (const FastPropertyName& name : {global, FastPropertyName("_LastCameraDepthNormalsTexture")})
            {
                const int32_t offset = globals.GetTextureValueOffset(name);
                ASSERT_GE(offset, 0) << prePass;
                EXPECT_EQ(globals.GetTexEnv(offset).textureID, combined->GetTextureID()) << prePass;
            }
            EndStack();
            GetRenderBufferManager().Cleanup();
        }
    }
    if (Material* material = GetCombineDepthNormalsMaterial())
        DestroySingleObject(material);
    SetManagerPtrInContext(kScriptMapper, savedMapper);
    DestroySingleObject(mapper);
}

TEST(LightPrePassRulesTest, HardShadowsOnlyQualityDrawsShadowedLightsHard)
{
    EXPECT_EQ(ChooseDeferredShadowType(2, 2), 2);
    EXPECT_EQ(ChooseDeferredShadowType(2, 1), 1);
    EXPECT_EQ(ChooseDeferredShadowType(1, 2), 1);
    EXPECT_EQ(ChooseDeferredShadowType(2, 0), 0);
    EXPECT_EQ(ChooseDeferredShadowType(0, 2), 0);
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
    lights.counts[kVisibleDirectionalLights] = 1;

    struct Case
    {
        int32_t path;
        std::vector<bool> lit;
    };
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
        CompleteFence(out.lightsFence);
        for (uint32_t n = 0; n < nodes.GetNodeCount(); ++n)
        {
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
    EXPECT_EQ(objects[0].nodeIndex, 1);
    EXPECT_EQ(objects[1].nodeIndex, 0);
    EXPECT_EQ(objects[2].nodeIndex, 2);
    EXPECT_TRUE(ComparePrePassObjects(false, Data().queue, objects[0], objects[1]));
    EXPECT_FALSE(ComparePrePassObjects(false, Data().queue, objects[1], objects[0]));
}
} // namespace
