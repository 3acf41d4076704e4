// The client's screenshots, image readbacks and grabs. Screenshots and readbacks wait for the
// render thread's answer in a result cell on the caller's stack.
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

bool GfxDeviceClient::CaptureScreenshot(const RectInt& region, uint8_t* rgba32)
{
    if (!m_Serialize)
        return m_RealDevice->CaptureScreenshot(region, rgba32);
    if (RefusedWhileRecording("CaptureScreenshot"))
        return false;
    uint8_t result = 0;
    WriteCommand(kGfxCmd_CaptureScreenshot);
    Write(Stream(),
          ScreenshotArgs{static_cast<uint32_t>(region.x), static_cast<uint32_t>(region.y),
                         static_cast<uint32_t>(region.width), static_cast<uint32_t>(region.height), rgba32, &result});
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
