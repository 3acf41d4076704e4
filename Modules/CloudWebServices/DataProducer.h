#pragma once
// Collects queued events into at most four open groups and writes them under the archive folder.
// Queueing, Start, Pause, Stop and Update happen on the main thread; adding events, closing and
// writing groups run as jobs on the service's scheduler. The clocks can be replaced for tests.
#include "Modules/CloudWebServices/EventGroup.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class ICloudJobScheduler;
class IDataProducerListener;

class DataProducer
{
  public:
    enum State : int32_t
    {
        kNotInitialized = 0,
        kRunning = 1,
        kPaused = 2,
        kStopped = 3,
    };
    static constexpr uint32_t kGroupCount = 4;
    static constexpr uint32_t kNoGroup = kGroupCount;
    static constexpr uint32_t kDefaultMaxEventsPerGroup = 300;
    static constexpr uint32_t kDefaultGroupTimeout = 300;

    using UnixTimeClock = uint32_t (*)();
    using StartupSecondsClock = uint32_t (*)();

    DataProducer();
    ~DataProducer() = default;
    DataProducer(const DataProducer&) = delete;
    DataProducer& operator=(const DataProducer&) = delete;

    bool Initialize(const EngineString& archiveFolder, ICloudJobScheduler* scheduler);
    bool Shutdown();
    bool Start(const EngineString& sessionHeader, uint32_t maxEventsPerGroup, uint32_t groupTimeout);
    bool Pause(bool flush);
    bool Flush();
    bool Stop();
    // Takes its own reference; the caller keeps its own.
    bool QueueEvent(EventRecord* record);
    // The group time-out check, main thread.
    void Update();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    void SetClocks(UnixTimeClock unixTime, StartupSecondsClock startupSeconds);

    State GetState() const { return static_cast<State>(m_State.load(std::memory_order_acquire)); }
    uint32_t GetCurrentGroupIndex() const { return m_CurrentGroup.load(std::memory_order_acquire); }
    EventGroup& GetGroup(uint32_t index) { return m_Groups[index]; }

    // Scheduler thread.
    void AddEvent(EventRecord* record);
    void CloseGroup(EventGroup& group);
    void CloseCurrentGroup();

  private:
    struct EventJob;
    struct TimeoutJob;
    static void AddEventJob(void* userData);
    static void CloseCurrentGroupJob(void* userData);
    static void TimeoutGroupJob(void* userData);

    EventGroup* ChooseGroup();
    bool IsRunningOrPaused() const;

    std::atomic<int32_t> m_State{kNotInitialized};
    uint32_t m_MaxEventsPerGroup = kDefaultMaxEventsPerGroup;
    uint32_t m_GroupTimeout = kDefaultGroupTimeout;
    EngineString m_SessionHeader{kMemCloudService};
    std::mutex m_ChooseLock;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    EventGroup m_Groups[kGroupCount];
    std::atomic<uint32_t> m_CurrentGroup{kNoGroup};
    std::atomic<int32_t> m_PendingJobs{0};
    std::atomic<int32_t> m_TimerArmed{0};
    // The current group's timer token, written on the scheduler, read by Update.
    std::atomic<uint64_t> m_CurrentTimerToken{0};
    uint64_t m_LastTokenSeen = 0;
    uint32_t m_TimerStart = 0;
    UnixTimeClock m_UnixTime;
    StartupSecondsClock m_StartupSeconds;
};
