#pragma once
// Enumerable.OrderBy(...).ThenBy(...).ToList() over a List<T>: a new list of the same items sorted
// by the given order, items that compare equal keeping their relative order. The source list is
// left as it was.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <algorithm>

namespace Managed::System::Collections::Generic
{
// before(a, b): a sorts before b.
template <class T, class Before> List<T>* TorvicStableSorted(List<T>* source, Before before)
{
    if (source == nullptr)
        TorvicRaiseArgumentNull("source");
    const int32_t count = source->_size;
    List<T>* sorted = List<T>::New(count);
    for (int32_t i = 0; i < count; ++i)
        sorted->Add(TorvicArrayAt(source->Items(), i));
    if (count > 1)
    {
        T* first = &TorvicArrayAt(sorted->Items(), 0);
        std::stable_sort(first, first + count, before);
    }
    return sorted;
}
} // namespace Managed::System::Collections::Generic
