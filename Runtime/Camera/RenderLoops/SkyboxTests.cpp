// The skybox's draws on the recording device: which mesh, which passes, which ranges.
#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/Skybox.h"
#include "Runtime/Camera/RenderLoops/SkyboxGeometry.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <vector>

namespace
{
// Fixture for drawing with materials built from pass lists. The skybox buffers outlive a single
// test, so TearDown releases them while the device fixture is still up, and each test starts with
// neither buffer built.
class SkyboxTest : public CameraRenderingTest
{
  protected:
    void SetUp() override
    {
        CameraRenderingTest::SetUp();
        // A context that already exists is used as it is; m_OwnsContext records whether this
        // fixture made one, so that TearDown destroys no context that belongs to someone else.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
        StaticVertexFormat::InitializeAll();
    }
    void TearDown() override
    {
        // Runs before the base TearDown, since the buffers are deleted through the device.
        // Materials then go before the shaders they were created from.
        ReleaseSkyboxBuffers();
        for (Material* material : m_Materials)
        {
            material->CleanupOnMainThread();
            DestroySingleObject(material);
        }
        for (Shader* shader : m_Shaders)
            ShaderTest::DestroyShader(shader);
        StaticVertexFormat::CleanupAll();
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
        CameraRenderingTest::TearDown();
    }

    // A material whose one sub-shader has a pass per light mode (null: no tag).
    Material& MakeMaterial(std::initializer_list<const char*> lightModes)
    {
        // The number of entries decides which path DrawSkybox takes: six reach the cube, any other
        // count the sphere. Passes are named P0, P1 and so on in list order.
        std::vector<SerializedPass> passes;
        int32_t index = 0;
        for (const char* mode : lightModes)
            passes.push_back(ShaderTest::NormalPass(("P" + std::to_string(index++)).c_str(), mode));
        SerializedSubShader sub;
        sub.m_Passes = passes;
        Shader* shader = ShaderTest::BuildShader(ShaderTest::ShaderOf("Test/Sky", {sub}));
        m_Shaders.push_back(shader);
        Material* material = Material::CreateMaterial(shader, 0);
        m_Materials.push_back(material);
        return *material;
    }

    // A copy of the ranges drawn since the device began recording. The list grows over a test, so
    // a test with several draws compares sizes before and after.
    std::vector<RecordingGfxDevice::DrawnRange> Drawn() const { return m_Device->GetDrawnRanges(); }

    bool m_OwnsContext = false;
    std::vector<Shader*> m_Shaders;
    std::vector<Material*> m_Materials;
};

TEST_F(SkyboxTest, ASixPassMaterialDrawsEachCubeFaceWithItsPass)
{
    Camera& camera = MakeCamera();
    Material& material = MakeMaterial({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    DrawSkybox(&material, camera);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 6u);
    for (uint32_t face = 0; face < 6; ++face)
    {
        // Face 2, for instance, must start at vertex 12. The shared buffer shows that the faces
        // are ranges of one mesh and not six uploads.
        EXPECT_EQ(drawn[face].range.firstVertex, 6 * face);
        EXPECT_EQ(drawn[face].range.vertexCount, 6u);
        EXPECT_EQ(drawn[face].range.topology, kPrimitiveTriangles);
        EXPECT_EQ(drawn[face].stride, 24u);
        EXPECT_EQ(drawn[face].buffer, drawn[0].buffer);
    }
    const auto& bytes = static_cast<RecordingGfxBuffer*>(drawn[0].buffer)->bytes;
    // 36 vertices of 24 bytes make 864. The vertex struct has no padding (12 + 4 + 8 bytes), so
    // comparing raw memory is exact.
    ASSERT_EQ(bytes.size(), 864u);
    SkyboxCubeVertex expected[kSkyboxCubeVertexCount];
    BuildSkyboxCubeVertices(expected);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof(expected)), 0);
}

TEST_F(SkyboxTest, OtherPassCountsDrawTheWholeSphereOncePerAlwaysVertexOrBasePass)
{
    struct Case
    {
        std::initializer_list<const char*> modes;
        size_t draws;
    };
    // Five and seven passes sit on either side of the six that select the cube. In the third case
    // FORWARDADD and SHADOWCASTER are skipped, which leaves two draws out of four passes.
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, nullptr, nullptr}, 5},
        {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, 7},
        {{"FORWARDBASE", "FORWARDADD", "VERTEX", "SHADOWCASTER"}, 2},
        {{"FORWARDBASE", "FORWARDADD"}, 1},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        Material& material = MakeMaterial(c.modes);
        // Earlier cases have already recorded draws, so each case is judged by the ranges added
        // after this size.
        const size_t before = Drawn().size();
        DrawSkybox(&material, camera);
        const auto drawn = Drawn();
        ASSERT_EQ(drawn.size() - before, c.draws) << c.modes.size() << " passes";
        for (size_t i = before; i < drawn.size(); ++i)
        {
            EXPECT_EQ(drawn[i].range.firstVertex, 0u);
            // Read after the draw, because the count is 0 until the sphere buffer has been built.
            EXPECT_EQ(int32_t(drawn[i].range.vertexCount), GetSkyboxSphereVertexCount());
            EXPECT_EQ(drawn[i].stride, 28u);
        }
    }
    // The 512 subdivided triangles alone would give 1536 vertices; the cuts near the horizon must
    // add more.
    EXPECT_GT(GetSkyboxSphereVertexCount(), 512 * 3);
}

