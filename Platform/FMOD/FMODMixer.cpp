/*
 * Mixes audio one block at a time by pulling it through the DSP graph. MixBlock has
 * PrepareChannels apply restarts, seeks and new gains and pick the channels to be heard, then
 * calls Evaluate on the sound card unit, which recurses through its inputs. Channel heads are
 * filled by RenderChannel, which fetches source frames and resamples them by the channel's step.
 * Stamps and rendered flags keep a unit or channel from running twice in a block. Configure must
 * come first, since the rest relies on its rate, channel count and block size.
 */
#include "Platform/FMOD/FMODMixer.h"

#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODPanning.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FMOD
{
namespace
{
// Kept per thread, so IsMixingBlock answers true only on the thread that is inside MixBlock.
thread_local bool t_MixingBlock = false;

// Marks the thread for the length of one block.
struct MixingBlockMark
{
    MixingBlockMark() { t_MixingBlock = true; }
    ~MixingBlockMark() { t_MixingBlock = false; }
    MixingBlockMark(const MixingBlockMark&) = delete;
    MixingBlockMark& operator=(const MixingBlockMark&) = delete;
};
} // namespace

bool IsMixingBlock() { return t_MixingBlock; }

// The loop holds only if its points are in order and its end lies within the sound. loopEnd is
// inclusive, so a length of 1000 allows at most 999; a length of 0 means unknown and lets any end
// through.
bool Mixer::Looping(const Channel& c, uint32_t length)
{
    return (c.m_Mix.mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) && c.m_Mix.loopStart <= c.m_Mix.loopEnd &&
           (length == 0 || c.m_Mix.loopEnd < length);
}

// A stream's decoder belongs to the sound, while other decoded sounds have one per channel. The
// result may be null, which FetchDecoded takes as an ended source.
Decoder* Mixer::ChannelDecoder(Channel& c)
{
    Sound* sound = c.m_Mix.sound;
    if (sound->IsStream())
        return sound->m_StreamDecoder.get();
    return c.m_MixDecoder.get();
}

void Mixer::Configure(int rate, int outputChannels, unsigned int blockFrames)
{
    m_Rate = rate;
    m_OutputChannels = outputChannels;
    m_Frames = blockFrames;
    m_Clock = 0;
    // Sized for the widest channel count, since FetchUnit hands this block as silent input to
    // units of differing widths.
    m_Zeros.assign(size_t(blockFrames) * kMaxSoundChannels, 0.0f);
}

void Mixer::UpdateGains(Channel& c)
{
    System& system = m_System;
    Sound* sound = c.m_Mix.sound;
    // Without a sound, UnitChannels reads the source unit unchecked. PrepareChannels therefore
    // drops channels that have neither before it calls this.
    int sourceChannels = sound ? sound->m_Channels : UnitChannels(c, m_OutputChannels);
    float base = c.m_Mix.mute ? 0.0f : c.m_Mix.volume;
    float pitch = 1.0f;
    PanSettings pan;
    pan.sourceChannels = sourceChannels;
    pan.outputChannels = m_OutputChannels;
    pan.pan = c.m_Mix.pan;
    if (c.m_Mix.mode & FMOD_3D)
    {
        const Listener& listener = system.m_MixListener;
        bool headRelative = (c.m_Mix.mode & FMOD_3D_HEADRELATIVE) != 0;
        // A listener at rest at the origin: a head-relative position is already measured from the
        // head, so the real listener's place and motion must not count.
        Listener origin = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
        const Listener& frame = headRelative ? origin : listener;
        FMOD_VECTOR direction = ToListenerSpace(c.m_Mix.position, frame);
        float distance = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        float gain = system.m_MixRolloffCallback
                         ? system.m_MixRolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(&c), distance)
                         : RolloffGain(c.m_Mix.mode, distance, c.m_Mix.minDistance, c.m_Mix.maxDistance,
                                       system.m_MixRolloffScale);
        // The gain may come from the host's callback, so it is held to 0..1, and an infinite or
        // NaN result becomes silence instead of spreading through the mix.
        base *= std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
        pan.level3D = c.m_Mix.panLevel;
        pan.spread = c.m_Mix.spread;
        pan.direction = direction;
        pitch = DopplerFactor(c.m_Mix.position, c.m_Mix.velocity, frame, system.m_MixDopplerScale,
                              system.m_MixDistanceFactor);
    }
    // Volume, mute and distance are multiplied into the pan matrix once here, so the sample loops
    // apply a single gain per route.
    ComputePanGains(pan, c.m_MixGains);
    for (int s = 0; s < sourceChannels; ++s)
        for (int o = 0; o < m_OutputChannels; ++o)
            c.m_MixGains[s][o] *= base;
    // A unit played as a channel starts at the mix rate; setFrequency resamples it like a sound.
    float frequency = c.m_Mix.frequency;
    // Group pitches multiply without bound (a zero times an overflowed product is no number);
    // past this many source frames per output frame the frame counts of a block would not fit.
    constexpr double kMaxStep = 256.0;
    // Source frames per output frame: a 24000 Hz sound at a mix rate of 48000, with neutral
    // pitches, steps by 0.5.
    const double step = static_cast<double>(frequency) * c.m_MixGroupPitch * pitch / m_Rate;
    c.m_MixStep = std::isnan(step) ? 0.0 : std::min(step, kMaxStep);
    // The group figure only serves to rank channels in PrepareChannels; the samples get a group's
    // gain later, in Evaluate.
    c.m_MixAudibility = base * c.m_MixGroupAudibility;
}

