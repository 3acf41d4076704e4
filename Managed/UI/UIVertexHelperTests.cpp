// The vertex helper over the engine's mesh and vertex-stream internal calls, on meshes of the
// canvas fixture's object model.
#include "Managed/UI/UIVertexHelper.h"

#include "Managed/UI/UIPooledLists.h"
#include "Modules/UI/Bindings/UIScriptingTestFixture.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace UIVertexHelperTests
{
namespace Api = Managed::VorunEngine;
using Api::Color32;
using Api::UIVertex;
using Api::Vector2;
using Api::Vector3;
using Api::Vector4;
using Api::UI::VertexHelper;
template <class T> using ListOf = Managed::System::Collections::Generic::List<T>;

// Shared helpers for the tests: meshes built through the managed constructor, vertices whose
// streams derive from one number, and bulk appends where just the vertex count matters.
class VertexHelperTest : public UIScriptingTest
{
  protected:
    // Made as scripts make it; the native mesh is destroyed after the test.
    Api::Mesh* NewMesh()
    {
        // Allocation and construction are separate steps, so Construct has to run before NativeOf
        // follows m_CachedPtr on the next line.
        auto* mesh = reinterpret_cast<Api::Mesh*>(torvic_object_new(TorvicClassOf<Api::Mesh>()));
        mesh->Construct();
        m_Made.push_back(NativeOf(mesh).GetInstanceID());
        return mesh;
    }
    static Mesh& NativeOf(Api::Mesh* mesh) { return *static_cast<Mesh*>(mesh->m_CachedPtr); }
    // Derives the streams from x so that a swapped one shows: Vertex(3, 30) has position (3, 6,
    // 0), uv0 (3, 0.5) and uv1 (0.25, 3). uv2 is a constant 9, which tells a kept uv2 from one
    // reset to zero.
    static UIVertex Vertex(float x, uint8_t red)
    {
        UIVertex v{};
        v.position = {x, 2.0f * x, 0.0f};
        v.color = {red, 0, 0, 255};
        v.uv0 = {x, 0.5f};
        v.uv1 = {0.25f, x};
        v.uv2 = {9.0f, 9.0f};
        v.normal = {0.0f, 1.0f, 0.0f};
        v.tangent = {0.0f, 0.0f, 1.0f, 1.0f};
        return v;
    }
    static std::vector<int32_t> Indices(VertexHelper* helper)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < helper->get_indexCount(); ++i)
            out.push_back(helper->indices->get_Item(i));
        return out;
    }
    // The x positions repeat 0 to 6, so large counts still give small coordinates.
    static void AppendPoints(VertexHelper* helper, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            helper->AppendVertex(Vector3{static_cast<float>(i % 7), 0.0f, 0.0f}, Color32{255, 255, 255, 255},
                                 Vector2{});
    }
};

TEST_F(VertexHelperTest, AppendingFillsEveryStreamAndAQuadIndexesFromTheOldCount)
{
    VertexHelper* helper = VertexHelper::New();
    helper->AppendVertex(Vector3{1.0f, 1.0f, 1.0f}, Color32{1, 2, 3, 4}, Vector2{0.5f, 0.5f});
    helper->AppendVertex(Vertex(3.0f, 30));
    UIVertex read{};
    helper->ReadVertex(read, 0);
    EXPECT_EQ(read.normal.z, -1.0f) << "the default normal";
    EXPECT_EQ(read.tangent.x, 1.0f);
    EXPECT_EQ(read.tangent.w, -1.0f) << "the default tangent";
    helper->ReadVertex(read, 1);
    EXPECT_EQ(read.uv1.y, 3.0f);
    EXPECT_EQ(read.uv2.x, 0.0f) << "a record's uv2 is not kept";
    EXPECT_EQ(read.color.r, 30);

    auto* quad = Managed::System::Collections::Generic::TorvicNewArrayOf<UIVertex>(4);
    for (int64_t i = 0; i < 4; ++i)
        TorvicArrayAt(quad, i) = Vertex(static_cast<float>(i), 0);
    helper->AppendQuad(quad);
    EXPECT_EQ(helper->get_vertexCount(), 6);
    // Two vertices were there before, so the quad's four take indices 2 to 5 and its triangles are
    // (2, 3, 4) and (4, 5, 2).
    EXPECT_EQ(Indices(helper), (std::vector<int32_t>{2, 3, 4, 4, 5, 2}));

    // Three vertices go in, 6 + 3 = 9, and reading the missing fourth raises before any index is
    // added, so the index count stays at 6.
    auto* shortQuad = Managed::System::Collections::Generic::TorvicNewArrayOf<UIVertex>(3);
    EXPECT_EQ(CorlibRaisedClassName([&] { helper->AppendQuad(shortQuad); }), "IndexOutOfRangeException");
    EXPECT_EQ(helper->get_vertexCount(), 9) << "the vertices the array has are appended";
    EXPECT_EQ(helper->get_indexCount(), 6);

    helper->WriteVertex(Vertex(7.0f, 70), 0);
    helper->ReadVertex(read, 0);
    // Vertex sets y to twice x, so 7 gives 14.
    EXPECT_EQ(read.position.y, 14.0f);
    EXPECT_EQ(read.uv2.x, 9.0f) << "a written vertex keeps every stream";
    // With nine vertices the last valid index is 8, so 9 tests the first one past the end.
    EXPECT_EQ(CorlibRaisedClassName([&] { helper->ReadVertex(read, 9); }), "ArgumentOutOfRangeException");

    helper->Clear();
    EXPECT_EQ(helper->get_vertexCount(), 0);
    EXPECT_EQ(helper->get_indexCount(), 0);
}

