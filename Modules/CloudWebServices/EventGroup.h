#pragma once
// One group of events and its folder under "ArchivedEvents": "s" (session header), "g" (group
// key, when not empty) and "e" (the events). Touched only on the service's scheduler thread.
#include "Modules/CloudWebServices/ArchivedEventsFile.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class DataProducer;

class EventGroup
{
  public:
    static constexpr uint32_t kHeaderHashSeed = 0x8f37154b;
    static constexpr uint64_t kSequenceFactor = 100000;

    EventGroup() = default;
    ~EventGroup() { Reset(); }
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;

    // Releases the events and clears everything but the index, producer and archive folder.
    void Reset();
    // Creation time, the next process-wide sequence and the id from them; only when none yet.
    void AssignId(uint32_t unixTime);
    // Takes the caller's reference.
    void Append(EventRecord* record);
    // "%llu.%08x": the id, then XXH32 of the session header.
    EngineString MakeFolderName() const;
    EngineString FolderPath() const;
    // Creates the folder and writes the dirty files; "e" goes to a temporary file first and is
    // renamed over the old one, so a kill never leaves a cut "e". Flags clear only on success.
    bool WriteToDisk(uint32_t unixTime);
    // Fills the group from a folder of the archive; true when "e" or "s" could be read.
    bool LoadFromFolder(const char* folderName, char* buffer, size_t bufferSize);

    int32_t index = 0;
    DataProducer* producer = nullptr;
    EngineString archiveFolder{kMemCloudService};
    EngineString folderName{kMemCloudService};
    EngineString groupKey{kMemCloudService};
    EngineString sessionHeader{kMemCloudService};
    EventRecordList events;
    uint32_t sendNowCount = 0;
    bool inUse = false;
    bool dirty = false;
    bool headerDirty = false;
    bool heldByDispatcher = false;
    bool timerStarted = false;
    bool timeoutRequested = false;
    uint64_t groupId = 0;
    uint64_t timerToken = 0;
    uint32_t creationTime = 0;
    uint16_t sequence = 0;
    bool eDeleted = false;
    bool eLocked = false;
    bool sDeleted = false;
    bool sLocked = false;
};

// Whole-file helpers for the group and service folders.
bool WriteWholeFile(const char* path, const char* bytes, size_t length);
// Writes a sibling temporary file, then renames it over the target.
bool ReplaceWholeFile(const char* path, const char* bytes, size_t length);
bool ReadWholeFile(const char* path, EngineString& out);
