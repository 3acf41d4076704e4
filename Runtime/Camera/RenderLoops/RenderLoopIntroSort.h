#pragma once
// The render loops' sort of pass and object lists: an unstable introsort. Short ranges are
// insertion-sorted, the pivot is a median of three (of three medians for long ranges), and a range
// that partitions badly too often is heap-sorted, so the worst case stays n log n. Plain function
// of the range; any thread.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace RenderLoopSort
{
// -1, 0 or 1 as a is before, level with or after b: one key of a comparator's chain.
template <typename T> int32_t Ascending(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// A float's bits, whose top byte orders non-negative distances coarsely.
inline uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

constexpr std::ptrdiff_t kInsertionSortMaxCount = 31;
constexpr std::ptrdiff_t kNintherMinCount = 65;

template <typename T, typename Less> void InsertionSort(T* first, T* last, Less& less)
{
    for (T* next = first + 1; next < last; ++next)
    {
        if (!less(*next, *(next - 1)))
            continue;
        T value = std::move(*next);
        T* hole = next;
        do
        {
            *hole = std::move(*(hole - 1));
            --hole;
        } while (hole > first && less(value, *(hole - 1)));
        *hole = std::move(value);
    }
}

template <typename T, typename Less> T* MedianOfThree(T* a, T* b, T* c, Less& less)
{
    if (less(*b, *a))
        std::swap(a, b);
    if (less(*c, *b))
        b = less(*c, *a) ? a : c;
    return b;
}

template <typename T, typename Less> T* ChoosePivot(T* first, T* last, Less& less)
{
    const std::ptrdiff_t count = last - first;
    T* mid = first + count / 2;
    T* back = last - 1;
    if (count < kNintherMinCount)
        return MedianOfThree(first, mid, back, less);
    const std::ptrdiff_t step = count / 8;
    T* low = MedianOfThree(first, first + step, first + 2 * step, less);
    T* middle = MedianOfThree(mid - step, mid, mid + step, less);
    T* high = MedianOfThree(back - 2 * step, back - step, back, less);
    return MedianOfThree(low, middle, high, less);
}

// Moves the pivot to its final place and returns it: nothing before it is greater, nothing after
// it is smaller.
template <typename T, typename Less> T* Partition(T* first, T* last, Less& less)
{
    std::swap(*first, *ChoosePivot(first, last, less));
    T* i = first + 1;
    T* j = last - 1;
    for (;;)
    {
        while (i <= j && less(*i, *first))
            ++i;
        while (i <= j && less(*first, *j))
            --j;
        if (i >= j)
            break;
        std::swap(*i, *j);
        ++i;
        --j;
    }
    std::swap(*first, *j);
    return j;
}

// `budget` partitions of the whole range may go before the rest is heap-sorted; each partition
// spends a quarter of what is left.
template <typename T, typename Less> void IntroSortRange(T* first, T* last, std::ptrdiff_t budget, Less& less)
{
    while (last - first > kInsertionSortMaxCount)
    {
        if (budget <= 0)
        {
            std::make_heap(first, last, less);
            std::sort_heap(first, last, less);
            return;
        }
        budget = budget / 2 + budget / 4;
        T* pivot = Partition(first, last, less);
        // The shorter side recursively, the longer one in the loop: the stack stays logarithmic.
        if (pivot - first < last - (pivot + 1))
        {
            IntroSortRange(first, pivot, budget, less);
            first = pivot + 1;
        }
        else
        {
            IntroSortRange(pivot + 1, last, budget, less);
            last = pivot;
        }
    }
    if (last - first > 1)
        InsertionSort(first, last, less);
}
} // namespace RenderLoopSort

template <typename T, typename Less> void IntroSort(T* first, T* last, Less less)
{
    RenderLoopSort::IntroSortRange(first, last, last - first, less);
}
