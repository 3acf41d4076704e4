// Shared device services: the cached dynamic buffer, default and quad buffers, the live-buffer
// list, geometry jobs, dynamic batching, shared-data releases and frame maintenance.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinComputeShader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuReleaseQueue.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <utility>

namespace
{
// The largest count whose vertices 16-bit indices can reach: 16384 quads use 65536 vertices, so
// the last index is 65535.
constexpr int32_t kSharedQuadCount = 16384;
// Bytes per vertex for each kind; they must equal the sizes of the two arrays in
// FillDefaultVertices, 16 bytes and 7 floats, because the copy there uses them as its length.
constexpr uint32_t kDefaultVertexStrides[2] = {16, 28};

// A function-local static is constructed on first use, and one mutex serves all devices.
Mutex& GetDynamicVBOMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// The unit is that of the steady clock, so the values are meaningful only as differences between
// two calls.
uint64_t GetBatchTicks() { return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()); }

// Writes the same constant vertex `count` times; `out` must hold count * stride bytes.
void FillDefaultVertices(int32_t kind, uint8_t* out, uint32_t count)
{
    static const uint8_t kKind0[16] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
    static const float kKind1[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};
    const uint32_t stride = kDefaultVertexStrides[kind];
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(out + i * stride, kind == 0 ? static_cast<const void*>(kKind0) : kKind1, stride);
}

// Each quad becomes two triangles that share its first and third corners. Quad 1 gives 4, 5, 6, 4,
// 6, 7, so `out` needs six entries per quad. With 16-bit indices `quads` may not exceed
// kSharedQuadCount.
template <typename Index> void FillQuadIndices(Index* out, int32_t quads)
{
    for (int32_t q = 0; q < quads; ++q)
    {
        const Index base = static_cast<Index>(4 * q);
        Index* quad = out + 6 * q;
        quad[0] = base;
        quad[1] = base + 1;
        quad[2] = base + 2;
        quad[3] = base;
        quad[4] = base + 2;
        quad[5] = base + 3;
    }
}

// Rounds up: 5 gives 8, 8 stays 8, and 0 gives 1. The caller's value comes from a positive
// int32_t, so the doubling ends at 2^31 at the latest.
uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t value = 1;
    while (value < n)
        value <<= 1;
    return value;
}

// Counts primitives for the statistics. Quads are expected as indices already expanded to six per
// quad, so 12 indices are 2 quads and 4 triangles. The strip cases test the count first, because
// the unsigned subtraction would wrap for shorter input.
uint64_t PrimitiveCount(int32_t topology, uint64_t indices)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return indices / 3;
    case kPrimitiveTriangleStrip: return indices >= 2 ? indices - 2 : 0;
    case kPrimitiveQuads: return indices / 6 * 2;
    case kPrimitiveLines: return indices / 2;
    case kPrimitiveLineStrip: return indices >= 1 ? indices - 1 : 0;
    default: return indices;
    }
}

// The device's own dynamic batch: a batchable vertex of `sourceStride` bytes starts with the
// position, then the normal (channel 1) and the tangent (channel 2) when present; the bytes after
// them are copied unchanged. A destination vertex with room to spare is written one at a time at
// its stride.
void TransformBatchedMeshVertices(uint8_t* destination, const Matrix4x4f& matrix, const uint8_t* vertexData,
                                  uint32_t firstVertex, uint32_t vertexCount, uint32_t sourceStride,
                                  uint32_t destinationStride, uint32_t channels)
{
    constexpr uint32_t kNormalChannelBit = 1u << 1;
    constexpr uint32_t kTangentChannelBit = 1u << 2;
    // Working with the smaller of the two strides keeps the reads within a source vertex and the
    // layout within a destination vertex. Less than 12 bytes cannot hold a three-float position,
    // so nothing is written then.
    const uint32_t room = std::min(sourceStride, destinationStride);
    if (room < 12 || vertexCount == 0)
        return;
    uint32_t flags = 0;
    uint32_t geometryBytes = 12;
    // Each attribute counts only if its channel is present and it still fits. The position takes
    // 12 bytes, a normal brings that to 24, and a tangent after the normal to 40.
    if ((channels & kNormalChannelBit) != 0 && room >= geometryBytes + 12)
    {
        flags |= kTransformSourceNormal;
        geometryBytes += 12;
    }
    if ((channels & kTangentChannelBit) != 0 && room >= geometryBytes + 16)
    {
        flags |= kTransformSourceTangent;
        geometryBytes += 16;
    }
    // What follows the geometry is passed on as one block, and a rest under 4 bytes is dropped.
    // With room for 36 bytes and a normal but no tangent, geometryBytes is 24 and extraBytes is
    // 12.
    const uint32_t extraBytes = room - geometryBytes >= 4 ? room - geometryBytes : 0;
    // Geometry and extra bytes are interleaved in one source vertex, so both streams advance by
    // the same source stride and the extra bytes begin at offset geometryBytes.
    const uint64_t streamWord = MakeBatchStreamWord(geometryBytes, extraBytes, sourceStride, sourceStride);
    // When the transformed size equals the destination stride, the output is tightly packed and
    // one call handles the whole run. Otherwise each vertex needs its own call, so that its start
    // can be placed by the destination stride.
    if (GetTransformedVertexSize(flags, extraBytes, extraBytes != 0) == destinationStride)
    {
        TransformVerticesForBatch(destination, matrix, vertexData, firstVertex, vertexCount, streamWord, flags, 0);
        return;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
        TransformVerticesForBatch(destination + static_cast<size_t>(v) * destinationStride, matrix, vertexData,
                                  firstVertex + v, 1, streamWord, flags, 0);
}
} // namespace

