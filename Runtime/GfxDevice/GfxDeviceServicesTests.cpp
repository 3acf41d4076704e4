/*
 * Exercises the device services shared by graphics backends against a recording device that keeps
 * buffers, draws and calls in memory, so tests can compare exact bytes and counts. Most tests
 * follow one path: call the service, finish its batch or job, then read what the recorder holds.
 * Geometry work is asynchronous, so destination bytes are read after the matching end call or
 * fence. Graphics caps, the compute shader lookup and the thread's current device are state
 * outside the fixture, so tests that change them rely on teardown, a restoring call or a scope
 * object to put them back.
 */
#include "Runtime/GfxDevice/BuiltinComputeShader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// GoogleTest builds a new fixture for each test, so the recorded calls, frame stats and cached
// buffers of one test don't leak into the next. The job system is costlier and is shared by a
// whole suite.
class GfxDeviceServicesTest : public testing::Test
{
  protected:
    // Runs once per suite name. The death test alias at the end of the namespace forms a second
    // suite, so the job system is started and shut down again for it.
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }
    // Two tests clear flags in the caps that GetGraphicsCaps returns, which outlive the fixture.
    // This runs before the fixture's members are destroyed, so the device still exists here.
    void TearDown() override { CleanupGraphicsCaps(); }

    RecordingGfxDevice device;
};

// Sizes are rounded up to a power of two vertices: a request for 0 gives room for 1, and a request
// for 3 gives room for 4. The buffer is reused while it is large enough.
TEST_F(GfxDeviceServicesTest, DefaultVertexBuffersGrowToThePowerOfTwo)
{
    uint32_t stride = 0;
    auto* one = static_cast<RecordingGfxBuffer*>(device.GetDefaultVertexBuffer(1, 0, stride));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(stride, 28u);
    EXPECT_EQ(one->bytes.size(), 28u);
    EXPECT_EQ(one->desc.usageMode, 1);
    EXPECT_EQ(one->desc.target, kGfxBufferTargetVertex);
    // One vertex of 28 bytes is seven floats, so a single default vertex can be read back whole.
    float values[7];
    std::memcpy(values, one->bytes.data(), sizeof(values));
    EXPECT_EQ(values[2], -1.0f);
    EXPECT_EQ(values[3], 1.0f);
    EXPECT_EQ(values[6], -1.0f);
    // Asking for 1 vertex must return the buffer made for 0, as that one already holds a vertex.
    EXPECT_EQ(device.GetDefaultVertexBuffer(1, 1, stride), one);
    // From here on the test no longer reads through the first pointer, because this request
    // outgrows that buffer.
    auto* four = static_cast<RecordingGfxBuffer*>(device.GetDefaultVertexBuffer(1, 3, stride));
    EXPECT_EQ(four->bytes.size(), 4u * 28u);

    // The first argument selects a separate buffer with its own layout: 16 bytes a vertex here
    // against 28 above.
    auto* colors = static_cast<RecordingGfxBuffer*>(device.GetDefaultVertexBuffer(0, 1, stride));
    EXPECT_EQ(stride, 16u);
    const uint8_t expected[16] = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(colors->bytes.data(), expected, 16), 0);

    // With the flag off, the size no longer matters: a request for 100 vertices gets the existing
    // one-vertex buffer. The stride of 0 makes that work, since every vertex then reads the same
    // 16 bytes.
    GetGraphicsCaps().requiresDefaultVertexBuffers = false;
    EXPECT_EQ(device.GetDefaultVertexBuffer(0, 100, stride), colors);
    EXPECT_EQ(stride, 0u);
}

