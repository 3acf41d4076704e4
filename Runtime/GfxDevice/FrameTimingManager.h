#pragma once
// The process-wide frame-timing manager. This engine gathers no GPU frame timings: the manager
// exists from engine start-up to shutdown and answers every query with nothing.
#include <cstdint>

class FrameTimingManager
{
  public:
    FrameTimingManager() = default;
    virtual ~FrameTimingManager() = default;
    FrameTimingManager(const FrameTimingManager&) = delete;
    FrameTimingManager& operator=(const FrameTimingManager&) = delete;

    virtual void CaptureFrameTimings() {}
    virtual void DiscardFrameTimings() {}
    virtual double GetGpuTimerFrequency() const { return 0.0; }
    virtual uint32_t GetLatestTimings(uint32_t count, void* timings) const { return 0; }
    virtual uint64_t GetVSyncsPerSecond() const { return 0; }

  private:
    [[maybe_unused]] uint32_t m_Reserved = 0;
};

// The player's frame timing as eight 64-bit words, process-wide; the Metal present hands the
// first seven and the eighth to the shell with each frame's statistics.
struct FrameTimingRecord
{
    uint64_t words[8];
};
static_assert(sizeof(FrameTimingRecord) == 64);
FrameTimingRecord& GetFrameTimingRecord();

// Engine start-up and shutdown, main thread. Creating again replaces nothing; destroying without
// a manager does nothing.
void CreateFrameTimingManager();
void DestroyFrameTimingManager();
// Null outside start-up and shutdown.
FrameTimingManager* GetFrameTimingManager();
