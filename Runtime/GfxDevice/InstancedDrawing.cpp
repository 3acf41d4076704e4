/*
 * Draws many instances with few draw calls by packing their shader values into per-instance
 * constant buffers. Two paths share the work: a render node list is split into batches that the
 * caller's callback prepares, while a property sheet is cut into groups of the layout's capacity.
 * In both, InstanceBuffers gets blocks from the layout, a job fills them and the device is told to
 * upload them before the draws that use them are issued. Buffer sizes are restored after the last
 * draw.
 */
#include "Runtime/GfxDevice/InstancedDrawing.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Camera/RenderNodeQueue/DefaultLightProbeCoefficients.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/InstanceDataFill.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kIntermediateRendererBlockSize = 320;
constexpr uint32_t kIntermediateRendererBubbleSize = 20480;

// Null before start-up and after shutdown, which the accessors below assert on.
MemoryPool* g_InstancedMeshIntermediateRendererPool = nullptr;
MemoryPool* g_IndirectMeshIntermediateRendererPool = nullptr;
FastPropertyName g_BaseInstanceIdName;

MemoryPool* CreateIntermediateRendererPool(const char* name)
{
    MemoryPool* pool = VORUN_NEW(MemoryPool, kMemPoolAlloc)(kMemPoolAlloc, false, name, kIntermediateRendererBlockSize,
                                                            kIntermediateRendererBubbleSize, 16);
    RegisterMemoryPool(pool);
    return pool;
}

void InitializeInstancedDrawing(void*)
{
    g_InstancedMeshIntermediateRendererPool = CreateIntermediateRendererPool("InstancedMeshIntermediateRenderer");
    g_IndirectMeshIntermediateRendererPool = CreateIntermediateRendererPool("IndirectMeshIntermediateRenderer");
    for (int32_t i = 0; i < kInstancingBuiltinCount; ++i)
        GetInstancingBuiltinPlainName(i);
    g_BaseInstanceIdName.Init("vorun_BaseInstanceID");
}

void CleanupInstancedDrawing(void*)
{
    VORUN_DELETE(g_InstancedMeshIntermediateRendererPool, kMemPoolAlloc);
    VORUN_DELETE(g_IndirectMeshIntermediateRendererPool, kMemPoolAlloc);
    g_InstancedMeshIntermediateRendererPool = nullptr;
    g_IndirectMeshIntermediateRendererPool = nullptr;
}

RegisterRuntimeInitializeAndCleanup g_InstancedDrawingRegistration(&InitializeInstancedDrawing,
                                                                   &CleanupInstancedDrawing);

// A run of neighbouring instances drawn by one call. Several batches can share one filled group.
struct InstancedBatch
{
    int32_t start;
    int32_t count;
    // Place of the first instance within its fill group. It is 0 for a batch that opens a group
    // and above 0 for any other, so the draw loop takes 0 as the signal to fill.
    int32_t offset;
    // False when the batch merely carries on after a full group, where the state prepared earlier
    // still fits.
    bool prepare;
};

// A batch ends where the batching key or the material changes, or where the fill group is full;
// a group that fills starts a new group, any other new batch continues the group.
void SplitIntoBatches(const RenderNodeQueue& queue, const uint64_t* instances, uint32_t stride, uint32_t count,
                      uint32_t capacity, dynamic_array<InstancedBatch>& batches)
{
    // With a capacity of 4 and six instances of keys A A B B B B, the key change at 2 starts a
    // batch with offset 2, and the full group at 4 starts one with offset 0 and no prepare. Each
    // of the three batches holds two instances.
    uint32_t inGroup = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t* instance = instances + static_cast<size_t>(i) * stride;
        if (i == 0)
            batches.push_back(InstancedBatch{0, 0, 0, true});
        else
        {
            // Just neighbours are compared, so equal keys that lie apart in the list end up in
            // separate batches.
            const uint64_t* previous = instance - stride;
            const bool differs = queue.GetNode(GetInstanceNodeIndex(instance)).batchingKey !=
                                     queue.GetNode(GetInstanceNodeIndex(previous)).batchingKey ||
                                 GetInstanceMaterialIndex(instance) != GetInstanceMaterialIndex(previous);
            // Tested before the key change, because where both fall together the batch must open a
            // new group. Otherwise its offset would equal the capacity and no fill would start.
            if (inGroup == capacity)
            {
                batches.push_back(InstancedBatch{static_cast<int32_t>(i), 0, 0, differs});
                inGroup = 0;
            }
            else if (differs)
                batches.push_back(InstancedBatch{static_cast<int32_t>(i), 0, static_cast<int32_t>(inGroup), true});
        }
        ++batches.back().count;
        ++inGroup;
    }
}
// The per-instance buffers of one draw call: their working keys (whose sizes follow the fill
// groups under a run-time count), blocks and sizes.
class InstanceBuffers
{
  public:
    explicit InstanceBuffers(const InstancingProps& layout)
        : m_Layout(layout), m_Count(layout.GetBufferKeys().size()), m_Keys(kMemTempAlloc), m_Blocks(kMemTempAlloc),
          m_Sizes(kMemTempAlloc), m_Ids(kMemTempAlloc)
    {
        // A working copy, as preparing a group can change the sizes in the keys. The layout's own
        // keys keep the compiled sizes for RestoreSizes.
        m_Keys.assign(layout.GetBufferKeys().data(), layout.GetBufferKeys().data() + m_Count);
        m_Blocks.resize_initialized(m_Count, nullptr);
        m_Sizes.resize_initialized(m_Count, 0);
        m_Ids.resize_initialized(m_Count, 0);
    }

