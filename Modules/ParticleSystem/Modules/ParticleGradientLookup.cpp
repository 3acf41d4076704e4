/*
 * Gives four times their gradient colours in one pass over the table, whose times must rise. Both
 * modes fill the result with white, then a shared walk hands entries to each lane in order; a
 * later entry overwrites an earlier one, so the last one taken decides. Blending starts at entry 1
 * because it mixes each entry with the one before.
 */
#include "Modules/ParticleSystem/Modules/ParticleGradientLookup.h"

#include <algorithm>

namespace
{
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);

int32_t TableCount(const OptimizedGradient& table)
{
    return std::clamp(table.count, 1, OptimizedGradient::kMaxEntries);
}

template <typename Take> void Walk(const OptimizedGradient& table, int32_t start, const float t[4], Take take)
{
    const int32_t n = TableCount(table);
    int32_t k = start;
    for (; k < n; ++k)
    {
        // Entries below all four times are skipped; if no lane meets an entry, take is never
        // called and the caller's fill stays.
        bool any = false;
        for (int lane = 0; lane < 4; ++lane)
            any = any || t[lane] <= table.times[k];
        if (any)
            break;
    }
    bool done[4] = {false, false, false, false};
    for (; k < n && !(done[0] && done[1] && done[2] && done[3]); ++k)
        for (int lane = 0; lane < 4; ++lane)
        {
            if (done[lane])
                continue;
            take(lane, k);
            // Strictly above: with times 0, 0.5, 1 a lane at 0.5 takes entry 1, then entry 2, and
            // stops there.
            done[lane] = table.times[k] > t[lane];
        }
}
} // namespace

ColorRGBA32 BlendColorsByWeight(ColorRGBA32 a, ColorRGBA32 b, int32_t weight)
{
    ColorRGBA32 out;
    for (int c = 0; c < 4; ++c)
    {
        const int16_t difference = static_cast<int16_t>(static_cast<int16_t>(b[c]) - static_cast<int16_t>(a[c]));
        // Weight 255 ends just short of b: from 0 to 255 it gives (65025 + 128) >> 8 = 254.
        out[c] = static_cast<uint8_t>(a[c] + ((difference * weight + 128) >> 8));
    }
    return out;
}

void EvaluateLookupBlend4(const OptimizedGradient& table, const float t[4], ColorRGBA32 out[4])
{
    std::fill(out, out + 4, kWhite);
    Walk(table, 1, t,
         [&](int lane, int32_t k)
         {
             // The weight is kept to 0..255 before the integer conversion (NaN gives 0).
             const float span = std::min(1.0f, std::max(0.0f, t[lane] - table.times[k - 1]));
             const float weight = span * table.invDeltas[k] * 255.0f;
             const float kept = !(weight > 0.0f) ? 0.0f : std::min(weight, 255.0f);
             out[lane] = BlendColorsByWeight(table.colors[k - 1], table.colors[k], static_cast<int32_t>(kept));
         });
}

void EvaluateLookupFixed4(const OptimizedGradient& table, const float t[4], ColorRGBA32 out[4])
{
    std::fill(out, out + 4, kWhite);
    Walk(table, 0, t, [&](int lane, int32_t k) { out[lane] = table.colors[k]; });
}
