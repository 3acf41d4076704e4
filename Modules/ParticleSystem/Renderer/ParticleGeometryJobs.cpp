/*
 * Turns a list of particle renderers into vertex, index and instance data that worker jobs write
 * straight into device memory. On the calling thread, a schedule object walks the renderers, fills
 * one job record and one task per accepted renderer and adds up the byte offsets their draws will
 * use; it then submits particles, trails and instanced meshes separately. Records carry references
 * on the particle store and the mesh data, and the job that consumes a record drops them after
 * writing. A null store marks a record that owns no particles. All renderers must be added before
 * leftover records are cleared, and that must precede the shared quad index task and the three
 * submissions.
 */
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJobs.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleMeshGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/Renderer/ParticleTrailGeometry.h"
#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/RunningJob.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace
{
// Batch blocks and instance records are both allocated and freed under this label, so the two
// sides have to keep agreeing on it.
const MemLabelId kBatchLabel(kMemTempJobAlloc);
constexpr uint32_t kTopologyTriangleList = 0;
constexpr uint32_t kTopologyTriangleStrip = 1;

// One block per batch: the task array first (the device reads it through the block's first
// pointer), then the records, both sized for `capacity` entries.
template <typename Record> struct GeometryBatch
{
    DynamicVBOGeometryJobTask* tasks;
    Record* records;
    // Counts constructed records, not tasks in use: CreateBatch constructs this many and
    // FreeParticleGeometryBatch destroys this many, whether or not a task was assigned to them.
    uint32_t capacity;
};

// Lays out the header, the tasks and the records in a single allocation, so one free of the header
// pointer releases everything. The batch pointer itself is only filled in by Commit.
template <typename Record> GeometryBatch<Record>* CreateBatch(uint32_t capacity)
{
    GeometryBatch<Record>* batch = nullptr;
    BatchAllocator allocator;
    allocator.Add(&batch, BatchAllocator::kAbsoluteLocation, sizeof(GeometryBatch<Record>), 1, 16);
    // The header has no address before Commit, so the two array pointers are named by their offset
    // inside the first added block instead of by a real address.
    allocator.Add(reinterpret_cast<void*>(offsetof(GeometryBatch<Record>, tasks)), 0, sizeof(DynamicVBOGeometryJobTask),
                  capacity, 16);
    allocator.Add(reinterpret_cast<void*>(offsetof(GeometryBatch<Record>, records)), 0, sizeof(Record), capacity,
                  alignof(Record) > 16 ? alignof(Record) : 16);
    allocator.Commit(kBatchLabel);
    batch->capacity = capacity;
    // The block comes back as raw memory. Every entry is constructed, even those that no renderer
    // will use, because the completion runs the destructor over the full capacity.
    for (uint32_t i = 0; i < capacity; ++i)
    {
        new (&batch->tasks[i]) DynamicVBOGeometryJobTask{};
        new (&batch->records[i]) Record();
    }
    return batch;
}

// The completion of the particle and the trail batch: frees the batch block once its jobs ran.
template <typename Record> void FreeParticleGeometryBatch(void* data)
{
    auto* batch = static_cast<GeometryBatch<Record>*>(data);
    for (uint32_t i = 0; i < batch->capacity; ++i)
        batch->records[i].~Record();
    VORUN_FREE(kBatchLabel, batch);
}

// Takes both pointers by reference and nulls them, which makes a second release of the same record
// do nothing. A null store means no reference is held, so records without particles can pass
// through here as well.
void ReleaseStore(ParticleStore*& store, ParticleSystemModules*& modules, MemLabelId label)
{
    if (store == nullptr)
        return;
    ParticleSystem::ReleaseParticles(store, modules, label);
    store = nullptr;
    modules = nullptr;
}

// Per-task entry point on a worker. Task and record share one index, so the scheduling side must
// always fill both at the same position.
void ParticleGeometryJobFunc(void* data, uint32_t index)
{
    auto* batch = static_cast<GeometryBatch<ParticleGeometryJob>*>(data);
    RunParticleGeometryTask(batch->records[index], batch->tasks[index]);
}

// Trail counterpart of ParticleGeometryJobFunc. The trail record holds its own store reference,
// separate from the particle record's, so the two jobs may finish in either order.
void ParticleTrailGeometryJobFunc(void* data, uint32_t index)
{
    auto* batch = static_cast<GeometryBatch<ParticleTrailJob>*>(data);
    const DynamicVBOGeometryJobTask& task = batch->tasks[index];
    ParticleTrailJob& job = batch->records[index];
    // The task's count is signed; clamping at zero keeps a negative value from turning into a huge
    // unsigned vertex count.
    WriteParticleTrailGeometry(job, task.vertexData, uint32_t(std::max(task.vertexCount, 0)));
    ReleaseStore(job.store, job.modules, job.label);
}

// An instanced system's own job record: the device stores the memory the job writes the
// instance records into in its first 8 bytes.
struct ParticleInstanceJob
{
    void* destination = nullptr;
    ParticleGeometryJob job;
};
// AddInstancedMesh passes the record's address as a void** to the destination slot, which is only
// right while this field stays at offset 0.
static_assert(offsetof(ParticleInstanceJob, destination) == 0);

// Each instanced system gets its own allocation rather than a batch entry, because its job frees
// the record by itself when it ends.
ParticleInstanceJob* CreateInstanceJob()
{
    return new (VORUN_MALLOC_ALIGNED(kBatchLabel, sizeof(ParticleInstanceJob), 16)) ParticleInstanceJob();
}

// Ends a record from CreateInstanceJob: references first, then the destructor by hand, since the
// record was built with placement new, then the memory. The store must be null here if no
// reference was taken on it yet.
void FreeInstanceJob(ParticleInstanceJob* record)
{
    ReleaseParticleGeometryJob(record->job);
    record->~ParticleInstanceJob();
    VORUN_FREE(kBatchLabel, record);
}

// Instance records have no indices, hence the null index pointer. The record is gone after this
// call, so nothing may keep a pointer to it once the task is submitted.
void ParticleInstanceDataJobFunc(void* userData)
{
    auto* record = static_cast<ParticleInstanceJob*>(userData);
    GenerateParticleGeometry(record->job, record->destination, nullptr);
    FreeInstanceJob(record);
}

// Works for any multiple, not just powers of two, as vertex strides need: RoundUp(100, 48) is (100
// + 47) / 48 * 48 = 144. A multiple of zero returns the value unchanged instead of dividing by
// zero.
uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return multiple != 0 ? (value + multiple - 1) / multiple * multiple : value;
}

