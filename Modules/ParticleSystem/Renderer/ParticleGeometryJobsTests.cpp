/*
 * Checks particle geometry from the scheduled layout to the drawn bytes: where each system's
 * vertices and indices land in the shared chunk, what the jobs write for quads, meshes and trails,
 * and who holds a reference on a store while they run. The usual path is to make a system, set up
 * its renderer and modules, schedule, and then read the offsets from the render data or draw and
 * decode the recorded chunk. Where a test changes a system for another round, it ends the earlier
 * jobs first, since they may still be reading it. The last test needs no fixture, as it checks
 * that the job entries abort outside a job.
 */
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJobs.h"

#include "Modules/ParticleSystem/Renderer/ParticleGeometryJobsTestFixture.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodeDrawing.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Reads billboard chunks only, whose vertices are 36 bytes apart; mesh and trail chunks have other
// strides. The reference points into the chunk's own bytes, so the chunk must outlive it.
const ParticleBillboardVertex& VertexAt(const RecordingDynamicVBO::DrawnChunk& chunk, size_t v)
{
    return *reinterpret_cast<const ParticleBillboardVertex*>(chunk.vertexBytes.data() + v * 36);
}

// Five particles get room for 8 quads and one gets room for 4, which is why b starts at vertex 32
// and the chunk holds 32 + 16 = 48 vertices. The ranges still draw just the 5 and 1 quads in use.
TEST_F(ParticleGeometryJobsTest, BillboardSystemsShareOneChunkAndOneBlockOfQuadIndices)
{
    const System a = MakeSystem(5);
    const System b = MakeSystem(1);
    Schedule({a, b});
    const ParticleRenderData& da = a.renderer->GetRenderData();
    const ParticleRenderData& db = b.renderer->GetRenderData();
    EXPECT_EQ(da.vertexOffset, 0);
    EXPECT_EQ(db.vertexOffset, 32 * 36);
    // Both offsets are 0 because the systems read the same quad indices; what separates them is
    // the base vertex added to each index.
    EXPECT_EQ(da.indexOffset, 0);
    EXPECT_EQ(db.indexOffset, 0);
    EXPECT_NE(da.particleChunk.chunkId, 0xFFFFFFFFu);
    EXPECT_EQ(da.particleChunk.chunkId, db.particleChunk.chunkId);

    const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({a, b});
    ASSERT_EQ(drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& chunk = drawn[0];
    EXPECT_EQ(chunk.vertexCount, 48u);
    // The shared block is as long as the largest system needs, not the sum: 8 quads of 6 indices.
    // The loop below relies on this count, hence the ASSERT.
    ASSERT_EQ(chunk.indexCount, 48u);
    for (uint16_t q = 0; q < 8; ++q)
    {
        const std::vector<uint16_t> quad(chunk.indices.begin() + q * 6, chunk.indices.begin() + q * 6 + 6);
        // Quad q uses vertices 4q to 4q + 3 as two triangles that share the diagonal from the
        // first corner to the third. Quad 2 gives 8, 9, 10, 8, 10, 11.
        const uint16_t v = uint16_t(q * 4);
        EXPECT_EQ(quad,
                  (std::vector<uint16_t>{v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)}));
    }
    ASSERT_EQ(chunk.ranges.size(), 2u);
    EXPECT_EQ(chunk.ranges[0].baseVertex, 0);
    EXPECT_EQ(chunk.ranges[0].vertexCount, 20u);
    EXPECT_EQ(chunk.ranges[0].indexCount, 30u);
    EXPECT_EQ(chunk.ranges[1].baseVertex, 32);
    EXPECT_EQ(chunk.ranges[1].vertexCount, 4u);
    EXPECT_EQ(chunk.ranges[1].indexCount, 6u);
    // Equal first bytes with base vertices 0 and 32 show the sharing: index 0 means vertex 0 for a
    // and vertex 32 for b.
    EXPECT_EQ(chunk.ranges[0].firstIndexByte, chunk.ranges[1].firstIndexByte);

    // Each particle's corners lie around its position, in its colour; b's particle follows a's
    // eight quads.
    const struct
    {
        size_t firstVertex;
        float x;
        // Particle i starts at vertex 4i, so vertex 8 is a's particle 2 with x and red both 2, and
        // vertex 32 is b's particle 0.
        uint8_t red;
    } particles[] = {{0, 0.0f, 0}, {8, 2.0f, 2}, {16, 4.0f, 4}, {32, 0.0f, 0}};
    for (const auto& p : particles)
    {
        Vector3f centre(0, 0, 0);
        for (size_t c = 0; c < 4; ++c)
        {
            const ParticleBillboardVertex& vertex = VertexAt(chunk, p.firstVertex + c);
            // A quarter of each of the four corners adds up to the quad's centre, which must be
            // the particle's position.
            centre += vertex.position * 0.25f;
            EXPECT_EQ(vertex.color.r, p.red);
            // A particle of size 1 has its corners half a unit to either side of its x.
            EXPECT_NEAR(std::fabs(vertex.position.x - p.x), 0.5f, 1e-4f) << "vertex " << p.firstVertex + c;
        }
        EXPECT_NEAR(centre.x, p.x, 1e-4f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
        EXPECT_NEAR(centre.z, -10.0f, 1e-4f);
    }
}

// A system at (5, 0, 0) draws local particles around the emitter and world ones where they are.
TEST_F(ParticleGeometryJobsTest, WorldSpaceParticlesDrawWhereTheyAreStored)
{
    // Particle 1 is stored at x = 1: as a local position it is drawn at 5 + 1 = 6, as a world
    // position it stays at 1.
    for (const auto& [space, x] :
         {std::pair{kParticleSimulationSpaceLocal, 6.0f}, std::pair{kParticleSimulationSpaceWorld, 1.0f}})
    {
        const System s = MakeSystem(2);
        s.system->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
        s.system->GetMainSettings().moveWithTransform = space;
        // Comes after both the move and the change of space, and before the jobs are scheduled
        // with the result.
        s.system->UpdateEmitterTransform();
        Schedule({s});
        const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
        ASSERT_EQ(drawn.size(), 1u);
        Vector3f centre(0, 0, 0);
        // Vertices 4 to 7 are particle 1's quad. Particle 0 is stored at x = 0.
        for (size_t c = 0; c < 4; ++c)
            centre += VertexAt(drawn[0], 4 + c).position * 0.25f;
        EXPECT_NEAR(centre.x, x, 1e-4f) << space;
        EXPECT_NEAR(centre.z, -10.0f, 1e-4f) << space;
    }
}

TEST_F(ParticleGeometryJobsTest, ABurstOfSortedParticlesDrawsAsOneChunkBackToFront)
{
    GameObject& gameObject = objects.MakeGameObject("burst");
    ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
    ParticleSystemRenderer& renderer = *gameObject.QueryComponent<ParticleSystemRenderer>();
    ParticleSystemMainSettings& main = system.GetMainSettings();
    main.playOnAwake = false;
    main.autoRandomSeed = false;
    // With the automatic seed off, the fixed one gives every run the same burst.
    main.randomSeed = 7;
    ParticleSystemModules& modules = system.GetModules();
    modules.shapeModule.type = 0;
    // No particles come from the rate over time, so the burst of 200 is the whole population and
    // the count below is exact.
    modules.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    modules.emissionModule.m_BurstCount = 1;
    modules.emissionModule.m_Bursts[0].countCurve.Reset(kMinMaxCurveConstant, 200.0f);
    renderer.SetSortMode(kParticleSortModeDistance);
    system.Play(false);
    system.SimulateStep(0, 0, 0.1f);
    ASSERT_EQ(system.GetParticles().GetParticleCount(), 200u);

    // The camera 10 units in front of the system, looking down -z.
    Matrix4x4f view;
    // A view matrix moves the world rather than the camera: translating by -10 along z puts the
    // camera at z = 10.
    view.SetTranslate(Vector3f(0, 0, -10));
    camera = MakeParticleCameraRecord(view, 60.0f, false, 0.0f, Vector3f(0, 0, 0));
    const System s{&system, &renderer};
    Schedule({s});
    const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].ranges.size(), 1u);
    // 200 quads of 4 vertices and 6 indices fit in one group, so a single range draws them all.
    EXPECT_EQ(drawn[0].ranges[0].vertexCount, 800u);
    EXPECT_EQ(drawn[0].ranges[0].indexCount, 1200u);
    // Farther quads (lower z) come first.
    float previous = -1e9f;
    // The quad indices are a plain ascending run, so the sort has to show in the order of the
    // vertices: quad q is the q-th one drawn. Each z is the mean of four corners, and the
    // tolerance lets equal depths differ by rounding.
    for (size_t q = 0; q < 200; ++q)
    {
        float z = 0.0f;
        for (size_t c = 0; c < 4; ++c)
            z += VertexAt(drawn[0], q * 4 + c).position.z * 0.25f;
        EXPECT_GE(z, previous - 1e-4f) << "quad " << q;
        previous = z;
    }
}

