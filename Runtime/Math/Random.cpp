/*
 * Owns the process-wide generator, reseeds it from the clock through a start-up registration, and
 * seeds the four lanes of Rand4 from separate Rand instances.
 */
#include "Runtime/Math/Random.h"

#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <ctime>

namespace
{
constinit Rand g_GlobalRand(0);

void SeedGlobalRand(void*) { g_GlobalRand.SetSeed(static_cast<uint32_t>(std::time(nullptr))); }

RegisterRuntimeInitializeAndCleanup g_GlobalRandRegistration(SeedGlobalRand, nullptr);
} // namespace

void Rand4::SetSeed(Rand4& state, uint32_t seed)
{
    for (uint32_t lane = 0; lane < 4; ++lane)
    {
        // Seed 10 gives lane seeds 10, 377, 744 and 1111; large seeds wrap modulo 2^32.
        Rand r(seed + 367u * lane);
        state.x[lane] = r.x;
        state.y[lane] = r.y;
        state.z[lane] = r.z;
        state.w[lane] = r.w;
    }
}

Rand& GetGlobalRand()
{
    VORUN_ASSERT_MAIN_THREAD();
    return g_GlobalRand;
}
