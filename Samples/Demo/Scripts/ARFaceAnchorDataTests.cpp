// Face-anchor data over a recording native side: the mesh readers' axis and winding changes and
// the shared blend-shape dictionary.
#include "Samples/Demo/Scripts/ARFaceAnchorData.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// The runtime comes up before each test because the test bodies allocate managed objects straight
// away.
class ARFaceAnchorDataTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
    }
};

TEST_F(ARFaceAnchorDataTest, MeshReadersFlipZAndTheWinding)
{
    // Four floats per vertex: x, y, z and a filler 9 that the reader has to step over. Read with a
    // stride of three, the second vertex would begin at the 9.
    const float vertices[] = {1, 2, 3, 9, -1, -2, -3, 9};
    const float uvs[] = {0.25f, 0.75f};
    // The indices 5, 6 and 7 lie beyond the two vertices, so this also pins that the reader does
    // not check indices against the vertex count.
    const int16_t triangles[] = {0, 1, 2, 5, 6, 7};
    FaceAnchorRecord record{};
    // The last count is in triangles, not indices: 2 covers the six values above.
    record.geometry = VorunARFaceGeometryRecord{2, 0, vertices, 1, 0, uvs, 2, 0, triangles};
    FaceAnchorData* face = FaceAnchorData::New(record);
    FaceMeshData* mesh = face->get_Mesh();
    EXPECT_EQ(mesh->get_VertexCount(), 2);
    EXPECT_EQ(mesh->get_UvCount(), 1);
    EXPECT_EQ(mesh->get_TriangleCount(), 2);
    TorvicArrayOf<Vector3>* v = mesh->get_Vertices();
    ASSERT_EQ(TorvicArrayLength(v), 2);
    // Only z changes sign: 3 becomes -3, and the second vertex's -3, at offset 6, becomes 3.
    EXPECT_EQ((std::vector<float>{TorvicArrayAt(v, 0).x, TorvicArrayAt(v, 0).y, TorvicArrayAt(v, 0).z,
                                  TorvicArrayAt(v, 1).z}),
              (std::vector<float>{1, 2, -3, 3}));
    TorvicArrayOf<Vector2>* uv = mesh->get_Uvs();
    EXPECT_EQ(TorvicArrayAt(uv, 0).x, 0.25f);
    EXPECT_EQ(TorvicArrayAt(uv, 0).y, 0.75f);
    TorvicArrayOf<int32_t>* t = mesh->get_TriangleIndices();
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < TorvicArrayLength(t); ++i)
        indices.push_back(TorvicArrayAt(t, i));
    // Negating z mirrors the mesh and would turn its faces inside out, so each triangle swaps its
    // last two indices: (5, 6, 7) becomes (5, 7, 6).
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 2, 1, 5, 7, 6}));

    // Null pointers with counts of 0 read nothing.
    EXPECT_EQ(TorvicArrayLength(FaceMeshData::ReadVertices(nullptr, 0)), 0);
    EXPECT_EQ(TorvicArrayLength(FaceMeshData::ReadUvs(nullptr, 0)), 0);
    EXPECT_EQ(TorvicArrayLength(FaceMeshData::ReadTriangles(nullptr, 0)), 0);
}

TEST_F(ARFaceAnchorDataTest, EveryFaceRefillsTheOneSharedDictionary)
{
    FaceAnchorRecord record{};
    record.identifier = "FACE-1";
    FaceAnchorData* first = FaceAnchorData::New(record);
    FaceAnchorData* second = FaceAnchorData::New(record);
    EXPECT_EQ(TorvicStringToUtf8(first->get_Identifier()), "FACE-1");

    // This host's reader reports nothing.
    EXPECT_EQ(first->get_BlendShapeWeights()->get_Count(), 0);

    // Set after both faces were made: the weights are read when the getter runs, not when the face
    // is built.
    ARSessionTestBridge::Get().blendShapes = {{"jawOpen", 0.5f}, {"eyeBlink_L", 1.0f}};
    auto* weights = first->get_BlendShapeWeights();
    EXPECT_EQ(weights->get_Count(), 2);
    EXPECT_EQ(weights->get_Item(torvic_string_new_utf8("jawOpen", 7)), 0.5f);

    ARSessionTestBridge::Get().blendShapes = {{"mouthLeft", 0.25f}};
    // The second face hands back the same dictionary, so the reference held since the first call
    // now shows other contents: one entry instead of two, and no jawOpen. Code that needs the
    // weights later has to copy them.
    EXPECT_EQ(second->get_BlendShapeWeights(), weights);
    EXPECT_EQ(weights->get_Count(), 1);
    EXPECT_FALSE(weights->ContainsKey(torvic_string_new_utf8("jawOpen", 7)));

    // A repeated name raises instead of overwriting the earlier weight.
    ARSessionTestBridge::Get().blendShapes = {{"twice", 0.1f}, {"twice", 0.2f}};
    EXPECT_EQ(CorlibRaisedClassName([&] { first->get_BlendShapeWeights(); }), "ArgumentException");
}
} // namespace