// The limit follows from four vertices a quad: 16384 * 4 = 65536 vertices, so the highest index is
// 65535, the largest a uint16_t holds. One more quad would need index 65539.
TEST_F(GfxDeviceServicesTest, QuadIndexBuffersAre16BitUpTo16384Quads)
{
    auto* shared = static_cast<RecordingGfxBuffer*>(device.GetQuadIndexBuffer(16384));
    ASSERT_NE(shared, nullptr);
    // 16384 quads * 6 indices * 2 bytes = 196608.
    EXPECT_EQ(shared->bytes.size(), 196608u);
    uint16_t first[12];
    std::memcpy(first, shared->bytes.data(), sizeof(first));
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::memcmp(first, expected, sizeof(first)), 0);
    // A small request shares the full 16-bit buffer, so there is no separate buffer for each small
    // quad count.
    EXPECT_EQ(device.GetQuadIndexBuffer(1), shared);

    auto* large = static_cast<RecordingGfxBuffer*>(device.GetQuadIndexBuffer(16385));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->bytes.size(), 16385u * 6 * 4);
    EXPECT_EQ(large->desc.stride, 4);
    EXPECT_EQ(device.GetQuadIndexBuffer(16385), large);
    // Beyond the 16-bit limit the buffer has exactly the requested size, with no rounding: 20000 *
    // 6 * 4 = 480000 bytes. The 16385-quad buffer is too small for this and isn't read again.
    auto* larger = static_cast<RecordingGfxBuffer*>(device.GetQuadIndexBuffer(20000));
    EXPECT_EQ(larger->bytes.size(), 20000u * 6 * 4);

    // The count of 30000 exceeds both the 16-bit limit and the 20000 quads already built, so a new
    // 32-bit buffer would be needed. Callers must be ready for null here.
    GetGraphicsCaps().supports32BitIndexBuffer = false;
    EXPECT_EQ(device.GetQuadIndexBuffer(30000), nullptr);
}

TEST_F(GfxDeviceServicesTest, StripBatchesJoinMeshesWithDegenerateIndices)
{
    float vertices[3 * 3] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    // Leaves room for 6 vertices and 12 indices. The two strips pass in 6 indices, but joining
    // them yields 10, so a strip batch must reserve more than the sum of its meshes' indices.
    device.BeginDynamicBatching(1, 0, 12, nullptr, 6, 12, kPrimitiveTriangleStrip);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    device.DynamicBatchMesh(Matrix4x4f::identity, reinterpret_cast<uint8_t*>(vertices), 0, 3, indices, 3, 1, 12);
    device.DynamicBatchMesh(moved, reinterpret_cast<uint8_t*>(vertices), 0, 3, indices, 3, 1, 12);
    device.EndDynamicBatching(0);
    const auto& drawn = device.GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    // Each odd strip repeats its last index, so the second keeps the first's winding.
    EXPECT_EQ(drawn[0].indices, (std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 5}));
    // The second mesh starts after three 12-byte vertices, at byte 36. Its first vertex was at the
    // origin, so x = 10 shows that each mesh is moved by its own matrix before it is joined.
    float x;
    std::memcpy(&x, drawn[0].vertexBytes.data() + 3 * 12, sizeof(x));
    EXPECT_EQ(x, 10.0f);
    const GfxFrameDrawStats& stats = device.GetFrameStats().draw;
    EXPECT_EQ(stats.dynamicBatches, 1);
    EXPECT_EQ(stats.dynamicBatchedMeshes, 2);
    EXPECT_EQ(stats.dynamicBatchedVertices, 6u);
    // A strip of n indices counts as n - 2 triangles, degenerate ones included: 10 - 2 = 8,
    // although just two triangles are visible.
    EXPECT_EQ(stats.dynamicBatchedTriangles, 8u);
}

