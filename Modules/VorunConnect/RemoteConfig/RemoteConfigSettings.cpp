#include "Modules/VorunConnect/RemoteConfig/RemoteConfigSettings.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/VorunConnect/ConnectMainThreadJobs.h"
#include "Modules/VorunConnect/RemoteConfig/ConfigHandler.h"
#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <unordered_map>

namespace
{
// The live objects by serial: a posted job finds its object here or learns that it is gone.
std::mutex g_LiveLock;
std::unordered_map<uint64_t, RemoteConfigSettings*> g_Live;
uint64_t g_NextSerial = 1;

struct CompletionJob
{
    bool fetched;
    bool changed;
    int32_t responseCode;
};

bool ReadValue(const JsonValue& node, RemoteConfigValue& value)
{
    if (node.IsBool())
    {
        value.type = RemoteConfigValue::kBool;
        value.boolValue = node.GetBool();
    }
    else if (node.IsInt())
    {
        value.type = RemoteConfigValue::kInt;
        value.intValue = node.GetInt();
    }
    else if (node.IsInt64())
    {
        value.type = RemoteConfigValue::kLong;
        value.longValue = node.GetInt64();
    }
    else if (node.IsUint64())
    {
        value.type = RemoteConfigValue::kUnsignedLong;
        value.unsignedLongValue = node.GetUint64();
    }
    else if (node.IsDouble())
    {
        value.type = RemoteConfigValue::kDouble;
        value.doubleValue = node.GetDouble();
    }
    else if (node.IsString())
    {
        value.type = RemoteConfigValue::kString;
        value.stringValue = JsonNodeToString(node);
    }
    else
        return false;
    return true;
}
} // namespace

struct RemoteConfigSettings::UpdateJob
{
    uint64_t serial;
};

RemoteConfigSettings::RemoteConfigSettings(const char* section, UpdateCallback callback, void* userData)
    : m_Section(section), m_Callback(callback), m_UserData(userData)
{
    std::lock_guard<std::mutex> lock(g_LiveLock);
    m_Serial = g_NextSerial++;
    g_Live[m_Serial] = this;
}

RemoteConfigSettings::~RemoteConfigSettings()
{
    Detach();
    std::lock_guard<std::mutex> lock(g_LiveLock);
    g_Live.erase(m_Serial);
}

void RemoteConfigSettings::Attach(ConfigHandler* handler)
{
    if (handler == nullptr || m_Handler != nullptr)
        return;
    handler->AddRef();
    m_Handler = handler;
    m_Handler->RegisterSectionListener(m_Section, &OnSectionUpdated, this);
    if (m_UserData == nullptr)
    {
        m_Handler->GetBeforeFetchListeners().Register(&OnBeforeFetch, this);
        m_Handler->GetUpdateCompletedListeners().Register(&OnUpdateCompleted, this);
    }
}

void RemoteConfigSettings::Detach()
{
    if (m_Handler == nullptr)
        return;
    m_Handler->UnregisterSectionListener(m_Section, &OnSectionUpdated, this);
    if (m_UserData == nullptr)
    {
        m_Handler->GetBeforeFetchListeners().Unregister(&OnBeforeFetch, this);
        m_Handler->GetUpdateCompletedListeners().Unregister(&OnUpdateCompleted, this);
    }
    m_Handler->Release();
    m_Handler = nullptr;
}

bool RemoteConfigSettings::IsUpdatedFromServer() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_UpdatedFromServer;
}

std::map<EngineString, RemoteConfigValue> RemoteConfigSettings::GetValues() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Values;
}

void RemoteConfigSettings::GetLastCompletion(bool& fetched, bool& changed, int32_t& responseCode) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    fetched = m_LastFetched;
    changed = m_LastChanged;
    responseCode = m_LastResponseCode;
}

void RemoteConfigSettings::OnSectionUpdated(const void* userData, const EngineString& section, JsonDocumentRead& reader,
                                            bool fetchedFromServer)
{
    RemoteConfigSettings& settings = *static_cast<RemoteConfigSettings*>(const_cast<void*>(userData));
    const JsonValue* member = reader.FindRootMember(section.c_str());
    if (member == nullptr || !member->IsObject())
        return;
    {
        std::lock_guard<std::mutex> lock(settings.m_Lock);
        settings.m_Values.clear();
        settings.m_UpdatedFromServer = fetchedFromServer;
        for (auto entry = member->MemberBegin(); entry != member->MemberEnd(); ++entry)
        {
            RemoteConfigValue value;
            if (ReadValue(entry->value, value))
                settings.m_Values[JsonNodeToString(entry->name)] = value;
        }
    }
    PostConnectMainThreadJob(&RunUpdateCallback, VORUN_NEW(UpdateJob, kMemCloudService){settings.m_Serial});
}

void RemoteConfigSettings::RunUpdateCallback(void* userData)
{
    UpdateJob* job = static_cast<UpdateJob*>(userData);
    RemoteConfigSettings* settings = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_LiveLock);
        auto found = g_Live.find(job->serial);
        if (found != g_Live.end())
            settings = found->second;
    }
    VORUN_DELETE(job, kMemCloudService);
    // Objects are destroyed on this thread, so one found here lives through the call.
    if (settings != nullptr && settings->m_Callback != nullptr)
        settings->m_Callback(*settings, settings->m_UserData);
}

void RemoteConfigSettings::OnBeforeFetch(const void*) { InvokeRemoteSettingsBeforeFetchFromServer(); }

void RemoteConfigSettings::OnUpdateCompleted(const void* userData, bool fetched, bool changed, int32_t responseCode)
{
    RemoteConfigSettings& settings = *static_cast<RemoteConfigSettings*>(const_cast<void*>(userData));
    {
        std::lock_guard<std::mutex> lock(settings.m_Lock);
        settings.m_LastFetched = fetched;
        settings.m_LastChanged = changed;
        settings.m_LastResponseCode = responseCode;
    }
    PostConnectMainThreadJob(&RunUpdateCompleted,
                             VORUN_NEW(CompletionJob, kMemCloudService){fetched, changed, responseCode});
}

void RemoteConfigSettings::RunUpdateCompleted(void* userData)
{
    CompletionJob* job = static_cast<CompletionJob*>(userData);
    const CompletionJob arguments = *job;
    VORUN_DELETE(job, kMemCloudService);
    InvokeRemoteSettingsUpdateCompleted(arguments.fetched, arguments.changed, arguments.responseCode);
}
