#pragma once
// The accelerometer samples of the current input frame, at most 120, and the last acceleration.
// The queue is emptied when a sample arrives in a later input frame. Any thread: one mutex
// guards the queue.
#include <cstddef>
#include <cstdint>
#include <vector>

struct AccelerationEvent
{
    float x;
    float y;
    float z;
    // Seconds since the sample before (0 for the first).
    float deltaTime;
};

inline constexpr size_t kMaxAccelerationEventsPerFrame = 120;

// An acceleration in g at the sample's time stamp, in seconds.
void AddAccelerationEvent(float x, float y, float z, double timestamp);
void VorunReportAcceleration(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
// Copies of the queue and of the last acceleration (three floats).
std::vector<AccelerationEvent> GetAccelerationEvents();
void GetLastAcceleration(float out[3]);