TEST_F(GfxDeviceServicesTest, BatchedVerticesTransformNormalsAndTangentsAndKeepTheirOtherBytes)
{
    // Position, normal, tangent and one texture coordinate: 48 bytes.
    const float vertex[12] = {1, 0, 0, 1, 0, 0, 1, 0, 0, -1, 0.25f, 0.75f};
    float vertices[2 * 12];
    std::memcpy(vertices, vertex, sizeof(vertex));
    std::memcpy(vertices + 12, vertex, sizeof(vertex));
    // The second vertex differs from the first in its x position alone, so a mistake in stepping
    // from one vertex to the next shows in the result.
    vertices[12] = 2.0f;
    const uint16_t indices[3] = {0, 1, 1};
    // A quarter turn about z, then a move along y.
    Matrix4x4f turn;
    turn.SetTRS(Vector3f(0, 5, 0), Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f), Vector3f(1, 1, 1));
    const uint32_t channels = 0x1 | 0x2 | 0x4 | 0x10;
    device.BeginDynamicBatching(channels, 0, 48, nullptr, 2, 3, kPrimitiveTriangles);
    device.DynamicBatchMesh(turn, reinterpret_cast<uint8_t*>(vertices), 0, 2, indices, 3, channels, 48);
    device.EndDynamicBatching(0);
    const auto& drawn = device.GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].vertexBytes.size(), sizeof(vertices));
    float out[2 * 12];
    std::memcpy(out, drawn[0].vertexBytes.data(), sizeof(out));
    // The turn takes (1, 0, 0) to (0, 1, 0) and the move adds 5 to y, giving position (0, 6, 0).
    // Normal and tangent are turned but not moved. The tangent's fourth float, -1, and the texture
    // coordinate pass through unchanged.
    const float expected[12] = {0, 6, 0, 0, 1, 0, 0, 1, 0, -1, 0.25f, 0.75f};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-5f) << i;
    // The second vertex starts at x = 2, which the turn carries to y = 2, and the move makes it 7.
    EXPECT_NEAR(out[12 + 1], 7.0f, 1e-5f);
    // The same bytes as the generic loops give.
    float generic[2 * 12];
    // The texture coordinate begins at float 10 of each vertex and is 8 bytes long. The comparison
    // is bit for bit, stricter than the tolerance above, so the batching path may not round
    // differently from the generic one.
    TransformVerticesGeneric(generic, turn, 2, vertices, 48, vertices + 10, 48, 8,
                             kTransformSourceNormal | kTransformSourceTangent, 0);
    EXPECT_EQ(std::memcmp(generic, out, sizeof(out)), 0);
}

