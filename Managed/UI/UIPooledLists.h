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

// Each value-type T the UI system uses has its instance class, with its own statics and code:
// int32, Color32, Vector2, Vector3, Vector4 and UIVertex. Lists of references are only reached
// through the template, as static members of shared code could not tell the closed types apart.
template <class T> struct PooledLists : PooledLists_1
{
    using Element = T;
    using ListOfT = System::Collections::Generic::List<T>;
    using Pool = InstancePool<ListOfT*>;

    static inline typename Pool::Callback* s_ClearCallback = nullptr;
    static inline Pool* s_Pool = nullptr;

    static ListOfT* Get() { return ThePool()->Get(); }
    static void Release(ListOfT* list) { ThePool()->Release(list); }

    // The class constructor: the clear callback once, then the pool; the first use runs it.
    static void StaticConstruct()
    {
        if (s_Pool != nullptr)
            return;
        if (s_ClearCallback == nullptr)
            s_ClearCallback =
                static_cast<typename Pool::Callback*>(PooledLists_1::NewClearCallback(Pool::CallbackClass()));
        s_Pool = Pool::New(nullptr, s_ClearCallback);
    }
    static Pool* ThePool()
    {
        StaticConstruct();
        return s_Pool;
    }
};

template <class Builder> void DescribePooledLists(Builder& b)
{
    using L = typename Builder::Self;
    b.template GenericInstance<PooledLists_1, typename L::Element>();
    b.StaticField("pool", &L::s_Pool, kTorvicFieldPrivate);
    b.StaticField("clearCallback", &L::s_ClearCallback, kTorvicFieldPrivate);
    b.template Method<&L::Get>("Get");
    b.template Method<&L::Release>("Release");
    b.template Method<&PooledLists_1::ClearOnRelease>("ClearOnRelease", kTorvicMethodPrivate);
    b.template StaticConstructor<&L::StaticConstruct>();
}
} // namespace Managed::VorunEngine::UI