DynamicVBO& GfxDevice::GetCachedDynamicVBO()
{
    if (m_CachedDynamicVBO == nullptr)
    {
        Mutex::AutoLock lock(GetDynamicVBOMutex());
        // Tested again under the lock, because another thread may have set the pointer while this
        // one was waiting.
        if (m_CachedDynamicVBO == nullptr)
            m_CachedDynamicVBO = &GetDynamicVBO();
    }
    return *m_CachedDynamicVBO;
}

VertexDeclaration* GfxDevice::GetVertexDeclarationFromCache(const VertexChannelLayout& layout, int listIndex)
{
    // The mask folds any list index onto one of four caches, so 5 uses cache 1.
    VertexDeclarationMRUCache& cache = m_VertexDeclarationCaches[listIndex & 3];
    int slot = 0;
    // On a miss, Find leaves in `slot` the place where Store then puts the new declaration.
    if (VertexDeclaration* hit = cache.Find(layout, slot))
        return hit;
    VertexDeclaration* declaration = GetVertexDeclaration(layout);
    cache.Store(slot, layout, declaration);
    return declaration;
}

GfxBuffer* GfxDevice::GetDefaultVertexBuffer(int32_t kind, int32_t vertexCount, uint32_t& outStride)
{
    // Anything other than 1 is treated as kind 0, which keeps the index within the two-element
    // arrays.
    kind = kind == 1 ? 1 : 0;
    GfxBuffer*& stored = m_DefaultVertexBuffers[kind];
    if (!GetGraphicsCaps().requiresDefaultVertexBuffers)
    {
        // Devices that do not need these buffers get a stride of 0 and whatever is stored, which
        // may be null.
        outStride = 0;
        return stored;
    }
    outStride = kDefaultVertexStrides[kind];
    const uint32_t needed = static_cast<uint32_t>(std::max(vertexCount, 1));
    // The buffer only grows. A larger request replaces it through ReplaceDefaultVertexBuffer,
    // which deletes the old one, so callers must not keep the returned pointer across calls.
    // Rounding up limits how often that happens: 100 vertices allocate 128.
    if (stored != nullptr && m_DefaultVertexBufferCounts[kind] >= needed)
        return stored;
    return ReplaceDefaultVertexBuffer(kind, NextPowerOfTwo(needed));
}

void GfxDevice::CreateDefaultVertexBuffers()
{
    // Both kinds start with a single vertex and grow on demand in GetDefaultVertexBuffer.
    for (int32_t kind = 0; kind < 2; ++kind)
        ReplaceDefaultVertexBuffer(kind, 1);
}

GfxBuffer* GfxDevice::ReplaceDefaultVertexBuffer(int32_t kind, uint32_t count)
{
    GfxBuffer*& stored = m_DefaultVertexBuffers[kind];
    if (stored != nullptr)
        DeleteBuffer(stored);
    const uint32_t stride = kDefaultVertexStrides[kind];
    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.resize_uninitialized(count * stride);
    FillDefaultVertices(kind, data.data(), count);
    GfxBufferDesc desc{};
    desc.size = count * stride;
    desc.target = kGfxBufferTargetVertex;
    desc.usageMode = 1;
    stored = CreateBuffer(desc, data.data(), 0);
    // A failed creation records 0 vertices beside the null pointer, so the count does not describe
    // a missing buffer and the next request tries again.
    m_DefaultVertexBufferCounts[kind] = stored != nullptr ? count : 0;
    return stored;
}

