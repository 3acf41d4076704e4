// The worker's hand-written command bodies for ids 10100 to 10204, and the commands that steer the
// stream: immediate mode, readback, statistics, buffers, draws, render surfaces, thread ownership,
// plug-in events, compute, streams, programs and names.
#include "Platform/System/PlatformTickClock.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GPUFenceRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/ComputeResourceList.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// The proxy's real surface as it stands when the command runs, or null for a null proxy. Call it
// while performing a command and not earlier, since commands such as the allocation and the
// context switch below change m_RealSurface.
RenderSurfaceBase* RealSurface(const ClientDeviceRenderSurface* surface)
{
    return surface != nullptr ? surface->m_RealSurface : nullptr;
}
// Null in gives null out, and a proxy whose creation has not yet stored a real buffer may give
// null too, so callers that dereference the result check it first.
GfxBuffer* RealBuffer(const ThreadedBuffer* buffer) { return buffer != nullptr ? buffer->realBuffer : nullptr; }
// A null proxy becomes a handle with a null object, so a command can carry "no program" through to
// the device without a case of its own.
ComputeProgramHandle RealProgram(const ClientComputeProgram* program)
{
    return ComputeProgramHandle{program != nullptr ? program->realProgram : nullptr};
}

// Stores the status first and the sequence second, both with release order. A thread that reads a
// sequence with acquire order therefore also sees the status stored with it, or a newer one; the
// reverse order could pair a new sequence with an old status. A proxy without a real record
// publishes 2147483647.
void PublishReadback(ThreadedAsyncReadbackData& proxy, int32_t sequence)
{
    const int32_t status = proxy.realRecord != nullptr ? proxy.realRecord->status : 2147483647;
    proxy.publishedStatus.store(status, std::memory_order_release);
    proxy.publishedSequence.store(sequence, std::memory_order_release);
}

} // namespace

// Adds the time since frameStartTime, then takes off the time the render thread slept waiting for
// commands, so what remains is working time. With a start at 10.000 s, an end at 10.016 s and 4 ms
// of waiting, the frame adds 0.012 s. The wait total is the one RunBeginFrameStats resets, so the
// two commands must come in pairs.
void GfxDeviceWorker::EndFrameStats()
{
    GfxFrameDrawStats& stats = m_RealDevice->GetFrameStats().draw;
    stats.timingActive = 0;
    stats.renderThreadFrameTime += static_cast<float>(GetGfxStatsTime() - stats.frameStartTime);
    // Ticks go to nanoseconds and then to seconds in double; only the final figure is narrowed to
    // the float the statistics hold.
    stats.renderThreadFrameTime -=
        static_cast<float>(static_cast<double>(Platform::TicksToNanoseconds(GetRenderThreadWaitTicks())) * 1e-9);
}

// Copies the vertex and index bytes that follow the command into a chunk of the real dynamic
// buffer, then remembers that chunk under the client's chunk id. A later
// kGfxCmd_DynamicVBODrawChunk finds it there through RealChunk, so this command must come before
// the draw in the stream.
void GfxDeviceWorker::DynamicVBOReleaseChunk(ThreadedStreamBuffer& stream)
{
    const DynamicVBOReleaseArgs args = Read<DynamicVBOReleaseArgs>(stream);
    DynamicVBO& vbo = m_RealDevice->GetCachedDynamicVBO();
    // Starts as a copy of the client's handle and is handed to AcquireChunk to be filled in. The
    // client's own chunkId stays in args.chunk, which is the key used for the map at the end.
    DynamicVBOChunkHandle real = args.chunk;
    // The state test comes first, so no chunk is asked for when the device is not in a valid
    // state.
    const bool ok =
        m_RealDevice->IsValidState() && vbo.AcquireChunk(args.vertexStride, args.vertexCount, args.indexStride,
                                                         args.indexCount, static_cast<int32_t>(args.renderMode), &real);
    if (!ok)
        real.vbPtr = real.ibPtr = nullptr;
    // With no memory the bytes are read and dropped, so the stream stays in step.
    stream.ReadStreamingData(real.vbPtr, args.vertexCount * args.vertexStride, false, 4, kDynamicVBOStreamChunk);
    // Index bytes follow the vertex bytes only when there are indices. For 6 indices of stride 2,
    // 12 bytes are read here.
    if (args.indexCount != 0)
        stream.ReadStreamingData(real.ibPtr, args.indexCount * args.indexStride, false, 4, kDynamicVBOStreamChunk);
    // No map entry is made on failure and no chunk is released, as none was acquired.
    if (!ok)
        return;
    vbo.ReleaseChunk(real, args.vertexCount, args.indexCount);
    m_DynamicVBOChunks[args.chunk.chunkId] = real;
}

// Looks up with find, so asking for an unknown id adds no entry. Such an id yields a
// value-initialized handle.
DynamicVBOChunkHandle GfxDeviceWorker::RealChunk(const DynamicVBOChunkHandle& client) const
{
    const auto found = m_DynamicVBOChunks.find(client.chunkId);
    return found != m_DynamicVBOChunks.end() ? found->second : DynamicVBOChunkHandle{};
}