TEST_F(SkyboxTest, ANullMaterialDrawsNothingAndTheDeviceMatricesAreRestored)
{
    Camera& camera = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    DrawSkybox(nullptr, camera);
    EXPECT_TRUE(Drawn().empty());

    GfxDevice& device = m_Device.Get();
    Matrix4x4f world;
    // Neither matrix is the identity, so a draw that merely reset them instead of putting the old
    // values back would fail the comparison below.
    world.SetTranslate(Vector3f(4.0f, 5.0f, 6.0f));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.5f, 50.0f);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    Material& material = MakeMaterial({nullptr});
    DrawSkybox(&material, camera);
    EXPECT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(std::memcmp(&device.GetWorldMatrix(), &world, sizeof(world)), 0);
    EXPECT_EQ(std::memcmp(&device.GetProjectionMatrix(), &projection, sizeof(projection)), 0);
}

TEST_F(SkyboxTest, TheProjectionHasANearPlaneOfAHundredthOfTheCamerasAndNoFarPlane)
{
    Camera& camera = MakeCamera();
    camera.SetNear(0.3f);
    camera.SetFar(100.0f);
    Matrix4x4f projection;
    CalculateSkyboxProjection(camera, projection);
    // With the far plane at infinity the depth terms shrink to -1 and -2 x near. The near plane is
    // 0.3 x 0.01 = 0.003, so the second is -0.006.
    EXPECT_FLOAT_EQ(projection.Get(2, 2), -1.0f);
    EXPECT_FLOAT_EQ(projection.Get(2, 3), 0.003f * -2.0f);
    EXPECT_FLOAT_EQ(projection.Get(3, 2), -1.0f);
    Matrix4x4f cameraProjection;
    camera.GetNonJitteredProjectionWithNear(cameraProjection, 0.003f);
    EXPECT_FLOAT_EQ(projection.Get(0, 0), cameraProjection.Get(0, 0));
    EXPECT_FLOAT_EQ(projection.Get(1, 1), cameraProjection.Get(1, 1));

    // An epsilon of 2 enters the matrix as 2e-6, moving the terms to 2e-6 - 1 and 0.003 x (2e-6 -
    // 2).
    GetGraphicsCaps().projectionEpsilon = 2.0f;
    CalculateSkyboxProjection(camera, projection);
    EXPECT_FLOAT_EQ(projection.Get(2, 2), 2e-6f - 1.0f);
    EXPECT_FLOAT_EQ(projection.Get(2, 3), 0.003f * (2e-6f - 2.0f));
    // The caps are global: without this reset the orthographic check below, and later tests, would
    // see the epsilon.
    GetGraphicsCaps().projectionEpsilon = 0.0f;

    camera.SetOrthographic(true);
    CalculateSkyboxProjection(camera, projection);
    // The orthographic camera contributes an identity matrix, hence the scale of 1, while the
    // depth terms are still those of the perspective skybox.
    EXPECT_FLOAT_EQ(projection.Get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(projection.Get(2, 3), 0.003f * -2.0f);
}

TEST_F(SkyboxTest, WithoutASunTheMainLightIsBlackAndPointsDownTheForwardAxis)
{
    GfxDevice& device = m_Device.Get();
    int32_t color = -1;
    int32_t position = -1;
    ASSERT_TRUE(FindBuiltinVector("_LightColor0", color));
    ASSERT_TRUE(FindBuiltinVector("_WorldSpaceLightPos0", position));
    // The colour, the first probe vector and the keyword start out set, so the zeros expected
    // below must have been written by the call.
    device.GetBuiltinParamValuesForWrite().vectors[color] = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    device.GetBuiltinParamValuesForWrite().vectors[GetProbeVectorBuiltin(0)] = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    GetGlobalShaderPassContext().keywords.Enable(kShaderKeywordLightprobeSH);
    // The colour flag keeps its default of true, so the black comes from there being no sun and
    // not from the flag.
    SetSkyboxSunParams(device);
    const Vector4f& c = device.GetBuiltinParamValues().vectors[color];
    const Vector4f& p = device.GetBuiltinParamValues().vectors[position];
    EXPECT_EQ(c.x + c.y + c.z + c.w, 0.0f);
    EXPECT_EQ(p.z, -1.0f);
    // A w of 0 marks a direction, not a position.
    EXPECT_EQ(p.w, 0.0f);
    // No per-object lights: the probe vectors are zero but "vorun_SHC" = (0, 0, 0, 1), and the
    // probe keyword is off.
    for (int32_t i = 0; i < kProbeVectorCount; ++i)
    {
        const Vector4f& v = device.GetBuiltinParamValues().vectors[GetProbeVectorBuiltin(i)];
        EXPECT_EQ(v.x + v.y + v.z, 0.0f) << i;
        EXPECT_EQ(v.w, i == kProbeVectorCount - 1 ? 1.0f : 0.0f) << i;
    }
    EXPECT_FALSE(GetGlobalShaderPassContext().keywords.IsEnabled(kShaderKeywordLightprobeSH));
}

TEST_F(SkyboxTest, ReleasingTheBuffersDeletesBothAndTheyAreMadeAgainOnNextUse)
{
    Camera& camera = MakeCamera();
    Material& six = MakeMaterial({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    Material& one = MakeMaterial({nullptr});
    DrawSkybox(&six, camera);
    DrawSkybox(&one, camera);
    // Counted once both draws have built their buffers, so the count includes the cube and the
    // sphere.
    const size_t live = m_Device->GetLiveBufferCount();
    ReleaseSkyboxBuffers();
    EXPECT_EQ(m_Device->GetLiveBufferCount(), live - 2);
    EXPECT_EQ(GetSkyboxSphereVertexCount(), 0);
    DrawSkybox(&one, camera);
    // The one-pass material needs just the sphere, so one of the two buffers comes back and the
    // cube's stays released.
    EXPECT_EQ(m_Device->GetLiveBufferCount(), live - 1);
}
} // namespace
