#include "Platform/Torvic/ClassLibrary/CorlibRandom.h"

#include "Platform/Torvic/TorvicInternal.h"

#include <limits>

namespace Managed::System
{
namespace
{
constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeed = 161803398;

// Managed arithmetic is unchecked: a difference out of range wraps around.
int32_t Minus(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

void Random::Construct(int32_t Seed)
{
    SeedArray = reinterpret_cast<TorvicArrayOf<int32_t>*>(torvic_array_new(TorvicClassOf<int32_t>(), kSeeds));
    if (SeedArray == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    int32_t* seeds = reinterpret_cast<int32_t*>(reinterpret_cast<TorvicArray*>(SeedArray)->elements);
    const int32_t subtraction = Seed == std::numeric_limits<int32_t>::min() ? kBig : (Seed < 0 ? -Seed : Seed);
    int32_t mj = Minus(kSeed, subtraction);
    seeds[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i)
    {
        const int32_t ii = (21 * i) % 55;
        seeds[ii] = mk;
        mk = Minus(mj, mk);
        if (mk < 0)
            mk += kBig;
        mj = seeds[ii];
    }
    for (int32_t k = 1; k < 5; ++k)
        for (int32_t i = 1; i < 56; ++i)
        {
            seeds[i] = Minus(seeds[i], seeds[1 + (i + 30) % 55]);
            if (seeds[i] < 0)
                seeds[i] += kBig;
        }
    inext = 0;
    inextp = 21;
}

int32_t Random::InternalSample()
{
    int32_t* seeds = reinterpret_cast<int32_t*>(reinterpret_cast<TorvicArray*>(SeedArray)->elements);
    if (++inext >= kSeeds)
        inext = 1;
    if (++inextp >= kSeeds)
        inextp = 1;
    int32_t value = Minus(seeds[inext], seeds[inextp]);
    if (value == kBig)
        --value;
    if (value < 0)
        value += kBig;
    seeds[inext] = value;
    return value;
}

int32_t Random::Next() { return InternalSample(); }

double Random::NextDouble() { return InternalSample() * (1.0 / kBig); }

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
    Constructor<&Random::Construct>();
    Virtual<&Random::Next>("Next");
    Virtual<&Random::NextDouble>("NextDouble");
    Method<&Random::InternalSample>("InternalSample", kTorvicMethodPrivate);
}
} // namespace Managed::System
