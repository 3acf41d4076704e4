// Vertex re-layout and compressed-mesh decoding next to plain baselines of the same bytes: a
// memcpy of the vertex block, a loop over FloatToHalf, and a hand-written decoder of the same bit
// vectors with its bit sizes fixed at compile time, writing the same vertex layout. And one
// dynamic-batch geometry job of 64 cubes next to a plain loop of the same transform and index copy.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderNodeBatching.h"
#include "Runtime/Graphics/Mesh/VertexData/PackedBitVector.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Math/FloatConversion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Larger than the 65536 values a 16-bit index can hold, which is why the mesh built below wraps
// its indices.
constexpr uint32_t kVertexCount = 100000;
constexpr uint32_t kChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) |
                               (1u << kVertexChannelTangent) | (1u << kVertexChannelTexCoord0);
constexpr VertexStreamMasks kOneStream = {kChannels, 0, 0, 0};
// Clearing the texture coordinate bit from the first mask and setting it alone in the second keeps
// the two streams disjoint, while together they still cover kChannels.
constexpr VertexStreamMasks kTwoStreams = {kChannels & ~(1u << kVertexChannelTexCoord0), 1u << kVertexChannelTexCoord0,
                                           0, 0};

// Advances the caller's state and returns a value from -1 up to but not including 1. The same seed
// gives the same sequence on each run, so results stay comparable.
float NextValue(uint32_t& state)
{
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the division by 2^24 loses nothing. From state 1 the
    // next state is 1015568748, shifted down to 3967065, which gives about 0.236 and then about
    // -0.527.
    return static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
}

// 100k vertices of position, normal, tangent and texture coordinates, floats in one stream.
VertexData* g_Source = nullptr;
// Set by MakeCompressedMesh during setup. The decompression benchmark writes into it, and the hand
// decoder reads only its vertex layout.
Mesh* g_Mesh = nullptr;
CompressedMesh* g_Compressed = nullptr;

// Builds the shared source on the first call and hands out the same object afterwards. Callers
// take the reference before their timed loop, so the fill is not measured. There is no lock, so
// the first call must not race with another one.
VertexData& Source()
{
    if (g_Source == nullptr)
    {
        g_Source = new VertexData();
        g_Source->Resize(kVertexCount, kChannels, 0, kOneStream, kDefaultVertexChannelFormats);
        uint32_t seed = 1;
        // The whole block is filled as one float array, without regard to channels; this fits
        // because the channels here are floats in a single stream.
        auto* floats = reinterpret_cast<float*>(g_Source->GetDataPtr());
        for (uint64_t i = 0; i < g_Source->GetDataSize() / 4; ++i)
            floats[i] = NextValue(seed);
    }
    return *g_Source;
}

void BM_VertexDataResizeOneStreamToTwo(benchmark::State& state)
{
    const VertexData& source = Source();
    // Declared outside the loop so that each result lives until the next paused section replaces
    // it.
    std::unique_ptr<VertexData> data;
    for (auto _ : state)
    {
        // The copy of the source (and the release of the last result) stay outside the timing.
        state.PauseTiming();
        data = std::make_unique<VertexData>(source);
        state.ResumeTiming();
        data->Resize(kVertexCount, 0, 0, kTwoStreams, kDefaultVertexChannelFormats);
        // Together these two calls make the compiler treat the written block as observed, so it
        // can't drop the work being timed.
        benchmark::DoNotOptimize(data->GetDataPtr());
        benchmark::ClobberMemory();
    }
    // Counts the source size once per iteration, the same figure the memcpy baselines report, so
    // the rates can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.GetDataSize()));
}

void BM_MemcpyOfTheVertexBytes(benchmark::State& state)
{
    const VertexData& source = Source();
    // Allocated and zero-filled before the loop, so the timed copies write into memory that has
    // already been touched.
    std::vector<uint8_t> destination(source.GetDataSize());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.GetDataPtr(), source.GetDataSize());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.GetDataSize()));
}

