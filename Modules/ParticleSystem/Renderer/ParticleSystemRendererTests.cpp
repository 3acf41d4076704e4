/*
 * Checks the particle renderer from its stored settings to the render nodes built for it. One
 * environment starts the test runtime for the whole program, and a fixture makes game objects,
 * renderers and small meshes for each test. Many tests run a const table of cases through one body
 * and name the failing row in the message. Small structs write stored data that the renderer then
 * reads, either in older class versions or for settings that have no setter. Later tests pair the
 * renderer with a particle system and follow moves, visibility, bounds and pending jobs between
 * the two, often writing the system's state directly instead of simulating.
 */
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"

#include "Modules/ParticleSystem/ParticlesModule.h"
#include "Runtime/Camera/RenderManager.h"

#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodeDrawing.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The runtime is started once for the program, not per test, so a change to process-wide state
// such as the graphics caps outlives the test that makes it.
class ParticleSystemRendererEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                // The classes are registered inside the start call's callback. The tests create
                // meshes, systems and renderers through these types, and the build and read steps
                // look them up by type.
                RegisterMeshClass(registry);
                RegisterParticleSystemClass(registry);
                RegisterParticleSystemRendererClass(registry);
                RegisterTextureClasses(registry);
                RegisterSpriteClass(registry);
            });
    }
    void TearDown() override { StopRendererTestRuntime(); }
};
// The initializer runs before main, which is early enough for googletest to call SetUp ahead of
// the first test. Googletest owns the environment and deletes it, so nothing here does.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ParticleSystemRendererEnvironment);

// The renderer's own stored fields of an older class version.
struct OldRenderer
{
    // SetVersion writes this number into the stored form, and the renderer's reading code picks
    // its conversions by it. The default 4 is one below the current version 5.
    int32_t version = 4;
    uint16_t renderMode = 0;
    Vector3f pivot = Vector3f(0, 0, 0);
    bool withMask = false;
    // Read as a bit mask, 27 is 1 + 2 + 8 + 16, so bits 0, 1, 3 and 4 are set; the value 11 used
    // in the table has bits 0, 1 and 3.
    int32_t mask = 27;
    bool instancing = true;
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer("m_RenderMode", renderMode);
        transfer.Transfer("m_Pivot", pivot);
        transfer.Transfer("m_EnableGPUInstancing", instancing);
        // With withMask false the field is absent from both the type tree and the bytes, which
        // lets a case cover old data that never held a mask.
        if (withMask)
            transfer.Transfer("m_VertexStreamMask", mask);
    }
};

// The stretching scales and the sorting fudge of a stored renderer.
struct StoredRendererScales
{
    // The renderer has getters but no setters for these three values, so the tests bring them in
    // through the stored form. The defaults equal the renderer's own.
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float fudge = 0.0f;
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer("m_VelocityScale", velocityScale);
        transfer.Transfer("m_LengthScale", lengthScale);
        transfer.Transfer("m_SortingFudge", fudge);
    }
    // The tree and the bytes come from the same struct, so the checked read can match them. Fields
    // outside the tree keep the renderer's values: the bounds test sets mode and pivot first and
    // still relies on them after this read.
    void ReadInto(ParticleSystemRenderer& renderer)
    {
        InMemoryTransfer::ReadCheckedOf(InMemoryTransfer::BuildTree(*this), InMemoryTransfer::WriteStream(*this),
                                        [&](auto& transfer) { TransferObjectRoot(renderer, transfer); });
    }
};

// A stored stream list longer than the renderer's array.
struct LongStreamList
{
    // 200 entries are far more than the 45 the renderer is expected to keep, so the reader has to
    // cut the list and place the end marker itself.
    std::vector<uint8_t> streams = std::vector<uint8_t>(200, 3);
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer("m_VertexStreams", streams);
    }
};

// The ids are widened to int so that they compare with plain int lists and a failed check prints
// numbers, not characters.
std::vector<int> Streams(const ParticleSystemRenderer& renderer)
{
    return std::vector<int>(renderer.GetVertexStreams(), renderer.GetVertexStreams() + renderer.GetVertexStreamCount());
}

// Googletest builds a new fixture for each test, so the objects collected here belong to one test
// only.
class ParticleSystemRendererTest : public testing::Test
{
  protected:
    RendererTestObjects objects;

    // Each call makes its own game object without a particle system. Tests that need both add the
    // system and then fetch the renderer that comes with it.
    ParticleSystemRenderer& MakeRenderer()
    {
        GameObject& gameObject = objects.MakeGameObject("particles");
        return objects.Add<ParticleSystemRenderer>(gameObject);
    }
    // One sub-mesh of the indices and topology over a box of vertices around x.
    Mesh& MakeMesh(float x, const std::vector<uint32_t>& indices, int32_t topology = 0, uint32_t subMeshes = 1)
    {
        Mesh& mesh = objects.MakeObject<Mesh>();
        std::vector<Vector3f> positions;
        // x + i % 2 and i % 3 span x to x + 1 and 0 to 2 with z at 0, so a mesh made at 20 covers
        // 20 to 21 along x. Indices 0 to 7 are valid.
        for (int i = 0; i < 8; ++i)
            positions.push_back(Vector3f(x + float(i % 2), float(i % 3), 0));
        // One index above 65535 is enough to need 32-bit indices for the whole mesh.
        const bool wide =
            std::find_if(indices.begin(), indices.end(), [](uint32_t i) { return i > 0xFFFF; }) != indices.end();
        // 70000 vertices make index 69999 valid. The added ones sit at (x, 0, 0), where vertex 0
        // already is, so the bounds don't change.
        if (wide)
            positions.resize(70000, Vector3f(x, 0, 0));
        mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh.SetSubMeshCount(subMeshes, false);
        // The index format has to be switched before the indices are stored, since 69999 doesn't
        // fit in 16 bits. The mesh data is unshared first, so the write goes to this mesh's own
        // data.
        if (wide)
        {
            mesh.UnshareMeshData();
            const_cast<SharedMeshData&>(mesh.GetSharedMeshData()).indexFormat = 1;
        }
        // Each sub-mesh gets the same indices. The input is always 32-bit, whatever format the
        // mesh stores.
        for (uint32_t s = 0; s < subMeshes; ++s)
            mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), s, topology, kSetIndices32Bit, 0);
        // The mesh cache and the expected values both read the mesh's bounds, so they are computed
        // here from the final vertices.
        mesh.RecalculateBounds();
        return mesh;
    }
};

