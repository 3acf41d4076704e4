/*
 * Checks the sprite render record by writing it to memory and reading it back through the plain
 * stream read and the type-tree checked read. The tests cover the binary layout, the upgrade of
 * version-1 data, copy-on-write of the shared mesh block and the refusal of bad index data. Most
 * start from FillQuad or a Version1Record, build the bytes and the tree from the same record, and
 * then compare the mesh block that the read produced.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

#include "Runtime/Graphics/Sprites/SpriteFuzzSeeds.h"
#include "Runtime/Graphics/Sprites/SpriteRenderDataTransfer.h"
#include "Runtime/Graphics/Sprites/SpriteRenderDataVersion1Record.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using SpriteTestRecords::Version1Record;
using Bytes = InMemoryTransfer::Bytes;

// A version-2 layout whose record is stored with version 1.
struct Version2StoredAsVersion1
{
    SpriteRenderData& data;
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        data.Transfer(transfer);
        // Set after the inner transfer, which sets version 2 itself; in the other order the stored
        // version would be 2.
        transfer.SetVersion(1);
    }
};

// Builds the tree and the bytes from one record, so both describe the same stored layout, then
// reads them into a record that may be of another type. With a seed name the bytes are also
// offered to the fuzz seed writer.
template <typename Record> void ReadChecked(Record& record, SpriteRenderData& into, const char* seed = nullptr)
{
    const TypeTree tree = InMemoryTransfer::BuildTree(record);
    const Bytes bytes = InMemoryTransfer::WriteStream(record);
    if (seed != nullptr)
        WriteSpriteFuzzSeed(seed, 4, bytes);
    // Starts as true, so a read that never reports its result fails the test as well.
    bool failed = true;
    InMemoryTransfer::ReadChecked(tree, bytes, into, 0, &failed);
    EXPECT_FALSE(failed);
}

// A quad: 4 vertices, 6 indices in one sub-mesh.
void FillQuad(SpriteRenderData& data)
{
    SharedMeshData& mesh = data.GetWritableMesh();
    ResizeSpriteMeshVertices(mesh, 4);
    ResizeSpriteMeshIndices(mesh, 6);
    // Two triangles that share the edge between vertices 0 and 2. The highest index is 3, the last
    // one valid for 4 vertices.
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(mesh.indexBuffer.data(), indices, sizeof(indices));
    const StrideIterator positions = mesh.vertexData.MakeStrideIterator(kVertexChannelPosition);
    for (uint32_t v = 0; v < 4; ++v)
    {
        const Vector3f p(float(v), 1, 0);
        // Vertex v lies at (v, 1, 0), stepping by the stride because other channels sit between
        // the positions.
        std::memcpy(positions.pointer + v * positions.stride, &p, sizeof(p));
    }
    // Cleared first, so filling a record twice still leaves one sub-mesh.
    mesh.subMeshes.clear();
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    mesh.subMeshes.push_back(subMesh);
}

// Returns a copy, so a test can keep the bytes from before a read and compare them afterwards.
std::vector<uint8_t> IndexBytes(const SpriteRenderData& data)
{
    const auto& bytes = data.GetMesh().indexBuffer;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(SpriteRenderDataTest, NewRecordHasTheDefaults)
{
    SpriteRenderData data;
    EXPECT_EQ(data.atlasRectOffset, Vector2f(-1, -1));
    EXPECT_EQ(data.uvTransform, Vector4f(1, 0, 1, 0));
    EXPECT_EQ(data.downscaleMultiplier, 1.0f);
    EXPECT_EQ(data.texture, kInstanceIDNone);
    EXPECT_TRUE(data.isRefreshNeeded && data.isAtlasRefreshNeeded);
    EXPECT_EQ(data.GetMesh().vertexData.GetVertexCount(), 0u);
    EXPECT_TRUE(data.GetMesh().indexBuffer.empty());
    EXPECT_TRUE(data.GetMesh().subMeshes.empty());
    EXPECT_EQ(data.GetMesh().label.identifier, kMemSprites);
    // The record itself holds the single reference to its new block.
    EXPECT_EQ(data.GetMesh().refCount.load(), 1);
}

// Pins the stored size and the position of the trailing values, so a reordered, added or dropped
// field in the transfer shows up here.
TEST(SpriteRenderDataTest, BinaryLayoutOfAnEmptyRecord)
{
    SpriteRenderData data;
    data.settingsRaw = 0xA1B2C3D4;
    data.downscaleMultiplier = 0.5f;
    const Bytes bytes = InMemoryTransfer::WriteStream(data);
    VertexData empty;
    const size_t vertexBytes = InMemoryTransfer::WriteStream(empty).size();
    // The terms follow the transfer order: two references of 12 bytes, the sub-mesh and index
    // counts, the vertex data, the bind pose and skin counts, then fourteen 4-byte values. Being
    // empty, the arrays add only their counts.
    ASSERT_EQ(bytes.size(), 12u + 12u + 4u + 4u + vertexBytes + 4u + 4u + 14u * 4u);
    // The fourteen trailing values: rect, two offsets, settings word, uv transform, multiplier.
    const uint8_t* tail = bytes.data() + bytes.size() - 14 * 4;
    // Slots 0 to 3 hold the rect, 4 and 5 the texture rect offset, 6 and 7 the atlas rect offset,
    // 8 the settings word, 9 to 12 the uv transform and 13 the multiplier.
    float values[14];
    std::memcpy(values, tail, sizeof(values));
    EXPECT_EQ(values[4], 0.0f);
    EXPECT_EQ(values[6], -1.0f);
    EXPECT_EQ(values[7], -1.0f);
    // Slot 8, at byte 32 of the tail, is an integer, so its bits are compared as such and not as a
    // float.
    uint32_t settings;
    std::memcpy(&settings, tail + 8 * 4, 4);
    EXPECT_EQ(settings, 0xA1B2C3D4u);
    EXPECT_EQ(values[9], 1.0f);
    EXPECT_EQ(values[11], 1.0f);
    EXPECT_EQ(values[13], 0.5f);

    const TypeTree tree = InMemoryTransfer::BuildTree(data);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
}

TEST(SpriteRenderDataTest, QuadRoundTripsThroughTheBinaryAndCheckedReads)
{
    SpriteRenderData source;
    FillQuad(source);
    source.texture = 12;
    source.textureRect = Rectf(5, 6, 7, 8);
    source.uvTransform = Vector4f(2, 3, 4, 5);
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    // The same bytes go through both read paths. The plain read must also consume exactly the
    // whole stream, which would expose a field that is written but not read.
    for (bool checked : {false, true})
    {
        SpriteRenderData read;
        bool failed = true;
        if (checked)
            InMemoryTransfer::ReadChecked(tree, bytes, read, 0, &failed);
        else
            EXPECT_EQ(InMemoryTransfer::ReadStream(bytes, read, 0, &failed), bytes.size());
        EXPECT_FALSE(failed);
        EXPECT_EQ(IndexBytes(read), IndexBytes(source)) << checked;
        EXPECT_EQ(read.GetMesh().vertexData.GetVertexCount(), 4u);
        ASSERT_EQ(read.GetMesh().subMeshes.size(), 1u);
        EXPECT_EQ(read.GetMesh().subMeshes[0].indexCount, 6u);
        EXPECT_EQ(read.textureRect.width, 7);
        EXPECT_EQ(read.uvTransform, Vector4f(2, 3, 4, 5));
    }
}

// The loose arrays must come out as a two-channel vertex buffer, a byte index buffer and one
// sub-mesh that spans everything.
TEST(SpriteRenderDataTest, Version1RecordsAreUpgradedToOneSubMesh)
{
    Version1Record<1> record;
    for (int v = 0; v < 4; ++v)
        record.vertices.push_back({Vector3f(float(v), 2, 0), Vector2f(0.25f * float(v), 1)});
    record.indices = {0, 1, 2, 2, 3, 0};
    SpriteRenderData data;
    ReadChecked(record, data, "version1-quad");
    const SharedMeshData& mesh = data.GetMesh();
    EXPECT_EQ(mesh.vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(mesh.vertexData.GetChannelMask(), (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0));
    // Six 16-bit indices take 12 bytes.
    EXPECT_EQ(mesh.indexBuffer.size(), 12u);
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    const SubMesh& subMesh = mesh.subMeshes[0];
    EXPECT_EQ(subMesh.firstByte, 0u);
    EXPECT_EQ(subMesh.indexCount, 6u);
    EXPECT_EQ(subMesh.topology, 0);
    EXPECT_EQ(subMesh.baseVertex, 0u);
    EXPECT_EQ(subMesh.firstVertex, 0u);
    EXPECT_EQ(subMesh.vertexCount, 4u);
    // The upgrade stores zero bounds and does not compute them from the vertices.
    EXPECT_EQ(subMesh.localAABB.m_Extent, Vector3f(0, 0, 0));
    // The iterator starts at vertex 3, whose stored uv is (0.25 * 3, 1) = (0.75, 1).
    const StrideIterator uv = mesh.vertexData.MakeStrideIterator(kVertexChannelTexCoord0, 3);
    Vector2f lastUV;
    std::memcpy(&lastUV, uv.pointer, sizeof(lastUV));
    EXPECT_EQ(lastUV, Vector2f(0.75f, 1));
    const StrideIterator position = mesh.vertexData.MakeStrideIterator(kVertexChannelPosition, 3);
    Vector3f lastPosition;
    std::memcpy(&lastPosition, position.pointer, sizeof(lastPosition));
    EXPECT_EQ(lastPosition, Vector3f(3, 2, 0));
    // The height comes from the record's default rect {1, 2, 3, 4}, which is stored after the
    // arrays, so the read went on correctly past them.
    EXPECT_EQ(data.textureRect.height, 4);
}

// The stored vertices do carry a uv of 0.5, but the checked read takes uv only from vertex version
// 1, so the zero default remains.
TEST(SpriteRenderDataTest, Version1VerticesOfVertexVersion2KeepZeroUVs)
{
    Version1Record<2> record;
    for (int v = 0; v < 3; ++v)
        record.vertices.push_back({Vector3f(float(v), 0, 0), Vector2f(0.5f, 0.5f)});
    record.indices = {0, 1, 2};
    SpriteRenderData data;
    ReadChecked(record, data);
    for (uint32_t v = 0; v < 3; ++v)
    {
        Vector2f uv;
        std::memcpy(&uv, data.GetMesh().vertexData.MakeStrideIterator(kVertexChannelTexCoord0, v).pointer, 8);
        EXPECT_EQ(uv, Vector2f(0, 0)) << v;
    }
}

// With vertices but no indices the upgrade returns early. The quad already in the record survives,
// and it still passes the validation at the end of the read.
TEST(SpriteRenderDataTest, Version1WithoutIndicesKeepsTheMesh)
{
    Version1Record<1> record;
    record.vertices.push_back({Vector3f(1, 1, 1), Vector2f(0, 0)});
    SpriteRenderData data;
    FillQuad(data);
    const std::vector<uint8_t> before = IndexBytes(data);
    ReadChecked(record, data);
    EXPECT_EQ(IndexBytes(data), before);
    EXPECT_EQ(data.GetMesh().vertexData.GetVertexCount(), 4u);
}

// The layout decides here, not the number alone: a version-1 record that has m_SubMeshes takes the
// version-2 path.
TEST(SpriteRenderDataTest, Version1RecordWithSubMeshesIsReadAsVersion2)
{
    SpriteRenderData source;
    FillQuad(source);
    Version2StoredAsVersion1 record{source};
    const TypeTree tree = InMemoryTransfer::BuildTree(record);
    ASSERT_EQ(tree.Root().GetNode().m_Version, 1);
    SpriteRenderData read;
    ReadChecked(record, read);
    EXPECT_EQ(IndexBytes(read), IndexBytes(source));
    EXPECT_EQ(read.GetMesh().vertexData.GetVertexCount(), 4u);
}

// Covers copy-on-write for both read paths. Reading an empty record into a copy must give that
// copy its own block and leave the original quad alone.
TEST(SpriteRenderDataTest, ReadingIntoASharedMeshLeavesTheCopyUntouched)
{
    SpriteRenderData original;
    FillQuad(original);
    SpriteRenderData copy(original);
    EXPECT_EQ(&copy.GetMesh(), &original.GetMesh());
    EXPECT_EQ(original.GetMesh().refCount.load(), 2);

    SpriteRenderData other;
    const Bytes bytes = InMemoryTransfer::WriteStream(other);
    const TypeTree tree = InMemoryTransfer::BuildTree(other);
    InMemoryTransfer::ReadStream(bytes, copy);
    EXPECT_NE(&copy.GetMesh(), &original.GetMesh());
    EXPECT_TRUE(copy.GetMesh().indexBuffer.empty());
    EXPECT_EQ(original.GetMesh().indexBuffer.size(), 12u);
    // The copy gave up its reference when it got its own block, so the original is the sole owner
    // again.
    EXPECT_EQ(original.GetMesh().refCount.load(), 1);

    // A fresh copy shares the block once more, so the checked read has something to unshare.
    SpriteRenderData second(original);
    InMemoryTransfer::ReadChecked(tree, bytes, second);
    EXPECT_EQ(original.GetMesh().vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(second.GetMesh().vertexData.GetVertexCount(), 0u);
}

// Each case breaks one rule of the quad's 4 vertices and 12 index bytes, and both reads must then
// leave an empty mesh and log once.
TEST(SpriteRenderDataTest, IndexDataOutsideTheMeshIsRefused)
{
    struct Case
    {
        const char* what;
        uint16_t lastIndex;
        uint32_t firstByte;
        uint32_t indexCount;
    };
    // Index 4 is one past the last vertex. Seven indices need 14 bytes, and 2 indices from byte 10
    // also end at 14. The last case ends beyond 32 bits, where a 32-bit sum would wrap to 2 and
    // look valid.
    for (const Case& c : {Case{"index at the vertex count", 4, 0, 6}, Case{"index far past", 0xFFFF, 0, 6},
                          Case{"sub-mesh past the buffer", 0, 0, 7}, Case{"sub-mesh start past", 0, 10, 2},
                          Case{"sub-mesh start overflow", 0, 0xFFFFFFFE, 2}})
    {
        SpriteRenderData source;
        FillQuad(source);
        SharedMeshData& mesh = source.GetWritableMesh();
        // Byte 10 is where the sixth index starts. The sub-mesh cases write 0 there, the quad's
        // own value, so only their range is wrong.
        std::memcpy(mesh.indexBuffer.data() + 10, &c.lastIndex, 2);
        mesh.subMeshes[0].firstByte = c.firstByte;
        mesh.subMeshes[0].indexCount = c.indexCount;
        // Writing does not validate the mesh, so the bad values reach the stream unchanged.
        const Bytes bytes = InMemoryTransfer::WriteStream(source);
        const TypeTree tree = InMemoryTransfer::BuildTree(source);
        for (bool checked : {false, true})
        {
            // A new capture for each read keeps the expected count at one.
            LogCapture log;
            SpriteRenderData read;
            if (checked)
                InMemoryTransfer::ReadChecked(tree, bytes, read);
            else
                InMemoryTransfer::ReadStream(bytes, read);
            EXPECT_EQ(log.GetCount(), 1u) << c.what;
            EXPECT_TRUE(read.GetMesh().indexBuffer.empty()) << c.what;
            EXPECT_TRUE(read.GetMesh().subMeshes.empty()) << c.what;
            EXPECT_EQ(read.GetMesh().vertexData.GetVertexCount(), 0u) << c.what;
        }
    }
}
} // namespace
