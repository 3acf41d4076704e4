/*
 * Checks that geometry packed by Compress comes back from Decompress within the precision of its
 * bit sizes, and that vectors which disagree with each other are refused. The round-trip tests
 * fill a source mesh, compress it and decompress into a second mesh, so a value found there has
 * passed through the packed form. Two tests pack the vectors by hand with PackFloats to control
 * the stored form directly. The last test damages copies of one good result and looks at the
 * return value, the log and the target mesh.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using CompressedMeshTest = MeshTest;

// The output is sized from the item count first, because UnpackInts writes through a bare pointer.
std::vector<uint32_t> Unpacked(const PackedIntVector& vector)
{
    std::vector<uint32_t> out(vector.m_NumItems);
    UnpackInts(vector, out.data());
    return out;
}

// Weights become integers that sum to 31 per vertex, and reaching 31 ends that vertex's list. For
// vertex 0, 15 + 16 = 31 closes it after two entries. Vertex 1 stores 7, 7, 7 = 21, and its fourth
// weight is left out because it can only be the remaining 10. Its bone index 9 is still stored,
// hence six indices for five weights.
TEST_F(CompressedMeshTest, BoneWeightsSumTo31AndDecodeBack)
{
    Mesh& mesh = MakeMesh(2, {0, 1, 0});
    BoneWeights4 weights[2] = {{{0.5f, 0.5f, 0, 0}, {3, 4, 0, 0}}, {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 9}}};
    mesh.SetBoneWeights(weights, 2);
    CompressedMesh compressed;
    MeshCompressionSettings settings;
    ASSERT_TRUE(GetMeshCompressionSettings(2, settings));
    compressed.Compress(mesh, settings);
    EXPECT_EQ(Unpacked(compressed.m_Weights), (std::vector<uint32_t>{15, 16, 7, 7, 7}));
    EXPECT_EQ(Unpacked(compressed.m_BoneIndices), (std::vector<uint32_t>{3, 4, 1, 2, 3, 9}));

    Mesh& read = MakeMesh();
    ASSERT_TRUE(compressed.Decompress(read));
    const BoneWeights4* skin = read.GetSharedMeshData().skin.data();
    EXPECT_FLOAT_EQ(skin[0].weight[0], 15.0f / 31);
    EXPECT_FLOAT_EQ(skin[0].weight[1], 16.0f / 31);
    EXPECT_EQ(skin[0].weight[2], 0.0f);
    EXPECT_EQ(skin[0].boneIndex[3], 0);
    EXPECT_FLOAT_EQ(skin[1].weight[3], 10.0f / 31);
    EXPECT_EQ(skin[1].boneIndex[3], 9);
}

// The huge weight is stored as 31, which closes vertex 0 after one entry. Neither NaN nor -2
// reaches the integers of vertex 1: it is stored as 0 and 31, so its sum is still 31.
TEST_F(CompressedMeshTest, WeightsOutsideZeroToOneAreClampedBeforeQuantising)
{
    Mesh& mesh = MakeMesh(2, {0, 1, 0});
    BoneWeights4 weights[2] = {{{3.5e28f, 0, 0, 0}, {1, 0, 0, 0}}, {{NAN, -2.0f, 0, 0}, {1, 2, 0, 0}}};
    mesh.SetBoneWeights(weights, 2);
    CompressedMesh compressed;
    MeshCompressionSettings settings;
    ASSERT_TRUE(GetMeshCompressionSettings(1, settings));
    compressed.Compress(mesh, settings);
    EXPECT_EQ(Unpacked(compressed.m_Weights), (std::vector<uint32_t>{31, 0, 31}));
}

TEST_F(CompressedMeshTest, ChannelsRoundTripWithinTheQuantisation)
{
    Mesh& mesh = MakeMesh(4, {0, 1, 2, 2, 3, 0});
    // The first two normals differ only in the sign of z, so a lost sign would turn a dot product
    // below from 1 to -1.
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, -1}, {0.6f, 0, 0.8f}, {0, 1, 0}};
    mesh.SetNormals(normals, 4);
    const Vector4f tangents[4] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, -1}};
    mesh.SetTangents(tangents, 4);
    const float uv[4 * 3] = {0, 0, 0, 1, 0, 0.5f, 1, 1, 1, 0, 1, 0.25f};
    mesh.SetUV(2, uv, 3, 4);
    const ColorRGBA32 colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 40}};
    mesh.SetColors(colours, 4);
    CompressedMesh compressed;
    MeshCompressionSettings settings;
    GetMeshCompressionSettings(1, settings);
    compressed.Compress(mesh, settings);
    EXPECT_EQ(compressed.m_UVInfo, 6u << 8);

    Mesh& read = MakeMesh();
    ASSERT_TRUE(compressed.Decompress(read));
    EXPECT_EQ(read.GetVertexCount(), 4u);
    Vector3f points[4];
    read.ExtractPositions(points);
    // One quantisation step is allowed: 20 bits over a range of 3 give 3 / 1048575, about
    // 0.000003.
    EXPECT_NEAR(points[3].x, 3.0f, 3.0f / ((1 << 20) - 1));
    Vector3f readNormals[4];
    read.ExtractChannelAsFloats(kVertexChannelNormal, &readNormals[0].x, 3);
    for (int v = 0; v < 4; ++v)
        EXPECT_NEAR(Dot(readNormals[v], normals[v]), 1.0f, 0.01f) << v;
    float readTangents[16];
    read.ExtractChannelAsFloats(kVertexChannelTangent, readTangents, 4);
    // Element 7 is w of vertex 1 (1 * 4 + 3); it is a sign, so it must come back exactly.
    EXPECT_EQ(readTangents[7], -1.0f);
    float readUV[12];
    read.ExtractUV(2, readUV, 3);
    EXPECT_NEAR(readUV[5], 0.5f, 1e-4f);
    ColorRGBA32 readColours[4];
    read.ExtractColors32(readColours);
    EXPECT_EQ(readColours[3].g, 20);
    EXPECT_EQ(read.GetVertexData().GetChannel(kVertexChannelColor).format, kVertexFormatColor);
    EXPECT_EQ(read.GetSharedMeshData().indexBuffer.size(), 12u);
}

// With m_UVInfo at 0 the item count decides: 8 floats for 2 vertices are 4 per vertex, hence two
// sets of two components. The sets lie one after the other, so set 1 starts at float 4 with the
// value 1; reading them interleaved would give 0.5 from float 2.
TEST_F(CompressedMeshTest, LegacyTextureCoordinatesWithoutInfo)
{
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    PackFloats(compressed.m_Vertices, positions, 3, 12, 2, 16, false);
    const float uv[8] = {0, 1, 0.5f, 0.25f, 1, 1, 0, 0};
    PackFloats(compressed.m_UV, uv, 8, 0, 1, 10, false);
    Mesh& read = MakeMesh();
    ASSERT_TRUE(compressed.Decompress(read));
    EXPECT_TRUE(read.GetVertexData().HasChannel(kVertexChannelTexCoord0));
    EXPECT_TRUE(read.GetVertexData().HasChannel(kVertexChannelTexCoord0 + 1));
    float second[4];
    read.ExtractUV(1, second, 2);
    EXPECT_NEAR(second[0], 1.0f, 1e-3f);
}

// The item counts still agree, so a NaN range is not treated as corruption and Decompress
// succeeds. The alpha of vertex 1 was packed from 1, so the 0 read back comes from the NaN and not
// from the source colour.
TEST_F(CompressedMeshTest, NotANumberColourRangeDecodesToZeroBytes)
{
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    PackFloats(compressed.m_Vertices, positions, 3, 12, 2, 16, false);
    const float colours[8] = {0, 0.5f, 1, 1, 0.25f, 0.5f, 0.75f, 1};
    PackFloats(compressed.m_FloatColors, colours, 4, 16, 2, 8, false);
    compressed.m_FloatColors.m_Range = NAN;
    Mesh& read = MakeMesh();
    ASSERT_TRUE(compressed.Decompress(read));
    ColorRGBA32 bytes[2];
    read.ExtractColors32(bytes);
    EXPECT_EQ(bytes[1].a, 0);
    EXPECT_EQ(bytes[0].r, 0);
}

TEST_F(CompressedMeshTest, CorruptVectorsLeaveTheMeshAsItWas)
{
    Mesh& source = MakeMesh(3, {0, 1, 2});
    const BoneWeights4 weights[3] = {
        {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    // One full weight per vertex gives three weights and three bone indices, so lowering either
    // count breaks the agreement.
    source.SetBoneWeights(weights, 3);
    const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    source.SetNormals(normals, 3);
    CompressedMesh good;
    MeshCompressionSettings settings;
    GetMeshCompressionSettings(3, settings);
    good.Compress(source, settings);

    const struct
    {
        const char* what;
        void (*corrupt)(CompressedMesh&);
    } cases[] = {
        {"seven positions", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 7; }},
        {"too few data bytes", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize_uninitialized(2); }},
        {"float bit size 25", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 25; }},
        {"integer bit size 33", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 33; }},
        {"normal signs", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 2; }},
        {"weights for fewer vertices", [](CompressedMesh& c) { c.m_Weights.m_NumItems = 2; }},
        {"bone indices too few", [](CompressedMesh& c) { c.m_BoneIndices.m_NumItems = 1; }},
        {"texture coordinates missing", [](CompressedMesh& c) { c.m_UVInfo = 5; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so only its own damage can cause the refusal.
        CompressedMesh corrupt = good;
        c.corrupt(corrupt);
        // Five vertices against three in the source, so geometry written before the refusal would
        // show in the vertex count.
        Mesh& target = MakeMesh(5, {0, 1, 4});
        LogCapture log;
        EXPECT_FALSE(corrupt.Decompress(target));
        EXPECT_EQ(log.CountMessage("Corrupt compressed mesh"), 1u);
        EXPECT_EQ(target.GetVertexCount(), 5u);
        EXPECT_EQ(target.GetSubMesh(0).indexCount, 3u);
    }
}
} // namespace