void Mixer::PrepareChannels()
{
    System& system = m_System;
    m_Active.clear();
    for (Channel* c : system.m_ChannelPool)
    {
        // Cleared before any skip, because RenderChannel returns at once for a channel whose flag
        // is still set.
        c->m_MixRendered = false;
        if (!c->m_MixPlaying || c->m_MixStopped)
            continue;
        Sound* sound = c->m_Mix.sound;
        if (!sound && !c->m_Mix.sourceDSP)
        {
            c->m_MixPlaying = false;
            continue;
        }
        // Restart comes before the seek below, so a channel started and positioned in the same
        // update begins at the seek frame, not at 0.
        if (c->m_MixRestart)
        {
            c->m_MixRestart = false;
            c->m_MixPosition = 0;
            c->m_MixFifo.clear();
            c->m_MixFifoStart = 0;
            c->m_MixDecodedTo = 0;
            c->m_MixSourceEnded = false;
            if (sound && sound->IsStream())
            {
                // Only a stream that has been started before is rewound. If that fails the source
                // counts as ended, so the channel stops instead of playing from the wrong place.
                if (sound->m_MixStreamRead && sound->m_StreamDecoder->Seek(0) != FMOD_OK)
                    c->m_MixSourceEnded = true;
                sound->m_MixStreamRead = true;
            }
        }
        // Comparing serials instead of frames applies each request once, and a second seek to the
        // same frame still takes effect.
        if (sound && c->m_Mix.seekSerial != c->m_MixSeekSerial)
        {
            c->m_MixSeekSerial = c->m_Mix.seekSerial;
            c->m_MixPosition = c->m_Mix.seekFrame;
            c->m_MixFifo.clear();
            // The queue start, the decoded-to mark and the decoder must all agree on the seek
            // frame, or FetchDecoded would serve frames from another place.
            c->m_MixFifoStart = c->m_Mix.seekFrame;
            c->m_MixDecodedTo = c->m_Mix.seekFrame;
            c->m_MixSourceEnded = false;
            if ((sound->IsStream() || sound->IsCompressed()) && ChannelDecoder(*c) &&
                ChannelDecoder(*c)->Seek(c->m_Mix.seekFrame) != FMOD_OK)
                c->m_MixSourceEnded = true;
        }

        // Gains and step change only with the settings an update hands over.
        if (c->m_MixChanged)
        {
            c->m_MixChanged = false;
            UpdateGains(*c);
        }
        // Paused channels take no place among the software channels and keep their last virtual
        // flag.
        if (!c->m_Mix.paused && !c->m_MixGroupPaused)
            m_Active.push_back(c);
    }
    // The most important channels are mixed; the rest play on silently.
    if (static_cast<int>(m_Active.size()) <= system.m_SoftwareChannels)
    {
        for (Channel* c : m_Active)
            c->m_MixVirtual = false;
        return;
    }
    // A lower priority number wins, and then the louder channel. The sort is stable so that equal
    // channels keep their pool order and do not trade places from block to block.
    std::stable_sort(m_Active.begin(), m_Active.end(),
                     [](const Channel* a, const Channel* b)
                     {
                         if (a->m_Mix.priority != b->m_Mix.priority)
                             return a->m_Mix.priority < b->m_Mix.priority;
                         return a->m_MixAudibility > b->m_MixAudibility;
                     });
    for (size_t i = 0; i < m_Active.size(); ++i)
        m_Active[i]->m_MixVirtual = static_cast<int>(i) >= system.m_SoftwareChannels;
}