TEST_F(ParticleSystemRendererTest, StartsWithTheDefaultSettings)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    EXPECT_EQ(renderer.GetRendererType(), uint32_t(kRendererTypeParticle));
    EXPECT_EQ(renderer.GetRenderMode(), kParticleRenderModeBillboard);
    EXPECT_EQ(renderer.GetSortMode(), kParticleSortModeNone);
    EXPECT_EQ(renderer.GetMinParticleSize(), 0.0f);
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.5f);
    EXPECT_EQ(renderer.GetLengthScale(), 2.0f);
    EXPECT_EQ(renderer.GetNormalDirection(), 1.0f);
    EXPECT_TRUE(renderer.GetEnableGPUInstancing());
    EXPECT_FALSE(renderer.GetUseCustomVertexStreams());
    // This is the stored custom list, which is filled from the start although custom streams are
    // off.
    EXPECT_EQ(Streams(renderer), (std::vector<int>{0, 1, 3, 4}));
    // Hash 0 marks a layout that still has to be built; making a renderer doesn't build it.
    EXPECT_EQ(renderer.GetLayoutHash(), 0u);
    EXPECT_EQ(renderer.GetCachedMeshCount(), 0);
    // Empty bounds start inverted, with the minimum at plus infinity, so the first mesh's corner
    // always replaces it.
    EXPECT_EQ(renderer.GetMeshBoundsMin().x, std::numeric_limits<float>::infinity());
    // A new renderer gets the particle and the trail material slots.
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
}

// A system added from code brings its renderer along, unless its game object already has one,
// whether it is added as engine code adds it or through the checked addition of scripts.
TEST_F(ParticleSystemRendererTest, AnAddedSystemHasOneRenderer)
{
    // The two flags give four combinations: engine or checked addition, each with and without a
    // renderer already on the game object.
    for (const bool checked : {false, true})
        for (const bool rendererFirst : {false, true})
        {
            GameObject& gameObject = objects.MakeGameObject("added");
            if (rendererFirst)
                objects.Add<ParticleSystemRenderer>(gameObject);
            if (!checked)
                objects.Add<ParticleSystem>(gameObject);
            else
            {
                // The checked addition reports refusals through this string, so the test wants
                // both a component and an empty message.
                EngineString error;
                ASSERT_NE(AddComponent(gameObject, ParticleSystem::GetClassType(), nullptr, &error), nullptr);
                EXPECT_TRUE(error.empty()) << error.c_str();
                // AddComponent doesn't go through the fixture's Add, so the components it brought,
                // the renderer among them, are handed to the fixture here. The transform is
                // skipped.
                for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                    if (!gameObject.GetComponentAtIndex(i).Is(Transform::GetClassType()))
                        objects.Remember(gameObject.GetComponentAtIndex(i));
            }
            int renderers = 0;
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                renderers += gameObject.GetComponentAtIndex(i).Is(ParticleSystemRenderer::GetClassType()) ? 1 : 0;
            // The message prints both flags as digits: 10 means the checked addition without a
            // renderer beforehand.
            EXPECT_EQ(renderers, 1) << checked << rendererFirst;
        }
}

// The sizes may not be negative or NaN, the maximum may not lie below the minimum, and the normal
// direction stays within 0 to 1.
TEST_F(ParticleSystemRendererTest, CheckConsistencyRepairsSizesAndNormalDirection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float min, max, normal;
        float expectedMin, expectedMax, expectedNormal;
    };
    // In the first row -1 becomes 0, the maximum -2 is raised to that 0, and 1.5 is cut to 1. In
    // the second, 0.1 is raised to the minimum 0.2. A NaN minimum turns into 0 and a NaN maximum
    // into the minimum, while an infinite maximum is kept.
    const Case cases[] = {
        {-1.0f, -2.0f, 1.5f, 0.0f, 0.0f, 1.0f}, {0.2f, 0.1f, -0.2f, 0.2f, 0.2f, 0.0f},
        {nan, 1.0f, 0.5f, 0.0f, 1.0f, 0.5f},    {0.1f, nan, 1.0f, 0.1f, 0.1f, 1.0f},
        {0.0f, inf, 0.0f, 0.0f, inf, 0.0f},
    };
    // One renderer serves all rows. That works because each row sets all three values before the
    // check.
    ParticleSystemRenderer& renderer = MakeRenderer();
    for (const Case& c : cases)
    {
        renderer.SetMinParticleSize(c.min);
        renderer.SetMaxParticleSize(c.max);
        renderer.SetNormalDirection(c.normal);
        renderer.CheckConsistency();
        // NaN is unequal to everything, itself included, so a NaN left in place would fail these
        // comparisons.
        EXPECT_EQ(renderer.GetMinParticleSize(), c.expectedMin) << c.min << " " << c.max;
        EXPECT_EQ(renderer.GetMaxParticleSize(), c.expectedMax) << c.min << " " << c.max;
        EXPECT_EQ(renderer.GetNormalDirection(), c.expectedNormal) << c.normal;
    }
}

TEST_F(ParticleSystemRendererTest, StoredFormRoundTripsAndDescribesItsFields)
{
    // Loose renderers: the copy takes the source's game object reference too.
    ParticleSystemRenderer& source = objects.MakeObject<ParticleSystemRenderer>();
    source.SetRenderMode(kParticleRenderModeStretch);
    source.SetSortMode(kParticleSortModeDistance);
    source.SetPivot(Vector3f(1, 2, 3));
    source.SetRenderAlignment(kParticleRenderAlignmentFacing);
    // This list differs from the default 0, 1, 3, 4, so a read that left the copy's own list alone
    // would show.
    const uint8_t streams[] = {0, 3, 10, 11};
    source.SetVertexStreams(streams, 4);
    source.SetUseCustomVertexStreams(true);
    const InMemoryTransfer::Bytes bytes =
        InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(source, transfer); });

    ParticleSystemRenderer& copy = objects.MakeObject<ParticleSystemRenderer>();
    // The layout is built first so that its hash is not 0. Otherwise the check for 0 after the
    // read would pass even if reading reset nothing.
    copy.UpdateVertexStreamLayout();
    ASSERT_NE(copy.GetLayoutHash(), 0u);
    InMemoryTransfer::ReadStreamOf(bytes, [&](auto& transfer) { TransferObjectRoot(copy, transfer); });
    EXPECT_EQ(copy.GetRenderMode(), kParticleRenderModeStretch);
    EXPECT_EQ(copy.GetSortMode(), kParticleSortModeDistance);
    EXPECT_EQ(copy.GetPivot().z, 3.0f);
    EXPECT_EQ(copy.GetRenderAlignment(), kParticleRenderAlignmentFacing);
    EXPECT_TRUE(copy.GetUseCustomVertexStreams());
    EXPECT_EQ(Streams(copy), (std::vector<int>{0, 3, 10, 11}));
    // Reading the stream list asks for a new layout.
    EXPECT_EQ(copy.GetLayoutHash(), 0u);

    // The type tree lists the stored fields by name, type and byte size, for example 12 bytes for
    // the three floats of the pivot.
    TypeTree tree;
    BuildTypeTreeForObject(source, tree, 0);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    EXPECT_NE(described.find("m_RenderAlignment:int:4:800000"), std::string::npos) << described;
    EXPECT_NE(described.find("m_Pivot:Vector3f:12:200000"), std::string::npos) << described;
    EXPECT_NE(described.find("m_VertexStreams:vector"), std::string::npos) << described;
    // Positions in the description stand for field order, so these two checks pin where the stream
    // list and the mask interaction come in the stored form.
    EXPECT_LT(described.find("m_EnableGPUInstancing"), described.find("m_VertexStreams"));
    EXPECT_LT(described.find("m_Mesh3"), described.find("m_MaskInteraction"));
}

