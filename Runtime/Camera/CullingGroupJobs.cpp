/*
 * Cuts the spheres of all groups into jobs and computes their state bytes, four spheres at a time.
 * PlanCullingGroupJobs fills the plan; each job then calls CullCullingGroupRange for its
 * sub-ranges. That function prepares the planes once per range and hands blocks of four to
 * CullFour, which has an SSE2 version and a scalar one. The band is settled before the clamp,
 * because the clamp depends on it. Sub-ranges do not overlap, so jobs need no lock for the state
 * bytes.
 */
#include "Runtime/Camera/CullingGroupJobs.h"

#include "Runtime/Culling/SceneCullingParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if VORUN_GEOMETRY_HAS_SSE
#include <emmintrin.h>
#endif

namespace
{
// Rounded up to whole packs, because planes come packed by four: a limit of 10 would give 12.
constexpr int32_t kMaxPackedPlanes = (kMaxCullingPlanes + 3) / 4 * 4;

#if VORUN_GEOMETRY_HAS_SSE
// What every four spheres of a range share, in lanes: the planes (the padding planes, which
// repeat the last one, dropped), the reference position and the state bits to keep.
struct RangeLanes
{
    __m128 a[kMaxPackedPlanes], b[kMaxPackedPlanes], c[kMaxPackedPlanes], d[kMaxPackedPlanes];
    int32_t planeCount = 0;
    __m128 referenceX, referenceY, referenceZ;
    __m128i thresholdCount;
};

// Takes plane indices, not pack indices, so neighbours in different packs compare too: plane 4 is
// lane 0 of pack 1, plane 3 is lane 3 of pack 0.
bool SamePlane(const PackedPlaneGroup* planes, int32_t p, int32_t q)
{
    const PackedPlaneGroup& x = planes[p / 4];
    const PackedPlaneGroup& y = planes[q / 4];
    return x.a[p % 4] == y.a[q % 4] && x.b[p % 4] == y.b[q % 4] && x.c[p % 4] == y.c[q % 4] && x.d[p % 4] == y.d[q % 4];
}

void PrepareLanes(const CullingGroupJobGroup& group, const PackedPlaneGroup* planes, int32_t paddedPlaneCount,
                  RangeLanes& lanes)
{
    for (int32_t p = 0; p < std::min(paddedPlaneCount, kMaxPackedPlanes); ++p)
    {
        // A plane that repeats the one before changes no answer (the padding lanes do).
        if (p > 0 && SamePlane(planes, p, p - 1))
            continue;
        const PackedPlaneGroup& packed = planes[p / 4];
        lanes.a[lanes.planeCount] = _mm_set1_ps(packed.a[p % 4]);
        lanes.b[lanes.planeCount] = _mm_set1_ps(packed.b[p % 4]);
        lanes.c[lanes.planeCount] = _mm_set1_ps(packed.c[p % 4]);
        lanes.d[lanes.planeCount] = _mm_set1_ps(packed.d[p % 4]);
        ++lanes.planeCount;
    }
    lanes.referenceX = _mm_set1_ps(group.reference.x);
    lanes.referenceY = _mm_set1_ps(group.reference.y);
    lanes.referenceZ = _mm_set1_ps(group.reference.z);
    lanes.thresholdCount = _mm_set1_epi32(int32_t(group.thresholdCount));
}

// All ones in lane j when sphere j is inside every plane: n.c + d >= -r for all of them.
__m128i VisibleLanes(const RangeLanes& lanes, __m128 x, __m128 y, __m128 z, __m128 r)
{
    // A sphere passes while any part of it reaches over the plane. For the plane x >= 0 and a
    // centre at x = -1 the distance is -1: radius 2 passes (-1 >= -2), radius 0.5 fails.
    const __m128 negativeRadius = _mm_sub_ps(_mm_setzero_ps(), r);
    __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int32_t p = 0; p < lanes.planeCount; ++p)
    {
        const __m128 distance = _mm_add_ps(_mm_add_ps(_mm_mul_ps(lanes.a[p], x), _mm_mul_ps(lanes.b[p], y)),
                                           _mm_add_ps(_mm_mul_ps(lanes.c[p], z), lanes.d[p]));
        inside = _mm_and_ps(inside, _mm_cmpge_ps(distance, negativeRadius));
    }
    return _mm_castps_si128(inside);
}