// Serves frames from a queue of decoded audio and tops it up as needed. first counts on past the
// loop's end without wrapping, while m_MixDecodedTo follows the decoder's real place in the sound.
// The result is the number of real frames; the span always has count frames, but holds only until
// the queue or m_Scratch is next changed.
unsigned int Mixer::FetchDecoded(Channel& c, uint64_t first, unsigned int count, const float** span)
{
    Sound* sound = c.m_Mix.sound;
    const size_t ch = static_cast<size_t>(sound->m_Channels);
    Decoder* decoder = ChannelDecoder(c);
    if (!decoder)
        c.m_MixSourceEnded = true;
    auto fifoFrames = [&] { return uint64_t(c.m_MixFifo.size() / ch); };
    // Frames before the first wanted one are done with.
    uint64_t drop = std::min(first > c.m_MixFifoStart ? first - c.m_MixFifoStart : 0, fifoFrames());
    // A queue that starts at 1000 with 500 frames, asked for frame 1200, loses 200 frames and then
    // starts at 1200.
    c.m_MixFifo.erase(c.m_MixFifo.begin(), c.m_MixFifo.begin() + static_cast<ptrdiff_t>(drop * ch));
    c.m_MixFifoStart += drop;
    bool looping = Looping(c, sound->m_Length);
    // Two empty reads in a row, with a return to the loop start between them, mean the loop has no
    // data; without this flag the loop below would never finish.
    bool wrappedEmpty = false;
    while (!c.m_MixSourceEnded && c.m_MixFifoStart + fifoFrames() < first + count)
    {
        // Past the inclusive loop end the decoder goes back to the start, while the queue simply
        // continues, so the seam has no gap.
        if (looping && c.m_MixDecodedTo > c.m_Mix.loopEnd)
        {
            if (decoder->Seek(c.m_Mix.loopStart) != FMOD_OK)
            {
                c.m_MixSourceEnded = true;
                break;
            }
            c.m_MixDecodedTo = c.m_Mix.loopStart;
        }
        // Asking for at least 1024 frames saves decoder calls when blocks are small. In a loop the
        // request is cut at the end: with loopEnd 999 and 900 frames decoded, it is 100.
        unsigned int ask = std::max(count, 1024u);
        if (looping)
            ask = static_cast<unsigned int>(std::min<uint64_t>(ask, c.m_Mix.loopEnd + 1 - c.m_MixDecodedTo));
        size_t at = c.m_MixFifo.size();
        c.m_MixFifo.resize(at + size_t(ask) * ch);
        unsigned int got = 0;
        FMOD_RESULT r = decoder->Read(c.m_MixFifo.data() + at, ask, &got);
        // Cut back to what was delivered, since the queue's size is what tells how many frames it
        // holds.
        c.m_MixFifo.resize(at + size_t(got) * ch);
        c.m_MixDecodedTo += got;
        if (r != FMOD_OK)
        {
            c.m_MixSourceEnded = true;
            break;
        }
        if (got < ask)
        {
            // The data ended before the loop's end: the loop closes there.
            if (!looping || (got == 0 && wrappedEmpty))
            {
                c.m_MixSourceEnded = true;
                break;
            }
            wrappedEmpty = got == 0;
            // Marking the loop end as passed makes the next round seek to the loop start.
            c.m_MixDecodedTo = uint64_t(c.m_Mix.loopEnd) + 1;
        }
        else
            wrappedEmpty = false;
    }
    uint64_t end = c.m_MixFifoStart + fifoFrames();
    unsigned int avail = end > first ? static_cast<unsigned int>(std::min<uint64_t>(count, end - first)) : 0;
    if (first < c.m_MixFifoStart)
        avail = 0;
    if (avail == count)
    {
        *span = c.m_MixFifo.data() + (first - c.m_MixFifoStart) * ch;
        return avail;
    }
    // The padding matters even to frames that do exist: interpolation at the last real frame also
    // reads the one after it.
    m_Scratch.assign(size_t(count) * ch, 0.0f);
    if (avail)
        std::memcpy(m_Scratch.data(), c.m_MixFifo.data() + (first - c.m_MixFifoStart) * ch,
                    size_t(avail) * ch * sizeof(float));
    *span = m_Scratch.data();
    return avail;
}