// Rebasing subtracts the mesh's first vertex and adds its place in the batch. Reading from byte 2
// skips the 9, so 4, 5, 6 with first vertex 4 and new base 10 become 10, 11, 12.
TEST(CopyIndicesRebasedTest, ReadsFromTheByteOffsetAndWritesNothingForNoIndices)
{
    const uint16_t source[4] = {9, 4, 5, 6};
    // The 3 stands for the last index of an earlier strip. Joining reads the element just before
    // the output pointer, which is why the strip calls pass out + 1 and not out.
    uint16_t out[7] = {3, 0, 0, 0, 0, 0, 0};
    // A strip behind earlier vertices, with nothing to copy, leaves the output alone.
    EXPECT_EQ(CopyIndicesRebased(out + 1, source, 2, 0, 4, 10, true), 0u);
    EXPECT_EQ(out[1], 0);
    // Six indices come from three: the earlier 3 repeated, the new first index 10 doubled to form
    // the join, then 11, 12, and a second 12 because the strip has an odd length.
    EXPECT_EQ(CopyIndicesRebased(out + 1, source, 2, 3, 4, 10, true), 6u);
    EXPECT_EQ((std::vector<uint16_t>(out, out + 7)), (std::vector<uint16_t>{3, 3, 10, 10, 11, 12, 12}));
    // Without the strip flag there is neither join nor padding, so writing at the very start of
    // the array is fine: 4 and 5 become 0 and 1.
    EXPECT_EQ(CopyIndicesRebased(out, source, 2, 2, 4, 0, false), 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
}

TEST_F(GfxDeviceServicesTest, QuadBatchesBecomeTrianglePairs)
{
    float vertices[4 * 3] = {};
    const uint16_t quad[4] = {0, 1, 2, 3};
    // The index limit of 8 counts quad indices as they are passed in, four a mesh. The draw ends
    // up with 12, since each quad turns into two triangles of three indices.
    device.BeginDynamicBatching(1, 0, 12, nullptr, 8, 8, kPrimitiveQuads);
    device.DynamicBatchMesh(Matrix4x4f::identity, reinterpret_cast<uint8_t*>(vertices), 0, 4, quad, 4, 1, 12);
    device.DynamicBatchMesh(Matrix4x4f::identity, reinterpret_cast<uint8_t*>(vertices), 0, 4, quad, 4, 1, 12);
    device.EndDynamicBatching(0);
    const auto& drawn = device.GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(drawn[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(device.GetFrameStats().draw.dynamicBatchedTriangles, 4u);
}

// Callers don't have to check whether a batch began: adding meshes and ending it must stay
// harmless when no chunk was given out, and the stats must not count the batch.
TEST_F(GfxDeviceServicesTest, AFailedChunkMakesTheBatchANoOp)
{
    device.GetRecordingDynamicVBO().SetRefuseChunks(true);
    const uint16_t indices[3] = {0, 1, 2};
    float vertices[9] = {};
    device.BeginDynamicBatching(1, 0, 12, nullptr, 3, 3, kPrimitiveTriangles);
    device.DynamicBatchMesh(Matrix4x4f::identity, reinterpret_cast<uint8_t*>(vertices), 0, 3, indices, 3, 1, 12);
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.GetRecordingDynamicVBO().drawnCount, 0u);
    EXPECT_EQ(device.GetFrameStats().draw.dynamicBatches, 0);
}

void FillWithSeven(void* data)
{
    auto& output = *static_cast<GeometryJobOutput*>(data);
    // A task whose range could not be mapped still reaches the job, with null vertex data, so the
    // job has to test for it.
    if (output.vertexData != nullptr)
        std::memset(output.vertexData, 7, output.vertexSize);
}

// Ranges are mapped while scheduling, so the outputs can be checked before any job has ended. They
// are locals that jobs write through, so jobs must end before the test returns.
TEST_F(GfxDeviceServicesTest, GeometryJobsFillMappedRangesUntilEnded)
{
    GfxBufferDesc desc{};
    desc.size = 16;
    auto* buffer = static_cast<RecordingGfxBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    GeometryJobOutput outputs[2] = {};
    // The first task covers bytes 0 to 7 of the 16-byte buffer. The second would cover 12 + 8 = 20
    // bytes, past the end, so it is refused and its output stays null.
    const GeometryJobTask tasks[2] = {{3, &outputs[0], buffer, 0, 8, nullptr, 0, 0},
                                      {5, &outputs[1], buffer, 12, 8, nullptr, 0, 0}};
    device.ScheduleGeometryJobs(&FillWithSeven, tasks, 2);
    EXPECT_EQ(outputs[1].vertexData, nullptr);
    device.EndGeometryJob(3);
    EXPECT_EQ(buffer->bytes[7], 7);
    EXPECT_EQ(buffer->bytes[8], 0);
    EXPECT_EQ(buffer->openWrites, 0);
    // Clearing the record lets the next count show that ending an already ended job does not close
    // the buffer write twice.
    device.ClearCalls();
    device.EndGeometryJob(3);
    EXPECT_EQ(device.CountCalls("EndBufferWrite"), 0u);
    device.EndAllGeometryJobs();
}

// The memory job gets its user data, whose first 8 bytes hold the memory; ending the job copies
// the memory into the destination buffer.
struct MemoryJobData
{
    // Must stay the first member: the test passes the struct's address as a void**, and scheduling
    // stores the memory's address through it.
    uint8_t* memory;
    uint8_t value;
};

void FillMemoryJob(void* data)
{
    auto* job = static_cast<MemoryJobData*>(data);
    // The 12 has to match the size given in the memory task, as that is how much memory the job
    // receives.
    std::memset(job->memory, job->value, 12);
}

TEST_F(GfxDeviceServicesTest, MemoryJobsWriteThroughTheirUserDataIntoTheBuffer)
{
    GfxBufferDesc desc{};
    desc.size = 16;
    auto* buffer = static_cast<RecordingGfxBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    MemoryJobData job{nullptr, 9};
    const GeometryJobMemoryTask task{4, reinterpret_cast<void**>(&job), buffer, 12};
    device.ScheduleGeometryJobsToMemory(&FillMemoryJob, nullptr, &task, 1);
    // The pointer is filled in by the scheduling call itself, so it can be checked without
    // waiting. The job's own bytes are not looked at until the job has ended.
    ASSERT_NE(job.memory, nullptr);
    device.EndGeometryJob(4);
    EXPECT_EQ(buffer->bytes[0], 9);
    EXPECT_EQ(buffer->bytes[11], 9);
    EXPECT_EQ(buffer->bytes[12], 0);
}

void FillTask(void* jobData, uint32_t index)
{
    // The user data is the address of a pointer to the task array, hence the double indirection;
    // index then picks the task. Each task fills its vertices with index + 1, so the second one
    // writes 2.
    DynamicVBOGeometryJobTask* tasks = *static_cast<DynamicVBOGeometryJobTask**>(jobData);
    DynamicVBOGeometryJobTask& task = tasks[index];
    std::memset(task.vertexData, static_cast<int>(index + 1),
                static_cast<size_t>(task.vertexCount) * task.vertexStride);
}

TEST_F(GfxDeviceServicesTest, DynamicBufferJobsShareOneChunkAtTheirStrides)
{
    DynamicVBOGeometryJobTask tasks[2] = {{nullptr, nullptr, 3, 0, 12, 2}, {nullptr, nullptr, 2, 0, 8, 2}};
    DynamicVBOGeometryJobTask* taskArray = tasks;
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(&FillTask, nullptr, nullptr, &taskArray, 2, kPrimitiveTriangles, &chunk);
    ASSERT_NE(tasks[0].vertexData, nullptr);
    // The first task needs 3 * 12 = 36 bytes. The second has a stride of 8 and must begin on a
    // multiple of it, so its data starts at 40.
    EXPECT_EQ(static_cast<uint8_t*>(tasks[1].vertexData) - static_cast<uint8_t*>(tasks[0].vertexData), 40);
    device.EndAllGeometryJobs();
    EXPECT_EQ(static_cast<uint8_t*>(tasks[1].vertexData)[0], 2);
    // Two tasks share the chunk, yet it is released once.
    EXPECT_EQ(device.GetRecordingDynamicVBO().releasedCount, 1u);
}

// A new object already holds one reference: AddRef makes it two, the first release leaves one, and
// the second frees it, after which data must not be touched. Releasing null has to be accepted.
TEST_F(GfxDeviceServicesTest, SharedDataIsFreedWithTheLastReference)
{
    auto* data = VORUN_NEW(SharedMeshData, kMemGfxDevice)(kMemGfxDevice);
    data->AddRef();
    device.ReleaseSharedMeshData(data);
    EXPECT_EQ(data->refCount.load(), 1);
    device.ReleaseSharedMeshData(data);
    device.ReleaseSharedTextureData(nullptr);
}

TEST_F(GfxDeviceServicesTest, SkinBonesAreWrittenIntoTheBoneBuffer)
{
    GfxBufferDesc desc{};
    desc.size = 128;
    auto* bones = static_cast<RecordingGfxBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    Matrix4x4f matrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    matrices[1][12] = 5.0f;
    SkinMeshInfo* skin = CreateSkinMeshInfo(2, 0);
    skin->boneCount = 2;
    std::copy(matrices, matrices + 2, skin->boneMatrices);
    device.UpdateSkinBonesBuffer(bones, skin);
    float x;
    // Skips one 64-byte matrix, then 12 floats of 4 bytes, to reach element 12 of the second
    // bone's matrix.
    std::memcpy(&x, bones->bytes.data() + 64 + 48, sizeof(x));
    EXPECT_EQ(x, 5.0f);
}

// Records what GPU skinning asks of the built-in compute shader.
class RecordingSkinningShader final : public BuiltinComputeShader
{
  public:
    bool SetValue(FastPropertyName name, int32_t byteCount, const void* source, bool) override
    {
        // Values of any other size are accepted but not recorded. The four raw bytes are copied
        // into the int of the new entry, which emplace_back returns by reference.
        if (byteCount == 4)
            std::memcpy(&values.emplace_back(name.GetName(), 0).second, source, 4);
        return true;
    }
    bool SetBuffer(int32_t kernel, FastPropertyName name, GfxBuffer* buffer, bool) override
    {
        buffers.push_back({kernel, name.GetName(), buffer});
        return true;
    }
    bool Dispatch(int32_t kernel, int32_t x, int32_t y, int32_t z, const ShaderPropertySheet*) override
    {
        dispatches.push_back({kernel, x, y, z});
        return true;
    }
    struct Bound
    {
        int32_t kernel;
        std::string name;
        GfxBuffer* buffer;
    };
    std::vector<std::pair<std::string, int32_t>> values;
    std::vector<Bound> buffers;
    std::vector<std::array<int32_t, 4>> dispatches;
};

// Points at a recorder on the test's stack, so it is replaced for each case and cleared before the
// last call.
RecordingSkinningShader* g_SkinningShader = nullptr;
std::string g_LookedUpName;

BuiltinComputeShader* FindRecordingSkinningShader(const char* name)
{
    g_LookedUpName = name;
    return g_SkinningShader;
}

// In the expected kernels, 1, 2 and 4 bones start at 0, 4 and 8, and channels / 2 is added: 4
// bones with channels 7 give 8 + 3 = 11. Channel masks without bit 0x1, or with a bit above 0x4,
// dispatch nothing. Groups are the vertex count over 64, rounded up: 65 gives 2 and 200 gives 4.
TEST_F(GfxDeviceServicesTest, ComputeSkinningPicksTheKernelOfItsBonesAndChannels)
{
    struct Case
    {
        int32_t bonesPerVertex;
        uint32_t channels;
        int32_t vertexCount;
        int32_t kernel; // -1: nothing is dispatched
        int32_t groups;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 1},   {1, 3, 64, 1, 1},  {1, 5, 65, 2, 2},  {1, 7, 128, 3, 2}, {2, 1, 200, 4, 4},
        {2, 7, 10, 7, 1},  {4, 1, 10, 8, 1},  {4, 3, 10, 9, 1},  {4, 7, 10, 11, 1}, {4, 2, 10, -1, 0},
        {4, 6, 10, -1, 0}, {4, 9, 10, -1, 0}, {1, 0, 10, -1, 0},
    };
    // These are made-up addresses, good for comparing but not for reading, so skinning must hand
    // the buffers on without dereferencing them.
    GfxBuffer* source = reinterpret_cast<GfxBuffer*>(uintptr_t(0x10));
    GfxBuffer* skin = reinterpret_cast<GfxBuffer*>(uintptr_t(0x20));
    GfxBuffer* bones = reinterpret_cast<GfxBuffer*>(uintptr_t(0x30));
    GfxBuffer* out = reinterpret_cast<GfxBuffer*>(uintptr_t(0x40));
    const BuiltinComputeShaderLookup previous = SetBuiltinComputeShaderLookup(&FindRecordingSkinningShader);
    for (const Case& c : cases)
    {
        // A new recorder for each case starts with empty lists, so the size checks below count
        // this case's calls alone.
        RecordingSkinningShader shader;
        g_SkinningShader = &shader;
        device.SkinOnGPUCompute(source, skin, bones, out, c.vertexCount, c.bonesPerVertex, c.channels);
        const std::string where = std::to_string(c.bonesPerVertex) + " bones, channels " + std::to_string(c.channels);
        EXPECT_EQ(g_LookedUpName, "internalskinning.compute");
        if (c.kernel < 0)
        {
            EXPECT_TRUE(shader.dispatches.empty()) << where;
            EXPECT_TRUE(shader.buffers.empty()) << where;
            continue;
        }
        ASSERT_EQ(shader.dispatches.size(), 1u) << where;
        EXPECT_EQ(shader.dispatches[0], (std::array<int32_t, 4>{c.kernel, c.groups, 1, 1})) << where;
        ASSERT_EQ(shader.values.size(), 1u) << where;
        EXPECT_EQ(shader.values[0], std::make_pair(std::string("g_VertCount"), c.vertexCount)) << where;
        ASSERT_EQ(shader.buffers.size(), 4u) << where;
        // The order matters as well: entries are compared by position with the order in which the
        // buffers were bound.
        const std::pair<const char*, GfxBuffer*> expected[] = {
            {"g_mBones", bones}, {"g_SourceVBO", source}, {"g_SourceSkin", skin}, {"g_MeshVertsOut", out}};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(shader.buffers[i].kernel, c.kernel) << where;
            EXPECT_EQ(shader.buffers[i].name, expected[i].first) << where;
            EXPECT_EQ(shader.buffers[i].buffer, expected[i].second) << where;
        }
    }
    // Without the built-in shader nothing happens.
    g_SkinningShader = nullptr;
    // These arguments would otherwise choose kernel 11, so the missing shader is what stops the
    // call. No expectation follows; returning normally is the check.
    device.SkinOnGPUCompute(source, skin, bones, out, 10, 4, 7);
    // The lookup is global and would otherwise keep pointing at this test's function for later
    // tests.
    SetBuiltinComputeShaderLookup(previous);
}

