/*
 * Checks mesh batching from its pure rules up to whole render-loop draws. The first tests feed
 * tables of cases to the limit, channel and range functions and compare plain results. The middle
 * ones call the geometry job directly on hand-built input, with marker values around the output to
 * catch stray writes. The fixture tests put mesh nodes in a queue, draw them on a recording device
 * with running job threads, and read back the recorded calls and dynamic-buffer chunks. In those
 * tests the nodes must be added before the draw, and each use of the draw helper wipes what the
 * previous one recorded.
 */
#include "Runtime/Graphics/Mesh/MeshRenderNodeBatching.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TestSupport/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/VertexData/SubMesh.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
// Channel masks carry one bit per vertex channel, so they combine with | and the batching limit
// can count the set bits.
constexpr uint32_t kPos = 1u << kVertexChannelPosition;
constexpr uint32_t kNormal = 1u << kVertexChannelNormal;
constexpr uint32_t kColor = 1u << kVertexChannelColor;
constexpr uint32_t kUV0 = 1u << kVertexChannelTexCoord0;

// The limits are tried at their edges: 300 vertices x 3 channels is exactly 900 and passes, while
// a fourth channel makes 1200 and fails. The 301-vertex case has one channel, so its product of
// 301 is well inside 900 and only the vertex limit can reject it.
TEST(CanDynamicBatchMeshTest, Limits)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        uint32_t vertices;
        uint32_t baseVertex;
        int32_t indexFormat;
        bool indices;
        bool standardLayout;
        bool batchable;
    };
    // Each rejected row breaks a single rule and keeps the others satisfied, so a failure names
    // the rule that changed. Keep that property when adding rows.
    const Case cases[] = {
        {"300 vertices of 3 channels", kPos | kNormal | kUV0, 300, 0, 0, true, true, true},
        {"300 vertices of 4 channels", kPos | kNormal | kUV0 | kColor, 300, 0, 0, true, true, false},
        {"301 vertices", kPos, 301, 0, 0, true, true, false},
        {"base vertex", kPos, 24, 1, 0, true, true, false},
        {"32-bit indices", kPos, 24, 0, 1, true, true, false},
        {"no index data", kPos, 24, 0, 0, false, true, false},
        {"position outside stream 0", kPos, 24, 0, 0, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedMeshData* mesh = new SharedMeshData(MemLabelId(kMemDefault));
        // The standard layout keeps all channels in stream 0. The other one leaves the normal
        // there and moves the position to stream 1, which is enough to make the mesh unbatchable.
        const VertexStreamMasks streams = c.standardLayout ? VertexStreamMasks{kVertexChannelMaskAll, 0, 0, 0}
                                                           : VertexStreamMasks{kNormal, kPos, 0, 0};
        // The mesh itself holds positions and normals in every case. The channel count under test
        // comes from the mask argument, not from this layout.
        mesh->vertexData.SetLayout(c.vertices, kPos | kNormal, 0, streams, kDefaultVertexChannelFormats);
        // Only the presence of index data matters to the rule, so the contents stay uninitialised.
        if (c.indices)
            mesh->indexBuffer.resize_uninitialized(72);
        mesh->indexFormat = c.indexFormat;
        EXPECT_EQ(CanDynamicBatchMesh(*mesh, c.mask, c.vertices, c.baseVertex), c.batchable);
        delete mesh;
    }
}

// Builds a sub-mesh whose triangle-list copy lies 1000 bytes after its own indices, so an expected
// range shows which of the two lists was chosen. Every four indices become six there: a part of 8
// indices at byte 412 has 12 list indices at byte 1412.
SubMesh Part(uint32_t firstByte, uint32_t indexCount, uint32_t firstVertex, uint32_t vertexCount, int32_t topology = 0)
{
    SubMesh s;
    s.firstByte = firstByte;
    s.indexCount = indexCount;
    s.firstVertex = firstVertex;
    s.vertexCount = vertexCount;
    s.baseVertex = firstVertex;
    s.topology = topology;
    s.triangleListFirstByte = firstByte + 1000;
    s.triangleListIndexCount = indexCount / 4 * 6;
    return s;
}