int Mixer::UnitChannels(const Channel& c, int outputChannels)
{
    const int channels = c.m_Mix.sourceDSP->m_Description.channels;
    return channels ? channels : outputChannels;
}

// Works on the same queue as FetchDecoded, but a unit has no end, so the full count is returned.
// Frames made but not yet passed stay queued, so overlapping requests do not run the unit twice
// for the same frames. The unit's read callback must be set; RenderChannel checks it first.
unsigned int Mixer::FetchUnit(Channel& c, uint64_t first, unsigned int count, const float** span)
{
    DSP* dsp = c.m_Mix.sourceDSP;
    const int channels = UnitChannels(c, m_OutputChannels);
    const size_t ch = static_cast<size_t>(channels);
    auto fifoEnd = [&] { return c.m_MixFifoStart + c.m_MixFifo.size() / ch; };
    // The number of queued frames before first. For a queue of 100 to 150, first 120 gives 20,
    // first 90 gives 0 and first 200 gives 50.
    uint64_t drop = std::min(first, fifoEnd()) - std::min(first, c.m_MixFifoStart);
    c.m_MixFifo.erase(c.m_MixFifo.begin(), c.m_MixFifo.begin() + static_cast<ptrdiff_t>(drop * ch));
    c.m_MixFifoStart += drop;
    while (fifoEnd() < first + count)
    {
        // At most a block at a time: the unit's input is the block of zeros.
        const unsigned int ask = static_cast<unsigned int>(std::min<uint64_t>(m_Frames, first + count - fifoEnd()));
        const size_t at = c.m_MixFifo.size();
        c.m_MixFifo.resize(at + size_t(ask) * ch, 0.0f);
        dsp->m_Description.read(&dsp->m_State, m_Zeros.data(), c.m_MixFifo.data() + at, ask, channels, channels);
    }
    *span = c.m_MixFifo.data() + (first - c.m_MixFifoStart) * ch;
    return count;
}