// Each row writes the old struct in its own version, reads it into a new renderer and compares the
// converted settings.
TEST_F(ParticleSystemRendererTest, OlderVersionsAreConverted)
{
    struct Case
    {
        const char* name;
        OldRenderer old;
        bool instancing;
        Vector3f pivot;
        ParticleRenderAlignment alignment;
        std::vector<int> streams;
        bool custom;
    };
    const Vector3f pivot(1, 2, 3);
    // Data of version 3 or later carries neither a stream list nor a mask here, so the renderer
    // keeps its default list.
    const std::vector<int> defaults{0, 1, 3, 4};
    // The rows pin the conversions. Below version 5 instancing ends up off although the stored
    // value is true. Version 3 halves the pivot of stretched particles, (1, 2, 3) to (0.5, 1,
    // 1.5), and gives mesh particles, mode 4, local alignment. Up to version 2 the mask's bits
    // become the list: 11 gives 0, 1, 3, and 27 or no mask gives 0, 1, 3, 4 with 5 added. In
    // version 1 a mask other than 27 also turns custom streams on.
    const Case cases[] = {
        {"version 4", {4, 1, pivot}, false, pivot, kParticleRenderAlignmentView, defaults, false},
        {"version 5", {5, 1, pivot}, true, pivot, kParticleRenderAlignmentView, defaults, false},
        {"version 3 stretch",
         {3, 1, pivot},
         false,
         Vector3f(0.5f, 1, 1.5f),
         kParticleRenderAlignmentView,
         defaults,
         false},
        {"version 3 mesh", {3, 4, pivot}, false, pivot, kParticleRenderAlignmentLocal, defaults, false},
        {"version 2 default mask",
         {2, 0, pivot, true, 27},
         false,
         pivot,
         kParticleRenderAlignmentView,
         {0, 1, 3, 4, 5},
         false},
        {"version 2 other mask", {2, 0, pivot, true, 11}, false, pivot, kParticleRenderAlignmentView, {0, 1, 3}, false},
        {"version 2 without a mask", {2, 0, pivot}, false, pivot, kParticleRenderAlignmentView, {0, 1, 3, 4, 5}, false},
        {"version 1 other mask", {1, 0, pivot, true, 11}, false, pivot, kParticleRenderAlignmentView, {0, 1, 3}, true},
        {"version 1 default mask",
         {1, 0, pivot, true, 27},
         false,
         pivot,
         kParticleRenderAlignmentView,
         {0, 1, 3, 4, 5},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is const while the struct's Transfer is not, so the row is copied before it is
        // written.
        OldRenderer old = c.old;
        const TypeTree tree = InMemoryTransfer::BuildTree(old);
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(old);
        // A new renderer for each row keeps one row's converted values from passing for the next
        // row's.
        ParticleSystemRenderer& renderer = MakeRenderer();
        // The tree describes the old struct, so the read matches the stored fields against that
        // description and not against the current class.
        InMemoryTransfer::ReadCheckedOf(tree, bytes, [&](auto& transfer) { TransferObjectRoot(renderer, transfer); });
        EXPECT_EQ(renderer.GetEnableGPUInstancing(), c.instancing);
        EXPECT_EQ(renderer.GetPivot(), c.pivot);
        EXPECT_EQ(renderer.GetRenderAlignment(), c.alignment);
        EXPECT_EQ(Streams(renderer), c.streams);
        EXPECT_EQ(renderer.GetUseCustomVertexStreams(), c.custom);
    }
}

TEST_F(ParticleSystemRendererTest, AStoredStreamListLongerThanTheArrayKeepsItsFirstEntries)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    LongStreamList stored;
    const TypeTree tree = InMemoryTransfer::BuildTree(stored);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(stored);
    InMemoryTransfer::ReadCheckedOf(tree, bytes, [&](auto& transfer) { TransferObjectRoot(renderer, transfer); });
    EXPECT_EQ(renderer.GetVertexStreamCount(), 45);
    // The count is taken up to the end marker, so 45 entries need a 46th place to hold it. Without
    // a marker there the count would run past the list.
    EXPECT_EQ(renderer.GetVertexStreams()[45], kParticleStreamEnd);
}

TEST_F(ParticleSystemRendererTest, MeshCacheIsCompactAndCoversTheMeshesBounds)
{
    // The capture starts before the first mesh reference is set, because setting one refreshes the
    // cache and may log.
    LogCapture log;
    Mesh& a = MakeMesh(0.0f, {0, 1, 2});
    Mesh& b = MakeMesh(20.0f, {0, 1, 2});
    Mesh& two = MakeMesh(40.0f, {0, 1, 2}, 0, 2);
    ParticleSystemRenderer& renderer = MakeRenderer();
    // Slot 0 stays empty and slot 2 gets the mesh with two sub-meshes, which is refused.
    // References 1 and 3 must therefore land in cache slots 0 and 1.
    renderer.SetMeshReference(1, a.GetInstanceID());
    renderer.SetMeshReference(2, two.GetInstanceID());
    renderer.SetMeshReference(3, b.GetInstanceID());
    EXPECT_EQ(renderer.GetCachedMesh(0), &a);
    EXPECT_EQ(renderer.GetCachedMesh(1), &b);
    EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);
    EXPECT_EQ(renderer.GetCachedMeshCount(), 2);
    // Setting the third reference refreshes the cache and meets the refused mesh again, so the
    // message may appear more than once.
    EXPECT_GE(log.CountMessage("Particle system meshes will only work with exactly one (1) sub mesh"), 1u);
    // Mesh a spans x from 0 to 1 and b from 20 to 21, so the joint bounds run from 0 to 21. The
    // refused mesh at 40 must not widen them.
    EXPECT_EQ(renderer.GetMeshBoundsMin().x, a.GetBounds().m_Center.x - a.GetBounds().m_Extent.x);
    EXPECT_EQ(renderer.GetMeshBoundsMax().x, b.GetBounds().m_Center.x + b.GetBounds().m_Extent.x);
}

