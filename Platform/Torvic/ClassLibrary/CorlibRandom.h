#pragma once
// System.Random: the class library's seeded pseudo-random generator (a subtractive generator over
// 55 seeds), so that one seed gives one sequence on every run. Not thread-safe.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System
{
struct Random : Object
{
    static constexpr int32_t kSeeds = 56;

    int32_t inext;
    int32_t inextp;
    TorvicArrayOf<int32_t>* SeedArray;

    void Construct(int32_t Seed);
    // In [0, 2147483647).
    int32_t Next();
    // In [0, 1).
    double NextDouble();
    static Random* New(int32_t seed);
    int32_t InternalSample();
};
} // namespace Managed::System
