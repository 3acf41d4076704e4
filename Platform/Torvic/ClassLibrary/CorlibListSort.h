#pragma once
// List<T>.Sort(Comparison<T>): an unstable in-place sort of the list's items (heap sort, so a
// comparison that answers inconsistently can misorder but never reads outside the items).
// System.ArgumentNullException for a null comparison; an exception from the comparison leaves
// the items in some order of the same elements.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"

#include <utility>

namespace Managed::System::Collections::Generic
{
template <class T> void TorvicSortList(List<T>* list, Comparison_1* comparison)
{
    if (comparison == nullptr)
        TorvicRaiseArgumentNull("comparison");
    TorvicArrayOf<T>* items = list->Items();
    const int32_t count = list->_size;
    const auto less = [&](int32_t a, int32_t b)
    { return TorvicCallComparison(comparison, TorvicArrayAt(items, a), TorvicArrayAt(items, b)) < 0; };
    const auto siftDown = [&](int32_t root, int32_t end)
    {
        for (int32_t child = 2 * root + 1; child < end; root = child, child = 2 * root + 1)
        {
            if (child + 1 < end && less(child, child + 1))
                ++child;
            if (!less(root, child))
                return;
            std::swap(TorvicArrayAt(items, root), TorvicArrayAt(items, child));
        }
    };
    for (int32_t i = count / 2 - 1; i >= 0; --i)
        siftDown(i, count);
    for (int32_t end = count - 1; end > 0; --end)
    {
        std::swap(TorvicArrayAt(items, 0), TorvicArrayAt(items, end));
        siftDown(0, end);
    }
    ++list->_version;
}
} // namespace Managed::System::Collections::Generic
