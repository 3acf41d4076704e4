#pragma once
// Fixed-capacity lists of event callbacks. Lists are static records (zero-initialised, usable
// before runtime start-up); they are registered, unregistered and invoked on the main thread
// unless the owner of the list guards it (see GlobalCallbacks). Callbacks may register and
// unregister entries of the list that is invoking them.
//
// CallbackListStorage holds the entries of any callback signature; the signature belongs to the
// operations: FixedCallbackList<Args...> fixes it for the list's whole life, and a list that is
// addressed by number (GlobalCallbacks::numbered) is used through RegisterCallback,
// UnregisterCallback and InvokeCallbacks with the signature of its event.
#include <cstdint>
#include <type_traits>

// Reports a full list through the log path; kept out of line so the templates need no logging.
void ReportCallbackRegistrationFailed();

class CallbackListStorage
{
  public:
    static constexpr uint32_t kMaxCallback = 128;
    // Entries keep the function with its signature erased; the typed operations cast it back to
    // the signature it was registered with.
    using ErasedFunction = void (*)();

    struct Entry
    {
        ErasedFunction function = nullptr;
        const void* userData = nullptr;
        uint8_t hasUserData = 0;
    };

    constexpr CallbackListStorage() = default;

    uint32_t GetCount() const { return m_Count; }
    bool IsInvoking() const { return m_Invoking != nullptr; }
    bool NeedsCleanup() const { return m_NeedsCleanup != 0; }
    const Entry& GetEntry(uint32_t index) const { return m_Entries[index]; }

    // Appends an entry; duplicates are allowed. A full list reports the error and adds nothing;
    // a null function adds nothing.
    bool Append(ErasedFunction function, const void* userData, uint8_t hasUserData);
    // Removes the first entry whose function, kind and user data all match. During an invocation
    // the entry is only cleared, and compacted away when the invocation ends.
    void Remove(ErasedFunction function, uint8_t hasUserData, const void* userData);
    bool Contains(ErasedFunction function, uint8_t hasUserData, const void* userData) const
    {
        return Find(function, hasUserData, userData) >= 0;
    }

    // Marks the list as being invoked; true for the outermost invocation.
    bool BeginInvoke()
    {
        const bool outermost = m_Invoking == nullptr;
        m_Invoking = this;
        return outermost;
    }
    // A nested invocation of the same list leaves compaction to the outermost one, whose loop
    // index would otherwise skip entries.
    void EndInvoke(bool outermost)
    {
        if (!outermost)
            return;
        if (m_NeedsCleanup)
        {
            Compact();
            m_NeedsCleanup = 0;
        }
        m_Invoking = nullptr;
    }

  private:
    int32_t Find(ErasedFunction function, uint8_t hasUserData, const void* userData) const;
    void Compact();

    Entry m_Entries[kMaxCallback] = {};
    uint32_t m_Count = 0;
    // The list's own address while it is being invoked.
    const CallbackListStorage* m_Invoking = nullptr;
    // Set when an entry was removed during an invocation.
    uint8_t m_NeedsCleanup = 0;
};

template <typename... Args> bool RegisterCallback(CallbackListStorage& list, void (*callback)(Args...))
{
    return list.Append(reinterpret_cast<CallbackListStorage::ErasedFunction>(callback), nullptr, 0);
}
template <typename... Args>
bool RegisterCallbackWithUserData(CallbackListStorage& list, void (*callback)(const void*, Args...),
                                  const void* userData)
{
    return list.Append(reinterpret_cast<CallbackListStorage::ErasedFunction>(callback), userData, 1);
}
template <typename... Args> void UnregisterCallback(CallbackListStorage& list, void (*callback)(Args...))
{
    list.Remove(reinterpret_cast<CallbackListStorage::ErasedFunction>(callback), 0, nullptr);
}
template <typename... Args>
void UnregisterCallbackWithUserData(CallbackListStorage& list, void (*callback)(const void*, Args...),
                                    const void* userData)
{
    list.Remove(reinterpret_cast<CallbackListStorage::ErasedFunction>(callback), 1, userData);
}

// Calls every entry in registration order with the event's arguments (after the user data of an
// entry that has some). Entries appended meanwhile are called in the same pass (the count is
// re-read at every step); entries removed meanwhile are skipped and compacted away at the end.
// The event's signature is named explicitly: InvokeCallbacks<Camera&>(list, camera).
template <typename... Args> void InvokeCallbacks(CallbackListStorage& list, std::type_identity_t<Args>... args)
{
    const bool outermost = list.BeginInvoke();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const CallbackListStorage::Entry entry = list.GetEntry(i);
        if (entry.function == nullptr)
            continue;
        if (entry.hasUserData)
            reinterpret_cast<void (*)(const void*, Args...)>(entry.function)(entry.userData, args...);
        else
            reinterpret_cast<void (*)(Args...)>(entry.function)(args...);
    }
    list.EndInvoke(outermost);
}

// A list whose callbacks all take Args.
template <typename... Args> class FixedCallbackList : public CallbackListStorage
{
  public:
    using Callback = void (*)(Args...);
    using CallbackWithUserData = void (*)(const void* userData, Args...);

    constexpr FixedCallbackList() = default;

    bool Register(Callback callback, const void* userData = nullptr)
    {
        return Append(reinterpret_cast<ErasedFunction>(callback), userData, 0);
    }
    bool Register(CallbackWithUserData callback, const void* userData)
    {
        return RegisterCallbackWithUserData<Args...>(*this, callback, userData);
    }

    // Removes the first entry whose function and user data both match.
    void Unregister(Callback callback, const void* userData = nullptr)
    {
        Remove(reinterpret_cast<ErasedFunction>(callback), 0, userData);
    }
    void Unregister(CallbackWithUserData callback, const void* userData)
    {
        UnregisterCallbackWithUserData<Args...>(*this, callback, userData);
    }

    bool IsRegistered(Callback callback, const void* userData = nullptr) const
    {
        return Contains(reinterpret_cast<ErasedFunction>(callback), 0, userData);
    }
    bool IsRegistered(CallbackWithUserData callback, const void* userData) const
    {
        return Contains(reinterpret_cast<ErasedFunction>(callback), 1, userData);
    }

    void Invoke(Args... args) { InvokeCallbacks<Args...>(*this, args...); }
};
