/*
 * Sends event groups, taken from the producer or loaded from archive folders, as a series of
 * posts. DispatchNext or OnDataGroupReady hands a group to TakeGroup, and SendBatch builds and
 * posts a batch from its front. OnRestDownloaderDone then queues BatchDone, or starts a wait that
 * Update turns into a Retry job. BatchDone removes the answered events and sends the next batch,
 * or deletes the folder and scans again. m_CurrentGroup is the group being sent; the state, idle
 * flag and retry fields are atomic because the main thread and the jobs share them. Initialize
 * comes first, then Start.
 */
#include "Modules/CloudWebServices/DataDispatcher.h"

#include "Modules/CloudWebServices/DataErrorEvent.h"
#include "Modules/CloudWebServices/ICloudJobScheduler.h"
#include "Modules/CloudWebServices/IRestClient.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace
{
uint32_t WallClockUnixTime() { return uint32_t(std::time(nullptr)); }
uint32_t WholeSecondsSinceStartup() { return uint32_t(GetTimeSinceStartup()); }

// Looks at the first and last characters and does not parse: {x} passes, [1] and {unclosed do not.
// The size test comes first because an empty text has no last character.
bool IsJsonObjectText(const EngineString& text)
{
    return text.size() >= 2 && text.c_str()[0] == '{' && text.c_str()[text.size() - 1] == '}';
}

void SetNumberHeader(IRestClient& client, const char* name, uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(value));
    client.SetRequestHeader(name, text);
}

// Stops early if the group runs out of events. The flags are read before Release, since the record
// may be gone afterwards, and the send-now count stops at zero instead of wrapping.
void RemoveFront(EventGroup& group, uint64_t count)
{
    for (uint64_t i = 0; i < count && !group.events.empty(); ++i)
    {
        EventRecord* record = group.events.front();
        if ((record->flags & kEventSendNow) != 0 && group.sendNowCount > 0)
            --group.sendNowCount;
        record->Release();
        group.events.pop_front();
    }
    group.dirty = true;
}
} // namespace

DataDispatcher::DataDispatcher(IRestClient& client)
    : m_Client(client), m_UnixTime(&WallClockUnixTime), m_StartupSeconds(&WholeSecondsSinceStartup)
{
    m_ResponseDownloader.SetListener(this);
}

void DataDispatcher::SetClocks(Clock unixTime, Clock startupSeconds)
{
    m_UnixTime = unixTime;
    m_StartupSeconds = startupSeconds;
}

bool DataDispatcher::Initialize(const EngineString& archiveFolder, char* buffer, size_t bufferSize,
                                ICloudJobScheduler* scheduler)
{
    if (GetState() != kNotInitialized)
        return false;
    m_CurrentGroup = nullptr;
    m_Idle.store(true, std::memory_order_release);
    m_RetryWait.store(0, std::memory_order_release);
    m_Body.clear();
    m_ArchiveGroup.Reset();
    m_ArchiveFolder = archiveFolder;
    m_ArchiveGroup.archiveFolder = archiveFolder;
    m_Buffer = buffer;
    m_BufferSize = bufferSize;
    m_Scheduler = scheduler;
    m_Client.SetDownloader(&m_ResponseDownloader);
    // The state goes last: its release store makes the fields above visible to a thread that reads
    // kStopped through GetState.
    m_State.store(kStopped, std::memory_order_release);
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (GetState() == kNotInitialized)
        return false;
    // Start, Kick, Update and the response callback check the state before they use m_Scheduler,
    // so the state changes before the pointer is cleared.
    m_State.store(kNotInitialized, std::memory_order_release);
    m_Scheduler = nullptr;
    return true;
}

std::shared_ptr<const DispatchConfig> DataDispatcher::CurrentConfig() const
{
    std::lock_guard<std::mutex> lock(m_ConfigLock);
    return m_StartedConfig;
}

