// The client's compute buffers, random-write targets, compute programs and constant buffers,
// compute resources, procedural draws, command-buffer execution kind and GPU fence records. All
// test m_Serialize; buffers travel as their proxies, programs and constant buffers as the client's
// records, whose real handles the render thread fills in.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GPUFenceRecord.h"
#include "Runtime/GfxDevice/threaded/ComputeResourceList.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// Follows a proxy to the device buffer it stands for, with null passed on as null. The methods
// call it just on their direct path; when commands are serialized the proxy itself is written
// instead, see Proxy.
GfxBuffer* RealComputeBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr;
}
// A plain cast that reads nothing through the pointer, so a null buffer goes into the stream as a
// null proxy.
ThreadedBuffer* Proxy(GfxBuffer* buffer) { return static_cast<ThreadedBuffer*>(buffer); }
// The cast holds because CreateComputeProgram puts a ClientComputeProgram in every handle it
// returns. A handle taken from the real device must not be passed here.
ClientComputeProgram* ProgramRecord(ComputeProgramHandle handle)
{
    return static_cast<ClientComputeProgram*>(handle.object);
}
// Swaps the client's handle for the device's; a null handle stays null. With serialization on,
// realProgram is filled by the render thread, so it may be read here only once that thread has run
// the create command.
ComputeProgramHandle RealProgram(ComputeProgramHandle handle)
{
    return ComputeProgramHandle{handle.object != nullptr ? ProgramRecord(handle)->realProgram : nullptr};
}

// Bounds a count to the fixed-size arrays its callers keep on the stack. Too large a count is
// logged and cut rather than refused: 20 buffers with a limit of 16 give 16. Zero and negative
// counts pass through unchanged, so the callers turn them away first.
int32_t ClampConstantBufferCount(int32_t count, const char* operation)
{
    if (count <= kMaxComputeConstantBuffers)
        return count;
    ErrorString(FormatString("%s: %d compute constant buffers in one call; only the first %d are used", operation,
                             count, kMaxComputeConstantBuffers)
                    .c_str());
    return kMaxComputeConstantBuffers;
}
} // namespace

void GfxDeviceClient::SetComputeBufferData(GfxBuffer* buffer, const void* data, size_t size, size_t offset)
{
    if (!m_Serialize)
        return m_RealDevice->SetComputeBufferData(RealComputeBuffer(buffer), data, size, offset);
    CurrentContext().m_Uncacheable = true;
    // The order from here on is a contract with the reader of the stream: proxy, size, offset,
    // then the bytes. Size and offset are widened to 64 bits, so the layout does not depend on the
    // width of size_t.
    WriteCommand(kGfxCmd_SetComputeBufferData);
    Write(Stream(), Proxy(buffer));
    Write<uint64_t>(Stream(), size);
    Write<uint64_t>(Stream(), offset);
    WriteBufferData(data, size, false);
}

// Blocks until the render thread has run the read, so the destination is filled on return. While a
// display list is being recorded the call is refused and the destination stays as it was.
void GfxDeviceClient::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset)
{
    if (!m_Serialize)
        return m_RealDevice->GetComputeBufferData(RealComputeBuffer(buffer), destination, size, offset);
    if (RefusedWhileRecording("GetComputeBufferData"))
        return;
    WriteCommand(kGfxCmd_GetComputeBufferData);
    Write(Stream(), Proxy(buffer));
    Write<uint64_t>(Stream(), size);
    Write<uint64_t>(Stream(), offset);
    // The caller's own pointer crosses to the other thread. That holds because this call does not
    // return before the command is done; without the wait below the memory could be gone when it
    // is written.
    Write(Stream(), destination);
    // The submit has to come before the wait: an unpublished command is never run, so its signal
    // would not come.
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
}

// Returns a handle to a client record that can be used at once in later commands, even though the
// real program may not exist yet. Those commands follow this one in the stream, so realProgram is
// set by the time they run.
ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const char* name, const uint8_t* code, size_t codeSize)
{
    auto* record = VORUN_NEW(ClientComputeProgram, kMemGfxThread)();
    if (!m_Serialize)
    {
        record->realProgram = m_RealDevice->CreateComputeProgram(name, code, codeSize).object;
        return ComputeProgramHandle{record};
    }
    CurrentContext().m_Uncacheable = true;
    ThreadedStreamBuffer& stream = Stream();
    // The length counts the closing zero, so "Blur" gives 5 and an empty name gives 1. Zero is
    // thus left to mean that no name was passed, and then no name array follows the arguments.
    const uint64_t nameLength = name != nullptr ? std::strlen(name) + 1 : 0;
    WriteCommand(kGfxCmd_CreateComputeProgram);
    Write(stream, ComputeProgramArgs{record, nameLength, codeSize});
    if (nameLength != 0)
        WriteArray(stream, name, nameLength);
    // The code comes after the name, and its size has already travelled in the arguments. The
    // submit that follows publishes the command without waiting for it.
    WriteBufferData(code, codeSize, false);
    SubmitCommands();
    return ComputeProgramHandle{record};
}