// For samples held in memory the span points straight into the sound where the frames are
// contiguous. Only a run over the end or across the loop seam is copied to m_Scratch.
unsigned int Mixer::FetchSpan(Channel& c, uint64_t first, unsigned int count, const float** span)
{
    Sound* sound = c.m_Mix.sound;
    if (sound->IsStream() || sound->IsCompressed())
        return FetchDecoded(c, first, count, span);
    const size_t ch = static_cast<size_t>(sound->m_Channels);
    const float* samples = sound->m_Samples.data();
    const uint64_t length = sound->m_Samples.size() / ch;
    if (!Looping(c, static_cast<uint32_t>(length)))
    {
        if (first + count <= length)
        {
            *span = samples + first * ch;
            return count;
        }
        unsigned int avail = first < length ? static_cast<unsigned int>(length - first) : 0;
        m_Scratch.assign(size_t(count) * ch, 0.0f);
        if (avail)
            std::memcpy(m_Scratch.data(), samples + first * ch, size_t(avail) * ch * sizeof(float));
        *span = m_Scratch.data();
        return avail;
    }
    const uint64_t loopStart = c.m_Mix.loopStart;
    const uint64_t loopEnd = c.m_Mix.loopEnd;
    const uint64_t loopLength = loopEnd - loopStart + 1;
    // Folds a position that ran past the loop end back into the loop. With a loop of 100 to 199,
    // frame 200 maps to 100 and 350 to 150; frames up to the end stay as they are, so the part
    // before the loop plays once.
    auto map = [&](uint64_t u) { return u <= loopEnd ? u : loopStart + (u - loopEnd - 1) % loopLength; };
    uint64_t r0 = map(first);
    if (r0 + count - 1 <= loopEnd)
    {
        *span = samples + r0 * ch;
        return count;
    }
    m_Scratch.resize(size_t(count) * ch);
    for (unsigned int i = 0; i < count;)
    {
        uint64_t r = map(first + i);
        // Copies up to the loop end at most; the next round maps to the loop start, so even a loop
        // shorter than the block fills it.
        unsigned int run = static_cast<unsigned int>(std::min<uint64_t>(count - i, loopEnd + 1 - r));
        std::memcpy(m_Scratch.data() + size_t(i) * ch, samples + r * ch, size_t(run) * ch * sizeof(float));
        i += run;
    }
    *span = m_Scratch.data();
    return count;
}

