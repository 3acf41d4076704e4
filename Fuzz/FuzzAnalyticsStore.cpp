// A group folder of the analytics archive made of arbitrary bytes: the input, split at the first
// two pairs of NUL bytes, gives the "e", "s" and "g" files. The folder is loaded the way the
// dispatcher loads archived groups, and "e" is also split in memory in chunks of other sizes,
// which must give the same events. The whole input is also applied as a "config" document (the
// "connect" section and a settings object's section) and read as the client's "values" text.
#include "Fuzz/FuzzCheck.h"
#include "Modules/CloudWebServices/ArchivedEventsFile.h"
#include "Modules/CloudWebServices/EventGroup.h"
#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/VorunConnect/RemoteConfig/ConfigHandler.h"
#include "Modules/VorunConnect/RemoteConfig/ConfigValue.h"
#include "Modules/VorunConnect/RemoteConfig/PersistentValues.h"
#include "Modules/VorunConnect/RemoteConfig/RemoteConfigSettings.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string g_Archive;

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    FUZZ_CHECK(std::fclose(file) == 0);
}

std::string TakePart(std::string& rest)
{
    const size_t end = rest.find(std::string("\0\0", 2));
    std::string part = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 2);
    return part;
}

bool SameEvents(const EventRecordList& a, const EventRecordList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i]->flags != b[i]->flags || !(a[i]->text == b[i]->text))
            return false;
    return true;
}

void ReleaseAll(EventRecordList& records)
{
    for (EventRecord* record : records)
        record->Release();
    records.clear();
}

int g_SectionReads = 0;
void ReadConnectSection(const void* userData, const EngineString& section, JsonDocumentRead& reader, bool)
{
    ConfigValue& value = *static_cast<ConfigValue*>(const_cast<void*>(userData));
    reader.Transfer(section.c_str(), value);
    ++g_SectionReads;
}

// The lists keep only non-zero values, at most 20.
bool ListIsSound(const std::vector<int32_t>& list)
{
    return !list.empty() && list.size() <= 20 && std::find(list.begin(), list.end(), 0) == list.end();
}

void ApplyAsConfigAndValues(const std::string& text)
{
    ConfigHandler* handler = VORUN_NEW(ConfigHandler, kMemCloudService)();
    ConfigValue connect;
    FUZZ_CHECK(handler->RegisterSectionListener("connect", &ReadConnectSection, &connect));
    int32_t owner = 0;
    RemoteConfigSettings prefs("prefs", nullptr, &owner);
    prefs.Attach(handler);
    g_SectionReads = 0;
    const EngineString document(text.data(), text.size());
    handler->ApplyDocument(document, true, true, 200);
    const int reads = g_SectionReads;
    // The same text again reaches no section.
    handler->ApplyDocument(document, true, true, 200);
    FUZZ_CHECK(g_SectionReads == reads);
    FUZZ_CHECK(ListIsSound(connect.appRunningTimeoutInSec));
    FUZZ_CHECK(ListIsSound(connect.session.dispatchRetryInSec));
    prefs.Detach();
    handler->Release();

    // What is written reads back to the same text.
    PersistentValues values;
    if (values.ReadJsonText(document))
    {
        const EngineString written = values.ToJsonText();
        PersistentValues again;
        FUZZ_CHECK(again.ReadJsonText(written));
        FUZZ_CHECK(again.ToJsonText() == written);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CreateFileSystem();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vorun-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    g_Archive = pattern;
    std::atexit(
        []
        {
            const std::string folder = g_Archive + "/170000000000007.00000000";
            for (const char* name : {"e", "s", "g"})
                unlink((folder + "/" + name).c_str());
            rmdir(folder.c_str());
            rmdir(g_Archive.c_str());
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string rest(reinterpret_cast<const char*>(data), size);
    const std::string events = TakePart(rest);
    const std::string header = TakePart(rest);
    const std::string key = rest;

    const char* const name = "170000000000007.00000000";
    const std::string folder = g_Archive + "/" + name;
    mkdir(folder.c_str(), 0700);
    WriteFile(folder + "/e", events);
    WriteFile(folder + "/s", header);
    WriteFile(folder + "/g", key);

    EventGroup group;
    group.archiveFolder = g_Archive.c_str();
    char buffer[2048];
    FUZZ_CHECK(group.LoadFromFolder(name, buffer, sizeof(buffer)));
    FUZZ_CHECK(group.creationTime == 1700000000u && group.sequence == 7u);
    FUZZ_CHECK(group.sessionHeader.size() == header.size());
    FUZZ_CHECK(std::memcmp(group.sessionHeader.c_str(), header.data(), header.size()) == 0);
    FUZZ_CHECK(group.groupKey.size() == key.size());

    // One event per line feed; a cut last line is dropped; no text holds a line feed.
    size_t lines = 0;
    for (char c : events)
        lines += c == '\n' ? 1 : 0;
    FUZZ_CHECK(group.events.size() == lines);
    for (const EventRecord* record : group.events)
        FUZZ_CHECK(std::memchr(record->text.c_str(), '\n', record->text.size()) == nullptr);

    for (size_t chunk : {size_t(1), size_t(7), events.size() + 1})
    {
        EventRecordList split;
        ArchivedEventLineSplitter splitter(split);
        for (size_t at = 0; at < events.size(); at += chunk)
            splitter.Feed(events.data() + at, std::min(chunk, events.size() - at));
        splitter.Finish();
        FUZZ_CHECK(SameEvents(split, group.events));
        ReleaseAll(split);
    }
    ApplyAsConfigAndValues(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