TEST_F(ParticleSystemRendererTest, DeletingACachedMeshKeepsTheOthersReachable)
{
    Mesh& a = MakeMesh(0.0f, {0, 1, 2});
    // Only b is a strip, so it alone has converted indices and its slot can be told apart after
    // the move.
    Mesh& b = MakeMesh(20.0f, {0, 1, 2, 2, 3, 4}, 1);
    Mesh& c = MakeMesh(40.0f, {0, 1, 2});
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMeshReference(0, a.GetInstanceID());
    renderer.SetMeshReference(1, b.GetInstanceID());
    renderer.SetMeshReference(2, c.GetInstanceID());
    ASSERT_EQ(renderer.GetCachedMeshCount(), 3);
    // No reference is changed here; destroying the mesh must itself reach the renderer and compact
    // the cache.
    DestroyObjectHighLevel(&a);
    // The slots after the deleted one move up, with their converted indices.
    EXPECT_EQ(renderer.GetCachedMeshCount(), 2);
    EXPECT_EQ(renderer.GetCachedMesh(0), &b);
    EXPECT_EQ(renderer.GetCachedMesh(1), &c);
    // b's two triangles, six indices, must move from slot 1 to slot 0 along with the mesh. Left
    // behind, they would be paired with c, which is a plain list.
    EXPECT_EQ(renderer.GetConvertedIndices(0).size(), 6u);
    EXPECT_TRUE(renderer.GetConvertedIndices(1).empty());
    // Deleting the last used slot has nothing to move up, so it covers the other end of the
    // compaction.
    DestroyObjectHighLevel(&c);
    EXPECT_EQ(renderer.GetCachedMeshCount(), 1);
    EXPECT_EQ(renderer.GetCachedMesh(0), &b);
}

TEST_F(ParticleSystemRendererTest, StripSubMeshesBecomeTriangleLists)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> strip;
        std::vector<uint32_t> triangles;
    };
    // Each window of three strip indices is one triangle. Windows at odd positions swap their
    // first two indices to keep the winding, and windows with a repeated index are dropped. For 0,
    // 1, 2, 2, 3, 4 the windows 1 2 2 and 2 2 3 vanish, and the odd window 2 3 4 becomes 3 2 4.
    const Case cases[] = {
        {"16-bit with degenerate joins", {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {"16-bit odd windows reversed", {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {"32-bit", {0, 1, 69999, 5}, {0, 1, 69999, 69999, 1, 5}},
    };
    // The same renderer takes the meshes in turn, so each conversion has to replace the one before
    // it and not append to it.
    ParticleSystemRenderer& renderer = MakeRenderer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = MakeMesh(0.0f, c.strip, 1);
        renderer.SetMeshReference(0, mesh.GetInstanceID());
        const dynamic_array<uint32_t>& converted = renderer.GetConvertedIndices(0);
        EXPECT_EQ(std::vector<uint32_t>(converted.begin(), converted.end()), c.triangles);
    }
    // A triangle list needs no conversion, and setting one must also clear the six indices left in
    // slot 0 by the last strip.
    Mesh& list = MakeMesh(0.0f, {0, 1, 2});
    renderer.SetMeshReference(0, list.GetInstanceID());
    EXPECT_TRUE(renderer.GetConvertedIndices(0).empty());
}

TEST_F(ParticleSystemRendererTest, LayoutIsRebuiltOnlyAfterAChange)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.UpdateVertexStreamLayout();
    const uint32_t hash = renderer.GetLayoutHash();
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(renderer.GetVertexLayout().vertexStride, 36);
    EXPECT_NE(renderer.GetVertexLayout().vertexFormat, nullptr);
    const uint32_t key = renderer.GetBatchKey();
    // The batch key is the layout hash XOR the node part. The part was 0, so all ones flips each
    // bit and the key must change.
    renderer.SetNodeKeyPart(0xFFFFFFFFu);
    EXPECT_NE(renderer.GetBatchKey(), key);
    // With the part back at 0 the key is the hash again, so the later comparison with the old key
    // tests the layout alone.
    renderer.SetNodeKeyPart(0);

    const uint8_t streams[] = {0, 3, 4, 8};
    renderer.SetVertexStreams(streams, 4);
    renderer.SetUseCustomVertexStreams(true);
    // The setters only clear the hash. Layout fields read now would still be the old ones until
    // the update runs.
    EXPECT_EQ(renderer.GetLayoutHash(), 0u);
    renderer.UpdateVertexStreamLayout();
    // The stride drops from 36 to 28 bytes, which shows that the rebuilt layout follows the custom
    // list.
    EXPECT_EQ(renderer.GetVertexLayout().vertexStride, 28);
    EXPECT_NE(renderer.GetBatchKey(), key);
    // The render mode decides which streams are used, so changing it asks for a new layout as
    // well.
    renderer.SetRenderMode(kParticleRenderModeMesh);
    EXPECT_EQ(renderer.GetLayoutHash(), 0u);
}

TEST_F(ParticleSystemRendererTest, LoadingKeepsMoreThanOneMaterialSlot)
{
    // Fewer than two slots are raised to two, for the particles and the trails, while a larger
    // count is kept: 0 and 1 give 2, 3 stays 3.
    for (const auto& [before, after] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{3, 3}})
    {
        ParticleSystemRenderer& renderer = MakeRenderer();
        renderer.SetMaterialCount(before);
        // Making the renderer has already set its slot count, so the test changes the count and
        // runs this step again by hand.
        renderer.OnCreatedOrLoaded(0);
        EXPECT_EQ(renderer.GetMaterialCount(), after) << before;
    }
}

// Boxes are compared axis by axis with a small tolerance, since products such as 0.5 x 0.71 are
// not exact in floats. The message names the box, the row and the axis.
void ExpectBox(const AABB& box, const Vector3f& centre, const Vector3f& extent, const char* what, int row)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(box.m_Center[axis], centre[axis], 1e-5f) << what << " centre, row " << row << ", axis " << axis;
        EXPECT_NEAR(box.m_Extent[axis], extent[axis], 1e-5f) << what << " extent, row " << row << ", axis " << axis;
    }
}

