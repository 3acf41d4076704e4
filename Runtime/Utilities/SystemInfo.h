#pragma once
// What the platform tells the engine about the device. Any thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// The device's advertising identifier (empty without an advertising framework, as on this
// host) and whether advertising tracking is enabled; true.
bool GetAdvertisingIdentifier(EngineString& identifier, bool& trackingEnabled);
// Physical memory in MiB, read from the host and cached once it reports some; 0 (asked again next
// time) when it reports none.
uint32_t GetPhysicalMemoryMB();
// The graphics memory the capability probes report: a quarter of the physical memory rounded up
// to a power of two.
uint32_t GetGraphicsMemoryEstimateMB();
// Test-only: GetPhysicalMemoryMB answers megabytes while an override is set; a negative value
// removes it.
void SetPhysicalMemoryMBOverride(int64_t megabytes);
