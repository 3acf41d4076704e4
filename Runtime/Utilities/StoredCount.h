#pragma once
// The one check of counts and sizes read from stored data against the input that remains: a
// reader asks whether a count fits before it sizes anything by it, and reserves no more than the
// bytes left can fill, so a small damaged file cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>

// Whether count elements of at least minElementSize bytes each fit in bytesLeft bytes; a
// negative count never fits, elements of no bytes always do (their caller bounds their number).
constexpr bool CountFitsInBytes(int64_t count, size_t minElementSize, uint64_t bytesLeft)
{
    if (count < 0)
        return false;
    return minElementSize == 0 || static_cast<uint64_t>(count) <= bytesLeft / minElementSize;
}

// The capacity to reserve for storedCount elements: at most as many as bytesLeft can hold.
// Elements of no bytes reserve nothing ahead.
constexpr size_t ReservableCount(uint64_t storedCount, size_t minElementSize, uint64_t bytesLeft)
{
    if (minElementSize == 0)
        return 0;
    const uint64_t fitting = bytesLeft / minElementSize;
    const uint64_t count = storedCount < fitting ? storedCount : fitting;
    return count < SIZE_MAX ? static_cast<size_t>(count) : SIZE_MAX;
}
