// The client's GPU programs, shader binding, constant buffers and buffers.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientCommandWriter.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/GpuProgramCreation.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// Forwards GPU program, shader, constant buffer and buffer calls either straight to the real
// device or, when the client serializes, as command records in the current stream. A record is a
// command id followed by its arguments and data in a fixed order, so whatever reads the stream
// must consume the same fields in the same order. Buffers are handed out as proxies that carry the
// description and any staging memory, while the real buffer hangs off the proxy. Program creation
// is the exception to plain queuing, because the caller blocks until the result is there.
// Operations that a recording cannot simply repeat mark the current context uncacheable.
const ShaderPropertySheet* GlobalPropertySheet()
{
    ShaderPassContext* context = GetGlobalShaderPassContextPtr();
    return context != nullptr ? &context->properties : nullptr;
}

} // namespace

GpuProgram* GfxDeviceClient::CreateGpuProgram(int32_t programType, const dynamic_array<uint8_t>& source,
                                              GpuProgramCreationRecord& record)
{
    // This tests threading and device ownership rather than m_Serialize, so a client that is only
    // recording still takes the blocking path below. A caller that already owns the real device
    // goes direct, since waiting for a queue it would have to serve itself could never end.
    if (!m_Threaded || IsRealGfxDeviceThreadOwner())
        return m_RealDevice->CreateGpuProgram(programType, source, record);
    GpuProgram* result = nullptr;
    // The request holds the addresses of the caller's record and of the local result. Both must
    // outlive the request, so no path may return between here and FinishGpuProgramCreation.
    GpuProgramCreateRequest* request =
        QueueGpuProgramCreation(m_Worker->GetGpuProgramCreationQueue(), programType, source.data(), source.size(),
                                reinterpret_cast<uintptr_t>(&record), &result);
    // Always the live ring, also while recording: the program must exist when this returns. A job
    // client wakes the render thread through its parent's ring, which nothing else writes while the
    // parent waits for its jobs; the jobs take turns. An unthreaded parent makes it itself.
    if (m_JobParent == nullptr)
        WakeForGpuProgramCreation();
    else if (!m_JobParent->m_Threaded)
        m_JobParent->m_RenderJobsWake.Signal();
    else
    {
        // Job clients share the parent's ring, and the lock keeps one job's command and its submit
        // together. It is released before the wait, so other jobs can queue their programs
        // meanwhile.
        Mutex::AutoLock lock(m_JobParent->m_SharedTablesMutex);
        m_JobParent->WakeForGpuProgramCreation();
    }
    FinishGpuProgramCreation(request);
    return result;
}

// Writes to the stream of context 0 rather than to Stream(), which may be a recording. The command
// has no arguments because the request itself travels through the creation queue; the immediate
// submit keeps the command from sitting in the ring while the creator waits.
void GfxDeviceClient::WakeForGpuProgramCreation()
{
    ThreadedStreamBuffer& live = *m_Contexts[0].stream;
    live.WriteValueType<int32_t>(kGfxCmd_CreateGpuProgram);
    live.WriteSubmitData(true);
}