// m_JobConfig shares ownership, so m_Config stays valid until the next job takes its own, even if
// Start replaces m_StartedConfig meanwhile. Both are null before the first Start.
void DataDispatcher::TakeCurrentConfig()
{
    m_JobConfig = CurrentConfig();
    m_Config = m_JobConfig.get();
}

bool DataDispatcher::Start(const DispatchConfig& config)
{
    const State state = GetState();
    if (state == kNotInitialized)
        return false;
    {
        // Stored before the state becomes kRunning, because OnRestDownloaderDone reads the
        // configuration without a null test once it has seen that state.
        std::lock_guard<std::mutex> lock(m_ConfigLock);
        m_StartedConfig = std::make_shared<const DispatchConfig>(config);
    }
    if (state == kRunning)
        return true;
    m_State.store(kRunning, std::memory_order_release);
    if (IsIdle())
        m_Scheduler->ScheduleJob(&DispatchNextJob, this);
    return true;
}

bool DataDispatcher::Kick()
{
    if (GetState() == kNotInitialized)
        return false;
    // Harmless while stopped or while a group is being sent: DispatchNext tests for both and
    // returns without scanning.
    m_Scheduler->ScheduleJob(&DispatchNextJob, this);
    return true;
}

bool DataDispatcher::Stop()
{
    if (GetState() != kRunning)
        return false;
    m_State.store(kStopped, std::memory_order_release);
    return true;
}

// Returns to the first step of the delays. A wait under way is cut to retryDelays[0] but still
// counts from its old m_RetryStart: with a first delay of 1, a 300-second wait begun 40 seconds
// ago is due at the next Update. If no wait is pending, none is started.
void DataDispatcher::ResetRetryDelay()
{
    m_RetryIndex.store(0, std::memory_order_release);
    const std::shared_ptr<const DispatchConfig> config = CurrentConfig();
    if (m_RetryWait.load(std::memory_order_acquire) != 0 && config != nullptr && !config->retryDelays.empty())
        m_RetryWait.store(uint32_t(config->retryDelays[0]), std::memory_order_release);
}

uint32_t DataDispatcher::GetFailureCount(const char* folderName) const
{
    auto found = m_Failures.find(EngineString(folderName));
    return found == m_Failures.end() ? 0u : uint32_t(found->second);
}

// Holds the name of the folder the producer is still writing, so that ScanArchive leaves it alone
// until OnDataGroupReady clears it.
void DataDispatcher::OnDataGroupStarted(EventGroup& group) { m_WritingFolder = group.folderName; }

void DataDispatcher::OnDataGroupReady(EventGroup& group)
{
    m_WritingFolder.clear();
    TakeCurrentConfig();
    if (IsIdle())
        TakeGroup(group);
}

void DataDispatcher::DispatchNextJob(void* dispatcher)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(dispatcher);
    self.TakeCurrentConfig();
    self.DispatchNext();
}
void DataDispatcher::BatchDoneJob(void* dispatcher)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(dispatcher);
    self.TakeCurrentConfig();
    self.BatchDone();
}
void DataDispatcher::RetryJob(void* dispatcher)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(dispatcher);
    self.TakeCurrentConfig();
    self.Retry();
}

// Loops because TakeGroup may use up a group without posting, which leaves m_CurrentGroup null and
// calls for another scan. It ends when a group is held, the scan finds nothing or the state is no
// longer kRunning.
void DataDispatcher::DispatchNext()
{
    while (m_CurrentGroup == nullptr && GetState() == kRunning)
    {
        EventGroup* group = ScanArchive();
        if (group == nullptr)
        {
            m_Idle.store(true, std::memory_order_release);
            m_ContinuousRequests = 0;
            return;
        }
        TakeGroup(*group);
    }
}

void DataDispatcher::TakeGroup(EventGroup& group)
{
    if (GetState() != kRunning)
        return;
    m_Idle.store(false, std::memory_order_release);
    group.inUse = true;
    group.heldByDispatcher = true;
    m_CurrentGroup = &group;
    if (!SendBatch())
    {
        const EngineString folder = group.FolderPath();
        if (!group.folderName.empty())
            DeleteFileOrDirectory(folder.c_str(), true);
        ReleaseCurrentGroup();
    }
}