// The same bytes into a new block each time, as the re-layout makes one.
void BM_MemcpyIntoANewBlock(benchmark::State& state)
{
    const VertexData& source = Source();
    for (auto _ : state)
    {
        // Allocation and release both sit inside the timing, so the difference from the reused
        // destination shows what a new block costs.
        auto* destination = static_cast<uint8_t*>(std::malloc(source.GetDataSize()));
        std::memcpy(destination, source.GetDataPtr(), source.GetDataSize());
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
        std::free(destination);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.GetDataSize()));
}

// The same, with the block from the engine's allocator under the vertex-data label, as the
// re-layout takes it.
void BM_MemcpyIntoANewEngineBlock(benchmark::State& state)
{
    const VertexData& source = Source();
    for (auto _ : state)
    {
        // The 16 bytes beyond the data are allocated but not written by the copy.
        auto* destination = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(kMemVertexData, source.GetDataSize() + 16, 32));
        std::memcpy(destination, source.GetDataPtr(), source.GetDataSize());
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
        VORUN_FREE(kMemVertexData, destination);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.GetDataSize()));
}

// Converts the source to half precision with the stream arrangement unchanged. It reports vertices
// instead of bytes, since input and output differ in size: 12 floats (48 bytes) become 14 halves
// (28 bytes).
void BM_VertexDataResizeToFloat16(benchmark::State& state)
{
    const VertexData& source = Source();
    VertexChannelFormats halves;
    // The format table is an array and can't be assigned, so it is copied whole; channels not
    // overridden below keep their default format.
    std::memcpy(halves, kDefaultVertexChannelFormats, sizeof(halves));
    // Four halves take 8 bytes where three would take 6, so position and normal gain a component
    // and each attribute stays a multiple of four bytes.
    halves[kVertexChannelPosition] = {kVertexFormatFloat16, 4};
    halves[kVertexChannelNormal] = {kVertexFormatFloat16, 4};
    halves[kVertexChannelTangent] = {kVertexFormatFloat16, 4};
    halves[kVertexChannelTexCoord0] = {kVertexFormatFloat16, 2};
    std::unique_ptr<VertexData> data;
    for (auto _ : state)
    {
        // The copy of the source (and the release of the last result) stay outside the timing.
        state.PauseTiming();
        data = std::make_unique<VertexData>(source);
        state.ResumeTiming();
        data->Resize(kVertexCount, kChannels, 0, kOneStream, halves);
        benchmark::DoNotOptimize(data->GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertexCount);
}

// The same components through FloatToHalf: 3 + 3 + 4 + 2 floats in, padded to 4 + 4 + 4 + 2 halves.
template <bool NewEngineBlock> void BM_FloatToHalfLoop(benchmark::State& state)
{
    const VertexData& source = Source();
    const size_t halves = static_cast<size_t>(kVertexCount) * 14;
    // Allocated in both instantiations, but written only when NewEngineBlock is false.
    std::vector<uint16_t> reused(halves);
    const uint32_t stride = source.GetStream(0).stride;
    for (auto _ : state)
    {
        uint16_t* destination = NewEngineBlock
                                    ? static_cast<uint16_t*>(VORUN_MALLOC_ALIGNED(kMemVertexData, halves * 2 + 16, 32))
                                    : reused.data();
        const uint8_t* in = source.GetDataPtr();
        uint16_t* out = destination;
        for (uint32_t v = 0; v < kVertexCount; ++v, in += stride, out += 14)
        {
            // The fixed indices rely on the source's packing: position at floats 0 to 2, normal at
            // 3 to 5, tangent at 6 to 9 and texture coordinates at 10 and 11. Changing kChannels
            // or the source formats means changing them too.
            const auto* f = reinterpret_cast<const float*>(in);
            out[0] = FloatToHalf(f[0]);
            out[1] = FloatToHalf(f[1]);
            out[2] = FloatToHalf(f[2]);
            // This is 1.0 as a half: the exponent field is 15, equal to the bias, and the mantissa
            // is 0. The position's added component is thus 1, while the normal's is 0.
            out[3] = 0x3c00;
            out[4] = FloatToHalf(f[3]);
            out[5] = FloatToHalf(f[4]);
            out[6] = FloatToHalf(f[5]);
            out[7] = 0;
            for (int k = 0; k < 4; ++k)
                out[8 + k] = FloatToHalf(f[6 + k]);
            out[12] = FloatToHalf(f[10]);
            out[13] = FloatToHalf(f[11]);
        }
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
        // The condition is a template constant, so the branch costs nothing at run time; the
        // reused buffer is released by its vector instead.
        if (NewEngineBlock)
            VORUN_FREE(kMemVertexData, destination);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertexCount);
}

// The compressed form of a 100k-vertex mesh with positions, normals, texture coordinates and
// triangles (indices below 65536, as the compressed form stores 16-bit indices).
constexpr uint32_t kPositionBits = 16;
// These sizes become template arguments of the hand decoder. MakeCompressedMesh compares them with
// what the compressor really chose.
constexpr uint32_t kNormalBits = 8;
constexpr uint32_t kUVBits = 10;
constexpr uint32_t kIndexBits = 16;
constexpr uint32_t kIndexCount = 3 * kVertexCount;

// Fills a mesh with repeatable data, compresses it, and decompresses it once back into the same
// mesh. Returns false when a bit size differs from the constants above or when the decompression
// fails.
bool MakeCompressedMesh()
{
    g_Mesh =
        static_cast<Mesh*>(Object::Produce(nullptr, Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions(kVertexCount), normals(kVertexCount);
    std::vector<float> uv(2 * kVertexCount);
    uint32_t seed = 7;
    for (uint32_t v = 0; v < kVertexCount; ++v)
    {
        positions[v] = Vector3f(NextValue(seed) * 0.5f, NextValue(seed) * 0.5f, NextValue(seed) * 0.5f);
        // Adding 2 puts z between 1 and 3 before normalizing, so the length is never zero and each
        // normal points towards positive z.
        normals[v] = Normalize(Vector3f(NextValue(seed), NextValue(seed), NextValue(seed) + 2.0f));
        uv[2 * v] = NextValue(seed) * 0.5f + 0.5f;
        uv[2 * v + 1] = NextValue(seed) * 0.5f + 0.5f;
    }
    g_Mesh->SetVertices(positions.data(), kVertexCount);
    g_Mesh->SetNormals(normals.data(), kVertexCount);
    g_Mesh->SetUV(0, uv.data(), 2, kVertexCount);
    std::vector<uint32_t> indices(kIndexCount);
    // Triangle t uses vertices t, t + 1 and t + 2, wrapped to 16 bits. For i = 7 that is 2 + 1 =
    // 3; the last index would be 99999 + 2 = 100001 and wraps to 34465.
    for (uint32_t i = 0; i < kIndexCount; ++i)
        indices[i] = (i / 3 + i % 3) % 65536u;
    indices[0] = 65535; // the largest value fixes 16 bits
    g_Mesh->SetIndices(indices.data(), kIndexCount, 0, 0, kSetIndices32Bit, 0);
    g_Compressed = new CompressedMesh();
    MeshCompressionSettings settings;
    GetMeshCompressionSettings(2, settings);
    g_Compressed->Compress(*g_Mesh, settings);
    // A reader with the wrong width would decode garbage without any error, so the sizes are
    // checked before a benchmark can use them. The message leaves out the sign vector: if it
    // prints 16 8 10 16, the sign size is the one that differs.
    const bool fixedSizes =
        g_Compressed->m_Vertices.m_BitSize == kPositionBits && g_Compressed->m_Normals.m_BitSize == kNormalBits &&
        g_Compressed->m_UV.m_BitSize == kUVBits && g_Compressed->m_Triangles.m_BitSize == kIndexBits &&
        g_Compressed->m_NormalSigns.m_BitSize == 1;
    if (!fixedSizes)
        std::fprintf(stderr, "bit sizes %d %d %d %d\n", g_Compressed->m_Vertices.m_BitSize,
                     g_Compressed->m_Normals.m_BitSize, g_Compressed->m_UV.m_BitSize,
                     g_Compressed->m_Triangles.m_BitSize);
    // The decompression runs only if the sizes match. It also leaves g_Mesh with the vertex layout
    // that the hand decoder later copies its offsets and strides from.
    return fixedSizes && g_Compressed->Decompress(*g_Mesh);
}

// Decodes into the same mesh on each iteration, so it measures repeated decompression over an
// already filled mesh, not into a new one.
void BM_CompressedMeshDecompress(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_Compressed->Decompress(*g_Mesh);
        benchmark::DoNotOptimize(g_Mesh->GetVertexData().GetDataPtr());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertexCount);
    // kIsRate divides the total by the elapsed time, giving vertices per second under the same
    // counter name as the hand decoder.
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kVertexCount, benchmark::Counter::kIsRate);
}

// Reads items of a fixed bit size from a packed vector, 64 bits at a time.
template <uint32_t Bits> struct FixedBitReader
{
    // Keeps a pointer into the array without copying it, so the array must outlive the reader and
    // must not be resized meanwhile.
    explicit FixedBitReader(const dynamic_array<uint8_t>& data) : bytes(data.data()), size(data.size()) {}
    // Returns the next item, lowest bits first, and moves on by Bits. With Bits = 10 the third
    // item starts at bit 20: the window is loaded from byte 2, shifted by 4 and masked with 1023.
    // There is no end check, so callers must not ask for more items than the vector holds.
    uint32_t Next()
    {
        const size_t byte = static_cast<size_t>(bit >> 3);
        uint64_t window = 0;
        // Near the end only the remaining bytes are copied and the rest of the window stays zero:
        // with size 10 and byte 5, five bytes are read instead of eight. Taking the first byte as
        // the lowest bits assumes a little-endian machine.
        std::memcpy(&window, bytes + byte, byte + 8 <= size ? 8 : size - byte);
        const uint32_t value = static_cast<uint32_t>((window >> (bit & 7)) & ((uint64_t(1) << Bits) - 1));
        bit += Bits;
        return value;
    }
    const uint8_t* bytes;
    size_t size;
    uint64_t bit = 0;
};

// Reads kVertexCount groups of consecutive values and writes each group as floats at the start of
// a vertex, leaving the other bytes of the stride alone.
template <uint32_t Bits> void DecodeFloats(const PackedFloatVector& vector, uint8_t* out, uint32_t stride, int items)
{
    FixedBitReader<Bits> reader(vector.m_Data);
    // Maps 0 to the start and the largest code to start plus range. With 10 bits, start 0 and
    // range 1, code 512 becomes 512 / 1023, about 0.5005. The arithmetic stays in double and is
    // rounded to float once per value.
    const double step = static_cast<double>(vector.m_Range) / ((1u << Bits) - 1);
    const double start = vector.m_Start;
    for (uint32_t v = 0; v < kVertexCount; ++v, out += stride)
    {
        for (int k = 0; k < items; ++k)
        {
            const float value = static_cast<float>(step * reader.Next() + start);
            std::memcpy(out + 4 * k, &value, 4);
        }
    }
}

// Decodes indices, positions, texture coordinates and normals in turn, using one reader per
// vector. The offsets come from the mesh that setup decompressed, so the output has the same
// vertex layout.
void BM_HandDecoderOfTheSameVectors(benchmark::State& state)
{
    const VertexData& layout = g_Mesh->GetVertexData();
    const CompressedMesh& c = *g_Compressed;
    for (auto _ : state)
    {
        // The same allocations as the decoder makes: the vertex block and the index buffer.
        std::vector<uint8_t> vertices(layout.GetDataSize());
        std::vector<uint16_t> indices(kIndexCount);
        FixedBitReader<kIndexBits> indexReader(c.m_Triangles.m_Data);
        for (uint32_t i = 0; i < kIndexCount; ++i)
            indices[i] = static_cast<uint16_t>(indexReader.Next());
        // Positions and normals are both stepped with stream 0's stride from the start of the
        // block, so they must lie in that stream. Texture coordinates look up their own stream and
        // add its offset.
        const uint32_t stride = layout.GetStream(0).stride;
        DecodeFloats<kPositionBits>(c.m_Vertices, vertices.data() + layout.GetChannel(kVertexChannelPosition).offset,
                                    stride, 3);
        const VertexStream& uvStream = layout.GetStream(layout.GetChannel(kVertexChannelTexCoord0).stream);
        DecodeFloats<kUVBits>(c.m_UV,
                              vertices.data() + uvStream.offset + layout.GetChannel(kVertexChannelTexCoord0).offset,
                              uvStream.stride, 2);
        FixedBitReader<kNormalBits> normals(c.m_Normals.m_Data);
        FixedBitReader<1> signs(c.m_NormalSigns.m_Data);
        // x and y are packed alternately in one vector with a shared start and range, so one step
        // serves both.
        const double step = static_cast<double>(c.m_Normals.m_Range) / ((1u << kNormalBits) - 1);
        uint8_t* out = vertices.data() + layout.GetChannel(kVertexChannelNormal).offset;
        for (uint32_t v = 0; v < kVertexCount; ++v, out += stride)
        {
            float x = static_cast<float>(step * normals.Next() + c.m_Normals.m_Start);
            float y = static_cast<float>(step * normals.Next() + c.m_Normals.m_Start);
            // Only x and y are stored; z follows from the unit length. Quantizing can push x and y
            // just outside the unit circle: 0.8 and 0.61 give zz = -0.0121. Then z stays 0 and
            // both are divided by about 1.006, giving about 0.795 and 0.606, which avoids the
            // square root of a negative number.
            const float zz = 1 - x * x - y * y;
            float z = 0;
            if (zz >= 0)
                z = std::sqrt(zz);
            else
            {
                const float length = std::sqrt(x * x + y * y);
                x /= length;
                y /= length;
            }
            // A 0 bit means negative z. The bit is read for each vertex, even when z is 0, because
            // skipping one would shift the signs of all later vertices.
            if (signs.Next() == 0)
                z = -z;
            const float normal[3] = {x, y, z};
            std::memcpy(out, normal, 12);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertexCount);
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kVertexCount, benchmark::Counter::kIsRate);
}

// 64 cubes of 24 vertices (position, normal, texture coordinates 0: 32 bytes) and 36 indices.
constexpr uint32_t kCubeMeshes = 64;
constexpr uint32_t kCubeVertices = 24;
constexpr uint32_t kCubeIndices = 36;
constexpr uint32_t kCubeStride = 32;

// Input and output buffers for one batch. All 64 entries share one mesh of 192 floats and differ
// only in their matrix. The outputs have room for 1536 vertices (49152 bytes) and 2304 indices.
struct CubeBatch
{
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    std::vector<Matrix4x4f> matrices;
    std::vector<uint8_t> vertexOut;
    std::vector<uint16_t> indexOut;

    CubeBatch()
        : vertices(kCubeVertices * kCubeStride / 4), indices(kCubeIndices), matrices(kCubeMeshes),
          vertexOut(kCubeMeshes * kCubeVertices * kCubeStride), indexOut(kCubeMeshes * kCubeIndices)
    {
        uint32_t seed = 7;
        // The vertex values are random, not cube corners; only the counts and the index pattern
        // are those of a cube. The fixed seed gives both batch benchmarks identical input.
        for (float& value : vertices)
            value = NextValue(seed);
        for (uint32_t face = 0; face < 6; ++face)
        {
            const uint16_t q = static_cast<uint16_t>(face * 4);
            // Two triangles share the diagonal of each face's four vertices. Face 2 starts at 8
            // and gives 8, 9, 10, 8, 10, 11; the highest index is 23.
            const uint16_t quad[6] = {q, uint16_t(q + 1), uint16_t(q + 2), q, uint16_t(q + 2), uint16_t(q + 3)};
            std::memcpy(&indices[face * 6], quad, sizeof(quad));
        }
        for (uint32_t m = 0; m < kCubeMeshes; ++m)
        {
            matrices[m].SetTRS(Vector3f(float(m), 2.0f, -3.0f), Quaternionf::identity, Vector3f(1.5f, 1.5f, 1.5f));
        }
    }
};

// Fills one job's input once, outside the timing, then runs the job repeatedly over the same
// outputs. The job data holds pointers into the CubeBatch, which must therefore stay alive and
// unresized until the loop ends.
void BM_FillDynamicBatchJobOf64Cubes(benchmark::State& state)
{
    CubeBatch cubes;
    DynamicBatchJobData* data = AllocateDynamicBatchJobData(1);
    DynamicBatchJobInput& input = data->inputs[0];
    input = {};
    input.vertexStride = kCubeStride;
    input.meshCount = kCubeMeshes;
    for (uint32_t m = 0; m < kCubeMeshes; ++m)
    {
        DynamicBatchMeshEntry& entry = input.meshes[m];
        entry.worldMatrix = cubes.matrices[m];
        entry.indexSource = cubes.indices.data();
        entry.vertexData = reinterpret_cast<const uint8_t*>(cubes.vertices.data());
        entry.indexCount = kCubeIndices;
        entry.vertexCount = kCubeVertices;
        // Position and normal take 12 bytes each, so the texture coordinates start at byte 24 and
        // their two floats complete the 32-byte stride.
        entry.attributeOffset = 24;
        entry.attributeSize = 8;
        entry.attributeStride = kCubeStride;
        entry.geometryStride = kCubeStride;
        entry.transformFlags = kTransformSourceNormal;
    }
    data->tasks[0] = {cubes.vertexOut.data(),
                      cubes.indexOut.data(),
                      int32_t(kCubeMeshes * kCubeVertices),
                      int32_t(kCubeMeshes * kCubeIndices),
                      int32_t(kCubeStride),
                      2};
    for (auto _ : state)
    {
        // Called directly on the benchmark's thread, so no scheduling cost is included.
        FillDynamicBatchJob(data, 0);
        benchmark::DoNotOptimize(cubes.vertexOut.data());
        benchmark::DoNotOptimize(cubes.indexOut.data());
        benchmark::ClobberMemory();
    }
    FreeDynamicBatchJobData(data);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCubeMeshes);
}

