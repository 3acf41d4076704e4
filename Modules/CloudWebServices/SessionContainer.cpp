/*
 * Ties one service's folder, scheduler, event producer, dispatcher and file downloads into a
 * single lifetime. Initialize builds the folders and connects the producer to the dispatcher, so
 * closed groups flow from one to the other; Update then drives downloads, producer and dispatcher
 * from the main thread. File reads can also run as scheduler jobs that answer through the
 * listener. Shutdown takes it all down in a fixed order, and m_State, 1 only between the two,
 * guards the calls that need a running container.
 */
#include "Modules/CloudWebServices/SessionContainer.h"

#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/WellKnownFolders.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Indexed by CloudServiceType, so the order must match that enum.
const char* const kServiceTypeNames[kCloudServiceTypeCount] = {"UnknownType", "Analytics", "Editor"};

// The project id names one folder: it may not climb out of the data path or reach below it.
bool IsPlainFolderName(const EngineString& name)
{
    // "a/b" and ".." are refused, while "a..b" is an ordinary name and passes.
    return !name.empty() && name.find("/") == EngineString::npos && !(name == ".") && !(name == "..");
}
} // namespace

const char* GetCloudServiceTypeName(int32_t type)
{
    return type >= 0 && type < kCloudServiceTypeCount ? kServiceTypeNames[type] : nullptr;
}

SessionContainer::SessionContainer(int32_t serviceType, const char* serviceName) : m_ServiceType(serviceType)
{
    m_ServiceName = serviceName;
}

SessionContainer::~SessionContainer()
{
    // Does nothing when the container was never initialised or is already shut down.
    Shutdown();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->ForgetContainer(this);
}

bool SessionContainer::Initialize(const EngineString& projectId, uint32_t testFlags)
{
    if (m_State == 1 || !IsPlainFolderName(projectId))
        return false;
    m_ProjectId = projectId;
    EngineString dataPath = GetPersistentDataPath();
    if (dataPath.empty())
        dataPath = GetTemporaryCachePath();
    // Built by appending, never into a fixed buffer: a cut path would name another folder.
    m_ServiceFolder = dataPath;
    // With data path "/data" and project "p1", the Analytics service gets
    // "/data/Vorun/p1/Analytics".
    for (const char* part : {"Vorun", m_ProjectId.c_str(), m_ServiceName.c_str()})
    {
        m_ServiceFolder += '/';
        m_ServiceFolder += part;
    }
    // The archive lies inside the service folder, so this flag removes the archived events as
    // well.
    if ((testFlags & kDeleteServiceFolder) != 0)
        DeleteFileOrDirectory(m_ServiceFolder.c_str(), true);
    m_ArchiveFolder = JoinPath(m_ServiceFolder, "ArchivedEvents");
    if ((testFlags & kDeleteArchiveFolder) != 0)
        DeleteFileOrDirectory(m_ArchiveFolder.c_str(), true);
    // Comes after both deletions, and creates the service folder along with the archive when
    // either is missing.
    CreateDirectoryIfMissing(m_ArchiveFolder.c_str(), true);

    m_Scheduler.Start();
    m_ReadBuffer = static_cast<char*>(VORUN_MALLOC(kMemCloudService, kReadBufferSize));
    m_Producer.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer, kReadBufferSize, &m_Scheduler);
    // Connected only once both sides are initialised; from here the dispatcher is told about the
    // producer's groups.
    m_Producer.SetListener(&m_Dispatcher);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->AddToUpdateList(this);
    m_State = 1;
    return true;
}

bool SessionContainer::Shutdown()
{
    if (m_State != 1)
        return false;
    // Cleared first, so a second Shutdown, such as the destructor's, returns at once.
    m_State = 0;
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveFromUpdateList(this);
    m_Producer.Shutdown();
    m_Dispatcher.Shutdown();
    // The scheduler stops before the read buffer is freed below, because the dispatcher was given
    // both and its jobs may still be using the buffer.
    m_Scheduler.Stop();
    // A post still running must not answer into a dispatcher that is gone.
    m_RestClient.Reset();
    VORUN_FREE(kMemCloudService, m_ReadBuffer);
    m_ReadBuffer = nullptr;
    // Downloads still queued are dropped without telling the listener.
    for (WebFileDownloader* download : m_Downloads)
    {
        download->Cancel();
        VORUN_DELETE(download, kMemCloudService);
    }
    m_Downloads.clear();
    return true;
}

void SessionContainer::Release()
{
    // Only the caller that takes the count from 1 to 0 destroys the container; the destructor then
    // does the shutdown.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        SessionContainer* self = this;
        VORUN_DELETE(self, kMemCloudService);
    }
}

