/*
 * Passes accelerometer samples from one process-wide store, which keeps only the newest, to
 * managers that poll it and hold a copy of the last one they took.
 */
#include "Platform/CoreMotion/CMMotionManager.h"

CMMotionHardware& CMMotionHardware::Shared()
{
    static CMMotionHardware s_Hardware;
    return s_Hardware;
}

void CMMotionHardware::PushAccelerometerSample(const CMAcceleration& acceleration, double timestamp)
{
    // An equal timestamp still replaces the newest sample and counts.
    if (m_HasSample && timestamp < m_Newest.timestamp)
        return;
    m_Newest = {acceleration, timestamp};
    m_HasSample = true;
    ++m_SampleCount;
}

void CMMotionHardware::Reset() { *this = CMMotionHardware(); }

void CMMotionManager::StartAccelerometerUpdates()
{
    if (m_AccelerometerActive || !IsAccelerometerAvailable())
        return;
    m_AccelerometerActive = true;
    m_HasTaken = false;
    // Remembering the count keeps a sample pushed before the start from being taken.
    m_SamplesBeforeStart = CMMotionHardware::Shared().GetSampleCount();
}

void CMMotionManager::StopAccelerometerUpdates() { m_AccelerometerActive = false; }

const CMAccelerometerData* CMMotionManager::AccelerometerData()
{
    const CMMotionHardware& hardware = CMMotionHardware::Shared();
    const CMAccelerometerData* newest = hardware.NewestSample();
    if (m_AccelerometerActive && newest != nullptr && hardware.GetSampleCount() > m_SamplesBeforeStart &&
        (!m_HasTaken || newest->timestamp >= m_Taken.timestamp + m_Interval))
    {
        // The copy stays readable after a stop, until the next start clears m_HasTaken.
        m_Taken = *newest;
        m_HasTaken = true;
    }
    return m_HasTaken ? &m_Taken : nullptr;
}