GfxBuffer* GfxDevice::GetQuadIndexBuffer(int32_t quadCount)
{
    if (quadCount <= kSharedQuadCount)
    {
        // Built once at its full size of 16384 quads, so it serves every smaller request and never
        // has to grow. If creation fails the pointer stays null and the next call tries again.
        if (m_QuadIndexBuffer16 == nullptr)
        {
            dynamic_array<uint16_t> indices(kMemTempAlloc);
            indices.resize_uninitialized(kSharedQuadCount * 6);
            FillQuadIndices(indices.data(), kSharedQuadCount);
            GfxBufferDesc desc{};
            desc.size = indices.size() * sizeof(uint16_t);
            desc.target = kGfxBufferTargetIndex;
            m_QuadIndexBuffer16 = CreateBuffer(desc, indices.data(), 0);
        }
        return m_QuadIndexBuffer16;
    }
    // Larger counts need 32-bit indices; without that support the result is null, which callers
    // must handle.
    if (!GetGraphicsCaps().supports32BitIndexBuffer)
        return nullptr;
    // An existing buffer is reused when it covers at least the requested quads. Otherwise it is
    // deleted and rebuilt for exactly quadCount, which invalidates pointers returned earlier.
    if (m_QuadIndexBuffer32 != nullptr && m_QuadIndexBuffer32Quads >= quadCount)
        return m_QuadIndexBuffer32;
    if (m_QuadIndexBuffer32 != nullptr)
        DeleteBuffer(m_QuadIndexBuffer32);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    // Widened before the multiplication, so that six indices per quad are computed in size_t and
    // not in int32_t.
    indices.resize_uninitialized(static_cast<size_t>(quadCount) * 6);
    FillQuadIndices(indices.data(), quadCount);
    GfxBufferDesc desc{};
    desc.size = indices.size() * sizeof(uint32_t);
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 4;
    m_QuadIndexBuffer32 = CreateBuffer(desc, indices.data(), 0);
    m_QuadIndexBuffer32Quads = m_QuadIndexBuffer32 != nullptr ? quadCount : 0;
    return m_QuadIndexBuffer32;
}

// The list is circular with the device's head node as a fixed anchor, so inserting needs no test
// for an empty list. A buffer that is already linked moves to the front, and one already there is
// left alone.
void LinkDeviceBuffer(GfxDevice& device, GfxBuffer& buffer)
{
    GfxBuffer* head = device.GetLiveBufferListHead();
    if (head->m_Next == &buffer)
        return;
    // Unlinking first keeps the old neighbours from still pointing at the buffer. It does nothing
    // for a buffer with null links.
    UnlinkDeviceBuffer(device, buffer);
    buffer.m_Prev = head;
    buffer.m_Next = head->m_Next;
    // This must come before head->m_Next is overwritten, because it reaches the former first node
    // through it.
    head->m_Next->m_Prev = &buffer;
    head->m_Next = &buffer;
}

void UnlinkDeviceBuffer(GfxDevice&, GfxBuffer& buffer)
{
    // Null links mean the buffer is in no list. They are reset to null below, so a second unlink
    // has no effect.
    if (buffer.m_Prev == nullptr || buffer.m_Next == nullptr)
        return;
    buffer.m_Prev->m_Next = buffer.m_Next;
    buffer.m_Next->m_Prev = buffer.m_Prev;
    buffer.m_Prev = buffer.m_Next = nullptr;
}

// Geometry jobs

void GfxDevice::ScheduleGeometryJobs(GeometryJobFunction jobFunction, const GeometryJobTask* tasks, int32_t taskCount)
{
    // Held for the whole loop, since the table may be resized and its entries are used by
    // reference.
    Mutex::AutoLock lock(m_GeometryJobMutex);
    if (m_GeometryJobs.capacity() < 128)
        m_GeometryJobs.reserve(128);
    for (int32_t i = 0; i < taskCount; ++i)
    {
        const GeometryJobTask& task = tasks[i];
        // The low 24 bits choose the slot and the upper 8 are ignored: 0x01000005 uses slot 5.
        // EndGeometryJob applies the same mask.
        const uint32_t slot = task.slotId & 0xFFFFFFu;
        if (m_GeometryJobs.size() <= slot)
        {
            m_GeometryJobs.resize_initialized(slot + 1);
        }
        // Taken only after a possible resize, which may move the entries and leave an older
        // reference dangling.
        GeometryJobEntry& entry = m_GeometryJobs[slot];
        void* vertices = task.vertexBuffer != nullptr
                             ? BeginBufferWrite(task.vertexBuffer, task.vertexOffset, task.vertexSize)
                             : nullptr;
        void* indices = task.indexBuffer != nullptr
                            ? BeginBufferWrite(task.indexBuffer, task.indexOffset, task.indexSize)
                            : nullptr;
        // The buffer is recorded only when its write began, because FinishGeometryJobEntry ends a
        // write for each buffer it finds in the entry.
        if (vertices != nullptr)
        {
            entry.vertexBuffer = task.vertexBuffer;
            entry.vertexSize = task.vertexSize;
        }
        if (indices != nullptr)
        {
            entry.indexBuffer = task.indexBuffer;
            entry.indexSize = task.indexSize;
        }
        // The output must be complete before ScheduleJob, as the job receives it as user data and
        // may start at once. It has to stay alive until the job's fence is complete. A range that
        // was not opened is passed as null with size 0.
        task.output->vertexData = vertices;
        task.output->indexData = indices;
        task.output->vertexSize = vertices != nullptr ? task.vertexSize : 0;
        task.output->indexSize = indices != nullptr ? task.indexSize : 0;
        entry.isMemoryJob = 0;
        // EndGeometryJob and EndAllGeometryJobs finish only slots listed in this set.
        m_GeometryJobSlotsInUse.insert(slot);
        ScheduleJob(entry.fence, jobFunction, task.output, 0);
    }
}

