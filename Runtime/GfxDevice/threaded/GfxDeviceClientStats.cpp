// The client's frame statistics: its own main-thread timing, and the render thread's statistics
// of the real device, one synchronisation behind.
#include "Platform/System/PlatformTickClock.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    if (!m_Serialize)
        return m_RealDevice->ResetFrameStats();
    WriteCommand(kGfxCmd_ResetFrameStats);
}

void GfxDeviceClient::BeginFrameStats()
{
    m_BackBufferColorSurface->m_UsageMarker = 0;
    m_BackBufferDepthSurface->m_UsageMarker = 0;
    GfxDevice::BeginFrameStats();
    if (!m_Serialize)
        return m_RealDevice->BeginFrameStats();
    ResetStreamWaitTime();
    WriteCommand(kGfxCmd_BeginFrameStats);
}

void GfxDeviceClient::EndFrameStats()
{
    GfxDevice::EndFrameStats();
    if (!m_Serialize)
        return m_RealDevice->EndFrameStats();
    // Time spent asleep on a full ring is not main-thread work.
    m_Stats.draw.frameTime -=
        static_cast<float>(static_cast<double>(Platform::TicksToNanoseconds(GetStreamWaitTime())) * 1e-9);
    WriteCommand(kGfxCmd_EndFrameStats);
}

void GfxDeviceClient::SaveDrawStats()
{
    GfxDevice::SaveDrawStats();
    if (!m_Serialize)
        return m_RealDevice->SaveDrawStats();
    WriteCommand(kGfxCmd_SaveDrawStats);
}

void GfxDeviceClient::RestoreDrawStats()
{
    GfxDevice::RestoreDrawStats();
    if (!m_Serialize)
        return m_RealDevice->RestoreDrawStats();
    WriteCommand(kGfxCmd_RestoreDrawStats);
}

void GfxDeviceClient::SynchronizeStats()
{
    // The client keeps its own main-thread timing; the rest is the real device's.
    const GfxFrameDrawStats own = m_Stats.draw;
    m_Stats = m_Threaded ? m_Worker->GetStatsSnapshot() : m_RealDevice->GetFrameStats();
    m_Stats.draw.frameStartTime = own.frameStartTime;
    m_Stats.draw.frameTime = own.frameTime;
    m_Stats.draw.timingActive = own.timingActive;
    if (m_Threaded)
        WriteCommand(kGfxCmd_SynchronizeStats);
}