// The renderer update manager gives the renderer its system's bounds: local ones in local
// simulation (camera-facing particles as if scaled by the largest scale), world ones in world
// simulation; without a system the zero box at the transform.
TEST_F(ParticleSystemRendererTest, TheRendererUpdateGivesTheBoundsOfTheSystem)
{
    struct Case
    {
        bool withSystem;
        bool worldSimulation;
        ParticleRenderAlignment alignment;
        Vector3f boundsMin, boundsMax;
        Vector3f worldCentre, worldExtent, localCentre, localExtent;
    };
    const Vector3f none(0, 0, 0);
    // The transform sits at x = 5 with scale (2, 1, 1). World alignment scales the unit box to (2,
    // 1, 1), while view alignment uses the largest scale, 2, on each axis. In world simulation the
    // box 0 to 2 is already in world space, so the local one is its inverse: centre x (1 - 5) / 2
    // = -2 and extent 1 / 2 = 0.5.
    const Case cases[] = {
        {true, false, kParticleRenderAlignmentWorld, {-1, -1, -1}, {1, 1, 1}, {5, 0, 0}, {2, 1, 1}, none, {1, 1, 1}},
        {true, false, kParticleRenderAlignmentView, {-1, -1, -1}, {1, 1, 1}, {5, 0, 0}, {2, 2, 2}, none, {1, 1, 1}},
        {true,
         true,
         kParticleRenderAlignmentView,
         {0, 0, 0},
         {2, 2, 2},
         {1, 1, 1},
         {1, 1, 1},
         {-2, 1, 1},
         {0.5f, 1, 1}},
        {false, false, kParticleRenderAlignmentView, {}, {}, {5, 0, 0}, none, none, none},
    };
    int row = 0;
    for (const Case& c : cases)
    {
        GameObject& gameObject = objects.MakeGameObject("bounded");
        Transform& transform = *gameObject.QueryTransform();
        transform.SetPosition(Vector3f(5, 0, 0));
        transform.SetLocalScale(Vector3f(2, 1, 1));
        if (c.withSystem)
        {
            ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
            system.GetMainSettings().moveWithTransform =
                c.worldSimulation ? kParticleSimulationSpaceWorld : kParticleSimulationSpaceLocal;
            // The emitter's matrix is refreshed after the simulation space and the transform are
            // set. The bounds are then written straight into the state, so no step has to run.
            system.UpdateEmitterTransform();
            system.GetState().boundsMin = c.boundsMin;
            system.GetState().boundsMax = c.boundsMax;
        }
        // The system's reset adds its renderer.
        ParticleSystemRenderer& renderer = c.withSystem ? *gameObject.QueryComponent<ParticleSystemRenderer>()
                                                        : objects.Add<ParticleSystemRenderer>(gameObject);
        renderer.SetRenderAlignment(c.alignment);
        // Writing the state doesn't notify the renderer, so it is marked as changed to have its
        // bounds taken again.
        renderer.MarkTransformChanged();
        // The scene handle below is used as an index into the scene's bounds, which needs a
        // registered renderer.
        ASSERT_TRUE(renderer.IsRegistered());
        ExpectBox(renderer.GetWorldAABB(), c.worldCentre, c.worldExtent, "world", row);
        ExpectBox(renderer.GetLocalAABB(), c.localCentre, c.localExtent, "local", row);
        // The scene keeps its own array of bounds, so the box has to have arrived there as well as
        // in the renderer.
        ExpectBox(GetRendererScene().GetBounds()[renderer.GetSceneHandle()], c.worldCentre, c.worldExtent, "scene",
                  row);
        EXPECT_EQ(renderer.GetWorldMatrix().GetPosition().x, 5.0f) << row;
        ++row;
    }
}

// A playing system's move reaches its emitter through the particle renderers' transform handler,
// before the renderer's bounds are taken from it: the bounds follow the move at once. A system
// without a renderer follows its move there too.
TEST_F(ParticleSystemRendererTest, TheTransformHandlerMovesTheEmitterBeforeTheBounds)
{
    for (const bool withRenderer : {true, false})
    {
        GameObject& gameObject = objects.MakeGameObject("moved");
        ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
        ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>();
        // The pointer is dead after this, and the last check of the loop uses it only when the
        // renderer was kept.
        if (!withRenderer)
            DestroyObjectHighLevel(renderer);
        system.GetMainSettings().playOnAwake = false;
        system.Play(true);
        // The bounds are set by hand and no step runs, so any shift of the world box comes from
        // the emitter's matrix alone.
        system.GetState().boundsMin = Vector3f(-1, -1, -1);
        system.GetState().boundsMax = Vector3f(1, 1, 1);
        gameObject.QueryTransform()->SetPosition(Vector3f(7, 0, 0));
        // Only the update of this renderer type runs. If the emitter moved after the bounds were
        // taken, the box would still lie around 0 and not around 7.
        GetRendererUpdateManager().UpdateRendererType(kRendererTypeParticle, GetRendererScene());
        EXPECT_EQ(system.GetState().simulationToWorld.GetPosition(), Vector3f(7, 0, 0)) << withRenderer;
        if (withRenderer)
            ExpectBox(renderer->GetWorldAABB(), Vector3f(7, 0, 0), Vector3f(1, 1, 1), "world", 0);
    }
}

// A move while the system's update job runs leaves the emitter to that job and reaches it when
// the job is completed, without a further move.
TEST_F(ParticleSystemRendererTest, AMoveDuringTheUpdateJobReachesTheEmitterWhenTheJobCompletes)
{
    GameObject& gameObject = objects.MakeGameObject("moved while running");
    ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
    system.GetMainSettings().playOnAwake = false;
    system.Play(true);
    // The system is only marked as having a job, which lets the test choose the moment of
    // completion.
    system.MarkJobPending();
    gameObject.QueryTransform()->SetPosition(Vector3f(7, 0, 0));
    GetRendererUpdateManager().UpdateRendererType(kRendererTypeParticle, GetRendererScene());
    // The emitter still has its old place, because the state belongs to the job while one is
    // pending.
    EXPECT_EQ(system.GetState().simulationToWorld.GetPosition(), Vector3f(0, 0, 0));
    // Neither the transform nor the renderer update is touched again, so completing the job must
    // apply the earlier move itself.
    system.CompletePendingJobs(false);
    EXPECT_EQ(system.GetState().simulationToWorld.GetPosition(), Vector3f(7, 0, 0));
}

