#pragma once
// A camera with culling results ready for shadow maps: the shadow-culling data of the camera, one
// shadowed-light record per light made here, caster renderers in the first renderer list, shaders
// with and without a shadow-caster pass and a quality level with shadows on.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CameraCullingSnapshotFromCamera.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"

#include <memory>
#include <numbers>
#include <vector>

// A rotation that turns a light's forward axis straight down.
inline const Quaternionf kPointingDown = EulerToQuaternion(Vector3f(std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f));

// Logs "Draw(node,subMesh)" on the recording device.
inline void RecordShadowTestDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t subMesh)
{
    static_cast<RecordingGfxDevice&>(GetGfxDevice()).Record("Draw", std::tie(nodeIndex, subMesh));
}

// A renderer whose node has the given world bounds and material slots; drawing it is logged.
class ShadowTestRenderer : public BaseRenderer
{
  public:
    ShadowTestRenderer(const AABB& bounds, std::vector<RenderNodeMaterial> materials)
        : BaseRenderer(kRendererTypeDefault), m_Bounds(bounds), m_Slots(std::move(materials))
    {
    }
    int32_t FillRenderNode(RenderNodeQueue& queue) override
    {
        const int32_t index = int32_t(queue.GetNodeCount());
        RenderNode& node = queue.AddNode();
        node.worldMatrix.SetTranslate(m_Bounds.GetCenter());
        node.worldBounds = m_Bounds;
        node.localBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), m_Bounds.GetExtent());
        node.materials = m_Slots.data();
        node.materialCount = uint32_t(m_Slots.size());
        node.rendererType = uint8_t(m_TypeWord);
        node.transformType = m_TransformTypeWord;
        node.drawCallback = &RecordShadowTestDraw;
        node.lightmapIndex = 0xFFFF;
        node.realtimeLightmapIndex = 0xFFFF;
        return index;
    }
    int32_t GetMaterialCount() const override { return int32_t(m_Slots.size()); }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }

    // The node's type byte (renderer kind in bits 0-5, shadow-casting mode in bits 6-7).
    uint32_t m_TypeWord = 0;
    int32_t m_TransformTypeWord = 0;

  private:
    AABB m_Bounds;
    std::vector<RenderNodeMaterial> m_Slots;
};

// A light's baking (bake type, mixed lighting mode, occlusion-mask channel) and the channel
// selector "vorun_OcclusionMaskSelector" that its lit passes read: only a mixed light in
// shadowmask mode keeps its channel.
struct ShadowmaskChannelCase
{
    int32_t bakeType;
    int32_t mixedMode;
    int32_t channel;
    Vector4f expected;
};
inline const ShadowmaskChannelCase kShadowmaskChannelCases[] = {
    {1, 2, 1, Vector4f(0.0f, 1.0f, 0.0f, 0.0f)}, {1, 2, 2, Vector4f(0.0f, 0.0f, 1.0f, 0.0f)},
    {1, 2, 3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f)}, {4, 2, 2, Vector4f(1.0f, 0.0f, 0.0f, 0.0f)},
    {1, 1, 3, Vector4f(1.0f, 0.0f, 0.0f, 0.0f)}, {2, 2, 1, Vector4f(1.0f, 0.0f, 0.0f, 0.0f)},
};

inline int32_t OcclusionMaskSelectorIndex()
{
    int32_t index = -1;
    FindBuiltinVector("vorun_OcclusionMaskSelector", index);
    return index;
}

