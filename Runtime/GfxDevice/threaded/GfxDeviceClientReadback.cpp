// The client's screenshots, image readbacks, grabs and asynchronous readbacks. Screenshots and
// readbacks wait for the render thread's answer in a result cell on the caller's stack; an
// asynchronous readback is a proxy whose status the render thread publishes with the sequence of
// the request it belongs to.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

// On the threaded path the render thread fills rgba32 and the result through the pointers in the
// record. Both stay valid because this call does not return before the signal; the caller's buffer
// must not be released meanwhile.
bool GfxDeviceClient::CaptureScreenshot(const RectInt& region, uint8_t* rgba32)
{
    if (!m_Serialize)
        return m_RealDevice->CaptureScreenshot(region, rgba32);
    // Checked before the first write, so a refused call leaves no half-written command behind and
    // reports false.
    if (RefusedWhileRecording("CaptureScreenshot"))
        return false;
    uint8_t result = 0;
    WriteCommand(kGfxCmd_CaptureScreenshot);
    Write(Stream(),
          ScreenshotArgs{static_cast<uint32_t>(region.x), static_cast<uint32_t>(region.y),
                         static_cast<uint32_t>(region.width), static_cast<uint32_t>(region.height), rgba32, &result});
    // The command has to be submitted before the wait, or this thread could wait for an answer to
    // a command the worker was never given.
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, const RectInt& source, int32_t destinationX,
                                    int32_t destinationY)
{
    if (!m_Serialize)
        return m_RealDevice->ReadbackImage(image, source, destinationX, destinationY);
    if (RefusedWhileRecording("ReadbackImage"))
        return false;
    uint8_t result = 0;
    // The record carries the address of the caller's image, not its pixels, which is valid only
    // because of the wait below. The coordinates travel as unsigned words with the same bits: -1
    // becomes 4294967295.
    ReadbackImageArgs args{&image,
                           {static_cast<uint32_t>(source.x), static_cast<uint32_t>(source.y),
                            static_cast<uint32_t>(source.width), static_cast<uint32_t>(source.height),
                            static_cast<uint32_t>(destinationX), static_cast<uint32_t>(destinationY)},
                           &result};
    WriteCommand(kGfxCmd_ReadbackImage);
    Write(Stream(), args);
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
    return result != 0;
}

// Nothing is returned, so the threaded path does not wait, and the rectangle travels by value. The
// stream carries the client's surface object, while the direct path has to unwrap it to the real
// surface; a null destination stays null on both.
void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle destination, const RectInt& source)
{
    auto* color = static_cast<ClientDeviceRenderSurface*>(destination.object);
    if (!m_Serialize)
        return m_RealDevice->GrabIntoRenderTexture(
            RenderSurfaceHandle(color != nullptr ? color->m_RealSurface : nullptr), source);
    WriteCommand(kGfxCmd_GrabIntoRenderTexture);
    Write(Stream(), GrabArgs{color,
                             nullptr,
                             {static_cast<uint32_t>(source.x), static_cast<uint32_t>(source.y),
                              static_cast<uint32_t>(source.width), static_cast<uint32_t>(source.height)}});
    SubmitCommands();
}

namespace
{
ThreadedAsyncReadbackData* ReadbackProxy(GfxAsyncReadbackData* data)
{
    return static_cast<ThreadedAsyncReadbackData*>(data);
}

// The status the render thread published, when it belongs to the latest request.
void TakePublishedStatus(ThreadedAsyncReadbackData& proxy)
{
    // The sequence is loaded first, and acquire keeps the status load from moving ahead of it.
    // With requestSequence 2 and publishedSequence 1 the answer belongs to the first request, so
    // status keeps its value.
    if (proxy.publishedSequence.load(std::memory_order_acquire) == proxy.requestSequence)
        proxy.status = proxy.publishedStatus.load(std::memory_order_acquire);
}
} // namespace

GfxAsyncReadbackData* GfxDeviceClient::CreateAsyncReadbackData()
{
    auto* proxy = VORUN_NEW(ThreadedAsyncReadbackData, kMemGfxThread)();
    if (!m_Serialize)
    {
        proxy->realRecord = m_RealDevice->CreateAsyncReadbackData();
        return proxy;
    }
    WriteCommand(kGfxCmd_CreateAsyncReadbackData);
    // Only the address is sent and the proxy is returned at once. Its realRecord is therefore not
    // filled in by this thread here, and later commands for the proxy rely on following this one
    // in the stream.
    Write(Stream(), proxy);
    SubmitCommands();
    return proxy;
}

void GfxDeviceClient::DeleteAsyncReadbackData(GfxAsyncReadbackData* data)
{
    ThreadedAsyncReadbackData* proxy = ReadbackProxy(data);
    if (proxy == nullptr)
        return;
    if (m_Serialize)
    {
        // The proxy is not freed here, because commands queued earlier may still name it. It goes
        // along with the command, and the caller must not use it after this call.
        WriteCommand(kGfxCmd_DeleteAsyncReadbackData);
        Write(Stream(), proxy);
        SubmitCommands();
        return;
    }
    m_RealDevice->DeleteAsyncReadbackData(proxy->realRecord);
    VORUN_DELETE(proxy, kMemGfxThread);
}

void GfxDeviceClient::QueueAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request)
{
    ThreadedAsyncReadbackData* proxy = ReadbackProxy(data);
    if (proxy == nullptr)
        return;
    if (!m_Serialize)
    {
        m_RealDevice->QueueAsyncReadback(proxy->realRecord, request);
        proxy->status = proxy->realRecord != nullptr ? proxy->realRecord->status : proxy->status;
        return;
    }
    // Raised before the command is written, so the command carries the new number and a status
    // published for the previous request no longer matches.
    ++proxy->requestSequence;
    WriteCommand(kGfxCmd_QueueAsyncReadback);
    Write(Stream(), proxy);
    Write(Stream(), request);
    Write<int32_t>(Stream(), proxy->requestSequence);
    SubmitCommands();
    // 1 means pending; UpdateAsyncReadbackData writes commands only while the status has this
    // value.
    proxy->status = 1;
}

void GfxDeviceClient::UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait)
{
    ThreadedAsyncReadbackData* proxy = ReadbackProxy(data);
    if (proxy == nullptr)
        return;
    if (!m_Serialize)
    {
        m_RealDevice->UpdateAsyncReadbackData(proxy->realRecord, wait);
        proxy->status = proxy->realRecord != nullptr ? proxy->realRecord->status : proxy->status;
        return;
    }
    // An answer that has already arrived is taken first. A finished request, or a proxy that was
    // never queued, then returns without writing a command.
    TakePublishedStatus(*proxy);
    if (proxy->status != 1)
        return;
    // Only a waiting update is refused while recording; a plain poll just adds its command.
    if (wait && RefusedWhileRecording("UpdateAsyncReadbackData"))
        return;
    WriteCommand(kGfxCmd_UpdateAsyncReadbackData);
    Write(Stream(), proxy);
    WriteByte(Stream(), wait);
    Write<int32_t>(Stream(), proxy->requestSequence);
    // A poll neither submits nor waits. Its answer is picked up by TakePublishedStatus in a later
    // call.
    if (!wait)
        return;
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
    TakePublishedStatus(*proxy);
}