// A system at (5, -3, 2) draws a particle stored at p where the simulation space puts it: world
// positions as they are, local ones through the system's transform.
TEST_F(ParticleGeometryJobsTest, ParticlesDrawWhereTheirSimulationSpacePutsThem)
{
    // Both cases must draw at (6, -3, 2). The world particle is stored there; the local one is
    // stored at (1, 0, 0) and gets the system's (5, -3, 2) added. A different value on each axis
    // would expose swapped axes.
    const struct
    {
        int32_t space;
        Vector3f stored;
        Vector3f drawn;
    } cases[] = {{kParticleSimulationSpaceWorld, Vector3f(6, -3, 2), Vector3f(6, -3, 2)},
                 {kParticleSimulationSpaceLocal, Vector3f(1, 0, 0), Vector3f(6, -3, 2)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.space);
        const System s = MakeSystem(1);
        s.system->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(5, -3, 2));
        s.system->GetMainSettings().moveWithTransform = c.space;
        s.system->UpdateEmitterTransform();
        ParticleStore& store = s.system->GetParticles();
        for (int axis = 0; axis < 3; ++axis)
            store.position[axis][0] = c.stored[axis];
        Schedule({s});
        const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
        ASSERT_EQ(drawn.size(), 1u);
        Vector3f centre(0, 0, 0);
        for (size_t v = 0; v < 4; ++v)
            centre += VertexAt(drawn[0], v).position * 0.25f;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(centre[axis], c.drawn[axis], 1e-5f) << axis;
    }
}

