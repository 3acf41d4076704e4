// The buffer, constant-buffer and program-binding slots of the OpenGL ES device. Buffer updates
// never wait for the GPU: a data buffer it may still read is swapped for another from the pool,
// and mapped writes are unsynchronised with explicit flushes.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
// Guards both directions of CPU access to compute buffers: SetComputeBufferData and
// GetComputeBufferData pass it with the buffer's write stamp before they touch the storage.
constexpr uint32_t kBufferWriteUpdateBarrier = 0x200;
// Write, invalidate buffer, explicit flush, unsynchronised; and the same without invalidation.
constexpr GLbitfield kMapDynamicFlags = 58;
// Without the invalidate flag, a write at a non-zero offset keeps the bytes that earlier writes
// put in the same storage.
constexpr GLbitfield kMapStreamFlags = 50;

// The cast is unchecked and leaves null as null, so callers can test the result instead of the
// argument.
BufferGLES* AsGLES(GfxBuffer* buffer) { return static_cast<BufferGLES*>(buffer); }
} // namespace

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    auto* buffer = VORUN_NEW(BufferGLES, kMemGfxDevice)(desc, initialData);
    if (initialData != nullptr)
        AddBufferMemoryStats(GetFrameStats(), desc.target, desc.size);
    // Only a buffer with a compute record and a non-zero ID can be looked up by ID. emplace keeps
    // an entry that already exists, so the map may hold another buffer under this ID.
    if (buffer->compute != nullptr && desc.bufferID != 0)
        m_ComputeBuffers.emplace(desc.bufferID, buffer);
    LinkDeviceBuffer(*this, *buffer);
    return buffer;
}

// Undoes the ID registration of CreateBuffer. A buffer without an ID has no entry to remove and no
// ID to hand back.
void GfxDeviceGLES::ReleaseComputeBuffer(BufferGLES& buffer)
{
    if (buffer.desc.bufferID == 0)
        return;
    auto found = m_ComputeBuffers.find(buffer.desc.bufferID);
    // The entry goes only if it points to this very buffer; one that belongs to another buffer
    // under the same ID stays.
    if (found != m_ComputeBuffers.end() && found->second == &buffer)
        m_ComputeBuffers.erase(found);
    GetRealGfxDevice().FreeBufferID(buffer.desc.bufferID);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (buffer == nullptr)
        return;
    // Everything that refers to the buffer is undone before VORUN_DELETE, because each of these
    // steps still reads the object or its compute record.
    UnlinkDeviceBuffer(*this, *buffer);
    BufferGLES* gles = AsGLES(buffer);
    m_CounterScratch.Forget(*gles);
    if (gles->compute != nullptr && gles->compute->imageView.IsValid())
        DeleteTexture(gles->compute->imageView);
    // ReleaseComputeBuffer returns the ID through the real device, so it is skipped when there is
    // none.
    if (GetUncheckedRealGfxDevice() != nullptr)
        ReleaseComputeBuffer(*gles);
    VORUN_DELETE(gles, kMemGfxDevice);
}

// Replaces the whole contents: data must hold desc.size bytes, as no length is passed in.
void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferGLES* gles = AsGLES(buffer);
    if (gles == nullptr || data == nullptr || gles->data == nullptr)
        return;
    const int64_t size = static_cast<int64_t>(gles->desc.size);
    // Must come before the upload, and gles->data must be read after it, since this call may put a
    // different data buffer there.
    gles->EnsureStorage(size);
    gles->data->Upload(0, size, data);
    AddBufferMemoryStats(GetFrameStats(), gles->desc.target, gles->desc.size);
}

// Opens a write that EndBufferWrite closes. The pointer returned stands for byte offset of the
// buffer, not byte 0, and null means that no write was opened.
void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferGLES* gles = AsGLES(buffer);
    if (gles == nullptr || gles->data == nullptr || offset > gles->desc.size)
        return nullptr;
    // Size 0 means the rest of the buffer: with desc.size 256 and offset 64 it becomes 192.
    if (size == 0)
        size = gles->desc.size - offset;
    if (offset + size > gles->desc.size)
        return nullptr;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        const int32_t mode = gles->desc.usageMode;
        void* pointer = nullptr;
        if (mode == 1)
        {
            // The mapping invalidates the whole buffer, so after a write at offset 64 the bytes
            // before it are undefined too.
            gles->EnsureStorage(static_cast<int64_t>(offset + size));
            pointer = gles->data->Map(static_cast<int64_t>(offset), static_cast<int64_t>(size), kMapDynamicFlags);
        }
        else if (mode == 2)
        {
            // Storage is renewed only when a pass starts again at offset 0. Later offsets map the
            // same storage without synchronisation, so they must not overlap ranges the GPU may
            // still read.
            if (offset == 0)
                gles->EnsureStorage(static_cast<int64_t>(gles->desc.size));
            pointer = gles->data->Map(static_cast<int64_t>(offset), static_cast<int64_t>(size), kMapStreamFlags);
        }
        else
            return nullptr;
        gles->mapped = pointer != nullptr;
        gles->mappedOffset = offset;
        return pointer;
    }
    // Without range mapping, the caller writes to CPU memory sized for the whole buffer, so
    // offsets are the same in both. The bytes start uninitialised, and EndBufferWrite uploads
    // them.
    if (gles->staging.size() < gles->desc.size)
        gles->staging.resize_uninitialized(gles->desc.size);
    gles->mappedOffset = offset;
    return gles->staging.data() + offset;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferGLES* gles = AsGLES(buffer);
    if (gles == nullptr || gles->data == nullptr)
        return;
    if (gles->mapped)
    {
        // The flush offset counts from the start of the mapped range, hence 0 even if the mapping
        // began further in. With explicit flushing, bytes beyond bytesWritten are not guaranteed
        // to reach the buffer.
        gles->data->FlushMapped(0, static_cast<int64_t>(bytesWritten));
        gles->data->Unmap();
        gles->mapped = false;
    }
    else if (!gles->staging.empty())
    {
        // Clamps to the buffer's end: with desc.size 256, offset 192 and 100 bytes written, end is
        // 256 and 64 bytes are uploaded.
        const size_t end = std::min(gles->mappedOffset + bytesWritten, static_cast<size_t>(gles->desc.size));
        gles->EnsureStorage(static_cast<int64_t>(end));
        gles->data->Upload(static_cast<int64_t>(gles->mappedOffset), static_cast<int64_t>(end - gles->mappedOffset),
                           gles->staging.data() + gles->mappedOffset);
        // Usage mode 0 gives its staging memory back after each write; the other modes keep it for
        // the next one.
        if (gles->desc.usageMode == 0)
            gles->staging.clear_dealloc();
    }
    AddBufferMemoryStats(GetFrameStats(), gles->desc.target, bytesWritten);
}

