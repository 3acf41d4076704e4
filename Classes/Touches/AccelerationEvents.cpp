/*
 * Keeps the accelerometer samples of one input frame behind a mutex. AddAccelerationEvent compares
 * the queue's frame with GetInputFrame and empties the queue when they differ; the getters return
 * copies made under the lock.
 */
#include "Classes/Touches/AccelerationEvents.h"

#include "Classes/Touches/TouchInput.h"

#include <mutex>

namespace
{
struct AccelerationQueue
{
    std::mutex mutex;
    std::vector<AccelerationEvent> events;
    float last[3] = {};
    double lastTimestamp = 0.0;
    uint32_t frame = 0;
};

AccelerationQueue& Queue()
{
    // Not deleted, so the queue and its mutex outlast static destruction.
    static AccelerationQueue* s_Queue = new AccelerationQueue();
    return *s_Queue;
}

void ClearLocked(AccelerationQueue& queue)
{
    // lastTimestamp stays, so the first sample after a clear still measures its time from the
    // sample before.
    queue.events.clear();
    queue.last[0] = queue.last[1] = queue.last[2] = 0.0f;
}
} // namespace

void AddAccelerationEvent(float x, float y, float z, double timestamp)
{
    const uint32_t inputFrame = GetInputFrame();
    AccelerationQueue& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.frame != inputFrame)
        ClearLocked(queue);
    // A sample beyond the limit is not queued, but it still updates the last acceleration and time
    // stamp below.
    if (queue.events.size() < kMaxAccelerationEventsPerFrame)
    {
        const float deltaTime = queue.lastTimestamp > 0.0 ? static_cast<float>(timestamp - queue.lastTimestamp) : 0.0f;
        queue.events.push_back({x, y, z, deltaTime});
    }
    queue.last[0] = x;
    queue.last[1] = y;
    queue.last[2] = z;
    queue.lastTimestamp = timestamp;
    queue.frame = inputFrame;
}

void VorunReportAcceleration(float x, float y, float z, double timestamp) { AddAccelerationEvent(x, y, z, timestamp); }

void ClearAccelerationEvents()
{
    AccelerationQueue& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    ClearLocked(queue);
}

std::vector<AccelerationEvent> GetAccelerationEvents()
{
    AccelerationQueue& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.events;
}

void GetLastAcceleration(float out[3])
{
    AccelerationQueue& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    out[0] = queue.last[0];
    out[1] = queue.last[1];
    out[2] = queue.last[2];
}