// Rebuilds a RenderPassSetup from the stream. The order is fixed: the sub-pass count; for each
// sub-pass its inputs, its colors and a read-only-depth byte; then the attachment count, the
// attachments and the depth index. Reading any of these out of turn would shift every later read
// in the stream.
void GfxDeviceWorker::BeginRenderPass(ThreadedStreamBuffer& stream)
{
    RenderPassSetup setup;
    const uint64_t subPassCount = Read<uint64_t>(stream);
    setup.subPasses.resize_initialized(static_cast<size_t>(subPassCount));
    for (RenderPassSubPass& subPass : setup.subPasses)
    {
        // Inputs come before colors, each as a 64-bit count and then that many indices. The list
        // order here is the stream order.
        for (dynamic_array<int32_t>* list : {&subPass.inputs, &subPass.colors})
        {
            const uint64_t count = Read<uint64_t>(stream);
            const int32_t* indices = ReadArray<int32_t>(stream, count);
            // A count of zero leaves the list empty and touches no pointer.
            if (indices != nullptr && count != 0)
                list->assign(indices, indices + count);
            else
                list->clear_dealloc();
        }
        subPass.readOnlyDepth = ReadByte(stream) ? 1 : 0;
    }
    const uint64_t attachmentCount = Read<uint64_t>(stream);
    const auto* attachments = ReadArray<RenderPassAttachmentArgs>(stream, attachmentCount, true);
    for (uint64_t i = 0; attachments != nullptr && i < attachmentCount; ++i)
    {
        RenderPassAttachment attachment{};
        // The leading bytes of the argument record are taken as a RenderPassAttachment, so the two
        // layouts must agree over sizeof(RenderPassAttachment). The surface copied this way is
        // still the client's proxy and is replaced just below.
        std::memcpy(&attachment, &attachments[i], sizeof(attachment));
        const ClientDeviceRenderSurface* client = attachments[i].surface;
        attachment.surface = RealSurface(client);
        // The real surface needs a real resolve target as well. It is set now because the client's
        // proxy holds a pointer to another proxy, which the device cannot use. A proxy without a
        // resolve surface clears the real one.
        if (attachment.surface != nullptr)
            attachment.surface->resolveSurface =
                RealSurface(static_cast<const ClientDeviceRenderSurface*>(client->resolveSurface));
        setup.attachments.push_back(attachment);
    }
    setup.depthAttachmentIndex = Read<int32_t>(stream);
    m_RealDevice->BeginRenderPass(setup);
    Publish(stream);
}

// Performs a client's finished buffer write: the bytes travel in the stream and are copied into
// memory the real device maps for the range. The block is read before the range is checked, so a
// refused write still leaves the stream at the next command.
void GfxDeviceWorker::EndBufferWrite(ThreadedStreamBuffer& stream)
{
    const BufferWriteArgs args = Read<BufferWriteArgs>(stream);
    const void* bytes = ReadDataBlock(stream, args.size, false);
    GfxBuffer* real = RealBuffer(args.buffer);
    // The size comes from the proxy's description. With no proxy it is 0, so any write of at least
    // one byte is refused.
    const uint64_t bufferSize = args.buffer != nullptr ? args.buffer->desc.size : 0;
    const uint64_t end = args.offset + args.size;
    // Three tests, because offset + size can wrap in 64 bits. For a 256-byte buffer, an offset of
    // 2^64 - 16 and a size of 32 give an end of 16, which passes the first test; the second one
    // catches it, as 256 is less than the offset.
    if (bufferSize < end || bufferSize < args.offset || bufferSize < args.size)
        ErrorString("Illegal offset/size in BeginBufferWrite()");
    else if (real != nullptr && bytes != nullptr)
    {
        // EndBufferWrite is called only for a write that BeginBufferWrite gave memory for; a null
        // target skips both the copy and the end.
        if (void* target =
                m_RealDevice->BeginBufferWrite(real, static_cast<size_t>(args.offset), static_cast<size_t>(args.size)))
        {
            std::memcpy(target, bytes, static_cast<size_t>(args.size));
            m_RealDevice->EndBufferWrite(real, static_cast<size_t>(args.size));
        }
    }
    // Runs on every path, the refused one included, since the block was read on every path.
    EndDataBlock(stream);
}

// One body for create, destroy and update. It gathers the records into parallel arrays, which is
// the form the device's calls take, and then makes the one call the command asks for. Only the
// update carries a dirty mask, a size, offset and bind index per record, and a data block after
// the records.
void GfxDeviceWorker::ComputeConstantBufferCommand(int32_t command, ThreadedStreamBuffer& stream)
{
    // The device takes at most 16 buffers; every record is read so the stream stays in step.
    const uint32_t count = Read<uint32_t>(stream);
    const uint32_t dirtyMask = command == kGfxCmd_UpdateComputeConstantBuffers ? Read<uint32_t>(stream) : 0;
    // With a count of 20, passed is 16: the loop below still runs 20 times over the stream, but
    // only entries 0 to 15 reach the arrays.
    const int32_t passed =
        count > kMaxComputeConstantBuffers ? kMaxComputeConstantBuffers : static_cast<int32_t>(count);
    if (count > kMaxComputeConstantBuffers)
        ErrorString("Too many compute constant buffers in one command; only the first 16 are used.");
    int32_t ids[kMaxComputeConstantBuffers] = {};
    uint32_t sizes[kMaxComputeConstantBuffers] = {};
    uint32_t offsets[kMaxComputeConstantBuffers] = {};
    int32_t bindIndices[kMaxComputeConstantBuffers] = {};
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffers] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* record = Read<ClientComputeConstantBuffer*>(stream);
        uint32_t size = 0, offset = 0, bindIndex = 0;
        if (command == kGfxCmd_UpdateComputeConstantBuffers)
        {
            size = Read<uint32_t>(stream);
            offset = Read<uint32_t>(stream);
            bindIndex = Read<uint32_t>(stream);
        }
        if (command == kGfxCmd_DestroyComputeConstantBuffers && i >= static_cast<uint32_t>(passed) && record)
            VORUN_DELETE(record, kMemGfxThread);
        // Placed after all reads of the record, so skipping an entry past the arrays' end costs no
        // stream position.
        if (i >= static_cast<uint32_t>(passed))
            continue;
        records[i] = record;
        // The id is copied out of the client's record here, which lets the destroy case free the
        // records before it calls the device.
        ids[i] = record != nullptr ? static_cast<int32_t>(record->bufferId) : 0;
        // A creation takes the size from the client's record, an update takes it from the stream,
        // and a destruction leaves it 0.
        sizes[i] = command == kGfxCmd_CreateComputeConstantBuffers ? (record != nullptr ? record->size : 0) : size;
        offsets[i] = offset;
        bindIndices[i] = static_cast<int32_t>(bindIndex);
    }
    switch (command)
    {
    case kGfxCmd_CreateComputeConstantBuffers:
        // The ids array is handed over for the device to fill, and the loop then writes each id
        // back into the client's record, where later update and destroy commands read it.
        m_RealDevice->CreateComputeConstantBuffers(passed, sizes, ids);
        for (int32_t i = 0; i < passed; ++i)
        {
            if (records[i] != nullptr)
                records[i]->bufferId = static_cast<uint64_t>(ids[i]);
        }
        break;
    case kGfxCmd_DestroyComputeConstantBuffers:
        // The records may go before the device call because it works from the copied ids alone.
        for (int32_t i = 0; i < passed; ++i)
            VORUN_DELETE(records[i], kMemGfxThread);
        m_RealDevice->DestroyComputeConstantBuffers(passed, ids);
        break;
    default:
    {
        // The update's payload follows the last record, so it can be read only once the loop has
        // gone through all of them.
        const uint64_t dataSize = Read<uint64_t>(stream);
        const void* data = ReadDataBlock(stream, dataSize, false);
        m_RealDevice->UpdateComputeConstantBuffers(passed, ids, dirtyMask, static_cast<int32_t>(dataSize),
                                                   static_cast<const uint8_t*>(data), sizes, offsets, bindIndices);
        EndDataBlock(stream);
        break;
    }
    }
}