void DataDispatcher::ReleaseCurrentGroup()
{
    if (m_CurrentGroup != nullptr)
        m_CurrentGroup->Reset();
    m_CurrentGroup = nullptr;
    m_Idle.store(true, std::memory_order_release);
}

// strtol stops at the first character that is not part of a number, so the key 2 gives 2 and the
// key 3|target gives 3.
int32_t DataDispatcher::KindOf(const EventGroup& group) const
{
    if (group.groupKey.empty())
        return m_Config->defaultKind;
    return int32_t(std::strtol(group.groupKey.c_str(), nullptr, 10));
}

// The events of a batch stay in the group until BatchDone removes them, so a failed post loses
// none of them.
bool DataDispatcher::SendBatch()
{
    EventGroup& group = *m_CurrentGroup;
    for (;;)
    {
        // A limit of 0 means no limit. With 45 events and a limit of 30, the first batch takes 30
        // and the next 15.
        uint64_t n = group.events.size();
        if (m_Config->maxEventsPerPost != 0 && n > m_Config->maxEventsPerPost)
            n = m_Config->maxEventsPerPost;
        if (n == 0)
            return false;
        const int32_t kind = KindOf(group);
        if (kind == 3)
        {
            // Kind 3 sends a single event's text as it stands, without the JSON test. The target
            // is the part of the key after the bar, or the whole key if there is no bar or nothing
            // follows it.
            const char* key = group.groupKey.c_str();
            const char* bar = std::strchr(key, '|');
            m_Client.SetUrl(bar != nullptr && bar[1] != '\0' ? bar + 1 : key);
            m_Body = group.events.front()->text;
            m_BatchEvents = 1;
            m_BatchSendNow = (group.events.front()->flags & kEventSendNow) != 0 ? 1 : 0;
            m_BatchInvalid = 0;
            break;
        }
        m_Client.SetUrl(kind == 1 ? m_Config->eventsUrl.c_str() : m_Config->secondEventsUrl.c_str());
        // Counted before a body is built, so that a stretch without one valid event is dropped and
        // the loop tries the next. Of the lines {a}, x and {b}, two are valid and one is not;
        // BatchDone later removes all three, or x would head the next batch.
        uint64_t valid = 0;
        uint64_t sendNow = 0;
        for (uint64_t i = 0; i < n; ++i)
        {
            const EventRecord* record = group.events[i];
            if (!IsJsonObjectText(record->text))
                continue;
            ++valid;
            sendNow += (record->flags & kEventSendNow) != 0 ? 1 : 0;
        }
        m_BatchEvents = valid;
        m_BatchSendNow = sendNow;
        m_BatchInvalid = n - valid;
        if (valid == 0)
        {
            RemoveFront(group, n);
            continue;
        }
        StartBody(kind, group);
        bool first = true;
        for (uint64_t i = 0; i < n; ++i)
        {
            if (!IsJsonObjectText(group.events[i]->text))
                continue;
            AppendBodyEvent(kind, group.events[i]->text, first);
            first = false;
        }
        FinishBody(kind);
        break;
    }
    SetBatchHeadersAndPost(uint32_t(m_BatchEvents));
    return true;
}

// Kind 1 is a single object holding the header and an array of events, which FinishBody closes.
// The other kinds put one object on each line, the header first. An empty session header leaves
// its part out.
void DataDispatcher::StartBody(int32_t kind, const EventGroup& group)
{
    m_Body.clear();
    if (kind == 1)
    {
        m_Body += '{';
        if (!group.sessionHeader.empty())
        {
            m_Body += '"';
            m_Body += m_Config->headerName;
            m_Body += "\":";
            m_Body += group.sessionHeader;
            m_Body += ',';
        }
        m_Body += '"';
        m_Body += m_Config->eventsName;
        m_Body += "\":[";
    }
    else if (!group.sessionHeader.empty())
    {
        m_Body += "{\"";
        m_Body += m_Config->commonName;
        m_Body += "\":";
        m_Body += group.sessionHeader;
        m_Body += "}\n";
    }
}

