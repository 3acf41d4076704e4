#include "Modules/VorunConnect/RemoteConfig/ConfigHandler.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/SpookyHash.h"

void ConfigHandler::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        ConfigHandler* self = this;
        VORUN_DELETE(self, kMemCloudService);
    }
}

ConfigHandler::SectionListeners& ConfigHandler::GetSectionListeners(const EngineString& section)
{
    std::unique_ptr<SectionListeners>& listeners = m_Sections[section];
    if (listeners == nullptr)
        listeners = std::make_unique<SectionListeners>();
    return *listeners;
}

bool ConfigHandler::RegisterSectionListener(const EngineString& section, SectionCallback callback, const void* userData)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return GetSectionListeners(section).Register(callback, userData);
}

void ConfigHandler::UnregisterSectionListener(const EngineString& section, SectionCallback callback,
                                              const void* userData)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto found = m_Sections.find(section);
    if (found != m_Sections.end())
        found->second->Unregister(callback, userData);
}

bool ConfigHandler::IsSectionListenerRegistered(const EngineString& section, SectionCallback callback,
                                                const void* userData) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto found = m_Sections.find(section);
    return found != m_Sections.end() && found->second->IsRegistered(callback, userData);
}

void ConfigHandler::ResetHash()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_LastHash[0] = 0;
    m_LastHash[1] = 0;
}

void ConfigHandler::ApplyDocument(const EngineString& text, bool fetchedFromServer, bool success, int32_t responseCode)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    bool changed = false;
    if (success)
    {
        uint64_t hash[2] = {0, 0};
        SpookyHash::Hash128(text.c_str(), text.size(), &hash[0], &hash[1]);
        if (hash[0] != m_LastHash[0] || hash[1] != m_LastHash[1])
        {
            m_LastHash[0] = hash[0];
            m_LastHash[1] = hash[1];
            changed = true;
            EngineString parsed(text, kMemCloudService);
            EngineString error;
            std::unique_ptr<JsonDocumentRead> reader = ParseJsonForRead(parsed.data(), error, 0);
            if (reader != nullptr)
                for (const auto& [section, listeners] : m_Sections)
                    if (reader->FindRootMember(section.c_str()) != nullptr)
                        listeners->Invoke(section, *reader, fetchedFromServer);
        }
    }
    m_UpdateCompleted.Invoke(fetchedFromServer, changed, responseCode);
}
