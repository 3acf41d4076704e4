// The Metal device's buffer operations: creation and deletion, CPU writes (switching storage for
// buffers the GPU may still read), compute buffer data and counters with their waits on GPU work.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Unchecked downcast: the caller must pass a buffer this device made. Null stays null, so the
// operations below test the result instead of the argument.
BufferMetal* AsBufferMetal(GfxBuffer* buffer) { return static_cast<BufferMetal*>(buffer); }
} // namespace

// The base device cannot make buffers (graphics jobs run on it).
GfxBuffer* GfxDeviceMetalBase::CreateBuffer(const GfxBufferDesc&, const void*, uint32_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    ErrorString("Can't create buffers from graphics jobs");
    return nullptr;
}
// On the base device updates and writes do nothing, without an error. BeginBufferWrite hands back
// null, so code that may run on a graphics job has to test the pointer before filling it.
void GfxDeviceMetalBase::UpdateBuffer(GfxBuffer*, const void*, uint32_t) { VORUN_ASSERT_RENDER_THREAD(); }
void* GfxDeviceMetalBase::BeginBufferWrite(GfxBuffer*, size_t, size_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    return nullptr;
}
void GfxDeviceMetalBase::EndBufferWrite(GfxBuffer*, size_t) { VORUN_ASSERT_RENDER_THREAD(); }
void GfxDeviceMetalBase::DeleteBuffer(GfxBuffer*)
{
    VORUN_ASSERT_RENDER_THREAD();
    ErrorString("Can't delete buffers from graphics jobs");
}

DynamicVBO& GfxDeviceMetal::GetDynamicVBO()
{
    VORUN_ASSERT_RENDER_THREAD();
    return *m_DynamicVBO;
}

void GfxDeviceMetal::CountUpload(const BufferMetal& buffer, uint64_t bytes)
{
    AddBufferMemoryStats(m_Stats, buffer.Desc().target, bytes);
}

// The device keeps raw pointers to the new buffer, in the compute map and through
// LinkDeviceBuffer, so it has to be destroyed through DeleteBuffer, which undoes both. Upload
// statistics are counted only when initial data was given.
GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    auto* buffer = VORUN_NEW(BufferMetal, kMemGfxDevice)(m_Device.get(), desc, initialData, false);
    if (buffer->IsCompute())
        RegisterComputeBuffer(buffer);
    if (initialData != nullptr)
        CountUpload(*buffer, desc.size);
    LinkDeviceBuffer(*this, *buffer);
    return buffer;
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* base, const void* data, uint32_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* buffer = AsBufferMetal(base);
    if (buffer == nullptr)
        return;
    if (data != nullptr && buffer->HasScratch())
        buffer->WriteData(data, buffer->Desc().size);
    CountUpload(*buffer, buffer->Desc().size);
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* base, size_t offset, size_t size)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* buffer = AsBufferMetal(base);
    if (buffer == nullptr)
        return nullptr;
    // Writes outside the buffer are refused (the threaded path checks the same before it calls).
    if (offset > buffer->Desc().size || size > buffer->Desc().size - offset)
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
        return nullptr;
    }
    return buffer->OpenWrite(offset, size);
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* base, size_t bytesWritten)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* buffer = AsBufferMetal(base);
    if (buffer == nullptr)
        return;
    buffer->CloseWrite();
    // Counts the bytes the caller reports as written, which may be fewer than the size opened.
    CountUpload(*buffer, bytesWritten);
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* base)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* buffer = AsBufferMetal(base);
    if (buffer == nullptr)
        return;
    // Both registrations hold raw pointers and need the live buffer's description, so they are
    // removed before the delete. The ID is given back after the map entry is gone; an ID of 0 is
    // not freed.
    UnlinkDeviceBuffer(*this, *buffer);
    if (buffer->IsCompute())
    {
        UnregisterComputeBuffer(buffer);
        if (buffer->Desc().bufferID != 0)
            FreeBufferID(buffer->Desc().bufferID);
    }
    VORUN_DELETE(buffer, kMemGfxDevice);
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (buffer != nullptr)
        AsBufferMetal(buffer)->SetLabel(name);
}