// Calls TransformVertices with the same matrices, strides and attribute range that the job's
// entries describe, then rebases the indices by hand.
void BM_PlainLoopOfTransformAndRebasedIndices(benchmark::State& state)
{
    CubeBatch cubes;
    for (auto _ : state)
    {
        uint8_t* vertexWrite = cubes.vertexOut.data();
        uint16_t* indexWrite = cubes.indexOut.data();
        for (uint32_t m = 0; m < kCubeMeshes; ++m)
        {
            const auto* source = reinterpret_cast<const uint8_t*>(cubes.vertices.data());
            TransformVertices(vertexWrite, cubes.matrices[m], kCubeVertices, source, kCubeStride, source + 24,
                              kCubeStride, 8, kTransformSourceNormal, 0xFFFFFFFFu);
            // Each cube's indices must point at its own vertices in the merged buffer. For cube 2
            // the base is 48, so index 5 becomes 53. The largest result is 63 * 24 + 23 = 1535,
            // well within 16 bits.
            const uint16_t base = static_cast<uint16_t>(m * kCubeVertices);
            for (uint32_t i = 0; i < kCubeIndices; ++i)
                indexWrite[i] = static_cast<uint16_t>(cubes.indices[i] + base);
            vertexWrite += kCubeVertices * kCubeStride;
            indexWrite += kCubeIndices;
        }
        benchmark::DoNotOptimize(cubes.vertexOut.data());
        benchmark::DoNotOptimize(cubes.indexOut.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCubeMeshes);
}
} // namespace

BENCHMARK(BM_VertexDataResizeOneStreamToTwo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfTheVertexBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyIntoANewBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyIntoANewEngineBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VertexDataResizeToFloat16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatToHalfLoop<false>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatToHalfLoop<true>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressedMeshDecompress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandDecoderOfTheSameVectors)->Unit(benchmark::kMicrosecond);
// The two cube benchmarks keep the library's default unit, nanoseconds, while the others report
// microseconds.
BENCHMARK(BM_FillDynamicBatchJobOf64Cubes);
BENCHMARK(BM_PlainLoopOfTransformAndRebasedIndices);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       // The mesh class must be registered before
                                       // MakeCompressedMesh produces a mesh from it.
                                       InitializeObjectModel(&RegisterMeshClass);
                                       return MakeCompressedMesh();
                                   },
                                   []
                                   {
                                       g_Mesh->CleanupOnMainThread();
                                       DestroySingleObject(g_Mesh);
                                       delete g_Compressed;
                                       // Still null when no benchmark that was run asked for the
                                       // source; deleting null does nothing.
                                       delete g_Source;
                                       // Comes last, after the mesh that was produced through the
                                       // object model has been destroyed.
                                       CleanupObjectModel();
                                   }});
}