// The result is not simply "requested minus available": position is left out even when it is
// missing, and a missing higher texture coordinate is answered with coordinate 0.
TEST(GetMissingBatchChannelsTest, DefaultsForNormalTangentColourAndTheFirstTextureCoordinate)
{
    constexpr uint32_t kTangent = 1u << kVertexChannelTangent;
    constexpr uint32_t kUV1 = 1u << (kVertexChannelTexCoord0 + 1);
    struct Case
    {
        uint32_t requested;
        uint32_t available;
        uint32_t missing;
    };
    const Case cases[] = {
        // Normal, tangent and colour are supplied each; a missing position is not.
        {kPos | kNormal | kTangent | kColor, 0, kNormal | kTangent | kColor},
        {kPos | kNormal | kColor, kPos | kNormal, kColor},
        // A missing texture coordinate brings texture coordinate 0 when that is missing too.
        {kPos | kUV1, kPos, kUV0},
        {kPos | kUV0 | kUV1, kPos | kUV0, 0},
        // Channels only the mesh has are not asked for.
        {kPos, kPos | kNormal | kColor, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMissingBatchChannels(c.requested, c.available), c.missing)
            << std::hex << c.requested << " of " << c.available;
}

// "Following" is measured in bytes of 16-bit indices: part 0 ends at 36 x 2 = 72, where part 1
// starts, and part 1 ends at 72 + 12 = 84, where part 2 starts.
TEST(BuildStaticBatchRangesTest, FollowingPartsMergeIntoOneRange)
{
    // Parts 0-2 follow each other in the index data; part 3 starts elsewhere; part 4 is a strip.
    const SubMesh parts[] = {Part(0, 36, 0, 24), Part(72, 6, 24, 4), Part(84, 12, 10, 8), Part(400, 6, 40, 4),
                             Part(412, 8, 50, 6, 1)};
    struct Case
    {
        const char* name;
        std::vector<BatchItem> items;
        bool tessellation;
        std::vector<GfxDrawRange> expected;
    };
    // The merged range adds up 36 + 6 + 12 = 54 indices and spans the union of the vertex ranges:
    // 0-23, 24-27 and 10-17 give 28 vertices from 0. In the gap case part 1 would follow part 0,
    // but part 3 comes between them in the run and merging looks only at the previous range, so
    // three ranges remain.
    const Case cases[] = {
        {"three following parts", {{0, 0}, {1, 1}, {2, 2}}, false, {{0, 0, 54, 0, 0, 28, 0, 0}}},
        {"a gap starts a new range",
         {{0, 0}, {1, 3}, {2, 1}},
         false,
         {{0, 0, 36, 0, 0, 24, 0, 0}, {0, 400, 6, 40, 40, 4, 0, 0}, {0, 72, 6, 24, 24, 4, 0, 0}}},
        {"strips never merge", {{0, 4}, {1, 4}}, false, {{1, 412, 8, 50, 50, 6, 0, 0}, {1, 412, 8, 50, 50, 6, 0, 0}}},
        {"strips draw as triangle lists under tessellation", {{0, 4}}, true, {{0, 1412, 12, 50, 50, 6, 0, 0}}},
        {"sub-mesh indices clamp to the last", {{0, 9}}, false, {{1, 412, 8, 50, 50, 6, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<GfxDrawRange> ranges(kMemTempAlloc);
        BuildStaticBatchRanges(parts, 5, c.items.data(), uint32_t(c.items.size()), c.tessellation, ranges);
        // Stops the test on a size mismatch, because the loop below indexes the expected ranges by
        // the position of the actual ones.
        ASSERT_EQ(ranges.size(), c.expected.size());
        for (size_t i = 0; i < ranges.size(); ++i)
        {
            const GfxDrawRange& r = ranges[i];
            const GfxDrawRange& e = c.expected[i];
            EXPECT_EQ(r.topology, e.topology) << i;
            EXPECT_EQ(r.firstIndexByte, e.firstIndexByte) << i;
            EXPECT_EQ(r.indexCount, e.indexCount) << i;
            EXPECT_EQ(r.baseVertex, e.baseVertex) << i;
            EXPECT_EQ(r.firstVertex, e.firstVertex) << i;
            EXPECT_EQ(r.vertexCount, e.vertexCount) << i;
        }
    }
    EXPECT_EQ(GetStaticBatchIndexLimit(), 393216u);
}

// Describes one source mesh of a job case. The index count is stored apart from the index list
// because a sub-mesh past the index data still has a count to fill while its list is empty. The
// positions are borrowed, so they must outlive the job.
struct JobMesh
{
    float offsetX;
    const std::vector<float>* positions;
    std::vector<uint16_t> indices; // empty: the sub-mesh starts past the index data
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t indexCount;
};

// One job run: its topology, its first vertex in the chunk and its meshes, followed by the indices
// and positions it must produce.
struct JobCase
{
    const char* name;
    uint32_t topology;
    uint32_t baseVertex;
    std::vector<JobMesh> meshes;
    std::vector<uint16_t> indices;
    std::vector<float> positions;
};

const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
// Vertex 3 is the far corner (1, 1), so a mesh that starts at vertex 1 yields positions that
// differ from those of the triangle.
const std::vector<float> kSquare = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
// Marks the index just before the job's range, as if an earlier job had written it. A strip that
// does not open the chunk has to repeat it to join on.
constexpr uint16_t kEarlierIndex = 7;
// Fills the index memory that the job must leave alone. It is far above any index these cases
// produce.
constexpr uint16_t kUntouched = 0xEEEE;

// Rebasing subtracts the mesh's first vertex and adds the vertices already in the chunk. Mesh b
// has indices 1, 3, 2 from vertex 1: behind the three vertices of a they become 3, 5, 4, and as
// the first mesh of a job at base 1000 they become 1000, 1002, 1001.
TEST(FillDynamicBatchJobTest, WritesTransformedVerticesAndRebasedIndices)
{
    const JobMesh a{10, &kTriangle, {0, 1, 2}, 0, 3, 3};
    const JobMesh b{20, &kSquare, {1, 3, 2}, 1, 3, 3};
    const JobMesh empty{0, &kSquare, {}, 0, 0, 0};
    // Has three indices to fill but no source for them. Behind the three vertices of a, its first
    // vertex lands at 3, so the job writes 3 three times.
    const JobMesh pastIndexData{0, &kSquare, {}, 1, 2, 3};
    const JobMesh quad{0, &kSquare, {0, 1, 3, 2}, 0, 4, 4};
    const JobMesh quadPastIndexData{0, &kSquare, {}, 0, 4, 4};
    const std::vector<float> aOut = {10, 0, 0, 11, 0, 0, 10, 1, 0};
    // Mesh b skips vertex 0 of the square, so its output is vertices 1 to 3 moved by 20 along x.
    const std::vector<float> bOut = {21, 0, 0, 20, 1, 0, 21, 1, 0};
    const auto join = [](std::vector<float> x, const std::vector<float>& y)
    {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    // Strips show why the base vertex matters. At base 0 the first strip opens the chunk and gets
    // no join. At base 5 it is preceded by the earlier index 7 and its own first index 5, then
    // come three indices of 5 and one more to make the count even: 7, 5, 5, 5, 5, 5.
    const JobCase cases[] = {
        {"two small meshes", 0, 0, {a, b}, {0, 1, 2, 3, 5, 4}, join(aOut, bOut)},
        {"16-bit indices rebased behind earlier jobs", 0, 1000, {b}, {1000, 1002, 1001}, bOut},
        {"an empty mesh adds nothing", 0, 0, {a, empty, b}, {0, 1, 2, 3, 5, 4}, join(aOut, bOut)},
        {"past the index data: its first vertex, rebased",
         0,
         0,
         {a, pastIndexData},
         {0, 1, 2, 3, 3, 3},
         join(aOut, {1, 0, 0, 0, 1, 0})},
        {"past the index data in a strip: joined and evened",
         1,
         5,
         {pastIndexData},
         {kEarlierIndex, 5, 5, 5, 5, 5},
         {1, 0, 0, 0, 1, 0}},
        {"past the index data as quads: two triangles' worth",
         2,
         0,
         {quad, quadPastIndexData},
         {0, 1, 3, 0, 3, 2, 4, 4, 4, 4, 4, 4},
         join(kSquare, kSquare)},
        {"strips joined, odd ones evened", 1, 0, {a, a}, {0, 1, 2, 2, 2, 3, 3, 4, 5, 5}, join(aOut, aOut)},
    };
    for (const JobCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DynamicBatchJobData* data = AllocateDynamicBatchJobData(1);
        DynamicBatchJobInput& input = data->inputs[0];
        // The allocation leaves the inputs unfilled, so everything not set below must be zeroed
        // here. The zero attribute size means that only positions are written, which matches the
        // stride of 12.
        input = {};
        input.topology = c.topology;
        input.baseVertex = c.baseVertex;
        input.vertexStride = 12;
        input.meshCount = uint32_t(c.meshes.size());
        for (size_t m = 0; m < c.meshes.size(); ++m)
        {
            const JobMesh& mesh = c.meshes[m];
            DynamicBatchMeshEntry& entry = input.meshes[m];
            entry.worldMatrix.SetTranslate(Vector3f(mesh.offsetX, 0, 0));
            // A null source is how the job learns that the sub-mesh starts past the index data.
            // The pointer otherwise refers to the case's own vector, which lives until the job has
            // run.
            entry.indexSource = mesh.indices.empty() ? nullptr : mesh.indices.data();
            entry.vertexData = reinterpret_cast<const uint8_t*>(mesh.positions->data());
            entry.indexCount = mesh.indexCount;
            entry.firstVertex = mesh.firstVertex;
            entry.vertexCount = mesh.vertexCount;
            entry.geometryStride = 12;
        }
        std::vector<uint16_t> indices(64, kUntouched);
        indices[0] = kEarlierIndex;
        std::vector<float> positions(64, -1.0f);
        // The job's index range starts one element into the buffer, because joining a strip reads
        // the index before the range. Element 0 holds that earlier index and must come out
        // unchanged.
        data->tasks[0] = {positions.data(), indices.data() + 1, 0, 0, 12, 2};
        // The job runs directly on this thread, so its output can be read as soon as the call
        // returns and no job system is needed here.
        FillDynamicBatchJob(data, 0);
        // The block can go before the checks because the results were written to the local
        // vectors, not into the block.
        FreeDynamicBatchJobData(data);
        std::vector<uint16_t> expectedIndices = c.indices;
        expectedIndices.insert(expectedIndices.begin(), kEarlierIndex);
        // Padding to the full buffer size makes the comparison also cover the memory behind the
        // job's range, so writing one index too many fails the test.
        expectedIndices.resize(64, kUntouched);
        EXPECT_EQ(indices, expectedIndices);
        std::vector<float> expectedPositions = c.positions;
        expectedPositions.resize(64, -1.0f);
        EXPECT_EQ(positions, expectedPositions);
    }
}

// The two jobs each lack one of the two mappings. Either null pointer must stop both outputs, so
// the range that is mapped has to stay as it was.
TEST(FillDynamicBatchJobTest, AnUnmappedTaskWritesNothing)
{
    DynamicBatchJobData* data = AllocateDynamicBatchJobData(2);
    const uint16_t source[3] = {0, 1, 2};
    for (uint32_t j = 0; j < 2; ++j)
    {
        data->inputs[j] = {};
        data->inputs[j].vertexStride = 12;
        data->inputs[j].meshCount = 1;
        data->inputs[j].meshes[0].indexSource = source;
        data->inputs[j].meshes[0].vertexData = reinterpret_cast<const uint8_t*>(kTriangle.data());
        data->inputs[j].meshes[0].indexCount = 3;
        data->inputs[j].meshes[0].vertexCount = 3;
        data->inputs[j].meshes[0].geometryStride = 12;
    }
    uint16_t indices[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    float positions[9] = {};
    data->tasks[0] = {nullptr, indices, 3, 3, 12, 2};
    data->tasks[1] = {positions, nullptr, 3, 3, 12, 2};
    FillDynamicBatchJob(data, 0);
    FillDynamicBatchJob(data, 1);
    FreeDynamicBatchJobData(data);
    for (uint16_t index : indices)
        EXPECT_EQ(index, kUntouched);
    for (float x : positions)
        EXPECT_EQ(x, 0.0f);
}
// Mesh nodes in a queue drawn on the recording main device, with real job threads.
class DrawMeshRenderNodesTest : public MeshTest
{
  protected:
    // The job system runs for the whole suite, since dynamic batches hand their vertex work to job
    // threads.
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }

    // A mesh of `count` vertices (x = index, y = index % 2) and one triangle sub-mesh.
    Mesh& SmallMesh(uint32_t count, const std::vector<uint32_t>& triangles)
    {
        Mesh& mesh = MakeMesh(count, triangles);
        mesh.CreateGpuBuffers();
        return mesh;
    }
    // A combined static mesh of three triangle sub-meshes that follow one another.
    Mesh& CombinedMesh()
    {
        // The first sub-mesh comes with the mesh. The count must be raised before sub-meshes 1 and
        // 2 can take indices, and the GPU buffers are created last so that they hold all nine
        // indices.
        Mesh& mesh = MakeMesh(9, {0, 1, 2});
        mesh.SetSubMeshCount(3, false);
        const uint32_t second[] = {3, 4, 5};
        const uint32_t third[] = {6, 7, 8};
        mesh.SetIndices(second, 3, 1, kPrimitiveTriangles, kSetIndices32Bit, 0);
        mesh.SetIndices(third, 3, 2, kPrimitiveTriangles, kSetIndices32Bit, 0);
        mesh.CreateGpuBuffers();
        return mesh;
    }
    // Takes the queue as a parameter so that the instancing test can fill nodes of a queue other
    // than the fixture's.
    static void AddMeshData(RenderNodeQueue& queue, RenderNode& node, Mesh& mesh)
    {
        auto* record = static_cast<MeshRenderingData*>(
            queue.AllocateFrameData(sizeof(MeshRenderingData), alignof(MeshRenderingData)));
        // Frame memory arrives raw, so the record is constructed in place before it is
        // initialised. It belongs to the queue's frame data and is not deleted here.
        new (record) MeshRenderingData();
        MeshRenderingData::Init(*record, mesh, nullptr, 0, nullptr, nullptr);
        node.rendererType = 1;
        node.batchingKey = int32_t(mesh.GetInternalMeshID());
        node.customData = record;
        // The node carries both ways of drawing: this one for a node drawn alone, and the batch
        // function, which falls back to it when a node cannot join a run.
        node.drawCallback = &DrawMeshRenderNode;
        node.batchDrawCallback = &DrawMeshRenderNodes;
        node.releaseCallback = &ReleaseMeshRenderNode;
    }
    // Returns the index of the new node, which is what batch items refer to. A nonzero sub-mesh
    // count marks the node as a part of a combined static mesh.
    uint32_t Add(Mesh& mesh, float x, uint16_t staticBatchSubMeshCount = 0)
    {
        RenderNode& node = queue.AddNode();
        // All three axes depend on the matrix, and z is moved even when x is 0, so vertices that
        // were copied without being transformed would not match.
        node.worldMatrix.SetTranslate(Vector3f(x, 2.0f * x, 0.5f));
        node.staticBatchSubMeshCount = staticBatchSubMeshCount;
        AddMeshData(queue, node, mesh);
        return queue.GetNodeCount() - 1;
    }
    void Draw(const std::vector<BatchItem>& items, bool dynamicBatching, uint32_t channels = 1)
    {
        // Calls and chunks are recorded separately, so both are cleared for the counts to describe
        // this draw alone.
        device->ClearCalls();
        device->GetRecordingDynamicVBO().drawn.clear();
        // The null last member means no instancing layout, which keeps these draws on the static,
        // dynamic and single paths. The batch only points at the info and the items, and both
        // outlive the call.
        const RenderNodeBatchInfo info{uint8_t(dynamicBatching), 0, 1, 0, nullptr};
        DrawMeshRenderNodes(queue, RenderNodeBatch{items.data(), uint32_t(items.size()), &info}, channels);
    }
    // The range counts of the recorded DrawBuffers calls (their fourth argument).
    std::vector<int> DrawBuffersRangeCounts() const
    {
        std::vector<int> counts;
        for (const RecordingGfxDevice::Call& call : device->GetCallsNamed("DrawBuffers"))
        {
            size_t at = 0;
            // Skips three commas to reach the fourth argument. The number conversion then stops by
            // itself at the first character that is not a digit.
            for (int comma = 0; comma < 3; ++comma)
                at = call.arguments.find(',', at) + 1;
            counts.push_back(std::stoi(call.arguments.substr(at)));
        }
        return counts;
    }
    // The positions of the mesh's vertices through the node's world matrix, back to back.
    void AppendTransformed(std::vector<float>& out, const Mesh& mesh, uint32_t node) const
    {
        // Reads the positions as tightly packed triples from the start of the vertex data, so it
        // only suits meshes that hold nothing but positions.
        const VertexData& vertices = mesh.GetVertexData();
        const float* positions = reinterpret_cast<const float*>(vertices.GetDataPtr());
        for (uint32_t v = 0; v < vertices.GetVertexCount(); ++v)
        {
            const Vector3f p = queue.GetNode(node).worldMatrix.MultiplyPoint3(
                Vector3f(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]));
            out.insert(out.end(), {p.x, p.y, p.z});
        }
    }
    static std::vector<float> Floats(const std::vector<uint8_t>& bytes)
    {
        // Copies the bytes instead of casting the pointer, so the alignment of the byte vector
        // does not matter.
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        return out;
    }

    // Declared before the queue and therefore destroyed after it, so the recording device still
    // exists while the queue is torn down.
    ScopedMainRecordingDevice device;
    RenderNodeQueue queue{kMemTempAlloc};
};

TEST_F(DrawMeshRenderNodesTest, StaticPartsAndSmallMeshesDrawAsOneRangeAndOneChunk)
{
    Mesh& combined = CombinedMesh();
    Mesh& triangle = SmallMesh(3, {0, 1, 2});
    Mesh& square = SmallMesh(4, {0, 1, 2, 2, 1, 3});
    // Both batching paths need 16-bit indices. With wider ones the expectations below would not
    // apply, so the test stops here.
    ASSERT_EQ(triangle.GetIndexSize(), 2u);
    const uint32_t s0 = Add(combined, 0, 3);
    const uint32_t s1 = Add(combined, 0, 3);
    const uint32_t s2 = Add(combined, 0, 3);
    const uint32_t a = Add(triangle, 10);
    const uint32_t b = Add(square, 20);
    const uint32_t c = Add(triangle, 30);
    // Taken after the nodes are added, so any references they hold are already counted and only
    // those of the draw itself could change the number.
    const int32_t squareReferences = square.GetSharedMeshData().refCount.load();

    // One run mixes both kinds: the three static parts go out in one call of one range, and the
    // three small meshes share one chunk.
    Draw({{s0, 0}, {s1, 1}, {s2, 2}, {a, 0}, {b, 0}, {c, 0}}, true);
    EXPECT_EQ(DrawBuffersRangeCounts(), std::vector<int>{1});
    const RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
    ASSERT_EQ(vbo.drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& chunk = vbo.drawn[0];
    EXPECT_EQ(chunk.vertexStride, 12u);
    // 3 + 4 + 3 vertices. The square's indices are therefore moved up by 3 and the last triangle's
    // by 7.
    EXPECT_EQ(chunk.vertexCount, 10u);
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 5, 4, 6, 7, 8, 9}));
    std::vector<float> expected;
    AppendTransformed(expected, triangle, a);
    AppendTransformed(expected, square, b);
    AppendTransformed(expected, triangle, c);
    const std::vector<float> drawn = Floats(chunk.vertexBytes);
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_NEAR(drawn[i], expected[i], 1e-5f) << i;
    // The batch's references are gone once it is drawn.
    EXPECT_EQ(square.GetSharedMeshData().refCount.load(), squareReferences);
}

TEST_F(DrawMeshRenderNodesTest, BatchedVerticesCarryTransformedNormalsCopiedTexCoordsAndFilledColours)
{
    // Meshes of positions, normals and texture coordinates; the pass also wants colours, which
    // they lack: every vertex gets the fill colour.
    const auto makeMesh = [&](float scale)
    {
        Mesh& mesh = MakeMesh(3, {0, 1, 2});
        const Vector3f normals[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
        // The scale changes only the first coordinate, 0.5 against 1.0, which is enough to tell
        // the two meshes apart in the output.
        const float uvs[6] = {0.5f * scale, 0.25f, 1, 0, 0, 1};
        mesh.SetNormals(normals, 3);
        mesh.SetUV(0, uvs, 2, 3);
        mesh.CreateGpuBuffers();
        return &mesh;
    };
    Mesh* meshes[2] = {makeMesh(1.0f), makeMesh(2.0f)};
    const uint32_t a = Add(*meshes[0], 3);
    const uint32_t b = Add(*meshes[1], -7);
    Matrix4x4f turn;
    // A quarter turn about z with a translation: it takes the normal (1, 0, 0) to (0, 1, 0), so a
    // normal that was merely copied would be noticed. It replaces the matrix that the add helper
    // set.
    turn.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f), Vector3f(1, 1, 1));
    queue.GetNode(b).worldMatrix = turn;
    ASSERT_TRUE(meshes[0]->GetVertexData().HasStandardLayout());
    constexpr uint32_t kWanted = kPos | kNormal | kColor | kUV0;
    Draw({{a, 0}, {b, 0}}, true, kWanted);
    const RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
    ASSERT_EQ(vbo.drawn.size(), 1u);
    // Position, normal, colour, texture coordinate 0.
    ASSERT_EQ(vbo.drawn[0].vertexStride, 36u);
    ASSERT_EQ(vbo.drawn[0].vertexBytes.size(), 6u * 36u);
    for (uint32_t v = 0; v < 6; ++v)
    {
        SCOPED_TRACE(v);
        // The chunk holds the meshes back to back, so v / 3 picks the mesh and v % 3 the vertex
        // within it.
        const Mesh& mesh = *meshes[v / 3];
        const Matrix4x4f& world = queue.GetNode(v < 3 ? a : b).worldMatrix;
        const uint8_t* out = vbo.drawn[0].vertexBytes.data() + v * 36;
        float drawn[9];
        std::memcpy(drawn, out, 24);
        // The texture coordinate goes to elements 6 and 7, right behind position and normal,
        // skipping the four colour bytes, which are read as an integer.
        std::memcpy(drawn + 6, out + 28, 8);
        uint32_t color = 0;
        std::memcpy(&color, out + 24, 4);
        const VertexData& source = mesh.GetVertexData();
        const StrideIterator position = source.MakeStrideIterator(kVertexChannelPosition, v % 3);
        const StrideIterator normal = source.MakeStrideIterator(kVertexChannelNormal, v % 3);
        const StrideIterator uv = source.MakeStrideIterator(kVertexChannelTexCoord0, v % 3);
        Vector3f p, n;
        std::memcpy(&p, position.pointer, 12);
        std::memcpy(&n, normal.pointer, 12);
        const Vector3f expectedPosition = world.MultiplyPoint3(p);
        // Normals are directions, so they take the rotation of the matrix but not its translation.
        const Vector3f expectedNormal = world.MultiplyVector3(n);
        float expectedUV[2];
        std::memcpy(expectedUV, uv.pointer, 8);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(drawn[axis], expectedPosition[axis], 1e-5f);
            EXPECT_NEAR(drawn[3 + axis], expectedNormal[axis], 1e-5f);
        }
        EXPECT_EQ(color, 0xFFFFFFFFu);
        // Compared exactly, unlike position and normal, because texture coordinates are copied
        // without arithmetic.
        EXPECT_EQ(drawn[6], expectedUV[0]);
        EXPECT_EQ(drawn[7], expectedUV[1]);
    }
}