void DataDispatcher::AppendBodyEvent(int32_t kind, const EngineString& text, bool first)
{
    if (kind == 1 && !first)
        m_Body += ',';
    m_Body += text;
    if (kind != 1)
        m_Body += '\n';
}

void DataDispatcher::FinishBody(int32_t kind)
{
    if (kind == 1)
        m_Body += "]}";
}

void DataDispatcher::SetBatchHeadersAndPost(uint32_t eventCount)
{
    m_RetryCount = 0;
    m_Client.SetRequestHeader("Accept", "*/*");
    m_Client.SetRequestHeader("Content-Type", "application/json");
    for (const auto& [name, value] : m_Config->requestHeaders)
        m_Client.SetRequestHeader(name.c_str(), value.c_str());
    SetNumberHeader(m_Client, "event_count", eventCount);
    m_Client.SetUploadData(m_Body.c_str(), m_Body.size());
    // The two words are seeds going in and the hash coming out, so they are set before the call.
    // Equal bodies give equal ids, and a retry does not compute the id again.
    uint64_t hash[2] = {0, 0};
    SpookyHash::Hash128(m_Body.c_str(), m_Body.size(), &hash[0], &hash[1]);
    unsigned char bytes[16];
    std::memcpy(bytes, hash, sizeof(bytes));
    char blockId[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(blockId + 2 * i, 3, "%02hhx", bytes[i]);
    m_Client.SetRequestHeader("data_block_id", blockId);
    SetNumberHeader(m_Client, "expired_session_dropped", m_ExpiredDropped);
    m_ExpiredDropped = 0;

    ++m_ContinuousRequests;
    // With a limit of 20 and a pause of 60, the 21st post in a row is held back: the count
    // restarts at 1, and after 60 seconds Update queues Retry, which posts the body prepared here.
    // A limit or a pause of 0 turns this off.
    if (m_Config->maxContinuousRequests != 0 && m_ContinuousRequests > m_Config->maxContinuousRequests &&
        m_Config->continuousRequestPause != 0)
    {
        // The post waits for the retry check.
        m_ContinuousRequests = 1;
        // The start is stored before the wait. Update reads the wait first, so when it sees the
        // new wait it also sees the start that belongs to it.
        m_RetryStart.store(m_StartupSeconds(), std::memory_order_release);
        m_RetryWait.store(m_Config->continuousRequestPause, std::memory_order_release);
        return;
    }
    PostBody();
}

void DataDispatcher::PostBody()
{
    ++m_RetryCount;
    SetNumberHeader(m_Client, "data_retry_count", m_RetryCount);
    SetNumberHeader(m_Client, "continuous_request", m_ContinuousRequests);
    m_ResponseDownloader.ResetDone();
    m_Client.Post();
}

void DataDispatcher::OnRestDownloaderDone(RestDownloader& downloader)
{
    // Shutdown has cleared m_Scheduler, so a late answer is dropped here.
    if (GetState() == kNotInitialized)
        return;
    // A 4xx code ends the batch even when the transfer is marked as failed; other codes below 500
    // need a transfer that did not fail. So 404 and 200 count as delivered, while 503, or 200 on a
    // failed transfer, is retried.
    const int64_t code = m_Client.GetResponseCode();
    if ((code >= 400 && code <= 499) || (code < 500 && !downloader.HasFailed()))
    {
        // Also after a stop: the delivered events leave the group on disk, so that a later run
        // does not send them again.
        m_RetryWait.store(0, std::memory_order_release);
        m_RetryIndex.store(0, std::memory_order_release);
        m_Scheduler->ScheduleJob(&BatchDoneJob, this);
        return;
    }
    if (GetState() != kRunning)
        return;
    const std::shared_ptr<const DispatchConfig> config = CurrentConfig();
    const std::vector<int32_t>& delays = config->retryDelays;
    uint32_t index = m_RetryIndex.load(std::memory_order_acquire);
    // The index moves before it is used and stays on the last entry: with delays of 1, 2 and 30,
    // failures in a row wait 2, 30 and 30 seconds.
    if (index + 1 < delays.size())
        ++index;
    m_RetryIndex.store(index, std::memory_order_release);
    m_RetryStart.store(m_StartupSeconds(), std::memory_order_release);
    m_RetryWait.store(delays.empty() ? kDefaultRetryDelay : uint32_t(delays[index]), std::memory_order_release);
}

void DataDispatcher::Update()
{
    if (GetState() != kRunning)
        return;
    const uint32_t wait = m_RetryWait.load(std::memory_order_acquire);
    if (wait == 0 || m_StartupSeconds() - m_RetryStart.load(std::memory_order_acquire) < wait)
        return;
    // Cleared before the job is queued, so that the next frame does not queue the same retry
    // again.
    m_RetryWait.store(0, std::memory_order_release);
    m_Scheduler->ScheduleJob(&RetryJob, this);
}

void DataDispatcher::BatchDone()
{
    if (m_CurrentGroup == nullptr)
    {
        // The answer to an error report: no group is waiting for it.
        DispatchNext();
        return;
    }
    EventGroup& group = *m_CurrentGroup;
    RemoveFront(group, m_BatchEvents + m_BatchInvalid);
    if (GetState() != kRunning)
    {
        if (group.events.empty())
            DeleteFileOrDirectory(group.FolderPath().c_str(), true);
        else
            group.WriteToDisk(m_UnixTime());
        ReleaseCurrentGroup();
        return;
    }
    if (SendBatch())
        return;
    // True means that an error report was posted; its answer comes back to this method and starts
    // the next scan.
    if (!RemoveGroupFolder(group))
        DispatchNext();
}

void DataDispatcher::Retry()
{
    if (m_CurrentGroup == nullptr || GetState() != kRunning)
        return;
    const uint32_t created = m_CurrentGroup->creationTime;
    const uint32_t now = m_UnixTime();
    // A creation time of 0 or one ahead of the clock gives no usable age, so the group is sent
    // again. The future case is tested before the subtraction, which would wrap to a huge age.
    if (created == 0 || created > now || now - created < m_Config->archiveExpiry)
    {
        PostBody();
        return;
    }
    ++m_ExpiredDropped;
    if (!RemoveGroupFolder(*m_CurrentGroup) && IsIdle())
        DispatchNext();
}

// Deletes folders that are not to be sent until it finds one that loads. The set sorts paths as
// text, so among numbers of equal length the oldest group comes first. The second walk reads the
// folder again after a first that yielded no group.
EventGroup* DataDispatcher::ScanArchive()
{
    for (int walk = 0; walk < 2; ++walk)
    {
        std::set<EngineString> entries;
        if (!GetFolderContentsAtPath(m_ArchiveFolder.c_str(), entries, kFolderContentsFullPaths) || entries.empty())
            return nullptr;
        for (const EngineString& path : entries)
        {
            const EngineString name = PathLastComponent(path);
            // Ends the whole scan instead of skipping one entry, so folders sorted after the open
            // one wait too.
            if (!m_WritingFolder.empty() && name == m_WritingFolder)
                return nullptr;
            if (m_Failures.find(name) == m_Failures.end())
            {
                // strtoull stops at the dot, and the division drops the sequence number: with a
                // factor of 100000, 169999999000001 gives the creation time 1699999990.
                const uint32_t created =
                    uint32_t(std::strtoull(name.c_str(), nullptr, 10) / EventGroup::kSequenceFactor);
                const uint32_t now = m_UnixTime();
                if (created >= 1 && created <= now && now - created >= m_Config->archiveExpiry)
                    ++m_ExpiredDropped;
                else if (!FileOrDirectoryExists(JoinPath(path, "d").c_str()) &&
                         m_ArchiveGroup.LoadFromFolder(name.c_str(), m_Buffer, m_BufferSize))
                    return &m_ArchiveGroup;
            }
            // Reached by expired, marked and unreadable folders, and by those already in
            // m_Failures, which skip the checks above and just have their deletion tried again.
            DeleteScannedFolder(name);
        }
    }
    return nullptr;
}

void DataDispatcher::DeleteScannedFolder(const EngineString& name)
{
    const EngineString path = JoinPath(m_ArchiveFolder, name);
    if (DeleteFileOrDirectory(path.c_str(), true) || !FileOrDirectoryExists(path.c_str()))
    {
        m_Failures.erase(name);
        return;
    }
    ++m_Failures[name];
}

bool DataDispatcher::RemoveGroupFolder(EventGroup& group)
{
    if (group.folderName.empty())
    {
        ReleaseCurrentGroup();
        return false;
    }
    const EngineString folder = group.FolderPath();
    const auto gone = [&folder] { return !FileOrDirectoryExists(folder.c_str()); };
    // The folder name outlives the group's reset below.
    const EngineString name = group.folderName;
    if (!DeleteFileOrDirectory(folder.c_str(), true) && !gone() && !DeleteFileOrDirectory(folder.c_str(), true) &&
        !gone())
    {
        struct FileDiagnostics
        {
            const char* name;
            bool* deleted;
            bool* locked;
        } const files[] = {{"e", &group.eDeleted, &group.eLocked}, {"s", &group.sDeleted, &group.sLocked}};
        for (const FileDiagnostics& file : files)
        {
            const EngineString path = JoinPath(folder, file.name);
            *file.locked = IsFileLocked(path.c_str());
            bool deleted = DeleteFileOrDirectory(path.c_str(), false) || !FileOrDirectoryExists(path.c_str());
            if (!deleted)
            {
                // A file that resists deletion has its contents replaced by one line feed before
                // the second try.
                WriteWholeFile(path.c_str(), "\n", 1);
                deleted = DeleteFileOrDirectory(path.c_str(), false) || !FileOrDirectoryExists(path.c_str());
            }
            *file.deleted = deleted;
        }
        DeleteFileOrDirectory(folder.c_str(), true);
    }
    if (gone())
    {
        m_Failures.erase(name);
        ReleaseCurrentGroup();
        return false;
    }
    // Never sent again: marked, counted, and only retried for deletion by later scans.
    WriteWholeFile(JoinPath(folder, "d").c_str(), "", 0);
    // m_Failures lives no longer than this object; the d file carries the mark over to a later
    // run.
    m_Failures[name] = 1;
    // A kind-3 group has no body to carry the report.
    const int32_t kind = KindOf(group);
    if (kind != 1 && kind != 2)
    {
        ReleaseCurrentGroup();
        return false;
    }
    // Built while the group still has its header and deletion results, which the release below
    // resets. Releasing before the post leaves m_CurrentGroup null, and that is how BatchDone
    // tells the answer to a report from the answer to a batch.
    DataErrorEvent error(m_ArchiveFolder, name, {group.eDeleted, group.eLocked}, {group.sDeleted, group.sLocked});
    StartBody(kind, group);
    EngineString text = error.ToJsonText(kind == 1 ? 0 : m_Config->protocolVersion, m_Config->eventNamePrefix.c_str());
    // The last line of a kind-2 error body has no line feed.
    if (kind == 1)
        AppendBodyEvent(kind, text, true);
    else
        m_Body += text;
    FinishBody(kind);
    ReleaseCurrentGroup();
    m_Client.SetUrl(kind == 1 ? m_Config->eventsUrl.c_str() : m_Config->secondEventsUrl.c_str());
    SetBatchHeadersAndPost(1);
    return true;
}