// Clears the caller's handle on both paths, which makes a second destroy through the same variable
// a no-op. Other copies of the handle are not cleared and must not be used afterwards.
void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    ClientComputeProgram* record = ProgramRecord(handle);
    if (record == nullptr)
        return;
    handle.object = nullptr;
    // The record is not deleted here when serializing: commands written earlier still point to it
    // and may not have run. Its pointer goes out with the destroy command, behind all of them.
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_DestroyComputeProgram);
        Write(Stream(), record);
        return;
    }
    // The device takes its handle by reference, so it gets a local copy holding the real program.
    // The record is deleted last, once its realProgram has been read.
    ComputeProgramHandle real{record->realProgram};
    m_RealDevice->DestroyComputeProgram(real);
    VORUN_DELETE(record, kMemGfxThread);
}

// Fills the caller's kernel and parameter objects, and so has to wait for the render thread when
// serializing. A null program, or a call made during recording, returns with those objects
// untouched.
void GfxDeviceClient::ReflectComputeProgram(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                            ComputeShaderKernelParameters& parameters,
                                            ComputeShaderKernelParameters& constants, uint8_t flags)
{
    if (program.object == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->ReflectComputeProgram(RealProgram(program), kernel, parameters, constants, flags);
    if (RefusedWhileRecording("ReflectComputeProgram"))
        return;
    WriteCommand(kGfxCmd_ReflectComputeProgram);
    ReflectArgs args{};
    args.program = ProgramRecord(program);
    // Kernel, parameters and constants travel as addresses of the caller's objects, not as copies.
    // They stay valid because the caller is held at the semaphore below until the command has run.
    args.kernel = reinterpret_cast<uintptr_t>(&kernel);
    args.parameters = &parameters;
    args.constants = reinterpret_cast<uintptr_t>(&constants);
    args.flags = flags;
    Write(Stream(), args);
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
}

// Turns a caller's handle into its record. Handles are slot numbers plus one, so handle 1 reads
// slot 0. Zero, a negative number, a number past the end and the handle of an emptied slot all
// give null.
ClientComputeConstantBuffer* GfxDeviceClient::ConstantBufferRecord(int32_t handle) const
{
    if (handle <= 0 || static_cast<size_t>(handle) > m_ComputeConstantBuffers.size())
        return nullptr;
    return m_ComputeConstantBuffers[static_cast<size_t>(handle) - 1];
}

void GfxDeviceClient::CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, int32_t* outBufferIds)
{
    if (count <= 0)
        return;
    // The caller's handles index the client's records: the device's ids are not known yet.
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffers] = {};
    const int32_t made = ClampConstantBufferCount(count, "CreateComputeConstantBuffers");
    // All count entries are cleared, not just the ones that will be made. With 20 asked for and 16
    // made, entries 16 to 19 stay 0, which ConstantBufferRecord later resolves to null.
    for (int32_t i = 0; i < count; ++i)
        outBufferIds[i] = 0;
    for (int32_t i = 0; i < made; ++i)
    {
        auto* record = VORUN_NEW(ClientComputeConstantBuffer, kMemGfxThread)();
        record->size = sizes[i];
        records[i] = record;
        // Takes the first empty slot and grows the table only when there is none. Handles are
        // therefore reused: with slots 0 and 1 filled, destroying handle 1 makes the next buffer
        // handle 1 again, not 3.
        size_t slot = 0;
        while (slot < m_ComputeConstantBuffers.size() && m_ComputeConstantBuffers[slot] != nullptr)
            ++slot;
        if (slot == m_ComputeConstantBuffers.size())
            m_ComputeConstantBuffers.push_back(record);
        else
            m_ComputeConstantBuffers[slot] = record;
        outBufferIds[i] = static_cast<int32_t>(slot + 1);
    }
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_CreateComputeConstantBuffers);
        // Just the count and the record pointers travel; each size was stored in its record above.
        // The array of pointers is local, but the records are on the heap and outlive this call.
        Write<uint32_t>(Stream(), static_cast<uint32_t>(made));
        for (int32_t i = 0; i < made; ++i)
            Write(Stream(), records[i]);
        return;
    }
    int32_t ids[kMaxComputeConstantBuffers] = {};
    m_RealDevice->CreateComputeConstantBuffers(made, sizes, ids);
    // The device's ids are kept in the records while the caller keeps the slot handles, so both
    // paths hand out the same numbers.
    for (int32_t i = 0; i < made; ++i)
        records[i]->bufferId = static_cast<uint64_t>(ids[i]);
}

