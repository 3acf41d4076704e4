#pragma once
// The time entries of the device's built-in vector block ("_Time", "_LastTime", "_SinTime",
// "_CosTime", "_PiTime", "vorun_DeltaTime"). Main thread.
struct BuiltinParamValues;

// Writes the entries for time t, delta time dt and smoothed delta time sdt (each delta first
// limited to at most 0.2, then raised to 0.005) and marks the block changed.
void WriteBuiltinTimeValues(BuiltinParamValues& builtins, float t, float dt, float sdt);

// The main device's entries; a negative time means the time manager's current time (scene time
// plus offset). The deltas are the time manager's (0 without one). Nothing without a device.
void SetBuiltinTimeValues(double time);
