// The client's frames, presents, fences, thread ownership, contexts and native-object queries.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// The subtraction wraps and is then read as signed, so the order survives the counter's overflow:
// a = 1 and b = 0xFFFFFFFF give 2, so fence 1 counts as later. Comparing the two numbers directly
// would put it far in the past. The answer holds while the two fences lie less than half the
// 32-bit range apart.
int32_t FenceDifference(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }
} // namespace

bool GfxDeviceClient::IsPresentAfterDraw() const { return m_Threaded || m_RealDevice->IsPresentAfterDraw(); }

void GfxDeviceClient::BeginFrame()
{
    SetInsideFrame(true);
    MarkStateDirty();
    if (m_Serialize)
    {
        // At most one frame ahead of the last present.
        if (m_PresentPending)
        {
            // Commands still held back are handed over before the wait, so this thread does not
            // block on work the render thread has not been given.
            SubmitCommands(1);
            m_Worker->GetPresentSemaphore().WaitForSignal();
            m_PresentPending = false;
        }
        WriteCommand(kGfxCmd_BeginFrame);
    }
    else
        m_RealDevice->BeginFrame();
    // Kept in a member so that GetObjectDeviceKey answers without calling into the real device.
    m_ObjectKey = m_RealDevice->GetObjectDeviceKey(m_RealDevice);
}

// The real device's key, read at creation and at each BeginFrame.
uint64_t GfxDeviceClient::GetObjectDeviceKey(const void*) { return m_ObjectKey; }

void GfxDeviceClient::EndFrame()
{
    // A second EndFrame, or one without a BeginFrame, writes no command and leaves the declaration
    // cache alone.
    if (!IsInsideFrame())
        return;
    SetInsideFrame(false);
    MarkStateDirty();
    if (m_Serialize)
        WriteCommand(kGfxCmd_EndFrame);
    else
        m_RealDevice->EndFrame();
    NotifyVertexDeclarationCache(nullptr);
}

void GfxDeviceClient::PresentFrame() { PresentFrameWithParam(-1); }

void GfxDeviceClient::PresentFrameWithParam(int32_t param)
{
    m_BackBufferColorSurface->m_UsageMarker = 0;
    m_BackBufferDepthSurface->m_UsageMarker = 0;
    if (!m_Serialize)
        return m_RealDevice->PresentFrameWithParam(param);
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    WriteCommand(kGfxCmd_PresentFrameWithParam);
    PresentArgs args{};
    // Of several presents between two BeginFrames only the first asks for a signal, since
    // BeginFrame waits once. Two presents in a row carry 1 and then 0; a signal from both would
    // leave one over, and a later BeginFrame would return before its own present was done.
    args.signal = wasPending ? 0 : 1;
    args.parameter = param;
    args.frameNumber = m_PresentCount;
    Write(Stream(), args);
    // The frame's last commands go to the render thread now, not with the next frame's first
    // block: it presents while this thread starts the next frame.
    SubmitCommands(1);
}

bool GfxDeviceClient::IsValidState() { return m_RealDevice == nullptr || m_RealDevice->IsValidState(); }

// Returns true when the device is usable afterwards. An open frame is closed before the recovery
// and opened again only if the recovery succeeded, so after a failure the client is left outside a
// frame. A null real device counts as valid, so the code below the first check has a device to
// call.
bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    if (m_Threaded && RefusedWhileRecording("HandleInvalidState"))
        return false;
    EndAllGeometryJobs();
    const bool frameWasOpen = IsInsideFrame();
    if (frameWasOpen)
        EndFrame();
    // With ownership taken, the recovery runs on this thread directly against the real device,
    // after the render thread has answered the hand-over.
    AcquireThreadOwnership();
    const bool recovered = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (frameWasOpen && recovered)
        BeginFrame();
    return recovered;
}

// Hands the commands over without waiting for them to run; FinishRendering is the variant that
// blocks.
void GfxDeviceClient::Flush()
{
    if (!m_Serialize)
        return m_RealDevice->Flush();
    WriteCommand(kGfxCmd_Flush);
    SubmitCommands();
}

void GfxDeviceClient::FinishRendering()
{
    if (!m_Serialize)
        return m_RealDevice->FinishRendering();
    if (RefusedWhileRecording("FinishRendering"))
        return;
    WriteCommand(kGfxCmd_FinishRendering);
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
}

// Returns the number to pass to WaitOnCPUFence, or 0 when no fence was written. CPUFenceAfter
// skips 0, so 0 cannot be mistaken for an inserted fence. The number is counted here on the client
// and later compared with the worker's counter, so each counted fence needs its command in the
// stream.
uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded || RefusedWhileRecording("InsertCPUFence"))
        return 0;
    WriteCommand(kGfxCmd_InsertCPUFence);
    SubmitCommands(1);
    m_LastCPUFence = CPUFenceAfter(m_LastCPUFence);
    return m_LastCPUFence;
}

