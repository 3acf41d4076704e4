/*
 * Checks the CPU mesh particle generator by filling a particle store with known values, running
 * the generator or its vertex writer over tiny meshes, and reading the output bytes back at known
 * offsets. One fixture turns a mesh into the generator's source and settings; its store and frame
 * are state the helpers share, so a test fills the store before it generates. Output buffers start
 * as 0xCD bytes, which tells memory left alone from memory zeroed or written. A derived fixture
 * does the same for instance records, and the last test calls the transform functions directly,
 * without a mesh.
 */
#include "Modules/ParticleSystem/Renderer/ParticleMeshGeometry.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// GoogleTest builds a new fixture for each test, so a store or frame changed by one test does not
// reach the next. The meshes come from `objects` and must stay alive while a source made from them
// is in use.
class ParticleMeshGeometryTest : public testing::Test
{
  protected:
    RendererTestObjects objects;
    ParticleStore store{MemLabelId(kMemDefault)};
    ParticleFrameParameters frame;

    // A mesh of `count` vertices at (j, 0, 0) with triangles (0, 1, 2), (1, 2, 3) ...
    Mesh& MakeMesh(uint32_t count, uint32_t triangles)
    {
        Mesh& mesh = objects.MakeObject<Mesh>();
        std::vector<Vector3f> positions;
        for (uint32_t j = 0; j < count; ++j)
            positions.push_back(Vector3f(float(j), 0, 0));
        mesh.SetVertices(positions.data(), count);
        mesh.SetSubMeshCount(1, false);
        std::vector<uint16_t> indices;
        // The remainder keeps the indices inside the mesh however small it is: one vertex gives
        // the triangle (0, 0, 0), while four vertices and two triangles give (0, 1, 2) and (1, 2,
        // 3).
        for (uint32_t t = 0; t < triangles; ++t)
            for (uint32_t k = 0; k < 3; ++k)
                indices.push_back(uint16_t((t + k) % count));
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, 0, 0, 0);
        return mesh;
    }

    // The source borrows pointers into the mesh's shared data and owns nothing. Take it after the
    // mesh has its final vertices and indices, as the counts and the index pointer are read here
    // once.
    static ParticleMeshSource Source(const Mesh& mesh)
    {
        const SharedMeshData& shared = mesh.GetSharedMeshData();
        ParticleMeshSource source;
        source.mesh = &shared;
        source.vertexCount = shared.vertexData.GetVertexCount();
        // Sub-mesh 0 is the one drawn, and its start is a byte offset into the index buffer, not
        // an index number.
        source.indices = shared.indexBuffer.data() + shared.subMeshes[0].firstByte;
        source.indexCount = shared.subMeshes[0].indexCount;
        source.indexFormat = shared.indexFormat == 1 ? kParticleIndexFormat32 : kParticleIndexFormat16;
        source.baseVertex = shared.subMeshes[0].baseVertex;
        return source;
    }

    // The renderer's settings for a mesh of these channels (custom streams when listed).
    static ParticleRendererSettings Settings(const Mesh& mesh, const ParticleStreamList* custom = nullptr)
    {
        // The layout comes from the same builder the renderer's preparation provides, so the
        // stream list, the stride and the UV set count agree with each other. A test that
        // overrides one of them afterwards has to keep the others in step.
        ParticleLayoutInputs inputs;
        inputs.meshMode = true;
        inputs.hasMesh = true;
        inputs.meshChannels = mesh.GetAvailableChannels();
        inputs.useCustomStreams = custom != nullptr;
        inputs.customStreams = custom;
        ParticleVertexLayout layout;
        BuildParticleVertexLayout(inputs, layout);
        ParticleRendererSettings settings;
        settings.m_RenderMode = kParticleRenderModeMesh;
        settings.m_RenderAlignment = kParticleRenderAlignmentWorld;
        settings.m_UseCustomVertexStreams = custom != nullptr;
        settings.activeStreams = layout.active;
        settings.vertexStride = layout.vertexStride;
        settings.customStride = layout.customStride;
        settings.uvSetCount = layout.uvSetCount;
        const AABB& bounds = mesh.GetBounds();
        // The pivot is measured in units of these bounds, so a test with a pivot sets them by hand
        // when it needs a known depth.
        settings.meshBoundsMin = bounds.m_Center - bounds.m_Extent;
        settings.meshBoundsMax = bounds.m_Center + bounds.m_Extent;
        return settings;
    }

    // `count` particles of size 1 at (10 i, 0, 0), seed i, colour (200, 100, 50, 255).
    void Fill(size_t count)
    {
        // Without 3D rotation and 3D size the transform reads just rotation[2] and size[0], so the
        // other axes of those two are not set. Age 50 stays below the 100 at which a particle
        // collapses to a point, and a test that wants the collapse overwrites the age after this
        // call.
        store.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                store.position[axis][i] = axis == 0 ? 10.0f * float(i) : 0.0f;
                store.velocity[axis][i] = 0.0f;
                store.animatedVelocity[axis][i] = 0.0f;
            }
            store.rotation[2][i] = 0.0f;
            store.size[0][i] = 1.0f;
            store.agePercent[i] = 50.0f;
            store.randomSeed[i] = uint32_t(i);
            store.color[i] = ColorRGBA32(200, 100, 50, 255);
        }
    }

    // What one run left behind: the whole reserved buffers, including the part past the last
    // particle, and the counts the generator returned.
    struct Output
    {
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        ParticleMeshGeometryResult result;

        // Reads the first 12 bytes of a vertex, so it holds for layouts that start with the
        // position. The copy by memcpy avoids reading a Vector3f through a byte pointer that may
        // not be aligned for it.
        Vector3f Position(size_t vertex, size_t stride) const
        {
            Vector3f p;
            std::memcpy(&p, vertices.data() + vertex * stride, sizeof(p));
            return p;
        }
    };

    // Runs the generator over the store in storage order, with 16-bit output indices. The
    // capacities size the buffers and are also passed as the job's reservation, so a test can make
    // either one the limit; `wide` says whether the device takes 32-bit indices.
    Output Generate(const std::vector<ParticleMeshSource>& meshes, const ParticleRendererSettings& settings,
                    uint32_t vertexCapacity, uint32_t indexCapacity, bool wide = true)
    {
        Output out;
        out.vertices.assign(size_t(vertexCapacity) * settings.vertexStride, 0xCD);
        // The index fill differs from zero, so an expected zero past the last triangle proves that
        // the generator cleared it.
        out.indices.assign(indexCapacity, 0xCDCD);
        ParticleMeshGeometryInputs inputs;
        inputs.meshes = meshes.data();
        inputs.meshCount = uint32_t(meshes.size());
        inputs.supports32BitIndices = wide;
        inputs.vertexCapacity = vertexCapacity;
        inputs.indexCapacity = indexCapacity;
        out.result =
            GenerateMeshParticleGeometry(inputs, frame, store, settings, out.vertices.data(), out.indices.data());
        return out;
    }
};

