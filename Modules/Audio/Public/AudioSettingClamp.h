#pragma once
// Keeps an audio setting read from data or set by a script within its range; a value that is not
// a number lands on the lower bound, so no NaN reaches the mix.
#include <algorithm>

inline float ClampAudioSetting(float value, float low, float high)
{
    return !(value >= low) ? low : std::min(value, high);
}