// Returns a * b, so b is applied to a point first and a second.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out *= b;
    return out;
}

// Copies what a worker needs for one camera out of the renderer and the system into the job
// record. It expects job.modules and the sprite frames to be current, which AddRenderer and
// PrepareRenderData see to beforehand.
void PrepareFrameParameters(const ParticleSystemRenderer& renderer, ParticleSystem& system,
                            const ParticleCameraRecord& camera, ParticleGeometryJob& job)
{
    const ParticlePlaybackState& state = system.GetState();
    // World-space particles are stored in world space; the state's matrix places the emitter.
    const bool world = system.GetMainSettings().moveWithTransform == kParticleSimulationSpaceWorld;
    const Matrix4x4f& simulationToWorld = world ? Matrix4x4f::identity : state.simulationToWorld;
    const Matrix4x4f emitterToWorld = Multiply(simulationToWorld, state.emitterToSimulation);
    ParticleFrameParameters& frame = job.frame;
    SetParticleFrameMatrices(camera, simulationToWorld, emitterToWorld, frame);
    SetParticleSizeLimits(camera, renderer.GetMinParticleSize(), renderer.GetMaxParticleSize(), frame);
    const UVModule& uv = system.GetModules().uvModule;
    ParticleTextureSheet sheet;
    sheet.enabled = uv.enabled;
    sheet.spriteMode = uv.enabled && uv.mode == UVModule::kModeSprites;
    // A tile count of zero or less counts as one tile, so the sheet always has at least one cell.
    sheet.tilesX = uint32_t(std::max(uv.tilesX, 1));
    sheet.tilesY = uint32_t(std::max(uv.tilesY, 1));
    sheet.spriteCount = uint32_t(uv.spriteFrames.size());
    sheet.uvChannelMask = uint32_t(uv.uvChannelMask);
    sheet.flipU = uv.flipU;
    sheet.flipV = uv.flipV;
    SetParticleTextureSheet(sheet, frame);
    // A 1 by 1 grid has a single cell, so no frame values need computing. Two tiles along either
    // axis, or sprite mode, turn the per-particle frame evaluation in FrameValues on.
    job.framesAnimate = uv.enabled && (uv.tilesX >= 2 || uv.tilesY >= 2 || sheet.spriteMode);
    job.spriteMode = sheet.spriteMode;
    // A record can be filled again for the next renderer when the previous one was skipped, so old
    // sprite frames are dropped even if this system has none.
    job.spriteFrames.clear();
    if (sheet.spriteMode)
        job.spriteFrames.assign(uv.spriteFrames.begin(), uv.spriteFrames.end());
    SetParticleBillboardAxes(renderer.GetRenderMode(), renderer.GetNormalDirection(), frame);
    frame.emitterScale = state.emitterScale;

    job.settings = renderer.GetRendererSettings();
}

// The vertex and index totals of the mesh particles, or their instance records when drawn
// instanced; false when a mesh has 32-bit indices that the device cannot draw.
bool PrepareMeshDrawInfo(ParticleSystemRenderer& renderer, const ParticleStore& store, const UVModule& uv,
                         ParticleGeometryJob& job)
{
    ParticleMeshDrawInfo& info = job.meshDrawInfo;
    // The caller sets this flag before the call and the reset below would wipe it, so it is saved
    // and put back.
    const bool instanced = info.instanced;
    const bool has32BitIndices = GetGraphicsCaps().supports32BitIndexBuffer;
    uint32_t vertexCounts[ParticleSystemRenderer::kMeshSlotCount] = {};
    uint32_t indexCounts[ParticleSystemRenderer::kMeshSlotCount] = {};
    // The leading meshes that have vertices.
    int32_t meshCount = 0;
    // Counting stops at the first empty mesh, so a later mesh behind a gap is left out: vertex
    // counts 24, 0, 36 give a mesh count of 1.
    while (meshCount < renderer.GetCachedMeshCount() && renderer.GetCachedMesh(meshCount)->GetVertexCount() != 0)
        ++meshCount;
    info = ParticleMeshDrawInfo{};
    info.meshCount = uint32_t(meshCount);
    info.instanced = instanced;
    if (instanced)
    {
        // Instanced drawing uses the meshes' own buffers, so no merged vertex or index totals are
        // planned and the index width check below does not apply.
        renderer.PrepareInstancedMeshDrawInfo(info, store, uv, job.frame, job.settings);
        return true;
    }
    const uint64_t particles = store.GetParticleCount();
    uint32_t indexFormat = kParticleIndexFormat16;
    for (int32_t slot = 0; slot < meshCount; ++slot)
    {
        const Mesh& mesh = *renderer.GetCachedMesh(slot);
        vertexCounts[slot] = mesh.GetVertexCount();
        const size_t converted = renderer.GetConvertedIndices(slot).size();
        indexCounts[slot] =
            converted != 0 ? uint32_t(converted) : (mesh.GetSubMeshCount() != 0 ? mesh.GetSubMesh(0).indexCount : 0u);
        // The output takes 32-bit indices for a 32-bit mesh, a strip's converted list, or copies
        // that may count 65536 vertices.
        if (indexFormat == kParticleIndexFormat16)
            indexFormat = mesh.GetIndexFormat() == 1 || converted != 0 ||
                                  (has32BitIndices && uint64_t(vertexCounts[slot]) * particles >= 0x10000)
                              ? kParticleIndexFormat32
                              : kParticleIndexFormat16;
    }
    info.indexFormat = indexFormat;
    // Only a 32-bit mesh or a converted strip can lead here, since the size test already requires
    // device support. The totals stay at their reset values.
    if (indexFormat == kParticleIndexFormat32 && !has32BitIndices)
        return false;
    // The planner learns whether 32-bit indices exist, because without them many copies of a small
    // mesh still go out in the 16-bit format.
    const ParticleMeshBudget budget =
        PlanParticleMeshVertices(vertexCounts, indexCounts, info.meshCount, store, has32BitIndices);
    info.vertexTotal = budget.vertexTotal;
    info.indexTotal = budget.indexTotal;
    return true;
}