// A playing procedural system whose renderer no camera saw is culled after its step; the
// renderer's sight resumes it. A finished system's renderer leaves the scene, and particles set
// by a script bring it back.
TEST_F(ParticleSystemRendererTest, TheRenderersVisibilityCullsAndResumesTheSystem)
{
    GameObject& gameObject = objects.MakeGameObject("seen");
    ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
    ParticleSystemRenderer& renderer = *gameObject.QueryComponent<ParticleSystemRenderer>();
    system.Play(true);
    // Culling after a step is expected here of a procedural system, so the checks below mean
    // nothing without this.
    ASSERT_TRUE(system.GetState().supportsProcedural);
    system.SimulateStep(0, 0, 0.1f);
    EXPECT_TRUE(system.GetState().culled);
    // Index -1 means the system is in no place of the update list; a culled system is no longer
    // updated.
    EXPECT_EQ(system.GetUpdateListIndex(), -1);

    system.Play(true);
    EXPECT_TRUE(system.GetState().culled) << "a culled system stays culled until it is seen";
    // The call stands in for a camera seeing the renderer. It must clear the culled flag and put
    // the system back in the update list.
    renderer.RendererBecameVisible();
    EXPECT_FALSE(system.GetState().culled);
    EXPECT_GE(system.GetUpdateListIndex(), 0);
    system.SimulateStep(0, 0, 0.1f);
    EXPECT_FALSE(system.GetState().culled) << "a seen renderer keeps its system running";

    // Losing sight culls at once, without waiting for another step.
    renderer.RendererBecameInvisible();
    EXPECT_TRUE(system.GetState().culled);
    renderer.RendererBecameVisible();

    system.StopEmitting(false);
    // The manager's end of update deals with the systems on its list, so the system has to be on
    // it for its finish to be noticed.
    ASSERT_GE(system.GetUpdateListIndex(), 0);
    GetParticleSystemUpdateManagerIfExists()->EndUpdateAll();
    EXPECT_FALSE(renderer.IsRegistered()) << "finished";
    ParticleRecord record{};
    record.startSize = Vector3f(1, 1, 1);
    // A remaining lifetime equal to the start lifetime makes the particle newly born and alive.
    record.remainingLifetime = record.startLifetime = 1.0f;
    // Setting the particles must register the renderer at once, without Play or a step.
    system.SetParticles(&record, 1);
    EXPECT_TRUE(renderer.IsRegistered());
}

// A step shows a renderer that left the scene and judges the sight by the renderer as it was
// before: out of the scene, it culls nothing, and the system keeps running.
TEST_F(ParticleSystemRendererTest, AStepShowsAHiddenRendererWithoutCullingItsSystem)
{
    GameObject& gameObject = objects.MakeGameObject("hidden");
    ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
    ParticleSystemRenderer& renderer = *gameObject.QueryComponent<ParticleSystemRenderer>();
    system.Play(true);
    // Hiding the renderer takes it out of the scene while its system goes on playing.
    renderer.SetVisible(false);
    ASSERT_FALSE(renderer.IsRegistered());
    ASSERT_TRUE(system.GetState().supportsProcedural);
    // The first step finds the renderer outside the scene, so it shows it and culls nothing. The
    // second finds it registered but never seen, and culls.
    system.SimulateStep(0, 0, 0.1f);
    EXPECT_TRUE(renderer.IsRegistered());
    EXPECT_TRUE(renderer.GetVisible());
    EXPECT_FALSE(system.GetState().culled);
    EXPECT_GE(system.GetUpdateListIndex(), 0);
    system.SimulateStep(0, 0, 0.1f);
    EXPECT_TRUE(system.GetState().culled) << "now in the scene, unseen";
}

// The node takes the sorting fudge and a batching word by the render mode: instanced mesh
// particles 4, mesh particles with 16-bit indices 1, with 32-bit ones 0, the other modes 1.
TEST_F(ParticleSystemRendererTest, TheNodeTakesTheSortingFudgeAndTheBatchingWordOfItsMode)
{
    struct Case
    {
        ParticleRenderMode mode;
        bool instancing;
        uint32_t indexFormat;
        int32_t word;
    };
    // The first row has instancing on and 32-bit indices and still expects 1, because both count
    // for mesh particles only. With instancing off, the index format decides between 1 and 0.
    const Case cases[] = {
        {kParticleRenderModeBillboard, true, kParticleIndexFormat32, 1},
        {kParticleRenderModeStretch, false, kParticleIndexFormat16, 1},
        {kParticleRenderModeMesh, true, kParticleIndexFormat16, 4},
        {kParticleRenderModeMesh, false, kParticleIndexFormat16, 1},
        {kParticleRenderModeMesh, false, kParticleIndexFormat32, 0},
    };
    RenderNodeQueue queue{MemLabelId(kMemTempAlloc)};
    for (const Case& c : cases)
    {
        ParticleSystemRenderer& renderer = MakeRenderer();
        StoredRendererScales stored;
        stored.fudge = 2.5f;
        // The fudge is read before the mode and instancing are set, so the row's own settings are
        // the last to be written.
        stored.ReadInto(renderer);
        renderer.SetRenderMode(c.mode);
        renderer.SetEnableGPUInstancing(c.instancing);
        // No mesh or material is set in this test, so the index format goes straight into the
        // render data. The word 4 thus follows from the mode and the instancing setting, without
        // CanUseMeshInstancing having to hold.
        renderer.GetRenderData().meshDrawInfo.indexFormat = c.indexFormat;
        // FillRenderNode returns the index of the node it added, and the queue gathers one node
        // per row until it is released.
        const RenderNode& node = queue.GetNode(uint32_t(renderer.FillRenderNode(queue)));
        EXPECT_EQ(node.nodeModeWord, c.word) << int(c.mode) << " " << c.instancing << " " << c.indexFormat;
        EXPECT_EQ(node.sortingBias, 2.5f);
    }
    queue.ReleaseNodes();
}

