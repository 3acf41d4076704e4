// Mesh emission of particle systems from real meshes: placement on vertices, edges and surfaces,
// the material index clamp, unreadable sub-meshes, the zero-size warning and the mesh's messages.
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const char kZeroArea[] = "Particle System is trying to spawn on a mesh with zero surface area";

class ShapeModuleMeshTest : public testing::Test
{
  protected:
    ~ShapeModuleMeshTest() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
    }
    // A mesh with the positions and one sub-mesh per index list, of the given topologies.
    Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<std::vector<uint32_t>>& subMeshes,
                   const std::vector<int32_t>& topologies)
    {
        Mesh& mesh = *static_cast<Mesh*>(
            Object::Produce(nullptr, Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(&mesh);
        mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh.SetSubMeshCount(static_cast<uint32_t>(subMeshes.size()), false);
        for (size_t s = 0; s < subMeshes.size(); ++s)
            mesh.SetIndices(subMeshes[s].data(), static_cast<uint32_t>(subMeshes[s].size()), static_cast<uint32_t>(s),
                            topologies[s], kSetIndices32Bit, 0);
        return mesh;
    }
    // A playing system of motionless particles started on the mesh.
    static void EmitFrom(ParticleSystem& system, Mesh& mesh, int32_t placement)
    {
        ShapeModule& shape = system.GetModules().shapeModule;
        shape.type = 6;
        shape.placementMode = placement;
        shape.m_Mesh = mesh.GetInstanceID();
        system.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 400.0f);
        system.OnCreatedOrLoaded(0);
        system.Play(true);
    }
    static std::vector<Vector3f> Positions(const ParticleStore& store)
    {
        std::vector<Vector3f> out;
        for (size_t i = 0; i < store.GetParticleCount(); ++i)
            out.emplace_back(store.position[0][i], store.position[1][i], store.position[2][i]);
        return out;
    }

    std::vector<Mesh*> m_Meshes;
};

const std::vector<Vector3f> kTriangle = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
} // namespace

TEST_F(ShapeModuleMeshTest, ParticlesStartOnTheVerticesEdgesOrSurface)
{
    Mesh& mesh = MakeMesh(kTriangle, {{0, 1, 2}}, {0});
    for (int32_t placement : {0, 1, 2})
    {
        SCOPED_TRACE(placement);
        ParticleSystemObject made;
        EmitFrom(made.system, mesh, placement);
        ASSERT_GT(StepPlaying(made.system, 3, 0.02f), 10u);
        for (const Vector3f& p : Positions(made.system.GetParticles()))
        {
            EXPECT_EQ(p.z, 0.0f);
            // Inside the triangle x / 4 + y / 2 <= 1.
            EXPECT_LE(p.x / 4.0f + p.y / 2.0f, 1.0f + 1e-5f);
            EXPECT_GE(p.x, -1e-6f);
            EXPECT_GE(p.y, -1e-6f);
            const bool corner = p == kTriangle[0] || p == kTriangle[1] || p == kTriangle[2];
            const bool onEdge =
                std::fabs(p.x) < 1e-5f || std::fabs(p.y) < 1e-5f || std::fabs(p.x / 4.0f + p.y / 2.0f - 1.0f) < 1e-5f;
            EXPECT_TRUE(placement != 0 || corner);
            EXPECT_TRUE(placement != 1 || onEdge);
        }
    }
}

TEST_F(ShapeModuleMeshTest, TheMaterialIndexIsClampedAndSelectsItsSubMesh)
{
    // Sub-mesh 2 is the only one far from the origin; sub-mesh 0 holds quads.
    Mesh& mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}},
                          {{0, 1, 2, 3}, {0, 1, 2}, {4, 5, 6}}, {2, 0, 0});
    ParticleSystemObject made;
    ShapeModule& shape = made.system.GetModules().shapeModule;
    shape.m_UseMeshMaterialIndex = true;
    shape.m_MeshMaterialIndex = 5;
    EmitFrom(made.system, mesh, 2);
    EXPECT_EQ(shape.m_MeshMaterialIndex, 2);
    EXPECT_EQ(shape.GetSourceMesh(), &mesh);
    EXPECT_EQ(shape.GetMeshElements().elements.size(), 1u);
    ASSERT_GT(StepPlaying(made.system, 2, 0.02f), 0u);
    for (const Vector3f& p : Positions(made.system.GetParticles()))
        EXPECT_GE(p.x, 10.0f - 1e-5f);

    // Every sub-mesh processed: the quads drop the mesh and nothing is placed on it.
    shape.m_UseMeshMaterialIndex = false;
    made.system.GetModules().shapeModule.ResolveMesh(made.system);
    EXPECT_EQ(shape.GetSourceMesh(), nullptr);
    EXPECT_TRUE(shape.GetMeshElements().elements.empty());
}

