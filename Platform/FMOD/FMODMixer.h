#pragma once
// The block function: one block of the DSP graph, pulled from the system's final unit, at the
// mixer's sample clock. It reads only the mixer's copies of the objects' settings, so it runs on
// the mixer thread while the main thread changes the objects; System::update hands the copies
// over while the mixer waits.
#include <cstdint>
#include <vector>

namespace FMOD
{
class System;
class Channel;
class DSP;
class Decoder;

// True on a thread while it mixes a block: the mixer thread, or a caller that mixes on its own
// thread. The read callbacks of custom units run only then.
bool IsMixingBlock();

class Mixer
{
  public:
    explicit Mixer(System& system) : m_System(system) {}
    void Configure(int rate, int outputChannels, unsigned int blockFrames);
    // Mixes one block (blockFrames x outputChannels interleaved floats) and advances the clock.
    void MixBlock(float* out);
    uint64_t Clock() const { return m_Clock; }
    unsigned int BlockFrames() const { return m_Frames; }
    int OutputChannels() const { return m_OutputChannels; }
    // While a 3D reverb is active every channel also sends into the reverb by its room level;
    // the reverb unit reads the previous block's sends, whatever order the graph runs in.
    void SetReverbSend(bool on) { m_ReverbSend = on; }
    const float* ReverbInput() const { return m_ReverbSend ? m_ReverbSends[1 - m_ReverbCurrent].data() : nullptr; }

  private:
    static bool Looping(const Channel& channel, uint32_t length);
    static Decoder* ChannelDecoder(Channel& channel);
    const float* Evaluate(DSP* dsp);
    void PrepareChannels();
    void UpdateGains(Channel& channel);
    void RenderChannel(Channel& channel, float* accum, float scale);
    void SendToReverb(const Channel& channel, const float* rendered);
    // Frames [first, first + count) of the channel's source, loops unrolled, at *span; answers
    // how many exist before the sound's end. One zero frame follows the last.
    unsigned int FetchSpan(Channel& channel, uint64_t first, unsigned int count, const float** span);
    unsigned int FetchDecoded(Channel& channel, uint64_t first, unsigned int count, const float** span);
    // The same of a unit played as the channel: its read callback's frames, pulled as they are
    // needed and kept in the channel's FIFO, so that it is resampled like a sound.
    unsigned int FetchUnit(Channel& channel, uint64_t first, unsigned int count, const float** span);
    static int UnitChannels(const Channel& channel, int outputChannels);

    System& m_System;
    int m_Rate = 48000;
    int m_OutputChannels = 2;
    unsigned int m_Frames = 1024;
    uint64_t m_Clock = 0;
    uint64_t m_Stamp = 0;
    std::vector<float> m_Scratch;
    std::vector<float> m_Zeros;
    std::vector<Channel*> m_Active;
    bool m_ReverbSend = false;
    int m_ReverbCurrent = 0;
    std::vector<float> m_ReverbSends[2];
};
} // namespace FMOD