// A 16-bit index reaches vertices 0 to 65535, which is 16384 quads of four. A larger system is
// therefore drawn in several ranges over the same indices: 40000 particles make 16384 + 16384 +
// 7232.
TEST_F(ParticleGeometryJobsTest, LargeSystemsDrawInGroupsOf16384Particles)
{
    const System s = MakeSystem(40000);
    Schedule({s});
    const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
    ASSERT_EQ(drawn.size(), 1u);
    // The shared block stops at 16384 quads.
    EXPECT_EQ(drawn[0].indexCount, 16384u * 6);
    const std::vector<GfxDrawRange>& ranges = drawn[0].ranges;
    ASSERT_EQ(ranges.size(), 3u);
    const uint32_t groups[] = {16384, 16384, 7232};
    for (int g = 0; g < 3; ++g)
    {
        // Each group moves the base vertex on by the 65536 vertices of a full group, while its
        // indices start again at the same byte.
        EXPECT_EQ(ranges[g].baseVertex, g * 65536) << g;
        EXPECT_EQ(ranges[g].vertexCount, 4 * groups[g]) << g;
        EXPECT_EQ(ranges[g].indexCount, 6 * groups[g]) << g;
        EXPECT_EQ(ranges[g].firstIndexByte, ranges[0].firstIndexByte) << g;
    }
    // The last corner of the last shared quad: 16383 * 4 + 3 = 65535, the highest value 16 bits
    // hold.
    EXPECT_EQ(drawn[0].indices.back(), 65535);
}

// Three ways to have nothing to draw: no particles, a render mode that draws none, and mesh mode
// without a mesh.
TEST_F(ParticleGeometryJobsTest, SystemsWithoutParticlesOrDrawingNothingGetNoTask)
{
    const System empty = MakeSystem(0);
    const System none = MakeSystem(3);
    none.renderer->SetRenderMode(kParticleRenderModeNone);
    const System meshless = MakeSystem(3);
    meshless.renderer->SetRenderMode(kParticleRenderModeMesh);
    Schedule({empty, none, meshless});
    for (const System& s : {empty, none, meshless})
    {
        // This chunk id means that no chunk was recorded. The reference count of 1 is the system's
        // own, so no job took one either.
        EXPECT_EQ(s.renderer->GetRenderData().particleChunk.chunkId, 0xFFFFFFFFu);
        EXPECT_EQ(s.system->GetParticles().GetReferenceCount(), 1);
    }
    // The layout of the empty system was still built once.
    EXPECT_NE(empty.renderer->GetLayoutHash(), 0u);
    EXPECT_TRUE(Draw({empty, none, meshless}).empty());
}

// The store outlives its system for as long as a job holds a reference: destroying the system
// drops the system's own, and whichever holder is last frees the store.
TEST_F(ParticleGeometryJobsTest, TheLastJobFreesTheStoreOfADestroyedSystem)
{
    const System s = MakeSystem(8);
    Schedule({s});
    ParticleStore& store = s.system->GetParticles();
    GetGfxDevice().EndAllGeometryJobs();
    EXPECT_EQ(store.GetReferenceCount(), 1);

    // Destroyed while its jobs are scheduled: the jobs still read the store, and the last one
    // frees it (ASan reports a leak or a use after free otherwise).
    Schedule({s});
    // From here on s.system dangles and the scheduled jobs alone keep the store and the module
    // block alive.
    DestroySingleObject(s.system);
    GetGfxDevice().EndAllGeometryJobs();

    // The same for a job that is released only after the system has gone.
    const System t = MakeSystem(4);
    ParticleGeometryJob job;
    job.store = &t.system->GetParticles();
    job.modules = &t.system->GetModules();
    job.label = t.system->GetMemoryLabel();
    // A hand-made job has to take its reference itself, and before the system goes. The count is
    // then 2, the destruction leaves 1, and the release below drops the last.
    job.store->AddReference();
    DestroySingleObject(t.system);
    ReleaseParticleGeometryJob(job);
    // The release also clears the job's pointers, so nothing is left pointing at the freed store
    // and modules.
    EXPECT_EQ(job.store, nullptr);
    EXPECT_EQ(job.modules, nullptr);
}

TEST_F(ParticleGeometryJobsTest, WritersOfParticleDataWaitForTheGeometryJobs)
{
    const System s = MakeSystem(64);
    Schedule({s});
    // No draw ended the jobs: the writer's wait does, and their store references are gone.
    s.system->CompletePendingJobs(true);
    EXPECT_EQ(s.system->GetParticles().GetReferenceCount(), 1);
}

TEST_F(ParticleGeometryJobsTest, MeshIndicesComeBeforeTheSharedQuadIndices)
{
    Mesh& mesh = objects.MakeObject<Mesh>();
    std::vector<Vector3f> positions(8, Vector3f(0, 0, 0));
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetSubMeshCount(1, false);
    std::vector<uint32_t> indices(30);
    // The remainder keeps all 30 indices within the mesh's 8 vertices.
    for (uint32_t i = 0; i < 30; ++i)
        indices[i] = i % 8;
    // The mesh gets data of its own before the cast below writes to it; otherwise the format would
    // change for whatever else shares that data. The format is set before the indices, which are
    // then given as 32-bit ones.
    mesh.UnshareMeshData();
    const_cast<SharedMeshData&>(mesh.GetSharedMeshData()).indexFormat = 1;
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, 0, kSetIndices32Bit, 0);
    const System meshes = MakeSystem(1);
    meshes.renderer->SetRenderMode(kParticleRenderModeMesh);
    meshes.renderer->SetMeshReference(0, mesh.GetInstanceID());
    const System quads = MakeSystem(2);

    Schedule({meshes, quads});
    const ParticleRenderData& dm = meshes.renderer->GetRenderData();
    EXPECT_EQ(dm.indexOffset, 0);
    EXPECT_EQ(dm.meshDrawInfo.indexTotal, 30u);
    EXPECT_EQ(dm.meshDrawInfo.indexFormat, kParticleIndexFormat32);
    // The mesh's 30 indices of 4 bytes take bytes 0 to 119, so the quad indices start at byte 120.
    EXPECT_EQ(quads.renderer->GetRenderData().indexOffset, 120);
    // The first round's jobs end before the same two systems are scheduled again.
    GetGfxDevice().EndAllGeometryJobs();

    // Without 32-bit indices the mesh system is refused with a warning and draws nothing.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supports32BitIndexBuffer = false;
    LogCapture log;
    Schedule({meshes, quads});
    // Restored straight after the call, so this one Schedule alone sees a device without 32-bit
    // indices.
    caps.supports32BitIndexBuffer = true;
    EXPECT_TRUE(log.Contains(
        "Trying to render a mesh with 32 bit indices, but only 16 bit indices are supported on this platform."));
    // The refused system leaves no trace in the layout: no indices, no chunk and no store
    // reference, and the quads move up to byte 0 where its indices had been.
    EXPECT_EQ(meshes.renderer->GetRenderData().meshDrawInfo.indexTotal, 0u);
    EXPECT_EQ(meshes.renderer->GetRenderData().particleChunk.chunkId, 0xFFFFFFFFu);
    EXPECT_EQ(quads.renderer->GetRenderData().indexOffset, 0);
    EXPECT_EQ(meshes.system->GetParticles().GetReferenceCount(), 1);
}

