// Mesh emission of particle systems from real meshes: placement on vertices, edges and surfaces,
// the material index clamp, unreadable sub-meshes, the zero-size warning, the mesh's messages and
// the renderer sources with their material colours and skins.
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>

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

// A renderer as the player hands it over: the one object that stands for it, the mesh it draws,
// its materials' colours (none past the list) and, when skinned, its bone translations.
struct FakeRenderer
{
    Object* object = nullptr;
    bool skinned = false;
    Mesh* mesh = nullptr;
    std::vector<ColorRGBA32> materialColors;
    std::vector<Vector3f> boneOffsets;
    int32_t skinsPrepared = 0;
};
FakeRenderer g_Renderer;

class ShapeModuleRendererTest : public ShapeModuleMeshTest
{
  protected:
    ShapeModuleRendererTest() : m_Saved(ParticleSystemUpdateManager::GetPlayerCalls())
    {
        g_Renderer = FakeRenderer();
        ParticleSystemPlayerCalls calls = m_Saved;
        calls.shapeRendererMesh = [](Object& object, bool skinned, AABB& bounds) -> Mesh*
        {
            if (&object != g_Renderer.object || skinned != g_Renderer.skinned)
                return nullptr;
            bounds = AABB(Vector3f(1, 1, 0), Vector3f(2, 1, 0));
            return g_Renderer.mesh;
        };
        calls.shapeRendererMaterialColor = [](Object&, int32_t index, ColorRGBA32& color)
        {
            if (index < 0 || static_cast<size_t>(index) >= g_Renderer.materialColors.size())
                return false;
            color = g_Renderer.materialColors[static_cast<size_t>(index)];
            return true;
        };
        calls.shapeRendererSkin = [](Object&, const Matrix4x4f&) -> SkinMeshInfo*
        {
            ++g_Renderer.skinsPrepared;
            const auto count = static_cast<int32_t>(g_Renderer.boneOffsets.size());
            SkinMeshInfo* info = CreateSkinMeshInfo(count, 0);
            info->boneCount = count;
            info->bonesPerVertex = 4;
            info->skinStream = g_Renderer.mesh->GetBoneWeights(4);
            for (int32_t b = 0; b < count; ++b)
            {
                info->boneMatrices[b].SetIdentity();
                info->boneMatrices[b].SetPosition(g_Renderer.boneOffsets[static_cast<size_t>(b)]);
            }
            return info;
        };
        ParticleSystemUpdateManager::SetPlayerCalls(calls);
    }
    ~ShapeModuleRendererTest() override { ParticleSystemUpdateManager::SetPlayerCalls(m_Saved); }

    // A playing system of motionless particles started on the renderer's mesh.
    static void EmitFromRenderer(ParticleSystem& system, Object& renderer, int32_t type, int32_t placement)
    {
        ShapeModule& shape = system.GetModules().shapeModule;
        shape.type = type;
        shape.placementMode = placement;
        (type == 13 ? shape.m_MeshRenderer : shape.m_SkinnedMeshRenderer) = renderer.GetInstanceID();
        system.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 400.0f);
        system.OnCreatedOrLoaded(0);
        system.Play(true);
    }

    ParticleSystemPlayerCalls m_Saved;
};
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

    // A loaded index is clamped by the system's consistency check while the mesh is resolved.
    for (const auto& [stored, kept] : {std::pair{7, 2}, std::pair{-3, 0}, std::pair{1, 1}})
    {
        shape.m_MeshMaterialIndex = stored;
        made.system.CheckConsistency();
        EXPECT_EQ(shape.m_MeshMaterialIndex, kept) << stored;
    }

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

    // The main thread's cleanup of a system that goes leaves the mesh's users.
    {
        ParticleSystemObject leaving;
        EmitFrom(leaving.system, mesh, 2);
        leaving.system.CleanupOnMainThread();
        const std::vector<Vector3f> wider = {{0, 0, 0}, {6, 0, 0}, {0, 2, 0}};
        mesh.SetVertices(wider.data(), 3);
        EXPECT_FLOAT_EQ(leaving.system.GetModules().shapeModule.GetMeshElements().totalSize, 4.0f)
            << "no longer told about the change";
        mesh.SetVertices(kTriangle.data(), 3);
    }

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

