/*
 * Gives callers plain memory to fill with vertices and indices and turns the result into stream
 * commands. AcquireChunk sizes the staging arrays and numbers the chunk, ReleaseChunk checks the
 * final counts, sends the bytes and frees the staging, and DrawChunk sends a draw naming the
 * handle. Strides, topology and released counts pass between these calls in members, so a new
 * acquire or release before the draw changes what a draw without ranges refers to.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// Grows only; false when the memory cannot be had.
bool StageBytes(dynamic_array<uint8_t>& staging, uint64_t bytes)
{
    // Sizes are sent as 32-bit values, so larger ones are refused here: 67108864 vertices of 64
    // bytes make 4294967296, one byte too many.
    if (bytes > 0xFFFFFFFFu)
        return false;
    if (staging.capacity() < bytes)
        staging.reserve(static_cast<size_t>(bytes));
    staging.resize_uninitialized(static_cast<size_t>(bytes));
    return staging.data() != nullptr;
}

} // namespace

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client, ThreadedDynamicVBO* numberSource)
    : m_Client(client), m_NumberSource(numberSource), m_VertexStaging(kMemTempAlloc), m_IndexStaging(kMemTempAlloc),
      m_OwnerThread(Platform::GetCurrentThreadId()), m_TakenChunkIds(kMemGfxThread)
{
}

ThreadedDynamicVBO::~ThreadedDynamicVBO() { FreeStaging(); }

void ThreadedDynamicVBO::FreeStaging()
{
    m_VertexStaging.clear_dealloc();
    m_IndexStaging.clear_dealloc();
}

DynamicVBOChunkHandle ThreadedDynamicVBO::TakeChunkHandle()
{
    ThreadedDynamicVBO& source = m_NumberSource != nullptr ? *m_NumberSource : *this;
    DynamicVBOChunkHandle handle;
    handle.chunkId = source.m_NextChunkId++;
    // The mask drops the top bit, so frame 0x80000005 is stamped as 5.
    handle.frameStamp = source.m_FrameIndex & 0x7FFFFFFFu;
    // DrawChunk searches this list to tell a job client's own chunks from its parent's.
    if (m_NumberSource != nullptr)
        m_TakenChunkIds.push_back(handle.chunkId);
    return handle;
}

void ThreadedDynamicVBO::NewFrame(uint32_t frameIndex)
{
    // Once cleared, a job client's handle from an earlier frame would count as its parent's chunk
    // in DrawChunk, so handles must not be kept across frames.
    m_TakenChunkIds.clear();
    DynamicVBO::NewFrame(frameIndex);
}

bool ThreadedDynamicVBO::AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride,
                                      uint32_t maxIndices, int32_t topology, DynamicVBOChunkHandle* handle)
{
    if (!m_Client.IsSerializing())
        return m_Client.GetRealDevice()->GetCachedDynamicVBO().AcquireChunk(vertexStride, maxVertices, indexStride,
                                                                            maxIndices, topology, handle);
    m_VertexStride = vertexStride;
    m_IndexStride = indexStride;
    m_RenderMode = static_cast<uint32_t>(topology);
    *handle = TakeChunkHandle();
    bool ok = true;
    if (maxVertices != 0)
    {
        // Multiplied in 64 bits, so that StageBytes sees the true size and not one wrapped to 32
        // bits.
        ok = StageBytes(m_VertexStaging, uint64_t{vertexStride} * maxVertices);
        handle->vbPtr = ok ? m_VertexStaging.data() : nullptr;
    }
    if (maxIndices != 0)
    {
        const bool staged = StageBytes(m_IndexStaging, uint64_t{indexStride} * maxIndices);
        handle->ibPtr = staged ? m_IndexStaging.data() : nullptr;
        ok = ok && staged;
    }
    // Kept for ReleaseChunk, which sends nothing for a chunk whose staging failed, even if one of
    // the two arrays was staged.
    m_ChunkValid = ok;
    return ok;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client.IsSerializing())
        return m_Client.GetRealDevice()->GetCachedDynamicVBO().ReleaseChunk(handle, vertexCount, indexCount);
    m_ReleasedVertexCount = vertexCount;
    m_ReleasedIndexCount = indexCount;
    const bool requested = m_ChunkValid;
    // Cleared at once, so a second release without a new acquire sends nothing.
    m_ChunkValid = false;
    // An index count of 0 passes only when no index memory was staged, which is how a chunk
    // without indices is released.
    if (vertexCount == 0 || (indexCount == 0 && !m_IndexStaging.empty()))
        return FreeStaging();
    const uint64_t vertexBytes = uint64_t{vertexCount} * m_VertexStride;
    const uint64_t indexBytes = uint64_t{indexCount} * m_IndexStride;
    // With 100 vertices of 20 bytes requested, the staging holds 2000 bytes; releasing 101 needs
    // 2020 and is refused, as the send would read past the array.
    if (!requested || vertexBytes > m_VertexStaging.size() || indexBytes > m_IndexStaging.size())
    {
        // Only what the request staged may be sent.
        ErrorString("DynamicVBO: released counts exceed the requested chunk; nothing is drawn");
        // Zero counts make a later draw of this chunk without ranges return before it writes a
        // command.
        m_ReleasedVertexCount = 0;
        m_ReleasedIndexCount = 0;
        return FreeStaging();
    }
    ThreadedStreamBuffer& stream = *m_Client.GetCurrentStream();
    Write<int32_t>(stream, kGfxCmd_DynamicVBOReleaseChunk);
    Write(stream,
          DynamicVBOReleaseArgs{m_VertexStride, m_IndexStride, vertexCount, indexCount, m_RenderMode, 0, handle});
    // The data follows the arguments in a fixed order, vertices and then indices, with nothing
    // written for indices when the count is 0. The arguments carry the strides and counts that
    // give both sizes.
    stream.WriteStreamingData(m_VertexStaging.data(), static_cast<uint32_t>(vertexBytes), false, 4,
                              GfxDeviceWorker::kDynamicVBOStreamChunk);
    if (indexCount != 0)
        stream.WriteStreamingData(m_IndexStaging.data(), static_cast<uint32_t>(indexBytes), false, 4,
                                  GfxDeviceWorker::kDynamicVBOStreamChunk);
    m_Client.SubmitCommands();
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                                   const DynamicVBOChunkRange* ranges, int32_t rangeCount)
{
    if (!m_Client.IsSerializing())
    {
        GfxDevice& real = *m_Client.GetRealDevice();
        return real.GetCachedDynamicVBO().DrawChunk(handle, ResolveVertexDeclaration(real, declaration), ranges,
                                                    rangeCount);
    }
    m_Client.BeforeDrawCall();
    // A job client draws its parent's chunks too: the render thread knows what was released of
    // them, and an unthreaded parent took them straight from the real buffer.
    const bool parents = m_NumberSource != nullptr && std::find(m_TakenChunkIds.begin(), m_TakenChunkIds.end(),
                                                                handle.chunkId) == m_TakenChunkIds.end();
    // The job parent is asked only when the chunk is the parent's, which needs a number source.
    const bool realHandle = parents && !m_Client.GetJobParent()->IsThreaded();
    const DynamicVBOChunkRange whole{m_VertexStride, 0, m_ReleasedVertexCount, m_IndexStride, 0, m_ReleasedIndexCount};
    // A null or empty list becomes count 0, which stands for the whole chunk.
    if (ranges == nullptr || rangeCount <= 0)
        rangeCount = 0;
    const DynamicVBOChunkRange& first = rangeCount == 0 ? whole : ranges[0];
    // The released counts here describe this buffer's own last chunk. For a parent's chunk drawn
    // whole they say nothing, so a zero must not drop that draw.
    if (first.vertexCount == 0 && !(parents && rangeCount == 0))
        return;
    ThreadedStreamBuffer& stream = *m_Client.GetCurrentStream();
    Write<int32_t>(stream, kGfxCmd_DynamicVBODrawChunk);
    Write(stream, DynamicVBODrawArgs{declaration, handle, static_cast<uint32_t>(rangeCount), realHandle ? 1u : 0u});
    WriteArray(stream, ranges, static_cast<uint64_t>(rangeCount));
    m_Client.SubmitCommands();
}
