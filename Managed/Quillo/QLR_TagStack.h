#pragma once
// Quillo.QLR_TagStack<T>: the values of one kind of nestable tag, over a fixed array its owner
// hands over. Slot 0 holds the value outside every tag; Remove never takes it away. A copy shares
// the array and keeps its own index. Only Push grows the array. Main thread, owned by one text.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/Quillo/MaterialReference.h"
#include "Managed/Quillo/QuilloArrayResize.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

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
            QuilloArrayResize(items, capacity);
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
};
} // namespace Managed::Quillo