void GfxDeviceWorker::RunImmediateNormal(ThreadedStreamBuffer& stream)
{
    // The three floats are taken as one block. Three separate reads inside the call would have no
    // fixed order, as C++ leaves the evaluation order of arguments open.
    const float* v = ReadArray<float>(stream, 3);
    m_RealDevice->ImmediateNormal(v[0], v[1], v[2]);
}

void GfxDeviceWorker::RunImmediateColor(ThreadedStreamBuffer& stream)
{
    const float* v = ReadArray<float>(stream, 4);
    m_RealDevice->ImmediateColor(v[0], v[1], v[2], v[3]);
}

void GfxDeviceWorker::RunImmediateTexCoordAll(ThreadedStreamBuffer& stream)
{
    const float* v = ReadArray<float>(stream, 3);
    m_RealDevice->ImmediateTexCoordAll(v[0], v[1], v[2]);
}

void GfxDeviceWorker::RunImmediateTexCoord(ThreadedStreamBuffer& stream)
{
    // The unit precedes the coordinates in the stream, so it is read into a local first.
    const int32_t unit = static_cast<int32_t>(Read<uint32_t>(stream));
    const float* v = ReadArray<float>(stream, 3);
    m_RealDevice->ImmediateTexCoord(unit, v[0], v[1], v[2]);
}

void GfxDeviceWorker::RunImmediateBegin(ThreadedStreamBuffer& stream)
{
    // Read in its own statement so that it surely comes before the second value. Two reads in one
    // argument list could swap the values; the same pattern is used in the other commands here
    // that end in a read inside the call.
    const int32_t topology = Read<int32_t>(stream);
    m_RealDevice->ImmediateBegin(topology, static_cast<uint32_t>(Read<int32_t>(stream)));
}

// Synchronous: the caller waits on the command-done semaphore, so the pixels and the result must
// be in place before the signal. Both pointers belong to the caller's side and must stay valid
// until then.
void GfxDeviceWorker::RunCaptureScreenshot(ThreadedStreamBuffer& stream)
{
    const ScreenshotArgs args = Read<ScreenshotArgs>(stream);
    const RectInt region{static_cast<int32_t>(args.x), static_cast<int32_t>(args.y), static_cast<int32_t>(args.width),
                         static_cast<int32_t>(args.height)};
    const bool done = m_RealDevice->CaptureScreenshot(region, args.destination);
    if (args.result != nullptr)
        *args.result = done ? 1 : 0;
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunReadbackImage(ThreadedStreamBuffer& stream)
{
    // The values are six integers: the four fields of the rectangle, then the two that
    // ReadbackImage takes after it. The image is passed by reference and so must not be null.
    const ReadbackImageArgs args = Read<ReadbackImageArgs>(stream);
    const auto* v = reinterpret_cast<const int32_t*>(args.values);
    const bool done = m_RealDevice->ReadbackImage(*args.image, RectInt{v[0], v[1], v[2], v[3]}, v[4], v[5]);
    if (args.result != nullptr)
        *args.result = done ? 1 : 0;
    // Signalled whether or not the readback succeeded; a caller waiting for a failed one would
    // otherwise stay blocked.
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunGrabIntoRenderTexture(ThreadedStreamBuffer& stream)
{
    const GrabArgs args = Read<GrabArgs>(stream);
    const auto* r = reinterpret_cast<const int32_t*>(args.rect);
    m_RealDevice->GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(args.color)), RectInt{r[0], r[1], r[2], r[3]});
}

