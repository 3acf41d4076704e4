#pragma once
// The main thread's graphics device: set when the device is created, cleared when it is
// released. Main thread.
class GfxDevice;

// The device must exist (IsGfxDevice).
GfxDevice& GetGfxDevice();
bool IsGfxDevice();
// Null clears the slot; the caller keeps ownership of the device.
void SetGfxDevice(GfxDevice* device);