    bool IsEmpty() const { return m_Count == 0; }

    // Takes blocks for a group of instanceCount instances and fills them with the job: on a job
    // thread when scheduled (the fence is returned), else at once. Then the device uploads them.
    JobFence FillAndUpload(GfxDevice& device, InstanceFillJob* job, uint32_t instanceCount, bool scheduled)
    {
        // The block pointers come from this call, so it has to run before the job receives them.
        m_Layout.PrepareConstantBuffers(device, m_Blocks.data(), m_Keys.data(), m_Sizes.data(), instanceCount);
        job->blocks.assign(m_Blocks.data(), m_Blocks.data() + m_Count);
        JobFence fence;
        // The job has to be complete by now, as it may start on another thread at once. Nothing in
        // this class touches or frees it afterwards.
        if (scheduled)
            ScheduleJob(fence, &RunInstanceFillJob, job, 0);
        else
            RunInstanceFillJob(job);
        // The device knows its buffers by the name half of their keys.
        for (size_t b = 0; b < m_Count; ++b)
            m_Ids[b] = static_cast<int32_t>(m_Keys[b] & 0xFFFFFFFFu);
        // The device gets a copy, so the fence returned to the caller stays as it was scheduled.
        // If the job ran at once, it is a default-constructed fence.
        JobFence upload = fence;
        device.UpdateConstantBuffersAndFree(upload, m_Blocks.data(), m_Ids.data(), m_Sizes.data(),
                                            static_cast<int32_t>(m_Count));
        return fence;
    }

    // Gives a run-time-count layout's buffers their compiled sizes back.
    void RestoreSizes(GfxDevice& device)
    {
        // Without a run-time count there is nothing to undo. Otherwise the working keys carry the
        // sizes of the last group, and the layout's keys the ones to go back to.
        if (m_Layout.HasRuntimeCount() && m_Count != 0)
            device.UpdateConstantBufferSizes(m_Keys.data(), m_Layout.GetBufferKeys().data(),
                                             static_cast<int32_t>(m_Count), 0);
    }

  private:
    const InstancingProps& m_Layout;
    size_t m_Count;
    dynamic_array<uint64_t> m_Keys;
    dynamic_array<void*> m_Blocks;
    dynamic_array<int32_t> m_Sizes;
    dynamic_array<int32_t> m_Ids;
};

void DrawRange(GfxDevice& device, const InstancedDrawArgument& mesh, uint32_t instanceCount, uint32_t firstInstance)
{
    GfxDrawRange range = mesh.range;
    range.instanceCount = instanceCount;
    range.firstInstance = firstInstance;
    device.DrawBuffersWithIndexStride(mesh.indexBuffer, mesh.indexStride, mesh.streams, mesh.streamCount, &range, 1,
                                      mesh.declaration);
}

