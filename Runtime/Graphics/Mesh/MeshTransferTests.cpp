/*
 * Writes meshes to memory, reads them back and compares the results, covering the plain and
 * compressed forms, the old version 5 layout, the other byte order, baked collision bytes and
 * damaged geometry. FillMesh makes a probe with known values, and ExpectSameGeometry compares two
 * meshes field by field where the result must be exact. Two kinds of read appear: the streamed one
 * takes bytes by position, while the checked one follows a type tree describing the stored layout.
 * Several tests also pass their bytes to WriteMeshSeed, which does nothing unless its environment
 * variable is set.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Bytes = InMemoryTransfer::Bytes;
using MeshTransferTest = MeshTest;

// A mesh with every kind of data: two sub-meshes, four channels, skin, bind poses, blend shapes.
void FillMesh(Mesh& mesh)
{
    mesh.SetName("Probe");
    // The coordinates run from -0.5 to 1, a span of 1.5 that the quantisation test uses for its
    // tolerance.
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}, {0, 1, -0.5f}};
    // Positions come first because they set the vertex count that the normals, uvs and colours are
    // checked against.
    mesh.SetVertices(positions, 4);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0.6f, 0.8f}, {0, 0, -1}};
    mesh.SetNormals(normals, 4);
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.SetUV(0, uv, 2, 4);
    const ColorRGBA32 colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 9}};
    mesh.SetColors(colours, 4);
    mesh.SetSubMeshCount(2, false);
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    // The two triangles go to separate sub-meshes, so the second starts at byte 6 of a 12-byte
    // index buffer.
    mesh.SetIndices(indices, 3, 0, 0, kSetIndices32Bit, 0);
    mesh.SetIndices(indices + 3, 3, 1, 0, kSetIndices32Bit, 0);
    // The weights come first and the bone indices second. Vertex 2 uses all four bones with
    // different indices, which makes a mistake in byte order or field order visible.
    const BoneWeights4 skin[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                  {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                  {{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 3}},
                                  {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    mesh.SetBoneWeights(skin, 4);
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetIdentity();
    poses[1].Get(0, 3) = 2;
    mesh.SetBindPoses(poses, 2);
    // The root hash passed below equals the first bone hash but is stored as a field of its own.
    const uint32_t hashes[2] = {11, 22};
    mesh.SetBoneNameHashes(hashes, 2, 11);
    BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
    // The last member is the mesh vertex this entry moves, here vertex 2 of 4.
    shapes.vertices.push_back({{0, 0, 1}, {0, 0, 0}, {0, 0, 0}, 2});
    // The frame covers one entry starting at entry 0, which is exactly what the vertex list holds.
    shapes.shapes.push_back({0, 1, false, false});
    MeshBlendShapeChannel channel;
    channel.name.assign("smile", kMemGeometry);
    channel.nameHash = 5;
    // One channel with one frame matches the single shape above, so every link of the blend shape
    // chain is valid until a test breaks it.
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100);
    mesh.RecalculateBounds();
}

std::vector<int32_t> AllTriangles(const Mesh& mesh)
{
    // Gathers the triangles of all sub-meshes, which lets compressed results be compared without
    // relying on how the indices are stored.
    dynamic_array<int32_t> out(kMemTempAlloc);
    mesh.GetAllTriangles(out);
    return std::vector<int32_t>(out.begin(), out.end());
}

// Compares stored bytes rather than values, so it suits only round trips that must lose nothing.
// Sizes are asserted before each memcmp, since a shorter second array would be read past its end.
// A failed assert leaves this helper but not the test that called it.
void ExpectSameGeometry(const Mesh& a, const Mesh& b)
{
    const SharedMeshData& x = a.GetSharedMeshData();
    const SharedMeshData& y = b.GetSharedMeshData();
    EXPECT_STREQ(a.GetName(), b.GetName());
    ASSERT_EQ(x.subMeshes.size(), y.subMeshes.size());
    // Covers the whole sub-mesh record, including its local bounds and vertex range.
    EXPECT_EQ(std::memcmp(x.subMeshes.data(), y.subMeshes.data(), x.subMeshes.size() * sizeof(SubMesh)), 0);
    EXPECT_EQ(std::vector<uint8_t>(x.indexBuffer.begin(), x.indexBuffer.end()),
              std::vector<uint8_t>(y.indexBuffer.begin(), y.indexBuffer.end()));
    EXPECT_EQ(x.vertexData.GetChannels(), y.vertexData.GetChannels());
    ASSERT_EQ(x.vertexData.GetDataSize(), y.vertexData.GetDataSize());
    EXPECT_EQ(std::memcmp(x.vertexData.GetDataPtr(), y.vertexData.GetDataPtr(), x.vertexData.GetDataSize()), 0);
    ASSERT_EQ(x.skin.size(), y.skin.size());
    EXPECT_EQ(std::memcmp(x.skin.data(), y.skin.data(), x.skin.size() * sizeof(BoneWeights4)), 0);
    ASSERT_EQ(x.bindPose.size(), y.bindPose.size());
    EXPECT_EQ(std::memcmp(x.bindPose.data(), y.bindPose.data(), x.bindPose.size() * sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(std::vector<uint32_t>(a.GetBoneNameHashes().begin(), a.GetBoneNameHashes().end()),
              std::vector<uint32_t>(b.GetBoneNameHashes().begin(), b.GetBoneNameHashes().end()));
    EXPECT_EQ(b.GetRootBoneNameHash(), a.GetRootBoneNameHash());
    ASSERT_EQ(b.GetBlendShapeData().channels.size(), a.GetBlendShapeData().channels.size());
    // Looks the name up instead of comparing sizes only, which shows that the channel's name
    // survived as well.
    EXPECT_EQ(b.FindBlendShapeChannelByName("smile"), a.FindBlendShapeChannelByName("smile"));
    EXPECT_EQ(b.GetBlendShapeData().vertices.size(), a.GetBlendShapeData().vertices.size());
    EXPECT_EQ(b.GetBounds().GetCenter(), a.GetBounds().GetCenter());
}

// Swaps every basic value of a mesh's bytes as the stored tree lays them out, and its 16-bit
// indices and float vertex components, as a writer of the other byte order stores them.
size_t SwapStored(const TypeTreeIterator& node, Bytes& bytes, size_t position, const Mesh& mesh)
{
    // The helper swaps typed values by following the tree; the callback handles byte arrays, whose
    // inner structure the tree does not describe.
    return InMemoryTransfer::SwapStoredValues(node, bytes, position,
                                              [&](const TypeTreeIterator& array, uint8_t* data, size_t count)
                                              {
                                                  // An array node is recognised by the field that
                                                  // contains it, and a root without a parent gets an
                                                  // empty name that matches neither case.
                                                  const std::string field =
                                                      array.Parent().IsNull() ? "" : array.Parent().GetName();
                                                  if (field == "m_IndexBuffer")
                                                  {
                                                      // Swaps the two bytes of each 16-bit index; the
                                                      // bound leaves a lone last byte untouched.
                                                      for (size_t i = 0; i + 1 < count; i += 2)
                                                          std::swap(data[i], data[i + 1]);
                                                  }
                                                  else if (field == "m_VertexData")
                                                  {
                                                      // Works on a copy because the same mesh is later
                                                      // compared with the one read back and must keep its
                                                      // native order.
                                                      VertexData copy(mesh.GetVertexData());
                                                      copy.SwapEndianness();
                                                      std::memcpy(data, copy.GetDataPtr(), count);
                                                  }
                                              });
}

// Seeds of the mesh fuzz target (Fuzz/FuzzMesh.cpp): a mode byte, then the object's bytes. Written
// when VORUN_FUZZ_SEED_DIRECTORY names a folder.
void WriteMeshSeed(const std::string& name, uint8_t mode, const Bytes& bytes)
{
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        // The mode byte precedes the object's bytes. The callers use 0 for a streamed read, 1 for
        // a checked read and 3 for a checked read of swapped data.
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

TEST_F(MeshTransferTest, PlainMeshesRoundTripExactlyThroughBothReads)
{
    Mesh& mesh = MakeMesh();
    FillMesh(mesh);
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{mesh});
    WriteMeshSeed("plain-stream", 0, bytes);
    WriteMeshSeed("plain-checked", 1, bytes);
    Mesh& read = MakeMesh();
    // Starts as true so that the check below passes only if the read itself reports success.
    bool failed = true;
    // The returned position must equal the size: a field read too many or too few would end
    // elsewhere even if the values looked right.
    EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
    EXPECT_FALSE(failed);
    ExpectSameGeometry(mesh, read);

    TypeTree tree;
    // The tree is built from the current layout, so this checked read meets no differences and has
    // to match the streamed one exactly.
    BuildTypeTreeForObject(mesh, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 8);
    Mesh& checked = MakeMesh();
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{checked}, 0, &failed);
    EXPECT_FALSE(failed);
    ExpectSameGeometry(mesh, checked);

    // The compressed mesh is written with ten empty vectors: count, range, start, data count and
    // bit size padded (float kinds) or count, data count and bit size padded (integer kinds),
    // then m_UVInfo.
    CompressedMesh empty;
    const Bytes compressedBytes = InMemoryTransfer::WriteStream(empty);
    // Five float vectors of 20 bytes, five integer vectors of 12 and the 4-byte last field make
    // 100 + 60 + 4 = 164 bytes.
    EXPECT_EQ(compressedBytes.size(), 5u * 20u + 5u * 12u + 4u);
}

TEST_F(MeshTransferTest, CompressedLevelsRoundTripWithinTheirQuantisation)
{
    for (uint8_t level = 1; level <= 3; ++level)
    {
        // Names the level in failure output, since the same checks run for all three.
        SCOPED_TRACE(level);
        Mesh& mesh = MakeMesh();
        FillMesh(mesh);
        mesh.SetMeshCompression(level);
        const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{mesh});
        WriteMeshSeed("level" + std::to_string(level) + "-stream", 0, bytes);
        WriteMeshSeed("level" + std::to_string(level) + "-checked", 1, bytes);
        TypeTree tree;
        BuildTypeTreeForObject(mesh, tree, 0);
        // The first pass reads by position and the second through the tree; both must arrive at
        // the same decompressed mesh.
        for (int kind = 0; kind < 2; ++kind)
        {
            Mesh& read = MakeMesh();
            if (kind == 0)
                InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
            else
                InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read});
            // Quantisation may move vertices, but the triangles must come back with the same
            // indices in the same order.
            EXPECT_EQ(AllTriangles(read), AllTriangles(mesh));
            // An assert, because the fixed arrays below hold four positions and a larger mesh
            // would overrun them.
            ASSERT_EQ(read.GetVertexCount(), 4u);
            Vector3f a[4], b[4];
            mesh.ExtractPositions(a);
            read.ExtractPositions(b);
            MeshCompressionSettings settings;
            GetMeshCompressionSettings(level, settings);
            // The span of 1.5 is divided into 2^bits - 1 steps, so a decoded coordinate may be off
            // by at most one step. With 10 bits, for instance, that is 1.5 / 1023, about 0.0015.
            const float step = 1.5f / static_cast<float>((1 << settings.positionBits) - 1);
            for (int v = 0; v < 4; ++v)
            {
                EXPECT_NEAR(a[v].x, b[v].x, step);
                EXPECT_NEAR(a[v].z, b[v].z, step);
            }
            EXPECT_EQ(read.GetSharedMeshData().skin.size(), 4u);
            EXPECT_EQ(read.GetSharedMeshData().bindPose.size(), 2u);
            EXPECT_TRUE(read.GetVertexData().HasChannel(kVertexChannelColor));
        }
    }
}

TEST_F(MeshTransferTest, TheOmitOptionWritesCompressedMeshesPlain)
{
    Mesh& mesh = MakeMesh();
    FillMesh(mesh);
    mesh.SetMeshCompression(2);
    // The option makes the writer choose the plain form in spite of level 2. The read below passes
    // it too, since the stored level alone would send the reader to the compressed part.
    const Bytes plain = InMemoryTransfer::WriteStreamOf(ObjectRoot{mesh}, kTransferOptionOmitComponentLinks);
    Mesh& read = MakeMesh();
    InMemoryTransfer::ReadStreamOf(plain, ObjectRoot{read}, kTransferOptionOmitComponentLinks);
    ExpectSameGeometry(mesh, read);
    // The level itself is still stored, so a later write without the option compresses again.
    EXPECT_EQ(read.GetMeshCompression(), 2);
}

// Version 5 stored one array per attribute; version 1 sub-meshes a strip flag.
struct LegacySubMesh
{
    uint32_t firstByte = 0, indexCount = 0;
    int32_t topology = 0;
    // Old data marked a strip with this flag beside the topology, and the read has to merge the
    // two.
    uint32_t isTriStrip = 0;
    static const char* GetTypeString() { return "SubMesh"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("firstByte", firstByte);
        transfer.Transfer("indexCount", indexCount);
        transfer.Transfer("topology", topology);
        transfer.Transfer("isTriStrip", isTriStrip);
    }
};

// Mimics a version 5 mesh with only some of the fields. It works because the checked read pairs
// fields by name, so fields that were not stored can be left out.
struct LegacyMesh
{
    EngineString name{"Old"};
    dynamic_array<LegacySubMesh> subMeshes;
    dynamic_array<uint8_t> indices;
    dynamic_array<Vector3f> vertices, normals;
    dynamic_array<Vector2f> uv;
    static const char* GetTypeString() { return "Mesh"; }
    template <typename T> void Transfer(T& transfer)
    {
        // The version recorded in the tree is what makes the reader look for separate arrays
        // instead of m_VertexData.
        transfer.SetVersion(5);
        transfer.Transfer("m_Name", name);
        transfer.Transfer("m_SubMeshes", subMeshes);
        transfer.Transfer("m_IndexBuffer", indices);
        transfer.Align();
        transfer.Transfer("m_Vertices", vertices);
        transfer.Transfer("m_UV", uv);
        transfer.Transfer("m_Normals", normals);
    }
};

TEST_F(MeshTransferTest, VersionFiveArraysAndStripFlagsUpgrade)
{
    LegacyMesh old;
    LegacySubMesh strip;
    strip.indexCount = 4;
    // The topology says triangles while the flag says strip; the flag has to win, giving topology
    // 1 after the load.
    strip.topology = 0;
    strip.isTriStrip = 1;
    old.subMeshes.push_back(strip);
    const uint16_t indices[4] = {0, 1, 2, 3};
    // Four 16-bit indices are stored as 8 raw bytes. No index format is stored, and the read still
    // takes them as 16-bit.
    old.indices.assign(reinterpret_cast<const uint8_t*>(indices), reinterpret_cast<const uint8_t*>(indices) + 8);
    for (int i = 0; i < 4; ++i)
    {
        old.vertices.push_back(Vector3f(static_cast<float>(i), 0, 0));
        old.normals.push_back(Vector3f(0, 0, 1));
    }
    // Only two uvs for four vertices, to exercise the short array case of the upgrade.
    old.uv.push_back(Vector2f(0.5f, 0.5f));
    old.uv.push_back(Vector2f(1, 1));
    TypeTree tree = InMemoryTransfer::BuildTree(old);
    // Version 1 for the stored sub-mesh record.
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        // The tree builder has no version set for this record, so it is changed in the finished
        // tree. The accessor returns a constant node, hence the cast.
        if (std::strcmp(TypeTreeIterator(&tree, i).GetType(), "SubMesh") == 0)
            const_cast<TypeTreeNode&>(TypeTreeIterator(&tree, i).GetNode()).m_Version = 1;
    }
    const Bytes bytes = InMemoryTransfer::WriteStream(old);
    WriteMeshSeed("version5", 1, bytes);
    Mesh& read = MakeMesh();
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read});
    // Bits 1 and 2 are position and normal. Tangent, colour and second uv channels must not
    // appear, because their arrays were not stored.
    EXPECT_EQ(read.GetAvailableChannels(), 1u | 2u | (1u << kVertexChannelTexCoord0));
    float uv[8];
    read.ExtractUV(0, uv, 2);
    // Element 2 is the x of vertex 1, which was stored as 1. Elements 4 and 7 belong to vertices 2
    // and 3, past the end of the uv array, and read as zero.
    EXPECT_EQ(uv[2], 1.0f);
    EXPECT_EQ(uv[4], 0.0f);
    EXPECT_EQ(uv[7], 0.0f);
    EXPECT_EQ(read.GetSubMesh(0).topology, 1);
    // The strip 0, 1, 2, 3 has two windows. The second, 1, 2, 3, is at an odd position, so its
    // first two indices swap to 2, 1, 3.
    EXPECT_EQ(AllTriangles(read), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
}

TEST_F(MeshTransferTest, OtherByteOrderFilesSwapIndicesAndFloatChannels)
{
    Mesh& mesh = MakeMesh();
    FillMesh(mesh);
    Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{mesh});
    TypeTree tree;
    // The tree is built in native form and guides both the swapping here and the checked read.
    BuildTypeTreeForObject(mesh, tree, 0);
    // Reaching the end of the bytes shows that the whole object was walked and no tail was left in
    // native order.
    EXPECT_EQ(SwapStored(tree.Root(), bytes, 0, mesh), bytes.size());
    WriteMeshSeed("swapped", 3, bytes);
    Mesh& read = MakeMesh();
    bool failed = true;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, kTransferOptionSwapEndian, &failed);
    EXPECT_FALSE(failed);
    EXPECT_STREQ(read.GetName(), "Probe");
    ExpectSameGeometry(mesh, read);
    // Skin values are typed fields swapped by the transfer itself, unlike the indices and vertex
    // bytes, so one bone index is checked directly.
    EXPECT_EQ(read.GetSharedMeshData().skin[2].boneIndex[3], 3);
}

// A written mesh with its baked collision arrays set: both arrays are written empty by the
// engine, so the test stores bytes in them through the checked read's stored layout.
TEST_F(MeshTransferTest, BakedCollisionBytesReachThePhysicsModule)
{
    Mesh& mesh = MakeMesh();
    FillMesh(mesh);
    Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{mesh});
    // The two baked arrays are the last eight bytes (two empty counts); give each three bytes.
    bytes.resize(bytes.size() - 8);
    // A little-endian count of 3, three data bytes and one padding byte that brings the array to a
    // multiple of four.
    const uint8_t convex[8] = {3, 0, 0, 0, 7, 8, 9, 0};
    const uint8_t triangles[8] = {3, 0, 0, 0, 1, 2, 3, 0};
    bytes.insert(bytes.end(), convex, convex + 8);
    bytes.insert(bytes.end(), triangles, triangles + 8);
    WriteMeshSeed("baked", 0, bytes);
    RecordingPhysics physics;
    SetIPhysics(&physics);
    Mesh& read = MakeMesh();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
    // The slot is emptied before the first assert, which could end the test early and leave the
    // slot pointing at a destroyed recorder.
    SetIPhysics(nullptr);
    ASSERT_EQ(physics.baked.size(), 2u);
    // The convex array is stored first, so its mesh is also created first.
    EXPECT_TRUE(physics.baked[0].convex);
    EXPECT_EQ(physics.baked[0].bytes, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_FALSE(physics.baked[1].convex);
    EXPECT_NE(read.GetCollisionData().convexMesh, nullptr);
    EXPECT_NE(read.GetCollisionData().triangleMesh, nullptr);
    // Written again, the arrays are empty.
    const Bytes again = InMemoryTransfer::WriteStreamOf(ObjectRoot{read});
    // Each array loses its three data bytes and one padding byte, 8 bytes together, and only the
    // two zero counts remain.
    EXPECT_EQ(again.size(), bytes.size() - 8);
}

TEST_F(MeshTransferTest, GeometryOutsideItsDataIsRefusedAtLoad)
{
    // Each change breaks one limit of the probe: 9 indices from byte 6 end at byte 24 of 12, index
    // 3 plus base 1 is vertex 4 of 4, blend vertex 4 is also past the end, and 2 entries or 2
    // frames are asked for where 1 exists.
    const struct
    {
        const char* what;
        void (*change)(Mesh&);
        // True where only the blend shapes are dropped and the vertices and triangles stay.
        bool keepsGeometry;
    } cases[] = {
        {"sub-mesh past the index buffer", [](Mesh& m) { const_cast<SubMesh&>(m.GetSubMesh(1)).indexCount = 9; },
         false},
        {"index plus base vertex past the vertices",
         [](Mesh& m) { const_cast<SubMesh&>(m.GetSubMesh(1)).baseVertex = 1; }, false},
        {"blend-shape vertex index", [](Mesh& m) { m.GetWritableBlendShapeData().vertices[0].index = 4; }, true},
        {"blend-shape range", [](Mesh& m) { m.GetWritableBlendShapeData().shapes[0].vertexCount = 2; }, true},
        {"blend-shape frames", [](Mesh& m) { m.GetWritableBlendShapeData().channels[0].frameCount = 2; }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh& mesh = MakeMesh();
        FillMesh(mesh);
        // Writes the bad value straight into the record, since SetIndices would refuse it. The
        // write that follows stores it as it is, which leaves the refusal to the read.
        c.change(mesh);
        const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{mesh});
        Mesh& read = MakeMesh();
        LogCapture log;
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
        // One message even for bad sub-meshes, because dropping the geometry also drops the blend
        // shapes and ends the validation there.
        EXPECT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(read.GetVertexCount(), c.keepsGeometry ? 4u : 0u);
        // Holds for all the cases: blend shapes go with the geometry, and also when they alone are
        // at fault.
        EXPECT_TRUE(read.GetBlendShapeData().channels.empty());
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        read.GetAllTriangles(triangles);
        // The two triangles give 6 indices if the geometry was kept. Otherwise the one empty
        // sub-mesh gives none.
        EXPECT_EQ(triangles.size(), c.keepsGeometry ? 6u : 0u);
    }
}
} // namespace
