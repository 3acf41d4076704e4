#include "Runtime/Camera/CullingGroupJobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if VORUN_GEOMETRY_HAS_SSE
#include <emmintrin.h>
#endif

namespace
{
// Four spheres in lanes.
struct SphereLanes
{
#if VORUN_GEOMETRY_HAS_SSE
    __m128 x, y, z, r;
#else
    float x[4], y[4], z[4], r[4];
#endif
};

SphereLanes LoadSpheres(const Vector4f* spheres)
{
    SphereLanes lanes;
#if VORUN_GEOMETRY_HAS_SSE
    __m128 a = _mm_loadu_ps(&spheres[0].x), b = _mm_loadu_ps(&spheres[1].x);
    __m128 c = _mm_loadu_ps(&spheres[2].x), d = _mm_loadu_ps(&spheres[3].x);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    lanes = {a, b, c, d};
#else
    for (int j = 0; j < 4; ++j)
    {
        lanes.x[j] = spheres[j].x;
        lanes.y[j] = spheres[j].y;
        lanes.z[j] = spheres[j].z;
        lanes.r[j] = spheres[j].w;
    }
#endif
    return lanes;
}

// Bit j set when sphere j is inside every plane: n.c + d >= -r for all of them.
uint32_t VisibleMask(const SphereLanes& s, const PackedPlaneGroup* planes, int32_t paddedPlaneCount)
{
#if VORUN_GEOMETRY_HAS_SSE
    const __m128 negativeRadius = _mm_sub_ps(_mm_setzero_ps(), s.r);
    __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int32_t p = 0; p < paddedPlaneCount; ++p)
    {
        const PackedPlaneGroup& group = planes[p / 4];
        const int lane = p % 4;
        __m128 distance =
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(group.a[lane]), s.x), _mm_mul_ps(_mm_set1_ps(group.b[lane]), s.y));
        distance =
            _mm_add_ps(_mm_add_ps(distance, _mm_mul_ps(_mm_set1_ps(group.c[lane]), s.z)), _mm_set1_ps(group.d[lane]));
        inside = _mm_and_ps(inside, _mm_cmpge_ps(distance, negativeRadius));
    }
    return uint32_t(_mm_movemask_ps(inside));
#else
    uint32_t mask = 0;
    for (int j = 0; j < 4; ++j)
    {
        bool inside = true;
        for (int32_t p = 0; p < paddedPlaneCount && inside; ++p)
        {
            const PackedPlaneGroup& group = planes[p / 4];
            const int lane = p % 4;
            const float distance =
                group.a[lane] * s.x[j] + group.b[lane] * s.y[j] + group.c[lane] * s.z[j] + group.d[lane];
            inside = distance >= -s.r[j];
        }
        mask |= inside ? 1u << j : 0u;
    }
    return mask;
#endif
}

// The band of sphere j: how many thresholds |c - reference|^2 - r^2 exceeds (lane j of each).
void Bands(const SphereLanes& s, const CullingGroupJobGroup& group, uint8_t out[4])
{
#if VORUN_GEOMETRY_HAS_SSE
    const __m128 dx = _mm_sub_ps(s.x, _mm_set1_ps(group.reference.x));
    const __m128 dy = _mm_sub_ps(s.y, _mm_set1_ps(group.reference.y));
    const __m128 dz = _mm_sub_ps(s.z, _mm_set1_ps(group.reference.z));
    __m128 value = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    value = _mm_sub_ps(value, _mm_mul_ps(s.r, s.r));
    __m128i band = _mm_setzero_si128();
    for (uint32_t t = 0; t < group.thresholdCount; ++t)
        band = _mm_sub_epi32(band, _mm_castps_si128(_mm_cmpgt_ps(value, _mm_loadu_ps(&group.thresholds[t].x))));
    alignas(16) int32_t bands[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(bands), band);
    for (int j = 0; j < 4; ++j)
        out[j] = uint8_t(bands[j]);
#else
    for (int j = 0; j < 4; ++j)
    {
        const float dx = s.x[j] - group.reference.x, dy = s.y[j] - group.reference.y, dz = s.z[j] - group.reference.z;
        const float value = dx * dx + dy * dy + dz * dz - s.r[j] * s.r[j];
        uint32_t band = 0;
        for (uint32_t t = 0; t < group.thresholdCount; ++t)
            band += value > group.thresholds[t][j] ? 1u : 0u;
        out[j] = uint8_t(band);
    }
#endif
}