class ShadowMapTest : public RenderLoopTest
{
  protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        QualitySetting level;
        level.shadows = 2;
        level.shadowDistance = 40.0f;
        level.shadowCascades = 4;
        level.shadowProjection = 1;
        level.shadowCascade2Split = 0.25f;
        level.shadowCascade4Split = Vector3f(0.1f, 0.25f, 0.5f);
        level.shadowNearPlaneOffset = 2.0f;
        m_Quality.GetLevelsForWrite().push_back(level);
        SetManagerPtrInContext(kQualitySettings, &m_Quality);
        Tier().useCascadedShadowMaps = true;
        GetGraphicsCaps().hasRenderToCubemap = true;
        GetGraphicsCaps().hasNativeCubeShadowMap = true;
        GetGraphicsCaps().hasRenderToDepthCubemap = true;
        m_Camera = &MakeCamera(Vector3f(0.0f, 1.0f, 10.0f));
    }
    void TearDown() override
    {
        m_Results.reset();
        for (SharedLightData* light : m_Lights)
            light->Release();
        SetManagerPtrInContext(kQualitySettings, nullptr);
        RenderLoopTest::TearDown();
    }

    QualitySetting& Level() { return m_Quality.GetLevelsForWrite()[0]; }

    // The culling results with the camera's shadow-culling data (after quality changes).
    CullResults& Results()
    {
        if (m_Results == nullptr)
            m_Results = std::make_unique<CullResults>();
        if (m_Results->shadowCullData == nullptr)
        {
            ShadowCullData& data = m_Results->AllocateShadowCullData();
            m_Results->snapshot = CameraCullingSnapshot::FromCamera(*m_Camera, false);
            FillShadowCullingParameters(m_Results->snapshot, uint64_t(1) << 63, Level().shadowProjection,
                                        Level().shadowDistance, data);
            data.cameraPixelWidth = 256.0f;
            data.cameraPixelHeight = 128.0f;
        }
        return *m_Results;
    }

    // Culls again: new culling results without lights or casters.
    void ResetResults()
    {
        m_Results.reset();
        m_SceneNodes.clear();
    }

    // A light of the kind, its forward axis rotated from +z by `rotation`, with a shadowed-light
    // record; `shadowType` 0 leaves the light without shadows.
    VisibleLight MakeLight(int32_t type, const Vector3f& position, const Quaternionf& rotation, int32_t shadowType = 2)
    {
        SharedLightData* light = SharedLightData::Create(MemLabelId(kMemTempJobAlloc));
        m_Lights.push_back(light);
        light->m_Type = type;
        light->m_Range = 5.0f;
        light->m_SpotAngle = 60.0f;
        light->m_SpotCotangent = 1.7320508f;
        light->m_Shadows.m_Type = shadowType;
        Matrix4x4f localToWorld;
        localToWorld.SetTR(position, rotation);
        Matrix4x4f worldToLocal;
        InvertMatrix4x4Affine(localToWorld, worldToLocal);
        light->m_LocalToWorld = localToWorld;
        light->m_WorldToLocal = worldToLocal;
        VisibleLight visible;
        visible.light = light;
        visible.type = type;
        visible.screenRects[0] = Rectf(0.0f, 0.0f, 0.5f, 0.25f);
        visible.shadowIndex = int32_t(Results().shadowedLights.size());
        Results().shadowedLights.emplace_back().lightType = type;
        return visible;
    }

    // A caster renderer in list 0, visible to the light's caster culling.
    ShadowTestRenderer& AddCaster(const VisibleLight& light, const AABB& bounds,
                                  std::vector<RenderNodeMaterial> materials)
    {
        m_Renderers.push_back(std::make_unique<ShadowTestRenderer>(bounds, std::move(materials)));
        SceneNode node;
        node.renderer = m_Renderers.back().get();
        m_SceneNodes.push_back(node);
        m_Results->sceneCullingParameters.renderers[0].nodes = m_SceneNodes.data();
        IndexList& list = m_Results->shadowedLights[size_t(light.shadowIndex)].casters[0];
        if (list.capacity == 0)
            IndexList::Allocate(list, kMaxCasters);
        if (list.size < list.capacity)
            list.indices[list.size++] = int32_t(m_SceneNodes.size() - 1);
        return *m_Renderers.back();
    }

    Shader& CasterShader() { return MakePassShader({"FORWARDBASE", "SHADOWCASTER"}); }
    Shader& MakePassShader(std::vector<const char*> modes)
    {
        SerializedSubShader sub;
        int32_t index = 0;
        for (const char* mode : modes)
            sub.m_Passes.push_back(ShaderTest::NormalPass(("P" + std::to_string(index++)).c_str(), mode));
        SerializedShader parsed;
        parsed.m_Name = "Test/Shadows";
        parsed.m_SubShaders.push_back(sub);
        Shader* shader = ShaderTest::BuildShader(parsed);
        m_Shaders.push_back(shader);
        return *shader;
    }
    RenderNodeMaterial Slot(Shader& shader, uint32_t key = 1)
    {
        return RenderNodeMaterial{&MakeMaterial(shader, key), -1};
    }

    QualitySettings m_Quality{kMemBaseObject, kCreateObjectDefault};
    Camera* m_Camera = nullptr;
    std::vector<SharedLightData*> m_Lights;
    std::vector<std::unique_ptr<ShadowTestRenderer>> m_Renderers;
    static constexpr int32_t kMaxCasters = 16384;
    std::vector<SceneNode> m_SceneNodes;
};