// Empties the table slots at once on both paths, then gives the records up: through the stream
// when serializing, or by deleting them here once their device ids have been read.
void GfxDeviceClient::DestroyComputeConstantBuffers(int32_t count, const int32_t* bufferIds)
{
    if (count <= 0)
        return;
    const int32_t passed = ClampConstantBufferCount(count, "DestroyComputeConstantBuffers");
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffers] = {};
    for (int32_t i = 0; i < passed; ++i)
    {
        records[i] = ConstantBufferRecord(bufferIds[i]);
        // Emptying the slot inside the loop also covers a handle given twice. For {1, 1} the first
        // pass takes the record and the second finds null, so one record is not given up twice.
        if (records[i] != nullptr)
            m_ComputeConstantBuffers[static_cast<size_t>(bufferIds[i]) - 1] = nullptr;
    }
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_DestroyComputeConstantBuffers);
        Write<uint32_t>(Stream(), static_cast<uint32_t>(passed));
        // Unknown handles are written as null records instead of being skipped, so the number of
        // entries matches the count already written.
        for (int32_t i = 0; i < passed; ++i)
            Write(Stream(), records[i]);
        return;
    }
    int32_t ids[kMaxComputeConstantBuffers] = {};
    for (int32_t i = 0; i < passed; ++i)
    {
        // A missing record becomes id 0 and keeps its place in the array. The id must be read
        // before the delete on the next line.
        ids[i] = records[i] != nullptr ? static_cast<int32_t>(records[i]->bufferId) : 0;
        VORUN_DELETE(records[i], kMemGfxThread);
    }
    m_RealDevice->DestroyComputeConstantBuffers(passed, ids);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int32_t count, const int32_t* bufferIds, uint32_t dirtyMask,
                                                   int32_t dataSize, const uint8_t* data, const uint32_t* sizes,
                                                   const uint32_t* offsets, const int32_t* bindIndices)
{
    if (count <= 0)
        return;
    const int32_t passed = ClampConstantBufferCount(count, "UpdateComputeConstantBuffers");
    if (m_Serialize)
    {
        ThreadedStreamBuffer& stream = Stream();
        WriteCommand(kGfxCmd_UpdateComputeConstantBuffers);
        Write<uint32_t>(stream, static_cast<uint32_t>(passed));
        Write<uint32_t>(stream, dirtyMask);
        // One entry per buffer: record, size, offset and bind index, side by side. The data block
        // for all of them comes once, after the last entry, with its own length in front.
        for (int32_t i = 0; i < passed; ++i)
        {
            Write(stream, ConstantBufferRecord(bufferIds[i]));
            Write<uint32_t>(stream, sizes[i]);
            Write<uint32_t>(stream, offsets[i]);
            Write<uint32_t>(stream, static_cast<uint32_t>(bindIndices[i]));
        }
        // A negative dataSize would turn into a huge unsigned length, so it is written as 0.
        const uint64_t bytes = dataSize > 0 ? static_cast<uint64_t>(dataSize) : 0;
        Write<uint64_t>(stream, bytes);
        WriteBufferData(data, bytes, false);
        return;
    }
    int32_t ids[kMaxComputeConstantBuffers] = {};
    for (int32_t i = 0; i < passed; ++i)
    {
        // Handles are resolved into a parallel array of device ids; sizes, offsets and bind
        // indices are passed on unchanged, so an unknown handle has to keep its position as id 0.
        const ClientComputeConstantBuffer* record = ConstantBufferRecord(bufferIds[i]);
        ids[i] = record != nullptr ? static_cast<int32_t>(record->bufferId) : 0;
    }
    m_RealDevice->UpdateComputeConstantBuffers(passed, ids, dirtyMask, dataSize, data, sizes, offsets, bindIndices);
}

