#pragma once
// Quillo.QLR_TagStack<T>: the values of one kind of nestable tag, over a fixed array its owner
// hands over. Slot 0 holds the value outside every tag; Remove never takes it away. A copy shares
// the array and keeps its own index. Only Push grows the array. Main thread, owned by one text.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/Quillo/MaterialReference.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <cstring>

namespace Managed::Quillo
{
template <class T> struct QLR_TagStack
{
    TorvicArrayOf<T>* items;
    int32_t index;
    int32_t capacity;
    T defaultItem;

    void Construct(TorvicArrayOf<T>* tagStack)
    {
        items = tagStack;
        index = 0;
        capacity = TorvicArrayLength(tagStack);
        defaultItem = T{};
    }
    void Clear() { index = 0; }
    void SetDefault(T item)
    {
        TorvicArrayAt(items, 0) = item;
        index = 1;
    }
    // A full array drops the item.
    void Add(T item)
    {
        if (index < TorvicArrayLength(items))
            TorvicArrayAt(items, index++) = item;
    }
    T Remove()
    {
        --index;
        if (index <= 0)
        {
            index = 1;
            return TorvicArrayAt(items, 0);
        }
        return TorvicArrayAt(items, index - 1);
    }
    void Push(T item)
    {
        if (index == capacity)
        {
            capacity = index == 0 ? 4 : 2 * index;
            Grow();
        }
        TorvicArrayAt(items, index++) = item;
    }
    T Pop()
    {
        if (index == 0)
            return T{};
        --index;
        T item = TorvicArrayAt(items, index);
        TorvicArrayAt(items, index) = defaultItem;
        return item;
    }
    T CurrentItem() { return index > 0 ? TorvicArrayAt(items, index - 1) : TorvicArrayAt(items, 0); }
    T PreviousItem() { return index > 1 ? TorvicArrayAt(items, index - 2) : TorvicArrayAt(items, 0); }

  private:
    // A new array of the same class and of length `capacity`, holding the old contents.
    void Grow()
    {
        TorvicArray* old = reinterpret_cast<TorvicArray*>(items);
        if (old == nullptr)
            TorvicRaiseNullReference();
        TorvicArray* grown = torvic_array_new_specific(old->klass, static_cast<uint64_t>(capacity));
        if (grown == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        const uint64_t kept = old->length < grown->length ? old->length : grown->length;
        std::memcpy(grown->elements, old->elements, kept * sizeof(T));
        items = reinterpret_cast<TorvicArrayOf<T>*>(grown);
    }
};

} // namespace Managed::Quillo