void GfxDeviceClient::SetShadersMainThread(const GpuProgram* const* programs,
                                           const GpuProgramParameters* const* parameters,
                                           const uint8_t* const* parameterBuffers)
{
    // Activity flags are rebuilt from scratch on each call, so a stage absent from this call
    // becomes inactive even if the previous call had set it.
    DisplayListContext& context = CurrentContext();
    std::memset(context.m_StageActive, 0, sizeof(context.m_StageActive));
    const GpuProgram* stagePrograms[kShaderTypeCount] = {};
    const GpuProgramParameters* stageParameters[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // A stage counts as set only when it has both a program and parameters. The filtered local
        // arrays are used from here on, so later code can test the program alone and still rely on
        // the parameters being there.
        if (programs[stage] == nullptr || parameters[stage] == nullptr)
            continue;
        const int32_t word = programs[stage]->GetStage();
        if (word == stage)
            context.m_StageActive[stage] = true;
        // A program reporting 6 covers two stages: placed in the vertex slot, it marks both vertex
        // and fragment active, although only the vertex slot holds a program.
        if (word == 6)
            context.m_StageActive[kShaderVertex] = context.m_StageActive[kShaderFragment] = true;
        stagePrograms[stage] = programs[stage];
        stageParameters[stage] = parameters[stage];
    }
    context.m_ShadersSet = true;
    if (!m_Serialize)
        return SetShadersDirect(stagePrograms, stageParameters, parameterBuffers);

    ThreadedStreamBuffer& stream = Stream();
    WriteCommand(kGfxCmd_SetShadersMainThread);
    // Both pointer arrays are sent whole, null slots included. The value blocks that follow carry
    // no stage index, so the non-null program slots are what tells which stage each block belongs
    // to.
    ShaderStageArgs stages;
    std::memcpy(stages.programs, stagePrograms, sizeof(stages.programs));
    std::memcpy(stages.parameters, stageParameters, sizeof(stages.parameters));
    Write(stream, stages);
    const ShaderPropertySheet* global = GlobalPropertySheet();
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (stagePrograms[stage] == nullptr)
            continue;
        // The size goes ahead of the block, and exactly this many bytes are reserved, so the
        // stream layout is fixed before the values are resolved.
        const uint32_t size = stageParameters[stage]->GetValuesSize();
        Write<uint32_t>(stream, size);
        auto* block = static_cast<uint8_t*>(stream.GetWriteDataPointer(size, 4));
        if (block == nullptr)
            continue;
        // The values are resolved straight into the stream; a recording also keeps where each
        // value that did not come from the material lies, to write it again on every play.
        dynamic_array<uint8_t> values(kMemTempAlloc);
        // The array starts out empty on top of the reserved stream memory, with size as its
        // capacity. Values that fit land in the stream without a copy; growing past the capacity
        // moves the array to other memory, which the pointer comparison below detects.
        values.assign_external(block, block, size);
        bool usedDefaultTexture = false;
        const bool recording = m_RecordingDepth != 0;
        // Patch positions are kept as offsets from the start of the recorded block rather than as
        // pointers. For example, a block 64 bytes into the stream gives 64. Outside a recording no
        // patches are collected, and the offset stays 0.
        const uint64_t blockOffset = recording ? static_cast<uint64_t>(block - stream.GetReadBlock()) : 0;
        stageParameters[stage]->PrepareResolvedValues(nullptr, global, values, blockOffset,
                                                      recording ? &context.patches : nullptr, &usedDefaultTexture);
        if (values.data() != block)
        {
            // A layout whose values outgrew its stated size: what fits is sent, and a recording
            // of it cannot be patched.
            std::memcpy(block, values.data(), values.size() < size ? values.size() : size);
            context.m_Uncacheable = true;
        }
        // A value that fell back to a default texture also rules out caching the recording.
        if (usedDefaultTexture)
            context.m_Uncacheable = true;
        // The caller's values were resolved from the material's sheet too: they are sent as given
        // (a recording still patches the values it resolved on every play).
        if (parameterBuffers != nullptr && parameterBuffers[stage] != nullptr)
            std::memcpy(block, parameterBuffers[stage], values.size() < size ? values.size() : size);
    }
    SubmitCommands();
}

void GfxDeviceClient::SetShadersDirect(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                       const uint8_t* const* parameterBuffers)
{
    // A threadable device takes values that are already resolved, so they are prepared here. Any
    // other device gets the parameters and the caller's buffers and is left to do the resolving.
    auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice);
    if (threadable == nullptr)
    {
        const uint8_t* buffers[kShaderTypeCount] = {};
        // Buffers of unset stages are replaced by null, so the device never sees values for a
        // stage without a program. If the caller passed no buffers at all, the loop does not run
        // and all entries stay null.
        for (int stage = 0; stage < kShaderTypeCount && parameterBuffers != nullptr; ++stage)
            buffers[stage] = programs[stage] != nullptr ? parameterBuffers[stage] : nullptr;
        m_RealDevice->SetShadersMainThread(programs, parameters, buffers);
        m_RealDevice->ClearMatrixChangedBits();
        return;
    }
    dynamic_array<uint8_t> values(kMemTempAlloc);
    size_t offsets[kShaderTypeCount] = {};
    const ShaderPropertySheet* global = GlobalPropertySheet();
    // The caller's values were resolved from the material's sheet too: they are used as given.
    auto given = [parameterBuffers](int stage)
    { return parameterBuffers != nullptr ? parameterBuffers[stage] : nullptr; };
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (programs[stage] == nullptr || given(stage) != nullptr)
            continue;
        // All stages append to one array, which may move as it grows. Offsets are therefore stored
        // now and turned into pointers only in the next loop, once nothing more is added. With 48
        // bytes for the first resolved stage, the second starts at offset 48.
        offsets[stage] = values.size();
        parameters[stage]->PrepareResolvedValues(nullptr, global, values, 0, nullptr, nullptr);
    }
    const uint8_t* valuePointers[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (programs[stage] != nullptr)
            valuePointers[stage] = given(stage) != nullptr ? given(stage) : values.data() + offsets[stage];
    }
    threadable->SetShadersThreadable(programs, parameters, valuePointers);
    m_RealDevice->ClearMatrixChangedBits();
}

