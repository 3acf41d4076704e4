#include "Modules/CloudWebServices/DataProducer.h"

#include "Modules/CloudWebServices/ICloudJobScheduler.h"
#include "Modules/CloudWebServices/IDataProducerListener.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cstdio>
#include <ctime>

namespace
{
uint32_t ProducerWallClockUnixTime() { return uint32_t(std::time(nullptr)); }
uint32_t ProducerWholeSecondsSinceStartup() { return uint32_t(GetTimeSinceStartup()); }

EngineString GroupKeyOf(const EventRecord& record)
{
    if (record.kind == 3)
    {
        char prefix[16];
        const int length = std::snprintf(prefix, sizeof(prefix), "%u|", 3u);
        EngineString key(prefix, size_t(length), kMemCloudService);
        key += record.destination;
        return key;
    }
    if (record.kind == 2)
        return EngineString("2", kMemCloudService);
    return EngineString(kMemCloudService);
}
} // namespace

struct DataProducer::EventJob
{
    DataProducer* producer;
    EventRecord* record;
};

struct DataProducer::TimeoutJob
{
    DataProducer* producer;
    uint32_t groupIndex;
    uint64_t timerToken;
};

DataProducer::DataProducer()
    : m_UnixTime(&ProducerWallClockUnixTime), m_StartupSeconds(&ProducerWholeSecondsSinceStartup)
{
}

void DataProducer::SetClocks(UnixTimeClock unixTime, StartupSecondsClock startupSeconds)
{
    m_UnixTime = unixTime;
    m_StartupSeconds = startupSeconds;
}

bool DataProducer::IsRunningOrPaused() const
{
    const State state = GetState();
    return state == kRunning || state == kPaused;
}

bool DataProducer::Initialize(const EngineString& archiveFolder, ICloudJobScheduler* scheduler)
{
    if (GetState() != kNotInitialized)
        return false;
    m_Scheduler = scheduler;
    m_CurrentGroup.store(kNoGroup, std::memory_order_release);
    for (uint32_t i = 0; i < kGroupCount; ++i)
    {
        EventGroup& group = m_Groups[i];
        group.Reset();
        group.index = int32_t(i);
        group.producer = this;
        group.archiveFolder = archiveFolder;
    }
    m_State.store(kStopped, std::memory_order_release);
    return true;
}

bool DataProducer::Shutdown()
{
    if (GetState() == kNotInitialized)
        return false;
    m_State.store(kNotInitialized, std::memory_order_release);
    return true;
}

bool DataProducer::Start(const EngineString& sessionHeader, uint32_t maxEventsPerGroup, uint32_t groupTimeout)
{
    const State state = GetState();
    if (state == kNotInitialized)
        return false;
    if (state == kRunning)
        return true;
    m_SessionHeader = sessionHeader;
    m_MaxEventsPerGroup = maxEventsPerGroup;
    m_GroupTimeout = groupTimeout;
    m_LastTokenSeen = 0;
    m_TimerStart = 0;
    m_TimerArmed.store(0, std::memory_order_release);
    m_State.store(kRunning, std::memory_order_release);
    return true;
}

bool DataProducer::Pause(bool flush)
{
    if (GetState() != kRunning)
        return false;
    m_State.store(kPaused, std::memory_order_release);
    if (flush)
        m_Scheduler->ScheduleJob(&CloseCurrentGroupJob, this);
    return true;
}

bool DataProducer::Flush()
{
    if (GetState() == kNotInitialized)
        return false;
    m_Scheduler->ScheduleJob(&CloseCurrentGroupJob, this);
    return true;
}

bool DataProducer::Stop()
{
    if (!IsRunningOrPaused())
        return false;
    m_State.store(kStopped, std::memory_order_release);
    m_TimerArmed.store(0, std::memory_order_release);
    // Groups belong to the scheduler thread: the close is posted there rather than done here.
    if (m_PendingJobs.load(std::memory_order_acquire) == 0 && GetCurrentGroupIndex() != kNoGroup)
        m_Scheduler->ScheduleJob(&CloseCurrentGroupJob, this);
    return true;
}

bool DataProducer::QueueEvent(EventRecord* record)
{
    if (!IsRunningOrPaused())
        return false;
    m_PendingJobs.fetch_add(1, std::memory_order_acq_rel);
    record->producer = this;
    record->AddRef();
    EventJob* job = VORUN_NEW(EventJob, kMemCloudService)(EventJob{this, record});
    m_Scheduler->ScheduleJob(&AddEventJob, job);
    return true;
}

void DataProducer::AddEventJob(void* userData)
{
    EventJob* job = static_cast<EventJob*>(userData);
    DataProducer* producer = job->producer;
    EventRecord* record = job->record;
    VORUN_DELETE(job, kMemCloudService);
    producer->AddEvent(record);
    record->Release();
    producer->m_PendingJobs.fetch_sub(1, std::memory_order_acq_rel);
}

void DataProducer::CloseCurrentGroupJob(void* userData) { static_cast<DataProducer*>(userData)->CloseCurrentGroup(); }

