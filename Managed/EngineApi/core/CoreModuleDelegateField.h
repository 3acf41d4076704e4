#pragma once
// The lock-free subscription step of the engine API's events: a delegate field replaced with
// compare-and-swap, again when another writer got in between, so concurrent subscriptions are
// never lost.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <atomic>

namespace Managed::VorunEngine
{
// Stores `change(current)` in the field. A result of another class than `fieldClass` raises
// System.InvalidCastException naming both classes and leaves the field as it was.
template <class Field, class Change> void SwapDelegateField(Field*& field, TorvicClass* fieldClass, Change change)
{
    std::atomic_ref<Field*> slot(field);
    Field* current = slot.load();
    for (;;)
    {
        System::Delegate* next = change(current);
        if (next != nullptr && next->klass != fieldClass)
            RaiseInvalidCast(next->klass, fieldClass);
        if (slot.compare_exchange_weak(current, static_cast<Field*>(next)))
            return;
    }
}

// A field of the delegate class Handler.
template <class Handler, class Change> void SwapDelegateField(Handler*& field, Change change)
{
    SwapDelegateField(field, TorvicClassOf<Handler>(), change);
}

template <class Handler> void CombineIntoDelegateField(Handler*& field, Handler* value)
{
    SwapDelegateField(field, [value](Handler* current) { return System::Delegate::Combine(current, value); });
}

template <class Handler> void RemoveFromDelegateField(Handler*& field, Handler* value)
{
    SwapDelegateField(field, [value](Handler* current) { return System::Delegate::Remove(current, value); });
}
} // namespace Managed::VorunEngine
