/*
 * Keeps a group of events in memory and mirrors it in a folder on disk. Append collects records
 * and marks the group dirty, WriteToDisk picks an id and folder name on the first write and then
 * saves what changed, and LoadFromFolder rebuilds the group from that folder. The id holds the
 * creation time and the sequence, so the folder name alone is enough to restore both.
 */
#include "Modules/CloudWebServices/EventGroup.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <xxhash.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace
{
// Wraps to 0 after 65535. That is below kSequenceFactor, so a sequence never spills into the time
// part of an id.
std::atomic<uint16_t> g_NextSequence{0};
} // namespace

bool WriteWholeFile(const char* path, const char* bytes, size_t length)
{
    FileAccessor file;
    if (!file.OpenPath(path, kFilePermissionWrite))
        return false;
    uint64_t written = 0;
    const bool ok = length == 0 || file.Write(length, bytes, written);
    // Closed even after a failed write, and a failed close fails the whole call.
    const bool closed = file.Close();
    return ok && closed && written == length;
}

bool ReplaceWholeFile(const char* path, const char* bytes, size_t length)
{
    EngineString temporary(path, kMemCloudService);
    temporary += ".tmp";
    if (!WriteWholeFile(temporary.c_str(), bytes, length))
    {
        // The target has not been touched yet, so dropping the partial temporary leaves the old
        // contents in place.
        FileSystemEntry(temporary.c_str()).Delete(false);
        return false;
    }
    FileSystemEntry from(temporary.c_str());
    FileSystemEntry to(path);
    if (from.Handler() == nullptr || !from.Handler()->Move(from, to))
    {
        from.Delete(false);
        return false;
    }
    return true;
}

bool ReadWholeFile(const char* path, EngineString& out)
{
    FileAccessor file;
    if (!file.OpenPath(path, kFilePermissionRead))
        return false;
    // A failed open returns before this and leaves out as it was; from here on its old contents
    // are gone.
    out.clear();
    const uint64_t size = file.Size();
    out.resize(size_t(size));
    uint64_t total = 0;
    bool ok = true;
    // A read may deliver less than was asked for, so this repeats until the size is reached. An
    // error or an early end returns false but keeps the bytes read so far.
    while (total < size)
    {
        uint64_t read = 0;
        if (!file.Read(size - total, out.data() + total, read) || read == 0)
        {
            ok = false;
            out.resize(size_t(total));
            break;
        }
        total += read;
    }
    file.Close();
    return ok;
}

void EventGroup::Reset()
{
    // The group owns one reference to each record, taken over in Append.
    for (EventRecord* record : events)
        record->Release();
    events.clear();
    sendNowCount = 0;
    folderName.clear();
    groupKey.clear();
    sessionHeader.clear();
    inUse = dirty = headerDirty = heldByDispatcher = timerStarted = timeoutRequested = false;
    groupId = 0;
    timerToken = 0;
    creationTime = 0;
    sequence = 0;
    eDeleted = eLocked = sDeleted = sLocked = false;
}

void EventGroup::AssignId(uint32_t unixTime)
{
    if (groupId != 0)
        return;
    creationTime = unixTime;
    sequence = g_NextSequence.fetch_add(1, std::memory_order_relaxed);
    // Time 1700000000 with sequence 7 gives 170000000000007; LoadFromFolder divides by the same
    // factor to get both back.
    groupId = uint64_t(creationTime) * kSequenceFactor + sequence;
}

void EventGroup::Append(EventRecord* record)
{
    events.push_back(record);
    if ((record->flags & kEventSendNow) != 0)
        ++sendNowCount;
    dirty = true;
}

EngineString EventGroup::MakeFolderName() const
{
    // At most 20 digits, a dot, 8 hex digits and the terminator make 30 bytes, so the name is
    // never cut.
    char name[48];
    const uint32_t hash = XXH32(sessionHeader.c_str(), sessionHeader.size(), kHeaderHashSeed);
    const int length = std::snprintf(name, sizeof(name), "%llu.%08x", static_cast<unsigned long long>(groupId), hash);
    return EngineString(name, size_t(length), kMemCloudService);
}

EngineString EventGroup::FolderPath() const { return JoinPath(archiveFolder, folderName.c_str()); }

bool EventGroup::WriteToDisk(uint32_t unixTime)
{
    // The name is chosen once: later writes go to the same folder even if the session header, and
    // so its hash, has changed since.
    if (folderName.empty())
    {
        AssignId(unixTime);
        folderName = MakeFolderName();
    }
    const EngineString folder = FolderPath();
    FileSystemEntry entry(folder.c_str());
    if (!entry.IsDir() && !entry.CreateAsDir())
        return false;
    if (headerDirty)
    {
        if (!WriteWholeFile(JoinPath(folder, "s").c_str(), sessionHeader.c_str(), sessionHeader.size()))
            return false;
        if (!groupKey.empty() && !WriteWholeFile(JoinPath(folder, "g").c_str(), groupKey.c_str(), groupKey.size()))
            return false;
    }
    // The whole list is written each time, not just the events added since the last write.
    const EngineString contents = FormatArchivedEvents(events);
    if (!ReplaceWholeFile(JoinPath(folder, "e").c_str(), contents.c_str(), contents.size()))
        return false;
    dirty = false;
    headerDirty = false;
    return true;
}

bool EventGroup::LoadFromFolder(const char* name, char* buffer, size_t bufferSize)
{
    Reset();
    // Parsing stops at the dot, so the hash part of the name is ignored.
    groupId = std::strtoull(name, nullptr, 10);
    creationTime = uint32_t(groupId / kSequenceFactor);
    sequence = uint16_t(groupId % kSequenceFactor);
    folderName = name;
    const EngineString folder = FolderPath();
    const bool eventsRead = ReadArchivedEvents(JoinPath(folder, "e").c_str(), buffer, bufferSize, events);
    // The list was filled without going through Append, so the count is rebuilt here.
    for (const EventRecord* record : events)
        if ((record->flags & kEventSendNow) != 0)
            ++sendNowCount;
    const bool headerRead = ReadWholeFile(JoinPath(folder, "s").c_str(), sessionHeader);
    // The result is ignored because a group with an empty key has no "g" file.
    ReadWholeFile(JoinPath(folder, "g").c_str(), groupKey);
    if (!eventsRead && !headerRead)
        return false;
    dirty = false;
    headerDirty = false;
    return true;
}
