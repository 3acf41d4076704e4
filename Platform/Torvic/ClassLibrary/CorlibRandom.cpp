/*
 * Produces a repeatable pseudo-random sequence by subtracting entries of a 56-slot table, of which
 * slots 1 to 55 are used. Construct fills and mixes the table from a seed, and must run before any
 * sampling. InternalSample makes each raw number and advances two cursors; Sample scales it to a
 * fraction, and the Next overloads scale that to a range. Each draw changes the table and cursors
 * without a lock.
 */
#include "Platform/Torvic/ClassLibrary/CorlibRandom.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <climits>
#include <cstdlib>
#include <ctime>

namespace Managed::System
{
namespace
{
constexpr int32_t kRandomBig = INT32_MAX;
constexpr int32_t kRandomSeed = 161803398;

// The generator's arithmetic wraps, as unchecked managed arithmetic does.
int32_t WrappingSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

void Random::Construct()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds of the monotonic clock cut to 32 bits, so instances built within the same
    // millisecond get the same sequence.
    Construct(static_cast<int32_t>(static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000)));
}

void Random::Construct(int32_t Seed)
{
    SeedArray = Collections::Generic::TorvicNewArrayOf<int32_t>(56);
    int32_t* seeds = &TorvicArrayAt(SeedArray, 0);
    // The absolute value of INT32_MIN does not fit in an int32_t, so INT32_MAX stands in for it.
    // Seeds n and -n give the same sequence.
    const int32_t subtraction = Seed == INT32_MIN ? INT32_MAX : std::abs(Seed);
    int32_t mj = WrappingSubtract(kRandomSeed, subtraction);
    seeds[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i)
    {
        // 21 and 55 share no factor, so i from 1 to 54 reaches each of the slots 1 to 54 once, in
        // the order 21, 42, 8 and so on.
        const int32_t ii = (21 * i) % 55;
        seeds[ii] = mk;
        mk = WrappingSubtract(mj, mk);
        if (mk < 0)
            mk += kRandomBig;
        mj = seeds[ii];
    }
    for (int32_t k = 1; k < 5; ++k)
        for (int32_t i = 1; i < 56; ++i)
        {
            // The partner lies 31 slots ahead, wrapping from 55 to 1: slot 1 uses 32, slot 24 uses
            // 55 and slot 25 uses 1. Updating in place matters, as later slots read values already
            // mixed in this pass.
            seeds[i] = WrappingSubtract(seeds[i], seeds[1 + (i + 30) % 55]);
            if (seeds[i] < 0)
                seeds[i] += kRandomBig;
        }
    inext = 0;
    inextp = 21;
}

int32_t Random::InternalSample()
{
    int32_t* seeds = &TorvicArrayAt(SeedArray, 0);
    int32_t locINext = inext + 1;
    // Wraps to 1, not 0, because slot 0 is not part of the sequence.
    if (locINext >= 56)
        locINext = 1;
    int32_t locINextp = inextp + 1;
    if (locINextp >= 56)
        locINextp = 1;
    int32_t result = WrappingSubtract(seeds[locINext], seeds[locINextp]);
    // From two slots in 0 to INT32_MAX, this and the next step bring the result into 0 to
    // INT32_MAX - 1, which keeps Sample below 1.
    if (result == kRandomBig)
        --result;
    if (result < 0)
        result += kRandomBig;
    seeds[locINext] = result;
    inext = locINext;
    inextp = locINextp;
    return result;
}

double Random::Sample() { return InternalSample() * (1.0 / kRandomBig); }

// Uses two draws, the second choosing the sign, to get about twice as many distinct values as
// Sample. The shift moves the result to 0 to 2 * INT32_MAX - 2, and the divisor is one more, so 1
// is never reached.
double Random::SampleForLargeRange()
{
    int32_t result = InternalSample();
    if (InternalSample() % 2 == 0)
        result = -result;
    double d = result;
    d += INT32_MAX - 1;
    d /= 2.0 * INT32_MAX - 1;
    return d;
}

int32_t Random::Next() { return InternalSample(); }

int32_t Random::Next(int32_t maxValue)
{
    if (maxValue < 0)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(),
                    "'maxValue' must be greater than zero.\nParameter name: maxValue");
    // Truncation leaves maxValue out: a sample of 0.57 with 10 gives 5. A maxValue of 0 gives 0.
    return static_cast<int32_t>(Sample() * maxValue);
}

int32_t Random::Next(int32_t minValue, int32_t maxValue)
{
    if (minValue > maxValue)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(),
                    "'minValue' cannot be greater than maxValue.\nParameter name: minValue");
    // Widened first because the difference can exceed int32_t: from -2000000000 to 2000000000 it
    // is 4000000000, which takes the large-range path. Equal bounds give 0 and so return minValue.
    const int64_t range = int64_t{maxValue} - minValue;
    if (range <= INT32_MAX)
        return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
    return static_cast<int32_t>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) + minValue);
}

Random* Random::New(int32_t seed)
{
    auto* random = reinterpret_cast<Random*>(torvic_object_new(TorvicClassOf<Random>()));
    if (random == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    random->Construct(seed);
    return random;
}

TORVIC_CLASS(kTorvicCorlib, Random, Object, "System", "Random", kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("inext", &Random::inext, kTorvicFieldPrivate);
    Field("inextp", &Random::inextp, kTorvicFieldPrivate);
    Field("SeedArray", &Random::SeedArray, kTorvicFieldPrivate);
    // The casts here and below pick one overload each, as the bare name would be ambiguous.
    Constructor<static_cast<void (Random::*)()>(&Random::Construct)>();
    Constructor<static_cast<void (Random::*)(int32_t)>(&Random::Construct)>();
    Virtual<static_cast<int32_t (Random::*)()>(&Random::Next)>("Next");
    Virtual<static_cast<int32_t (Random::*)(int32_t)>(&Random::Next)>("Next");
    Virtual<static_cast<int32_t (Random::*)(int32_t, int32_t)>(&Random::Next)>("Next");
    Virtual<&Random::NextDouble>("NextDouble");
    Virtual<&Random::Sample>("Sample", kTorvicMethodFamily);
}
} // namespace Managed::System