bool GfxDeviceClient::IsShaderActive(int32_t shaderStage) const
{
    // The range test comes first so that an out-of-range stage returns false instead of indexing
    // past the flags.
    return shaderStage >= 0 && shaderStage < kShaderTypeCount && CurrentContext().m_StageActive[shaderStage];
}

void GfxDeviceClient::DestroySubProgram(Qarn::SubProgram* subProgram)
{
    if (!m_Serialize)
        return m_RealDevice->DestroySubProgram(subProgram);
    // A destroy must happen once, so a recording that contains it cannot be replayed.
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_DestroySubProgram);
    Write(Stream(), subProgram);
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    // Uses the same test as CreateGpuProgram. When queued, the destroy stays behind commands
    // already written to this stream that still name the program.
    if (!m_Threaded || IsRealGfxDeviceThreadOwner())
        return m_RealDevice->DestroyGpuProgram(program);
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_DestroyGpuProgram);
    Write(Stream(), program);
}

void GfxDeviceClient::UpdateConstantBuffer(int32_t bufferId, const void* data, int32_t size)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateConstantBuffer(bufferId, data, size);
    // Null data or a size of zero or less becomes an empty update; the command is still sent, with
    // a length of 0.
    const uint64_t sent = data != nullptr && size > 0 ? static_cast<uint64_t>(size) : 0;
    const ConstantBufferArgs args{static_cast<uint64_t>(static_cast<int64_t>(bufferId)), sent};
    GfxCommandStream::FrameWriter frame(nullptr);
    // Small updates go out as one frame holding the arguments and the bytes. The frame bound
    // rounds the payload up to a multiple of 4, so 10 bytes reserve (10 + 3) & ~3 = 12. Larger
    // updates send the arguments first and pass the bytes through WriteBufferData.
    if (sent <= kFramedBlockLimit)
    {
        if (BeginCommandFrame(
                kGfxCmd_UpdateConstantBuffer,
                GfxCommandStream::kFrameBound<ConstantBufferArgs> + ((static_cast<uint32_t>(sent) + 3) & ~3u), frame))
        {
            frame.Put(args);
            frame.PutBytes(data, static_cast<uint32_t>(sent));
            EndCommandFrame(frame);
        }
    }
    else
    {
        WriteCommand(kGfxCmd_UpdateConstantBuffer);
        Write(Stream(), args);
        WriteBufferData(data, sent, false);
    }
    SubmitCommands();
}

void GfxDeviceClient::UpdateConstantBufferSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count,
                                                int32_t instanceCount)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateConstantBufferSizes(currentKeys, newKeys, count, instanceCount);
    // A negative count is sent as zero, which leaves both key arrays empty but keeps the record's
    // layout intact.
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    WriteCommand(kGfxCmd_UpdateConstantBufferSizes);
    Write<uint64_t>(Stream(), n);
    WriteArray(Stream(), currentKeys, n, true);
    WriteArray(Stream(), newKeys, n, true);
    Write<int32_t>(Stream(), instanceCount);
}

void GfxDeviceClient::AllocateTempConstantBuffers(void** outBlocks, int32_t count, const int32_t* sizes)
{
    if (!m_Serialize)
        return m_RealDevice->AllocateTempConstantBuffers(outBlocks, count, sizes);
    // The blocks come from the temporary job allocator with 16-byte alignment, and a negative size
    // is treated as zero. They are meant to be filled and then handed to
    // UpdateConstantBuffersAndFree.
    for (int32_t i = 0; i < count; ++i)
        outBlocks[i] = VORUN_MALLOC_ALIGNED(kMemTempJobAlloc, static_cast<size_t>(sizes[i] > 0 ? sizes[i] : 0), 16);
}