TEST_F(ParticleMeshGeometryTest, GenerationStopsAtTheVertexLimitAndTheReservedCounts)
{
    // The large vertex count lets few particles reach the limit: each copy adds 1000 vertices and
    // 3 indices, so 65 copies make 65000 vertices.
    const Mesh& mesh = MakeMesh(1000, 1);
    const ParticleRendererSettings settings = Settings(mesh);
    Fill(100);
    // A 16-bit device: the 66th particle would reach 66000 >= 65535.
    const Output narrow = Generate({Source(mesh)}, settings, 70000, 300, false);
    EXPECT_EQ(narrow.result.particlesWritten, 65u);
    EXPECT_EQ(narrow.result.verticesWritten, 65000u);
    // The 65th copy starts after 64 others, so its first index is 0 + 64 * 1000 = 64000. The slot
    // after its triangle belongs to the 66th particle, which is not written.
    EXPECT_EQ(narrow.indices[64 * 3], 64000u);
    EXPECT_EQ(narrow.indices[65 * 3], 0u) << "the rest of the index range is zeroed";

    // Less reserved than the device allows: the generator keeps within the reservation.
    const Output reserved = Generate({Source(mesh)}, settings, 2500, 300);
    // A particle is written whole or not at all: 2500 vertices hold two copies of 1000 and the
    // remaining 500 stay unused. In the same way 7 indices hold two triangles with one index left
    // over.
    EXPECT_EQ(reserved.result.particlesWritten, 2u);
    const Output fewIndices = Generate({Source(mesh)}, settings, 70000, 7);
    EXPECT_EQ(fewIndices.result.particlesWritten, 2u);
}

