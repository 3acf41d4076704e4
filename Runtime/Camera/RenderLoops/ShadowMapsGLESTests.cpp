// Shadow maps on the OpenGL ES device over Mesa, as the main device: with the capabilities the GL
// ES 3 probe reports, a directional light's map is a native shadow-map depth texture and a point
// light's a depth cube map, both created and cleared.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/CameraGLESTestFixture.h"
#include "Runtime/Camera/RenderLoops/ShadowMapPreparation.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CameraCullingSnapshotFromCamera.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <memory>
#include <vector>

namespace
{
// A node whose material slot is empty: the light has casters but nothing to draw.
class EmptyCaster : public BaseRenderer
{
  public:
    // The node carries no materials, so GetMaterialCount returns 0 and a shadow pass over this
    // caster has only its bounds to work with.
    EmptyCaster() : BaseRenderer(kRendererTypeDefault) {}
    int32_t FillRenderNode(RenderNodeQueue& queue) override
    {
        // The count before AddNode is the index the new node gets, so it has to be read first.
        const int32_t index = int32_t(queue.GetNodeCount());
        RenderNode& node = queue.AddNode();
        // Centre and half extent: the box spans z 19 to 21, inside m_Receivers (z 10 to 40). It
        // lies directly below the lights of Prepare, which stand at (0, 3, 20) with range 5, so
        // the point light reaches it.
        node.worldBounds = AABB(Vector3f(0.0f, 0.0f, 20.0f), Vector3f(1.0f, 1.0f, 1.0f));
        return index;
    }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
};

class ShadowMapsGLESTest : public CameraGLESTest
{
  protected:
    // Gives back the reference that each light got from Create, then drops the culling results,
    // both before the base fixture tears down.
    void TearDown() override
    {
        for (SharedLightData* light : m_Lights)
            light->Release();
        m_Results.reset();
        CameraGLESTest::TearDown();
    }

    // Adds one light of the given type with one caster and prepares its shadow map. The first call
    // builds the culling results and later calls extend them, so lights of one test share a
    // camera. The caller releases the returned header, which can be null.
    ShadowMapJobHeader* Prepare(int32_t type)
    {
        if (m_Results == nullptr)
        {
            m_Results = std::make_unique<CullResults>();
            Camera& camera = MakeCamera(Vector3f(0.0f, 1.0f, 10.0f));
            m_Results->snapshot = CameraCullingSnapshot::FromCamera(camera, false);
            ShadowCullData& data = m_Results->AllocateShadowCullData();
            // Shadow projection 1 and shadow distance 40, the same values that ShadowMapTest puts
            // in its quality level.
            FillShadowCullingParameters(m_Results->snapshot, uint64_t(1) << 63, 1, 40.0f, data);
            data.cameraPixelWidth = 256.0f;
            data.cameraPixelHeight = 128.0f;
            m_SceneNode.renderer = &m_Caster;
            // The list points at a member instead of a copy, so the node and its caster must
            // outlive m_Results; TearDown resets the results while both still exist.
            m_Results->sceneCullingParameters.renderers[0].nodes = &m_SceneNode;
        }
        SharedLightData* light = SharedLightData::Create(MemLabelId(kMemTempJobAlloc));
        m_Lights.push_back(light);
        light->m_Type = type;
        light->m_Range = 5.0f;
        light->m_Shadows.m_Type = 1;
        // This sets the map size, which is why the test expects 256 by 256 for both light types.
        light->m_Shadows.m_CustomResolution = 256;
        light->m_LocalToWorld.SetTranslate(Vector3f(0.0f, 3.0f, 20.0f));
        // With translation only, the inverse is the negated offset, so no matrix inversion is
        // needed. Change both lines together.
        light->m_WorldToLocal.SetTranslate(Vector3f(0.0f, -3.0f, -20.0f));
        VisibleLight visible;
        visible.light = light;
        // Read before emplace_back, so it names the record added next: 0 for the first light, 1
        // for the second.
        visible.shadowIndex = int32_t(m_Results->shadowedLights.size());
        ShadowedLightCulling& shadowed = m_Results->shadowedLights.emplace_back();
        IndexList::Allocate(shadowed.casters[0], 1);
        // Index 0 refers to m_SceneNode, the only node in list 0. It fills the single entry
        // allocated above.
        shadowed.casters[0].indices[shadowed.casters[0].size++] = 0;
        ShadowMapJobHeader* header = PrepareShadowMap(*m_Results, visible, m_Receivers);
        // The setup job has to finish before the caller reads the header or renders from it.
        if (header != nullptr)
            CompleteFence(header->setupJobFence);
        return header;
    }

