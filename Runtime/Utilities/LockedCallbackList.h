#pragma once
// A callback list that any thread may invoke, register into and unregister from. Every operation
// holds the list's recursive mutex, so a callback may log, register or unregister on its own
// thread; a callback must not wait for another thread that uses the same list.
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Utilities/CallbackArray.h"

template <typename... Args> class LockedCallbackList
{
  public:
    using List = FixedCallbackList<Args...>;
    using Callback = typename List::Callback;
    using CallbackWithUserData = typename List::CallbackWithUserData;

    bool Register(Callback callback, const void* userData = nullptr)
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_List.Register(callback, userData);
    }
    bool Register(CallbackWithUserData callback, const void* userData)
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_List.Register(callback, userData);
    }
    void Unregister(Callback callback, const void* userData = nullptr)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_List.Unregister(callback, userData);
    }
    void Unregister(CallbackWithUserData callback, const void* userData)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_List.Unregister(callback, userData);
    }
    void Invoke(Args... args)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_List.Invoke(args...);
    }
    uint32_t GetCount()
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_List.GetCount();
    }

  private:
    Mutex m_Mutex;
    List m_List;
};
