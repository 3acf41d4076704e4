#pragma once
// VorunEngine.UI.PooledLists<T>: a static pool of System.Collections.Generic.List<T> objects,
// emptied when given back and keeping their capacity, so steady per-frame users construct no
// lists. Main thread; no locking.
#include "Managed/UI/UIInstancePool.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
// The generic definition and the release callback every instance shares.
struct PooledLists_1 : System::Object
{
    // Empties the list (any element type); System.NullReferenceException for null.
    static void ClearOnRelease(System::Collections::Generic::List_1* list);
    // A new callback of the given delegate class over ClearOnRelease.
    static System::MulticastDelegate* NewClearCallback(TorvicClass* callbackClass);
};

template <class T> struct PooledLists
{
    using ListOfT = System::Collections::Generic::List<T>;
    using Pool = InstancePool<ListOfT*>;

    static ListOfT* Get() { return ThePool()->Get(); }
    static void Release(ListOfT* list) { ThePool()->Release(list); }

    // The class constructor's pool, made on first use.
    static Pool* ThePool()
    {
        static Pool* const s_Pool = Pool::New(
            nullptr, static_cast<typename Pool::Callback*>(PooledLists_1::NewClearCallback(Pool::CallbackClass())));
        return s_Pool;
    }
};
} // namespace Managed::VorunEngine::UI