    // The map's GL texture compares against the reference depth (what sampler2DShadow and
    // samplerCubeShadow sample).
    void ExpectDepthComparison(RenderTexture& map)
    {
        const GLEntryPointsGLES& gl = m_Device->GetCallLayer().GL();
        // The device hands out the GL name as a pointer-sized value, so it is cast back to an
        // integer. A name of 0 means there is no texture and ends only this helper.
        const GLuint name = GLuint(
            reinterpret_cast<uintptr_t>(m_Device->GetNativeTexturePointer(TextureID(map.GetInstanceTextureID()))));
        ASSERT_NE(name, 0u);
        // Dimension 4 is a cube map and 2 a flat texture, matching the cases of the test.
        const GLenum target = map.GetDimension() == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        gl.glBindTexture(target, name);
        // Both start at 0, which matches neither expected constant, so a query that writes nothing
        // fails the checks.
        GLint mode = 0;
        GLint function = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_COMPARE_MODE, &mode);
        gl.glGetTexParameteriv(target, GL_TEXTURE_COMPARE_FUNC, &function);
        // The bind above went straight to GL, past the device's own state tracking, so the device
        // must forget what it believes is bound.
        m_Device->InvalidateState();
        EXPECT_EQ(mode, GLint(GL_COMPARE_REF_TO_TEXTURE));
        // A sample passes when the reference is at most the stored depth: against 0.5, a reference
        // of 0.4 passes and 0.6 does not.
        EXPECT_EQ(function, GLint(GL_LEQUAL));
    }

    std::unique_ptr<CullResults> m_Results;
    std::vector<SharedLightData*> m_Lights;
    EmptyCaster m_Caster;
    SceneNode m_SceneNode;
    MinMaxAABB m_Receivers{Vector3f(-10.0f, -1.0f, 10.0f), Vector3f(10.0f, 1.0f, 40.0f)};
};

TEST_F(ShadowMapsGLESTest, DirectionalAndPointMapsAreDepthTexturesOfTheNativeShadowFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The expected format and dimensions hold only with these capabilities, so the test stops here
    // without them.
    ASSERT_TRUE(caps.hasNativeShadowMap);
    ASSERT_TRUE(caps.hasNativeCubeShadowMap);
    struct Case
    {
        int32_t type;
        int32_t dimension;
    };
    for (const Case& c : {Case{kLightDirectional, 2}, Case{kLightPoint, 4}})
    {
        // Both cases run through the same checks, so the light type is added to failure messages.
        SCOPED_TRACE(c.type);
        ShadowMapJobHeader* header = Prepare(c.type);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->colorFormat, 3);
        RenderTexture* map = RenderShadowMap(*header, GetGlobalShaderPassContext(), 0);
        ASSERT_NE(map, nullptr);
        EXPECT_STREQ(map->GetName(), "Shadowmap");
        EXPECT_TRUE(map->IsCreated());
        EXPECT_TRUE(map->GetDepthSurfaceHandle().IsValid());
        EXPECT_EQ(map->GetWidth(), 256);
        EXPECT_EQ(map->GetHeight(), 256);
        EXPECT_EQ(map->GetDimension(), c.dimension);
        // Checked before the raw GL calls of ExpectDepthComparison, so an error here comes from
        // preparing, creating or clearing the map.
        EXPECT_EQ(m_Device->GetCallLayer().GL().glGetError(), 0u);
        ExpectDepthComparison(*map);
        // The map goes back to the buffer manager only after its GL texture has been inspected.
        GetRenderBufferManager().ReleaseTempBuffer(map);
        header->Release();
    }
}
} // namespace