// Copies what a property of the layout's class 3 holds in the sheet into the draw's sheet.
void CopyOutsideInstancingProperties(const InstancingProps& layout, const ShaderPropertySheet& sheet,
                                     ShaderPropertySheet& drawSheet)
{
    // The sheet keeps its properties ordered by type, floats first, and a type bound is the index
    // where that type starts. With two floats and one vector, index 2 is not below the vector
    // bound 2 but is below the matrix bound 3, so it is copied as a vector. The bounds have to be
    // tested in this rising order.
    for (int32_t i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        FastPropertyName name;
        name.index = sheet.GetNameId(i);
        if (layout.FindPropertyClass(name.index) != static_cast<int32_t>(InstancingProps::kClassOutsideInstancing))
            continue;
        const uint8_t* value = sheet.GetValueBytes(i);
        if (i < sheet.GetTypeBound(kShaderPropVector))
        {
            float f;
            std::memcpy(&f, value, sizeof(f));
            drawSheet.SetFloat(name, f);
        }
        else if (i < sheet.GetTypeBound(kShaderPropMatrix))
        {
            Vector4f v;
            std::memcpy(&v, value, sizeof(v));
            drawSheet.SetVector(name, v);
        }
        else if (i < sheet.GetTypeBound(kShaderPropTexture))
        {
            Matrix4x4f m;
            std::memcpy(&m, value, sizeof(m));
            drawSheet.SetMatrix(name, m);
        }
        else if (i < sheet.GetTypeBound(kShaderPropBuffer))
        {
            TexEnv texture;
            std::memcpy(&texture, value, sizeof(texture));
            drawSheet.SetTextureWithID(name, texture.textureID, texture.dimension, texture.declaredDimension);
        }
        else
        {
            int32_t buffer;
            std::memcpy(&buffer, value, sizeof(buffer));
            drawSheet.SetBuffer(name, buffer);
        }
    }
}
} // namespace

FastPropertyName GetBaseInstanceIdName()
{
    if (!g_BaseInstanceIdName.IsValid())
        g_BaseInstanceIdName.Init("vorun_BaseInstanceID");
    return g_BaseInstanceIdName;
}

MemoryPool& GetInstancedMeshIntermediateRendererPool()
{
    VORUN_ASSERT(g_InstancedMeshIntermediateRendererPool != nullptr, "used outside runtime start-up and shutdown");
    return *g_InstancedMeshIntermediateRendererPool;
}

MemoryPool& GetIndirectMeshIntermediateRendererPool()
{
    VORUN_ASSERT(g_IndirectMeshIntermediateRendererPool != nullptr, "used outside runtime start-up and shutdown");
    return *g_IndirectMeshIntermediateRendererPool;
}

