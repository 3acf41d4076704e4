#pragma once
// System.Random: the class library's subtractive generator (Knuth's), the same sequence for the
// same seed. The seedless constructor seeds from the monotonic clock's milliseconds.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System
{
struct Random : Object
{
    int32_t inext;
    int32_t inextp;
    TorvicArrayOf<int32_t>* SeedArray;

    void Construct();
    void Construct(int32_t Seed);
    // [0, Int32.MaxValue), [0, maxValue) and [minValue, maxValue); ArgumentOutOfRangeException for
    // a negative maxValue or minValue above maxValue.
    int32_t Next();
    int32_t Next(int32_t maxValue);
    int32_t Next(int32_t minValue, int32_t maxValue);
    double NextDouble() { return Sample(); }
    static Random* New(int32_t seed);
    // [0, 1).
    double Sample();

  private:
    int32_t InternalSample();
    double SampleForLargeRange();
};
} // namespace Managed::System