void GfxDevice::ScheduleGeometryJobsToMemory(GeometryJobFunction jobFunction, GeometryJobAfterSchedule afterSchedule,
                                             const GeometryJobMemoryTask* tasks, int32_t taskCount)
{
    for (int32_t i = 0; i < taskCount; ++i)
    {
        const GeometryJobMemoryTask& task = tasks[i];
        // A task without a target is skipped entirely: it gets no memory, no job and no callback,
        // and its outMemory is not written.
        if (task.uploadTarget == nullptr)
            continue;
        // Taken once per task and held until the end of the iteration, so afterSchedule runs while
        // the lock is held.
        Mutex::AutoLock lock(m_GeometryJobMutex);
        const uint32_t slot = task.slotId & 0xFFFFFFu;
        if (m_GeometryJobs.size() <= slot)
        {
            m_GeometryJobs.resize_initialized(slot + 1);
        }
        GeometryJobEntry& entry = m_GeometryJobs[slot];
        // The entry owns this block until FinishGeometryJobEntry has uploaded it and frees it
        // under the same memory label.
        entry.memory = VORUN_MALLOC_ALIGNED(kMemTempJobAlloc, task.size, 16);
        entry.memorySize = task.size;
        entry.uploadTarget = task.uploadTarget;
        entry.isMemoryJob = 1;
        *task.outMemory = entry.memory;
        m_GeometryJobSlotsInUse.insert(slot);
        // The job finds its memory through its user data.
        ScheduleJob(entry.fence, jobFunction, task.outMemory, 0);
        if (afterSchedule != nullptr)
            afterSchedule(entry.fence);
    }
}