void DataProducer::TimeoutGroupJob(void* userData)
{
    TimeoutJob* job = static_cast<TimeoutJob*>(userData);
    DataProducer* producer = job->producer;
    EventGroup& group = producer->m_Groups[job->groupIndex];
    const uint64_t token = job->timerToken;
    VORUN_DELETE(job, kMemCloudService);
    // The request is marked here, on the group's own thread; the token tells a group whose
    // timer was restarted since the check from the one that timed out.
    if (group.timerStarted && group.timerToken == token)
        group.timeoutRequested = true;
    if (group.timerStarted && group.timeoutRequested && producer->IsRunningOrPaused())
        producer->CloseGroup(group);
}

EventGroup* DataProducer::ChooseGroup()
{
    std::lock_guard<std::mutex> lock(m_ChooseLock);
    for (uint32_t i = 0; i < kGroupCount; ++i)
    {
        EventGroup& group = m_Groups[i];
        if (group.inUse)
            continue;
        group.inUse = true;
        group.sessionHeader = m_SessionHeader;
        group.headerDirty = true;
        uint32_t expected = m_CurrentGroup.load(std::memory_order_acquire);
        while (!m_CurrentGroup.compare_exchange_weak(expected, i, std::memory_order_acq_rel))
        {
        }
        return &group;
    }
    m_CurrentGroup.store(kNoGroup, std::memory_order_release);
    return nullptr;
}

void DataProducer::AddEvent(EventRecord* record)
{
    const EngineString eventKey = GroupKeyOf(*record);
    EventGroup* group = nullptr;
    for (;;)
    {
        const uint32_t current = GetCurrentGroupIndex();
        group = current < kGroupCount ? &m_Groups[current] : ChooseGroup();
        if (group == nullptr)
            return;
        if (eventKey.empty() && group->groupKey.empty())
            break;
        if (group->events.empty())
        {
            group->groupKey = eventKey;
            group->headerDirty = true;
            break;
        }
        if (!(eventKey == group->groupKey) || record->kind == 3)
        {
            CloseGroup(*group);
            continue;
        }
        break;
    }

    record->AddRef();
    group->Append(record);
    group->AssignId(m_UnixTime());

    const State state = GetState();
    if (state == kRunning || state == kPaused)
    {
        if ((record->flags & kEventSendNow) != 0)
        {
            CloseGroup(*group);
            return;
        }
        if ((record->flags & kEventWriteNow) != 0)
        {
            // Once on disk the open group is the listener's writing folder, whichever of its
            // events put it there: the archive scan must leave it to this producer.
            const bool firstWrite = group->folderName.empty();
            group->WriteToDisk(m_UnixTime());
            if (firstWrite && m_Listener != nullptr)
                m_Listener->OnDataGroupStarted(*group);
        }
        if (group->events.size() < m_MaxEventsPerGroup)
        {
            if (!group->timerStarted)
            {
                group->timerToken = group->groupId;
                group->timerStarted = true;
                group->timeoutRequested = false;
                m_CurrentTimerToken.store(group->timerToken, std::memory_order_release);
                m_TimerArmed.store(1, std::memory_order_release);
            }
            return;
        }
        CloseGroup(*group);
        return;
    }
    // Stopped: the last pending event closes the group.
    if (group->events.size() >= m_MaxEventsPerGroup || m_PendingJobs.load(std::memory_order_acquire) == 1)
        CloseGroup(*group);
}

void DataProducer::CloseCurrentGroup()
{
    const uint32_t current = GetCurrentGroupIndex();
    if (current < kGroupCount)
        CloseGroup(m_Groups[current]);
}

void DataProducer::CloseGroup(EventGroup& group)
{
    uint32_t expected = uint32_t(group.index);
    m_CurrentGroup.compare_exchange_strong(expected, kNoGroup, std::memory_order_acq_rel);
    group.timerStarted = false;
    group.timeoutRequested = false;
    if (group.dirty)
        group.WriteToDisk(m_UnixTime());
    if (IsRunningOrPaused() && m_Listener != nullptr)
        m_Listener->OnDataGroupReady(group);
    if (!group.heldByDispatcher)
    {
        // Keeps the archive folder, index and producer the group was given at initialisation.
        group.Reset();
    }
}

void DataProducer::Update()
{
    if (GetState() != kRunning || m_TimerArmed.load(std::memory_order_acquire) == 0)
        return;
    const uint32_t now = m_StartupSeconds();
    const uint64_t token = m_CurrentTimerToken.load(std::memory_order_acquire);
    if (token != m_LastTokenSeen)
    {
        m_LastTokenSeen = token;
        m_TimerStart = now;
    }
    if (now - m_TimerStart < m_GroupTimeout)
        return;
    m_TimerArmed.store(0, std::memory_order_release);
    const uint32_t current = GetCurrentGroupIndex();
    if (current >= kGroupCount)
        return;
    TimeoutJob* job = VORUN_NEW(TimeoutJob, kMemCloudService)(TimeoutJob{this, current, token});
    m_Scheduler->ScheduleJob(&TimeoutGroupJob, job);
}