// Tells the number the next InsertCPUFence will return, without inserting anything. Waiting on it
// before that insert is reported as an error.
uint32_t GfxDeviceClient::GetNextCPUFence() { return m_Threaded ? CPUFenceAfter(m_LastCPUFence) : 0; }

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // A fence beyond the last inserted one has no command that could ever pass it, so the wait
    // would not end. With 2 as the last fence, 3 gives a difference of 1 and is refused, while 2
    // and 1 go on.
    if (FenceDifference(fence, m_LastCPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (FenceDifference(fence, static_cast<uint32_t>(m_Worker->GetCPUFenceCounter())) >= 1)
        SubmitCommands(1);
    // A wake-up alone does not prove that this fence has passed, so the counter is read again
    // after each one. Waiting on 2 goes on while the counter is 0 or 1.
    while (FenceDifference(fence, static_cast<uint32_t>(m_Worker->GetCPUFenceCounter())) >= 1)
        m_Worker->GetCPUFenceSemaphore().WaitForSignal();
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (m_Threaded && RefusedWhileRecording("AcquireThreadOwnership"))
        return;
    // The order of the tests matters: without a render thread the depth is not touched, and with
    // one it is raised even when the device is already owned, so that each nested acquire has its
    // matching release.
    if (!m_Threaded || m_OwnershipDepth++ > 0 || !m_Serialize)
        return;
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    SubmitCommands(1);
    // The render thread must have answered before this thread takes the real device, or both could
    // be using it at once. Clearing m_Serialize comes last; from then on calls go straight to the
    // real device.
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
    m_Serialize = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (m_Threaded && RefusedWhileRecording("ReleaseThreadOwnership"))
        return;
    // A release without an acquire stops at depth 0 instead of wrapping or going negative, and an
    // inner release stops while the depth is still above 0. Only the outermost one gives the
    // device back.
    if (!m_Threaded || m_OwnershipDepth == 0 || --m_OwnershipDepth > 0 || m_Serialize)
        return;
    // This thread lets go of the real device before the command tells the render thread to take
    // it, the reverse of the acquire.
    m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    WriteCommand(kGfxCmd_ReleaseThreadOwnership);
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetActiveContext(context);
        // The client's back buffer objects stay the same across a context switch, and only the
        // real surfaces behind them are replaced, so pointers to them that callers hold remain
        // usable.
        m_BackBufferColorSurface->m_RealSurface = m_RealDevice->GetBackBufferColorSurface().object;
        m_BackBufferDepthSurface->m_RealSurface = m_RealDevice->GetBackBufferDepthSurface().object;
        return;
    }
    WriteCommand(kGfxCmd_SetActiveContext);
    Write(Stream(), context);
    Write(Stream(), m_BackBufferColorSurface);
    Write(Stream(), m_BackBufferDepthSurface);
    SubmitCommands(1);
    // The caller goes on only once the render thread has answered for the switch, unlike
    // SetActiveDisplay, which does not wait.
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
}

bool GfxDeviceClient::SetActiveDisplay(uint32_t displayIndex)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetActiveDisplay(displayIndex);
        m_BackBufferColorSurface->m_RealSurface = m_RealDevice->GetBackBufferColorSurface().object;
        m_BackBufferDepthSurface->m_RealSurface = m_RealDevice->GetBackBufferDepthSurface().object;
        return true;
    }
    WriteCommand(kGfxCmd_SetActiveDisplay);
    Write<int32_t>(Stream(), static_cast<int32_t>(displayIndex));
    Write(Stream(), m_BackBufferColorSurface);
    Write(Stream(), m_BackBufferDepthSurface);
    SubmitCommands();
    // When serializing, true means that the command was written, not that the display has already
    // switched.
    return true;
}

// Borrows the device for the length of one query. Inside an outer AcquireThreadOwnership this
// costs no commands; otherwise a threaded client waits for the render thread twice, once each way.
void* GfxDeviceClient::GetNativeGfxDevice()
{
    AcquireThreadOwnership();
    void* native = m_RealDevice->GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return native;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    AcquireThreadOwnership();
    void* native = m_RealDevice->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return native;
}

void* GfxDeviceClient::GetNativeBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    // The buffer must be one of the client's own, as the cast is unchecked. Its real buffer is
    // read after the hand-over, when the render thread has worked through the commands written
    // earlier.
    void* native = m_RealDevice->GetNativeBufferPointer(static_cast<ThreadedBuffer*>(buffer)->realBuffer);
    ReleaseThreadOwnership();
    return native;
}

RenderSurfaceBase* GfxDeviceClient::GetRealRenderSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<ClientDeviceRenderSurface*>(surface)->m_RealSurface : nullptr;
}

int32_t GfxDeviceClient::GetContextLevel() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetContextLevel() : 0;
}
