#include "Modules/ParticleSystem/ParticleCountEstimate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
// The most burst particles alive at once: each burst with the ones that follow it within a lifetime.
double LargestOverlappingBursts(const EmissionModule& emission, float lifetime)
{
    const int count = std::clamp(emission.m_BurstCount, 0, EmissionModule::kMaxBursts);
    double largest = 0.0;
    for (int i = 0; i < count; ++i)
    {
        double sum = emission.m_Bursts[i].countCurve.scalar;
        for (int j = i + 1; j < count && emission.m_Bursts[j].time <= emission.m_Bursts[i].time + lifetime; ++j)
            sum += emission.m_Bursts[j].countCurve.scalar;
        largest = std::max(largest, sum);
    }
    return largest;
}
} // namespace

uint64_t EstimateMaxParticleCount(const ParticleSystemModules& modules)
{
    const float lifetime = GetMinMax(modules.initialModule.startLifetime).maximum;
    const float rate = GetMinMax(modules.emissionModule.rateOverTime).maximum;
    const float distanceRate = GetMinMax(modules.emissionModule.rateOverDistance).maximum;
    const double steady = std::ceil(double(lifetime) * (double(rate) + double(distanceRate)));
    const double total = steady + LargestOverlappingBursts(modules.emissionModule, lifetime);
    // Unbounded or meaningless settings estimate nothing rather than wrap around.
    if (!(total > 0.0))
        return 0;
    return total >= 1.8e19 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(total);
}