void GfxDeviceClient::SetActiveComputeProgram(ComputeProgramHandle program)
{
    if (program.object == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->SetActiveComputeProgram(RealProgram(program));
    WriteCommand(kGfxCmd_SetActiveComputeProgram);
    Write(Stream(), ProgramRecord(program));
}

// Unlike the other setters this writes no command. When serializing, it takes ownership of the
// device and calls it from this thread, so the data is used before the call returns and the caller
// may then reuse its bytes. It is refused while a display list is recorded.
void GfxDeviceClient::SetComputeProgramParam(ComputeProgramHandle program, const ComputeShaderParam& param,
                                             int32_t size, const void* data)
{
    if (!m_Serialize)
        return m_RealDevice->SetComputeProgramParam(RealProgram(program), param, size, data);
    if (RefusedWhileRecording("SetComputeProgramParam"))
        return;
    AcquireThreadOwnership();
    // RealProgram is evaluated after ownership is taken, not before: realProgram is filled by the
    // render thread, and a read ahead of that could still find it null.
    m_RealDevice->SetComputeProgramParam(RealProgram(program), param, size, data);
    ReleaseThreadOwnership();
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                             uint32_t groupsZ)
{
    // A null program is dropped before the paths split, so neither the stream nor the real device
    // sees the dispatch.
    if (program.object == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->DispatchComputeProgram(RealProgram(program), groupsX, groupsY, groupsZ);
    WriteCommand(kGfxCmd_DispatchComputeProgram);
    Write(Stream(), ProgramRecord(program));
    const uint32_t groups[3] = {groupsX, groupsY, groupsZ};
    WriteArray(Stream(), groups, 3);
}

// The group counts are taken from the argument buffer, so the command carries just that buffer's
// proxy and the offset into it.
void GfxDeviceClient::DispatchComputeProgramIndirect(ComputeProgramHandle program, GfxBuffer* argumentBuffer,
                                                     uint32_t argumentOffset)
{
    if (program.object == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->DispatchComputeProgramIndirect(RealProgram(program), RealComputeBuffer(argumentBuffer),
                                                            argumentOffset);
    WriteCommand(kGfxCmd_DispatchComputeProgramIndirect);
    Write(Stream(), ProgramRecord(program));
    Write(Stream(), Proxy(argumentBuffer));
    Write<uint32_t>(Stream(), argumentOffset);
}

void GfxDeviceClient::InsertGPUFenceRecord(GPUFenceRecord* fence, int32_t stage)
{
    if (!m_Serialize)
        return m_RealDevice->InsertGPUFenceRecord(fence, stage);
    // Gives the command a reference of its own. The caller may release the fence as soon as this
    // returns, and the record must still be alive when the render thread reaches the command.
    RetainGPUFenceRecord(fence);
    WriteCommand(kGfxCmd_InsertGPUFenceRecord);
    Write(Stream(), fence);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(stage));
    // Published right away, whereas WaitOnGPUFenceRecord leaves its command in the stream for a
    // later submit.
    SubmitCommands();
}

// The wait runs on the calling thread in both modes, directly on the real device; no command is
// written for it.
void GfxDeviceClient::WaitOnGPUFence(uint64_t fence)
{
    // The work the fence follows may still sit unpublished in the stream: hand it to the render
    // thread first, or the real device would wait for work that is never submitted. A display
    // list being recorded is not run now, so nothing of it is published here.
    if (m_Serialize && m_RecordingDepth == 0)
        SubmitCommands(1);
    m_RealDevice->WaitOnGPUFence(fence);
}

void GfxDeviceClient::WaitOnGPUFenceRecord(GPUFenceRecord* fence, int32_t stage)
{
    if (!m_Serialize)
        return m_RealDevice->WaitOnGPUFenceRecord(fence, stage);
    // The same rule as in InsertGPUFenceRecord: the reference is taken before the pointer is
    // written, since the command may run after the caller has let go of the fence.
    RetainGPUFenceRecord(fence);
    WriteCommand(kGfxCmd_WaitOnGPUFenceRecord);
    Write(Stream(), fence);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(stage));
}

void GfxDeviceClient::SetComputeBufferCounterValue(GfxBuffer* buffer, uint32_t value)
{
    if (!m_Serialize)
        return m_RealDevice->SetComputeBufferCounterValue(RealComputeBuffer(buffer), value);
    WriteCommand(kGfxCmd_SetComputeBufferCounterValue);
    Write(Stream(), Proxy(buffer));
    Write<uint32_t>(Stream(), value);
}

void GfxDeviceClient::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset)
{
    if (!m_Serialize)
        return m_RealDevice->CopyComputeBufferCount(RealComputeBuffer(source), RealComputeBuffer(destination),
                                                    destinationOffset);
    WriteCommand(kGfxCmd_CopyComputeBufferCount);
    Write(Stream(), Proxy(source));
    Write(Stream(), Proxy(destination));
    Write<uint32_t>(Stream(), destinationOffset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    // Noted on the client's side on both paths, so HasActiveRandomWriteTarget can answer without
    // asking the render thread.
    m_RandomWriteTargetSet = true;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetTexture(index, texture);
    WriteCommand(kGfxCmd_SetRandomWriteTargetTexture);
    Write<int32_t>(Stream(), index);
    Write<int32_t>(Stream(), texture.m_ID);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer)
{
    // Set for a null buffer too; passing null does not count as clearing, which is left to
    // ClearRandomWriteTargets.
    m_RandomWriteTargetSet = true;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetBuffer(index, RealComputeBuffer(buffer));
    WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer);
    Write<int32_t>(Stream(), index);
    Write(Stream(), Proxy(buffer));
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargetSet = false;
    if (!m_Serialize)
        return m_RealDevice->ClearRandomWriteTargets();
    WriteCommand(kGfxCmd_ClearRandomWriteTargets);
}