// GenerateParticleGeometry picks the mesh path by a mesh count of at least one, so a mesh renderer
// whose first mesh is missing or empty is turned away before it takes a record.
bool HasDrawableFirstMesh(const ParticleSystemRenderer& renderer)
{
    const Mesh* mesh = renderer.GetCachedMesh(0);
    return mesh != nullptr && mesh->GetVertexCount() != 0;
}

// Takes a reference on each cached mesh's geometry and points the job's sources at its triangle
// list (a copy of the renderer's list for strips, else sub-mesh 0 clamped to the index bytes).
void AcquireMeshSources(const ParticleSystemRenderer& renderer, ParticleGeometryJob& job)
{
    // The record has four source slots, so meshes past the fourth are not taken.
    const int32_t meshCount = std::min<int32_t>(renderer.GetCachedMeshCount(), 4);
    for (int32_t slot = 0; slot < meshCount; ++slot)
    {
        Mesh& mesh = *renderer.GetCachedMesh(slot);
        // The reference keeps the vertex and index memory alive until the worker has read it, even
        // if the mesh changes in between. ReleaseMeshSources gives it back.
        SharedMeshData* shared = mesh.AcquireSharedMeshData();
        ParticleMeshSource& source = job.meshes[slot];
        source = ParticleMeshSource{};
        source.mesh = shared;
        source.vertexCount = shared->vertexData.GetVertexCount();
        const dynamic_array<uint32_t>& converted = renderer.GetConvertedIndices(slot);
        if (!converted.empty())
        {
            job.convertedIndices[slot].assign(converted.data(), converted.data() + converted.size());
            // Points into the record's own copy of the list. The record must therefore stay where
            // it is, and this array must not be resized, until the job has run.
            source.indices = job.convertedIndices[slot].data();
            source.indexCount = uint32_t(converted.size());
            source.indexFormat = kParticleIndexFormat32;
        }
        else if (!shared->subMeshes.empty())
        {
            const SubMesh& sub = shared->subMeshes[0];
            const size_t size = shared->indexFormat == 1 ? 4u : 2u;
            const size_t bytes = shared->indexBuffer.size();
            // Clamping the start to the buffer size keeps the subtraction below from going
            // negative. With 1000 bytes, a start of 900 and 16-bit indices, at most (1000 - 900) /
            // 2 = 50 indices are used, whatever the sub-mesh claims.
            const size_t first = std::min<size_t>(sub.firstByte, bytes);
            source.indices = shared->indexBuffer.data() + first;
            source.indexCount = uint32_t(std::min<size_t>(sub.indexCount, (bytes - first) / size));
            source.indexFormat = shared->indexFormat == 1 ? kParticleIndexFormat32 : kParticleIndexFormat16;
        }
        // Applies to converted lists too: their indices are still relative to the sub-mesh's base
        // vertex.
        if (!shared->subMeshes.empty())
            source.baseVertex = shared->subMeshes[0].baseVertex;
    }
}

// Undoes AcquireMeshSources. All four slots are visited and unused ones are recognised by a null
// mesh; resetting each slot makes a repeated call harmless.
void ReleaseMeshSources(ParticleGeometryJob& job)
{
    for (int slot = 0; slot < 4; ++slot)
    {
        // The source keeps a const pointer because jobs only read the mesh, but dropping a
        // reference changes the shared object, so the const is cast away here.
        if (job.meshes[slot].mesh != nullptr)
            ReleaseSharedMeshData(const_cast<SharedMeshData*>(job.meshes[slot].mesh));
        job.meshes[slot] = ParticleMeshSource{};
        job.convertedIndices[slot].clear_dealloc();
    }
}

// The particles' own colours times those of the colour modules that are on, padded to a whole
// group of four with the last one.
void ModulatedColors(const ParticleGeometryJob& job, dynamic_array<ColorRGBA32>& colors)
{
    const ParticleStore& store = *job.store;
    const size_t count = store.GetParticleCount();
    // Five particles give (5 + 3) & ~3 = 8 entries. Code that works on four particles at a time
    // can then load the last group without reading past the end.
    colors.resize_uninitialized((count + 3) & ~size_t(3));
    std::copy(store.color.begin(), store.color.begin() + count, colors.begin());
    // The modules change the copy in place and only over the real particles, so the store's own
    // colours stay as they were for other cameras and jobs.
    if (job.modules != nullptr && job.modules->colorModule.enabled)
        job.modules->colorModule.Update(store, colors.data(), 0, count);
    if (job.modules != nullptr && job.modules->colorBySpeedModule.enabled)
        job.modules->colorBySpeedModule.Update(store, colors.data(), 0, count);
    // With no particles the array is empty and the fill does nothing; the test keeps colors[count
    // - 1] from being evaluated at index -1.
    std::fill(colors.begin() + count, colors.end(), count != 0 ? colors[count - 1] : ColorRGBA32());
}

// The particles' frame values of an animated sheet, padded to a whole group of four; null otherwise.
const float* FrameValues(const ParticleGeometryJob& job, dynamic_array<float>& frames)
{
    if (!job.framesAnimate || job.modules == nullptr)
        return nullptr;
    frames.resize_uninitialized((job.store->GetParticleCount() + 3) & ~size_t(3));
    job.modules->uvModule.Update(*job.store, frames.data());
    return frames.data();
}

