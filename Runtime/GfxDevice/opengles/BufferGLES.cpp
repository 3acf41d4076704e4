/*
 * Builds device buffers from pooled GL data buffers: construction picks a usage class from the
 * target flags, takes storage and uploads the first contents, and destruction releases what was
 * taken. EnsureStorage may swap the data buffer when it is too small or still in flight, so a GL
 * name read earlier can be stale afterwards and has to be fetched again. A shader-written buffer
 * on a device without compute support stays empty, with null data and a name of 0.
 */
#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
constexpr int32_t kShaderWrittenUsage = 9;
} // namespace

int32_t BufferGLES::UsageFor(const GfxBufferDesc& desc)
{
    const int32_t mode = desc.usageMode;
    // Tested first, so a target of 0x5, shader-written and vertex, gives 9 and not a vertex class.
    if ((desc.target & kBufferTargetShaderWrittenGLES) != 0)
        return kShaderWrittenUsage;
    if ((desc.target & kBufferTargetIndexGLES) != 0)
        return mode >= 0 && mode <= 2 ? 4 + mode : 5;
    if ((desc.target & kBufferTargetVertexGLES) != 0)
        return mode >= 0 && mode <= 3 ? mode : 1;
    return 0;
}

BufferGLES::BufferGLES(const GfxBufferDesc& inDesc, const void* initialData) : desc(inDesc), staging(kMemDynamicArray)
{
    const bool shaderWritten = (desc.target & kBufferTargetShaderWrittenGLES) != 0;
    if (shaderWritten && !GetGraphicsCaps().SupportsComputeShaders())
        return;
    usage = UsageFor(desc);
    const int64_t size = static_cast<int64_t>(desc.size);
    EnsureStorage(size);
    if ((desc.target & kBufferTargetAppendOrCounterGLES) != 0)
        counter = DataBufferPoolGLES::Get().Acquire(4, kShaderWrittenUsage, true);
    if (initialData != nullptr)
    {
        EnsureStorage(size);
        data->Upload(0, size, initialData);
    }
    if (shaderWritten)
        compute = VORUN_NEW(BufferComputeRecordGLES, kMemGfxDevice)();
}

BufferGLES::~BufferGLES()
{
    if (data != nullptr)
        data->Release();
    if (counter != nullptr)
        counter->Release();
    data = counter = nullptr;
    if (compute != nullptr)
        VORUN_DELETE(compute, kMemGfxDevice);
    compute = nullptr;
}

void BufferGLES::EnsureStorage(int64_t size)
{
    if (data != nullptr && (data->GetSize() < size || data->IsInFlight()))
    {
        // The old contents are not copied over; the caller must write what it needs.
        data->Release();
        data = nullptr;
    }
    if (data == nullptr)
        data = DataBufferPoolGLES::Get().Acquire(size, usage, (desc.target & kBufferTargetShaderWrittenGLES) != 0);
    if (usage == 3)
        data->Reserve(size);
}

uint32_t GLNameOf(GfxBuffer* buffer)
{
    const BufferGLES* gles = static_cast<const BufferGLES*>(buffer);
    return gles != nullptr && gles->data != nullptr ? gles->data->GetName() : 0;
}