TEST_F(GfxDeviceServicesTest, ConstantBlocksAreUploadedThenFreed)
{
    void* blocks[2] = {};
    const int32_t sizes[2] = {16, 32};
    const int32_t ids[2] = {4, 9};
    // Sizes and ids run parallel to the blocks: 16 bytes for id 4 and 32 for id 9. The second
    // block must also start on a 16-byte boundary.
    device.AllocateTempConstantBuffers(blocks, 2, sizes);
    ASSERT_NE(blocks[0], nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[1]) % 16, 0u);
    JobFence none;
    device.UpdateConstantBuffersAndFree(none, blocks, ids, sizes, 2);
}

TEST_F(GfxDeviceServicesTest, AsyncCommandsRunInOrderOnTheDevice)
{
    struct OrderArg : GfxDeviceAsyncCommandArg
    {
        std::vector<int>* order = nullptr;
        int value = 0;
        // Pushes the negated value, so the completion of a command can be told apart from the
        // command itself in the list.
        void OnComplete() override { order->push_back(-value); }
    };
    std::vector<int> order;
    OrderArg first;
    OrderArg second;
    first.order = second.order = &order;
    first.value = 1;
    second.value = 2;
    GfxDeviceAsyncCommandArg* args[2] = {&first, &second};
    JobFence none;
    device.ExecuteAsync(
        2,
        [](GfxDeviceAsyncCommandArg* arg, const void*)
        { static_cast<OrderArg*>(arg)->order->push_back(static_cast<OrderArg*>(arg)->value); },
        args, nullptr, none);
    // Each command completes before the next one runs; completing them all at the end would give
    // 1, 2, -1, -2. The list is read with no wait, so the commands must have run by the time
    // ExecuteAsync returns.
    EXPECT_EQ(order, (std::vector<int>{1, -1, 2, -2}));
    EXPECT_EQ(first.device, &device);
}