// Only borrows the sprite list and the frame values; both the job record and the frame array must
// outlive the result.
ParticleTextureSheetFrames SheetFrames(const ParticleGeometryJob& job, const float* frameValues)
{
    ParticleTextureSheetFrames sheet;
    sheet.frameValues = frameValues;
    sheet.spriteMode = job.spriteMode;
    sheet.sprites = job.spriteFrames.data();
    sheet.spriteCount = uint32_t(job.spriteFrames.size());
    return sheet;
}

// Gathers everything the mesh writer needs from one record. The temporary arrays live to the end
// of the function because the inputs only hold pointers into them.
void WriteMeshParticleGeometry(const ParticleGeometryJob& job, void* vertexOut, void* indexOut)
{
    const ParticleMeshDrawInfo& info = job.meshDrawInfo;
    const ParticleStore& store = *job.store;
    ParticleMeshGeometryInputs inputs;
    inputs.meshes = job.meshes;
    inputs.meshCount = info.meshCount;
    inputs.indexFormat = info.indexFormat;
    inputs.supports32BitIndices = GetGraphicsCaps().supports32BitIndexBuffer;
    // For merged meshes these are the same totals the task's memory was requested with, so the
    // writer knows the limits of the two output blocks.
    inputs.vertexCapacity = info.vertexTotal;
    inputs.indexCapacity = info.indexTotal;
    inputs.negateRotation =
        job.modules != nullptr && job.modules->shapeModule.enabled && job.modules->shapeModule.alignToDirection;
    inputs.instanced = info.instanced;
    inputs.instanceStride = info.instanceStride;
    std::copy(info.instanceCounts, info.instanceCounts + 4, inputs.instanceCounts);
    dynamic_array<ColorRGBA32> colors(kMemTempJobAlloc);
    ModulatedColors(job, colors);
    inputs.colors = colors.data();
    dynamic_array<float> frames(kMemTempJobAlloc);
    inputs.frameValues = FrameValues(job, frames);
    inputs.spriteMode = job.spriteMode;
    inputs.sprites = reinterpret_cast<const float*>(job.spriteFrames.data());
    inputs.spriteCount = uint32_t(job.spriteFrames.size());
    // Declared outside the branch because inputs.order points into it until the generate call is
    // done.
    dynamic_array<ParticleSortEntry> order(kMemTempJobAlloc);
    // Instance records are not sorted.
    if (job.settings.m_SortMode != kParticleSortModeNone && !info.instanced)
    {
        Matrix4x4f cameraToSimulation;
        // A matrix that cannot be inverted, such as one with a zero scale, falls back to identity
        // so that sorting still gets a defined input.
        if (!InvertMatrix4x4Affine(job.frame.simulationToCamera, cameraToSimulation))
            cameraToSimulation.SetIdentity();
        if (SortParticles(job.frame.simulationToCamera, cameraToSimulation, store, job.settings.m_SortMode, order))
            inputs.order = order.data();
    }
    GenerateMeshParticleGeometry(inputs, job.frame, store, job.settings, vertexOut, indexOut);
}
} // namespace

// Derives the camera values shared by all renderers of one pass. The projection is recovered by
// multiplying worldToClip with the inverse view, which cancels the view part.
ParticleCameraRecord MakeParticleCameraRecord(const CameraRenderData& camera)
{
    // The projection's vertical scale: cot(fov / 2), or 1 / half height when orthographic.
    Matrix4x4f cameraToWorld;
    if (!InvertMatrix4x4Affine(camera.worldToCamera, cameraToWorld))
        cameraToWorld.SetIdentity();
    const Matrix4x4f projection = Multiply(camera.worldToClip, cameraToWorld);
    const float scale = projection.Get(1, 1);
    ParticleCameraRecord record;
    record.worldToCamera = camera.worldToCamera;
    record.depthMatrix = camera.worldToCamera;
    record.velocity = camera.velocity;
    record.orthographic = camera.orthographic;
    // Gives the visible height at unit depth, or the full height when orthographic. A 60 degree
    // field of view has scale 1.732 and yields 1.155; an orthographic half height of 5 has scale
    // 0.2 and yields 10. The absolute value handles a vertically flipped projection, and a zero
    // scale gives 0 instead of infinity.
    record.sizeFactor = scale != 0.0f ? 2.0f / std::fabs(scale) : 0.0f;
    record.depthFactor = 1.0f;
    return record;
}

void ScheduleParticleGeometryJobsForCamera(BaseRenderer* const* renderers, int32_t count,
                                           const CameraRenderData& camera)
{
    ScheduleParticleGeometryJobs(renderers, count, MakeParticleCameraRecord(camera));
}

namespace
{
// One frame's scheduling of the particle renderers' geometry: the particle and the trail batch
// with the render data of their tasks and the bytes taken so far, and the instanced systems'
// memory tasks.
class ParticleGeometrySchedule
{
  public:
    ParticleGeometrySchedule(GfxDevice& device, uint32_t count);
    // One renderer's render data, job records and tasks.
    void AddRenderer(ParticleSystemRenderer& renderer, const ParticleCameraRecord& camera);
    // Records of systems that were skipped after their record was filled hold no reference.
    void ClearSkippedRecords();
    // The index task of the billboards' shared quads, after the last renderer's task.
    void AddSharedQuadIndices();
    void ScheduleParticles(ParticleSystemUpdateManager* manager);
    void ScheduleTrails(ParticleSystemUpdateManager* manager);
    void ScheduleInstances(ParticleSystemUpdateManager* manager);

  private:
    // The renderer's system, its particles and its render data made afresh; null without a system.
    ParticleSystem* PrepareRenderData(ParticleSystemRenderer& renderer, ParticleStore*& store, size_t& particleCount);
    void AddTrail(ParticleSystem& system, ParticleStore* store, size_t particleCount, const ParticleGeometryJob& job,
                  ParticleRenderData& data, bool meshMode);
    void AddInstancedMesh(ParticleSystemRenderer& renderer, ParticleInstanceJob* instanceJob, ParticleStore* store,
                          size_t particleCount, ParticleRenderData& data);
    void AddMeshTask(const ParticleMeshDrawInfo& info, ParticleRenderData& data);
    void AddBillboardTask(size_t particleCount, ParticleRenderData& data);

