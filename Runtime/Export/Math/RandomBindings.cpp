// The native side of the managed VorunEngine.Random, over the engine's one global generator.
// Main thread (the generator has no lock).
#include "Runtime/Math/Random.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
// f in [0, 1]: max when f is 0, min when it is 1.
float Range(float min, float max)
{
    const float f = GetGlobalRand().GetFloat();
    return f * min + (1.0f - f) * max;
}

// The span and the offset are taken on unsigned 32 bits, so the full int32 range neither
// overflows nor leaves it. Equal bounds leave the generator alone.
int32_t RandomRangeInt(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    const uint32_t low = static_cast<uint32_t>(min);
    const uint32_t high = static_cast<uint32_t>(max);
    const uint32_t r = GetGlobalRand().Get();
    if (min < max)
        return static_cast<int32_t>(low + r % (high - low));
    return static_cast<int32_t>(low - r % (low - high));
}

const InternalCallDefinition kRandomCalls[] = {
    {"VorunEngine.Random::Range", reinterpret_cast<const void*>(&Range)},
    {"VorunEngine.Random::RandomRangeInt", reinterpret_cast<const void*>(&RandomRangeInt)},
};
const InternalCallTable g_RandomCalls(0, kRandomCalls, std::size(kRandomCalls));
} // namespace