void GfxDevice::ScheduleDynamicVBOGeometryJobs(DynamicVBOGeometryJobFunction jobFunction,
                                               GeometryJobFunction completion, GeometryJobAfterSchedule afterSchedule,
                                               void* jobData, int32_t taskCount, int32_t topology,
                                               DynamicVBOChunkHandle* outChunk)
{
    // There is room for one open batch only. The previous one has to be waited for and released
    // before m_GeometryBatch is overwritten and a new chunk is acquired.
    FinishDynamicVBOGeometryBatch();
    // The job data must begin with a pointer to the task array; that pointer is read here, and the
    // tasks it leads to are filled in for the jobs below.
    auto* taskArray = *static_cast<DynamicVBOGeometryJobTask**>(jobData);
    // All tasks share one chunk, whose unit size must be a multiple of every stride in use.
    // Strides 12 and 16 give a unit of 48 bytes.
    uint32_t vertexLcm = 1;
    uint32_t indexLcm = 1;
    for (int32_t i = 0; i < taskCount; ++i)
    {
        if (taskArray[i].vertexStride > 0)
            vertexLcm = std::lcm(vertexLcm, static_cast<uint32_t>(taskArray[i].vertexStride));
        if (taskArray[i].indexStride > 0)
            indexLcm = std::lcm(indexLcm, static_cast<uint32_t>(taskArray[i].indexStride));
    }
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
    dynamic_array<uint32_t> offsets(kMemTempAlloc);
    offsets.resize_uninitialized(static_cast<size_t>(taskCount) * 2);
    for (int32_t i = 0; i < taskCount; ++i)
    {
        const DynamicVBOGeometryJobTask& task = taskArray[i];
        // A stride of 0 is taken as 1 so that the rounding below does not divide by zero; such a
        // task still adds no bytes.
        const uint32_t vs = std::max(task.vertexStride, 1);
        const uint32_t is = std::max(task.indexStride, 1);
        // Each task starts at a multiple of its own stride, so its offset is a whole number of
        // vertices. After 5 vertices of 12 bytes the total is 60, and a task with stride 16 starts
        // at 64.
        vertexBytes = (vertexBytes + vs - 1) / vs * vs;
        indexBytes = (indexBytes + is - 1) / is * is;
        offsets[2 * i] = vertexBytes;
        offsets[2 * i + 1] = indexBytes;
        vertexBytes += task.vertexCount * task.vertexStride;
        indexBytes += task.indexCount * task.indexStride;
    }
    // Rounded up to whole units: in the example, 3 vertices of 16 bytes end at 112, which takes 3
    // units of 48 bytes.
    const uint32_t vertexUnits = (vertexBytes + vertexLcm - 1) / vertexLcm;
    const uint32_t indexUnits = (indexBytes + indexLcm - 1) / indexLcm;
    DynamicVBOChunkHandle chunk;
    bool haveChunk = false;
    if (vertexUnits != 0 || indexUnits != 0)
        haveChunk = GetCachedDynamicVBO().AcquireChunk(vertexLcm, vertexUnits, indexLcm, indexUnits, topology, &chunk);
    for (int32_t i = 0; i < taskCount; ++i)
    {
        DynamicVBOGeometryJobTask& task = taskArray[i];
        // A task gets a null pointer when no chunk was acquired, its count is zero or the chunk
        // lacks that buffer. It is scheduled all the same, so the job function has to cope with
        // null data.
        const bool usesVertices = haveChunk && task.vertexCount > 0 && chunk.vbPtr != nullptr;
        const bool usesIndices = haveChunk && task.indexCount > 0 && chunk.ibPtr != nullptr;
        task.vertexData = usesVertices ? static_cast<uint8_t*>(chunk.vbPtr) + offsets[2 * i] : nullptr;
        task.indexData = usesIndices ? static_cast<uint8_t*>(chunk.ibPtr) + offsets[2 * i + 1] : nullptr;
    }
    JobFence fence;
    // Scheduled only after every task has its pointers, because the jobs may start immediately.
    ScheduleParallelJob(fence, jobFunction, jobData, static_cast<uint32_t>(taskCount), completion, 0);
    // With a chunk, the fence is kept beside it so that the release can wait for the writers.
    // Without one there is nothing to release, and a non-empty fence is left for
    // SyncPendingJobsAndReleases.
    if (haveChunk)
    {
        m_GeometryBatch.chunk = chunk;
        m_GeometryBatch.vertexCount = vertexUnits;
        m_GeometryBatch.indexCount = indexUnits;
        m_GeometryBatch.fence = fence;
        m_GeometryBatch.open = true;
    }
    else if (!fence.IsEmpty())
        m_PendingJobFences.push_back(fence);
    if (outChunk != nullptr)
        *outChunk = chunk;
    if (afterSchedule != nullptr)
        afterSchedule(fence);
}

void GfxDevice::FinishDynamicVBOGeometryBatch()
{
    if (!m_GeometryBatch.open)
        return;
    // The jobs write straight into the chunk, so they must be done before it is released. The
    // counts passed on are the units computed when it was acquired.
    CompleteFence(m_GeometryBatch.fence);
    GetCachedDynamicVBO().ReleaseChunk(m_GeometryBatch.chunk, m_GeometryBatch.vertexCount, m_GeometryBatch.indexCount);
    m_GeometryBatch.open = false;
}

void GfxDevice::FinishGeometryJobEntry(GeometryJobEntry& entry)
{
    // Everything below touches memory or buffers that the job writes to, so its fence comes first.
    CompleteFence(entry.fence);
    if (entry.isMemoryJob)
    {
        // An installed upload function takes any kind of target; without one the target must be a
        // GfxBuffer, as the cast assumes. The memory can be freed only after the upload has read
        // it.
        if (m_GeometryMemoryUpload != nullptr)
            m_GeometryMemoryUpload(entry.uploadTarget, entry.memory, entry.memorySize);
        else
            SetComputeBufferData(static_cast<GfxBuffer*>(entry.uploadTarget), entry.memory, size_t(entry.memorySize),
                                 0);
        VORUN_FREE(kMemTempJobAlloc, entry.memory);
    }
    else
    {
        if (entry.vertexBuffer != nullptr)
            EndBufferWrite(entry.vertexBuffer, entry.vertexSize);
        if (entry.indexBuffer != nullptr)
            EndBufferWrite(entry.indexBuffer, entry.indexSize);
    }
    entry = GeometryJobEntry{};
}

void GfxDevice::EndGeometryJob(uint32_t slotId)
{
    const uint32_t slot = slotId & 0xFFFFFFu;
    GeometryJobEntry entry;
    {
        // The entry leaves the table before its fence is waited for, so others keep the lock.
        Mutex::AutoLock lock(m_GeometryJobMutex);
        // A slot that is not in use erases nothing, so ending the same job twice or ending an
        // unknown slot simply returns.
        if (m_GeometryJobSlotsInUse.erase(slot) == 0 || slot >= m_GeometryJobs.size())
            return;
        entry = m_GeometryJobs[slot];
        m_GeometryJobs[slot] = GeometryJobEntry{};
    }
    FinishGeometryJobEntry(entry);
}