bool SessionContainer::StartSession(const EngineString& sessionHeader, uint32_t maxEventsPerGroup,
                                    uint32_t groupTimeout)
{
    return m_Producer.Start(sessionHeader, maxEventsPerGroup, groupTimeout);
}

bool SessionContainer::StartDispatching(const DispatchConfig& config,
                                        const std::vector<std::pair<EngineString, EngineString>>& headers)
{
    // The client's headers are the dispatcher's to set, on its scheduler, with the batch's own.
    DispatchConfig started = config;
    // Replaces the headers in the copied configuration rather than adding to them, so any that the
    // caller put in config.requestHeaders are not used.
    started.requestHeaders = headers;
    return m_Dispatcher.Start(started);
}

void SessionContainer::Flush()
{
    if (m_State != 1)
        return;
    m_Dispatcher.Kick();
    m_Producer.Flush();
}

bool SessionContainer::ReadFile(const char* name, EngineString& out) const
{
    return ReadWholeFile(JoinPath(m_ServiceFolder, name).c_str(), out);
}

struct SessionContainer::ReadJob
{
    SessionContainer* container;
    EngineString name;
};

bool SessionContainer::WriteFile(const char* name, const void* bytes, size_t length) const
{
    // Borrows the downloader without any request, to get its folder creation and file attributes.
    // The file is written in place, not through a temporary.
    RestFileDownloader file;
    if (!file.SetTargetFile(JoinPath(m_ServiceFolder, name).c_str()))
        return false;
    const uint64_t written = file.OnData(bytes, length);
    // Closes the file; this downloader has no listener to be told.
    file.OnSucceeded();
    return written == length;
}

void SessionContainer::ReadFileAsync(const char* name)
{
    if (m_State != 1)
        return;
    // The job carries its own copy of the name and is freed by ReadFileJob. It holds a plain
    // pointer to the container, without a reference.
    ReadJob* job = VORUN_NEW(ReadJob, kMemCloudService)(ReadJob{this, EngineString(name, kMemCloudService)});
    m_Scheduler.ScheduleJob(&ReadFileJob, job);
}

void SessionContainer::ReadFileJob(void* userData)
{
    ReadJob* job = static_cast<ReadJob*>(userData);
    EngineString contents(kMemCloudService);
    const bool success = job->container->ReadFile(job->name.c_str(), contents);
    // Told on failure too, with success false and whatever part of the contents was read.
    if (job->container->m_Listener != nullptr)
        job->container->m_Listener->OnFileRead(job->name, contents, success);
    VORUN_DELETE(job, kMemCloudService);
}

bool SessionContainer::DownloadFile(const char* name, const char* url,
                                    const std::vector<std::pair<EngineString, EngineString>>& headers,
                                    const EngineString& body)
{
    if (m_State != 1)
        return false;
    WebFileDownloader* download = VORUN_NEW(WebFileDownloader, kMemCloudService)(name, url);
    if (!download->SetTargetFile(JoinPath(m_ServiceFolder, name).c_str()))
    {
        VORUN_DELETE(download, kMemCloudService);
        return false;
    }
    for (const auto& [header, value] : headers)
        download->SetRequestHeader(header.c_str(), value.c_str());
    download->SetBody(body);
    m_Downloads.push_back(download);
    // A size of 1 means the queue was empty, so this one starts now; otherwise UpdateDownloads
    // starts it when its turn comes.
    if (m_Downloads.size() == 1)
        download->Start();
    return true;
}

void SessionContainer::UpdateDownloads()
{
    // Only the front download runs, so it is the only one to poll, and at most one is finished per
    // call.
    if (m_Downloads.empty() || !m_Downloads.front()->IsDone())
        return;
    WebFileDownloader* download = m_Downloads.front();
    m_Downloads.pop_front();
    // Must come before the listener is told, which is then given the tag, changed flag and
    // response code.
    download->Finish();
    if (m_Listener != nullptr)
        m_Listener->OnDownloadFinished(download->GetName(), download->GetEtag(), download->IsChanged(),
                                       download->GetResponseCode());
    // The name and tag passed to the listener belong to the download, so it is deleted only after
    // the callback.
    VORUN_DELETE(download, kMemCloudService);
    if (!m_Downloads.empty())
        m_Downloads.front()->Start();
}

bool SessionContainer::Update()
{
    // An editor container is never driven from here: its first update asks the manager to drop it.
    if (m_State != 1 || m_ServiceType == kCloudServiceEditor)
        return true;
    UpdateDownloads();
    m_Producer.Update();
    m_Dispatcher.Update();
    return false;
}
