#pragma once
// What the platform tells the engine about the device. Any thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// The device's advertising identifier (empty without an advertising framework, as on this
// host) and whether advertising tracking is enabled; true.
bool GetAdvertisingIdentifier(EngineString& identifier, bool& trackingEnabled);
// Physical memory in MiB, read from the host once and cached; 0 when the host reports none.
uint32_t GetPhysicalMemoryMB();
// Test-only: GetPhysicalMemoryMB answers megabytes while an override is set; a negative value
// removes it.
void SetPhysicalMemoryMBOverride(int64_t megabytes);
