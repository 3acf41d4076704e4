#pragma once
// The clamps of stored particle settings: NaN, which no comparison admits, takes the lower bound.
// The range clamps of module curves' constants differ in that alone: they keep NaN.
#include <algorithm>
#include <cstdint>
#include <limits>

inline float ClampParticleFloat(float value, float lo, float hi = std::numeric_limits<float>::infinity())
{
    return !(value >= lo) ? lo : (value > hi ? hi : value);
}

// Below lo (strictly) gives lo, otherwise at most hi: NaN and -0.0 stay as they are.
inline float ClampParticleRange(float value, float lo, float hi) { return value < lo ? lo : std::min(value, hi); }

inline int32_t ClampParticleInt(int32_t value, int32_t lo, int32_t hi = std::numeric_limits<int32_t>::max())
{
    return value < lo ? lo : (value > hi ? hi : value);
}

// A by-speed module's speed range with negative (and NaN) ends raised to 0.
template <typename Vector2> void ClampSpeedRange(Vector2& range)
{
    range.x = ClampParticleFloat(range.x, 0.0f);
    range.y = ClampParticleFloat(range.y, 0.0f);
}
