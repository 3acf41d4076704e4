// Reads arbitrary text with the tracker's JSON codec, and, by the first byte, as the stored hit
// queue in player preferences ('Q') or as a date through TimeTools::TryParseDate ('D'). A malformed text must end as
// null, a managed exception or (for the queue) a deleted entry with a logged error; never a native fault, a hang or a
// stack overflow from deep nesting. What the codec read it writes back out, and that text must read again without an
// error.
#include "Fuzz/FuzzCheck.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/PluginScripts/HitQueueStore.h"
#include "Managed/PluginScripts/TimeTools.h"
#include "Managed/PluginScripts/TrackerJson.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// The one stored preference the queue reads, and whether the queue logged its error.
std::string g_Stored;
bool g_HasStored = false;
int g_Errors = 0;

bool HasKey(TorvicString*) { return g_HasStored; }
TorvicString* GetString(TorvicString*, TorvicString*)
{
    return torvic_string_new_utf8(g_Stored.data(), g_Stored.size());
}
bool SetString(TorvicString*, TorvicString* value)
{
    g_Stored = TorvicStringToUtf8(value);
    g_HasStored = true;
    return true;
}
void DeleteKey(TorvicString*) { g_HasStored = false; }
void Log(Managed::VorunEngine::LogType type, TorvicString*, Managed::VorunEngine::Object*)
{
    g_Errors += type == Managed::VorunEngine::LogType::Error ? 1 : 0;
}

void ReadAsQueue(const uint8_t* data, size_t size)
{
    g_Stored.assign(reinterpret_cast<const char*>(data), size);
    g_HasStored = true;
    g_Errors = 0;
    Managed::HitQueueStore::Hits* hits = Managed::HitQueueStore::Load();
    FUZZ_CHECK(hits != nullptr);
    // Unreadable: deleted with one error and nothing loaded; readable: kept and written back.
    FUZZ_CHECK(g_HasStored ? g_Errors == 0 : g_Errors == 1 && hits->get_Count() == 0);
    if (g_HasStored)
    {
        Managed::HitQueueStore::Save(hits);
        FUZZ_CHECK(Managed::HitQueueStore::Load()->get_Count() == hits->get_Count());
    }
}

// A date read or not, the result is a local time that formats without an error.
void ReadAsDate(const uint8_t* data, size_t size)
{
    TorvicString* text = torvic_string_new_utf8(reinterpret_cast<const char*>(data), size);
    Managed::System::DateTime result{};
    Managed::TimeTools::TryParseDate(text, result);
    FUZZ_CHECK(result.get_Kind() == Managed::System::DateTimeKind::Local);
    FUZZ_CHECK(Managed::TimeTools::FormatDate(result) != nullptr);
}

void ReadAsJson(const uint8_t* data, size_t size)
{
    TorvicString* text = torvic_string_new_utf8(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(text != nullptr);
    Managed::System::Object* value = nullptr;
    try
    {
        value = Managed::TrackerJson::Deserialize(text);
    }
    catch (const TorvicManagedException&)
    {
        return;
    }
    TorvicString* written = Managed::TrackerJson::Serialize(value);
    FUZZ_CHECK(written != nullptr);
    bool rereadRaised = false;
    try
    {
        Managed::TrackerJson::Deserialize(written);
    }
    catch (const TorvicManagedException&)
    {
        rereadRaised = true;
    }
    FUZZ_CHECK(!rereadRaised);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = []
    {
        if (torvic_init("TORVIC Root Domain", nullptr) == nullptr)
            return false;
        const std::pair<const char*, const void*> calls[] = {
            {"VorunEngine.PlayerPrefs::HasKey(System.String)", reinterpret_cast<const void*>(&HasKey)},
            {"VorunEngine.PlayerPrefs::GetString(System.String,System.String)",
             reinterpret_cast<const void*>(&GetString)},
            {"VorunEngine.PlayerPrefs::TrySetSetString(System.String,System.String)",
             reinterpret_cast<const void*>(&SetString)},
            {"VorunEngine.PlayerPrefs::DeleteKey(System.String)", reinterpret_cast<const void*>(&DeleteKey)},
            {"VorunEngine.DebugLogHandler::Internal_Log(VorunEngine.LogType,System.String,VorunEngine.Object)",
             reinterpret_cast<const void*>(&Log)},
        };
        for (const auto& [name, function] : calls)
            torvic_add_internal_call(name, function);
        return true;
    }();
    FUZZ_CHECK(initialized);
    if (size == 0)
        return 0;
    if (data[0] == 'Q')
        ReadAsQueue(data + 1, size - 1);
    else if (data[0] == 'D')
        ReadAsDate(data + 1, size - 1);
    else
        ReadAsJson(data, size);
    return 0;
}
