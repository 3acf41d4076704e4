// The mesh buffers over real engine meshes: sizes and caps, the index patterns, what each
// operation uploads, the clears, the quad orders, and the text info's operations over its buffers.
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloTestText.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <gc/gc.h>

#include <string>
#include <vector>

namespace QLR_MeshInfoTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::List;

// Exact comparison without tolerance, since the tests look for values that were stored and read
// back unchanged.
bool Same(Api::Vector3 a, Api::Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Api::Vector4 a, Api::Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
bool Same(Api::Color32 a, Api::Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Works on real engine meshes, which the fixture must destroy itself because a record only refers
// to its mesh. Every mesh a test creates goes through NewMesh or Keep, so that TearDown can find
// it.
class QLR_MeshInfoTest : public QuilloTest
{
  protected:
    void TearDown() override
    {
        // The IDs are looked up again here, so a mesh that is no longer registered is passed over
        // instead of being reached through an old pointer. This runs before the base class takes
        // down its own state.
        for (int32_t id : m_Meshes)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        QuilloTest::TearDown();
    }
    Api::Mesh* Keep(Api::Mesh* mesh)
    {
        m_Meshes.push_back(mesh->GetInstanceID());
        return mesh;
    }
    Api::Mesh* NewMesh()
    {
        auto* mesh = reinterpret_cast<Api::Mesh*>(torvic_object_new(TorvicClassOf<Api::Mesh>()));
        mesh->Construct();
        return Keep(mesh);
    }
    // The record is returned by value, but the copy holds the same array and mesh pointers, so
    // nothing is duplicated.
    QLR_MeshInfo Make(int32_t quads, bool box = false)
    {
        QLR_MeshInfo info{};
        info.Construct(NewMesh(), quads, box);
        return info;
    }
    // Quad q's vertices get positions (q, t, 1), first coordinates (q, t) and colour bytes q.
    static void Tag(QLR_MeshInfo& info, int32_t quads)
    {
        for (int32_t q = 0; q < quads; ++q)
            for (int32_t t = 0; t < 4; ++t)
            {
                const int32_t v = q * 4 + t;
                TorvicArrayAt(info.vertices, v) = {float(q), float(t), 1.0f};
                TorvicArrayAt(info.uvs0, v) = {float(q), float(t)};
                // Here the quad number is in y, not x, so the second coordinates can't pass for
                // the first ones.
                TorvicArrayAt(info.uvs2, v) = {float(t), float(q)};
                // The colour holds the quad number in one byte, so tags are distinct only below
                // 256; these tests use at most 8 quads.
                const auto byte = static_cast<uint8_t>(q);
                TorvicArrayAt(info.colors32, v) = {byte, byte, byte, byte};
            }
    }
    // The quad tag found at each quad position, -1 where the four arrays disagree.
    static std::vector<int32_t> Order(QLR_MeshInfo& info, int32_t quads)
    {
        std::vector<int32_t> order;
        for (int32_t q = 0; q < quads; ++q)
        {
            // The first vertex names the tag, and all four vertices must then agree with it in
            // every array. A cleared quad would read as tag 0, but its z is 0 instead of 1, so it
            // gives -1.
            const int32_t tag = int32_t(TorvicArrayAt(info.vertices, q * 4).x);
            bool whole = true;
            for (int32_t t = 0; t < 4; ++t)
            {
                const int32_t v = q * 4 + t;
                whole = whole && Same(TorvicArrayAt(info.vertices, v), {float(tag), float(t), 1.0f}) &&
                        TorvicArrayAt(info.uvs0, v).x == tag && TorvicArrayAt(info.uvs2, v).y == tag &&
                        TorvicArrayAt(info.colors32, v).a == tag;
            }
            order.push_back(whole ? tag : -1);
        }
        return order;
    }
    static List<int32_t>* ListOf(const std::vector<int32_t>& values)
    {
        auto* list = List<int32_t>::New(static_cast<int32_t>(values.size()));
        for (int32_t value : values)
            list->Add(value);
        return list;
    }
    // Copies a slice into a vector, so that a failed comparison prints both index lists.
    static std::vector<int32_t> Indices(TorvicArrayOf<int32_t>* indices, int32_t first, int32_t count)
    {
        std::vector<int32_t> out;
        for (int32_t i = first; i < first + count; ++i)
            out.push_back(TorvicArrayAt(indices, i));
        return out;
    }
    std::vector<int32_t> m_Meshes;
};

// Covers an empty mesh, ordinary sizes and sizes above the cap in both layouts, and checks the
// arrays as well as what reached the mesh.
TEST_F(QLR_MeshInfoTest, ConstructionSizesClampsAndUploadsEverythingButTheColours)
{
    const struct
    {
        int32_t size;
        bool box;
        int32_t vertices;
        int32_t indices;
        // The size 20000 is clamped to 16383 quads, with 16383 * 4 = 65532 vertices and 16383 * 6
        // = 98298 indices, or to 8191 boxes, with 65528 vertices and 294876 indices.
        float depth;
    } cases[] = {{0, false, 0, 0, 0.0f},
                 {3, false, 12, 18, 0.0f},
                 {20000, false, 65532, 98298, 0.0f},
                 {2, true, 16, 72, 64.0f},
                 {20000, true, 65528, 294876, 64.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + (c.box ? " box" : ""));
        // Opened before the record is made, so that whatever the engine logs during construction
        // is counted at the end.
        LogCapture log;
        QLR_MeshInfo info = Make(c.size, c.box);
        EXPECT_EQ(info.vertexCount, 0);
        for (auto length :
             {TorvicArrayLength(info.vertices), TorvicArrayLength(info.normals), TorvicArrayLength(info.tangents),
              TorvicArrayLength(info.uvs0), TorvicArrayLength(info.uvs2), TorvicArrayLength(info.colors32)})
            EXPECT_EQ(length, c.vertices);
        ASSERT_EQ(TorvicArrayLength(info.triangles), c.indices);
        // Gathered in one flag, so a wrong default gives one failure and not up to 65532 of them.
        bool defaults = true;
        for (int32_t v = 0; v < c.vertices; ++v)
            defaults = defaults && Same(TorvicArrayAt(info.vertices, v), {0, 0, 0}) &&
                       Same(TorvicArrayAt(info.normals, v), {0, 0, -1}) &&
                       Same(TorvicArrayAt(info.tangents, v), {-1, 0, 0, 1}) &&
                       Same(TorvicArrayAt(info.colors32, v), {255, 255, 255, 255}) &&
                       TorvicArrayAt(info.uvs0, v).x == 0.0f && TorvicArrayAt(info.uvs2, v).y == 0.0f;
        EXPECT_TRUE(defaults);
        if (c.vertices > 0)
        {
            // The quad pattern ends on the element's first vertex and the box pattern on its last:
            // 3 quads end with 12 - 4 = 8, and 2 boxes with 16 - 1 = 15.
            EXPECT_EQ(TorvicArrayAt(info.triangles, c.indices - 1), c.box ? c.vertices - 1 : c.vertices - 4)
                << "the last element's pattern ends the list";
        }

        EXPECT_EQ(TorvicArrayLength(info.mesh->get_vertices()), c.vertices);
        EXPECT_EQ(TorvicArrayLength(info.mesh->get_normals()), c.vertices);
        EXPECT_EQ(TorvicArrayLength(info.mesh->get_tangents()), c.vertices);
        EXPECT_EQ(TorvicArrayLength(info.mesh->get_colorBytes()), 0) << "colours are the generation's to upload";
        // With size 0 there are no indices to read back, so the mesh is not asked for them.
        if (c.indices > 0)
        {
            EXPECT_EQ(TorvicArrayLength(info.mesh->GetIndices(0)), c.indices);
        }
        const Api::Bounds bounds = info.mesh->get_bounds();
        EXPECT_TRUE(Same(bounds.center, {0, 0, 0}));
        // Extents are half the size, so 3840 by 2160 becomes 1920 by 1080, and a box depth of 64
        // becomes 32.
        EXPECT_TRUE(Same(bounds.extents, {1920.0f, 1080.0f, c.depth / 2})) << "set after the index list";
        EXPECT_EQ(log.GetCount(), 0u);
    }
}

// Two elements are made in each layout, because only the second one shows that the pattern is
// moved on by 4 or 8 vertices.
TEST_F(QLR_MeshInfoTest, TheIndexPatternsOfAQuadAndOfABox)
{
    QLR_MeshInfo quads = Make(2);
    EXPECT_EQ(Indices(quads.triangles, 0, 12), (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    QLR_MeshInfo boxes = Make(2, true);
    // Spelled out again instead of shared with the implementation, so a changed pattern there
    // fails here.
    const std::vector<int32_t> box = {0, 1, 2, 2, 3, 0, 4, 5, 1, 1, 0, 4, 3, 2, 6, 6, 7, 3,
                                      1, 5, 6, 6, 2, 1, 4, 0, 3, 3, 7, 4, 7, 6, 5, 5, 4, 7};
    EXPECT_EQ(Indices(boxes.triangles, 0, 36), box);
    std::vector<int32_t> second;
    for (int32_t index : box)
        second.push_back(index + 8);
    EXPECT_EQ(Indices(boxes.triangles, 36, 36), second);
}

// Covers the three ways into Construct: a mesh with old contents, no mesh, and a negative size.
TEST_F(QLR_MeshInfoTest, AGivenMeshIsClearedAndKeptANullOneIsReplaced)
{
    Api::Mesh* given = NewMesh();
    // Seven vertices can't be mistaken for the four of the new quad, so a leftover buffer would
    // show.
    auto* old = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::Vector3>(7);
    given->SetVertices(old);
    QLR_MeshInfo info{};
    info.Construct(given, 1);
    EXPECT_EQ(info.mesh, given);
    EXPECT_EQ(TorvicArrayLength(given->get_vertices()), 4);

    QLR_MeshInfo made{};
    made.Construct(nullptr, 1);
    ASSERT_NE(made.mesh, nullptr);
    // Construct made this mesh itself, so it has to be handed to the fixture for destruction.
    Keep(made.mesh);
    EXPECT_TRUE(Api::Object::op_Implicit(made.mesh));
    EXPECT_EQ(TorvicArrayLength(made.mesh->get_vertices()), 4);

    QLR_MeshInfo refused{};
    EXPECT_EQ(CorlibRaisedClassName([&] { refused.Construct(NewMesh(), -1); }), "ArgumentOutOfRangeException");
}

// Takes one record from 8 quads to 4, back to 8, up to the cap and then over to box mode, with the
// log captured throughout.
TEST_F(QLR_MeshInfoTest, ShrinkingKeepsTheLeadingQuadsAndGrowingPatternsTheNewOnes)
{
    LogCapture log;
    QLR_MeshInfo info = Make(8);
    Tag(info, 8);
    // Five quads' worth, more than the four that remain after the shrink, to show that Resize does
    // not trim the count.
    info.vertexCount = 20;
    // The engine refuses fewer positions than the index list refers to, and an index list that
    // refers past the positions, and logs it: shrinking must upload indices first, growing last.
    info.Resize(4);
    EXPECT_EQ(TorvicArrayLength(info.vertices), 16);
    EXPECT_EQ(TorvicArrayLength(info.triangles), 24);
    EXPECT_EQ(Order(info, 4), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(TorvicArrayLength(info.mesh->GetIndices(0)), 24);
    EXPECT_EQ(TorvicArrayLength(info.mesh->get_vertices()), 16);
    EXPECT_EQ(TorvicArrayLength(info.mesh->get_normals()), 16);
    EXPECT_EQ(info.vertexCount, 20) << "the vertex count is the writer's";

    info.Resize(8);
    ASSERT_EQ(TorvicArrayLength(info.vertices), 32);
    EXPECT_EQ(Order(info, 4), (std::vector<int32_t>{0, 1, 2, 3}));
    // Quad 4 is the first new one: its indices start at slot 4 * 6 = 24 and its vertices at 16.
    // The next line checks quad 7, at slot 42 and vertex 28.
    EXPECT_EQ(Indices(info.triangles, 24, 6), (std::vector<int32_t>{16, 17, 18, 18, 19, 16}));
    EXPECT_EQ(Indices(info.triangles, 42, 6), (std::vector<int32_t>{28, 29, 30, 30, 31, 28}));
    for (int32_t v = 16; v < 32; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_TRUE(Same(TorvicArrayAt(info.normals, v), {0, 0, -1}));
        EXPECT_TRUE(Same(TorvicArrayAt(info.tangents, v), {-1, 0, 0, 1}));
        // A grown quad has zero colours, unlike the white ones Construct gives, so the writer must
        // set them.
        EXPECT_TRUE(Same(TorvicArrayAt(info.colors32, v), {0, 0, 0, 0}));
        EXPECT_TRUE(Same(TorvicArrayAt(info.vertices, v), {0, 0, 0}));
    }
    EXPECT_EQ(TorvicArrayLength(info.mesh->GetIndices(0)), 48);
    EXPECT_EQ(TorvicArrayLength(info.mesh->get_tangents()), 32);

    info.Resize(20000);
    EXPECT_EQ(TorvicArrayLength(info.vertices), 65532);
    // A change of layout goes through an empty buffer, as the volumetric setter does.
    info.Resize(0, true);
    info.Resize(1, true);
    EXPECT_EQ(TorvicArrayLength(info.vertices), 8);
    EXPECT_EQ(TorvicArrayLength(info.triangles), 36);
    EXPECT_EQ(Indices(info.triangles, 30, 6), (std::vector<int32_t>{7, 6, 5, 5, 4, 7}));
    // Each captured message becomes a failure of its own and shows the engine's text; an upload in
    // the wrong order would appear here.
    for (const CapturedLogEntry& entry : log.GetEntries())
        ADD_FAILURE() << entry.message;
}

// Starts from a zeroed record, where both the mesh and the arrays are null, so Resize has to
// allocate everything and skip the uploads.
TEST_F(QLR_MeshInfoTest, ARecordWithoutAMeshResizesItsArraysOnly)
{
    QLR_MeshInfo record{};
    record.Resize(2, true);
    EXPECT_EQ(record.mesh, nullptr);
    EXPECT_EQ(TorvicArrayLength(record.vertices), 16);
    // The second box begins at index slot 36 and vertex 8, so its first triangle is 8, 9, 10.
    EXPECT_EQ(Indices(record.triangles, 36, 3), (std::vector<int32_t>{8, 9, 10}));
    record.Resize(0);
    EXPECT_EQ(TorvicArrayLength(record.triangles), 0);
    EXPECT_EQ(CorlibRaisedClassName([&] { record.Resize(-1); }), "ArgumentOutOfRangeException");
}

TEST_F(QLR_MeshInfoTest, TheClearsZeroPositionsFromTheirStartAndUploadOnlyWhenAsked)
{
    using Op = void (*)(QLR_MeshInfo&);
    // For each operation, firstZero is the first vertex expected to be zero, where 12 means that
    // none is cleared, and uploads tells whether the mesh sees the change.
    const struct
    {
        const char* name;
        Op op;
        int32_t firstZero;
        int32_t vertexCount;
        bool uploads;
    } cases[] = {
        {"Clear()", [](QLR_MeshInfo& m) { m.Clear(); }, 0, 0, true},
        {"Clear(false)", [](QLR_MeshInfo& m) { m.Clear(false); }, 0, 0, false},
        {"ClearUnused()", [](QLR_MeshInfo& m) { m.ClearUnused(); }, 8, 8, false},
        {"ClearUnused(4)", [](QLR_MeshInfo& m) { m.ClearUnused(4); }, 4, 8, false},
        {"ClearUnused(12)", [](QLR_MeshInfo& m) { m.ClearUnused(12); }, 12, 8, false},
        {"ClearUnused(40)", [](QLR_MeshInfo& m) { m.ClearUnused(40); }, 12, 8, false},
        {"ClearUnused(2, true)", [](QLR_MeshInfo& m) { m.ClearUnused(2, true); }, 2, 8, true},
        {"ClearUnused(12, true)", [](QLR_MeshInfo& m) { m.ClearUnused(12, true); }, 12, 8, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QLR_MeshInfo info = Make(3);
        Tag(info, 3);
        // Two of the three quads count as written, so ClearUnused() has to start at vertex 8.
        info.vertexCount = 8;
        // Puts the tagged positions on the mesh first, so that an operation that does not upload
        // leaves them there to be seen.
        info.mesh->SetVertices(info.vertices);
        c.op(info);
        EXPECT_EQ(info.vertexCount, c.vertexCount);
        TorvicArrayOf<Api::Vector3>* uploaded = info.mesh->get_vertices();
        for (int32_t v = 0; v < 12; ++v)
        {
            SCOPED_TRACE(v);
            const Api::Vector3 tagged{float(v / 4), float(v % 4), 1.0f};
            const Api::Vector3 expected = v < c.firstZero ? tagged : Api::Vector3{0, 0, 0};
            EXPECT_TRUE(Same(TorvicArrayAt(info.vertices, v), expected));
            // The mesh is compared apart from the array. ClearUnused(12, true) leaves it tagged,
            // because there is nothing to clear and the method returns before its upload.
            EXPECT_TRUE(Same(TorvicArrayAt(uploaded, v), c.uploads ? expected : tagged));
            EXPECT_EQ(TorvicArrayAt(info.uvs0, v).x, float(v / 4)) << "only positions are cleared";
            EXPECT_EQ(TorvicArrayAt(info.colors32, v).a, v / 4);
        }
    }

    QLR_MeshInfo detached = Make(1);
    detached.mesh = nullptr;
    detached.vertexCount = 4;
    detached.Clear();
    detached.ClearUnused(0, true);
    EXPECT_EQ(detached.vertexCount, 0) << "no mesh: nothing to upload, no failure";
    // Here the arrays are null as well, so both calls must return without touching anything.
    QLR_MeshInfo empty{};
    empty.Clear();
    empty.ClearUnused();
    // A negative start passes the length test, 4 - (-1) = 5, and is then refused at the first
    // array access.
    EXPECT_EQ(CorlibRaisedClassName([&] { Make(1).ClearUnused(-1); }), "IndexOutOfRangeException");
}

// Six quads are tagged, but at most five and a half count as written, so the result shows that the
// reversal stops at vertexCount.
TEST_F(QLR_MeshInfoTest, ReversingSwapsTheWrittenQuadsAroundTheMiddle)
{
    const struct
    {
        int32_t order;
        int32_t vertexCount;
        std::vector<int32_t> result;
    } cases[] = {
        {1, 20, {4, 3, 2, 1, 0, 5}}, {1, 16, {3, 2, 1, 0, 4, 5}}, {1, 4, {0, 1, 2, 3, 4, 5}},
        {1, 3, {0, 1, 2, 3, 4, 5}},  {1, 22, {4, 3, 2, 1, 0, 5}}, {0, 20, {0, 1, 2, 3, 4, 5}},
        {2, 20, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.order) + ", " + std::to_string(c.vertexCount) + " vertices");
        QLR_MeshInfo info = Make(6);
        Tag(info, 6);
        info.vertexCount = c.vertexCount;
        info.SortQuads(c.order);
        EXPECT_EQ(Order(info, 6), c.result);
        // The quads trade vertex data under a fixed index list; moving the indices as well would
        // undo the new drawing order.
        EXPECT_EQ(Indices(info.triangles, 0, 6), (std::vector<int32_t>{0, 1, 2, 2, 3, 0})) << "indices stay";
        EXPECT_EQ(info.vertexCount, c.vertexCount);
    }
}

// Each valid list is also its own expected result, followed by the quads it leaves out.
TEST_F(QLR_MeshInfoTest, AnOrderListMovesEachListedQuadToItsPosition)
{
    const struct
    {
        std::vector<int32_t> list;
        std::vector<int32_t> result;
        const char* raised;
    } cases[] = {
        {{2, 0, 1}, {2, 0, 1, 3}, ""},
        {{1, 2, 0}, {1, 2, 0, 3}, ""},
        {{0, 1, 2}, {0, 1, 2, 3}, ""},
        {{3, 2, 1, 0}, {3, 2, 1, 0}, ""},
        {{1, 3, 0, 2}, {1, 3, 0, 2}, ""},
        {{}, {0, 1, 2, 3}, ""},
        {{4, 3, 2, 1, 0}, {0, 1, 2, 3}, ""},
        // Not an ordering: refused before anything moves (following a repeated entry never ends).
        {{0, 0}, {0, 1, 2, 3}, "ArgumentException"},
        {{1, 1, 0}, {0, 1, 2, 3}, "ArgumentException"},
        {{2, 0, 5}, {0, 1, 2, 3}, "ArgumentException"},
        {{-1, 0}, {0, 1, 2, 3}, "ArgumentException"},
    };
    for (const auto& c : cases)
    {
        std::string name;
        for (int32_t entry : c.list)
            name += std::to_string(entry) + " ";
        SCOPED_TRACE(name);
        QLR_MeshInfo info = Make(4);
        Tag(info, 4);
        EXPECT_EQ(CorlibRaisedClassName([&] { info.SortQuads(ListOf(c.list)); }), c.raised);
        // Also checked after a refusal, which shows that the whole list is examined before the
        // first swap.
        EXPECT_EQ(Order(info, 4), c.result);
    }
}

TEST_F(QLR_MeshInfoTest, SwappingMovesFourVerticesOfEachArrayButNormalsAndTangents)
{
    QLR_MeshInfo info = Make(3);
    Tag(info, 3);
    // Marks one normal of the first quad; it has to stay at vertex 0 while the quad's other data
    // moves to vertex 8.
    TorvicArrayAt(info.normals, 0) = {1, 2, 3};
    info.SwapQuads(0, 8);
    EXPECT_EQ(Order(info, 3), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_TRUE(Same(TorvicArrayAt(info.normals, 0), {1, 2, 3}));
    // With 12 vertices the last valid start is 8, so 9 runs over the end, -1 lies before the
    // arrays and 12 is just past them. The wrong value is tried on either side, since both starts
    // must be checked before any swap.
    for (auto bad : {std::pair{0, 9}, std::pair{-1, 4}, std::pair{12, 0}})
    {
        EXPECT_EQ(CorlibRaisedClassName([&] { info.SwapQuads(bad.first, bad.second); }), "IndexOutOfRangeException");
        EXPECT_EQ(Order(info, 3), (std::vector<int32_t>{2, 1, 0})) << "nothing moved";
    }
}

// These operations run again for each generation of a text, so garbage from them would build up;
// the collector's running total must not change.
TEST_F(QLR_MeshInfoTest, AGenerationsClearsAndReordersAllocateNothing)
{
    QLR_MeshInfo info = Make(4);
    Tag(info, 4);
    List<int32_t>* order = ListOf({3, 1, 0, 2});
    info.vertexCount = 12;
    // One upload is made before the total is read, so anything the first upload allocates is not
    // counted. The order list is created early for the same reason.
    info.Clear(true);
    const size_t before = GC_get_total_bytes();
    for (int32_t pass = 0; pass < 3; ++pass)
    {
        info.Clear(false);
        // Writes the three quads again after the clear, as a generation would, so that the sorts
        // have tagged data to move.
        Tag(info, 3);
        info.vertexCount = 12;
        info.SortQuads(1);
        info.SortQuads(order);
        info.ClearUnused();
        info.ClearUnused(0, true);
        info.Clear();
    }
    // The collector's total counts bytes ever allocated and does not go down when memory is freed,
    // so equality means that no allocation happened in the passes.
    EXPECT_EQ(GC_get_total_bytes(), before);
}

// Follows one text info through construction, clearing, copying, zeroing and resetting. The steps
// build on each other, so their order matters.
TEST_F(QLR_MeshInfoTest, TheTextInfoWorksOnEveryMeshBuffer)
{
    auto* text = reinterpret_cast<Managed::QuilloTests::PlainText*>(
        MakeGraphicOf(TorvicClassOf<Managed::QuilloTests::PlainText>(), "Text", nullptr, {200, 50}));
    text->mesh = NewMesh();
    auto* info = QuilloNew<QLR_TextInfo>(static_cast<QLR_Text*>(text));
    EXPECT_EQ(info->textComponent, text);
    EXPECT_EQ(info->materialCount, 1);
    EXPECT_EQ(TorvicArrayLength(info->wordInfo), 4);
    ASSERT_EQ(TorvicArrayLength(info->meshInfo), 1);
    EXPECT_EQ(TorvicArrayAt(info->meshInfo, 0).mesh, text->mesh);
    EXPECT_EQ(TorvicArrayAt(info->meshInfo, 0).vertices, nullptr) << "sized by the first generation";
    EXPECT_EQ(info->cachedMeshInfo, nullptr);
    auto* plain = QuilloNew<QLR_TextInfo>();
    EXPECT_EQ(TorvicArrayLength(plain->meshInfo), 1);
    EXPECT_EQ(plain->materialCount, 0);

    // Three buffers are installed while the material count stays 1, to show which operations cover
    // the whole array and not just the counted part.
    info->meshInfo = Managed::System::Collections::Generic::TorvicNewArrayOf<QLR_MeshInfo>(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        QLR_MeshInfo& entry = TorvicArrayAt(info->meshInfo, i);
        entry.Construct(NewMesh(), 2);
        Tag(entry, 2);
        entry.vertexCount = 8;
    }
    info->materialCount = 1;
    info->Clear();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(TorvicArrayAt(info->meshInfo, i).vertexCount, 0) << "also beyond the material count";
    EXPECT_EQ(info->materialCount, 1);

    TorvicArrayOf<QLR_MeshInfo>* copies = info->CopyVertexData();
    ASSERT_EQ(TorvicArrayLength(copies), 3);
    // The last buffer is inspected because it lies beyond the material count. Its copy holds the
    // data that sorting moves, but no mesh, normals or indices.
    QLR_MeshInfo& copy = TorvicArrayAt(copies, 2);
    EXPECT_EQ(Order(copy, 2), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(copy.mesh, nullptr);
    EXPECT_EQ(copy.normals, nullptr);
    EXPECT_EQ(copy.triangles, nullptr);
    TorvicArrayOf<Api::Vector3>* copiedVertices = copy.vertices;
    // Changes the source after the first copy, so that the second call is seen to fill the
    // existing arrays again and not just return them.
    TorvicArrayAt(TorvicArrayAt(info->meshInfo, 2).vertices, 0).x = 7.0f;
    EXPECT_EQ(info->CopyVertexData(), copies) << "the same copies, filled again";
    EXPECT_EQ(TorvicArrayAt(copies, 2).vertices, copiedVertices);
    EXPECT_EQ(TorvicArrayAt(copiedVertices, 0).x, 7.0f);

    info->ZeroVertexPositions();
    EXPECT_TRUE(Same(TorvicArrayAt(TorvicArrayAt(info->meshInfo, 1).vertices, 7), {0, 0, 0}));
    // Vertex 7 belongs to quad 1, whose tag is still in the coordinates: only positions were
    // zeroed.
    EXPECT_EQ(TorvicArrayAt(TorvicArrayAt(info->meshInfo, 1).uvs0, 7).x, 1.0f);

    // Puts positions back, since the call above zeroed them and the next clear would otherwise
    // have nothing to show.
    Tag(TorvicArrayAt(info->meshInfo, 1), 2);
    info->ClearMeshes(false);
    EXPECT_TRUE(Same(TorvicArrayAt(TorvicArrayAt(info->meshInfo, 1).vertices, 7), {0, 0, 0}));
    EXPECT_FLOAT_EQ(TorvicArrayAt(TorvicArrayAt(info->meshInfo, 1).mesh->get_vertices(), 7).x, 0.0f);

    info->ResetMeshBuffers(true);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(TorvicArrayLength(TorvicArrayAt(info->meshInfo, i).vertices), 0);
        EXPECT_EQ(TorvicArrayLength(TorvicArrayAt(info->meshInfo, i).mesh->get_vertices()), 0);
    }
    // The cached copies were sized for two quads each, so this call has to bring them down to the
    // emptied buffers.
    EXPECT_EQ(TorvicArrayLength(info->CopyVertexData()), 3);
    EXPECT_EQ(TorvicArrayLength(TorvicArrayAt(info->cachedMeshInfo, 0).vertices), 0) << "copies follow the lengths";
}

// Checks the setter first without a text info, where it must raise before storing the flag, and
// then with one.
TEST_F(QLR_MeshInfoTest, TheVolumetricSetterNeedsTheTextInfoAndEmptiesItsBuffers)
{
    auto* text = reinterpret_cast<Managed::QuilloTests::PlainText*>(
        MakeGraphicOf(TorvicClassOf<Managed::QuilloTests::PlainText>(), "Text", nullptr, {200, 50}));
    EXPECT_EQ(CorlibRaisedClassName([&] { text->set_volumetric(true); }), "NullReferenceException");
    EXPECT_FALSE(text->get_volumetric()) << "not stored";

    text->mesh = NewMesh();
    text->textInfo = QuilloNew<QLR_TextInfo>(static_cast<QLR_Text*>(text));
    // Five quads give the setter something to empty, 20 vertices in the flat layout.
    TorvicArrayAt(text->textInfo->meshInfo, 0).Construct(text->mesh, 5);
    text->set_volumetric(true);
    EXPECT_TRUE(text->get_volumetric());
    QLR_MeshInfo& entry = TorvicArrayAt(text->textInfo->meshInfo, 0);
    EXPECT_EQ(TorvicArrayLength(entry.vertices), 0);
    // Starting from the emptied buffer, one element gets the box layout with 8 vertices; quads
    // left in place would have been counted as boxes.
    entry.Resize(1, text->get_volumetric());
    EXPECT_EQ(TorvicArrayLength(entry.vertices), 8);
}
} // namespace QLR_MeshInfoTests