// The band of each lane: how many thresholds |c - reference|^2 - r^2 exceeds.
__m128i BandLanes(const RangeLanes& lanes, const CullingGroupJobGroup& group, __m128 x, __m128 y, __m128 z, __m128 r)
{
    const __m128 dx = _mm_sub_ps(x, lanes.referenceX);
    const __m128 dy = _mm_sub_ps(y, lanes.referenceY);
    const __m128 dz = _mm_sub_ps(z, lanes.referenceZ);
    __m128 value = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    // Thresholds are compared with a squared quantity, so no square root is needed. A centre 5
    // away with radius 3 gives 25 - 9 = 16; against thresholds 10 and 20 that is band 1. A
    // reference inside the sphere gives a negative value.
    value = _mm_sub_ps(value, _mm_mul_ps(r, r));
    __m128i band = _mm_setzero_si128();
    // A true comparison is all ones, which is -1 as an integer, so subtracting it adds one to the
    // band.
    for (uint32_t t = 0; t < group.thresholdCount; ++t)
        band = _mm_sub_epi32(band, _mm_castps_si128(_mm_cmpgt_ps(value, _mm_loadu_ps(&group.thresholds[t].x))));
    return band;
}

// Four spheres from `spheres` into `count` (1 to 4) state bytes.
void CullFour(const CullingGroupJobGroup& group, const RangeLanes& lanes, const Vector4f* spheres, uint8_t* states,
              uint32_t count)
{
    // All four spheres are loaded whatever count is, so the caller must supply four readable
    // entries. The transpose turns one sphere per register into one component per register.
    __m128 x = _mm_loadu_ps(&spheres[0].x), y = _mm_loadu_ps(&spheres[1].x);
    __m128 z = _mm_loadu_ps(&spheres[2].x), r = _mm_loadu_ps(&spheres[3].x);
    _MM_TRANSPOSE4_PS(x, y, z, r);
    const bool bands = (group.work & kCullingGroupWorkBands) != 0;
    const bool visibility = (group.work & kCullingGroupWorkVisibility) != 0;
    // Without band work a sphere keeps its band; without visibility work it is not visible.
    __m128i band;
    if (bands)
    {
        band = BandLanes(lanes, group, x, y, z, r);
    }
    else
    {
        // Only count bytes are read, since the bytes after them may belong to another job.
        // Zero-extending puts each old state in its own 32-bit lane, and the mask then drops the
        // old visible bit.
        uint32_t bytes = 0;
        std::memcpy(&bytes, states, count);
        const __m128i previous = _mm_unpacklo_epi16(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(bytes)), _mm_setzero_si128()), _mm_setzero_si128());
        band = _mm_and_si128(previous, _mm_set1_epi32(kCullingGroupBandMask));
    }
    __m128i visible = visibility ? _mm_and_si128(VisibleLanes(lanes, x, y, z, r), _mm_set1_epi32(kCullingGroupVisible))
                                 : _mm_setzero_si128();
    // With two thresholds, band 2 is past the last one and loses the visible bit, while bands 0
    // and 1 keep it.
    if (group.clamp)
        visible = _mm_and_si128(visible, _mm_cmplt_epi32(band, lanes.thresholdCount));
    const __m128i state = _mm_or_si128(band, visible);
    // The two packs narrow the 32-bit lanes to bytes, with sphere 0 in the lowest. The band has to
    // fit seven bits, or it would run into the visible bit.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(state, state), _mm_setzero_si128());
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(packed));
    std::memcpy(states, &bytes, count);
}
#else
struct RangeLanes
{
    const PackedPlaneGroup* planes;
    int32_t paddedPlaneCount;
};

void PrepareLanes(const CullingGroupJobGroup&, const PackedPlaneGroup* planes, int32_t paddedPlaneCount,
                  RangeLanes& lanes)
{
    lanes = {planes, std::min(paddedPlaneCount, kMaxPackedPlanes)};
}

// Four spheres in lanes.
struct SphereLanes
{
    float x[4], y[4], z[4], r[4];
};

SphereLanes LoadSpheres(const Vector4f* spheres)
{
    SphereLanes lanes;
    for (int j = 0; j < 4; ++j)
    {
        lanes.x[j] = spheres[j].x;
        lanes.y[j] = spheres[j].y;
        lanes.z[j] = spheres[j].z;
        lanes.r[j] = spheres[j].w;
    }
    return lanes;
}