// What a job's callees draw through GetGfxDevice goes to the job's device, not the main device;
// the thread's device is the main one again once the commands ran.
TEST_F(GfxDeviceServicesTest, AsyncCommandsSeeTheirDeviceAsTheThreadsDevice)
{
    struct DeviceArg : GfxDeviceAsyncCommandArg
    {
        GfxDevice* seen = nullptr;
        GfxDevice* seenInside = nullptr;
    };
    DeviceArg first;
    DeviceArg second;
    GfxDeviceAsyncCommandArg* args[2] = {&first, &second};
    RecordingGfxDevice other;
    GfxDevice* const before = GetUncheckedGfxDevice();
    JobFence none;
    device.ExecuteAsync(
        2,
        [](GfxDeviceAsyncCommandArg* arg, const void* other)
        {
            // The pointer passed as shared user data is the second device, which both commands
            // receive; the first device is the one the commands run on.
            auto& seen = *static_cast<DeviceArg*>(arg);
            seen.seen = &GetGfxDevice();
            // A nested scope, as a job running another device's commands, gives its device back.
            {
                RenderJobDeviceScope inner(*static_cast<GfxDevice*>(const_cast<void*>(other)));
                seen.seenInside = GetUncheckedGfxDevice();
            }
            // Clearing the field turns a device that wasn't given back into a failure of the
            // checks on seen after the call.
            if (GetUncheckedGfxDevice() != seen.seen)
                seen.seen = nullptr;
        },
        args, &other, none);
    EXPECT_EQ(first.seen, &device);
    EXPECT_EQ(second.seen, &device);
    EXPECT_EQ(first.seenInside, &other);
    EXPECT_EQ(second.seenInside, &other);
    EXPECT_EQ(GetUncheckedGfxDevice(), before);
}