void* GfxDeviceMetal::GetNativeBufferPointer(GfxBuffer* base)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* buffer = AsBufferMetal(base);
    if (buffer == nullptr)
        return nullptr;
    // Stamps the storage as used in the current frame, since the caller may hand it to the GPU.
    // The pointer names the present storage only: a later write that switches storage does not
    // update it. It is returned autoreleased, so a caller that keeps it beyond the pool must
    // retain it.
    buffer->Storage().frameIndex = static_cast<uint32_t>(GetMetalCurrentFrame());
    return MetalRetainAutorelease(buffer->Storage().buffer);
}

// Takes the buffer's own reference field (lastGpuWriter or lastCounterUser) and clears it at the
// end, so a second call returns at once until new GPU work is recorded.
void GfxDeviceMetal::WaitForCommandBuffer(BufferMetal& buffer, MetalRef<MTLCommandBuffer>& commandBuffer)
{
    if (!commandBuffer)
        return;
    const MTLCommandBufferStatus status = commandBuffer->status();
    // Work not yet committed would never complete, so it must be committed before the wait below.
    // The open pass is closed first because a command buffer cannot be committed with an open
    // encoder; passing true keeps the targets for later drawing. Clearing gpuWritePending here
    // stops the last block from committing a second time.
    if (status == MTLCommandBufferStatusNotEnqueued || status == MTLCommandBufferStatusEnqueued)
    {
        ClosePass(true);
        buffer.gpuWritePending = false;
        CommitCommandBuffer(0);
        EnsureCommandBuffer();
    }
    // The status is read again because the commit above may have changed it. A buffer that already
    // completed or failed needs no wait.
    const MTLCommandBufferStatus committed = commandBuffer->status();
    if (committed == MTLCommandBufferStatusCommitted || committed == MTLCommandBufferStatusScheduled)
        commandBuffer->waitUntilCompleted();
    // Reached with the flag still set only when the command buffer was already committed on entry.
    // The frame's current work is then committed too, with wait mode 2, before the flag is
    // dropped.
    if (buffer.gpuWritePending)
    {
        ClosePass(true);
        CommitCommandBuffer(2);
        EnsureCommandBuffer();
        buffer.gpuWritePending = false;
    }
    commandBuffer = nullptr;
}

void GfxDeviceMetal::SetComputeBufferData(GfxBuffer* base, const void* data, size_t size, size_t offset)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* buffer = AsBufferMetal(base);
    if (buffer == nullptr)
        return;
    if (offset > buffer->Desc().size || size > buffer->Desc().size - offset)
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
        return;
    }
    // Counter and data share one storage, so work that used either one has to finish before the
    // CPU writes.
    WaitForCommandBuffer(*buffer, buffer->lastGpuWriter);
    WaitForCommandBuffer(*buffer, buffer->lastCounterUser);
    // The counter bytes lie ahead of the data, so the caller's offset is shifted past them. With
    // 16 counter bytes, data offset 32 would open storage offset 48.
    if (uint8_t* destination = buffer->OpenWrite(offset + static_cast<size_t>(buffer->CounterBytes()), size))
        std::memcpy(destination, data, size);
    buffer->CloseWrite();
}

void GfxDeviceMetal::GetComputeBufferData(GfxBuffer* base, void* destination, size_t size, size_t offset)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* buffer = AsBufferMetal(base);
    if (buffer == nullptr)
        return;
    WaitForCommandBuffer(*buffer, buffer->lastGpuWriter);
    const MetalScratchAllocation& storage = buffer->Storage();
    if (!storage.buffer)
        return;
    const uint64_t dataBytes = storage.size - static_cast<uint64_t>(buffer->CounterBytes());
    // An offset past the data copies nothing.
    if (offset >= dataBytes)
        return;
    // Clamps the read to the data present: with 256 data bytes, offset 240 and size 64 copy 16
    // bytes, and the rest of the destination is left untouched.
    const uint64_t count = std::min<uint64_t>(size, dataBytes - offset);
    std::memcpy(destination, storage.contents + storage.offset + buffer->CounterBytes() + offset, count);
}

