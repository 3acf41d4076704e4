/*
 * Creates the GPU buffer behind each ComputeBuffer, turns its type bits into device target bits,
 * and passes data, counter values and counter copies on to the graphics device. The constructor
 * links every object into one global doubly linked list, which FindByBufferID walks to turn a
 * device id back into an object, and the destructor unlinks it. The list has no lock, so creation,
 * lookup and destruction belong on one thread.
 */
#include "Runtime/Shaders/Material/ComputeBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int32_t kTargetStructured = 0x4;

ComputeBuffer* g_FirstComputeBuffer = nullptr;

bool SupportsCompute() { return GetGraphicsCaps().SupportsComputeShaders(); }
} // namespace

ComputeBuffer::ComputeBuffer(uint64_t count, uint64_t stride, int32_t type)
    : m_Count(count), m_Stride(stride), m_Type(type)
{
    // Linking comes before the support check, so the destructor can unlink without asking whether
    // a GPU buffer was made.
    m_Next = g_FirstComputeBuffer;
    if (m_Next != nullptr)
        m_Next->m_Previous = this;
    g_FirstComputeBuffer = this;
    if (!SupportsCompute())
        return;
    // Ids come from the real device on any thread; the buffer is made through the main device, which
    // hands the work to the render thread when there is one.
    GfxDevice& device = GetGfxDevice();
    GfxBufferDesc desc{};
    desc.size = count * stride;
    desc.target = TargetForType(type);
    desc.usageMode = 0;
    desc.stride = static_cast<int32_t>(stride);
    desc.bufferID = GetRealGfxDevice().CreateBufferID();
    m_GpuBuffer = device.CreateBuffer(desc, nullptr, 0);
    // The id is kept only once the buffer exists; a failed creation leaves 0, which FindByBufferID
    // rejects.
    if (m_GpuBuffer != nullptr)
        m_BufferID = desc.bufferID;
}

ComputeBuffer::~ComputeBuffer()
{
    if (m_GpuBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(m_GpuBuffer);
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        g_FirstComputeBuffer = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
}

ComputeBuffer* ComputeBuffer::GetFirst() { return g_FirstComputeBuffer; }

ComputeBuffer* ComputeBuffer::FindByBufferID(int32_t bufferID)
{
    // Objects without a GPU buffer all carry id 0, so searching for it would return an unrelated
    // one.
    if (bufferID == 0)
        return nullptr;
    for (ComputeBuffer* buffer = g_FirstComputeBuffer; buffer != nullptr; buffer = buffer->m_Next)
    {
        if (buffer->m_BufferID == bufferID)
            return buffer;
    }
    return nullptr;
}

// Type 0 gives 0x4, kTypeAppend gives 0x10 | 0x4 = 0x14, and kTypeRaw | kTypeAppend gives 0x18,
// because raw and indirect-argument buffers do not get the structured bit.
int32_t ComputeBuffer::TargetForType(int32_t type)
{
    int32_t target = 0;
    if ((type & kTypeRaw) != 0)
        target |= 0x8;
    if ((type & kTypeAppend) != 0)
        target |= 0x10;
    if ((type & kTypeCounter) != 0)
        target |= 0x20;
    if ((type & kTypeIndirectArguments) != 0)
        target |= 0x40;
    if ((type & (kTypeRaw | kTypeIndirectArguments)) == 0)
        target |= kTargetStructured;
    return target;
}

void ComputeBuffer::SetData(GfxDevice& device, bool alternateBuffer, const void* data, size_t byteCount,
                            size_t destinationOffset)
{
    const uint64_t total = m_Count * m_Stride;
    // The stride test must come before the modulo, which would divide by zero, and the offset test
    // keeps total - destinationOffset from wrapping.
    if (data == nullptr || byteCount == 0 || m_GpuBuffer == nullptr || m_Stride == 0 || destinationOffset >= total ||
        destinationOffset % m_Stride != 0)
        return;
    // Clamps to the space left, then drops a partial last element: with 10 elements of 16 bytes,
    // 40 bytes at offset 128 become 32, and 24 bytes there become 16.
    uint64_t bytes = byteCount < total - destinationOffset ? byteCount : total - destinationOffset;
    bytes -= bytes % m_Stride;
    if (bytes == 0)
        return;
    // The devices here keep one storage per buffer; the alternate one is the same.
    (void)alternateBuffer;
    device.SetComputeBufferData(m_GpuBuffer, data, static_cast<size_t>(bytes), destinationOffset);
}

void ComputeBuffer::SetCounterValue(uint32_t value)
{
    if (m_GpuBuffer != nullptr && HasCounter())
        GetGfxDevice().SetComputeBufferCounterValue(m_GpuBuffer, value);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffsetBytes)
{
    if (source == nullptr || destination == nullptr || source->m_GpuBuffer == nullptr ||
        destination->m_GpuBuffer == nullptr || !source->HasCounter())
        return;
    if (destinationOffsetBytes % 4 != 0)
        WarningString("dstOffsetBytes must be a multiple of 4");
    GetGfxDevice().CopyComputeBufferCount(source->m_GpuBuffer, destination->m_GpuBuffer, destinationOffsetBytes);
}
