/*
 * Keeps two sample-counting ticks in a DirectorTimeSample, both driven by the unscaled frame time
 * and compared with the audio clock. The game tick jumps to the clock when it strays too far,
 * while the audio tick is corrected gradually through a smoothed drift. The state carries over
 * between calls, with 0 meaning not yet picked up, which is what a reset relies on.
 */
#include "Runtime/Director/Core/DirectorAudioClock.h"

#include "Runtime/Utilities/IAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Adds the whole part of `samples` to the tick and the rest to the fraction, carrying over.
void AdvanceTick(uint64_t& tick, double& fraction, double samples)
{
    // Samples must not be negative, since the whole part is cast to unsigned. Fraction 0.75 plus
    // 800.5 samples adds 800, then carries 1 and leaves 0.25.
    const double whole = std::floor(samples);
    tick += static_cast<uint64_t>(whole);
    fraction += samples - whole;
    if (fraction > 1.0)
    {
        tick += 1;
        fraction -= std::floor(fraction);
    }
}
} // namespace

void ResetAudioClockState(DirectorTimeSample& sample)
{
    sample.audioDeltaTime = 0.0f;
    sample.audioTick = 0;
    sample.audioTickFraction = 0.0;
    sample.drift = 0.0;
    sample.gameTick = 0;
    sample.gameTickFraction = 0.0;
    sample.sampleRate = 0;
    sample.bufferSize = 0;
    sample.lastAudioClock = 0;
}

void SampleAudioClock(DirectorTimeSample& sample, const IAudio* audio)
{
    if (audio == nullptr)
    {
        ResetAudioClockState(sample);
        return;
    }
    if (sample.sampleRate == 0)
        sample.sampleRate = static_cast<uint32_t>(audio->GetOutputSampleRate());
    if (sample.bufferSize == 0)
        sample.bufferSize = static_cast<uint32_t>(audio->GetDSPBufferSize());
    const uint64_t clock = audio->GetDSPClock();
    if (sample.lastAudioClock == 0)
        sample.lastAudioClock = clock;

    double advance = static_cast<double>(sample.sampleRate) * static_cast<double>(sample.unscaledDeltaTime);
    AdvanceTick(sample.gameTick, sample.gameTickFraction, advance);
    // The unsigned difference wraps when the tick is behind; the cast turns it into a signed lag.
    const int64_t gameLag = static_cast<int64_t>(sample.gameTick - clock);
    if (static_cast<uint64_t>(std::llabs(gameLag)) > 2ull * sample.bufferSize)
    {
        sample.gameTick = clock;
        sample.gameTickFraction = 0.0;
    }
    if (sample.audioTick == 0)
    {
        sample.audioTick = clock;
        sample.audioTickFraction = 0.0;
        sample.drift = 0.0;
        advance = 0.0;
    }
    if (clock != sample.lastAudioClock)
    {
        const int32_t difference = static_cast<int32_t>(clock - sample.audioTick);
        // Averages the new difference with the old drift, so a single jump counts half: two
        // differences of 800 starting from 0 give 400, then 600.
        sample.drift = 0.5 * sample.drift + 0.5 * static_cast<double>(difference);
    }
    // Positive drift means the clock is ahead and speeds the tick up. With a buffer of 1024, a
    // drift of 600 passes the limit of 512 and adds 600 x 0.02 x 0.5 = 6 samples in a 0.02 second
    // frame.
    const double correction = std::fabs(sample.drift) > static_cast<double>(sample.bufferSize / 2)
                                  ? sample.drift * static_cast<double>(sample.unscaledDeltaTime) * 0.5
                                  : 0.0;
    // A large negative correction stops the tick instead of turning it back.
    const double audioAdvance = std::max(advance + correction, 0.0);
    AdvanceTick(sample.audioTick, sample.audioTickFraction, audioAdvance);
    sample.audioDeltaTime =
        sample.sampleRate != 0 ? static_cast<float>(audioAdvance / static_cast<double>(sample.sampleRate)) : 0.0f;
    sample.lastAudioClock = clock;
}