// The flag follows the calls made, not what the render thread has run so far. Where the caps
// report no random-write targets the answer is false, even after a target was set.
bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    return GetGraphicsCaps().maxRandomWriteTargets > 0 && m_RandomWriteTargetSet;
}

void GfxDeviceClient::DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount)
{
    if (!m_Serialize)
        return m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
    WriteCommand(kGfxCmd_DrawNullGeometry);
    // The order topology, vertex count, instance count is what the reader of the command relies
    // on.
    const int32_t values[3] = {topology, vertexCount, instanceCount};
    WriteArray(Stream(), values, 3);
}

void GfxDeviceClient::DrawNullGeometryIndirect(int32_t topology, GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawNullGeometryIndirect(topology, RealComputeBuffer(argumentBuffer), argumentOffset);
    WriteCommand(kGfxCmd_DrawNullGeometryIndirect);
    Write<int32_t>(Stream(), topology);
    Write(Stream(), Proxy(argumentBuffer));
    Write<uint32_t>(Stream(), argumentOffset);
}

void GfxDeviceClient::DrawIndexedNullGeometry(int32_t topology, GfxBuffer* indexBuffer, int32_t indexCount,
                                              int32_t instanceCount, int32_t baseVertex)
{
    if (!m_Serialize)
        return m_RealDevice->DrawIndexedNullGeometry(topology, RealComputeBuffer(indexBuffer), indexCount,
                                                     instanceCount, baseVertex);
    WriteCommand(kGfxCmd_DrawIndexedNullGeometry);
    // Topology is written apart from the other numbers because the index buffer's proxy stands
    // between them in the layout.
    Write<uint32_t>(Stream(), static_cast<uint32_t>(topology));
    Write(Stream(), Proxy(indexBuffer));
    const int32_t values[3] = {indexCount, instanceCount, baseVertex};
    WriteArray(Stream(), values, 3);
}

void GfxDeviceClient::DrawIndexedNullGeometryIndirect(int32_t topology, GfxBuffer* indexBuffer,
                                                      GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawIndexedNullGeometryIndirect(topology, RealComputeBuffer(indexBuffer),
                                                             RealComputeBuffer(argumentBuffer), argumentOffset);
    WriteCommand(kGfxCmd_DrawIndexedNullGeometryIndirect);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(topology));
    Write(Stream(), Proxy(indexBuffer));
    Write(Stream(), Proxy(argumentBuffer));
    Write<uint32_t>(Stream(), argumentOffset);
}

void GfxDeviceClient::UpdateComputeResources(const ComputeShaderResources& resources)
{
    // On the direct path the proxies in the list are exchanged for real buffers before the device
    // sees it. When serializing, the list is packed into the stream with its proxies still in
    // place.
    if (!m_Serialize)
        return m_RealDevice->UpdateComputeResources(ResolveComputeResourceList(resources));
    WriteCommand(kGfxCmd_UpdateComputeResources);
    WriteComputeResourceList(Stream(), resources);
}
