#pragma once
// Fixed-capacity lists of event callbacks. Lists are static records (zero-initialised, usable
// before runtime start-up); they are registered, unregistered and invoked on the main thread
// unless the owner of the list guards it (see GlobalCallbacks). Callbacks may register and
// unregister entries of the list that is invoking them.
#include <cstdint>

// Reports a full list through the log path; kept out of line so the template needs no logging.
void ReportCallbackRegistrationFailed();

template <typename... Args> class FixedCallbackList
{
  public:
    using Callback = void (*)(Args...);
    using CallbackWithUserData = void (*)(const void* userData, Args...);
    static constexpr uint32_t kMaxCallback = 128;

    struct Entry
    {
        union
        {
            Callback plain = nullptr;
            CallbackWithUserData withUserData;
        };
        const void* userData = nullptr;
        uint8_t hasUserData = 0;
    };

    constexpr FixedCallbackList() = default;

    // Appends an entry; duplicates are allowed. A full list reports the error and adds nothing;
    // a null function adds nothing.
    bool Register(Callback callback, const void* userData = nullptr)
    {
        Entry* entry = callback != nullptr ? Append(userData, 0) : nullptr;
        if (entry != nullptr)
            entry->plain = callback;
        return entry != nullptr;
    }
    bool Register(CallbackWithUserData callback, const void* userData)
    {
        Entry* entry = callback != nullptr ? Append(userData, 1) : nullptr;
        if (entry != nullptr)
            entry->withUserData = callback;
        return entry != nullptr;
    }

    // Removes the first entry whose function and user data both match.
    void Unregister(Callback callback, const void* userData = nullptr)
    {
        RemoveAt(Find(reinterpret_cast<const void*>(callback), 0, userData));
    }
    void Unregister(CallbackWithUserData callback, const void* userData)
    {
        RemoveAt(Find(reinterpret_cast<const void*>(callback), 1, userData));
    }

    bool IsRegistered(Callback callback, const void* userData = nullptr) const
    {
        return Find(reinterpret_cast<const void*>(callback), 0, userData) >= 0;
    }
    bool IsRegistered(CallbackWithUserData callback, const void* userData) const
    {
        return Find(reinterpret_cast<const void*>(callback), 1, userData) >= 0;
    }

    // Calls every entry in registration order. Entries appended meanwhile are called in the same
    // pass; entries removed meanwhile are skipped and compacted away at the end.
    void Invoke(Args... args)
    {
        // A nested invocation of the same list leaves compaction to the outermost one, whose
        // loop index would otherwise skip entries.
        const bool outermost = m_Invoking == nullptr;
        m_Invoking = this;
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry entry = m_Entries[i];
            if (IsCleared(entry))
                continue;
            if (entry.hasUserData)
                entry.withUserData(entry.userData, args...);
            else
                entry.plain(args...);
        }
        if (!outermost)
            return;
        if (m_NeedsCleanup)
        {
            Compact();
            m_NeedsCleanup = false;
        }
        m_Invoking = nullptr;
    }

    uint32_t GetCount() const { return m_Count; }
    bool IsInvoking() const { return m_Invoking != nullptr; }
    const Entry& GetEntry(uint32_t index) const { return m_Entries[index]; }

  private:
    Entry* Append(const void* userData, uint8_t hasUserData)
    {
        if (m_Count >= kMaxCallback)
        {
            ReportCallbackRegistrationFailed();
            return nullptr;
        }
        Entry& entry = m_Entries[m_Count++];
        entry.userData = userData;
        entry.hasUserData = hasUserData;
        return &entry;
    }

    static const void* FunctionAddress(const Entry& entry)
    {
        return entry.hasUserData ? reinterpret_cast<const void*>(entry.withUserData)
                                 : reinterpret_cast<const void*>(entry.plain);
    }

    int32_t Find(const void* function, uint8_t hasUserData, const void* userData) const
    {
        if (function == nullptr)
            return -1;
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry& entry = m_Entries[i];
            if (entry.hasUserData == hasUserData && entry.userData == userData && FunctionAddress(entry) == function)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    void RemoveAt(int32_t index)
    {
        if (index < 0)
            return;
        m_Entries[index] = Entry{};
        if (m_Invoking != nullptr)
        {
            m_NeedsCleanup = true;
            return;
        }
        for (uint32_t i = static_cast<uint32_t>(index) + 1; i < m_Count; ++i)
            m_Entries[i - 1] = m_Entries[i];
        --m_Count;
    }

    static bool IsCleared(const Entry& entry) { return FunctionAddress(entry) == nullptr; }

    void Compact()
    {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            if (!IsCleared(m_Entries[i]))
                m_Entries[kept++] = m_Entries[i];
        }
        m_Count = kept;
    }

    Entry m_Entries[kMaxCallback] = {};
    uint32_t m_Count = 0;
    // The list's own address while it is being invoked.
    const FixedCallbackList* m_Invoking = nullptr;
    // Set when an entry was removed during an invocation.
    uint8_t m_NeedsCleanup = 0;
};