// The meshes counted stop at the first one without vertices; the output indices are 32-bit for a
// strip's converted list or when the copies may reach 65536 vertices.
TEST_F(ParticleGeometryJobsTest, MeshCountAndOutputIndexFormatFollowTheMeshesAndTheParticles)
{
    struct Case
    {
        std::vector<uint32_t> vertexCounts;
        int32_t topology;
        size_t particles;
        uint32_t meshCount;
        uint32_t indexFormat;
    };
    // With 8 vertices per copy, 8191 particles give 65528 vertices and stay at 16-bit indices,
    // while 8192 give exactly 65536 and switch to 32. Topology 1 is the strip, which needs 32 bits
    // even for two particles. In {8, 0, 8} the empty second mesh ends the count at 1, so the third
    // is left out although it has vertices.
    const Case cases[] = {
        {{8}, 0, 2, 1, kParticleIndexFormat16},       {{8}, 0, 8191, 1, kParticleIndexFormat16},
        {{8}, 0, 8192, 1, kParticleIndexFormat32},    {{8}, 1, 2, 1, kParticleIndexFormat32},
        {{8, 0, 8}, 0, 2, 1, kParticleIndexFormat16}, {{8, 8}, 0, 2, 2, kParticleIndexFormat16},
    };
    for (const Case& c : cases)
    {
        const System s = MakeSystem(c.particles);
        s.renderer->SetRenderMode(kParticleRenderModeMesh);
        // Instanced meshes draw from their own index buffers and are given no output indices, so
        // instancing is turned off to have the copies laid out in the chunk.
        s.renderer->SetEnableGPUInstancing(false);
        for (size_t m = 0; m < c.vertexCounts.size(); ++m)
        {
            Mesh& mesh = objects.MakeObject<Mesh>();
            const std::vector<Vector3f> positions(c.vertexCounts[m], Vector3f(0, 0, 0));
            mesh.SetVertices(positions.data(), uint32_t(positions.size()));
            mesh.SetSubMeshCount(1, false);
            const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
            // A mesh without vertices gets no indices, as these would point at nothing.
            if (c.vertexCounts[m] != 0)
                mesh.SetIndices(indices, 6, 0, c.topology, 0, 0);
            s.renderer->SetMeshReference(int32_t(m), mesh.GetInstanceID());
        }
        Schedule({s});
        const ParticleMeshDrawInfo& info = s.renderer->GetRenderData().meshDrawInfo;
        EXPECT_EQ(info.meshCount, c.meshCount) << c.vertexCounts.size() << " meshes, " << c.particles;
        EXPECT_EQ(info.indexFormat, c.indexFormat) << c.vertexCounts.size() << " meshes, " << c.particles;
        GetGfxDevice().EndAllGeometryJobs();
    }
}

TEST_F(ParticleGeometryJobsTest, MeshParticlesDrawTheirMeshTransformedAndReleaseItsGeometry)
{
    // Each particle draws a copy of the triangle at its position.
    Mesh& mesh = MakeTriangleMesh(false);
    const System s = MakeSystem(2);
    s.renderer->SetRenderMode(kParticleRenderModeMesh);
    s.renderer->SetEnableGPUInstancing(false);
    s.renderer->SetMeshReference(0, mesh.GetInstanceID());
    Schedule({s});
    const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
    // The finished job has dropped its reference on the mesh's geometry.
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
    ASSERT_EQ(drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& chunk = drawn[0];
    // 12 bytes of position and 4 of colour; this mesh has no texture coordinates to add.
    ASSERT_EQ(chunk.vertexStride, 16u);
    ASSERT_EQ(chunk.vertexCount, 6u);
    // The second particle's copy has the same triangle moved on by the mesh's 3 vertices: 0, 2, 1
    // becomes 3, 5, 4.
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 2, 1, 3, 5, 4}));
    for (uint32_t v = 0; v < 6; ++v)
    {
        Vector3f p;
        ColorRGBA32 c;
        std::memcpy(&p, chunk.vertexBytes.data() + v * 16, 12);
        std::memcpy(&c, chunk.vertexBytes.data() + v * 16 + 12, 4);
        // v / 3 is the particle and v % 3 the mesh vertex: v = 4 is vertex 1 of particle 1, at x =
        // 1 + 0.25. These values are exact in binary, so the comparison needs no tolerance.
        EXPECT_EQ(p, Vector3f(float(v / 3) + 0.25f * float(v % 3), 0, -10)) << v;
        EXPECT_EQ(c.r, uint8_t(v / 3));
        EXPECT_EQ(c.g, 2);
    }
}