void GfxDeviceMetal::SetComputeBufferCounterValue(GfxBuffer* base, uint32_t value)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* buffer = AsBufferMetal(base);
    if (buffer == nullptr || !buffer->HasCounter())
        return;
    WaitForCommandBuffer(*buffer, buffer->lastCounterUser);
    // The counter is the first four bytes of the storage, so this offset is not shifted by
    // CounterBytes.
    if (uint8_t* destination = buffer->OpenWrite(0, 4))
    {
        const auto counter = static_cast<int32_t>(value);
        std::memcpy(destination, &counter, 4);
    }
    buffer->CloseWrite();
}

void GfxDeviceMetal::CopyComputeBufferCount(GfxBuffer* sourceBase, GfxBuffer* destinationBase, uint32_t offset)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferMetal* source = AsBufferMetal(sourceBase);
    BufferMetal* destination = AsBufferMetal(destinationBase);
    if (source == nullptr || destination == nullptr || !source->Storage().buffer || !destination->Storage().buffer)
        return;
    // Metal allows one open encoder per command buffer, so the render pass has to end before the
    // blit encoder is made.
    ClosePass(true);
    MetalRef<MTLBlitCommandEncoder> blit = GetBlitEncoder();
    if (!blit)
        return;
    // Reads the counter at the start of the source's storage and writes it into the destination's
    // data, past the destination's own counter.
    blit->copyFromBuffer(source->Storage().buffer.get(), source->Storage().offset, destination->Storage().buffer.get(),
                         destination->Storage().offset + static_cast<uint64_t>(destination->CounterBytes()) + offset,
                         4);
    blit->endEncoding();
    // Makes a later CPU read or write of the destination's data wait for this copy.
    destination->gpuWritePending = true;
    destination->lastGpuWriter = m_Encoder.frameCommandBuffer;
}

BufferMetal* GfxDeviceMetal::FindComputeBuffer(int32_t bufferId) const
{
    auto found = m_ComputeBuffers.find(bufferId);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

// A buffer registered under an ID already in the map replaces the earlier entry.
void GfxDeviceMetal::RegisterComputeBuffer(BufferMetal* buffer) { m_ComputeBuffers[buffer->Desc().bufferID] = buffer; }

void GfxDeviceMetal::UnregisterComputeBuffer(BufferMetal* buffer)
{
    auto found = m_ComputeBuffers.find(buffer->Desc().bufferID);
    // The pointer is compared as well as the ID, so removing a replaced buffer leaves the newer
    // one with the same ID registered.
    if (found != m_ComputeBuffers.end() && found->second == buffer)
        m_ComputeBuffers.erase(found);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

// Constant buffers

void GfxDeviceMetal::UpdateConstantBuffer(int32_t bufferId, const void* data, int32_t size)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (data == nullptr || size < 0)
        return;
    // The key combines ID and size, so data whose size matches no known constant buffer is dropped
    // silently.
    const int32_t entry = m_ConstantBuffers->FindConstantBuffer(MakeConstantBufferKey(bufferId, size));
    if (entry >= 0)
        m_ConstantBuffers->WriteConstantBuffer(entry, 0, data, static_cast<uint32_t>(size));
}

void GfxDeviceMetal::UpdateConstantBufferSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count,
                                               int32_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    m_ConstantBuffers->UpdateSizes(currentKeys, newKeys, count);
}

void GfxDeviceMetal::InvalidateState()
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxDeviceMetalBase::InvalidateState();
    // The binding caches skip what they believe is already bound, so they must be forgotten along
    // with the base state, or needed binds would be left out.
    m_ConstantBuffers->InvalidateBindings();
    InvalidateBoundBuffers();
}

void GfxDeviceMetal::SetStereoEyeIndex(int32_t eye, bool toggled)
{
    const auto* block = reinterpret_cast<const uint8_t*>(&GetStereoState().blocks[0]);
    m_ConstantBuffers->WriteStereoEyeIndex(m_Encoder.renderEncoder.get(), eye, toggled, block);
}
