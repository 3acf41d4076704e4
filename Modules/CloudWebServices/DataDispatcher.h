#pragma once
// Sends a service's event groups: the group the producer has just closed, or else the groups
// left in the archive folder, a batch per post, retrying failed posts with growing delays.
// Its jobs run on the service's scheduler; Update and the response run on the main thread and
// only post jobs or set the retry fields. A start replaces the configuration whole while a job
// may run: each job works on the copy it took when it began.
#include "Modules/CloudWebServices/DispatchConfig.h"
#include "Modules/CloudWebServices/EventGroup.h"
#include "Modules/CloudWebServices/IDataProducerListener.h"
#include "Modules/CloudWebServices/RestDownloader.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class ICloudJobScheduler;
class IRestClient;

class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
  public:
    enum State : int32_t
    {
        kNotInitialized = 0,
        kRunning = 1,
        kStopped = 3,
    };
    static constexpr uint32_t kDefaultRetryDelay = 60;

    using Clock = uint32_t (*)();

    explicit DataDispatcher(IRestClient& client);
    ~DataDispatcher() override = default;
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    bool Initialize(const EngineString& archiveFolder, char* buffer, size_t bufferSize, ICloudJobScheduler* scheduler);
    bool Shutdown();
    // Main thread; takes a copy of the configuration.
    bool Start(const DispatchConfig& config);
    bool Kick();
    bool Stop();
    void ResetRetryDelay();
    // Main thread, every frame: posts the retry once its wait has passed.
    void Update();
    void SetClocks(Clock unixTime, Clock startupSeconds);

    // Scheduler thread.
    void OnDataGroupStarted(EventGroup& group) override;
    void OnDataGroupReady(EventGroup& group) override;
    // Main thread.
    void OnRestDownloaderDone(RestDownloader& downloader) override;

    State GetState() const { return static_cast<State>(m_State.load(std::memory_order_acquire)); }
    bool IsIdle() const { return m_Idle.load(std::memory_order_acquire); }
    uint32_t GetRetryWait() const { return m_RetryWait.load(std::memory_order_acquire); }
    uint32_t GetFailureCount(const char* folderName) const;

  private:
    static void DispatchNextJob(void* dispatcher);
    static void BatchDoneJob(void* dispatcher);
    static void RetryJob(void* dispatcher);

    std::shared_ptr<const DispatchConfig> CurrentConfig() const;
    // Scheduler thread, as a job begins: the configuration it works on.
    void TakeCurrentConfig();

    void DispatchNext();
    void TakeGroup(EventGroup& group);
    // False when the group had nothing left to send.
    bool SendBatch();
    void SetBatchHeadersAndPost(uint32_t eventCount);
    void PostBody();
    void BatchDone();
    void Retry();
    EventGroup* ScanArchive();
    void DeleteScannedFolder(const EngineString& name);
    // Deletes the group's folder, trying file by file when it resists; an undeletable folder is
    // marked with "d" and counted, so later scans only retry its deletion, and reported once by an
    // error event posted in place of the group's events. Releases the group. True when the error
    // event was posted.
    bool RemoveGroupFolder(EventGroup& group);
    // The body of a kind-1 or kind-2 post: the group's header, then the events the caller appends
    // with AppendBodyEvent.
    void StartBody(int32_t kind, const EventGroup& group);
    void AppendBodyEvent(int32_t kind, const EngineString& text, bool first);
    void FinishBody(int32_t kind);
    void ReleaseCurrentGroup();
    int32_t KindOf(const EventGroup& group) const;

    std::atomic<int32_t> m_State{kNotInitialized};
    mutable std::mutex m_ConfigLock;
    std::shared_ptr<const DispatchConfig> m_StartedConfig;
    // The scheduler thread's copy and a pointer into it.
    std::shared_ptr<const DispatchConfig> m_JobConfig;
    const DispatchConfig* m_Config = nullptr;
    EngineString m_ArchiveFolder{kMemCloudService};
    ICloudJobScheduler* m_Scheduler = nullptr;
    EngineString m_WritingFolder{kMemCloudService};
    std::atomic<bool> m_Idle{true};
    char* m_Buffer = nullptr;
    size_t m_BufferSize = 0;
    uint64_t m_BatchEvents = 0;
    uint64_t m_BatchSendNow = 0;
    uint64_t m_BatchInvalid = 0;
    uint64_t m_RetryCount = 0;
    std::atomic<uint32_t> m_RetryIndex{0};
    std::atomic<uint32_t> m_RetryStart{0};
    std::atomic<uint32_t> m_RetryWait{0};
    uint32_t m_ContinuousRequests = 0;
    uint32_t m_ExpiredDropped = 0;
    IRestClient& m_Client;
    RestDownloader m_ResponseDownloader;
    EngineString m_Body{kMemCloudService};
    EventGroup* m_CurrentGroup = nullptr;
    EventGroup m_ArchiveGroup;
    std::map<EngineString, int32_t> m_Failures;
    Clock m_UnixTime;
    Clock m_StartupSeconds;
};
