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

namespace
{
// The client keeps its own main-thread timing; the rest is the real device's.
void TakeRealDeviceStats(GfxFrameStats& client, const GfxFrameStats& real)
{
    const GfxFrameDrawStats own = client.draw;
    client = real;
    client.draw.frameStartTime = own.frameStartTime;
    client.draw.frameTime = own.frameTime;
    client.draw.timingActive = own.timingActive;
}
} // namespace

void GfxDeviceClient::SynchronizeWorkerStats() { TakeRealDeviceStats(m_Stats, m_Worker->GetStatsSnapshot()); }

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
        return TakeRealDeviceStats(m_Stats, m_RealDevice->GetFrameStats());
    SynchronizeWorkerStats();
    WriteCommand(kGfxCmd_SynchronizeStats);
}