// Mesh particles draw instanced only when the renderer asks for it, the device draws instanced
// and a pass of material 0's shader has a procedural-instancing variant; the layout then lists
// the position, colour and frame number and takes the UV sets from the mesh.
TEST_F(ParticleSystemRendererTest, MeshInstancingNeedsTheDeviceAndAProceduralInstancingPass)
{
    using namespace ShaderTest;
    ScopedMainRecordingDevice device;
    // The shader has two passes, and only the second gets the variant flag below, so the search
    // has to look beyond the first pass.
    Shader* shader = BuildShader(ShaderOf(
        "Test/ParticleInstanced", {SubShaderOf({NormalPass("First", nullptr), NormalPass("Second", nullptr)})}));
    Material* material = Material::CreateMaterial(shader, 0);
    Mesh& mesh = MakeMesh(0, {0, 1, 2});
    // 16 floats are two per vertex for the 8 vertices of the mesh. Filling sets 0 and 1 is what
    // makes the UV set count 2.
    const std::vector<float> uvs(16, 0.5f);
    mesh.SetUV(0, uvs.data(), 2, 8);
    mesh.SetUV(1, uvs.data(), 2, 8);
    struct Case
    {
        const char* name;
        bool enabled, deviceInstancing, withMaterial, proceduralPass;
        bool instanced;
    };
    // Each row after the first takes away exactly one condition, so a failing name points at the
    // check that was ignored.
    const Case cases[] = {
        {"all four", true, true, true, true, true},
        {"turned off", false, true, true, true, false},
        {"device without instancing", true, false, true, true, false},
        {"no material", true, true, false, true, false},
        {"no procedural-instancing pass", true, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The caps are shared by the whole program, so each row sets or clears the instancing bit
        // explicitly and doesn't build on the row before.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderCapabilityBits = c.deviceInstancing
                                        ? caps.shaderCapabilityBits | GraphicsCaps::kShaderCapabilityInstancing
                                        : caps.shaderCapabilityBits & ~GraphicsCaps::kShaderCapabilityInstancing;
        shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[1]->m_HasProceduralInstancingVariant = c.proceduralPass;
        ParticleSystemRenderer& renderer = MakeRenderer();
        renderer.SetMaterialCount(1);
        renderer.StoreMaterial(c.withMaterial ? material->GetInstanceID() : kInstanceIDNone, 0);
        renderer.SetMeshReference(0, mesh.GetInstanceID());
        renderer.SetRenderMode(kParticleRenderModeMesh);
        renderer.SetEnableGPUInstancing(c.enabled);
        EXPECT_EQ(renderer.CanUseMeshInstancing(), c.instanced);
        // The setters above left the hash at 0, so this call builds a layout that takes the
        // instancing decision into account.
        renderer.UpdateVertexStreamLayout();
        const ParticleStreamList& active = renderer.GetVertexLayout().active;
        std::vector<int> listed(active.ids, active.ids + active.Count());
        // The instanced list leaves out streams 4 and 5, yet both layouts report two UV sets,
        // since the instanced one takes them from the mesh.
        const std::vector<int> expected = c.instanced ? std::vector<int>{0, 3, 9} : std::vector<int>{0, 3, 4, 5};
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(renderer.GetVertexLayout().uvSetCount, 2);
    }
    // The material goes first, because it was created from the shader.
    material->CleanupOnMainThread();
    DestroySingleObject(material);
    DestroyShader(shader);
}

// The node builders of renderer type 8 give each particle renderer of the visible run a node
// with its render data, mode and callbacks, and leave renderers being removed out.
TEST_F(ParticleSystemRendererTest, TheNodeBuildersFillANodePerVisibleParticleRenderer)
{
    struct Case
    {
        ParticleRenderMode mode;
        int32_t particles;
        ParticleMaskInteraction mask;
        bool removing;
    };
    // The middle renderer is marked for removal although it is in the visible list, so nodes are
    // expected for rows 0 and 2 only.
    const Case cases[] = {
        {kParticleRenderModeStretch, 7, kParticleMaskInteractionNone, false},
        {kParticleRenderModeBillboard, 2, kParticleMaskInteractionNone, true},
        {kParticleRenderModeMesh, 3, kParticleMaskInteractionOutsideMask, false},
    };
    std::vector<ParticleSystemRenderer*> renderers;
    std::vector<SceneNode> sceneNodes(std::size(cases));
    std::vector<int32_t> visible;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        ParticleSystemRenderer& renderer = MakeRenderer();
        renderer.SetRenderMode(cases[i].mode);
        renderer.SetMaskInteraction(cases[i].mask);
        // No geometry job runs; the particle count is written by hand and differs per row, which
        // shows whose render data reached a node.
        renderer.GetRenderData().particleCount = cases[i].particles;
        renderers.push_back(&renderer);
        sceneNodes[i].renderer = static_cast<Renderer*>(&renderer);
        sceneNodes[i].flags = cases[i].removing ? kSceneNodeRemovalPending : 0u;
        visible.push_back(int32_t(i));
    }
    // The lists only point into the vectors above, so these must stay alive and unresized until
    // the nodes are prepared.
    CulledRendererLists lists;
    lists.sceneNodes[kRendererListDynamic] = sceneNodes.data();
    lists.visible[kRendererListDynamic] = {visible.data(), int32_t(visible.size()), int32_t(visible.size())};
    RenderNodeQueue queue{MemLabelId(kMemTempAlloc)};
    PrepareRenderNodes(lists, 0, queue);
    ASSERT_EQ(queue.GetNodeCount(), 2u);
    // Maps the node's position to its row: node 1 belongs to row 2.
    const size_t drawn[] = {0, 2};
    for (uint32_t n = 0; n < 2; ++n)
    {
        const Case& c = cases[drawn[n]];
        const RenderNode& node = queue.GetNode(n);
        EXPECT_EQ(node.rendererInstanceId, renderers[drawn[n]]->GetInstanceID());
        // The node carries its renderer's data as an untyped pointer, and for this type it is the
        // particle record.
        const auto* record = static_cast<const ParticleRenderNodeData*>(node.rendererData);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->data.particleCount, c.particles);
        EXPECT_EQ(record->renderMode, int32_t(c.mode));
        // Row 2 uses the outside mask, so single and batched drawing must both get the callbacks
        // of that interaction.
        EXPECT_EQ(node.drawCallback, GetParticleRenderNodeCallback(c.mask));
        EXPECT_EQ(node.batchDrawCallback, GetParticleRenderNodesCallback(c.mask));
    }
    queue.ReleaseNodes();
}