// Adds one block of a channel to accum and moves the channel on. A null accum only moves it on;
// scale carries the level of the connection it is mixed through.
void Mixer::RenderChannel(Channel& c, float* accum, float scale)
{
    if (c.m_MixRendered)
        return;
    // Set before the early returns, so a paused or delayed channel also counts as handled for this
    // block.
    c.m_MixRendered = true;
    if (!c.m_MixPlaying || c.m_MixStopped || c.m_Mix.paused || c.m_MixGroupPaused)
        return;
    const uint64_t blockStart = m_Clock;
    unsigned int start = 0;
    unsigned int end = m_Frames;
    // Delays are in frames of the mix clock, so a channel can start inside a block. With the block
    // at 4096 and delayStart 4196, it starts at frame 100.
    if (c.m_Mix.delayStart > blockStart)
    {
        if (c.m_Mix.delayStart >= blockStart + m_Frames)
            return;
        start = static_cast<unsigned int>(c.m_Mix.delayStart - blockStart);
    }
    bool stopsHere = false;
    // A zero delayEnd means no end. One that falls exactly on the next block's start is left to
    // that block, which then finds no frames to play and stops the channel.
    if (c.m_Mix.delayEnd && c.m_Mix.delayEnd < blockStart + m_Frames)
    {
        end = c.m_Mix.delayEnd > blockStart ? static_cast<unsigned int>(c.m_Mix.delayEnd - blockStart) : 0;
        stopsHere = true;
    }
    if (start >= end)
    {
        if (stopsHere)
            c.m_MixPlaying = false;
        return;
    }
    const unsigned int n = end - start;
    const int oc = m_OutputChannels;
    const bool audible = accum && !c.m_MixVirtual;

    // A unit played as a channel makes the channel's signal itself; unheard, it is not read.
    Sound* sound = c.m_Mix.sound;
    if (!sound && (!audible || !c.m_Mix.sourceDSP->m_Description.read))
    {
        if (stopsHere)
            c.m_MixPlaying = false;
        return;
    }
    const int ch = sound ? sound->m_Channels : UnitChannels(c, oc);
    const double step = c.m_MixStep;
    const uint64_t first = static_cast<uint64_t>(c.m_MixPosition);
    const double frac0 = c.m_MixPosition - static_cast<double>(first);
    // A unit is read no further than the frames this block uses.
    const bool exact = step == 1.0 && frac0 == 0.0;
    // The last output frame reads its source frame and the one after, hence the 2. With n 4, step
    // 1.5 and frac0 0.5 the last position is 5.0, so 7 frames are needed, 0 to 6.
    const unsigned int need = !sound && exact ? n : static_cast<unsigned int>(frac0 + (n - 1) * step) + 2;
    const float* src = nullptr;
    unsigned int avail = sound ? FetchSpan(c, first, need, &src) : FetchUnit(c, first, need, &src);
    // Output frames whose source frame exists.
    unsigned int produced = n;
    if (avail < need)
    {
        produced = 0;
        // In the same example with only 5 real frames, the positions 0.5, 2.0 and 3.5 count and
        // 5.0 does not, so 3 frames are produced.
        while (produced < n && static_cast<unsigned int>(frac0 + produced * step) < avail)
            ++produced;
    }
    if (audible)
    {
        float* out = accum + size_t(start) * size_t(oc);
        // True when no source channel feeds another output, so plain stereo can use one gain per
        // side.
        bool diagonal = ch == oc;
        for (int s = 0; s < ch && diagonal; ++s)
            for (int o = 0; o < oc; ++o)
                if (o != s && c.m_MixGains[s][o] != 0.0f)
                    diagonal = false;
        if (exact && diagonal && ch == 2)
        {
            const float gl = c.m_MixGains[0][0] * scale;
            const float gr = c.m_MixGains[1][1] * scale;
            // The no-overlap promise holds because src points into the queue, m_Scratch or the
            // sound's samples, never into a unit's mix buffer.
            float* __restrict to = out;
            const float* __restrict from = src;
            const size_t count = produced;
            for (size_t i = 0; i < count; ++i)
            {
                to[2 * i] += from[2 * i] * gl;
                to[2 * i + 1] += from[2 * i + 1] * gr;
            }
        }
        else if (exact)
        {
            for (unsigned int i = 0; i < produced; ++i)
                for (int s = 0; s < ch; ++s)
                {
                    const float v = src[size_t(i) * size_t(ch) + size_t(s)] * scale;
                    for (int o = 0; o < oc; ++o)
                        out[size_t(i) * size_t(oc) + size_t(o)] += v * c.m_MixGains[s][o];
                }
        }
        else
        {
            for (unsigned int i = 0; i < produced; ++i)
            {
                const double p = frac0 + i * step;
                const size_t idx = static_cast<size_t>(p);
                const float t = static_cast<float>(p - static_cast<double>(idx));
                const float* a = src + idx * size_t(ch);
                const float* b = a + ch;
                for (int s = 0; s < ch; ++s)
                {
                    const float v = (a[s] + (b[s] - a[s]) * t) * scale;
                    for (int o = 0; o < oc; ++o)
                        out[size_t(i) * size_t(oc) + size_t(o)] += v * c.m_MixGains[s][o];
                }
            }
        }
    }
    // Moves on even when nothing was mixed, so a silenced sound is at the right place when it is
    // heard again.
    c.m_MixPosition += produced * step;
    // Decoded sounds are left out because their queue counts in positions that do not wrap. For
    // the others, a loop of 100 to 199 turns position 450.25 into 150.25.
    if (sound && !sound->IsStream() && !sound->IsCompressed() && Looping(c, sound->m_Length))
    {
        const double loopEnd = c.m_Mix.loopEnd + 1.0;
        if (c.m_MixPosition >= loopEnd)
            c.m_MixPosition = c.m_Mix.loopStart + std::fmod(c.m_MixPosition - loopEnd, loopEnd - c.m_Mix.loopStart);
    }
    // Running out of source frames and reaching delayEnd both stop the channel here.
    if (produced < n || stopsHere)
        c.m_MixPlaying = false;
}