    GfxDevice& m_Device;
    const uint32_t m_Count;
    // Owned by the schedule until ScheduleParticles and ScheduleTrails either hand the blocks to
    // the device, whose completion frees them, or free them directly. No destructor does this, so
    // each of the two must be called exactly once.
    GeometryBatch<ParticleGeometryJob>* m_Particles;
    GeometryBatch<ParticleTrailJob>* m_Trails;
    // Render data by task index, kept to write the chunk handle back after submission. Entries
    // stay null for unused tasks and for the shared index task, which belongs to no single
    // renderer.
    dynamic_array<ParticleRenderData*> m_ParticleSlots;
    dynamic_array<ParticleRenderData*> m_TrailSlots;
    dynamic_array<GeometryJobMemoryTask> m_InstanceTasks;
    // Both the number of accepted tasks and the index of the next free record. It only moves on
    // once a task is complete, so a skipped renderer's record is simply filled again by the next
    // one.
    uint32_t m_ParticleTasks = 0;
    uint32_t m_TrailTasks = 0;
    // Running sizes of the output in task order. The offsets in the render data come from these,
    // so tasks must be added in the order in which the device gets them.
    uint32_t m_ParticleVertexBytes = 0;
    uint32_t m_ParticleIndexBytes = 0;
    uint32_t m_TrailVertexBytes = 0;
    uint32_t m_LargestQuads = 0;
};

// The particle batch has one entry more than there are renderers, which leaves room for the shared
// quad index task even when every renderer takes a record.
ParticleGeometrySchedule::ParticleGeometrySchedule(GfxDevice& device, uint32_t count)
    : m_Device(device), m_Count(count), m_Particles(CreateBatch<ParticleGeometryJob>(count + 1)),
      m_Trails(CreateBatch<ParticleTrailJob>(count)), m_ParticleSlots(kMemTempAlloc), m_TrailSlots(kMemTempAlloc),
      m_InstanceTasks(kMemTempAlloc)
{
    m_ParticleSlots.resize_initialized(count + 1, nullptr);
    m_TrailSlots.resize_initialized(count, nullptr);
}

ParticleSystem* ParticleGeometrySchedule::PrepareRenderData(ParticleSystemRenderer& renderer, ParticleStore*& store,
                                                            size_t& particleCount)
{
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
    if (system != nullptr)
    {
        // Pending simulation work must finish before the particle count, the modules or the store
        // are read.
        system->CompletePendingJobs(false);
        system->GetModules().uvModule.UpdateSpriteFrames(renderer);
        store = &system->GetParticles();
        particleCount = store->GetParticleCount();
    }
    // The previous render data goes first, and new data is set up even without particles, so that
    // a later draw sees a count of zero rather than last frame's values.
    renderer.ReleaseRenderData();
    ParticleRenderData& data = renderer.GetRenderData();
    data.particleCount = int32_t(particleCount);
    // The layout is refreshed before its stride is read below. An empty system skips this as long
    // as it already has a layout.
    if (particleCount != 0 || renderer.GetLayoutHash() == 0)
        renderer.UpdateVertexStreamLayout();
    data.vertexStride = renderer.GetVertexLayout().vertexStride;
    data.vertexFormat = renderer.GetVertexLayout().vertexFormat;
    // Lit trails batch apart from unlit ones.
    const TrailModule* trailModule = system != nullptr ? &system->GetModules().trailModule : nullptr;
    renderer.SetNodeKeyPart(
        trailModule != nullptr && trailModule->enabled && trailModule->generateLightingData ? 0xFFFFFFFFu : 0u);
    return system;
}

void ParticleGeometrySchedule::AddRenderer(ParticleSystemRenderer& renderer, const ParticleCameraRecord& camera)
{
    ParticleStore* store = nullptr;
    size_t particleCount = 0;
    ParticleSystem* system = PrepareRenderData(renderer, store, particleCount);
    ParticleRenderData& data = renderer.GetRenderData();
    const bool meshMode = renderer.GetRenderMode() == kParticleRenderModeMesh;
    if (meshMode && !HasDrawableFirstMesh(renderer))
        return;
    // Also covers a renderer without a system: its count stays at zero, so the system pointer is
    // never dereferenced below.
    if (particleCount == 0)
        return;

    // Instanced systems' records are their own; the others take the batch's next one.
    ParticleInstanceJob* instanceJob = meshMode && renderer.CanUseMeshInstancing() ? CreateInstanceJob() : nullptr;
    ParticleGeometryJob& job = instanceJob != nullptr ? instanceJob->job : m_Particles->records[m_ParticleTasks];
    // Set without a reference for now. The reference is taken only when a task is certain; until
    // then this is a plain pointer that ClearSkippedRecords or the next renderer overwrites.
    job.store = store;
    job.modules = &system->GetModules();
    job.label = system->GetMemoryLabel();
    job.meshDrawInfo = ParticleMeshDrawInfo{};
    job.meshDrawInfo.instanced = instanceJob != nullptr;
    PrepareFrameParameters(renderer, *system, camera, job);
    const bool meshOk = !meshMode || PrepareMeshDrawInfo(renderer, *store, system->GetModules().uvModule, job);
    if (meshMode && meshOk && renderer.GetRenderMode() != kParticleRenderModeNone)
        AcquireMeshSources(renderer, job);

    // Comes before the render mode check so that a system with render mode none still draws its
    // trails. It needs the frame matrices filled in above.
    if (system->GetModules().trailModule.enabled)
        AddTrail(*system, store, particleCount, job, data, meshMode);

    if (renderer.GetRenderMode() == kParticleRenderModeNone)
        return;
    if (meshMode)
    {
        if (!meshOk)
        {
            WarningStringObject("Trying to render a mesh with 32 bit indices, but only 16 bit indices are "
                                "supported on this platform.",
                                renderer.GetInstanceID());
            // The renderer's particles are dropped, with no task and no mesh references to undo,
            // while a trail added above remains.
            data.meshDrawInfo.indexTotal = 0;
            return;
        }
        if (instanceJob != nullptr)
        {
            AddInstancedMesh(renderer, instanceJob, store, particleCount, data);
            return;
        }
        AddMeshTask(job.meshDrawInfo, data);
    }
    else
        AddBillboardTask(particleCount, data);
    // Taken for the job, which drops it in ReleaseParticleGeometryJob. It pairs with the task
    // count increase below; one without the other would leak the store or release it once too
    // often.
    store->AddReference();
    m_ParticleSlots[m_ParticleTasks] = &data;
    ++m_ParticleTasks;
}

// Fills the next trail record and keeps it only if there are vertices to write. The matrices come
// from the particle record, so PrepareFrameParameters must have run on it.
void ParticleGeometrySchedule::AddTrail(ParticleSystem& system, ParticleStore* store, size_t particleCount,
                                        const ParticleGeometryJob& job, ParticleRenderData& data, bool meshMode)
{
    const TrailModule& trail = system.GetModules().trailModule;
    ParticleTrailJob& record = m_Trails->records[m_TrailTasks];
    record.label = job.label;
    record.store = store;
    record.modules = job.modules;
    // Per-particle trails kept in world space are drawn from world space.
    record.worldSpacePoints = trail.worldSpace && trail.mode == TrailModule::kTrailModeParticles &&
                              system.GetMainSettings().moveWithTransform != kParticleSimulationSpaceWorld;
    // Points already in world space need only the camera's matrix; points in simulation space go
    // through the combined one.
    record.cameraMatrix = record.worldSpacePoints ? job.frame.cameraMatrix : job.frame.simulationToCamera;
    record.cameraToWorld = job.frame.cameraToWorld;
    record.simulationToWorld = job.frame.simulationToWorld;
    record.emitterScale = job.frame.emitterScale;
    record.meshMode = meshMode;
    record.settings.mode = trail.mode;
    record.settings.textureMode = trail.textureMode;
    record.settings.ribbonCount = trail.ribbonCount;
    record.settings.sizeAffectsWidth = trail.sizeAffectsWidth;
    record.settings.inheritParticleColor = trail.inheritParticleColor;
    record.settings.generateLightingData = trail.generateLightingData;
    record.settings.splitSubEmitterRibbons = trail.splitSubEmitterRibbons;
    // Per-particle trails use the vertex count kept by the store, capped to 32 bits; ribbons
    // compute theirs from the particle count and the settings.
    const uint32_t vertices = trail.mode == TrailModule::kTrailModeParticles
                                  ? uint32_t(std::min<uint64_t>(store->trailVertexCount, 0xFFFFFFFFu))
                                  : ParticleRibbonVertexCount(particleCount, record.settings);
    data.trailVertexCount = int32_t(vertices);
    data.trailLightingData = record.settings.generateLightingData;
    if (vertices == 0)
    {
        // No reference has been taken yet, so the record is simply reset. Left filled, it would
        // hold a store pointer that it does not own.
        record = ParticleTrailJob{};
        return;
    }
    const uint32_t stride =
        uint32_t(record.settings.generateLightingData ? kParticleLitTrailVertexStride : kParticleTrailVertexStride);
    // An offset that is a multiple of the stride can be expressed as a whole number of vertices,
    // even when lit and unlit trails with different strides share the chunk.
    data.trailVertexOffset = int32_t(RoundUp(m_TrailVertexBytes, stride));
    m_Trails->tasks[m_TrailTasks] =
        DynamicVBOGeometryJobTask{nullptr, nullptr, int32_t(vertices), 0, int32_t(stride), 2};
    m_TrailSlots[m_TrailTasks] = &data;
    store->AddReference();
    m_TrailVertexBytes = uint32_t(data.trailVertexOffset) + vertices * stride;
    ++m_TrailTasks;
}

// Takes over the instance record: either a memory task is queued, whose job frees the record
// later, or the record is freed here.
void ParticleGeometrySchedule::AddInstancedMesh(ParticleSystemRenderer& renderer, ParticleInstanceJob* instanceJob,
                                                ParticleStore* store, size_t particleCount, ParticleRenderData& data)
{
    ParticleGeometryJob& job = instanceJob->job;
    const ParticleMeshDrawInfo& info = job.meshDrawInfo;
    data.meshDrawInfo = info;
    data.instanceBuffer = renderer.GetInstanceBuffer();
    // The meshes draw from their own buffers.
    for (uint32_t e = 0; e < info.meshCount; ++e)
    {
        Mesh& mesh = *renderer.GetCachedMesh(int32_t(e));
        mesh.CreateGpuBuffers();
        MeshRenderingData::Init(data.instancedMeshes[e], mesh, nullptr, renderer.GetInstanceID(), nullptr, nullptr);
    }
    GfxBuffer* destination = data.instanceBuffer->GetGpuBuffer();
    // Without a device buffer there is nothing to fill.
    if (destination == nullptr)
    {
        // The store reference is taken further down, so the pointers are cleared to keep
        // FreeInstanceJob from releasing one that was never added. The mesh references are real
        // and are still dropped.
        job.store = nullptr;
        job.modules = nullptr;
        FreeInstanceJob(instanceJob);
        return;
    }
    // Allocated only after the buffer check, so that the early return does not leave a handle slot
    // without a job.
    data.geometryJobSlot = m_Device.GetGeometryJobHandles().Allocate();
    store->AddReference();
    // The size is one instance record per particle: with a stride of 80 bytes, 100 particles ask
    // for 8000 bytes.
    m_InstanceTasks.push_back(GeometryJobMemoryTask{data.geometryJobSlot, reinterpret_cast<void**>(instanceJob),
                                                    destination, int32_t(info.instanceStride * particleCount)});
}

// Places one merged mesh output behind the earlier tasks. The info must already hold the planned
// totals, since both the task and the running sizes are built from them.
void ParticleGeometrySchedule::AddMeshTask(const ParticleMeshDrawInfo& info, ParticleRenderData& data)
{
    const uint32_t stride = uint32_t(data.vertexStride);
    const uint32_t indexSize = info.indexFormat == kParticleIndexFormat32 ? 4u : 2u;
    data.vertexOffset = int32_t(RoundUp(m_ParticleVertexBytes, stride));
    // Index widths can differ between renderers. If 16-bit lists have used 6 bytes so far, a
    // 32-bit list starts at byte 8.
    data.indexOffset = int32_t(RoundUp(m_ParticleIndexBytes, indexSize));
    data.meshDrawInfo = info;
    m_Particles->tasks[m_ParticleTasks] = DynamicVBOGeometryJobTask{
        nullptr, nullptr, int32_t(info.vertexTotal), int32_t(info.indexTotal), int32_t(stride), int32_t(indexSize)};
    m_ParticleVertexBytes = uint32_t(data.vertexOffset) + info.vertexTotal * stride;
    m_ParticleIndexBytes = uint32_t(data.indexOffset) + info.indexTotal * indexSize;
}

// Billboards request vertices only; their indices come from one list shared by all of them. Quads
// are rounded up to groups of four, so 5 particles reserve 8 quads, or 32 vertices.
void ParticleGeometrySchedule::AddBillboardTask(size_t particleCount, ParticleRenderData& data)
{
    const uint32_t stride = uint32_t(data.vertexStride);
    const uint32_t quads = RoundUp(uint32_t(particleCount), 4);
    data.vertexOffset = int32_t(RoundUp(m_ParticleVertexBytes, stride));
    m_Particles->tasks[m_ParticleTasks] =
        DynamicVBOGeometryJobTask{nullptr, nullptr, int32_t(4 * quads), 0, int32_t(stride), 2};
    m_LargestQuads = std::max(m_LargestQuads, quads);
    m_ParticleVertexBytes = uint32_t(data.vertexOffset) + stride * 4 * quads;
}

// A renderer that returned after its store was set leaves a pointer without a reference in the
// next free record. This must run before AddSharedQuadIndices, because that task uses the same
// record and is recognised by its null store.
void ParticleGeometrySchedule::ClearSkippedRecords()
{
    for (uint32_t i = m_ParticleTasks; i < m_Count + 1; ++i)
    {
        m_Particles->records[i].store = nullptr;
        m_Particles->records[i].modules = nullptr;
    }
}

void ParticleGeometrySchedule::AddSharedQuadIndices()
{
    // Without billboards no index list is needed, and mesh tasks bring their own.
    if (m_LargestQuads == 0)
        return;
    // A mesh count of zero identifies the billboard tasks. They all point at the same list behind
    // the last mesh indices, which is why this waits until every renderer has been added.
    for (uint32_t i = 0; i < m_ParticleTasks; ++i)
        if (m_ParticleSlots[i]->meshDrawInfo.meshCount == 0)
            m_ParticleSlots[i]->indexOffset = int32_t(m_ParticleIndexBytes);
    // The largest renderer decides the length, as smaller ones use just the start of the list: 8,
    // 20 and 12 quads give 20 quads, or 120 indices, if the cap allows it.
    const uint32_t quads = std::min(m_LargestQuads, kParticleMaxSharedQuads);
    m_Particles->tasks[m_ParticleTasks] = DynamicVBOGeometryJobTask{nullptr, nullptr, 0, int32_t(quads * 6), 1, 2};
    ++m_ParticleTasks;
}

// Submits the particle batch and then writes the resulting chunk into each renderer's render data,
// where the draw finds it together with the offsets set earlier.
void ParticleGeometrySchedule::ScheduleParticles(ParticleSystemUpdateManager* manager)
{
    if (m_ParticleTasks == 0)
    {
        // The completion callback only runs for a submitted batch, so an empty one is freed here.
        FreeParticleGeometryBatch<ParticleGeometryJob>(m_Particles);
        return;
    }
    DynamicVBOChunkHandle chunk;
    // From this call on, the batch belongs to the jobs and may be freed at any moment, so the code
    // below uses the slot array and never m_Particles.
    m_Device.ScheduleDynamicVBOGeometryJobs(
        &ParticleGeometryJobFunc, &FreeParticleGeometryBatch<ParticleGeometryJob>,
        [](const JobFence& fence)
        {
            // The manager is looked up again inside the callback, which captures nothing, so it
            // copes with a manager that no longer exists when the fence arrives.
            if (ParticleSystemUpdateManager* m = GetParticleSystemUpdateManagerIfExists(); m != nullptr)
                m->StoreGeometryJobFence(0, fence);
        },
        m_Particles, int32_t(m_ParticleTasks), kTopologyTriangleList, &chunk);
    for (ParticleRenderData* data : m_ParticleSlots)
        if (data != nullptr)
            data->particleChunk = chunk;
    // Inserted after the submission so that it comes behind the jobs in the device's order. Index
    // 0 stands for particles, 1 for trails and 2 for instances.
    const uint32_t fence = m_Device.InsertCPUFence();
    if (manager != nullptr)
        manager->SetGeometryCpuFence(0, fence);
}

// Same sequence as ScheduleParticles, but drawn as strips and with fence index 1. An empty trail
// batch is likewise freed here, since no completion will do it.
void ParticleGeometrySchedule::ScheduleTrails(ParticleSystemUpdateManager* manager)
{
    if (m_TrailTasks == 0)
    {
        FreeParticleGeometryBatch<ParticleTrailJob>(m_Trails);
        return;
    }
    DynamicVBOChunkHandle chunk;
    m_Device.ScheduleDynamicVBOGeometryJobs(
        &ParticleTrailGeometryJobFunc, &FreeParticleGeometryBatch<ParticleTrailJob>,
        [](const JobFence& fence)
        {
            if (ParticleSystemUpdateManager* m = GetParticleSystemUpdateManagerIfExists(); m != nullptr)
                m->StoreGeometryJobFence(1, fence);
        },
        m_Trails, int32_t(m_TrailTasks), kTopologyTriangleStrip, &chunk);
    for (ParticleRenderData* data : m_TrailSlots)
        if (data != nullptr)
            data->trailChunk = chunk;
    const uint32_t fence = m_Device.InsertCPUFence();
    if (manager != nullptr)
        manager->SetGeometryCpuFence(1, fence);
}

// There is no batch and no completion callback here, because every instance record is freed by its
// own job. With no tasks there is nothing to release either.
void ParticleGeometrySchedule::ScheduleInstances(ParticleSystemUpdateManager* manager)
{
    if (m_InstanceTasks.empty())
        return;
    m_Device.ScheduleGeometryJobsToMemory(
        &ParticleInstanceDataJobFunc,
        [](const JobFence& fence)
        {
            if (ParticleSystemUpdateManager* m = GetParticleSystemUpdateManagerIfExists(); m != nullptr)
                m->AddGeometryJobFence(fence);
        },
        m_InstanceTasks.data(), int32_t(m_InstanceTasks.size()));
    const uint32_t fence = m_Device.InsertCPUFence();
    if (manager != nullptr)
        manager->SetGeometryCpuFence(2, fence);
}
} // namespace

