#pragma once
// The device's motion sensors on this host: a scripted accelerometer (and a gyroscope flag) whose
// timestamped samples come from the shell's event file or a test (CMMotionHardware), read by
// polling through CMMotionManager, as the engine samples them. Accelerations are in g, time
// stamps in seconds of the device's clock. Main thread.
#include <cstdint>

struct CMAcceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct CMAccelerometerData
{
    CMAcceleration acceleration;
    double timestamp = 0.0;
};

// The sensors themselves, one per process.
class CMMotionHardware
{
  public:
    static CMMotionHardware& Shared();

    bool IsAccelerometerAvailable() const { return m_AccelerometerAvailable; }
    void SetAccelerometerAvailable(bool available) { m_AccelerometerAvailable = available; }
    bool IsGyroAvailable() const { return m_GyroAvailable; }
    void SetGyroAvailable(bool available) { m_GyroAvailable = available; }
    // A sample measured now; a sample older than the newest is dropped.
    void PushAccelerometerSample(const CMAcceleration& acceleration, double timestamp);
    // The newest sample; null before the first.
    const CMAccelerometerData* NewestSample() const { return m_HasSample ? &m_Newest : nullptr; }
    uint64_t GetSampleCount() const { return m_SampleCount; }
    // Back to a fresh process's sensors (available, no samples).
    void Reset();

  private:
    CMAccelerometerData m_Newest;
    uint64_t m_SampleCount = 0;
    bool m_HasSample = false;
    bool m_AccelerometerAvailable = true;
    bool m_GyroAvailable = false;
};

class CMMotionManager
{
  public:
    bool IsAccelerometerAvailable() const { return CMMotionHardware::Shared().IsAccelerometerAvailable(); }
    bool IsGyroAvailable() const { return CMMotionHardware::Shared().IsGyroAvailable(); }
    // Seconds between the samples the manager takes; samples closer than that to the last one
    // taken are skipped.
    void SetAccelerometerUpdateInterval(double seconds) { m_Interval = seconds > 0.0 ? seconds : 0.0; }
    double GetAccelerometerUpdateInterval() const { return m_Interval; }
    // Without an accelerometer nothing starts.
    void StartAccelerometerUpdates();
    void StopAccelerometerUpdates();
    void StopGyroUpdates() { m_GyroActive = false; }
    void StopDeviceMotionUpdates() { m_DeviceMotionActive = false; }
    bool IsAccelerometerActive() const { return m_AccelerometerActive; }
    // The latest sample taken since the updates started; null before one.
    const CMAccelerometerData* AccelerometerData();

  private:
    CMAccelerometerData m_Taken;
    double m_Interval = 0.01;
    uint64_t m_SamplesBeforeStart = 0;
    bool m_HasTaken = false;
    bool m_AccelerometerActive = false;
    bool m_GyroActive = false;
    bool m_DeviceMotionActive = false;
};
