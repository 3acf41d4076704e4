#pragma once
// The analytics client's remote configuration document: each distinct text is parsed once and
// every top-level member goes to the listeners registered for its name. Reference counted
// (starts at 1). Documents are applied on the service's scheduler thread; listeners are
// registered from the main thread, so both go under the handler's lock. The before-fetch and
// update-completed lists are filled on the main thread before the first document is applied and
// emptied after the last; listeners never call back into the handler.
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class JsonDocumentRead;

class ConfigHandler
{
  public:
    // (user data, section name, the document's reader at its root, fetched from server).
    using SectionCallback = void (*)(const void* userData, const EngineString& section, JsonDocumentRead& reader,
                                     bool fetchedFromServer);
    using SectionListeners = FixedCallbackList<const EngineString&, JsonDocumentRead&, bool>;
    // (fetched from server, changed, response code).
    using UpdateCompletedListeners = FixedCallbackList<bool, bool, int32_t>;

    ConfigHandler() = default;
    // Through Release only.
    ~ConfigHandler() = default;
    ConfigHandler(const ConfigHandler&) = delete;
    ConfigHandler& operator=(const ConfigHandler&) = delete;

    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the handler with the last reference.
    void Release();

    bool RegisterSectionListener(const EngineString& section, SectionCallback callback, const void* userData);
    void UnregisterSectionListener(const EngineString& section, SectionCallback callback, const void* userData);
    bool IsSectionListenerRegistered(const EngineString& section, SectionCallback callback, const void* userData) const;

    // A successful read whose text differs from the last applied one (by its 128-bit hash) is
    // parsed and its sections handed out in name order; a text that does not parse changes no
    // section but still counts as changed. The update-completed listeners run in every case.
    void ApplyDocument(const EngineString& text, bool fetchedFromServer, bool success, int32_t responseCode);
    // The next document is applied even when it is the last one again.
    void ResetHash();

    FixedCallbackList<>& GetBeforeFetchListeners() { return m_BeforeFetch; }
    UpdateCompletedListeners& GetUpdateCompletedListeners() { return m_UpdateCompleted; }

  private:
    // Created empty on first use; with the lock held.
    SectionListeners& GetSectionListeners(const EngineString& section);

    std::atomic<int32_t> m_References{1};
    mutable std::mutex m_Lock;
    // Lists are large; the map keeps them where they were made.
    std::map<EngineString, std::unique_ptr<SectionListeners>> m_Sections;
    FixedCallbackList<> m_BeforeFetch;
    UpdateCompletedListeners m_UpdateCompleted;
    uint64_t m_LastHash[2] = {0, 0};
};
