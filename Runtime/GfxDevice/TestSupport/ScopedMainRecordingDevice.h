#pragma once
// For tests of code that reaches the device through GetGfxDevice: makes a recording device the
// main and real device, as CreateGfxDevice does in direct mode, and destroys it again (which also
// resets the graphics capabilities). Main thread.
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"

class ScopedMainRecordingDevice
{
  public:
    // shellApi as CreateGfxDevice takes it: 2, 3 and 4 give GL ES 2, GL ES 3 and Metal.
    explicit ScopedMainRecordingDevice(int32_t shellApi = 3);
    ~ScopedMainRecordingDevice();
    ScopedMainRecordingDevice(const ScopedMainRecordingDevice&) = delete;
    ScopedMainRecordingDevice& operator=(const ScopedMainRecordingDevice&) = delete;

    RecordingGfxDevice& Get() const { return *m_Device; }
    RecordingGfxDevice* operator->() const { return m_Device; }

  private:
    RecordingGfxDevice* m_Device;
};