void GfxDevice::EndAllGeometryJobs()
{
    dynamic_array<GeometryJobEntry> entries(kMemTempAlloc);
    {
        // The entries are moved out under the lock and finished after it is released, so waiting
        // for the jobs does not block other users of the table.
        Mutex::AutoLock lock(m_GeometryJobMutex);
        entries.reserve(m_GeometryJobSlotsInUse.size());
        for (uint32_t slot : m_GeometryJobSlotsInUse)
        {
            if (slot < m_GeometryJobs.size())
            {
                entries.push_back(m_GeometryJobs[slot]);
                m_GeometryJobs[slot] = GeometryJobEntry{};
            }
        }
        m_GeometryJobSlotsInUse.clear();
    }
    for (GeometryJobEntry& entry : entries)
        FinishGeometryJobEntry(entry);
    // The dynamic buffer batch is kept apart from the slots and has to be closed separately.
    FinishDynamicVBOGeometryBatch();
}

void GfxDevice::SyncPendingJobsAndReleases()
{
    // Fences are completed from the newest to the oldest. The release queue is processed only
    // afterwards, when none of these jobs is still running.
    for (size_t i = m_PendingJobFences.size(); i > 0; --i)
        CompleteFence(m_PendingJobFences[i - 1]);
    m_PendingJobFences.clear();
    if (GpuReleaseQueue* queue = GetGpuReleaseQueue())
        queue->Process();
}

// Dynamic batching

void GfxDevice::BeginDynamicBatching(uint32_t channels, uint32_t secondArgument, uint32_t stride,
                                     VertexDeclaration* declaration, size_t maxVertices, size_t maxIndices,
                                     int32_t topology)
{
    // One batch runs at a time in this shared state: begin, then DynamicBatchMesh for each mesh,
    // then EndDynamicBatching. The meshes together must stay within maxVertices and maxIndices,
    // including the extra indices that join strips, as DynamicBatchMesh does not check them.
    DynamicBatchState& batch = m_DynamicBatch;
    batch.startTicks = GetBatchTicks();
    batch.channels = channels;
    batch.secondArgument = secondArgument;
    batch.stride = stride;
    batch.declaration = declaration;
    batch.topology = topology;
    batch.maxVertices = maxVertices;
    // Quads are stored as triangle pairs, so every 4 indices need room for 6: 8 become 12.
    batch.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    batch.verticesWritten = batch.indicesWritten = batch.meshes = 0;
    batch.chunk = DynamicVBOChunkHandle();
    // The chunk is requested as triangles, but batch.topology keeps the quad value, which tells
    // DynamicBatchMesh to expand and PrimitiveCount how to count.
    const int32_t chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    // If no chunk is available, chunkValid is false and the later mesh and end calls return
    // without doing anything.
    batch.chunkValid =
        GetCachedDynamicVBO().GetChunk(stride, static_cast<uint32_t>(maxVertices),
                                       static_cast<uint32_t>(batch.maxIndices), chunkTopology, &batch.chunk);
    batch.vertexWrite = static_cast<uint8_t*>(batch.chunk.vbPtr);
    batch.indexWrite = static_cast<uint16_t*>(batch.chunk.ibPtr);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const uint8_t* vertexData, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t channels,
                                 uint32_t stride)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.chunkValid)
        return;
    // The vertices written so far are the index at which this mesh's vertices begin in the chunk.
    const uint32_t base = static_cast<uint32_t>(batch.verticesWritten);
    uint32_t addedIndices = 0;
    if (batch.topology == kPrimitiveQuads)
    {
        // The triangle pairs go straight into the chunk and are rebased where they lie.
        const uint32_t expanded = ExpandQuadIndices(batch.indexWrite, indices, indexCount);
        // The strip flag is off, so no joining indices are inserted and each value is read and
        // rewritten in the same place.
        addedIndices = CopyIndicesRebased(batch.indexWrite, batch.indexWrite, 0, expanded, firstVertex, base, false);
    }
    else
    {
        addedIndices = CopyIndicesRebased(batch.indexWrite, indices, 0, indexCount, firstVertex, base,
                                          batch.topology == kPrimitiveTriangleStrip);
    }
    TransformBatchedMeshVertices(batch.vertexWrite, matrix, vertexData, firstVertex, vertexCount, stride,
                                 static_cast<uint32_t>(batch.stride), channels);
    // Advances by the batch's own stride, which may differ from the source stride passed in.
    batch.vertexWrite += static_cast<size_t>(vertexCount) * batch.stride;
    batch.indexWrite += addedIndices;
    batch.indicesWritten += addedIndices;
    batch.verticesWritten += vertexCount;
    batch.meshes += 1;
}

