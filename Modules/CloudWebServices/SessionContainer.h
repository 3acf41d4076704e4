#pragma once
// The per-service store of the analytics client: its folder under the data path, its scheduler
// and its producer. Reference counted; the last Release shuts it down and destroys it. Main
// thread, except where a method says otherwise.
#include "Modules/CloudWebServices/CloudJobScheduler.h"
#include "Modules/CloudWebServices/DataDispatcher.h"
#include "Modules/CloudWebServices/DataProducer.h"
#include "Modules/CloudWebServices/ICloudServiceHandlerListener.h"
#include "Modules/CloudWebServices/WebFileDownloader.h"
#include "Modules/CloudWebServices/WebRequestRestClient.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

enum CloudServiceType : int32_t
{
    kCloudServiceUnknown = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
    kCloudServiceTypeCount = 3,
};

// "UnknownType", "Analytics", "Editor"; null past the table.
const char* GetCloudServiceTypeName(int32_t type);

class SessionContainer
{
  public:
    static constexpr size_t kReadBufferSize = 2048;
    enum TestFlags : uint32_t
    {
        kDeleteArchiveFolder = 1u << 0,
        kDeleteServiceFolder = 1u << 1,
    };

    SessionContainer(int32_t serviceType, const char* serviceName);
    ~SessionContainer();
    SessionContainer(const SessionContainer&) = delete;
    SessionContainer& operator=(const SessionContainer&) = delete;

    // The data path is the documents folder, or the caches folder when there is none. Refused
    // when initialised, and for a project id that is empty, ".", ".." or holds a '/'.
    bool Initialize(const EngineString& projectId, uint32_t testFlags);
    bool Shutdown();
    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    bool StartSession(const EngineString& sessionHeader, uint32_t maxEventsPerGroup, uint32_t groupTimeout);
    bool PauseSession(bool flush) { return m_Producer.Pause(flush); }
    bool StopSession() { return m_Producer.Stop(); }
    bool QueueEvent(EventRecord* record) { return m_Producer.QueueEvent(record); }
    // Copies the configuration and sets the extra headers, given as name, value pairs.
    bool StartDispatching(const DispatchConfig& config,
                          const std::vector<std::pair<EngineString, EngineString>>& headers);
    bool StopDispatching() { return m_Dispatcher.Stop(); }
    void ResetRetryDelay() { m_Dispatcher.ResetRetryDelay(); }
    void Flush();
    // The whole named file of the service folder; false when it cannot be opened or read.
    bool ReadFile(const char* name, EngineString& out) const;
    // True when every byte reached the named file of the service folder.
    bool WriteFile(const char* name, const void* bytes, size_t length) const;
    // On the scheduler: reads the file and tells the listener.
    void ReadFileAsync(const char* name);
    // Queues a download into the named file of the service folder; only the first runs. A body
    // makes it a POST. False when not initialised or the file cannot be made.
    bool DownloadFile(const char* name, const char* url,
                      const std::vector<std::pair<EngineString, EngineString>>& headers, const EngineString& body);
    // Main thread, with no scheduler job running or queued that reads the listener
    // (WaitForJobs first).
    void SetListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }
    // Returns once the scheduler's jobs queued before the call have run.
    void WaitForJobs() { m_Scheduler.WaitForJobs(); }
    // Every frame; true when the container may leave the manager's update list.
    bool Update();

    bool IsInitialized() const { return m_State == 1; }
    int32_t GetServiceType() const { return m_ServiceType; }
    const EngineString& GetServiceName() const { return m_ServiceName; }
    const EngineString& GetServiceFolder() const { return m_ServiceFolder; }
    const EngineString& GetArchiveFolder() const { return m_ArchiveFolder; }
    DataProducer& GetProducer() { return m_Producer; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }

  private:
    struct ReadJob;
    static void ReadFileJob(void* userData);
    void UpdateDownloads();

    int32_t m_State = 0;
    int32_t m_ServiceType;
    EngineString m_ProjectId{kMemCloudService};
    EngineString m_ServiceName{kMemCloudService};
    EngineString m_ServiceFolder{kMemCloudService};
    EngineString m_ArchiveFolder{kMemCloudService};
    CloudJobScheduler m_Scheduler;
    DataProducer m_Producer;
    WebRequestRestClient m_RestClient;
    DataDispatcher m_Dispatcher{m_RestClient};
    char* m_ReadBuffer = nullptr;
    std::list<WebFileDownloader*> m_Downloads;
    ICloudServiceHandlerListener* m_Listener = nullptr;
    std::atomic<int32_t> m_References{1};
};