TEST_F(ParticleGeometryJobsTest, MaskInteractionsSetTheirStencilStateWithReferenceOne)
{
    // The state numbers index the sprite mask states that the fixture's constructor makes: 1 for
    // inside the mask, 2 for outside it.
    const struct
    {
        ParticleMaskInteraction mask;
        int state;
        uint8_t comparison;
    } cases[] = {{kParticleMaskInteractionInsideMask, 1, 4}, {kParticleMaskInteractionOutsideMask, 2, 5}};
    for (const auto& c : cases)
    {
        const System s = MakeSystem(1);
        s.renderer->SetMaskInteraction(c.mask);
        Schedule({s});
        // Cleared between scheduling and drawing, so the count below covers the draw alone.
        device->ClearCalls();
        Draw({s});
        const auto calls = device->GetCallsNamed("SetStencilState");
        ASSERT_EQ(calls.size(), 1u) << c.state;
        // The recording writes the state as "ptr"; the 1 after it is the stencil reference.
        EXPECT_EQ(calls[0].arguments, "ptr,1");
        const auto* state = reinterpret_cast<const GfxStencilState*>(GetSpriteMaskStencilState(c.state));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->stencilEnable, 1);
        // With a write mask of 0 the particles are tested against the mask in the stencil buffer
        // but leave it unchanged.
        EXPECT_EQ(state->writeMask, 0);
        EXPECT_EQ(state->stencilFuncFront, c.comparison);
        EXPECT_EQ(state->stencilFuncBack, c.comparison);
    }
    // No mask, or no states made (graphics not started): no stencil state.
    const System plain = MakeSystem(1);
    Schedule({plain});
    device->ClearCalls();
    Draw({plain});
    EXPECT_EQ(device->CountCalls("SetStencilState"), 0u);
    // With the states gone, the masked system below must still draw its chunk, just without a
    // stencil call.
    ClearSpriteMaskStencilStates();
    const System masked = MakeSystem(1);
    masked.renderer->SetMaskInteraction(kParticleMaskInteractionInsideMask);
    Schedule({masked});
    device->ClearCalls();
    EXPECT_EQ(Draw({masked}).size(), 1u);
    EXPECT_EQ(device->CountCalls("SetStencilState"), 0u);
}

// The states follow the device through a lost context: its reset list forgets them and its
// set-up list makes them again.
TEST_F(ParticleGeometryJobsTest, SpriteMaskStencilStatesFollowTheDeviceThroughALostContext)
{
    // The fixture's constructor has made the states, so they exist before the context is lost.
    ASSERT_NE(GetSpriteMaskStencilState(1), nullptr);
    GfxDeviceCallbackLists& lists = GfxDeviceCallbackLists::Get();
    // The two lists are run by hand in the order of a lost context, with the lookup expected to
    // give null in between.
    lists.reset.Invoke();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetSpriteMaskStencilState(i), nullptr) << i;
    device->ClearCalls();
    lists.setUp.Invoke();
    EXPECT_EQ(device->CountCalls("CreateStencilState"), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(GetSpriteMaskStencilState(i), nullptr) << i;
    // Reloading the graphics resources must leave the states available as well.
    ReloadGraphicsResources(0);
    EXPECT_NE(GetSpriteMaskStencilState(2), nullptr);
}

TEST_F(ParticleGeometryJobsTest, ANodeFilledFromAnotherFramesDataDrawsNothing)
{
    const System s = MakeSystem(4);
    Schedule({s});
    // The jobs end before the frame index moves on, so none is still filling the chunk that the
    // next frame leaves behind.
    GetGfxDevice().EndAllGeometryJobs();
    DynamicVBO& vbo = GetGfxDevice().GetCachedDynamicVBO();
    // Moving on by one frame makes the recorded chunk an old one. Draw fills its node after this,
    // and from that stale data it must draw nothing.
    vbo.NewFrame(vbo.GetFrameIndex() + 1);
    EXPECT_TRUE(Draw({s}).empty());
}