void GfxDeviceClient::UpdateConstantBuffersAndFree(JobFence& fence, void** blocks, const int32_t* bufferIds,
                                                   const int32_t* sizes, int32_t count)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateConstantBuffersAndFree(fence, blocks, bufferIds, sizes, count);
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    ThreadedStreamBuffer& stream = Stream();
    WriteCommand(kGfxCmd_UpdateConstantBuffersAndFree);
    // The fence is copied into the record before the caller's copy is reset at the end. Only the
    // block pointers are queued, not their contents, so jobs may still be filling the blocks when
    // this returns and the caller must not free them.
    Write(stream, FenceAndCount{fence, n});
    WriteArray(stream, blocks, n, true);
    // Ids and sizes are widened to 64 bits in the stream. Ids keep their sign, so -1 becomes all
    // ones, while negative sizes become 0. The loops write nothing if no space was returned.
    auto* ids = static_cast<uint64_t*>(stream.GetWriteDataPointer(static_cast<uint32_t>(n * 8), 8));
    for (uint64_t i = 0; ids != nullptr && i < n; ++i)
        ids[i] = static_cast<uint64_t>(static_cast<int64_t>(bufferIds[i]));
    auto* byteSizes = static_cast<uint64_t*>(stream.GetWriteDataPointer(static_cast<uint32_t>(n * 8), 8));
    for (uint64_t i = 0; byteSizes != nullptr && i < n; ++i)
        byteSizes[i] = static_cast<uint64_t>(sizes[i] > 0 ? sizes[i] : 0);
    // The worker waits for the fence now; the caller never does.
    fence = JobFence{};
}

void GfxDeviceClient::CreateBuiltinBufferProxies()
{
    // Without fixed default buffers the base makes its own through this client's CreateBuffer.
    if (GetGraphicsCaps().requiresDefaultVertexBuffers)
        return;
    // Dropping earlier proxies first makes a repeated call replace them instead of leaking them.
    ReleaseBuiltinBufferProxies();
    for (int32_t kind = 0; kind < 2; ++kind)
    {
        uint32_t stride = 0;
        GfxBuffer* real = m_RealDevice->GetDefaultVertexBuffer(kind, 1, stride);
        if (real == nullptr)
            continue;
        // Not in the live-buffer list: the buffer is the real device's to delete.
        auto* proxy = VORUN_NEW(ThreadedBuffer, kMemGfxThread)();
        proxy->desc.target = kGfxBufferTargetVertex;
        proxy->desc.usageMode = 1;
        proxy->realBuffer = real;
        m_DefaultVertexBuffers[kind] = proxy;
        m_HasBuiltinBufferProxies = true;
    }
}

void GfxDeviceClient::ReleaseBuiltinBufferProxies()
{
    // The flag tells proxies made above apart from default buffers created through CreateBuffer.
    // Without it, this would delete linked buffers that have to go through DeleteBuffer.
    if (!m_HasBuiltinBufferProxies)
        return;
    for (GfxBuffer*& proxy : m_DefaultVertexBuffers)
    {
        if (proxy != nullptr)
            VORUN_DELETE(proxy, kMemGfxThread);
        proxy = nullptr;
    }
    m_HasBuiltinBufferProxies = false;
}

GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags)
{
    // The proxy is returned at once as the caller's handle. When serializing, its realBuffer is
    // not filled in here, so client code must not rely on it; later commands refer to the proxy
    // instead. The description is stored because UpdateBuffer and BeginBufferWrite take their
    // sizes from it.
    auto* proxy = VORUN_NEW(ThreadedBuffer, kMemGfxThread)();
    proxy->desc = desc;
    LinkDeviceBuffer(*this, *proxy);
    if (!m_Serialize)
    {
        proxy->realBuffer = m_RealDevice->CreateBuffer(desc, initialData, flags);
        return proxy;
    }
    WriteCommand(kGfxCmd_CreateBuffer);
    Write<ThreadedBuffer*>(Stream(), proxy);
    // This byte tells the reader whether a data block follows. When it does, desc.size bytes are
    // read from initialData, so the caller must supply at least that many.
    WriteByte(Stream(), initialData != nullptr);
    Write<uint32_t>(Stream(), flags);
    if (initialData != nullptr)
        WriteBufferData(initialData, desc.size, (flags & 1) != 0);
    SubmitCommands();
    return proxy;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Serialize)
        return m_RealDevice->UpdateBuffer(proxy->realBuffer, data, flags);
    WriteCommand(kGfxCmd_UpdateBuffer);
    // The last field says whether data follows. An update always covers the whole buffer, so data
    // must hold desc.size bytes; null data sends the arguments alone and does not submit.
    Write(Stream(), UpdateBufferArgs{proxy, flags, data != nullptr ? 1u : 0u});
    if (data != nullptr)
    {
        WriteBufferData(data, proxy->desc.size, (flags & 1) != 0);
        SubmitCommands();
    }
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Serialize)
        return m_RealDevice->BeginBufferWrite(proxy->realBuffer, offset, size);
    // Zero for both offset and size means the whole buffer. A zero size with a nonzero offset is
    // not expanded.
    if (offset == 0 && size == 0)
        size = static_cast<size_t>(proxy->desc.size);
    // A write that was begun but never ended is discarded here, so each buffer has at most one
    // staging block, and beginning again invalidates the pointer returned earlier.
    if (proxy->stagingData != nullptr)
        VORUN_FREE(kMemGfxThread, proxy->stagingData);
    proxy->stagingData = VORUN_MALLOC_ALIGNED(kMemGfxThread, size, 32);
    proxy->stagingOffset = offset;
    proxy->stagingSize = size;
    return proxy->stagingData;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Serialize)
        return m_RealDevice->EndBufferWrite(proxy->realBuffer, bytesWritten);
    // The count is measured from the start of the staging block, not of the buffer. With 256 bytes
    // staged, ending with 300 logs an error and sends nothing, while ending with 100 sends the
    // first 100 bytes to the stored offset. Ending with 0 drops the write silently.
    if (bytesWritten > proxy->stagingSize)
    {
        // Nothing past the staging block is read.
        ErrorString("Illegal offset/size in BeginBufferWrite()");
    }
    else if (bytesWritten != 0 && proxy->stagingData != nullptr)
    {
        WriteCommand(kGfxCmd_EndBufferWrite);
        Write(Stream(), BufferWriteArgs{proxy, proxy->stagingOffset, bytesWritten});
        WriteBufferData(proxy->stagingData, bytesWritten, false);
        SubmitCommands();
    }
    // The staging block is released on every serialized path, including the error one, so the
    // pointer from BeginBufferWrite is dead after this call. WriteBufferData must therefore be
    // finished with the memory when it returns.
    if (proxy->stagingData != nullptr)
        VORUN_FREE(kMemGfxThread, proxy->stagingData);
    proxy->stagingData = nullptr;
    proxy->stagingOffset = 0;
    proxy->stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (proxy == nullptr)
        return;
    // Unlinking happens right away in both modes, although the proxy itself may live on until the
    // queued delete is carried out.
    UnlinkDeviceBuffer(*this, *proxy);
    if (!m_Serialize)
    {
        if (proxy->realBuffer != nullptr)
            m_RealDevice->DeleteBuffer(proxy->realBuffer);
        VORUN_DELETE(proxy, kMemGfxThread);
        return;
    }
    // The proxy is not freed here, because commands written earlier may still point to it. The
    // delete record follows them in the stream and passes the proxy on.
    WriteCommand(kGfxCmd_DeleteBuffer);
    Write<ThreadedBuffer*>(Stream(), proxy);
    SubmitCommands();
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    // A job client has no lookup of its own here: it uses the parent's cache, under the same lock
    // that guards the parent's ring, since several jobs may ask at once. A client without a parent
    // uses its own cache unlocked.
    if (m_JobParent == nullptr)
        return m_VertexDeclCache->GetVertexDeclaration(layout);
    Mutex::AutoLock lock(m_JobParent->m_SharedTablesMutex);
    return m_JobParent->m_VertexDeclCache->GetVertexDeclaration(layout);
}