TEST_F(ShapeModuleMeshTest, AMeshWithoutSurfaceWarnsEveryUpdateExceptForVertices)
{
    Mesh& mesh = MakeMesh({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {{0, 1, 2}}, {0});
    for (int32_t placement : {0, 2})
    {
        SCOPED_TRACE(placement);
        ParticleSystemObject made;
        EmitFrom(made.system, mesh, placement);
        LogCapture log;
        StepPlaying(made.system, 4, 0.02f);
        EXPECT_EQ(log.CountMessage(kZeroArea), placement == 0 ? 0u : 4u);
        for (const Vector3f& p : Positions(made.system.GetParticles()))
            EXPECT_LT(Magnitude(p - Vector3f(1, 2, 3)), 1e-5f);
    }
}

TEST_F(ShapeModuleMeshTest, MeshChangesRebuildAndItsDeletionForgetsIt)
{
    Mesh& mesh = MakeMesh(kTriangle, {{0, 1, 2}}, {0});
    ParticleSystemObject made;
    EmitFrom(made.system, mesh, 2);
    const ShapeModule& shape = made.system.GetModules().shapeModule;
    EXPECT_FLOAT_EQ(shape.GetMeshElements().totalSize, 4.0f);
    const std::vector<Vector3f> larger = {{0, 0, 0}, {8, 0, 0}, {0, 2, 0}};
    mesh.SetVertices(larger.data(), 3);
    EXPECT_FLOAT_EQ(shape.GetMeshElements().totalSize, 8.0f);

    // A system leaving its mesh is no longer told about it.
    {
        ParticleSystemObject other;
        EmitFrom(other.system, mesh, 2);
    }
    mesh.SetVertices(kTriangle.data(), 3);
    EXPECT_FLOAT_EQ(shape.GetMeshElements().totalSize, 4.0f);

    m_Meshes.clear();
    DestroySingleObject(&mesh);
    EXPECT_EQ(shape.GetSourceMesh(), nullptr);
    const size_t before = made.system.GetParticles().GetParticleCount();
    StepPlaying(made.system, 2, 0.02f);
    EXPECT_GE(made.system.GetParticles().GetParticleCount(), before);
}

// A texture tints the particles by the mesh's texture coordinates; its pixels are copied once per
// assignment, and a texture without readable pixels is reported then.
TEST_F(ShapeModuleMeshTest, ATextureTintsByTheMeshCoordinatesAndIsCopiedPerAssignment)
{
    Mesh& mesh = MakeMesh(kTriangle, {{0, 1, 2}}, {0});
    const float uvs[] = {0.9f, 0.1f, 0.9f, 0.1f, 0.9f, 0.1f};
    mesh.SetUV(0, uvs, 2, 3);
    Texture2D& texture = *static_cast<Texture2D*>(
        Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture.InitTexture(2, 1, kTexFormatRGBA32, 0));
    const ColorRGBA32 texels[] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(128, 255, 0, 255)};
    texture.SetPixels32(0, texels, 2);

    ParticleSystemObject made;
    made.system.GetModules().shapeModule.m_Texture = texture.GetInstanceID();
    made.system.GetModules().initialModule.startColor.maxColor =
        ColorRGBAf(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1.0f);
    EmitFrom(made.system, mesh, 2);
    LogCapture log;
    ASSERT_GT(StepPlaying(made.system, 2, 0.02f), 0u);
    const ParticleStore& store = made.system.GetParticles();
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
        EXPECT_EQ(store.color[i], ColorRGBA32(100, 100, 0, 255));
    EXPECT_EQ(log.GetCount(), 0u);

    const char kNotReadable[] = "Ensure Read/Write is enabled on the Particle System's Texture.";
    texture.SetIsReadable(false);
    made.system.GetModules().shapeModule.m_Texture = kInstanceIDNone;
    StepPlaying(made.system, 1, 0.02f);
    made.system.GetModules().shapeModule.m_Texture = texture.GetInstanceID();
    StepPlaying(made.system, 3, 0.02f);
    EXPECT_EQ(log.CountMessage(kNotReadable), 1u);
    DestroySingleObject(&texture);
}

// The lookup belongs to the placement mode of the build: switching from vertices to the surface
// rebuilds the tables before the next emission.
TEST_F(ShapeModuleMeshTest, ChangingThePlacementModeRebuildsTheLookup)
{
    Mesh& mesh = MakeMesh(kTriangle, {{0, 1, 2}}, {0});
    ParticleSystemObject made;
    EmitFrom(made.system, mesh, 0);
    const ShapeModule& shape = made.system.GetModules().shapeModule;
    EXPECT_TRUE(shape.GetMeshElements().lookup.empty());
    made.system.GetModules().shapeModule.placementMode = 2;
    StepPlaying(made.system, 1, 0.02f);
    EXPECT_EQ(shape.GetMeshElements().lookup.size(), 1u);
}