void GfxDevice::EndDynamicBatching(int32_t transformType)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.chunkValid)
        return;
    DynamicVBO& vbo = GetCachedDynamicVBO();
    // The chunk is released with the counts actually written, which may be below the maximum
    // requested, and before it is drawn.
    vbo.ReleaseChunk(batch.chunk, static_cast<uint32_t>(batch.verticesWritten),
                     static_cast<uint32_t>(batch.indicesWritten));
    // The vertices were already transformed by each mesh's matrix, so drawing with anything but
    // identity would transform them twice.
    SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo.DrawChunk(batch.chunk, batch.declaration, nullptr, 0);
    GfxFrameDrawStats& stats = m_Stats.draw;
    stats.dynamicBatches += 1;
    stats.dynamicBatchedMeshes += static_cast<int32_t>(batch.meshes);
    stats.dynamicBatchingTicks += GetBatchTicks() - batch.startTicks;
    stats.dynamicBatchedVertices += batch.verticesWritten;
    // For quads indicesWritten holds the expanded count, six per quad, as PrimitiveCount expects.
    stats.dynamicBatchedTriangles += PrimitiveCount(batch.topology, batch.indicesWritten);
    // Marks the batch as closed, so another end call without a new begin does nothing.
    batch.chunkValid = false;
}

// Shifts a mesh's indices from its own vertex range to its place in the batch and returns how many
// were written. With firstVertex 10 and baseVertex 100, index 12 becomes 102. With baseVertex 0
// the shift is negative and wraps to 65526, and 12 + 65526 wraps back to 2. A strip can write up
// to three indices more than `count`.
uint32_t CopyIndicesRebased(uint16_t* dst, const uint16_t* src, size_t srcByteOffset, uint32_t count,
                            uint32_t firstVertex, uint32_t baseVertex, bool isStrip)
{
    if (count == 0)
        return 0;
    // 16-bit arithmetic: the batch keeps every index below 65536.
    const uint16_t rebase = static_cast<uint16_t>(baseVertex - firstVertex);
    const uint16_t* in = src != nullptr
                             ? reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(src) + srcByteOffset)
                             : nullptr;
    const auto index = [&](uint32_t i)
    { return static_cast<uint16_t>((in != nullptr ? in[i] : firstVertex) + rebase); };
    uint32_t written = 0;
    // Joins this strip to the previous one by repeating the last index written and the first new
    // one, which forms triangles without area. Strips 0 1 2 3 and 4 5 6 7 become 0 1 2 3 3 4 4 5 6
    // 7. A non-zero base means an earlier mesh has written, and dst[-1] relies on that.
    if (baseVertex != 0 && isStrip)
    {
        dst[0] = dst[-1];
        dst[1] = index(0);
        written = 2;
    }
    for (uint32_t i = 0; i < count; ++i)
        dst[written++] = index(i);
    // An odd strip gets its last index twice, as in 0 1 2 2, so that the next strip starts at an
    // even position and keeps its winding.
    if (isStrip && (count & 1) != 0)
    {
        dst[written] = dst[written - 1];
        ++written;
    }
    return written;
}