// Up to four spheres from `spheres`; `states` has `count` bytes.
void CullFour(const CullingGroupJobGroup& group, const PackedPlaneGroup* planes, int32_t paddedPlaneCount,
              const Vector4f* spheres, uint8_t* states, uint32_t count)
{
    const SphereLanes lanes = LoadSpheres(spheres);
    uint8_t result[4];
    if ((group.work & kCullingGroupWorkBands) != 0)
        Bands(lanes, group, result);
    else
        std::memcpy(result, states, count);
    if ((group.work & kCullingGroupWorkVisibility) != 0)
    {
        const uint32_t visible = VisibleMask(lanes, planes, paddedPlaneCount);
        for (uint32_t j = 0; j < count; ++j)
            result[j] = uint8_t((result[j] & kCullingGroupBandMask) | ((visible >> j) & 1u ? 0x80u : 0u));
    }
    for (uint32_t j = 0; j < count; ++j)
    {
        if (group.clamp && (result[j] & kCullingGroupBandMask) >= group.thresholdCount)
            result[j] &= kCullingGroupBandMask;
        states[j] = result[j];
    }
}
} // namespace

void PlanCullingGroupJobs(const CullingGroupJobGroup* groups, uint32_t groupCount, int32_t jobCount,
                          CullingGroupJobPlan& plan)
{
    plan.subRanges.clear();
    plan.jobCount = 0;
    uint64_t total = 0;
    for (uint32_t g = 0; g < groupCount; ++g)
        total += groups[g].sphereCount;
    if (total == 0 || jobCount <= 0)
        return;
    jobCount = std::min(jobCount, kMaxJobsPerSplit);
    plan.spheresPerJob = uint32_t(std::ceil(double(total) / double(jobCount)));
    uint32_t room = plan.spheresPerJob;
    plan.jobStarts[0] = 0;
    int32_t job = 0;
    for (uint32_t g = 0; g < groupCount; ++g)
    {
        uint32_t first = 0;
        while (first < groups[g].sphereCount)
        {
            const uint32_t count = std::min(room, groups[g].sphereCount - first);
            plan.subRanges.push_back({g, first, count});
            first += count;
            room -= count;
            if (room == 0)
            {
                plan.jobStarts[++job] = uint32_t(plan.subRanges.size());
                room = plan.spheresPerJob;
            }
        }
    }
    if (room != plan.spheresPerJob)
        plan.jobStarts[++job] = uint32_t(plan.subRanges.size());
    plan.jobCount = job;
}

void CullCullingGroupRange(const CullingGroupJobGroup& group, const PackedPlaneGroup* planes, int32_t paddedPlaneCount,
                           uint32_t first, uint32_t count)
{
    uint8_t* states = group.states + first;
    if (group.work == 0)
    {
        for (uint32_t i = 0; i < count; ++i)
            states[i] &= kCullingGroupBandMask;
        return;
    }
    const Vector4f* spheres = group.spheres + first;
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
        CullFour(group, planes, paddedPlaneCount, spheres + i, states + i, 4);
    if (i < count)
    {
        // The last one to three spheres go through a four-sphere buffer; only their bytes are written.
        Vector4f buffer[4] = {};
        std::copy(spheres + i, spheres + count, buffer);
        CullFour(group, planes, paddedPlaneCount, buffer, states + i, count - i);
    }
}