// Render jobs on the job workers, each with its own device: every draw a job makes through
// GetGfxDevice lands on its job's device only, while the main thread keeps its own.
TEST_F(GfxDeviceServicesTest, JobsOnWorkersDrawOnTheirOwnDevices)
{
    constexpr uint32_t kJobs = 4;
    constexpr int32_t kCallsPerJob = 64;
    struct Run
    {
        // The job index picks the device, so no two jobs touch the same recorder and the draws
        // need no lock.
        RecordingGfxDevice devices[kJobs];
    };
    Run run;
    GfxDevice* const before = GetUncheckedGfxDevice();
    JobFence fence;
    ScheduleParallelJob(
        fence,
        [](void* userData, uint32_t index)
        {
            // The scope is set up inside the job because it has to apply to the worker thread that
            // runs this index.
            RenderJobDeviceScope scope(static_cast<Run*>(userData)->devices[index]);
            for (int32_t k = 0; k < kCallsPerJob; ++k)
                GetGfxDevice().SetViewport(RectInt{int32_t(index), k, 1, 1});
        },
        &run, kJobs, nullptr, 0);
    // Checked before the fence completes, when jobs may still be inside their scopes, and again
    // after them at the end.
    EXPECT_EQ(GetUncheckedGfxDevice(), before);
    // Must come before the recorders are read and before run goes out of scope, since the jobs
    // write into it.
    CompleteFence(fence);
    for (uint32_t j = 0; j < kJobs; ++j)
    {
        EXPECT_EQ(run.devices[j].GetCallsNamed("SetViewport").size(), size_t(kCallsPerJob)) << "job " << j;
        EXPECT_EQ(run.devices[j].GetViewport().x, int32_t(j));
        // Each job sets y from 0 to 63 in order, so the last viewport has y = 63. Together with x
        // and the count of 64, this would reveal a call that landed on another job's device.
        EXPECT_EQ(run.devices[j].GetViewport().y, kCallsPerJob - 1);
    }
    EXPECT_EQ(GetUncheckedGfxDevice(), before);
}

using GfxDeviceServicesDeathTest = GfxDeviceServicesTest;

// Every threadable device frees its sub-programs through the one shared body, which checks the
// thread before it frees anything.
TEST_F(GfxDeviceServicesDeathTest, SubProgramsAreFreedOnlyOnTheRenderThread)
{
    // The expected death comes from an assertion, so without assertions there would be nothing to
    // catch.
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // The job system's threads are already running, and forking alone is unreliable then. This
    // style starts the test binary afresh for the child, which runs this test again up to the
    // death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // On the test's own thread the call must pass and be recorded, which shows that the thread,
    // and not the null argument, triggers the assertion below.
    device.DestroySubProgram(nullptr);
    EXPECT_EQ(device.CountCalls("DestroySubProgram"), 1u);
    EXPECT_DEATH(RunOnAnotherThread([this] { device.DestroySubProgram(nullptr); }),
                 "GfxDeviceServices\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsRenderThread\\(\\)\\) failed: "
                 "called off the render thread");
}
} // namespace