TEST_F(ParticleMeshGeometryTest, PivotAgeAndMeshChoicePlaceTheVertices)
{
    // Mesh 0: one vertex at the origin; mesh 1: two vertices, bounds 2 deep in z together.
    Mesh& single = MakeMesh(1, 1);
    // Built by hand because MakeMesh lays its vertices along x, while here the pivot works along
    // z. Its second triangle corner repeats, which is enough to check the index offsets.
    Mesh& pair = objects.MakeObject<Mesh>();
    const Vector3f pairPositions[2] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    pair.SetVertices(pairPositions, 2);
    pair.SetSubMeshCount(1, false);
    const uint16_t pairIndices[3] = {0, 1, 1};
    pair.SetIndices(pairIndices, 3, 0, 0, 0, 0);
    ParticleRendererSettings settings = Settings(single);
    // Both meshes share one pair of bounds, set here instead of those of the single-vertex mesh,
    // which have no depth and would make the pivot offset zero.
    settings.meshBoundsMin = Vector3f(0, 0, -1);
    settings.meshBoundsMax = Vector3f(0, 0, 1);
    settings.m_Pivot = Vector3f(0, 0, 1);
    // Seeds 0, 1, 2 choose meshes 0, 1, 0 of two.
    Fill(3);
    // Set after Fill, which gives the particles age 50.
    store.agePercent[2] = 100.0f;
    const Output out = Generate({Source(single), Source(pair)}, settings, 16, 16);
    const size_t stride = settings.vertexStride;
    ASSERT_EQ(out.result.particlesWritten, 3u);
    EXPECT_EQ(out.result.verticesWritten, 4u);
    // A pivot of 1 along bounds 2 deep moves the mesh by -2 in z. The single vertex goes from 0 to
    // -2, and the pair's vertices at -1 and 1 go to -3 and -1, around x = 10 for particle 1.
    EXPECT_EQ(out.Position(0, stride), Vector3f(0, 0, -2));
    EXPECT_EQ(out.Position(1, stride), Vector3f(10, 0, -3));
    EXPECT_EQ(out.Position(2, stride), Vector3f(10, 0, -1));
    // Age 100 collapses onto the particle's position but is still written.
    EXPECT_EQ(out.Position(3, stride), Vector3f(20, 0, 0));
    // The running vertex count before the three particles is 0, 1 and 3. Mesh 1's triangle (0, 1,
    // 1) therefore becomes (1, 2, 2), and the last copy of mesh 0 becomes (3, 3, 3).
    const uint16_t expected[9] = {0, 0, 0, 1, 2, 2, 3, 3, 3};
    EXPECT_TRUE(std::equal(expected, expected + 9, out.indices.begin()));
}

TEST_F(ParticleMeshGeometryTest, SortedParticlesAreWrittenInDrawOrder)
{
    const Mesh& mesh = MakeMesh(1, 1);
    const ParticleRendererSettings settings = Settings(mesh);
    Fill(3);
    // The sort keys are all equal, so the expected order can come from nothing but the sequence of
    // the entries: particles 2, 0, 1 at x = 20, 0, 10.
    const ParticleSortEntry order[3] = {{2, 0.0f}, {0, 0.0f}, {1, 0.0f}};
    Output out;
    out.vertices.assign(3 * settings.vertexStride, 0xCD);
    out.indices.assign(9, 0xCDCD);
    const ParticleMeshSource source = Source(mesh);
    // Filled by hand because Generate passes no draw order. The capacities match three particles
    // of one vertex and three indices exactly, so an exact fit must also be accepted.
    ParticleMeshGeometryInputs inputs;
    inputs.meshes = &source;
    inputs.meshCount = 1;
    inputs.vertexCapacity = 3;
    inputs.indexCapacity = 9;
    inputs.order = order;
    GenerateMeshParticleGeometry(inputs, frame, store, settings, out.vertices.data(), out.indices.data());
    for (size_t n = 0; n < 3; ++n)
        EXPECT_EQ(out.Position(n, settings.vertexStride), Vector3f(10.0f * float(order[n].index), 0, 0)) << n;
}

TEST_F(ParticleMeshGeometryTest, TheSubMeshBaseVertexOffsetsEachCopysIndices)
{
    Mesh& mesh = MakeMesh(3, 1);
    const uint16_t indices[3] = {0, 1, 0};
    // Replaces the indices from MakeMesh and sets the base vertex, the last argument, to 1. It has
    // to come before Source, which copies the base vertex.
    ASSERT_TRUE(mesh.SetIndices(indices, 3, 0, 0, 0, 1));
    Fill(2);
    const Output out = Generate({Source(mesh)}, Settings(mesh), 6, 6);
    // Each index gets the base vertex and then the running vertex count: (0, 1, 0) becomes (1, 2,
    // 1) for the first copy and, with 3 vertices before it, (4, 5, 4) for the second.
    EXPECT_EQ(out.indices, (std::vector<uint16_t>{1, 2, 1, 4, 5, 4}));
}

