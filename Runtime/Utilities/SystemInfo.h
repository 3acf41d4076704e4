#pragma once
// What the platform tells the engine about the device. Any thread.
#include "Runtime/Utilities/EngineString.h"

// The device's advertising identifier (empty without an advertising framework, as on this
// host) and whether advertising tracking is enabled; true.
bool GetAdvertisingIdentifier(EngineString& identifier, bool& trackingEnabled);
