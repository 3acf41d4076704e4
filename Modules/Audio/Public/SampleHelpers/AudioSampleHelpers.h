#pragma once
// Sample arithmetic of the mixer and the sample provider: the fast power curve and the fades over
// the rising half of a Hann window. Any thread.

// 1 - (1 - a)^(1/b) for a in 0..1, with fast log2 and exp2; b <= 0 gives 1.
float FastPowerCurve(float a, float b);

constexpr int kAudioFadeTableLength = 64;
// Entry k is 0.5 - 0.5 cos(k * 2pi / 128), built on first use.
const float* GetAudioFadeTable();
// Samples a fade spans: channels x 64.
inline unsigned int AudioFadeLength(int channels) { return static_cast<unsigned int>(channels) * 64u; }
// Fades the first min(frames, 64) frames of an interleaved buffer in, in place.
void AudioFadeIn(float* buffer, unsigned int frames, int channels);
// Writes the last min(frames, 64) frames of the buffer to the start of out, fading to silence.
void AudioFadeOut(const float* buffer, unsigned int frames, int channels, float* out);
