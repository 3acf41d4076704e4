// SampleClipCurves of a 90-curve streamed clip (a key per curve every 1/30 s over 10 s) sampled
// forward at 60 Hz, against a straightforward Hermite evaluation of the same keys (binary search
// of the segment per curve, then the Hermite basis), in one process. Items are samples of all
// curves.
#include "Runtime/Animation/Vintral/ClipSampling.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kCurves = 90;
// 301 keys make 300 segments, with the last key at 300 / 30 = 10 seconds.
constexpr uint32_t kKeys = 301;
constexpr float kKeyStep = 1.0f / 30.0f;
// The last sample is at 599 / 60, about 9.98 seconds, so sampling stays inside the keyed range.
constexpr uint32_t kSamples = 600;
constexpr float kSampleStep = 1.0f / 60.0f;

struct HermiteKey
{
    float time, value, inSlope, outSlope;
};

// Holds the same curves twice: as keys for the Hermite loop and as a stream of words for the clip.
// The clip is given a pointer into the stream, so the stream must not change or move afterwards.
struct Scene
{
    std::vector<std::vector<HermiteKey>> curves;
    std::vector<uint32_t> stream;
    vintral::Clip clip;

    Scene()
    {
        curves.resize(kCurves);
        for (uint32_t c = 0; c < kCurves; ++c)
            for (uint32_t k = 0; k < kKeys; ++k)
            {
                const float t = float(k) * kKeyStep;
                // In and out slopes are equal at every key. The factor 1 + 0.01c makes each curve
                // run at its own speed, up to 1.89 for curve 89.
                const float slope = std::cos(t * (1.0f + 0.01f * float(c)));
                curves[c].push_back({t, std::sin(t * (1.0f + 0.01f * float(c))), slope, slope});
            }
        // Copies a float's bits unchanged into a word, since the stream mixes floats with
        // integers.
        auto word = [](float value)
        {
            uint32_t w;
            std::memcpy(&w, &value, sizeof(w));
            return w;
        };
        // The same segments as cubic coefficients from each key's time.
        for (uint32_t k = 0; k + 1 < kKeys; ++k)
        {
            // One frame per segment: start time, curve count, then five words per curve, namely
            // its index and four coefficients from the cubic term down to the constant. That is 2
            // + 90 * 5 = 452 words a frame and 135,600 in all.
            stream.push_back(word(curves[0][k].time));
            stream.push_back(kCurves);
            for (uint32_t c = 0; c < kCurves; ++c)
            {
                const HermiteKey& a = curves[c][k];
                const HermiteKey& b = curves[c][k + 1];
                const float dt = b.time - a.time;
                const float dv = b.value - a.value;
                // With u the time since key a, the segment is ((k0 * u + k1) * u + outSlope) * u +
                // value. For dt = 1, dv = 1 and flat slopes, k1 = 3 and k0 = -2, so u = 1 gives -2
                // + 3 = 1, the full step.
                const float k1 = (3.0f * dv / dt - 2.0f * a.outSlope - b.inSlope) / dt;
                const float k0 = (a.outSlope + b.inSlope - 2.0f * dv / dt) / (dt * dt);
                for (uint32_t w : {c, word(k0), word(k1), word(a.outSlope), word(a.value)})
                    stream.push_back(w);
            }
        }
        clip.m_StreamedClip.curveCount = kCurves;
        clip.m_StreamedClip.m_DataCount = uint32_t(stream.size());
        // The address is taken after the last push_back, because growing the vector can move its
        // storage.
        clip.m_StreamedClip.data.Set(stream.data());
    }
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

// Finds the segment by binary search on every call and keeps no position between calls. Times
// before the first key or from the last key on return that key's value. The keys must be sorted by
// time and not empty.
float EvaluateHermite(const std::vector<HermiteKey>& keys, float t)
{
    // Finds the first key later than t, so a time exactly on a key starts the segment after it,
    // with s = 0 and that key's value as the result.
    const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                        [](float time, const HermiteKey& key) { return time < key.time; });
    if (after == keys.begin())
        return keys.front().value;
    if (after == keys.end())
        return keys.back().value;
    const HermiteKey& a = *(after - 1);
    const HermiteKey& b = *after;
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Slopes are per second while s runs from 0 to 1, so they are scaled by dt. Halfway, at s =
    // 0.5, the values weigh 0.5 each and the scaled slopes 0.125 and -0.125.
    return h00 * a.value + h10 * dt * a.outSlope + h01 * b.value + h11 * dt * b.inSlope;
}

void BM_SampleClipCurves(benchmark::State& state)
{
    Scene& scene = GetScene();
    vintral::memory::RecordingAllocator allocator;
    // Cursor and output are created once and reused for all samples, so allocation stays out of
    // the timing. Both go back to the allocator that made them.
    vintral::ClipCursor* cursor = vintral::CreateClipCursor(scene.clip, kCurves, allocator);
    vintral::ClipSampleBuffer* output = vintral::CreateClipSampleBuffer(scene.clip, allocator);
    for (auto _ : state)
    {
        // Sampling from 0 again restarts the cursor.
        for (uint32_t s = 0; s < kSamples; ++s)
        {
            vintral::SampleClipCurves(scene.clip, float(s) * kSampleStep, *cursor, *output);
            benchmark::DoNotOptimize(output->m_Values[kCurves - 1]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    vintral::DestroyClipSampleBuffer(output, allocator);
    vintral::DestroyClipCursor(cursor, allocator);
}
BENCHMARK(BM_SampleClipCurves);

void BM_HermiteLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<float> output(kCurves);
    for (auto _ : state)
    {
        for (uint32_t s = 0; s < kSamples; ++s)
        {
            const float t = float(s) * kSampleStep;
            for (uint32_t c = 0; c < kCurves; ++c)
                output[c] = EvaluateHermite(scene.curves[c], t);
            benchmark::DoNotOptimize(output[kCurves - 1]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_HermiteLoop);

// Both evaluate the same segments: checked once before the timings.
void BM_AgreementCheck(benchmark::State& state)
{
    Scene& scene = GetScene();
    vintral::memory::RecordingAllocator allocator;
    vintral::ClipCursor* cursor = vintral::CreateClipCursor(scene.clip, kCurves, allocator);
    vintral::ClipSampleBuffer* output = vintral::CreateClipSampleBuffer(scene.clip, allocator);
    float worst = 0.0f;
    for (uint32_t s = 0; s < kSamples; ++s)
    {
        const float t = float(s) * kSampleStep;
        vintral::SampleClipCurves(scene.clip, t, *cursor, *output);
        for (uint32_t c = 0; c < kCurves; ++c)
            worst = std::max(worst, std::fabs(output->m_Values[c] - EvaluateHermite(scene.curves[c], t)));
    }
    // The comparison is already done, so this loop only satisfies the library and its time means
    // nothing. The result is the max_difference counter, the largest gap over 600 samples of 90
    // curves.
    for (auto _ : state)
        benchmark::DoNotOptimize(worst);
    state.counters["max_difference"] = worst;
    vintral::DestroyClipSampleBuffer(output, allocator);
    vintral::DestroyClipCursor(cursor, allocator);
}
BENCHMARK(BM_AgreementCheck)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