void DrawInstancedRenderNodes(const InstancingProps& layout, RenderNodeQueue& queue, const uint64_t* instances,
                              uint32_t lengthInUnits, InstancedDrawArgument& argument, InstancedPrepareCallback prepare)
{
    const InstanceListLayout listLayout = GetInstanceListLayout(layout.GetBuiltinMask());
    // The length counts 64-bit units, not instances: 45 units at a stride of 15 are three
    // instances.
    const uint32_t count = lengthInUnits / listLayout.stride;
    const uint32_t capacity = layout.GetMaxInstances();
    // Leaves before any device state changes and before the first instance is read, which an empty
    // list does not have.
    if (count == 0 || capacity == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The first instance decides for the whole list, so the nodes in it have to agree on this
    // flag.
    device.SetBackfaceMode(
        (queue.GetNode(GetInstanceNodeIndex(instances)).transformType & kRenderNodeOddNegativeScale) != 0);

    dynamic_array<InstancedBatch> batches(kMemTempAlloc);
    SplitIntoBatches(queue, instances, listLayout.stride, count, capacity, batches);

    DynamicPropertySheet sheet;
    const FastPropertyName baseInstanceId = GetBaseInstanceIdName();
    sheet.SetFloat(baseInstanceId, 0.0f);

    InstanceBuffers buffers(layout);
    // Kept across batches: one that needs no prepare reuses the answer given for an earlier batch.
    uint32_t prepared = 0;
    for (const InstancedBatch& batch : batches)
    {
        // The fill covers the whole group, not just this batch, since the following batches with a
        // non-zero offset draw from the same blocks. With a capacity of 4 and 6 instances, the
        // fills take 4 and then 2.
        if (batch.offset == 0 && !buffers.IsEmpty())
        {
            InstanceFillJob* job = VORUN_NEW(InstanceFillJob, kMemTempJobAlloc)(layout);
            job->firstInstance = static_cast<uint32_t>(batch.start);
            job->instanceCount = std::min(capacity, count - static_cast<uint32_t>(batch.start));
            job->instances = instances;
            job->queue = &queue;
            // The queue keeps the job's fence until the nodes the job reads are released.
            queue.AddFence(buffers.FillAndUpload(device, job, job->instanceCount, true));
        }
        const uint64_t* first = instances + static_cast<size_t>(batch.start) * listLayout.stride;
        // The callback can change the mesh argument, so it has to run before the draw that uses
        // it.
        if (batch.prepare)
            prepared = prepare(queue.GetNode(GetInstanceNodeIndex(first)), argument, GetInstanceMaterialIndex(first));
        // Bit 0 of the answer allows the draw. A skipped batch still has its slots in the group,
        // so the offsets of later batches stay right.
        if ((prepared & 1) == 0)
            continue;
        // The added half puts the value midway between two integers, so cutting 2.5 down gives 2
        // even after a small rounding error.
        sheet.SetFloat(baseInstanceId, static_cast<float>(batch.offset) + 0.5f);
        device.SetShaderPropertiesCopied(sheet);
        DrawRange(device, argument, static_cast<uint32_t>(batch.count), static_cast<uint32_t>(batch.offset));
    }
    buffers.RestoreSizes(device);
}

void DrawInstancedFromSheet(const InstancingProps& layout, const ShaderPropertySheet& sheet,
                            const InstancedLightProbeData& lightProbes, const InstancedDrawArgument& mesh)
{
    GfxDevice& device = GetGfxDevice();
    device.SetBackfaceMode(false);
    const InstancedSheetSource source(&sheet, lightProbes.firstSet, lightProbes.secondSet, lightProbes.occlusion,
                                      lightProbes.occlusionChannel);
    // The number of object-to-world matrices in the sheet sets how many instances are drawn.
    const uint32_t count = source.objectToWorldCount;
    const uint32_t capacity = layout.GetMaxInstances();
    if (count == 0 || capacity == 0)
        return;

    DynamicPropertySheet drawSheet;
    drawSheet.SetFloat(GetBaseInstanceIdName(), 0.0f);
    // These values do not vary by instance, so they are set once ahead of the groups.
    CopyOutsideInstancingProperties(layout, sheet, drawSheet);
    device.SetShaderPropertiesCopied(drawSheet);

    InstanceBuffers buffers(layout);
    // Ten instances at a capacity of 4 start groups at 0, 4 and 8, with sizes 4, 4 and 2. The
    // clamped step makes the loop end exactly at count, without wrapping around.
    for (uint32_t sum = 0; sum < count; sum += std::min(capacity, count - sum))
    {
        const uint32_t groupCount = std::min(capacity, count - sum);
        if (!buffers.IsEmpty())
        {
            InstanceFillJob* job = VORUN_NEW(InstanceFillJob, kMemTempJobAlloc)(layout);
            job->firstInstance = sum;
            job->instanceCount = groupCount;
            job->fromSheet = true;
            job->sheetSource = source;
            buffers.FillAndUpload(device, job, groupCount, true);
        }
        DrawRange(device, mesh, groupCount, mesh.range.firstInstance);
    }
    buffers.RestoreSizes(device);
}

bool FillDefaultInstance(const InstancingProps& layout)
{
    // False means the layout has no run-time count and nothing was filled. True is also the answer
    // when such a layout has no buffers.
    if (!layout.HasRuntimeCount())
        return false;
    InstanceBuffers buffers(layout);
    if (buffers.IsEmpty())
        return true;
    // One instance of an empty sheet's defaults, with the identity matrix and the default probes.
    static const ShaderPropertySheet s_Empty;
    InstanceFillJob* job = VORUN_NEW(InstanceFillJob, kMemTempJobAlloc)(layout);
    job->instanceCount = 1;
    job->defaultSheet = &s_Empty;
    job->fromSheet = true;
    job->sheetSource =
        InstancedSheetSource(&s_Empty, DefaultLightProbeCoefficients, DefaultLightProbeCoefficients + 3, nullptr, -1);
    // Blocks are prepared for the full capacity although one instance is written, and the job runs
    // on this thread before the call returns.
    buffers.FillAndUpload(GetGfxDevice(), job, layout.GetMaxInstances(), false);
    return true;
}