TEST_F(ParticleGeometryJobsTest, TrailsDrawFirstFromTheirOwnChunk)
{
    // Without trails the trail slot draws nothing.
    const System plain = MakeSystem(4);
    Schedule({plain});
    EXPECT_TRUE(Draw({plain}, {1}).empty());

    const struct
    {
        ParticleRenderMode mode;
        size_t draws;
    } cases[] = {{kParticleRenderModeBillboard, 2}, {kParticleRenderModeNone, 1}};
    // The render mode decides about the particles alone: with mode None the trail is still laid
    // out and drawn, which leaves one draw instead of two.
    for (const auto& c : cases)
    {
        const System s = MakeSystem(3);
        s.renderer->SetRenderMode(c.mode);
        s.system->GetModules().trailModule.enabled = true;
        // Set by hand, as no simulation has run here to count the trail vertices.
        s.system->GetParticles().trailVertexCount = 10;
        Schedule({s});
        const ParticleRenderData& data = s.renderer->GetRenderData();
        EXPECT_EQ(data.trailVertexCount, 10) << c.mode;
        EXPECT_NE(data.trailChunk.chunkId, 0xFFFFFFFFu) << c.mode;
        // Slot 0 is listed before the trail's slot 1, yet the trail must come out as the first
        // draw.
        const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s}, {0, 1});
        ASSERT_EQ(drawn.size(), c.draws) << c.mode;
        // The strip of 24-byte trail vertices: zeros, as the store holds no recorded points.
        EXPECT_EQ(drawn[0].topology, 1) << c.mode;
        EXPECT_EQ(drawn[0].vertexStride, 24u) << c.mode;
        ASSERT_EQ(drawn[0].ranges.size(), 1u) << c.mode;
        EXPECT_EQ(drawn[0].ranges[0].vertexCount, 10u) << c.mode;
        EXPECT_TRUE(
            std::all_of(drawn[0].vertexBytes.begin(), drawn[0].vertexBytes.end(), [](uint8_t b) { return b == 0; }))
            << c.mode;
        // Then the particles' quads (the recording device keeps the record of the last chunk
        // only, so their draw is known by its range).
        if (c.draws == 2)
        {
            ASSERT_EQ(drawn[1].ranges.size(), 1u);
            EXPECT_EQ(drawn[1].vertexStride, 36u);
            // Three particles of four corners each.
            EXPECT_EQ(drawn[1].ranges[0].vertexCount, 12u);
        }
        GetGfxDevice().EndAllGeometryJobs();
        EXPECT_EQ(s.system->GetParticles().GetReferenceCount(), 1) << c.mode;
    }
}

// The trail module's settings reach the trail job: a lit trail writes 52-byte vertices and keeps
// its renderer's batches apart from unlit ones.
TEST_F(ParticleGeometryJobsTest, ALitTrailWritesLitVerticesAndBatchesApart)
{
    // Apart from the lighting flag both rounds use the same set-up, so the vertex size and the
    // batch key differ because of it alone.
    for (bool lit : {false, true})
    {
        const System s = MakeSystem(3);
        TrailModule& trail = s.system->GetModules().trailModule;
        trail.enabled = true;
        trail.generateLightingData = lit;
        s.system->GetParticles().trailVertexCount = 10;
        Schedule({s});
        const uint32_t layoutHash = s.renderer->GetLayoutHash();
        EXPECT_EQ(s.renderer->GetRenderData().trailLightingData, lit);
        // The complement differs from the hash in every bit, so a lit and an unlit renderer with
        // the same vertex layout cannot have equal keys.
        EXPECT_EQ(s.renderer->GetBatchKey(), lit ? ~layoutHash : layoutHash);
        // The trail slot alone.
        const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s}, {1});
        ASSERT_EQ(drawn.size(), 1u) << lit;
        EXPECT_EQ(drawn[0].vertexStride, lit ? 52u : 24u);
        GetGfxDevice().EndAllGeometryJobs();
    }
}

// The quads' and meshes' colours are the particles' own times the colour over lifetime at each
// particle's age and the colour by speed at its speed, when those modules are on.
TEST_F(ParticleGeometryJobsTest, ParticleColoursTakeTheColourModules)
{
    // MakeSystem gives green 2 and alpha 255. The colour by speed halves green to 1, and the fade
    // multiplies alpha by 1, 0.5 and 0, giving 255, about 128 and 0. With both modules on, both
    // factors apply.
    const struct
    {
        bool overLifetime;
        bool bySpeed;
        uint8_t green;
        uint8_t alpha[3];
    } cases[] = {
        {false, false, 2, {255, 255, 255}},
        // Alpha from 255 to 0 over the lifetime, at ages 0, 1/2 and 1.
        {true, false, 2, {255, 128, 0}},
        // Half the green at speed 0.
        {false, true, 1, {255, 255, 255}},
        {true, true, 1, {255, 128, 0}},
    };
    Mesh& mesh = objects.MakeObject<Mesh>();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(0.25f, 0, 0), Vector3f(0.5f, 0, 0)};
    mesh.SetVertices(positions, 3);
    mesh.SetSubMeshCount(1, false);
    const uint16_t triangle[3] = {0, 2, 1};
    mesh.SetIndices(triangle, 3, 0, 0, 0, 0);
    for (const bool meshes : {false, true})
        for (const auto& c : cases)
        {
            const System s = MakeSystem(3);
            if (meshes)
            {
                s.renderer->SetRenderMode(kParticleRenderModeMesh);
                s.renderer->SetEnableGPUInstancing(false);
                s.renderer->SetMeshReference(0, mesh.GetInstanceID());
            }
            ParticleStore& store = s.system->GetParticles();
            // Ages 0, 50 and 100 percent: the start, the middle and the end of the fade.
            for (size_t i = 0; i < 3; ++i)
                store.agePercent[i] = 50.0f * float(i);
            ParticleSystemModules& modules = s.system->GetModules();
            modules.colorModule.enabled = c.overLifetime;
            // The gradients are filled in even when their modules are off, so the cases with a
            // module disabled show that the flag decides and not the contents.
            Gradient& fading = modules.colorModule.gradient.GetOrCreateMaxGradient();
            fading.m_Keys[0] = ColorRGBAf(1, 1, 1, 1);
            fading.m_Keys[1] = ColorRGBAf(1, 1, 1, 0);
            modules.colorBySpeedModule.enabled = c.bySpeed;
            // A single colour rather than a gradient. The particles' velocities are 0, so it is
            // taken at speed 0.
            modules.colorBySpeedModule.gradient.Reset(kMinMaxGradientColor);
            modules.colorBySpeedModule.gradient.maxColor = ColorRGBAf(1, 0.5f, 1, 1);
            Schedule({s});
            const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
            ASSERT_EQ(drawn.size(), 1u);
            for (size_t i = 0; i < 3; ++i)
            {
                ColorRGBA32 color;
                // Particle i's copy starts at mesh vertex 3i, and the colour follows the 12 bytes
                // of position in each 16-byte vertex: for particle 2 that is byte 2 * 3 * 16 + 12
                // = 108.
                if (meshes)
                    std::memcpy(&color, drawn[0].vertexBytes.data() + i * 3 * 16 + 12, 4);
                else
                    color = VertexAt(drawn[0], i * 4).color;
                const std::string what = std::string(meshes ? "meshes " : "quads ") + std::to_string(c.overLifetime) +
                                         std::to_string(c.bySpeed) + " particle " + std::to_string(i);
                // Red is the particle's index and no module scales it, so it also shows that the
                // colour read belongs to particle i.
                EXPECT_EQ(color.r, uint8_t(i)) << what;
                EXPECT_EQ(color.g, c.green) << what;
                // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
                EXPECT_NEAR(color.a, c.alpha[i], 1) << what;
            }
            GetGfxDevice().EndAllGeometryJobs();
        }
}
} // namespace

