#pragma once
// Quillo.QLR_ListPool<T>: the package's process-wide pool of reusable lists per element type. Get
// hands out an empty list, Release gives it back emptied. It shares the UI system's pooled lists of
// the same element type. Main thread; no locking.
#include "Managed/UI/UIPooledLists.h"

namespace Managed::Quillo
{
struct QLR_ListPool_1 : System::Object
{
};

template <class T> struct QLR_ListPool : QLR_ListPool_1
{
    using ListOfT = System::Collections::Generic::List<T>;

    static ListOfT* Get() { return VorunEngine::UI::PooledLists<T>::Get(); }
    static void Release(ListOfT* list) { VorunEngine::UI::PooledLists<T>::Release(list); }
};
} // namespace Managed::Quillo