TEST_F(DrawMeshRenderNodesTest, StripsAndQuadsBatchIntoTheIndicesTheChunkDraws)
{
    struct Case
    {
        const char* name;
        int32_t topology;
        std::vector<std::vector<uint32_t>> meshes;
        int32_t chunkTopology;
        std::vector<uint16_t> indices;
    };
    // The first strip is evened to 0, 1, 2, 2, then 2, 3 join it to the next one. That one has
    // four indices and needs no evening, so its join 6, 7 follows at once. A quad 0, 1, 2, 3
    // becomes the triangles 0, 1, 2 and 0, 2, 3.
    const Case cases[] = {
        {"strips: joined by two repeated indices, odd ones evened",
         kPrimitiveTriangleStrip,
         {{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2}},
         kPrimitiveTriangleStrip,
         {0, 1, 2, 2, 2, 3, 3, 4, 5, 6, 6, 7, 7, 8, 9, 9}},
        {"quads: two triangles each",
         kPrimitiveQuads,
         {{0, 1, 2, 3}, {0, 1, 2, 3}},
         kPrimitiveTriangles,
         {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BatchItem> items;
        for (const std::vector<uint32_t>& indices : c.meshes)
        {
            // Created without triangles, because the indices are set afterwards with the topology
            // of the case.
            Mesh& mesh = MakeMesh(uint32_t(indices.size()), {});
            mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, c.topology, kSetIndices32Bit, 0);
            mesh.CreateGpuBuffers();
            items.push_back({Add(mesh, float(items.size())), 0});
        }
        Draw(items, true);
        const RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
        ASSERT_EQ(vbo.drawn.size(), 1u);
        EXPECT_EQ(vbo.drawn[0].topology, c.chunkTopology);
        EXPECT_EQ(vbo.drawn[0].indices, c.indices);
        EXPECT_EQ(device->CountCalls("DrawBuffers"), 0u);
    }
}

TEST_F(DrawMeshRenderNodesTest, ABatchWhoseChunkIsNotMappedWritesNothingAndLetsGoOfItsMeshes)
{
    Mesh& triangle = SmallMesh(3, {0, 1, 2});
    std::vector<BatchItem> items;
    for (int i = 0; i < 3; ++i)
        items.push_back({Add(triangle, float(i)), 0});
    // Counted with the nodes already in place, so an unmapped chunk that kept a reference from the
    // draw would show as a higher number.
    const int32_t references = triangle.GetSharedMeshData().refCount.load();
    // The jobs get no memory to write to; the wave's chunk is still drawn once, as recorded.
    device->GetRecordingDynamicVBO().SetRefuseChunks(true);
    Draw(items, true);
    // Mapping is switched back on right after the draw, so the refusal covers this one batch.
    device->GetRecordingDynamicVBO().SetRefuseChunks(false);
    EXPECT_EQ(device->CountCalls("DrawChunk"), 1u);
    EXPECT_EQ(device->CountCalls("DrawBuffers"), 0u);
    EXPECT_EQ(triangle.GetSharedMeshData().refCount.load(), references);
}

TEST_F(DrawMeshRenderNodesTest, StaticBatchesSplitWhereTheIndexBufferChanges)
{
    Mesh& combined = CombinedMesh();
    Mesh& other = CombinedMesh();
    const uint32_t s0 = Add(combined, 0, 3);
    const uint32_t s1 = Add(combined, 0, 3);
    const uint32_t s2 = Add(other, 0, 3);
    // The same batching key over another mesh's index buffer.
    queue.GetNode(s2).batchingKey = queue.GetNode(s0).batchingKey;
    Draw({{s0, 0}, {s1, 1}, {s2, 2}}, true);
    // The first two parts merge into one range of one call, and the part of the other mesh needs a
    // call of its own.
    EXPECT_EQ(DrawBuffersRangeCounts(), (std::vector<int>{1, 1}));
    EXPECT_EQ(device->GetRecordingDynamicVBO().drawn.size(), 0u);

    // Mend: static-batch ranges assume 16-bit indices; a combined mesh of 32-bit indices draws
    // its parts one by one at their own index stride.
    const_cast<SharedMeshData&>(combined.GetSharedMeshData()).indexFormat = 1;
    Draw({{s0, 0}, {s1, 1}}, true);
    const std::vector<RecordingGfxDevice::Call> draws = device->GetCallsNamed("DrawBuffers");
    ASSERT_EQ(draws.size(), 2u);
    // The second argument is the index size in bytes, which has to be 4 for these parts.
    for (const RecordingGfxDevice::Call& call : draws)
        EXPECT_EQ(call.arguments.substr(call.arguments.find(',') + 1, 2), "4,") << call.arguments;
    const_cast<SharedMeshData&>(combined.GetSharedMeshData()).indexFormat = 0;
}

TEST_F(DrawMeshRenderNodesTest, NodesThatCannotBatchDrawAloneThroughTheirCallback)
{
    Mesh& triangle = SmallMesh(3, {0, 1, 2});
    std::vector<uint32_t> many;
    // Makes 299 overlapping triangles that use all 301 vertices, one vertex more than a dynamic
    // batch accepts.
    for (uint32_t i = 0; i + 2 < 301; ++i)
        many.insert(many.end(), {i, i + 1, i + 2});
    Mesh& large = SmallMesh(301, many);
    struct Case
    {
        const char* name;
        bool dynamicBatching;
        std::vector<Mesh*> meshes;
        size_t singleDraws;
        size_t chunks;
    };
    // A run needs at least two meshes to become a chunk. With the large mesh second, the first
    // triangle has no partner and the last one is left alone behind it, so three single draws
    // result. With the large mesh third, the first two share a chunk and only the large one is
    // drawn singly.
    const Case cases[] = {
        {"dynamic batching off", false, {&triangle, &triangle, &triangle}, 3, 0},
        {"the second has 301 vertices: the first alone", true, {&triangle, &large, &triangle}, 3, 0},
        {"the third cannot join", true, {&triangle, &triangle, &large}, 1, 1},
        {"a node without mesh data is not drawn", true, {&triangle, nullptr}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BatchItem> items;
        for (Mesh* mesh : c.meshes)
        {
            if (mesh != nullptr)
                items.push_back({Add(*mesh, float(items.size())), 0});
            else
            {
                // This node has no mesh data and no callbacks, so the batch function must pass
                // over it before it tries to use either.
                RenderNode& node = queue.AddNode();
                node.rendererType = 1;
                items.push_back({queue.GetNodeCount() - 1, 0});
            }
        }
        Draw(items, c.dynamicBatching);
        EXPECT_EQ(device->CountCalls("DrawBuffers"), c.singleDraws);
        EXPECT_EQ(device->GetRecordingDynamicVBO().drawn.size(), c.chunks);
    }
}

// The job count closes the first wave here, not the index limit: 5632 meshes x 3 is 16896 indices,
// well below 32000. The remaining 368 meshes go into the second wave.
TEST_F(DrawMeshRenderNodesTest, WavesOfAtMost88JobsFillOneChunkEach)
{
    // 6000 one-triangle meshes: jobs of 64 meshes, so 88 jobs (5632 meshes) in the first wave.
    Mesh& triangle = SmallMesh(3, {0, 1, 2});
    std::vector<BatchItem> items;
    for (uint32_t i = 0; i < 6000; ++i)
        items.push_back({Add(triangle, float(i)), 0});
    device->ClearCalls();
    VertexChannelFormats formats;
    triangle.GetVertexData().GetChannelFormats(formats);
    // Called directly with the channels and formats that the batch function would otherwise work
    // out, so the test sees only the split into jobs and waves.
    DrawDynamicBatchWithGeometryJobs(device.Get(), queue, items.data(), uint32_t(items.size()), 1, 1, formats,
                                     kPrimitiveTriangles);
    const RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
    ASSERT_EQ(vbo.drawn.size(), 2u);
    EXPECT_EQ(vbo.drawn[0].vertexCount, 88u * 64u * 3u);
    EXPECT_EQ(vbo.drawn[1].vertexCount, (6000u - 88u * 64u) * 3u);
    // Indices start again at 0 in every chunk, so the last one is 368 x 3 - 1 = 1103 rather than a
    // position in the whole run.
    EXPECT_EQ(vbo.drawn[1].indices.back(), (6000u - 88u * 64u) * 3u - 1u);
    EXPECT_EQ(device->CountCalls("DrawChunk"), 2u);
}

TEST_F(DrawMeshRenderNodesTest, JobsCloseAtTheIndexThreshold)
{
    // Meshes of 300 vertices and 900 indices: a job closes once it holds the threshold, and a
    // wave stays below 32000 indices even where its last job closed right before the limit.
    std::vector<uint32_t> triangles;
    for (uint32_t t = 0; t < 300; ++t)
        triangles.insert(triangles.end(), {t, (t + 1) % 300, (t + 2) % 300});
    Mesh& mesh = SmallMesh(300, triangles);
    std::vector<BatchItem> items;
    for (uint32_t i = 0; i < 40; ++i)
        items.push_back({Add(mesh, float(i)), 0});
    VertexChannelFormats formats;
    mesh.GetVertexData().GetChannelFormats(formats);
    device->ClearCalls();
    DrawDynamicBatchWithGeometryJobs(device.Get(), queue, items.data(), uint32_t(items.size()), 1, 1, formats,
                                     kPrimitiveTriangles);
    const RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
    // 35 meshes (31500 indices) in the first wave, the other 5 in the second.
    ASSERT_EQ(vbo.drawn.size(), 2u);
    // The index limit closes this wave: 35 x 900 = 31500 fits, while a 36th mesh would bring it to
    // 32400.
    EXPECT_EQ(vbo.drawn[0].indexCount, 35u * 900u);
    EXPECT_EQ(vbo.drawn[1].indexCount, 5u * 900u);
    EXPECT_GE(GetDynamicBatchJobIndexThreshold(), 4000u);
}

TEST_F(DrawMeshRenderNodesTest, InstancedRunsGoToTheInstancedDrawer)
{
    // Instancing depends on the device's capabilities, so they are set before the layout and the
    // nodes are built.
    GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
    GetGraphicsCaps().maxConstantBufferSize = 65536;
    GpuProgramParameters params;
    AddMatrixAndColorArray(params, 40);
    const GpuProgramParameters* programs[kShaderTypeCount] = {&params};
    InstancingProps layout;
    // The layout must be filled before the nodes are created, since they take its built-in mask.
    layout.InitFromProgramParameters(programs);
    Mesh& triangle = SmallMesh(3, {0, 1, 2});
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    for (int i = 0; i < 3; ++i)
    {
        RenderNode& node = nodes.Add();
        AddMeshData(nodes.GetQueue(), node, triangle);
    }
    device->ClearCalls();
    // Dynamic batching is allowed too, but the layout is set. The instanced path has to win, which
    // the absence of chunk draws at the end confirms.
    const RenderNodeBatchInfo info{1, 0, 1, 0, &layout};
    // An instanced run passes its own list through the batch item pointer, and its length is given
    // in units of that list rather than as a number of nodes.
    DrawMeshRenderNodes(
        nodes.GetQueue(),
        RenderNodeBatch{reinterpret_cast<const BatchItem*>(nodes.GetList()), nodes.GetLengthInUnits(), &info}, 1);
    const std::vector<RecordingGfxDevice::Call> draws = device->GetCallsNamed("DrawBuffers");
    // Three nodes of the same mesh end up in a single draw call.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].arguments.find("3@0"), std::string::npos) << draws[0].arguments;
    EXPECT_EQ(device->CountCalls("DrawChunk"), 0u);
}
} // namespace