// "_MaskInteractionEnabled" in the property block follows the mask interaction from loading on.
TEST_F(ParticleSystemRendererTest, TheMaskPropertyFollowsTheMaskInteraction)
{
    const FastPropertyName name("_MaskInteractionEnabled");
    // Gives -1 when there is no property block or no such property, so an unset value can't pass
    // for the 0 of no interaction.
    const auto value = [&](const ParticleSystemRenderer& renderer)
    {
        const ShaderPropertySheet* block = renderer.GetPropertyBlock();
        const int32_t index = block != nullptr ? block->FindFloat(name) : -1;
        return index >= 0 ? block->GetFloat(index) : -1.0f;
    };
    ParticleSystemRenderer& renderer = MakeRenderer();
    EXPECT_EQ(value(renderer), 0.0f) << "set when the renderer is made";
    // The hash is taken while the property is 0 and compared later with the value at 1. A stale
    // hash would hide the change from whoever compares blocks by it.
    const uint32_t hash = renderer.GetPropertyBlock()->GetContentHash();
    for (const auto& [mask, expected] :
         {std::pair{kParticleMaskInteractionInsideMask, 1.0f}, std::pair{kParticleMaskInteractionOutsideMask, 1.0f},
          std::pair{kParticleMaskInteractionNone, 0.0f}})
    {
        renderer.SetMaskInteraction(mask);
        EXPECT_EQ(value(renderer), expected) << int(mask);
    }
    renderer.SetMaskInteraction(kParticleMaskInteractionInsideMask);
    EXPECT_NE(renderer.GetPropertyBlock()->GetContentHash(), hash) << "the hash is recomputed";
}

// A system's bounds cover what its renderer draws: the tails of stretched billboards, mesh
// particles at the size of their meshes, the pivot's offset and the size modules' growth. One
// particle of size 0.5 at the origin moving along x; the margin is 0.71 of the largest size.
TEST_F(ParticleSystemRendererTest, TheSystemsBoundsCoverWhatItsRendererDraws)
{
    struct Case
    {
        const char* name;
        bool renderer;
        ParticleRenderMode mode;
        Vector3f pivot;
        float sizeOverLifetime;
        Vector3f boundsMin, boundsMax;
    };
    // 0.5 x 0.71 = 0.355, the margin of a particle of size 0.5.
    const float m = 0.5f * 0.71f;
    // Worked rows: the stretched tail is speed 1 x 0.5 plus size 0.5 x length scale 2, so 1.5. The
    // mesh gives 0.5 x 6 = 3 along its longest axis, times 0.71 = 2.13. The pivot's largest
    // component, 2 without its sign, times 0.5 moves each side by 1. A size factor of 3 triples
    // the margin to 1.065.
    const Case cases[] = {
        {"no renderer", false, kParticleRenderModeBillboard, {}, 0, {-m, -m, -m}, {m, m, m}},
        {"billboard", true, kParticleRenderModeBillboard, {}, 0, {-m, -m, -m}, {m, m, m}},
        // The tail 0.5 + 0.5 x 2 / 1 behind.
        {"stretched", true, kParticleRenderModeStretch, {}, 0, {-1.5f - m, -m, -m}, {m, m, m}},
        // A mesh 2 x 4 x 6 scaled by one size: 3 along its longest axis.
        {"mesh", true, kParticleRenderModeMesh, {}, 0, {-2.13f, -2.13f, -2.13f}, {2.13f, 2.13f, 2.13f}},
        // 0.5 x 2 for the pivot, then the margin.
        {"pivot", true, kParticleRenderModeBillboard, {0, -2, 1}, 0, {-1 - m, -1 - m, -1 - m}, {1 + m, 1 + m, 1 + m}},
        {"size over lifetime",
         true,
         kParticleRenderModeBillboard,
         {},
         3,
         {-3 * m, -3 * m, -3 * m},
         {3 * m, 3 * m, 3 * m}},
    };
    Mesh& mesh = MakeMesh(0, {0, 1, 2});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = objects.MakeGameObject("bounded");
        ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
        system.GetModules().initialModule.startSize.Reset(kMinMaxCurveConstant, 0.5f);
        if (c.sizeOverLifetime != 0)
        {
            system.GetModules().sizeModule.enabled = true;
            system.GetModules().sizeModule.curve.Reset(kMinMaxCurveConstant, c.sizeOverLifetime);
        }
        ParticleSystemRenderer* added = gameObject.QueryComponent<ParticleSystemRenderer>();
        if (!c.renderer)
            DestroyObjectHighLevel(added);
        else
        {
            ParticleSystemRenderer& renderer = *added;
            renderer.SetRenderMode(c.mode);
            renderer.SetPivot(c.pivot);
            StoredRendererScales scales;
            // The velocity scale and the mesh are set for each row with a renderer, so the
            // billboard rows also show that they ignore both.
            scales.velocityScale = 0.5f;
            scales.ReadInto(renderer);
            const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
            // Replaces the bounds computed from the vertices with a 2 x 4 x 6 box. This comes
            // before the mesh reference is set, because that is when the renderer's cache takes
            // the mesh's bounds.
            mesh.SetBounds(box);
            renderer.SetMeshReference(0, mesh.GetInstanceID());
        }
        ParticleRecord record{};
        record.velocity = Vector3f(1, 0, 0);
        record.startSize = Vector3f(0.5f, 0.5f, 0.5f);
        record.remainingLifetime = record.startLifetime = 1.0f;
        // Setting the particles has to refresh the system's bounds, as no step follows. The
        // renderer must be fully set up by then.
        system.SetParticles(&record, 1);
        // The state holds corners and the helper wants centre and extent. The stretched row runs
        // in x from -1.855 to 0.355, so its centre is -0.75 and its extent 1.105.
        ExpectBox(AABB((system.GetState().boundsMin + system.GetState().boundsMax) * 0.5f,
                       (system.GetState().boundsMax - system.GetState().boundsMin) * 0.5f),
                  (c.boundsMin + c.boundsMax) * 0.5f, (c.boundsMax - c.boundsMin) * 0.5f, c.name, 0);
    }
}

// While the module runs, preparing the scene for rendering completes the systems' pending update
// jobs before the renderers' bounds are read from them.
TEST_F(ParticleSystemRendererTest, PreparingTheSceneCompletesTheSystemsJobsFirst)
{
    ModuleRegistry& registry = GetModuleRegistry();
    // Registering the module adds to the registry's class tables, so their number is kept for
    // cutting the list back at the end.
    const size_t tables = registry.classTables.size();
    RegisterParticleModule();
    // Registering alone doesn't start the module; its step in scene preparation is there once the
    // initialize callbacks have run.
    registry.initialize.Invoke();
    GameObject& gameObject = objects.MakeGameObject("pending");
    ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
    system.Play(true);
    system.MarkJobPending();
    PrepareSceneForRendering();
    EXPECT_FALSE(system.HasPendingJob());

    // After the cleanup the same preparation must leave the pending mark alone, which shows that
    // the first completion came from the module's step.
    registry.cleanup.Invoke();
    system.MarkJobPending();
    PrepareSceneForRendering();
    EXPECT_TRUE(system.HasPendingJob()) << "the module's step goes with it";
    // With the module gone nobody else completes the job, so the test does it before it ends.
    system.CompletePendingJobs(false);
    registry.classTables.resize_uninitialized(tables);
}
} // namespace
