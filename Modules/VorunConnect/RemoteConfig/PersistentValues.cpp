#include "Modules/VorunConnect/RemoteConfig/PersistentValues.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"

namespace
{
// Both kinds name the fields alike; reading leaves absent members as they are.
template <typename Transfer>
void TransferBaseValues(Transfer& transfer, EngineString& etag, uint32_t& hash, bool& installed,
                        EngineString& engineVersion, EngineString& appVersion)
{
    transfer.Transfer("config_etag", etag);
    transfer.Transfer("app_info_hash", hash);
    transfer.Transfer("app_installed", installed);
    transfer.Transfer("engine_ver", engineVersion);
    transfer.Transfer("app_ver", appVersion);
}
} // namespace

void BasePersistentValues::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_ConfigEtag.clear();
    m_AppInfoHash = 0;
    m_AppInstalled = false;
}

void BasePersistentValues::Read(JsonDocumentRead& reader)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    TransferBaseValues(reader, m_ConfigEtag, m_AppInfoHash, m_AppInstalled, m_EngineVersion, m_AppVersion);
}

void BasePersistentValues::Write(JsonDocumentWrite& writer)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    TransferBaseValues(writer, m_ConfigEtag, m_AppInfoHash, m_AppInstalled, m_EngineVersion, m_AppVersion);
}

EngineString BasePersistentValues::ToJsonText()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    JsonDocumentWrite writer(0);
    Write(writer);
    EngineString text;
    writer.OutputToString(text, 0);
    return text;
}

bool BasePersistentValues::ReadJsonText(const EngineString& text)
{
    EngineString parsed(text);
    EngineString error;
    std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(parsed.data(), error, 0);
    if (reader == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    Read(*reader);
    return true;
}

EngineString BasePersistentValues::GetConfigEtag() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ConfigEtag;
}

void BasePersistentValues::SetConfigEtag(const EngineString& etag)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_ConfigEtag = etag;
}

uint32_t BasePersistentValues::GetAppInfoHash() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_AppInfoHash;
}

void BasePersistentValues::SetAppInfoHash(uint32_t hash)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_AppInfoHash = hash;
}

bool BasePersistentValues::GetAppInstalled() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_AppInstalled;
}

void BasePersistentValues::SetAppInstalled(bool installed)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_AppInstalled = installed;
}

EngineString BasePersistentValues::GetEngineVersion() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_EngineVersion;
}

void BasePersistentValues::SetEngineVersion(const EngineString& version)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_EngineVersion = version;
}

EngineString BasePersistentValues::GetAppVersion() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_AppVersion;
}

void BasePersistentValues::SetAppVersion(const EngineString& version)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_AppVersion = version;
}

void PersistentValues::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    BasePersistentValues::Reset();
    m_CustomEventTime = 0;
    m_CustomEventCount = 0;
}

void PersistentValues::Read(JsonDocumentRead& reader)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    BasePersistentValues::Read(reader);
    reader.Transfer("custom_event_time", m_CustomEventTime);
    reader.Transfer("custom_event_count", m_CustomEventCount);
}

void PersistentValues::Write(JsonDocumentWrite& writer)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    BasePersistentValues::Write(writer);
    writer.Transfer("custom_event_time", m_CustomEventTime);
    writer.Transfer("custom_event_count", m_CustomEventCount);
}

uint64_t PersistentValues::GetCustomEventTime() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_CustomEventTime;
}

uint32_t PersistentValues::GetCustomEventCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_CustomEventCount;
}