// Bit j set when sphere j is inside every plane: n.c + d >= -r for all of them.
uint32_t VisibleMask(const SphereLanes& s, const PackedPlaneGroup* planes, int32_t paddedPlaneCount)
{
    uint32_t mask = 0;
    for (int j = 0; j < 4; ++j)
    {
        bool inside = true;
        // One failed plane ends the loop, so the repeated padding planes cost time only for
        // spheres that pass, and they change no result.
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
}

// The band of sphere j: how many thresholds |c - reference|^2 - r^2 exceeds (lane j of each).
void Bands(const SphereLanes& s, const CullingGroupJobGroup& group, uint8_t out[4])
{
    for (int j = 0; j < 4; ++j)
    {
        const float dx = s.x[j] - group.reference.x, dy = s.y[j] - group.reference.y, dz = s.z[j] - group.reference.z;
        const float value = dx * dx + dy * dy + dz * dz - s.r[j] * s.r[j];
        uint32_t band = 0;
        for (uint32_t t = 0; t < group.thresholdCount; ++t)
            band += value > group.thresholds[t][j] ? 1u : 0u;
        out[j] = uint8_t(band);
    }
}

// Four spheres from `spheres` into `count` (1 to 4) state bytes.
void CullFour(const CullingGroupJobGroup& group, const RangeLanes& lanes, const Vector4f* spheres, uint8_t* states,
              uint32_t count)
{
    const PackedPlaneGroup* planes = lanes.planes;
    const int32_t paddedPlaneCount = lanes.paddedPlaneCount;
    const SphereLanes sphereLanes = LoadSpheres(spheres);
    uint8_t result[4];
    if ((group.work & kCullingGroupWorkBands) != 0)
        Bands(sphereLanes, group, result);
    else
        std::memcpy(result, states, count);
    // CullCullingGroupRange does not come here with no work bits set, so a call without visibility
    // work has just computed fresh bands, whose visible bit is clear.
    if ((group.work & kCullingGroupWorkVisibility) != 0)
    {
        const uint32_t visible = VisibleMask(sphereLanes, planes, paddedPlaneCount);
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
#endif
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
    // Rounding up makes the spheres fit in at most jobCount jobs, which jobStarts has room for;
    // fewer may result. Five spheres for four jobs give ceil(1.25) = 2 per job, so three jobs of
    // 2, 2 and 1.
    plan.spheresPerJob = uint32_t(std::ceil(double(total) / double(jobCount)));
    uint32_t room = plan.spheresPerJob;
    plan.jobStarts[0] = 0;
    int32_t job = 0;
    for (uint32_t g = 0; g < groupCount; ++g)
    {
        uint32_t first = 0;
        // Groups of 5 and 3 spheres for two jobs give 4 per job: {0, 0, 4} fills job 0, then {0,
        // 4, 1} and {1, 0, 3} fill job 1, and jobStarts becomes 0, 1, 3. An empty group adds no
        // sub-range.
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
    // A job left partly filled still needs its end mark; if the last one was filled exactly, the
    // loop has already written it.
    if (room != plan.spheresPerJob)
        plan.jobStarts[++job] = uint32_t(plan.subRanges.size());
    plan.jobCount = job;
}

void CullCullingGroupRange(const CullingGroupJobGroup& group, const PackedPlaneGroup* planes, int32_t paddedPlaneCount,
                           uint32_t first, uint32_t count)
{
    uint8_t* states = group.states + first;
    // This is a group without thresholds that targets another camera: it keeps its band and is not
    // visible. Neither spheres nor planes are read.
    if (group.work == 0)
    {
        for (uint32_t i = 0; i < count; ++i)
            states[i] &= kCullingGroupBandMask;
        return;
    }
    const Vector4f* spheres = group.spheres + first;
    RangeLanes lanes;
    PrepareLanes(group, planes, paddedPlaneCount, lanes);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
        CullFour(group, lanes, spheres + i, states + i, 4);
    if (i < count)
    {
        // The last one to three spheres go through a four-sphere buffer; only their bytes are written.
        Vector4f buffer[4] = {};
        // The unused entries stay zero. Loading four spheres straight from the array could read
        // past its end.
        std::copy(spheres + i, spheres + count, buffer);
        CullFour(group, lanes, buffer, states + i, count - i);
    }
}
