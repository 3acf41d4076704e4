/*
 * Stateless maths turns positions, velocities and pan settings into the factors a mixer multiplies
 * by. ToListenerSpace yields the kind of direction ComputePanGains takes in its settings, and of
 * that vector only the sideways share counts, so front and back get equal gains. RolloffGain and
 * DopplerFactor stand apart from the gain matrix and each return one multiplier.
 */
#include "Platform/FMOD/FMODPanning.h"

#include <algorithm>
#include <cmath>

namespace FMOD
{
namespace
{
constexpr float kQuarterPi = 0.785398163f;
constexpr float kSpeedOfSound = 340.0f;

FMOD_VECTOR Sub(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const FMOD_VECTOR& v) { return std::sqrt(Dot(v, v)); }
// A vector too short to have a direction gives the fallback, which also avoids a division by zero.
FMOD_VECTOR Normalized(const FMOD_VECTOR& v, const FMOD_VECTOR& fallback)
{
    float l = Length(v);
    return l > 1e-9f ? FMOD_VECTOR{v.x / l, v.y / l, v.z / l} : fallback;
}
} // namespace

FMOD_VECTOR ToListenerSpace(const FMOD_VECTOR& point, const Listener& listener)
{
    FMOD_VECTOR forward = Normalized(listener.forward, {0, 0, 1});
    FMOD_VECTOR up = Normalized(listener.up, {0, 1, 0});
    // The order of the product matters: (0,1,0) x (0,0,1) = (1,0,0), which is right. Parallel up
    // and forward give zero, so the x axis stands in.
    FMOD_VECTOR right = Normalized(Cross(up, forward), {1, 0, 0});
    FMOD_VECTOR d = Sub(point, listener.position);
    return {Dot(d, right), Dot(d, up), Dot(d, forward)};
}

void ConstantPowerPan(float pan, float* left, float* right)
{
    // Pan 0 gives a quarter of pi, so both sides get about 0.707 and their squares sum to 1.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kQuarterPi;
    *left = std::cos(angle);
    *right = std::sin(angle);
}

void ComputePanGains(const PanSettings& s, ChannelGains& gains)
{
    for (auto& row : gains)
        for (float& g : row)
            g = 0.0f;
    const int sources = std::clamp(s.sourceChannels, 1, kMaxSoundChannels);
    const int outputs = std::clamp(s.outputChannels, 1, kMaxOutputChannels);
    if (outputs == 1)
    {
        // With one output, pan and 3D level have no effect; each source channel is added at full
        // gain.
        for (int c = 0; c < sources; ++c)
            gains[c][0] = 1.0f;
        return;
    }
    // 2D: a mono source is placed at constant power; wider sources keep their layout and are
    // balanced between left and right.
    ChannelGains flat = {};
    if (sources == 1)
        ConstantPowerPan(s.pan, &flat[0][0], &flat[0][1]);
    else
    {
        // Balance only lowers the side turned away from: pan 0.5 gives left 0.5 and right 1.
        float left = s.pan <= 0.0f ? 1.0f : 1.0f - s.pan;
        float right = s.pan >= 0.0f ? 1.0f : 1.0f + s.pan;
        for (int c = 0; c < sources; ++c)
            flat[c][c % outputs] = c % 2 == 0 ? left : right;
    }
    // 3D: every source channel is placed by the direction's side, spread apart by the spread angle.
    ChannelGains placed = {};
    if (s.level3D > 0.0f)
    {
        float length = Length(s.direction);
        float side = length > 1e-6f ? std::clamp(s.direction.x / length, -1.0f, 1.0f) : 0.0f;
        // Spread narrows the direction's pull as it pushes channels apart. At 180 degrees and side
        // 1, even channels land at 0 and odd ones at 1; at 360 the direction no longer matters.
        float width = std::clamp(s.spread, 0.0f, 360.0f) / 360.0f;
        for (int c = 0; c < sources; ++c)
        {
            float offset = sources == 1 ? 0.0f : (c % 2 == 0 ? -width : width);
            float pan = std::clamp(side * (1.0f - width) + offset, -1.0f, 1.0f);
            ConstantPowerPan(pan, &placed[c][0], &placed[c][1]);
        }
    }
    for (int c = 0; c < sources; ++c)
        for (int o = 0; o < outputs; ++o)
            gains[c][o] = (1.0f - s.level3D) * flat[c][o] + s.level3D * placed[c][o];
}

float RolloffGain(FMOD_MODE mode, float distance, float minDistance, float maxDistance, float rolloffScale)
{
    if (mode & FMOD_3D_CUSTOMROLLOFF)
        return 1.0f;
    // Beyond maxDistance the gain stays at its value there. With minimum 1 and scale 1, distance 4
    // gives 1 / (1 + 3) = 0.25 on the inverse curve.
    float d = std::clamp(distance, minDistance, maxDistance);
    if (mode & FMOD_3D_LINEARROLLOFF)
        return maxDistance > minDistance ? (maxDistance - d) / (maxDistance - minDistance) : 1.0f;
    // A zero minimum would make the inverse formula 0 / 0 at the listener.
    if (minDistance <= 0.0f)
        return d > 0.0f ? 0.0f : 1.0f;
    return minDistance / (minDistance + rolloffScale * (d - minDistance));
}

float DopplerFactor(const FMOD_VECTOR& sourcePosition, const FMOD_VECTOR& sourceVelocity, const Listener& listener,
                    float dopplerScale, float distanceFactor)
{
    if (dopplerScale == 0.0f)
        return 1.0f;
    FMOD_VECTOR toSource = Sub(sourcePosition, listener.position);
    if (Length(toSource) < 1e-6f)
        return 1.0f;
    FMOD_VECTOR u = Normalized(toSource, {0, 0, 1});
    float c = kSpeedOfSound * distanceFactor;
    float listenerToward = dopplerScale * Dot(listener.velocity, u);
    float sourceAway = dopplerScale * Dot(sourceVelocity, u);
    // The floor keeps the divisor positive when a source approaches at the speed of sound or
    // faster. Receding at 34 with both scales 1 gives 340 / 374, about 0.91.
    float denominator = std::max(c + sourceAway, c * 0.01f);
    return std::clamp((c + listenerToward) / denominator, 0.01f, 10.0f);
}
} // namespace FMOD