// Computes a unit's output for this block after its inputs, depth first. The buffer belongs to the
// unit, and a later call in the same block returns it without mixing again.
const float* Mixer::Evaluate(DSP* dsp)
{
    const size_t samples = size_t(m_Frames) * size_t(m_OutputChannels);
    if (dsp->m_MixBuffer.size() != samples)
        dsp->m_MixBuffer.assign(samples, 0.0f);
    float* buffer = dsp->m_MixBuffer.data();
    if (dsp->m_MixStamp == m_Stamp)
        return buffer;
    // Stamped before the inputs are visited, so a connection that leads back here gets the buffer
    // as it stands instead of recursing forever.
    dsp->m_MixStamp = m_Stamp;
    std::fill(buffer, buffer + samples, 0.0f);
    // An inactive unit is silent and does not pull its inputs. Channels reached only through it
    // are moved on at the end of MixBlock.
    if (!dsp->m_MixActive)
        return buffer;
    if (dsp->m_Kind == DSPKind::ChannelHead)
    {
        RenderChannel(*dsp->m_Channel, buffer, 1.0f);
        if (m_ReverbSend)
            SendToReverb(*dsp->m_Channel, buffer);
    }
    for (const DSP::MixInput& input : dsp->m_MixInputs)
    {
        // The shortcut is off while reverb is on, because SendToReverb needs the channel's signal
        // in a buffer of its own.
        if (input.dsp->m_Kind == DSPKind::ChannelHead && input.dsp->m_MixOutputs == 1 && input.dsp->m_MixActive &&
            !m_ReverbSend)
        {
            // A channel with one way out mixes straight into it.
            input.dsp->m_MixStamp = m_Stamp;
            RenderChannel(*input.dsp->m_Channel, buffer, input.mix);
            continue;
        }
        const float* in = Evaluate(input.dsp);
        const float mix = input.mix;
        for (size_t i = 0; i < samples; ++i)
            buffer[i] += in[i] * mix;
    }
    if (dsp->m_Kind == DSPKind::GroupHead && dsp->m_MixGain != 1.0f)
    {
        const float gain = dsp->m_MixGain;
        for (size_t i = 0; i < samples; ++i)
            buffer[i] *= gain;
    }
    // A unit that is bypassed or has no read callback passes the sum of its inputs through
    // unchanged.
    if (dsp->m_Kind == DSPKind::Custom && !dsp->m_MixBypass && dsp->m_Description.read)
    {
        // The fetch functions use m_Scratch too, so it may be taken only now, when every input has
        // already been added to buffer.
        m_Scratch.assign(samples, 0.0f);
        dsp->m_Description.read(&dsp->m_State, buffer, m_Scratch.data(), m_Frames, m_OutputChannels, m_OutputChannels);
        std::memcpy(buffer, m_Scratch.data(), samples * sizeof(float));
    }
    return buffer;
}

void Mixer::SendToReverb(const Channel& channel, const float* rendered)
{
    // The room level in millibels, as the channel's reverb properties give it.
    const float room = static_cast<float>(channel.m_Mix.reverb.room);
    // -10000 is treated as off, so such a channel adds nothing at all to the send.
    if (room <= -10000.0f)
        return;
    // 2000 millibels are a factor of ten in amplitude: 0 gives a gain of 1 and -2000 gives 0.1.
    const float gain = std::pow(10.0f, room / 2000.0f);
    std::vector<float>& send = m_ReverbSends[m_ReverbCurrent];
    for (size_t i = 0; i < send.size(); ++i)
        send[i] += rendered[i] * gain;
}

void Mixer::MixBlock(float* out)
{
    const MixingBlockMark mark;
    // A new stamp makes every unit's buffer count as out of date.
    ++m_Stamp;
    if (m_ReverbSend)
    {
        const size_t samples = size_t(m_Frames) * size_t(m_OutputChannels);
        // The two sends take turns: this block's is cleared and filled while the other keeps the
        // previous block's sum.
        m_ReverbCurrent = 1 - m_ReverbCurrent;
        for (std::vector<float>& send : m_ReverbSends)
            send.resize(samples, 0.0f);
        std::fill(m_ReverbSends[m_ReverbCurrent].begin(), m_ReverbSends[m_ReverbCurrent].end(), 0.0f);
    }
    // Must run before the graph, which uses the gains, steps, positions and virtual flags it sets.
    PrepareChannels();
    const float* mixed = Evaluate(m_System.m_Soundcard);
    std::memcpy(out, mixed, size_t(m_Frames) * size_t(m_OutputChannels) * sizeof(float));
    // Channels the graph did not reach still move on.
    for (Channel* c : m_System.m_ChannelPool)
        if (c->m_MixPlaying && !c->m_MixRendered)
            RenderChannel(*c, nullptr, 0.0f);
    // Moved on last, because RenderChannel measures delays from the start of the current block.
    m_Clock += m_Frames;
}
} // namespace FMOD