// Entry point for one camera. A count of zero or less returns before anything is allocated.
void ScheduleParticleGeometryJobs(BaseRenderer* const* renderers, int32_t count, const ParticleCameraRecord& camera)
{
    if (count <= 0)
        return;
    ParticleGeometrySchedule schedule(GetGfxDevice(), uint32_t(count));
    // The casts are unchecked, so every entry must be a non-null ParticleSystemRenderer.
    for (int32_t r = 0; r < count; ++r)
        schedule.AddRenderer(static_cast<ParticleSystemRenderer&>(*static_cast<Renderer*>(renderers[r])), camera);
    schedule.ClearSkippedRecords();
    schedule.AddSharedQuadIndices();

    ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists();
    schedule.ScheduleParticles(manager);
    schedule.ScheduleTrails(manager);
    schedule.ScheduleInstances(manager);
}

// Runs one particle task on a worker. Vertex memory means a renderer's geometry; index memory
// alone with a null store means the shared quad list. If the device supplied no memory, nothing is
// written.
void RunParticleGeometryTask(ParticleGeometryJob& job, const DynamicVBOGeometryJobTask& task)
{
    VORUN_ASSERT_RUNNING_JOB();
    if (task.vertexData != nullptr)
        GenerateParticleGeometry(job, task.vertexData, task.indexData);
    else if (task.indexData != nullptr && job.store == nullptr && task.indexCount >= 6)
    {
        auto* out = static_cast<uint16_t*>(task.indexData);
        const uint32_t quads = uint32_t(task.indexCount) / 6;
        for (uint32_t q = 0; q < quads; ++q)
        {
            // Quad 2 starts at vertex 8 and gets the indices 8, 9, 10, 8, 10, 11. Vertex numbers
            // fit 16 bits up to 16384 quads, which is why the list length is capped.
            const uint16_t v = uint16_t(q * 4);
            const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)};
            std::memcpy(out + size_t(q) * 6, quad, sizeof(quad));
        }
    }
    // Runs on every path, also when nothing was written, because the record's references would
    // otherwise never be dropped.
    ReleaseParticleGeometryJob(job);
}