// A mesh renderer's mesh is the source, each sub-mesh tinted by its material's colour; with the
// material index on, the one sub-mesh takes the material of that index. A renderer of the wrong
// kind, or none, gives no source.
TEST_F(ShapeModuleRendererTest, AMeshRendererLendsItsMeshAndMaterialColours)
{
    Mesh& mesh =
        MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}}, {{0, 1, 2}, {3, 4, 5}}, {0, 0});
    ParticleSystemObject made;
    g_Renderer.object = &made.gameObject;
    g_Renderer.mesh = &mesh;
    const ColorRGBA32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
    g_Renderer.materialColors = {red, blue};
    EmitFromRenderer(made.system, made.gameObject, 13, 2);
    const ShapeModule& shape = made.system.GetModules().shapeModule;
    EXPECT_EQ(shape.GetSourceMesh(), &mesh);
    EXPECT_EQ(shape.GetMeshBounds().m_Extent, Vector3f(2, 1, 0));
    ASSERT_GT(StepPlaying(made.system, 3, 0.02f), 10u);
    const ParticleStore& store = made.system.GetParticles();
    size_t far = 0;
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
    {
        const bool onSecond = store.position[0][i] >= 10.0f;
        far += onSecond ? 1 : 0;
        EXPECT_EQ(store.color[i], onSecond ? blue : red) << i;
    }
    EXPECT_GT(far, 0u);

    struct Case
    {
        const char* label;
        int32_t type;         // the renderer field set; the fake only lends to a mesh renderer
        bool useIndex;        // the material index 5, clamped to 1
        size_t colorCount;    // the materials the renderer has
        bool placed;          // whether particles start on the mesh
        ColorRGBA32 expected; // every particle's colour
    };
    const ColorRGBA32 white(255, 255, 255, 255);
    const Case cases[] = {
        {"the material index picks sub-mesh and material 1", 13, true, 2, true, blue},
        {"a sub-mesh past the materials is white", 13, true, 1, true, white},
        {"a skinned renderer field does not lend a mesh renderer", 14, false, 2, false, white},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ParticleSystemObject system;
        g_Renderer.materialColors.resize(c.colorCount);
        ShapeModule& other = system.system.GetModules().shapeModule;
        other.m_UseMeshMaterialIndex = c.useIndex;
        other.m_MeshMaterialIndex = 5;
        EmitFromRenderer(system.system, made.gameObject, c.type, 2);
        ASSERT_GT(StepPlaying(system.system, 2, 0.02f), 0u);
        EXPECT_EQ(other.GetSourceMesh() != nullptr, c.placed);
        const ParticleStore& particles = system.system.GetParticles();
        for (size_t i = 0; i < particles.GetParticleCount(); ++i)
        {
            EXPECT_EQ(particles.color[i], c.expected) << i;
            if (c.placed && c.useIndex)
            {
                EXPECT_GE(particles.position[0][i], 10.0f) << i;
            }
            if (!c.placed)
            {
                EXPECT_EQ(particles.position[0][i], 0.0f) << i;
            }
        }
    }

    // The renderer drawing another mesh is noticed at the next update.
    g_Renderer.materialColors = {red, blue};
    Mesh& second = MakeMesh(kTriangle, {{0, 1, 2}}, {0});
    g_Renderer.mesh = &second;
    StepPlaying(made.system, 1, 0.02f);
    EXPECT_EQ(shape.GetSourceMesh(), &second);
    EXPECT_FLOAT_EQ(shape.GetMeshElements().totalSize, 4.0f);
}

// A skinned renderer's vertices move by their bones, prepared each update: two bones of weight 0.5
// give their average, a bone index past the bone count weighs nothing and a vertex past the bone
// weights stays where the mesh has it.
TEST_F(ShapeModuleRendererTest, ASkinnedRendererPlacesOnTheDeformedVertices)
{
    Mesh& mesh = MakeMesh(kTriangle, {{0, 1, 2}}, {0});
    const BoneWeights4 weights[2] = {{{0.5f, 0.5f, 0.0f, 0.0f}, {0, 1, 0, 0}},
                                     {{0.5f, 0.5f, 0.0f, 0.0f}, {0, 9, 0, 0}}};
    mesh.SetBoneWeights(weights, 2);
    ParticleSystemObject made;
    g_Renderer.object = &made.gameObject;
    g_Renderer.skinned = true;
    g_Renderer.mesh = &mesh;
    g_Renderer.boneOffsets = {{2, 0, 0}, {0, 4, 0}};
    EmitFromRenderer(made.system, made.gameObject, 14, 0);
    ASSERT_GT(StepPlaying(made.system, 3, 0.02f), 10u);
    EXPECT_EQ(g_Renderer.skinsPrepared, 3);
    const std::vector<Vector3f> expected = {{1, 2, 0}, {3, 0, 0}, {0, 2, 0}};
    std::vector<bool> seen(3, false);
    for (const Vector3f& p : Positions(made.system.GetParticles()))
    {
        bool matched = false;
        for (size_t k = 0; k < expected.size(); ++k)
            if (Magnitude(p - expected[k]) < 1e-5f)
                matched = seen[k] = true;
        EXPECT_TRUE(matched) << p.x << ", " << p.y << ", " << p.z;
    }
    EXPECT_EQ(seen, std::vector<bool>(3, true));
}
