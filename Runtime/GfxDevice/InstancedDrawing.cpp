#include "Runtime/GfxDevice/InstancedDrawing.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Camera/RenderNodeQueue.h"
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

namespace
{
constexpr uint32_t kIntermediateRendererBlockSize = 320;
constexpr uint32_t kIntermediateRendererBubbleSize = 20480;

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

struct InstancedBatch
{
    int32_t start;
    int32_t count;
    int32_t offset;
    bool prepare;
};

// A batch ends where the batching key or the material changes, or where the fill group is full;
// a group that fills starts a new group, any other new batch continues the group.
void SplitIntoBatches(const RenderNodeQueue& queue, const uint64_t* instances, uint32_t stride, uint32_t count,
                      uint32_t capacity, dynamic_array<InstancedBatch>& batches)
{
    uint32_t inGroup = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t* instance = instances + static_cast<size_t>(i) * stride;
        if (i == 0)
            batches.push_back(InstancedBatch{0, 0, 0, true});
        else
        {
            const uint64_t* previous = instance - stride;
            const bool differs = queue.GetNode(GetInstanceNodeIndex(instance)).batchingKey !=
                                     queue.GetNode(GetInstanceNodeIndex(previous)).batchingKey ||
                                 GetInstanceMaterialIndex(instance) != GetInstanceMaterialIndex(previous);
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
    const uint32_t count = lengthInUnits / listLayout.stride;
    const uint32_t capacity = layout.GetMaxInstances();
    if (count == 0 || capacity == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetBackfaceMode(
        (queue.GetNode(GetInstanceNodeIndex(instances)).transformType & kRenderNodeOddNegativeScale) != 0);

    dynamic_array<InstancedBatch> batches(kMemTempAlloc);
    SplitIntoBatches(queue, instances, listLayout.stride, count, capacity, batches);

    DynamicPropertySheet sheet;
    const FastPropertyName baseInstanceId = GetBaseInstanceIdName();
    sheet.SetFloat(baseInstanceId, 0.0f);

    const size_t bufferCount = layout.GetBufferKeys().size();
    dynamic_array<uint64_t> keys(kMemTempAlloc);
    keys.assign(layout.GetBufferKeys().data(), layout.GetBufferKeys().data() + bufferCount);
    dynamic_array<void*> blocks(kMemTempAlloc);
    blocks.resize_initialized(bufferCount, nullptr);
    dynamic_array<int32_t> sizes(kMemTempAlloc);
    sizes.resize_initialized(bufferCount, 0);
    dynamic_array<int32_t> bufferIds(kMemTempAlloc);
    bufferIds.resize_initialized(bufferCount, 0);

    uint32_t prepared = 0;
    for (const InstancedBatch& batch : batches)
    {
        if (batch.offset == 0 && bufferCount != 0)
        {
            const uint32_t groupCount = std::min(capacity, count - static_cast<uint32_t>(batch.start));
            layout.PrepareConstantBuffers(device, blocks.data(), keys.data(), sizes.data(), groupCount);
            InstanceFillJob* job = VORUN_NEW(InstanceFillJob, kMemTempJobAlloc)(layout);
            job->blocks.assign(blocks.data(), blocks.data() + bufferCount);
            job->firstInstance = static_cast<uint32_t>(batch.start);
            job->instanceCount = groupCount;
            job->instances = instances;
            job->queue = &queue;
            JobFence fence;
            ScheduleJob(fence, &RunInstanceFillJob, job, 0);
            queue.AddFence(fence);
            for (size_t b = 0; b < bufferCount; ++b)
                bufferIds[b] = static_cast<int32_t>(keys[b] & 0xFFFFFFFFu);
            device.UpdateConstantBuffersAndFree(fence, blocks.data(), bufferIds.data(), sizes.data(),
                                                static_cast<int32_t>(bufferCount));
        }
        const uint64_t* first = instances + static_cast<size_t>(batch.start) * listLayout.stride;
        if (batch.prepare)
            prepared = prepare(queue.GetNode(GetInstanceNodeIndex(first)), argument, GetInstanceMaterialIndex(first));
        if ((prepared & 1) == 0)
            continue;
        sheet.SetFloat(baseInstanceId, static_cast<float>(batch.offset) + 0.5f);
        device.SetShaderPropertiesCopied(sheet);
        GfxDrawRange range = argument.range;
        range.instanceCount = static_cast<uint32_t>(batch.count);
        range.firstInstance = static_cast<uint32_t>(batch.offset);
        device.DrawBuffersWithIndexStride(argument.indexBuffer, argument.indexStride, argument.streams,
                                          argument.streamCount, &range, 1, argument.declaration);
    }
    if (layout.HasRuntimeCount() && bufferCount != 0)
        device.UpdateConstantBufferSizes(keys.data(), layout.GetBufferKeys().data(), static_cast<int32_t>(bufferCount),
                                         0);
}