TEST_F(VertexHelperTest, WritingToAMeshStopsAtTheVertexLimitAndLeavesTheMeshEmpty)
{
    // The cases sit on both sides of the limit: 64999 vertices is the largest count here that
    // writes, 65000 the smallest that is refused.
    const struct
    {
        int32_t vertices;
        bool writes;
    } cases[] = {{3, true}, {64999, true}, {65000, false}, {65001, false}};
    for (const auto& c : cases)
    {
        // The mesh first receives three vertices, so a count of 0 after a refused write shows that
        // the write emptied it, not that it began empty.
        Api::Mesh* mesh = NewMesh();
        VertexHelper* small = VertexHelper::New();
        AppendPoints(small, 3);
        small->AppendTriangle(0, 1, 2);
        small->WriteToMesh(mesh);
        ASSERT_EQ(NativeOf(mesh).GetVertexCount(), 3u);

        VertexHelper* helper = VertexHelper::New();
        AppendPoints(helper, c.vertices);
        helper->AppendTriangle(0, 1, 2);
        const std::string raised = CorlibRaisedClassName([&] { helper->WriteToMesh(mesh); });
        EXPECT_EQ(raised, c.writes ? "" : "ArgumentException") << c.vertices;
        EXPECT_EQ(NativeOf(mesh).GetVertexCount(), c.writes ? static_cast<uint32_t>(c.vertices) : 0u) << c.vertices;
        small->Dispose();
        helper->Dispose();
    }
}

TEST_F(VertexHelperTest, AMeshWrittenAndReadBackKeepsItsStreamsAndSubMeshIndices)
{
    VertexHelper* helper = VertexHelper::New();
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex v = Vertex(static_cast<float>(i + 1), static_cast<uint8_t>(10 * i));
        // This overload takes no uv2, so that stream is left out of the comparison below.
        helper->AppendVertex(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
    }
    helper->AppendTriangle(0, 1, 2);
    helper->AppendTriangle(2, 3, 0);
    Api::Mesh* mesh = NewMesh();
    helper->WriteToMesh(mesh);
    // The x positions are 1, 2, 3 and 4, so the centre is (1 + 4) / 2 = 2.5.
    EXPECT_EQ(NativeOf(mesh).GetBounds().GetCenter().x, 2.5f) << "the bounds are recomputed";

    auto* copy = reinterpret_cast<VertexHelper*>(torvic_object_new(TorvicClassOf<VertexHelper>()));
    // Constructing from a mesh loads its vertices and indices into the new helper, which makes
    // this the read half of the round trip.
    copy->Construct(mesh);
    ASSERT_EQ(copy->get_vertexCount(), 4);
    EXPECT_EQ(Indices(copy), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex expected{}, got{};
        helper->ReadVertex(expected, i);
        copy->ReadVertex(got, i);
        EXPECT_EQ(got.position.x, expected.position.x) << i;
        EXPECT_EQ(got.color.r, expected.color.r) << i;
        EXPECT_EQ(got.uv1.y, expected.uv1.y) << i;
        EXPECT_EQ(got.normal.y, expected.normal.y) << i;
        EXPECT_EQ(got.tangent.w, expected.tangent.w) << i;
    }
}