uint32_t ExpandQuadIndices(uint16_t* dst, const uint16_t* src, uint32_t count)
{
    uint32_t written = 0;
    // Only complete quads are expanded; up to three trailing indices are ignored, so 10 indices
    // give 2 quads and 12 output values.
    for (uint32_t q = 0; q + 3 < count; q += 4)
    {
        const uint16_t* quad = src + q;
        const uint16_t pair[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
        for (uint16_t value : pair)
            dst[written++] = value;
    }
    return written;
}

uint32_t TransformVerticesForBatch(uint8_t* dst, const Matrix4x4f& worldMatrix, const uint8_t* vertexData,
                                   uint32_t firstVertex, uint32_t vertexCount, uint64_t streamWord, uint32_t flags,
                                   uint32_t fillWord)
{
    // The word packs the offset in its low 32 bits, followed by 8 bits each for the attribute
    // size, the attribute stride and the geometry stride. The last three must therefore be at most
    // 255.
    const uint32_t attributeOffset = static_cast<uint32_t>(streamWord);
    const uint32_t attributeSize = static_cast<uint32_t>(streamWord >> 32) & 0xFF;
    const uint32_t attributeStride = static_cast<uint32_t>(streamWord >> 40) & 0xFF;
    const uint32_t geometryStride = static_cast<uint32_t>(streamWord >> 48) & 0xFF;
    // firstVertex moves only the source pointers; output begins at `dst`, so callers place the
    // destination themselves.
    const uint8_t* geometry = vertexData + static_cast<size_t>(firstVertex) * geometryStride;
    const uint8_t* attributes = attributeSize != 0
                                    ? vertexData + attributeOffset + static_cast<size_t>(firstVertex) * attributeStride
                                    : nullptr;
    TransformVertices(dst, worldMatrix, vertexCount, geometry, geometryStride, attributes, attributeStride,
                      attributeSize, flags, fillWord);
    return vertexCount;
}

// Sub-programs

namespace
{
// Shared by all devices and null until SetSubProgramDestroyer is called.
SubProgramDestroyer g_SubProgramDestroyer = nullptr;
}

void SetSubProgramDestroyer(SubProgramDestroyer destroyer) { g_SubProgramDestroyer = destroyer; }

// Must run on the render thread. The actual work is left to the installed destroyer; with a null
// sub-program or no destroyer installed the call does nothing.
void GfxThreadableDevice::DestroySubProgram(Qarn::SubProgram* subProgram)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (subProgram != nullptr && g_SubProgramDestroyer != nullptr)
        g_SubProgramDestroyer(*this, subProgram);
}

// Shared data

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data) { ReleaseSharedGfxData(data); }
void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data) { ReleaseSharedGfxData(data); }

namespace
{
BuiltinComputeShaderLookup g_BuiltinComputeShaderLookup = nullptr;
}

// Returns the previous lookup, so a caller can install its own for a while and put the old one
// back.
BuiltinComputeShaderLookup SetBuiltinComputeShaderLookup(BuiltinComputeShaderLookup lookup)
{
    return std::exchange(g_BuiltinComputeShaderLookup, lookup);
}

// Null when no lookup is installed, which SkinOnGPUCompute treats as a reason to skip skinning.
BuiltinComputeShader* FindBuiltinComputeShader(const char* name)
{
    return g_BuiltinComputeShaderLookup != nullptr ? g_BuiltinComputeShaderLookup(name) : nullptr;
}

void GfxDevice::SkinOnGPUCompute(GfxBuffer* sourceVertices, GfxBuffer* skinBuffer, GfxBuffer* boneBuffer,
                                 GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, uint32_t channels)
{
    // Positions are required; bit 1 adds normals, bit 2 tangents, nothing else is skinned.
    if ((channels & 1u) == 0 || (channels & ~7u) != 0)
        return;
    BuiltinComputeShader* shader = FindBuiltinComputeShader("internalskinning.compute");
    if (shader == nullptr)
        return;
    // Being static, the names are built on the first call that gets this far and reused
    // afterwards.
    static const FastPropertyName bonesName("g_mBones");
    static const FastPropertyName sourceName("g_SourceVBO");
    static const FastPropertyName skinName("g_SourceSkin");
    static const FastPropertyName outputName("g_MeshVertsOut");
    static const FastPropertyName countName("g_VertCount");
    shader->SetValue(countName, 4, &vertexCount, false);
    // Kernels come in groups of four by bones per vertex: 1, 2 and 4 bones give groups 0, 1 and 2.
    // Within a group the normal bit adds 1 and the tangent bit 2, so 4 bones with channels 7
    // select kernel 4 * 2 + 3 = 11.
    const int32_t kernel = 4 * (bonesPerVertex / 2) + static_cast<int32_t>((channels >> 1) & 3u);
    shader->SetBuffer(kernel, bonesName, boneBuffer, false);
    shader->SetBuffer(kernel, sourceName, sourceVertices, false);
    shader->SetBuffer(kernel, skinName, skinBuffer, false);
    shader->SetBuffer(kernel, outputName, destination, false);
    // One group per 64 vertices, rounded up so that the last partial group is included: 100
    // vertices need 2.
    shader->Dispatch(kernel, (vertexCount + 63) / 64, 1, 1, nullptr);
}

// Takes over `skin` and releases it after the upload, so the caller must not use it afterwards. A
// null skin leaves the buffer unchanged.
void GfxDevice::UpdateSkinBonesBuffer(GfxBuffer* boneBuffer, SkinMeshInfo* skin)
{
    if (skin == nullptr)
        return;
    // The work behind this fence has to finish before the bone matrices are read.
    if (!skin->fence.IsEmpty())
        CompleteFence(skin->fence);
    // A 4x4 float matrix takes 64 bytes, so the size is the bone count times 64.
    SetComputeBufferData(boneBuffer, skin->boneMatrices, static_cast<size_t>(skin->boneCount) * 64, 0);
    ReleaseSkinMeshInfo(skin);
}