namespace
{
// Top left and bottom right texture coordinates of a drawn quad.
struct QuadUV
{
    // Texture v grows upwards, so top is the larger value: a quad showing the whole texture is {0,
    // 1, 1, 0}.
    float left, top, right, bottom;
};

// Corner 0 is the top left one and corner 2 lies diagonally opposite, so these two give the whole
// rectangle.
QuadUV QuadUVAt(const RecordingDynamicVBO::DrawnChunk& chunk, size_t quad)
{
    const ParticleBillboardVertex& a = VertexAt(chunk, quad * 4);
    const ParticleBillboardVertex& b = VertexAt(chunk, quad * 4 + 2);
    return {a.u, a.v, b.u, b.v};
}

void ExpectQuadUV(const QuadUV& actual, const QuadUV& expected, const std::string& what)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-6f) << what;
    EXPECT_NEAR(actual.top, expected.top, 1e-6f) << what;
    EXPECT_NEAR(actual.right, expected.right, 1e-6f) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-6f) << what;
}
} // namespace

// The texture sheet's default ramp gives positions 0, 0.49995 and 0.9999 at ages 0, 1/2 and 1:
// frames 0, 7 and 15 of a 4 x 4 sheet, whose cells count from the top left.
TEST_F(ParticleGeometryJobsTest, BillboardsShowEachParticlesFrameOfTheGrid)
{
    // Frame 7 of the 4 x 4 sheet is row 1, column 3: u from 0.75 to 1 and v from 0.75 down to 0.5.
    // On the 2 x 2 sheet the same positions times 4 are 0, 1.9998 and 3.9996, so frames 0, 1 and
    // 3. A disabled module and a sheet of one tile both show the whole texture.
    const struct
    {
        bool enabled;
        int32_t tilesX, tilesY;
        QuadUV quads[3];
    } cases[] = {
        {true, 4, 4, {{0, 1, 0.25f, 0.75f}, {0.75f, 0.75f, 1, 0.5f}, {0.75f, 0.25f, 1, 0}}},
        {true, 2, 2, {{0, 1, 0.5f, 0.5f}, {0.5f, 1, 1, 0.5f}, {0.5f, 0.5f, 1, 0}}},
        {false, 4, 4, {{0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}}},
        {true, 1, 1, {{0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}}},
    };
    for (const auto& c : cases)
    {
        const System s = MakeSystem(3);
        ParticleStore& store = s.system->GetParticles();
        for (size_t i = 0; i < 3; ++i)
            store.agePercent[i] = 50.0f * float(i);
        UVModule& uv = s.system->GetModules().uvModule;
        uv.enabled = c.enabled;
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        Schedule({s});
        const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
        ASSERT_EQ(drawn.size(), 1u);
        for (size_t i = 0; i < 3; ++i)
            ExpectQuadUV(QuadUVAt(drawn[0], i), c.quads[i],
                         std::to_string(c.enabled) + " " + std::to_string(c.tilesX) + " x " + std::to_string(c.tilesY) +
                             " particle " + std::to_string(i));
    }
}

// Sprite mode draws each particle with its sprite's rectangle and binds the first sprite's texture
// as the renderer's "_MainTex"; leaving sprite mode removes it.
TEST_F(ParticleGeometryJobsTest, SpriteFramesDrawTheirRectanglesAndBindTheirTexture)
{
    // The rectangles are divided by the 64 x 32 texture: (0, 0, 32, 32) is its left half at full
    // height, and (32, 16, 32, 16) is u and v from 0.5 to 1. Ages of 25 and 75 percent fall in the
    // first and the second half of the two-frame ramp, so each particle gets its own sprite.
    const System s = MakeSystem(2);
    UVModule& uv = s.system->GetModules().uvModule;
    uv.enabled = true;
    uv.mode = UVModule::kModeSprites;
    const Texture2D& texture = ListSprites(uv, {Rectf(0, 0, 32, 32), Rectf(32, 16, 32, 16)});
    ParticleStore& store = s.system->GetParticles();
    store.agePercent[0] = 25.0f;
    store.agePercent[1] = 75.0f;
    // Looks the texture up afresh at each call and gives -1 when the renderer has no property
    // block or the block has no such texture.
    const auto bound = [&s]
    {
        const ShaderPropertySheet* block = s.renderer->GetPropertyBlock();
        const int32_t offset = block != nullptr ? block->GetTextureValueOffset(FastPropertyName("_MainTex")) : -1;
        return offset >= 0 ? block->GetTexEnv(offset).textureID : -1;
    };

    Schedule({s});
    std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
    ASSERT_EQ(drawn.size(), 1u);
    ExpectQuadUV(QuadUVAt(drawn[0], 0), {0, 1, 0.5f, 0}, "sprite 0");
    ExpectQuadUV(QuadUVAt(drawn[0], 1), {0.5f, 1, 1, 0.5f}, "sprite 1");
    EXPECT_EQ(bound(), texture.GetTextureID());

    // The first round's job must be done before the module it was prepared from changes mode.
    GetGfxDevice().EndAllGeometryJobs();
    uv.mode = UVModule::kModeGrid;
    Schedule({s});
    drawn = Draw({s});
    ASSERT_EQ(drawn.size(), 1u);
    ExpectQuadUV(QuadUVAt(drawn[0], 1), {0, 1, 1, 0}, "grid of one tile");
    // The texture was the block's one property, so once it is removed the renderer has no block at
    // all.
    EXPECT_EQ(s.renderer->GetPropertyBlock(), nullptr);
}

