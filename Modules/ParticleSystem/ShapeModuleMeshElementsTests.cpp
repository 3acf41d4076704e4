// The mesh element table over index data of every readable topology, with out-of-range corners,
// unreadable sub-meshes, the weighted choice, the placement weights and skin blending.
#include "Modules/ParticleSystem/ShapeModuleMeshElements.h"

#include "Modules/ParticleSystem/ShapeMeshFuzzInput.h"

#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ShapeModuleMeshElementsTests
{

namespace
{
const MemLabelId kLabel(kMemDefault);

// Vertex v at (v, v * v, 0): no three of them on a line.
std::vector<Vector3f> Positions(uint32_t n)
{
    // On this parabola three consecutive vertices span an area of exactly 1, and segments grow
    // longer with v, which makes the expected size orders easy to work out by hand.
    std::vector<Vector3f> out;
    for (uint32_t v = 0; v < n; ++v)
        out.emplace_back(float(v), float(v * v), 0.0f);
    return out;
}

// Owns the storage that a ShapeMeshSource merely points into, so it has to outlive the source and
// its vectors must not be resized while the source is in use.
struct TestMesh
{
    std::vector<Vector3f> positions;
    std::vector<std::vector<uint16_t>> indices;
    std::vector<int32_t> topologies;
    std::vector<ShapeMeshSubMesh> subMeshes;

    ShapeMeshSource Source()
    {
        // Clearing first lets a test call Source repeatedly without piling up sub-meshes. The
        // entries are built here, not at construction, so tests can fill the index lists
        // beforehand.
        subMeshes.clear();
        for (size_t s = 0; s < indices.size(); ++s)
            subMeshes.push_back({reinterpret_cast<const uint8_t*>(indices[s].data()),
                                 static_cast<uint32_t>(indices[s].size()), topologies[s]});
        return {reinterpret_cast<const uint8_t*>(positions.data()),
                sizeof(Vector3f),
                static_cast<uint32_t>(positions.size()),
                2,
                subMeshes.data(),
                static_cast<uint32_t>(subMeshes.size())};
    }
};

// Copies the corners into std::array because built-in arrays cannot be compared by value with ==.
std::vector<std::array<uint32_t, 3>> Corners(const ShapeModuleMeshElements& table)
{
    std::vector<std::array<uint32_t, 3>> out;
    for (const MeshElement& e : table.elements)
        out.push_back({e.corners[0], e.corners[1], e.corners[2]});
    return out;
}
} // namespace

TEST(ShapeModuleMeshElements, ElementsOfEachTopologyLargestFirst)
{
    struct Case
    {
        const char* name;
        int32_t topology;
        std::vector<uint16_t> indices;
        int32_t cornersPerElement;
        std::vector<std::array<uint32_t, 3>> corners;
    };
    // The seventh triangle index and the fifth line index are leftovers and vanish. In the strip,
    // the second triangle (1, 2, 3) is turned to (2, 1, 3) to keep its winding, while (2, 3, 3)
    // and (3, 3, 4) repeat a vertex and are omitted.
    const Case cases[] = {
        {"triangles", 0, {0, 1, 2, 1, 2, 3, 7}, 3, {{1, 2, 3}, {0, 1, 2}}},
        {"strip with a degenerate join", 1, {0, 1, 2, 3, 3, 4}, 3, {{2, 1, 3}, {0, 1, 2}}},
        {"lines", 3, {0, 1, 2, 5, 3}, 2, {{2, 5, 5}, {0, 1, 1}}},
        {"line strip", 4, {5, 5, 6, 6, 7}, 2, {{7, 6, 6}, {6, 5, 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Eight positions keep the highest index used, 7, in range, so elements go missing here
        // because of the topology rules and not the corner check.
        TestMesh mesh{Positions(8), {c.indices}, {c.topology}, {}};
        ShapeModuleMeshElements table(kLabel);
        ASSERT_TRUE(table.Build(mesh.Source(), -1, true));
        EXPECT_EQ(table.cornersPerElement, c.cornersPerElement);
        // Equal sizes may come in either order; the size order is checked below.
        std::vector<std::array<uint32_t, 3>> corners = Corners(table), expected = c.corners;
        // Sorting reorders whole elements but not the corners inside them, so a triangle with the
        // wrong winding or a line with its ends swapped still fails the comparison.
        std::sort(corners.begin(), corners.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(corners, expected);
        float sum = 0.0f;
        for (size_t i = 0; i < table.elements.size(); ++i)
        {
            sum += table.elements[i].size;
            if (i > 0)
            {
                EXPECT_GE(table.elements[i - 1].size, table.elements[i].size);
            }
        }
        // Build adds the sizes up in index order, before sorting, while this sum follows the
        // sorted order. Float addition can round differently between the two, hence the tolerant
        // comparison.
        EXPECT_FLOAT_EQ(table.totalSize, sum);
        EXPECT_EQ(table.subMeshColors.size(), 1u);
    }
}

TEST(ShapeModuleMeshElements, LineStripEvenAndOddPairsKeepTheStripOrder)
{
    // (5, 5, 6, 6, 7): the pairs at k = 1 (odd) and k = 3 (odd) are reversed.
    TestMesh mesh{Positions(8), {{5, 5, 6, 6, 7}}, {4}, {}};
    ShapeModuleMeshElements table(kLabel);
    ASSERT_TRUE(table.Build(mesh.Source(), -1, false));
    // The repeats (5, 5) and (6, 6) at k = 0 and k = 2 yield no element but still advance the
    // parity, which is why both surviving pairs come out reversed.
    ASSERT_EQ(table.elements.size(), 2u);
    // Both lengths differ, so the order is by size: |7 - 6| > |6 - 5| on the parabola.
    EXPECT_EQ(Corners(table)[1], (std::array<uint32_t, 3>{6, 5, 5}));
    EXPECT_EQ(Corners(table)[0], (std::array<uint32_t, 3>{7, 6, 6}));
}

// Index data is outside input: an element naming a vertex the mesh does not have is left out.
TEST(ShapeModuleMeshElements, ElementsWithCornersOutsideTheVertexCountAreDropped)
{
    struct Case
    {
        const char* name;
        int32_t topology;
        std::vector<uint16_t> indices;
        size_t kept;
    };
    // With four vertices, index 4 is the first invalid one and tests the boundary exactly. 60000
    // does not fit a signed 16-bit value, so it also shows that indices are read as unsigned. A
    // bad corner costs just its own element: the strip keeps (0, 1, 2) and loses the triangle that
    // uses 60000.
    const Case cases[] = {
        {"triangle", 0, {0, 1, 2, 0, 1, 4, 4, 4, 4}, 1},
        {"strip", 1, {0, 1, 2, 60000}, 1},
        {"line", 3, {0, 4, 1, 2}, 1},
        {"line strip", 4, {0, 1, 9}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestMesh mesh{Positions(4), {c.indices}, {c.topology}, {}};
        ShapeModuleMeshElements table(kLabel);
        ASSERT_TRUE(table.Build(mesh.Source(), -1, true));
        ASSERT_EQ(table.elements.size(), c.kept);
        for (const MeshElement& e : table.elements)
            for (uint32_t corner : e.corners)
                EXPECT_LT(corner, 4u);
        // Equality is allowed because an entry's first can be one past the last element, once the
        // cursor has stepped over the whole table.
        for (const MeshElementLookup& entry : table.lookup)
            EXPECT_LE(size_t(entry.first), table.elements.size());
    }
}

TEST(ShapeModuleMeshElements, UnreadableSubMeshesDropTheMeshUnlessAnotherIsSelected)
{
    // Sub-mesh 0 has topology 2, which the table cannot read, and sub-meshes 1 and 2 are readable.
    // The five line indices of sub-mesh 2 form (3, 4) and (5, 0), with the last index left over.
    TestMesh mesh{Positions(6), {{0, 1, 2, 3}, {0, 1, 2}, {3, 4, 5, 0, 1}}, {2, 0, 3}, {}};
    ShapeModuleMeshElements table(kLabel);
    EXPECT_FALSE(table.Build(mesh.Source(), -1, true));
    EXPECT_TRUE(table.elements.empty());
    EXPECT_TRUE(table.subMeshColors.empty());
    EXPECT_EQ(table.totalSize, 0.0f);

    // The same table is used again after the failed build, which shows that a failure leaves
    // nothing behind to disturb the next one.
    ASSERT_TRUE(table.Build(mesh.Source(), 2, true));
    EXPECT_EQ(table.elements.size(), 2u);
    EXPECT_EQ(table.cornersPerElement, 2);
    // Only the selected sub-mesh is processed: its slot is 0.
    EXPECT_EQ(table.subMeshColors.size(), 1u);
    EXPECT_EQ(table.elements[0].subMeshSlot, 0);

    // The source points at mesh.subMeshes, so clearing the pointer afterwards is visible through
    // it. Calling Source again would restore the pointer. Sub-mesh 1 has a readable topology, so
    // the missing index data alone makes the build fail.
    ShapeMeshSource source = mesh.Source();
    mesh.subMeshes[1].indices = nullptr;
    EXPECT_FALSE(table.Build(source, 1, true));
}

TEST(ShapeModuleMeshElements, ATriangleThenLinesGiveTwoCornersPerElement)
{
    TestMesh mesh{Positions(4), {{0, 1, 2}, {2, 3}}, {0, 3}, {}};
    ShapeModuleMeshElements table(kLabel);
    ASSERT_TRUE(table.Build(mesh.Source(), -1, false));
    // The triangle is in the table as well, but the lines were processed last and set the count.
    // Code that needs the kind of a single element cannot rely on this value for a mixed mesh.
    EXPECT_EQ(table.cornersPerElement, 2);
    EXPECT_EQ(table.subMeshColors.size(), 2u);
    EXPECT_TRUE(table.lookup.empty());
}

TEST(ShapeModuleMeshElements, ADegenerateTriangleHasNoSizeAndIsStillChosen)
{
    // All three corners name the one vertex, so the indices are valid and the element is kept,
    // with an area of 0.
    TestMesh mesh{{Vector3f(1.0f, 2.0f, 3.0f)}, {{0, 0, 0}}, {0}, {}};
    ShapeModuleMeshElements table(kLabel);
    ASSERT_TRUE(table.Build(mesh.Source(), -1, true));
    EXPECT_EQ(table.totalSize, 0.0f);
    ASSERT_EQ(table.lookup.size(), 1u);
    EXPECT_EQ(table.lookup[0].cumulativeSize, 0.0f);
    // With a total of 0 the threshold is 0 too, and 0 + 0 <= 0 moves the cursor past the sole
    // element. The entry therefore points one past the end.
    EXPECT_EQ(table.lookup[0].first, 1);
    // The target is 0 for each r and the forward walk starts at the end of the table, so the
    // choice comes from the final return of 0.
    for (float r : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(table.ChooseWeighted(r), 0u);
}

// Evenly spread draws land on each element in proportion to its size, through a lookup of at
// most 50 entries, and a draw of exactly 1 stays inside the table.
TEST(ShapeModuleMeshElements, WeightedChoiceFollowsTheSizes)
{
    // 120 thin triangles along x: triangle k spans x in [k, k + 1] with height 1 + (k % 3).
    TestMesh mesh;
    std::vector<uint16_t> indices;
    for (uint16_t k = 0; k < 120; ++k)
    {
        // Taken before the three positions are appended, so it is the index of this triangle's
        // first vertex. The 360 vertices fit 16-bit indices.
        const uint16_t v = static_cast<uint16_t>(mesh.positions.size());
        mesh.positions.emplace_back(float(k), 0.0f, 0.0f);
        mesh.positions.emplace_back(float(k) + 1.0f, 0.0f, 0.0f);
        mesh.positions.emplace_back(float(k), float(1 + k % 3), 0.0f);
        indices.insert(indices.end(), {v, uint16_t(v + 1), uint16_t(v + 2)});
    }
    mesh.indices = {indices};
    mesh.topologies = {0};
    ShapeModuleMeshElements table(kLabel);
    ASSERT_TRUE(table.Build(mesh.Source(), -1, true));
    // 120 elements exceed the cap, so one entry has to serve several elements and the walk from
    // the entry to the answer is exercised too.
    ASSERT_EQ(table.lookup.size(), ShapeModuleMeshElements::kMaxLookup);
    std::vector<int> hits(table.elements.size(), 0);
    const int draws = 24000;
    // Draws at the middle of 24000 equal steps avoid exactly 0 and 1. The areas are 0.5, 1 and
    // 1.5, forty of each, for a total of 120, so the expected hits are 100, 200 and 300.
    for (int i = 0; i < draws; ++i)
        ++hits[table.ChooseWeighted((float(i) + 0.5f) / float(draws))];
    // The tolerance of 2 allows for draws that land on the other side of an element's boundary
    // through rounding.
    for (size_t e = 0; e < table.elements.size(); ++e)
        EXPECT_NEAR(hits[e], draws * table.elements[e].size / table.totalSize, 2.0) << e;
    // For r = 1 the lookup index is clamped from 50 to 49. That entry holds sum 117.5 at element
    // 115, and five more steps of 0.5 reach the total of 120 at element 119.
    EXPECT_EQ(table.ChooseWeighted(1.0f), table.elements.size() - 1);
}

TEST(ShapeModuleMeshElements, EdgeAndTriangleWeights)
{
    struct EdgeCase
    {
        float t;
        std::array<float, 3> w;
    };
    // The whole values of t sit where two edges meet and must give a single corner full weight. At
    // 3 the path closes on corner 0, the same result as at 0.
    const EdgeCase edges[] = {{0.0f, {1, 0, 0}},       {0.25f, {0.75f, 0.25f, 0}}, {1.0f, {0, 1, 0}},
                              {1.5f, {0, 0.5f, 0.5f}}, {2.5f, {0.5f, 0, 0.5f}},    {3.0f, {1, 0, 0}}};
    for (const EdgeCase& c : edges)
    {
        float w[3];
        MeshEdgeWeights(c.t, w);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(w[k], c.w[k]) << "t " << c.t << " corner " << k;
    }
    float w[3];
    MeshTriangleWeights(0.25f, 0.5f, w);
    // Exact comparison works because these quarters and halves have exact float representations.
    EXPECT_EQ((std::array<float, 3>{w[0], w[1], w[2]}), (std::array<float, 3>{0.25f, 0.5f, 0.25f}));
    // Draws past the diagonal fold back into the triangle.
    MeshTriangleWeights(0.75f, 0.5f, w);
    EXPECT_EQ((std::array<float, 3>{w[0], w[1], w[2]}), (std::array<float, 3>{0.25f, 0.5f, 0.25f}));
}

TEST(ShapeModuleMeshElements, SkinMatricesBlendOnlyTheBonesThatExist)
{
    // Pure translations make the result readable: bone 0 contributes to x alone and bone 1 to y
    // alone, so each coordinate shows the weight its bone received.
    Matrix4x4f bones[2];
    bones[0].SetTranslate(Vector3f(2.0f, 0.0f, 0.0f));
    bones[1].SetTranslate(Vector3f(0.0f, 4.0f, 0.0f));
    const Vector3f origin(0.0f, 0.0f, 0.0f);

    const BoneWeights2 two[] = {{{0.5f, 0.5f}, {0, 1}}, {{0.5f, 0.5f}, {0, 5}}, {{0.5f, 0.5f}, {-1, 1}}};
    EXPECT_EQ(BlendSkinMatrix(bones, 2, 2, two, 0).MultiplyPoint3(origin), Vector3f(1.0f, 2.0f, 0.0f));
    // Bone 5 is skipped and its 0.5 is not handed to bone 0, so the point becomes 0.5 * (2 + 2) =
    // 2. Rescaled weights would have given 4.
    EXPECT_EQ(BlendSkinMatrix(bones, 2, 2, two, 1).MultiplyPoint3(Vector3f(2.0f, 0.0f, 0.0f)),
              Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(BlendSkinMatrix(bones, 2, 2, two, 2).MultiplyPoint3(origin), Vector3f(0.0f, 2.0f, 0.0f));

    // The second index equals the bone count, the first value out of range. No bone is left, so
    // the matrix is zero and the point (1, 1, 1) collapses to the origin.
    const int32_t one[] = {1, 2};
    EXPECT_EQ(BlendSkinMatrix(bones, 2, 1, one, 0).MultiplyPoint3(origin), Vector3f(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(BlendSkinMatrix(bones, 2, 1, one, 1).MultiplyPoint3(Vector3f(1.0f, 1.0f, 1.0f)),
              Vector3f(0.0f, 0.0f, 0.0f));

    // Bone 1 appears twice and its shares add up: y is 2 * 0.25 * 4 = 2 and x is 0.25 * 2 = 0.5,
    // while index 99 adds nothing.
    const BoneWeights4 four[] = {{{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 1, 99}}};
    EXPECT_EQ(BlendSkinMatrix(bones, 2, 4, four, 0).MultiplyPoint3(origin), Vector3f(0.5f, 2.0f, 0.0f));
}

// Meshes of every topology, out-of-range corners, quads, skins and emission sources; they become
// seeds of the shape mesh fuzz target when VORUN_FUZZ_SEED_DIRECTORY is set.
TEST(ShapeModuleMeshElements, FuzzSeedMeshesBuildAsExpected)
{
    // The expected results refer to Build alone. The skin and emission values of a seed are not
    // examined by this test and merely travel into the written file.
    struct Seed
    {
        const char* name;
        ShapeMeshFuzzInput input;
        bool builds;
        size_t elements;
    };
    // Four corners of a unit square plus a fifth point above the first, so index 4 is the highest
    // valid one.
    const std::vector<Vector3f> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    // The skin mixes valid-looking bone indices with a negative one, so the written seeds carry
    // out-of-range influences as well.
    const std::vector<BoneWeights4> skin(5, BoneWeights4{{0.5f, 0.5f, 0.0f, 0.0f}, {0, 3, 1, -2}});
    // A build can succeed with no elements, as the outside corners show, whereas a quad sub-mesh
    // in the processed range fails it. Flags of 6 turn the selection on: selecting 0 picks the
    // quads and fails, selecting 1 picks the triangle and gives one element. The last seed leaves
    // that bit clear, so both its sub-meshes are processed and two elements result.
    const Seed seeds[] = {
        {"triangles", {0, 0, 0, {0}, {{0, 1, 2, 0, 2, 3}}, square, {}}, true, 2},
        {"strip-32bit-lookup", {3, 0, 0, {1}, {{0, 1, 3, 2, 2, 4}}, square, {}}, true, 2},
        {"lines-and-line-strip", {2, 0, 0, {3, 4}, {{0, 1, 2, 3}, {4, 4, 0, 0, 1}}, square, {}}, true, 4},
        {"corners-outside", {2, 0, 0, {0, 3}, {{0, 1, 9, 200, 1, 2}, {0, 77}}, square, {}}, true, 0},
        {"quad-dropped", {2, 0, 0, {0, 2}, {{0, 1, 2}, {0, 1, 2, 3}}, square, {}}, false, 0},
        {"quad-skipped-by-selection", {6, 0, 0, {2, 0}, {{0, 1, 2, 3}, {0, 1, 2}}, square, {}}, false, 0},
        {"selected-triangles", {6, 1, 0, {2, 0}, {{0, 1, 2, 3}, {0, 1, 2}}, square, {}}, true, 1},
        {"two-bone-skin", {2 | (1 << 3), 0, 2, {0}, {{0, 1, 2, 2, 3, 4}}, square, skin}, true, 2},
        {"four-bone-skin", {2 | (2 << 3), 0, 3, {0}, {{0, 1, 2, 2, 3, 4}}, square, skin}, true, 2},
        // Emission from a mesh renderer's surface, a skinned renderer's edges and, by the material
        // index, the second sub-mesh's vertices.
        {"mesh-renderer-surface", {2, 0, 0, {0}, {{0, 1, 2, 0, 2, 3}}, square, {}, 1 | (2 << 2) | 32}, true, 2},
        {"skinned-renderer-edges",
         {2 | (2 << 3), 0, 3, {0}, {{0, 1, 2, 2, 3, 4}}, square, skin, 2 | (1 << 2)},
         true,
         2},
        {"material-index-vertices", {1, 1, 0, {0, 0}, {{0, 1, 2}, {2, 3, 4}}, square, {}, 16}, true, 2},
    };
    // Without the variable this is null and the test just checks the builds, writing no files.
    const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    for (const Seed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        const ShapeMeshFuzzInput& in = seed.input;
        std::vector<std::vector<uint8_t>> bytes;
        std::vector<ShapeMeshSubMesh> subMeshes;
        const uint32_t indexSize = in.Uses32BitIndices() ? 4 : 2;
        for (const std::vector<uint32_t>& list : in.indices)
        {
            bytes.emplace_back();
            // Copies the first indexSize bytes of each 32-bit value, which on a little-endian
            // machine are its low bytes, so indices below 65536 survive the narrowing to 16 bits.
            for (uint32_t index : list)
                bytes.back().insert(bytes.back().end(), reinterpret_cast<const uint8_t*>(&index),
                                    reinterpret_cast<const uint8_t*>(&index) + indexSize);
        }
        // Pointers are taken in a second pass, once the byte lists are complete, because appending
        // to a list can move its data.
        for (size_t s = 0; s < bytes.size(); ++s)
            subMeshes.push_back({bytes[s].data(), uint32_t(in.indices[s].size()), in.topologies[s]});
        const ShapeMeshSource source{reinterpret_cast<const uint8_t*>(in.positions.data()),
                                     sizeof(Vector3f),
                                     uint32_t(in.positions.size()),
                                     indexSize,
                                     subMeshes.data(),
                                     uint32_t(subMeshes.size())};
        ShapeModuleMeshElements table(kLabel);
        // Bit 4 of the flags decides whether the selected sub-mesh or the whole mesh is processed,
        // and bit 2 whether the lookup is built.
        EXPECT_EQ(table.Build(source, (in.flags & 4) != 0 ? in.selected : -1, (in.flags & 2) != 0), seed.builds);
        EXPECT_EQ(table.elements.size(), seed.elements);
        if (folder != nullptr)
        {
            const std::vector<uint8_t> written = in.Write();
            // Binary mode keeps the bytes unchanged on platforms that translate line endings. The
            // temporary stream closes at the end of the statement, so the file is complete before
            // the next seed.
            std::ofstream(std::string(folder) + "/" + seed.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
        }
    }
}

} // namespace ShapeModuleMeshElementsTests