// Switches the context and then points the client's back-buffer proxies at the surfaces of the new
// one. The surfaces are asked for after the switch, as before it the device would still answer for
// the old context. Either proxy may be null.
void GfxDeviceWorker::RunSetActiveContext(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    void* context = Read<void*>(stream);
    auto* color = Read<ClientDeviceRenderSurface*>(stream);
    auto* depth = Read<ClientDeviceRenderSurface*>(stream);
    device.SetActiveContext(context);
    if (color != nullptr)
        color->m_RealSurface = device.GetBackBufferColorSurface().object;
    if (depth != nullptr)
        depth->m_RealSurface = device.GetBackBufferDepthSurface().object;
    // Comes last, so the caller goes on with proxies that already name the new surfaces.
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunBeginFrameStats(ThreadedStreamBuffer& stream)
{
    // The qualified name calls the base class's version directly, passing over any override in the
    // real device's class.
    m_RealDevice->GfxDevice::BeginFrameStats();
    ResetRenderThreadWaitTicks();
}

void GfxDeviceWorker::RunEndFrameStats(ThreadedStreamBuffer& stream) { EndFrameStats(); }

// Copies the device's statistics while holding the mutex that GetStatsSnapshot also takes, so a
// reader on another thread gets one whole snapshot and not half of two.
void GfxDeviceWorker::RunSynchronizeStats(ThreadedStreamBuffer& stream)
{
    Mutex::AutoLock lock(m_StatsMutex);
    m_StatsSnapshot = m_RealDevice->GetFrameStats();
}

void GfxDeviceWorker::RunSetGlobalDepthBias(ThreadedStreamBuffer& stream)
{
    const float bias = Read<float>(stream);
    m_RealDevice->SetGlobalDepthBias(bias, Read<float>(stream));
}

void GfxDeviceWorker::RunSetWireframe(ThreadedStreamBuffer& stream) { m_RealDevice->SetWireframe(ReadFlag(stream)); }

// Creates the real buffer for a proxy the client has already made, and stores it in that proxy.
// Commands later in the stream may name the proxy at once, since they run after this one.
void GfxDeviceWorker::RunCreateBuffer(ThreadedStreamBuffer& stream)
{
    auto* proxy = Read<ThreadedBuffer*>(stream);
    const bool hasData = ReadByte(stream);
    const uint32_t flags = Read<uint32_t>(stream);
    // The block's length is not in the stream; it is the proxy's desc.size. Bit 0 of the flags
    // tells that the data travels by pointer, so flags of 1 or 3 take that form and flags of 2 do
    // not.
    const void* data = hasData ? ReadDataBlock(stream, proxy->desc.size, (flags & 1) != 0) : nullptr;
    proxy->realBuffer = m_RealDevice->CreateBuffer(proxy->desc, data, flags);
    // Called without data as well, and after CreateBuffer, because the bytes last only until this
    // call.
    EndDataBlock(stream);
}

// The proxy is freed here, on the render thread, and not by the client: commands queued earlier
// may still name it, and they have all run by the time this one is met. No later command may use
// it.
void GfxDeviceWorker::RunDeleteBuffer(ThreadedStreamBuffer& stream)
{
    auto* proxy = Read<ThreadedBuffer*>(stream);
    if (proxy->realBuffer != nullptr)
        m_RealDevice->DeleteBuffer(proxy->realBuffer);
    VORUN_DELETE(proxy, kMemGfxThread);
}

void GfxDeviceWorker::RunUpdateBuffer(ThreadedStreamBuffer& stream)
{
    const UpdateBufferArgs args = Read<UpdateBufferArgs>(stream);
    // The proxy is dereferenced for its size only when data follows, so an update with data needs
    // a buffer that is not null.
    const void* data =
        args.hasData != 0 ? ReadDataBlock(stream, args.buffer->desc.size, (args.flags & 1) != 0) : nullptr;
    m_RealDevice->UpdateBuffer(RealBuffer(args.buffer), data, args.flags);
    EndDataBlock(stream);
}

void GfxDeviceWorker::RunEndBufferWrite(ThreadedStreamBuffer& stream) { EndBufferWrite(stream); }

// Turns the client's proxies into real buffers and draws. The stream array is read at its full
// count and only then cut to kMaxVertexStreams, the size of the local array, so a longer list
// cannot overrun it and the ranges after it are still found in their place.
void GfxDeviceWorker::RunDrawBuffers(ThreadedStreamBuffer& stream)
{
    const DrawBuffersArgs args = Read<DrawBuffersArgs>(stream);
    const GfxVertexStream* streams = ReadArray<GfxVertexStream>(stream, args.streamCount, true);
    const GfxDrawRange* ranges = ReadArray<GfxDrawRange>(stream, args.rangeCount);
    GfxVertexStream real[kMaxVertexStreams] = {};
    const uint32_t streamCount =
        args.streamCount > uint32_t{kMaxVertexStreams} ? uint32_t{kMaxVertexStreams} : args.streamCount;
    if (streams != nullptr)
        ResolveVertexStreams(streams, streamCount, real);
    m_RealDevice->DrawBuffers(RealBuffer(args.indexBuffer), args.indexStride, real, static_cast<int32_t>(streamCount),
                              ranges, static_cast<int32_t>(args.rangeCount), RealDeclaration(args.declaration));
}

void GfxDeviceWorker::RunDrawBuffersIndirect(ThreadedStreamBuffer& stream)
{
    const DrawIndirectArgs args = Read<DrawIndirectArgs>(stream);
    const GfxVertexStream* streams = ReadArray<GfxVertexStream>(stream, args.streamCount, true);
    GfxVertexStream real[kMaxVertexStreams] = {};
    const uint32_t streamCount =
        args.streamCount > uint32_t{kMaxVertexStreams} ? uint32_t{kMaxVertexStreams} : args.streamCount;
    // Without a stream array the entries of real stay zeroed, and the draw goes on with them.
    if (streams != nullptr)
        ResolveVertexStreams(streams, streamCount, real);
    m_RealDevice->DrawBuffersIndirect(RealBuffer(args.indexBuffer), real, static_cast<int32_t>(streamCount),
                                      static_cast<int32_t>(args.topology), RealDeclaration(args.declaration),
                                      RealBuffer(args.argumentBuffer), args.argumentOffset);
    Publish(stream);
}

void GfxDeviceWorker::RunBeginDynamicVBOFrame(ThreadedStreamBuffer& stream)
{
    // Read as a signed value and cast, which keeps the same 32 bits.
    BeginDynamicVBOFrame(static_cast<uint32_t>(Read<int32_t>(stream)));
}

void GfxDeviceWorker::BeginDynamicVBOFrame(uint32_t frameIndex)
{
    // The map is emptied before the device starts the new frame, because its handles belong to the
    // frame that ends. A draw that names an old chunk id then gets an empty handle from RealChunk
    // instead of a stale one.
    m_DynamicVBOChunks.clear();
    m_RealDevice->BeginDynamicVBOFrame(frameIndex);
}

void GfxDeviceWorker::RunAllocRenderSurface(ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    // The proxy exists before its real surface does; until this command runs, other commands
    // cannot count on m_RealSurface.
    surface->m_RealSurface = m_RealDevice->AllocRenderSurface(ReadByte(stream));
}

void GfxDeviceWorker::RunCopyRenderSurfaceDesc(ThreadedStreamBuffer& stream)
{
    // The destination comes first in the stream, ahead of the source.
    auto* destination = Read<ClientDeviceRenderSurface*>(stream);
    auto* source = Read<ClientDeviceRenderSurface*>(stream);
    m_RealDevice->CopyRenderSurfaceDesc(RealSurface(destination), RealSurface(source));
}

void GfxDeviceWorker::RunDeallocRenderSurface(ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    m_RealDevice->DeallocRenderSurface(RealSurface(surface));
    // Freed last, since the real surface is reached through the proxy. As with buffers, stream
    // order means that earlier commands naming it are done.
    VORUN_DELETE(surface, kMemGfxThread);
}

// Named from the client's side: the client gives the device up, so this thread takes it. The owner
// is recorded before the signal, so the client cannot go on while the old owner is still on
// record.
void GfxDeviceWorker::RunReleaseThreadOwnership(ThreadedStreamBuffer& stream)
{
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
    m_CommandDone.Signal();
}

// The reverse of the command above: this thread lets the device go first and then signals, so the
// client does not take it while it is still held here.
void GfxDeviceWorker::RunAcquireThreadOwnership(ThreadedStreamBuffer& stream)
{
    m_RealDevice->ReleaseThreadOwnership();
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunUpdateTextureFromCallback(ThreadedStreamBuffer& stream)
{
    const auto callback = Read<VorunRenderingEventAndData>(stream);
    // A local copy whose address is passed on, so whatever is written to it does not reach the
    // client, and the pointer is good only for the duration of the call.
    auto params = Read<VorunRenderingExtTextureUpdateParams>(stream);
    m_RealDevice->UpdateTextureFromCallback(callback, &params);
}

void GfxDeviceWorker::RunInsertPluginDataEventCallback(ThreadedStreamBuffer& stream)
{
    const auto callback = Read<VorunRenderingEventAndData>(stream);
    PluginEventRecord record = Read<PluginEventRecord>(stream);
    // The same field carries the client's proxy in the stream and the real surface from here on;
    // the cast only satisfies the field's type. After this line it must not be used as a proxy
    // again.
    if (record.surface != nullptr)
        record.surface = reinterpret_cast<ClientDeviceRenderSurface*>(record.surface->m_RealSurface);
    m_RealDevice->InsertPluginDataEventCallback(callback, &record);
}

void GfxDeviceWorker::RunInsertCustomMarkerCallbackAndData(ThreadedStreamBuffer& stream)
{
    const auto callback = Read<VorunRenderingEventAndData>(stream);
    const int32_t eventId = Read<int32_t>(stream);
    const uint64_t size = Read<uint64_t>(stream);
    // Two forms of data. A size above 0 means that many bytes are inline in the stream, and the
    // pointer given on points at them; a size of 0 means the stream holds the pointer itself.
    void* data = size != 0 ? const_cast<uint8_t*>(ReadArray<uint8_t>(stream, size)) : Read<void*>(stream);
    m_RealDevice->InsertCustomMarkerCallbackAndData(callback, eventId, data, 0);
}

void GfxDeviceWorker::RunInsertCustomMarkerCallback(ThreadedStreamBuffer& stream)
{
    const auto callback = Read<VorunRenderingEvent>(stream);
    m_RealDevice->InsertCustomMarkerCallback(callback, Read<int32_t>(stream));
}

void GfxDeviceWorker::RunSetComputeBufferData(ThreadedStreamBuffer& stream)
{
    auto* buffer = Read<ThreadedBuffer*>(stream);
    const uint64_t size = Read<uint64_t>(stream);
    const uint64_t offset = Read<uint64_t>(stream);
    // The size and offset precede the block, and the size is what tells ReadDataBlock how far to
    // read. The offset travels as 64 bits but reaches the device as 32, so it must be below 4 GiB.
    const void* data = ReadDataBlock(stream, size, false);
    m_RealDevice->SetComputeBufferData(RealBuffer(buffer), data, static_cast<size_t>(size),
                                       static_cast<uint32_t>(offset));
    EndDataBlock(stream);
}

// Synchronous: the device writes straight to the caller's destination, which must hold size bytes
// and stay valid until the signal.
void GfxDeviceWorker::RunGetComputeBufferData(ThreadedStreamBuffer& stream)
{
    auto* buffer = Read<ThreadedBuffer*>(stream);
    const uint64_t size = Read<uint64_t>(stream);
    const uint64_t offset = Read<uint64_t>(stream);
    void* destination = Read<void*>(stream);
    m_RealDevice->GetComputeBufferData(RealBuffer(buffer), destination, static_cast<size_t>(size),
                                       static_cast<uint32_t>(offset));
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunSetComputeBufferCounterValue(ThreadedStreamBuffer& stream)
{
    auto* buffer = Read<ThreadedBuffer*>(stream);
    m_RealDevice->SetComputeBufferCounterValue(RealBuffer(buffer), Read<uint32_t>(stream));
}

void GfxDeviceWorker::RunCopyComputeBufferCount(ThreadedStreamBuffer& stream)
{
    auto* source = Read<ThreadedBuffer*>(stream);
    auto* destination = Read<ThreadedBuffer*>(stream);
    m_RealDevice->CopyComputeBufferCount(RealBuffer(source), RealBuffer(destination), Read<uint32_t>(stream));
}

void GfxDeviceWorker::RunCreateAsyncReadbackData(ThreadedStreamBuffer& stream)
{
    auto* proxy = Read<ThreadedAsyncReadbackData*>(stream);
    // Until this has run the proxy has no real record of its own; the delete, queue and update
    // commands for it must come later in the stream.
    proxy->realRecord = m_RealDevice->CreateAsyncReadbackData();
}

void GfxDeviceWorker::RunDeleteAsyncReadbackData(ThreadedStreamBuffer& stream)
{
    auto* proxy = Read<ThreadedAsyncReadbackData*>(stream);
    m_RealDevice->DeleteAsyncReadbackData(proxy->realRecord);
    VORUN_DELETE(proxy, kMemGfxThread);
}

// Queues the request and publishes at once, so a client polling the proxy can tell by the sequence
// number that the status it sees belongs to this request and not to an earlier one.
void GfxDeviceWorker::RunQueueAsyncReadback(ThreadedStreamBuffer& stream)
{
    auto* proxy = Read<ThreadedAsyncReadbackData*>(stream);
    const AsyncReadbackRequest request = Read<AsyncReadbackRequest>(stream);
    const int32_t sequence = Read<int32_t>(stream);
    m_RealDevice->QueueAsyncReadback(proxy->realRecord, request);
    PublishReadback(*proxy, sequence);
}

void GfxDeviceWorker::RunUpdateAsyncReadbackData(ThreadedStreamBuffer& stream)
{
    auto* proxy = Read<ThreadedAsyncReadbackData*>(stream);
    const bool force = ReadByte(stream);
    const int32_t sequence = Read<int32_t>(stream);
    m_RealDevice->UpdateAsyncReadbackData(proxy->realRecord, force);
    PublishReadback(*proxy, sequence);
    // Only a forced update has a caller waiting. A signal for the other kind would stay counted in
    // the semaphore and let some later synchronous call return before its command had run.
    if (force)
        m_CommandDone.Signal();
}

void GfxDeviceWorker::RunSetRandomWriteTargetTexture(ThreadedStreamBuffer& stream)
{
    const int32_t index = Read<int32_t>(stream);
    m_RealDevice->SetRandomWriteTargetTexture(index, TextureID(Read<int32_t>(stream)));
}

void GfxDeviceWorker::RunSetRandomWriteTargetBuffer(ThreadedStreamBuffer& stream)
{
    const int32_t index = Read<int32_t>(stream);
    m_RealDevice->SetRandomWriteTargetBuffer(index, RealBuffer(Read<ThreadedBuffer*>(stream)));
}

void GfxDeviceWorker::RunCreateComputeProgram(ThreadedStreamBuffer& stream)
{
    const ComputeProgramArgs args = Read<ComputeProgramArgs>(stream);
    // A length of 0 means that no name is in the stream, and the device is given null. The name
    // comes before the code, so both must be read in this order.
    const char* name = args.nameLength != 0 ? ReadName(stream, static_cast<uint32_t>(args.nameLength)) : nullptr;
    const void* code = ReadDataBlock(stream, args.codeSize, false);
    const ComputeProgramHandle handle =
        m_RealDevice->CreateComputeProgram(name, static_cast<const uint8_t*>(code), static_cast<size_t>(args.codeSize));
    if (args.program != nullptr)
        args.program->realProgram = handle.object;
    // The code bytes must last through CreateComputeProgram, so the block ends only after it.
    EndDataBlock(stream);
}

void GfxDeviceWorker::RunDestroyComputeProgram(ThreadedStreamBuffer& stream)
{
    auto* program = Read<ClientComputeProgram*>(stream);
    // The handle is copied out of the proxy, which is freed only after the device has destroyed
    // the real program.
    ComputeProgramHandle handle = RealProgram(program);
    m_RealDevice->DestroyComputeProgram(handle);
    VORUN_DELETE(program, kMemGfxThread);
}

void GfxDeviceWorker::RunReflectComputeProgram(ThreadedStreamBuffer& stream)
{
    const ReflectArgs args = Read<ReflectArgs>(stream);
    // The kernel and constants pointers travel as integers and are cast back here. All three
    // objects are the caller's, are passed by reference and so must not be null, and must live
    // until the signal below.
    m_RealDevice->ReflectComputeProgram(
        RealProgram(args.program), *reinterpret_cast<ComputeShaderKernel*>(static_cast<uintptr_t>(args.kernel)),
        *static_cast<ComputeShaderKernelParameters*>(args.parameters),
        *reinterpret_cast<ComputeShaderKernelParameters*>(static_cast<uintptr_t>(args.constants)), args.flags);
    m_CommandDone.Signal();
}

// Each line defines one handler. The first, for instance, makes RunCreateComputeConstantBuffers
// call ComputeConstantBufferCommand with kGfxCmd_CreateComputeConstantBuffers, and it is by that
// id that the shared body tells the three apart.
VORUN_WORKER_SHARED_BODY(CreateComputeConstantBuffers, ComputeConstantBufferCommand)
VORUN_WORKER_SHARED_BODY(DestroyComputeConstantBuffers, ComputeConstantBufferCommand)
VORUN_WORKER_SHARED_BODY(UpdateComputeConstantBuffers, ComputeConstantBufferCommand)

void GfxDeviceWorker::RunUpdateComputeResources(ThreadedStreamBuffer& stream)
{
    ComputeShaderResources resources;
    ReadComputeResourceList(stream, resources);
    m_RealDevice->UpdateComputeResources(resources);
}

void GfxDeviceWorker::RunSetActiveComputeProgram(ThreadedStreamBuffer& stream)
{
    // A null proxy is allowed and reaches the device as a null program handle.
    m_RealDevice->SetActiveComputeProgram(RealProgram(Read<ClientComputeProgram*>(stream)));
}

void GfxDeviceWorker::RunDispatchComputeProgram(ThreadedStreamBuffer& stream)
{
    auto* program = Read<ClientComputeProgram*>(stream);
    // The three group counts, passed on in stream order.
    const uint32_t* groups = ReadArray<uint32_t>(stream, 3);
    m_RealDevice->DispatchComputeProgram(RealProgram(program), groups[0], groups[1], groups[2]);
}

void GfxDeviceWorker::RunDispatchComputeProgramIndirect(ThreadedStreamBuffer& stream)
{
    auto* program = Read<ClientComputeProgram*>(stream);
    // The argument buffer travels as its proxy, whole.
    auto* argumentBuffer = Read<ThreadedBuffer*>(stream);
    m_RealDevice->DispatchComputeProgramIndirect(RealProgram(program), RealBuffer(argumentBuffer),
                                                 Read<uint32_t>(stream));
}

void GfxDeviceWorker::RunDrawNullGeometry(ThreadedStreamBuffer& stream)
{
    const int32_t* v = ReadArray<int32_t>(stream, 3);
    m_RealDevice->DrawNullGeometry(v[0], v[1], v[2]);
}

void GfxDeviceWorker::RunDrawNullGeometryIndirect(ThreadedStreamBuffer& stream)
{
    const int32_t topology = Read<int32_t>(stream);
    // Buffers travel as their proxies, whole.
    auto* argumentBuffer = Read<ThreadedBuffer*>(stream);
    m_RealDevice->DrawNullGeometryIndirect(topology, RealBuffer(argumentBuffer), Read<uint32_t>(stream));
}

void GfxDeviceWorker::RunDrawIndexedNullGeometry(ThreadedStreamBuffer& stream)
{
    const int32_t topology = static_cast<int32_t>(Read<uint32_t>(stream));
    auto* buffer = Read<ThreadedBuffer*>(stream);
    const int32_t* v = ReadArray<int32_t>(stream, 3);
    m_RealDevice->DrawIndexedNullGeometry(topology, RealBuffer(buffer), v[0], v[1], v[2]);
}

void GfxDeviceWorker::RunDrawIndexedNullGeometryIndirect(ThreadedStreamBuffer& stream)
{
    const int32_t topology = static_cast<int32_t>(Read<uint32_t>(stream));
    auto* buffer = Read<ThreadedBuffer*>(stream);
    auto* argumentBuffer = Read<ThreadedBuffer*>(stream);
    m_RealDevice->DrawIndexedNullGeometryIndirect(topology, RealBuffer(buffer), RealBuffer(argumentBuffer),
                                                  Read<uint32_t>(stream));
}

void GfxDeviceWorker::RunDestroyGpuProgram(ThreadedStreamBuffer& stream)
{
    // Programs travel as the real object, not as a proxy, so nothing is looked up and no proxy is
    // freed. Stream order keeps the program alive for the commands queued before this one.
    m_RealDevice->DestroyGpuProgram(Read<GpuProgram*>(stream));
}

void GfxDeviceWorker::RunNotifyOptionalDisplayModule(ThreadedStreamBuffer& stream)
{
    const uint32_t first = Read<uint32_t>(stream);
    const uint32_t second = Read<uint32_t>(stream);
    m_RealDevice->NotifyOptionalDisplayModule(static_cast<int32_t>(first), static_cast<int32_t>(second));
}

void GfxDeviceWorker::RunBeginRenderPass(ThreadedStreamBuffer& stream) { BeginRenderPass(stream); }

void GfxDeviceWorker::RunNextSubPass(ThreadedStreamBuffer& stream)
{
    m_RealDevice->NextSubPass();
    Publish(stream);
}

void GfxDeviceWorker::RunEndRenderPass(ThreadedStreamBuffer& stream)
{
    m_RealDevice->EndRenderPass();
    Publish(stream);
}

// The command carries no data; the requests lie in the creation queue. As the queue is also served
// whenever the worker waits for commands, this may find it already empty.
void GfxDeviceWorker::RunCreateGpuProgram(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    CreateGpuProgramOnRenderThread(*m_GpuProgramCreationQueue, device);
}

void GfxDeviceWorker::RunSetTextureName(ThreadedStreamBuffer& stream)
{
    const TextureID texture(static_cast<int32_t>(Read<uint32_t>(stream)));
    const uint32_t length = Read<uint32_t>(stream);
    m_RealDevice->SetTextureName(texture, ReadName(stream, length));
}

// One body for three kinds of object. The record holds an untyped pointer and the command id alone
// tells its type, so a new command that shares this body needs a branch of its own; otherwise its
// object is cast to a GpuProgram.
void GfxDeviceWorker::SetObjectName(int32_t command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const NamedRecordArgs args = Read<NamedRecordArgs>(stream);
    const char* name = ReadName(stream, args.nameLength);
    if (command == kGfxCmd_SetRenderSurfaceName)
        device.SetRenderSurfaceName(RealSurface(static_cast<ClientDeviceRenderSurface*>(args.object)), name);
    else if (command == kGfxCmd_SetBufferName)
        device.SetBufferName(RealBuffer(static_cast<ThreadedBuffer*>(args.object)), name);
    else
        device.SetGpuProgramName(static_cast<GpuProgram*>(args.object), name);
}

VORUN_WORKER_SHARED_BODY(SetRenderSurfaceName, SetObjectName)
VORUN_WORKER_SHARED_BODY(SetBufferName, SetObjectName)
VORUN_WORKER_SHARED_BODY(SetGpuProgramName, SetObjectName)

void GfxDeviceWorker::RunSetActiveDisplay(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t display = Read<int32_t>(stream);
    auto* color = Read<ClientDeviceRenderSurface*>(stream);
    auto* depth = Read<ClientDeviceRenderSurface*>(stream);
    device.SetActiveDisplay(static_cast<uint32_t>(display));
    if (color != nullptr)
        color->m_RealSurface = device.GetBackBufferColorSurface().object;
    if (depth != nullptr)
        depth->m_RealSurface = device.GetBackBufferDepthSurface().object;
}

void GfxDeviceWorker::RunProcessAsyncUploads(ThreadedStreamBuffer& stream)
{
    const int32_t mode = Read<int32_t>(stream);
    const int32_t timeSlice = Read<int32_t>(stream);
    m_RealDevice->ProcessAsyncUploads(mode, timeSlice, static_cast<int32_t>(Read<uint32_t>(stream)));
}

void GfxDeviceWorker::RunWaitForAsyncUpload(ThreadedStreamBuffer& stream)
{
    const TextureID texture(static_cast<int32_t>(Read<uint32_t>(stream)));
    const AsyncUploadArgs args = Read<AsyncUploadArgs>(stream);
    m_RealDevice->WaitForAsyncUpload(texture, args.upload, args.sequence, static_cast<int32_t>(Read<uint32_t>(stream)));
}

// Inserts or waits on a fence, as the command id tells, and then releases the record. The release
// comes after the device call because the record may not outlive it, and the pointer must not be
// used afterwards.
void GfxDeviceWorker::GPUFenceRecordCommand(int32_t command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* fence = Read<GPUFenceRecord*>(stream);
    const int32_t stage = static_cast<int32_t>(Read<uint32_t>(stream));
    if (command == kGfxCmd_InsertGPUFenceRecord)
        device.InsertGPUFenceRecord(fence, stage);
    else
        device.WaitOnGPUFenceRecord(fence, stage);
    ReleaseGPUFenceRecord(fence);
    Publish(stream);
}

VORUN_WORKER_SHARED_BODY(InsertGPUFenceRecord, GPUFenceRecordCommand)
VORUN_WORKER_SHARED_BODY(WaitOnGPUFenceRecord, GPUFenceRecordCommand)

bool GfxDeviceWorker::RunStreamCommand(int32_t command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
    // Signals before it ends the stream, so a caller waiting for the quit is let go.
    case kGfxCmd_Quit: m_CommandDone.Signal(); return true;
    case kGfxCmd_DynamicVBOReleaseChunk: DynamicVBOReleaseChunk(stream); break;
    case kGfxCmd_DynamicVBODrawChunk:
    {
        // The arguments and ranges are read before the device's state is tested, so a draw that is
        // skipped still leaves the stream at the next command.
        const DynamicVBODrawArgs args = Read<DynamicVBODrawArgs>(stream);
        const DynamicVBOChunkRange* ranges = ReadArray<DynamicVBOChunkRange>(stream, args.rangeCount);
        // A non-zero realHandle means that the chunk is already one of the real device's and is
        // used as it is. Otherwise it is the client's, and RealChunk finds the one its bytes were
        // copied into this frame.
        if (device.IsValidState())
            device.GetCachedDynamicVBO().DrawChunk(
                args.realHandle != 0 ? args.chunk : RealChunk(args.chunk), RealDeclaration(args.declaration),
                args.rangeCount != 0 ? ranges : nullptr, static_cast<int32_t>(args.rangeCount));
        break;
    }
    case kGfxCmd_CallDisplayList:
    {
        // A null list ends the command with nothing more read, so no patch values may follow it in
        // the stream.
        auto* list = Read<ThreadedDisplayList*>(stream);
        if (list == nullptr)
            break;
        // The values for this call are taken from the calling stream before the replay, so the
        // list plays with them. The list is released only when the replay is over, as that may be
        // its last use.
        list->ReadPatchValues(stream);
        PlayDisplayList(*list);
        list->Release();
        break;
    }
    case kGfxCmd_EndDisplayList: Publish(stream); return true;
    case kGfxCmd_RunStream:
        // Runs another stream to its end before going on with this one. The current stream is
        // saved and put back, so nesting works to any depth the stack allows. An ending command
        // inside the nested stream ends only the inner loop: this case returns false and the outer
        // stream continues. A null pointer is skipped.
        if (auto* nested = Read<ThreadedStreamBuffer*>(stream))
        {
            ThreadedStreamBuffer* previous = m_CurrentStream;
            SetCurrentStream(nested);
            while (!RunCommand(*nested))
            {
            }
            SetCurrentStream(previous);
        }
        break;
    case kGfxCmd_EndStream: return true;
    default: ReportUnhandledCommand(command, stream); break;
    }
    return false;
}