void GfxDeviceGLES::SetComputeBufferData(GfxBuffer* buffer, const void* data, size_t size, size_t offset)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferGLES* gles = AsGLES(buffer);
    if (gles == nullptr || gles->compute == nullptr || data == nullptr)
        return;
    m_Barriers.IssueImmediate(m_CallLayer, kBufferWriteUpdateBarrier, gles->compute->lastWriteStamp);
    gles->EnsureStorage(static_cast<int64_t>(gles->desc.size));
    if (size == 0)
        size = gles->desc.size;
    // Subtracting avoids an overflow in offset + size. A defaulted size fits only at offset 0:
    // with desc.size 256 and offset 16, 256 exceeds 240 and nothing is uploaded.
    if (offset > gles->desc.size || size > gles->desc.size - offset)
        return;
    gles->data->Upload(static_cast<int64_t>(offset), static_cast<int64_t>(size), data);
    // Stamped after the upload, so that later barrier checks compare against this write and not
    // the one before it.
    m_Barriers.RecordWrite(kBufferWriteUpdateBarrier, gles->compute->lastWriteStamp);
}

void GfxDeviceGLES::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset)
{
    VORUN_ASSERT_RENDER_THREAD();
    BufferGLES* gles = AsGLES(buffer);
    if (gles == nullptr || gles->compute == nullptr || destination == nullptr || gles->data == nullptr)
        return;
    if (offset > gles->desc.size || size > gles->desc.size - offset)
        return;
    m_Barriers.IssueImmediate(m_CallLayer, kBufferWriteUpdateBarrier, gles->compute->lastWriteStamp);
    // This map lacks the unsynchronised flag, so unlike the write paths it can wait for the GPU to
    // finish with the buffer.
    const void* mapped = gles->data->Map(static_cast<int64_t>(offset), static_cast<int64_t>(size), GL_MAP_READ_BIT);
    if (mapped != nullptr)
        std::memcpy(destination, mapped, size);
    gles->data->Unmap();
}

void GfxDeviceGLES::SetComputeBufferCounterValue(GfxBuffer* buffer, uint32_t value)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (BufferGLES* gles = AsGLES(buffer))
        m_CounterScratch.SetValue(*gles, value);
}

void GfxDeviceGLES::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (source != nullptr && destination != nullptr)
        m_CounterScratch.CopyCount(m_CallLayer, m_Barriers, *AsGLES(source), *AsGLES(destination), destinationOffset);
}

void GfxDeviceGLES::UpdateConstantBuffer(int32_t bufferId, const void* data, int32_t size)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (size <= 0)
        return;
    // The size is part of the key, so one buffer ID used with two sizes gives two entries. The
    // check above keeps a negative size from turning into a huge unsigned one.
    const uint64_t key = UniformBufferStoreGLES::MakeKey(static_cast<uint32_t>(size), static_cast<uint32_t>(bufferId));
    m_State.uniformBuffers.FindOrCreate(key, data, static_cast<uint32_t>(size));
}

void GfxDeviceGLES::UpdateConstantBufferSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count,
                                              int32_t instanceCount)
{
    VORUN_ASSERT_RENDER_THREAD();
    m_ConstantBufferSizeSetting = static_cast<uint32_t>(std::max(instanceCount, 0));
    UniformBufferStoreGLES& store = m_State.uniformBuffers;
    for (int32_t i = 0; i < count; ++i)
    {
        if (currentKeys[i] == newKeys[i])
            continue;
        // The new entry is made before the old one is looked up, so the index from Find is taken
        // after any change that the creation makes to the store.
        const int32_t to = store.FindOrCreate(newKeys[i], nullptr, 0);
        store.MoveBinding(store.Find(currentKeys[i]), to);
    }
}