TEST_F(VertexHelperTest, TriangleListsLoadAndReadThroughTheStreamSplitter)
{
    auto* triangles = ListOf<UIVertex>::New();
    // Red equals the vertex's own position in the list, so the checks at the end can tell which
    // vertex each output entry came from.
    for (int32_t i = 0; i < 6; ++i)
        triangles->Add(Vertex(static_cast<float>(i), static_cast<uint8_t>(i)));
    VertexHelper* helper = VertexHelper::New();
    // Indices are accepted without any vertices behind them. This triangle is there to be replaced
    // by the load on the next line.
    helper->AppendTriangle(5, 5, 5);
    helper->LoadTriangleList(triangles);
    EXPECT_EQ(helper->get_vertexCount(), 6);
    EXPECT_EQ(Indices(helper), (std::vector<int32_t>{0, 1, 2, 3, 4, 5})) << "the indices are replaced";

    auto* quadIndices = ListOf<int32_t>::New();
    for (int32_t index : {0, 1, 2, 2, 3, 0})
        quadIndices->Add(index);
    helper->Clear();
    helper->AppendTriangle(1, 1, 1);
    // Null vertices skip the streams but not the indices, so these six are already appended before
    // the second load adds them again.
    helper->LoadVertexList(nullptr, quadIndices);
    EXPECT_EQ(helper->get_vertexCount(), 0) << "no vertices given, the streams stay";
    helper->LoadVertexList(triangles, quadIndices);
    EXPECT_EQ(helper->get_vertexCount(), 6);
    // The list is the triangle (1, 1, 1) followed by the quad's six indices from each of the two
    // loads: 3 + 6 + 6 = 15.
    EXPECT_EQ(Indices(helper), (std::vector<int32_t>{1, 1, 1, 0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 0}))
        << "the indices are appended";

    auto* out = ListOf<UIVertex>::New();
    // A leftover entry shows that reading clears the output list first: the count below is 15, not
    // 16.
    out->Add(Vertex(99.0f, 99));
    helper->ReadTriangleList(out);
    ASSERT_EQ(out->get_Count(), 15);
    // Output entry n is the vertex that index n names. Entry 3 follows the first quad index, 0,
    // while entries 5 and 6 both follow index 2.
    EXPECT_EQ(out->get_Item(3).color.r, 0);
    EXPECT_EQ(out->get_Item(5).color.r, 2);
    EXPECT_EQ(out->get_Item(6).color.r, 2) << "a shared vertex repeats";
    // Loading whole vertices keeps uv2, unlike appending a single record.
    EXPECT_EQ(out->get_Item(6).uv2.x, 9.0f);
}

TEST_F(VertexHelperTest, DisposingGivesTheListsBackAndLaterUseRaisesNullReference)
{
    VertexHelper* helper = VertexHelper::New();
    AppendPoints(helper, 2);
    // The pointers are saved first because Dispose clears the helper's fields.
    ListOf<Vector3>* positions = helper->positions;
    ListOf<Vector3>* normals = helper->normals;
    helper->Dispose();
    EXPECT_EQ(helper->positions, nullptr);
    ListOf<Vector3>* first = Api::UI::PooledLists<Vector3>::Get();
    ListOf<Vector3>* second = Api::UI::PooledLists<Vector3>::Get();
    // The pool hands out the list returned last, so this order depends on Dispose releasing
    // positions before normals.
    EXPECT_EQ(first, normals) << "the lists went back to their pool";
    EXPECT_EQ(second, positions);
    // Two points were appended before Dispose, so an empty list shows it was cleared on its way
    // through the pool.
    EXPECT_EQ(second->get_Count(), 0);
    // Released in reverse order of taking, which leaves the pool stacked as Dispose left it.
    Api::UI::PooledLists<Vector3>::Release(second);
    Api::UI::PooledLists<Vector3>::Release(first);
    // A second Dispose is among the uses that raise, so disposing is not repeatable.
    for (auto use : std::vector<std::function<void()>>{[&] { helper->get_vertexCount(); }, [&] { helper->Clear(); },
                                                       [&] { AppendPoints(helper, 1); }, [&] { helper->Dispose(); },
                                                       [&] { helper->WriteToMesh(NewMesh()); }})
        EXPECT_EQ(CorlibRaisedClassName(use), "NullReferenceException");
}
} // namespace UIVertexHelperTests