// Writes one record's output and leaves its references alone; releasing them is up to the caller.
// A null store writes nothing.
void GenerateParticleGeometry(const ParticleGeometryJob& job, void* vertexOut, void* indexOut)
{
    VORUN_ASSERT_RUNNING_JOB();
    if (job.store == nullptr)
        return;
    if (job.meshDrawInfo.meshCount >= 1)
    {
        WriteMeshParticleGeometry(job, vertexOut, indexOut);
        return;
    }
    // Render modes past the last billboard type have no quads to write, and quads cannot be
    // written without a vertex block.
    if (job.settings.m_RenderMode > kParticleRenderModeVerticalBillboard || vertexOut == nullptr)
        return;
    const ParticleStore& store = *job.store;
    const size_t count = store.GetParticleCount();
    dynamic_array<ColorRGBA32> colors(kMemTempJobAlloc);
    ModulatedColors(job, colors);
    dynamic_array<ParticleSortEntry> order(kMemTempJobAlloc);
    bool sorted = false;
    if (job.settings.m_SortMode != kParticleSortModeNone)
    {
        Matrix4x4f cameraToSimulation;
        if (!InvertMatrix4x4Affine(job.frame.simulationToCamera, cameraToSimulation))
            cameraToSimulation.SetIdentity();
        // A false result leaves the particles in store order, since the order array is then not
        // passed on.
        sorted = SortParticles(job.frame.simulationToCamera, cameraToSimulation, store, job.settings.m_SortMode, order);
    }
    dynamic_array<float> frames(kMemTempJobAlloc);
    const ParticleTextureSheetFrames sheet = SheetFrames(job, FrameValues(job, frames));
    // A separate pointer, so that the zero fill below always starts at the beginning of the block.
    auto* cursor = static_cast<uint8_t*>(vertexOut);
    // A layout the quads cannot be written in leaves zeros, never stale bytes, for the device.
    if (!GenerateBillboardParticleGeometry(cursor, job.frame, job.settings, store, sorted ? order.data() : nullptr,
                                           colors.data(), sheet))
        std::memset(vertexOut, 0, ParticleBillboardVertexCount(count) * job.settings.vertexStride);
}

// Gives back everything a particle record holds. Each part is reset as it goes, so calling this on
// an empty or already released record does nothing.
void ReleaseParticleGeometryJob(ParticleGeometryJob& job)
{
    ReleaseMeshSources(job);
    job.spriteFrames.clear_dealloc();
    ReleaseStore(job.store, job.modules, job.label);
}
