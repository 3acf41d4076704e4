/*
 * Drives HaloManager::RenderHalos through a recording graphics device and checks the vertices and
 * draws it leaves behind. The fixture builds a one-pass shader, registers it as the halo shader in
 * the graphics settings and makes a test camera current; each test then fills the halo list and
 * calls Render, which passes the camera's own view matrix. The recorded draws are the evidence for
 * batching, vertex layout, visibility and restored matrices. The draw count is cumulative within a
 * test, so later expectations build on earlier ones.
 */
#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>

namespace
{
using namespace ShaderTest;

class HaloRenderTest : public CameraRenderingTest
{
  protected:
    void SetUp() override
    {
        CameraRenderingTest::SetUp();
        m_Shader = BuildShader(ShaderOf("Hidden/Test-Halo", {SubShaderOf({NormalPass("Halo", nullptr)})}));
        m_Settings->m_LightHalo.m_Shader = m_Shader->GetInstanceID();
        m_Camera = &MakeCamera();
        GetRenderManager()->SetCurrentCamera(m_Camera);
    }
    void TearDown() override
    {
        // Clears the current camera before the base fixture is torn down, so the render manager
        // does not keep pointing at this test's camera.
        GetRenderManager()->SetCurrentCamera(nullptr);
        DestroyShader(m_Shader);
        CameraRenderingTest::TearDown();
    }

    void Render(const CullResults* results = nullptr)
    {
        HaloManager::RenderHalos(&m_List, results, m_PassContext, m_Camera->GetWorldToCameraMatrix());
    }

    HaloEntry& Add(const Vector3f& position)
    {
        HaloEntry& entry = *HaloManager::FindHalo(&m_List, HaloManager::AddHalo(&m_List));
        entry.position = position;
        entry.color = ColorRGBA32(255, 255, 255, 255);
        return entry;
    }

    Shader* m_Shader = nullptr;
    Camera* m_Camera = nullptr;
    HaloList m_List;
    ShaderPassContext m_PassContext;
};

TEST_F(HaloRenderTest, AllVisibleHalosDrawInOneDrawAndTheViewMatrixIsRestored)
{
    RecordingDynamicVBO& vbo = m_Device->GetRecordingDynamicVBO();
    vbo.SetKeepDrawnBytes(true);
    // The camera looks down +z from the origin.
    for (int i = 0; i < 65; ++i)
        Add(Vector3f(float(i % 8) - 4.0f, float(i / 8) - 4.0f, 20.0f));
    // This 66th halo lies behind the camera, so the expected vertex count stays at 65 halos.
    Add(Vector3f(0.0f, 0.0f, -20.0f));
    // The device gets a view matrix unlike the camera's, so a restore to the wrong matrix would
    // show.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    m_Device->SetViewMatrix(view);
    m_Device->ClearCalls();
    Render();

    ASSERT_EQ(vbo.drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& drawn = vbo.drawn[0];
    EXPECT_EQ(drawn.vertexStride, 24u);
    EXPECT_EQ(drawn.vertexCount, 65u * 21u);
    EXPECT_EQ(drawn.indexCount, 0u);
    ASSERT_EQ(drawn.vertexBytes.size(), 65u * 21u * 24u);
    // The 65th halo's centre, in view space, begins the second task's vertices.
    HaloVertex last;
    // Each halo takes 21 vertices, so 64 halos fill 64 * 21 = 1344 and the 65th starts there.
    std::memcpy(&last, drawn.vertexBytes.data() + 1344u * 24u, sizeof(last));
    // View space looks down -z, so world z 20 becomes -20, and the expected centre sits 0.333
    // nearer to the camera.
    EXPECT_NEAR(last.position.z, -20.0f + 0.333f, 1e-4f);
    EXPECT_EQ(last.uv[0], 0.5f);
    // The view-space fans were drawn with identity matrices; the caller's view is back.
    EXPECT_EQ(m_Device->GetViewMatrix(), view);
    EXPECT_EQ(m_Device->GetWorldMatrix(), Matrix4x4f::identity);
}

TEST_F(HaloRenderTest, NothingIsDrawnWithoutHalosOrWithAReplacementShader)
{
    RecordingDynamicVBO& vbo = m_Device->GetRecordingDynamicVBO();
    Render();
    CullResults replaced;
    replaced.replacementShader = m_Shader->GetInstanceID();
    Add(Vector3f(0.0f, 0.0f, 20.0f));
    Render(&replaced);
    EXPECT_EQ(vbo.drawnCount, 0u);
    // Behind the camera nothing is visible either.
    m_List.entries[0].position = Vector3f(0.0f, 0.0f, -20.0f);
    Render();
    EXPECT_EQ(vbo.drawnCount, 0u);
    // Moving the same halo back in front shows that its position alone caused the zero before.
    m_List.entries[0].position = Vector3f(0.0f, 0.0f, 20.0f);
    Render();
    EXPECT_EQ(vbo.drawnCount, 1u);
}
} // namespace
