// The mesh effects on a graphic's object: what each makes of the graphic's default quad in the
// registry's rebuild, and how their writers and enabling mark the graphic.
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Managed/UI/UIOutline.h"
#include "Managed/UI/UIPositionAsUV1.h"
#include "Managed/UI/UIShadow.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

#include <vector>

namespace UIMeshEffectTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::Outline;
using Api::UI::PositionAsUV1;
using Api::UI::Shadow;
using Managed::GraphicTests::TestGraphic;

// The effects work on the mesh as a triangle list, so a quad that normally has four vertices has
// six once an effect has expanded it. Tests tell from the vertex count whether an effect ran.
class MeshEffectTest : public GraphicTest
{
  protected:
    template <class E> E* AddEffect(TestGraphic* graphic) { return AddScript<E>(NativeOf(graphic).GetGameObject()); }
    // The quad as the triangle list the effects read: six vertices.
    static constexpr int32_t kQuadTriangleVertices = 6;
};

// With scaling on, the shadow's alpha is multiplied by the graphic's: 128 * 128 / 255 is about
// 64.25 and is stored as 64. With scaling off it stays 128.
TEST_F(MeshEffectTest, AShadowDrawsMovedCopiesFirstWithItsColourAndScaledAlpha)
{
    const struct
    {
        const char* what;
        bool scaleByAlpha;
        uint8_t expectedAlpha;
    } cases[] = {{"alpha 128 under 128", true, 64}, {"the shadow's own alpha", false, 128}};
    for (const auto& c : cases)
    {
        TestGraphic* graphic = MakeGraphic("g");
        graphic->set_color({1.0f, 1.0f, 1.0f, 128.0f / 255.0f});
        Shadow* shadow = AddEffect<Shadow>(graphic);
        shadow->set_shadowColor({1.0f, 0.0f, 0.0f, 128.0f / 255.0f});
        shadow->set_shadowOffset({3.0f, -2.0f});
        shadow->set_scaleByGraphicAlpha(c.scaleByAlpha);
        Run();
        // Vertices 0 to 5 are the shadow and 6 to 11 the originals. The copies come first so that
        // the graphic is drawn over its shadow.
        ASSERT_EQ(Built()->get_vertexCount(), 2 * kQuadTriangleVertices) << c.what;
        for (int32_t i = 0; i < kQuadTriangleVertices; ++i)
        {
            const Api::UIVertex copy = VertexAt(i);
            const Api::UIVertex original = VertexAt(i + kQuadTriangleVertices);
            EXPECT_EQ(copy.position.x, original.position.x + 3.0f) << c.what << " " << i;
            EXPECT_EQ(copy.position.y, original.position.y - 2.0f) << c.what << " " << i;
            EXPECT_EQ(copy.color.r, 255) << c.what;
            EXPECT_EQ(copy.color.g, 0) << c.what;
            EXPECT_EQ(copy.color.a, c.expectedAlpha) << c.what;
            // Green tells the halves apart: the red shadow has 0 and the white graphic keeps 255.
            EXPECT_EQ(original.color.g, 255) << c.what << ": the originals are kept";
        }
        NativeOf(shadow).SetEnabled(false);
        EXPECT_TRUE(graphic->geometryDirty) << c.what << ": disabling marks the graphic";
        Run();
        EXPECT_EQ(Built()->get_vertexCount(), 4) << c.what << ": a disabled shadow leaves the quad as it was";
        // Retires this case's graphic before the next pass creates its own.
        NativeOf(graphic).SetEnabled(false);
    }
}

// Each axis is limited to 600 in both directions.
TEST_F(MeshEffectTest, OffsetsClampAndAnUnchangedOffsetMarksNothing)
{
    TestGraphic* graphic = MakeGraphic("g");
    Shadow* shadow = AddEffect<Shadow>(graphic);
    Run();
    shadow->set_shadowOffset({1000.0f, -1000.0f});
    EXPECT_EQ(shadow->get_shadowOffset().x, 600.0f);
    EXPECT_EQ(shadow->get_shadowOffset().y, -600.0f);
    // Clears the mark left by the first write; otherwise the last check would see that one.
    Run();
    // 700 is clamped to 600, which makes the offset equal to the stored one. Comparing before
    // clamping would mark the graphic for nothing.
    shadow->set_shadowOffset({700.0f, -600.0f});
    EXPECT_FALSE(graphic->geometryDirty) << "the clamped value is the stored one";
}

// Four copies and the mesh make 5 * 6 = 30 vertices, with the originals last at 24 to 29. For pass
// 1 and i = 0, vertex 6 is compared with vertex 24 and must lie 2 to the right and 5 below.
TEST_F(MeshEffectTest, AnOutlineDrawsFourDiagonalCopiesInOrderThenTheMesh)
{
    TestGraphic* graphic = MakeGraphic("g");
    Outline* outline = AddEffect<Outline>(graphic);
    outline->set_shadowOffset({2.0f, 5.0f});
    Run();
    const int32_t n = kQuadTriangleVertices;
    ASSERT_EQ(Built()->get_vertexCount(), 5 * n);
    const float offsets[4][2] = {{2, 5}, {2, -5}, {-2, 5}, {-2, -5}};
    for (int32_t pass = 0; pass < 4; ++pass)
        for (int32_t i = 0; i < n; ++i)
        {
            const Api::UIVertex original = VertexAt(4 * n + i);
            EXPECT_EQ(VertexAt(pass * n + i).position.x, original.position.x + offsets[pass][0]) << pass;
            EXPECT_EQ(VertexAt(pass * n + i).position.y, original.position.y + offsets[pass][1]) << pass;
        }
}

// Four vertices show that this effect edits the quad in place and does not expand it into
// triangles.
TEST_F(MeshEffectTest, PositionAsUV1CopiesPositionsEvenWhenDisabled)
{
    TestGraphic* graphic = MakeGraphic("g");
    PositionAsUV1* effect = AddEffect<PositionAsUV1>(graphic);
    NativeOf(effect).SetEnabled(false);
    Run();
    ASSERT_EQ(Built()->get_vertexCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(VertexAt(i).uv1.x, VertexAt(i).position.x) << i;
        EXPECT_EQ(VertexAt(i).uv1.y, VertexAt(i).position.y) << i;
    }
    // Also rules out a mesh of zeros, for which the comparisons above would hold trivially.
    EXPECT_EQ(VertexAt(2).position.x, 10.0f) << "positions are kept";
}

TEST_F(MeshEffectTest, TheWholeMeshPathRunsTheEffectAndWritesTheMeshBack)
{
    TestGraphic* graphic = MakeGraphic("g");
    Run();
    // Added after the run, so the built mesh is still the plain quad when it is written out below.
    Shadow* shadow = AddEffect<Shadow>(graphic);
    Api::Mesh* mesh = Api::UI::Graphic::get_sharedWorkMesh();
    Built()->WriteToMesh(mesh);
    // The qualified name selects the base class's version that takes a Mesh. It has to read the
    // mesh, apply the shadow and store the result in the same mesh, which the count below
    // confirms.
    shadow->Api::UI::BaseMeshEffect::ModifyMesh(mesh);
    auto* readBack =
        reinterpret_cast<Api::UI::VertexHelper*>(torvic_object_new(TorvicClassOf<Api::UI::VertexHelper>()));
    // Allocation and construction are separate steps for managed objects, so the helper must be
    // constructed before use; this constructor fills it from the mesh.
    readBack->Construct(mesh);
    EXPECT_EQ(readBack->get_vertexCount(), 2 * kQuadTriangleVertices);
    readBack->Dispose();
}
} // namespace UIMeshEffectTests