// Mesh particles take their frame too: the mesh's own texture coordinates land in the frame's
// cell (2 x 2 sheet, frames 0 and 3 at ages 0 and 1), or in the frame's sprite rectangle.
TEST_F(ParticleGeometryJobsTest, MeshParticlesMapTheirMeshIntoTheirFrame)
{
    // The mesh's own coordinates are (0, 0), (1, 0) and (1, 1): three corners of the unit square,
    // which must come out as the same three corners of the frame's rectangle.
    Mesh& mesh = MakeTriangleMesh(true);
    const System s = MakeSystem(2);
    s.renderer->SetRenderMode(kParticleRenderModeMesh);
    s.renderer->SetEnableGPUInstancing(false);
    s.renderer->SetMeshReference(0, mesh.GetInstanceID());
    ParticleStore& store = s.system->GetParticles();
    store.agePercent[0] = 0.0f;
    store.agePercent[1] = 100.0f;
    UVModule& uv = s.system->GetModules().uvModule;
    uv.enabled = true;
    uv.tilesX = 2;
    uv.tilesY = 2;
    ListSprites(uv, {Rectf(0, 0, 32, 32), Rectf(32, 0, 32, 32)});
    // Vertices 0 to 2 belong to the particle of age 0 and 3 to 5 to the one of age 100. The ramp
    // ends at 0.9999, so the older one takes the last frame: 3 of the 4 cells, or sprite 1 of the
    // 2. Cell 3 covers u from 0.5 to 1 and v from 0 to 0.5, which sends (1, 1) to (1, 0.5).
    const struct
    {
        int32_t mode;
        float uv[6][2];
    } cases[] = {
        // Frame 0 is the top left cell, frame 3 the bottom right one.
        {UVModule::kModeGrid, {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0.5f, 0}, {1, 0}, {1, 0.5f}}},
        // Sprite 0 is the texture's left half, sprite 1 its right half.
        {UVModule::kModeSprites, {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {1, 0}, {1, 1}}},
    };
    for (const auto& c : cases)
    {
        // The same system serves both modes, so the earlier round's job ends before the mode
        // changes under it.
        GetGfxDevice().EndAllGeometryJobs();
        uv.mode = c.mode;
        Schedule({s});
        const std::vector<RecordingDynamicVBO::DrawnChunk> drawn = Draw({s});
        ASSERT_EQ(drawn.size(), 1u);
        const RecordingDynamicVBO::DrawnChunk& chunk = drawn[0];
        ASSERT_EQ(chunk.vertexStride, 24u);
        ASSERT_EQ(chunk.vertexCount, 6u);
        for (uint32_t v = 0; v < 6; ++v)
        {
            float coordinates[2];
            // The coordinates come after 12 bytes of position and 4 of colour, and their own 8
            // bytes make up the 24-byte vertex.
            std::memcpy(coordinates, chunk.vertexBytes.data() + v * 24 + 16, sizeof(coordinates));
            EXPECT_NEAR(coordinates[0], c.uv[v][0], 1e-6f) << c.mode << " vertex " << v;
            EXPECT_NEAR(coordinates[1], c.uv[v][1], 1e-6f) << c.mode << " vertex " << v;
        }
    }
}

// The geometry job entries run only as jobs.
TEST(ParticleGeometryJobsDeathTest, JobEntriesOutsideAJobAbort)
{
    // Without asserts the calls would not abort, and there would be no death to expect.
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style runs each death statement in a freshly started copy of the test program instead
    // of in a bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Lambdas without captures convert to plain function pointers, so both entries fit in one
    // table with the names used in failure messages.
    const std::pair<const char*, void (*)()> entries[] = {
        {"GenerateParticleGeometry",
         []
         {
             const ParticleGeometryJob job;
             // The job has no store and both outputs are null, so the check has to come before any
             // use of them.
             GenerateParticleGeometry(job, nullptr, nullptr);
         }},
        {"RunParticleGeometryTask",
         []
         {
             ParticleGeometryJob job;
             RunParticleGeometryTask(job, DynamicVBOGeometryJobTask{});
         }},
    };
    for (const auto& [name, entry] : entries)
    {
        // The pattern asks for the assert's own message with any line number, so a crash for
        // another reason does not pass. The brackets are escaped because the text is a regular
        // expression.
        EXPECT_DEATH(
            entry(),
            "ParticleGeometryJobs\\.cpp:[0-9]+: VORUN_ASSERT\\(IsRunningJob\\(\\)\\) failed: called outside a job")
            << name;
    }
}
