#pragma once
// The deferred shading loop on the recording device, with probe-lit draws recorded, for the
// deferred and the light pre-pass loops' tests.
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

namespace DeferredShadingTestFixture
{
inline std::vector<uint32_t>& Drawn()
{
    static std::vector<uint32_t> s_Drawn;
    return s_Drawn;
}

void RecordDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t) { Drawn().push_back(nodeIndex); }

// "vorun_SHAr" as the bound program reads it at each draw.
inline std::vector<Vector4f>& DrawnSHAr()
{
    static std::vector<Vector4f> s_DrawnSHAr;
    return s_DrawnSHAr;
}

// "vorun_ProbesOcclusion" as the bound program reads it at each draw.
inline std::vector<Vector4f>& DrawnOcclusion()
{
    static std::vector<Vector4f> s_DrawnOcclusion;
    return s_DrawnOcclusion;
}

// "vorun_ProbeVolumeParams" as the bound program reads it at each draw.
inline std::vector<Vector4f>& DrawnVolumeParams()
{
    static std::vector<Vector4f> s_DrawnVolumeParams;
    return s_DrawnVolumeParams;
}

inline void RecordProbeLitDraw(const RenderNodeQueue&, uint32_t, uint32_t, int32_t)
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
} // namespace DeferredShadingTestFixture