TEST_F(ParticleMeshGeometryTest, ColoursNormalsAndUVSetsFollowTheMeshChannels)
{
    // Each case lists which channels the mesh has and what the vertex must then hold. The vertex
    // layout stays the same in all cases, so a missing channel has to be filled in and cannot be
    // skipped.
    struct Case
    {
        const char* name;
        bool normals;
        bool colors;
        int uvSets;
        Vector3f normal;
        ColorRGBA32 color;
        float uv1[4];
    };
    // With mesh colours the result is the product of both colours over 255: red is 128 * 200 / 255
    // = 100, green 255 * 100 / 255 = 100 and blue 0. Without them the particle's colour stands
    // unchanged. A missing normal is written as zero.
    const Case cases[] = {
        {"all channels", true, true, 2, Vector3f(0, 1, 0), ColorRGBA32(100, 100, 0, 255), {0.5f, 0.75f, 0, 0}},
        {"no normals or colours",
         false,
         false,
         2,
         Vector3f(0, 0, 0),
         ColorRGBA32(200, 100, 50, 255),
         {0.5f, 0.75f, 0, 0}},
        {"set 1 repeats set 0", true, true, 1, Vector3f(0, 1, 0), ColorRGBA32(100, 100, 0, 255), {0.25f, 0.125f, 0, 0}},
        {"no UV sets", true, true, 0, Vector3f(0, 1, 0), ColorRGBA32(100, 100, 0, 255), {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = MakeMesh(1, 1);
        const Vector3f normal(0, 1, 0);
        const ColorRGBA32 color(128, 255, 0, 255);
        const float uv0[2] = {0.25f, 0.125f};
        const float uv1[2] = {0.5f, 0.75f};
        if (c.normals)
            mesh.SetNormals(&normal, 1);
        if (c.colors)
            mesh.SetColors(&color, 1);
        if (c.uvSets >= 1)
            mesh.SetUV(0, uv0, 2, 1);
        if (c.uvSets >= 2)
            mesh.SetUV(1, uv1, 2, 1);
        ParticleRendererSettings settings = Settings(mesh);
        // The layout of the full mesh: position, normal, colour, UV0, UV1 (u, v, blend, frame).
        const uint8_t ids[] = {kParticleStreamPosition, kParticleStreamNormal, kParticleStreamColor, kParticleStreamUV0,
                               kParticleStreamUV1};
        // Overrides the layout Settings derived from the mesh, which would leave out the channels
        // a case lacks. List, set count and stride change together, since the vertex bytes must
        // add up to the stride.
        settings.activeStreams.Assign(ids, 5);
        settings.uvSetCount = 2;
        settings.vertexStride = 12 + 12 + 4 + 8 + 16;
        Fill(1);
        const Output out = Generate({Source(mesh)}, settings, 1, 3);
        ASSERT_EQ(out.result.verticesWritten, 1u);
        Vector3f writtenNormal;
        ColorRGBA32 writtenColor;
        float writtenUV1[4];
        // Offsets follow the list order: position at 0, normal at 12, colour at 24, UV0 at 28 and
        // UV1 at 36, which ends at the stride of 52.
        std::memcpy(&writtenNormal, out.vertices.data() + 12, 12);
        std::memcpy(&writtenColor, out.vertices.data() + 24, 4);
        std::memcpy(writtenUV1, out.vertices.data() + 36, 16);
        EXPECT_EQ(writtenNormal, c.normal);
        EXPECT_EQ(std::memcmp(&writtenColor, &c.color, 4), 0)
            << int(writtenColor.r) << " " << int(writtenColor.g) << " " << int(writtenColor.b);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(writtenUV1[k], c.uv1[k]) << k;
    }
}

TEST_F(ParticleMeshGeometryTest, AnimatedUVsShowTheParticlesFrame)
{
    Mesh& mesh = MakeMesh(1, 1);
    const float uv[2] = {1.0f, 1.0f};
    mesh.SetUV(0, uv, 2, 1);
    mesh.SetUV(1, uv, 2, 1);
    const ParticleRendererSettings settings = Settings(mesh);
    // The second set is what carries the next frame's UVs, the blend and the frame number, so the
    // expectations below depend on it.
    ASSERT_EQ(settings.uvSetCount, 2);
    Fill(1);
    const ParticleMeshSource source = Source(mesh);
    std::vector<uint8_t> vertex(settings.vertexStride);
    // Writes the one vertex by calling the animated writer directly, which lets each check choose
    // its own animation state. The lambda captures by reference, so changes to `frame` between
    // calls take effect.
    auto write = [&](const ParticleMeshUVAnimation& animation)
    {
        ParticleVertexStreamSlots slots;
        const ParticleMeshVertexInputs inputs{&settings, &store, nullptr, 0, &slots};
        ParticleMeshTransformInputs transformInputs;
        const Vector3f basis[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        const ParticleMeshTransform transform = ComputeMeshParticleTransformWorld(transformInputs, basis, store, 0);
        uint8_t* cursor = vertex.data();
        WriteMeshParticleVerticesAnimatedUV(source, 0, ColorRGBA32(255, 255, 255, 255), transform, inputs, animation,
                                            cursor);
        // The writer moves the cursor past what it wrote, so for one vertex it must end exactly
        // one stride further on.
        EXPECT_EQ(cursor, vertex.data() + vertex.size());
        std::vector<float> uvs(6);
        // The UVs follow the 12-byte position and the 4-byte colour: two floats of UV0, then u, v,
        // blend and frame of UV1.
        std::memcpy(uvs.data(), vertex.data() + 16, 24);
        return uvs;
    };

    // A 4 x 2 grid at frame value 0.5: frame 4 (column 0, row 1), then frame 5 for set 1.
    frame.textureSheetWord = 4u | (2u << 12) | (3u << 24) | kParticleSheetAnimates;
    frame.frameCount = 8.0f;
    frame.inverseTilesX = 0.25f;
    frame.inverseTilesY = 0.5f;
    ParticleMeshUVAnimation grid;
    grid.frame = &frame;
    grid.frameValue = 0.5f;
    // 0.5 * 8 gives frame 4 with no fraction, hence blend 0. Tiles are a quarter wide and half
    // high, and rows count from the top, so corner (1, 1) lands on (0.25, 0.5) in row 1, column 0.
    // Frame 5 is one column to the right, at u = 0.5.
    EXPECT_EQ(write(grid), (std::vector<float>{0.25f, 0.5f, 0.5f, 0.5f, 0.0f, 4.0f}));

    // Three sprites at 0.9: frame 2.7 uses sprite 2, and set 1's sprite 3 clamps to sprite 2.
    const float sprites[24] = {0, 0, 0.1f, 0.1f, 0, 0, 0, 0, 0, 0, 0.2f, 0.2f, 0, 0, 0, 0, 0.5f, 0.5f, 1, 0.75f};
    frame.textureSheetWord = 1u | (1u << 12) | (3u << 24) | kParticleSheetAnimates;
    frame.frameCount = 3.0f;
    ParticleMeshUVAnimation sheet;
    sheet.frame = &frame;
    sheet.frameValue = 0.9f;
    sheet.spriteMode = true;
    sheet.sprites = sprites;
    sheet.spriteCount = 3;
    const std::vector<float> sprite = write(sheet);
    EXPECT_EQ(sprite[0], 1.0f);
    EXPECT_EQ(sprite[1], 0.75f);
    EXPECT_EQ(sprite[2], 1.0f);
    EXPECT_EQ(sprite[3], 0.75f);

    // No sprites: no record is read and the mesh's UVs stay.
    sheet.sprites = nullptr;
    sheet.spriteCount = 0;
    frame.frameCount = 0.0f;
    const std::vector<float> none = write(sheet);
    EXPECT_EQ(none[0], 1.0f);
    EXPECT_EQ(none[3], 1.0f);
}

TEST_F(ParticleMeshGeometryTest, CustomStreamsCarryTheVertexNumberAndCentre)
{
    Mesh& mesh = MakeMesh(3, 1);
    // The vertex number follows the position and the colour at byte 16, and the centre follows it
    // at byte 20, ending at the stride of 32.
    const uint8_t ids[] = {kParticleStreamPosition, kParticleStreamColor, kParticleStreamVertexIndex,
                           kParticleStreamCenter};
    ParticleStreamList custom;
    custom.Assign(ids, 4);
    ParticleRendererSettings settings = Settings(mesh, &custom);
    ASSERT_EQ(settings.vertexStride, 12 + 4 + 4 + 12);
    Fill(2);
    const Output out = Generate({Source(mesh)}, settings, 6, 6);
    ASSERT_EQ(out.result.verticesWritten, 6u);
    for (size_t vertex = 0; vertex < 6; ++vertex)
    {
        float index;
        Vector3f centre;
        std::memcpy(&index, out.vertices.data() + vertex * 32 + 16, 4);
        std::memcpy(&centre, out.vertices.data() + vertex * 32 + 20, 12);
        // The vertex number restarts with each copy, unlike the indices: vertex 4 of the output is
        // vertex 1 of particle 1, whose centre is at x = 10.
        EXPECT_EQ(index, float(vertex % 3));
        EXPECT_EQ(centre, Vector3f(10.0f * float(vertex / 3), 0, 0));
    }

    // Without the position in the list the vertices would not fit the stride: nothing is written.
    const uint8_t noPosition[] = {kParticleStreamColor, kParticleStreamCenter};
    custom.Assign(noPosition, 2);
    settings = Settings(mesh, &custom);
    const Output refused = Generate({Source(mesh)}, settings, 6, 6);
    EXPECT_EQ(refused.result.particlesWritten, 0u);
    // A refused run still clears the reserved range, so none of the 0xCD bytes remain.
    EXPECT_TRUE(std::all_of(refused.vertices.begin(), refused.vertices.end(), [](uint8_t b) { return b == 0; }));
}

// Instanced: one record per particle, each mesh's records together in the particles' order.
struct InstanceRecords
{
    // Bytes, their stride and the result of one instanced run, kept as raw memory because the
    // fields after the matrix depend on the streams.
    std::vector<uint8_t> bytes;
    uint32_t stride;
    ParticleMeshGeometryResult result;

    // Does no bounds check: the slot and the offset must lie inside the buffer.
    template <typename T> T At(uint32_t slot, uint32_t offset) const
    {
        T value;
        std::memcpy(&value, bytes.data() + size_t(slot) * stride + offset, sizeof(value));
        return value;
    }
    // The matrix is stored column by column, 12 bytes each. Columns 0 to 2 are the scaled axes and
    // column 3 is the translation, at byte 36.
    Vector3f Column(uint32_t slot, int column) const { return At<Vector3f>(slot, uint32_t(column) * 12); }
};

class ParticleMeshInstanceTest : public ParticleMeshGeometryTest
{
  protected:
    // At most four counts may be passed, the size of the array they are copied into. Their sum may
    // be smaller than the particle count.
    InstanceRecords Instances(const std::vector<ParticleMeshSource>& meshes, const ParticleRendererSettings& settings,
                              uint32_t stride, std::vector<uint32_t> counts, const float* frameValues = nullptr)
    {
        InstanceRecords out;
        out.stride = stride;
        // Room for each particle in the store, whatever the counts say, so a record written beyond
        // the planned ones would show up in the bytes.
        out.bytes.assign(size_t(stride) * store.GetParticleCount(), 0xCD);
        ParticleMeshGeometryInputs inputs;
        inputs.meshes = meshes.data();
        inputs.meshCount = uint32_t(meshes.size());
        inputs.instanced = true;
        inputs.instanceStride = stride;
        for (size_t e = 0; e < counts.size(); ++e)
            inputs.instanceCounts[e] = counts[e];
        inputs.frameValues = frameValues;
        // The index output is null because instanced generation does not use it.
        out.result = GenerateMeshParticleGeometry(inputs, frame, store, settings, out.bytes.data(), nullptr);
        return out;
    }
};

TEST_F(ParticleMeshInstanceTest, EachMeshsRecordsLieTogetherInStorageOrder)
{
    const Mesh& first = MakeMesh(3, 1);
    const Mesh& second = MakeMesh(4, 2);
    const ParticleRendererSettings settings = Settings(first);
    Fill(8);
    // Seeds 0 and 2 pick mesh 0 of 2, seed 1 mesh 1: particles 1, 3 and 6 take mesh 0.
    const uint32_t seeds[8] = {1, 0, 1, 2, 1, 1, 0, 1};
    for (size_t i = 0; i < 8; ++i)
        store.randomSeed[i] = seeds[i];
    store.agePercent[3] = 100.0f;
    const float frameValues[8] = {0.5f, 0.25f, 0, 0, 0, 0, 0, 0.75f};
    frame.frameCount = 4.0f;
    // The stride of 56 is the 48-byte matrix, a 4-byte colour and a 4-byte frame. The counts 3 and
    // 5 match the seeds, so mesh 1's records start at slot 3.
    const InstanceRecords out = Instances({Source(first), Source(second)}, settings, 56, {3, 5}, frameValues);
    EXPECT_EQ(out.result.particlesWritten, 8u);
    const size_t particleOfSlot[8] = {1, 3, 6, 0, 2, 4, 5, 7};
    for (uint32_t slot = 0; slot < 8; ++slot)
    {
        const size_t p = particleOfSlot[slot];
        SCOPED_TRACE(slot);
        EXPECT_EQ(out.Column(slot, 3), Vector3f(10.0f * float(p), 0, 0));
        // Particle 3 has reached age 100: its axes are zero while its translation stays, and it
        // still takes a slot, so the counts hold whether particles are expired or not.
        EXPECT_EQ(out.Column(slot, 0), p == 3 ? Vector3f(0, 0, 0) : Vector3f(1, 0, 0));
        EXPECT_EQ(out.Column(slot, 2), p == 3 ? Vector3f(0, 0, 0) : Vector3f(0, 0, 1));
        const ColorRGBA32 color = out.At<ColorRGBA32>(slot, 48);
        EXPECT_EQ(color.r, 200);
        EXPECT_EQ(color.a, 255);
        // The record holds the frame value times the frame count: particle 0 has 0.5 * 4 = 2 and
        // particle 7 has 0.75 * 4 = 3.
        EXPECT_EQ(out.At<float>(slot, 52), frameValues[p] * 4.0f);
    }

    // One mesh: the slot is the particle's index and no frame values give frame 0.
    const InstanceRecords single = Instances({Source(first)}, settings, 56, {8});
    for (uint32_t slot = 0; slot < 8; ++slot)
    {
        EXPECT_EQ(single.Column(slot, 3), Vector3f(10.0f * float(slot), 0, 0));
        EXPECT_EQ(single.At<float>(slot, 52), 0.0f);
    }

    // Particles added since the counts were planned are left out: the memory holds the planned
    // records only.
    const InstanceRecords planned = Instances({Source(first)}, settings, 56, {6});
    EXPECT_EQ(planned.result.particlesWritten, 6u);
    // The first byte after the six planned records keeps the fill: instanced output is not cleared
    // past its end.
    EXPECT_EQ(planned.bytes[6 * 56], 0xCD);
    const InstanceRecords plannedTwo = Instances({Source(first), Source(second)}, settings, 56, {3, 4});
    EXPECT_EQ(plannedTwo.result.particlesWritten, 7u);
    // Mesh 1 now has slots 3 to 6 for particles 0, 2, 4 and 5, so the last slot holds particle 5
    // at x = 50 and particle 7 is dropped.
    EXPECT_EQ(plannedTwo.Column(6, 3), Vector3f(50, 0, 0));
}

TEST_F(ParticleMeshInstanceTest, CustomStreamsFollowTheMatrixInListOrder)
{
    const Mesh& mesh = MakeMesh(3, 1);
    Fill(2);
    // The two velocities add up to (3, 4, 0) with speed 5, and particle 0 stays at rest. The
    // modifier of 2 set below would turn the 5 into 10 if the records applied it.
    store.velocity[0][1] = 3.0f;
    store.animatedVelocity[1][1] = 4.0f;
    // The vertex writer scales the velocity by the speed modifier; the instance records do not.
    store.hasSpeedModifier = true;
    store.speedModifier.resize_initialized(4, 2.0f);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> ids;
        uint16_t customSize;
        uint32_t stride;
        // Byte offsets inside a record; -1 means the case has no such stream and the check is
        // skipped.
        int32_t colorAt, velocityAt, speedAt, centreAt;
    };
    // The position adds nothing, since the matrix holds it, and neither does UV0. The colour comes
    // straight after the matrix even when listed later: in the last case it sits at 48, then speed
    // at 52 and centre at 56, ending at 68.
    const Case cases[] = {
        {"colour, centre, speed", {0, 3, 10, 20}, 16, 68, 48, -1, 64, 52},
        {"velocity without colour", {0, 19}, 12, 60, -1, 48, -1, -1},
        {"speed before the centre, UV0 from the mesh", {0, 4, 20, 3, 10}, 16, 68, 48, -1, 52, 56},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleStreamList custom;
        custom.Assign(c.ids.data(), int32_t(c.ids.size()));
        ParticleRendererSettings settings = Settings(mesh, &custom);
        // The custom size counts the streams after the colour: centre and speed make 12 + 4 = 16
        // bytes, velocity alone makes 12.
        settings.customStride = c.customSize;
        ASSERT_EQ(ParticleInstanceRecordSize(settings.activeStreams), c.stride);
        const InstanceRecords out = Instances({Source(mesh)}, settings, c.stride, {2});
        ASSERT_EQ(out.result.particlesWritten, 2u);
        EXPECT_EQ(out.Column(1, 3), Vector3f(10, 0, 0));
        if (c.colorAt >= 0)
        {
            EXPECT_EQ(out.At<ColorRGBA32>(1, uint32_t(c.colorAt)).g, 100);
        }
        if (c.velocityAt >= 0)
        {
            EXPECT_EQ(out.At<Vector3f>(1, uint32_t(c.velocityAt)), Vector3f(3, 4, 0));
        }
        if (c.speedAt >= 0)
        {
            EXPECT_EQ(out.At<float>(1, uint32_t(c.speedAt)), 5.0f);
            EXPECT_EQ(out.At<float>(0, uint32_t(c.speedAt)), 0.0f);
        }
        if (c.centreAt >= 0)
        {
            EXPECT_EQ(out.At<Vector3f>(1, uint32_t(c.centreAt)), Vector3f(10, 0, 0));
        }
    }

    // A stride the records do not fit leaves the buffer untouched.
    ParticleStreamList custom;
    const uint8_t ids[] = {0, 3, 10};
    custom.Assign(ids, 3);
    ParticleRendererSettings settings = Settings(mesh, &custom);
    settings.customStride = 12;
    // Matrix, colour and centre need 48 + 4 + 12 = 64 bytes, more than the stride of 60. The 0xCD
    // bytes stay, whereas the refused vertex run clears its range.
    const InstanceRecords cramped = Instances({Source(mesh)}, settings, 60, {2});
    EXPECT_EQ(cramped.result.particlesWritten, 0u);
    EXPECT_TRUE(std::all_of(cramped.bytes.begin(), cramped.bytes.end(), [](uint8_t b) { return b == 0xCD; }));
}
} // namespace

namespace
{
TEST(ParticleMeshTransformTest, RotationsAndBasesTurnTheMeshAxes)
{
    ParticleStore store{MemLabelId(kMemDefault)};
    store.Resize(1);
    for (int axis = 0; axis < 3; ++axis)
    {
        store.position[axis][0] = 0.0f;
        store.velocity[axis][0] = 0.0f;
        store.animatedVelocity[axis][0] = 0.0f;
    }
    store.size[0][0] = 1.0f;
    store.agePercent[0] = 0.0f;
    store.rotation[2][0] = 0.0f;
    // Shared by the checks below, which change one store field at a time and put the angles back
    // to zero, so their order matters.
    const ParticleMeshTransformInputs inputs;
    const Vector3f identity[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    auto expectNear = [](const Vector3f& a, const Vector3f& b)
    { EXPECT_TRUE(CompareApproximately(a, b, 1e-5f)) << a.x << " " << a.y << " " << a.z; };

    // Half a right angle's worth twice: 90 degrees about the default axis (0, 1, 0) turns x to -z,
    // also for a zero axis of rotation.
    store.rotation[2][0] = 1.5707964f;
    expectNear(ComputeMeshParticleTransformWorld(inputs, identity, store, 0).Rotate(Vector3f(1, 0, 0)),
               Vector3f(0, 0, -1));
    // From here on the store supplies the axis. About z the same quarter turn takes x to y, and a
    // zero axis must give the default result again, not a division by zero.
    store.EnableAxisOfRotation();
    for (int axis = 0; axis < 3; ++axis)
        store.axisOfRotation[axis][0] = axis == 2 ? 1.0f : 0.0f;
    expectNear(ComputeMeshParticleTransformWorld(inputs, identity, store, 0).Rotate(Vector3f(1, 0, 0)),
               Vector3f(0, 1, 0));
    store.axisOfRotation[2][0] = 0.0f;
    expectNear(ComputeMeshParticleTransformWorld(inputs, identity, store, 0).Rotate(Vector3f(1, 0, 0)),
               Vector3f(0, 0, -1));
    store.rotation[2][0] = 0.0f;

    // Three angles are turned the other way with the shape module's align-to-direction.
    store.Enable3DRotation();
    store.rotation[0][0] = 0.1f;
    ParticleMeshTransformInputs aligned;
    aligned.negateRotation = true;
    expectNear(ComputeMeshParticleTransformWorld(aligned, identity, store, 0).Rotate(Vector3f(0, 1, 0)),
               Vector3f(0, std::cos(0.1f), -std::sin(0.1f)));
    expectNear(ComputeMeshParticleTransformWorld(inputs, identity, store, 0).Rotate(Vector3f(0, 1, 0)),
               Vector3f(0, std::cos(0.1f), std::sin(0.1f)));
    // With no rotation of its own the particle's columns equal the look basis, so the checks below
    // read the basis directly.
    store.rotation[0][0] = 0.0f;

    // A particle at rest looks along z; one moving along y keeps right at (1, 0, 0).
    ParticleMeshTransform t = ComputeMeshParticleTransformVelocity(inputs, store, 0);
    expectNear(t.rotation[2], Vector3f(0, 0, 1));
    store.velocity[1][0] = 3.0f;
    t = ComputeMeshParticleTransformVelocity(inputs, store, 0);
    expectNear(t.rotation[0], Vector3f(1, 0, 0));
    // Motion along y is parallel to the up vector, so their cross product is zero and right has to
    // come from the fallback.
    expectNear(t.rotation[2], Vector3f(0, 1, 0));

    // Facing from a camera at the particle itself: forward (0, 0, 1).
    Matrix4x4f camera;
    camera.SetIdentity();
    // Camera and particle are both at the origin, so the direction between them has no length and
    // the fallback is used.
    t = ComputeMeshParticleTransformFacing(inputs, camera, store, 0);
    expectNear(t.rotation[2], Vector3f(0, 0, 1));
}
} // namespace
