/*
 * Records the trail of each particle as a ring of timed points, and exposes the trail settings as
 * indexed properties. On each step Update advances one clock shared by all trails, drops the
 * points that have outlived their lifetime, and then appends the particle's position if it has
 * moved far enough. Points carry the clock value at which they were added, so ages are found by
 * comparison and stored points are never rewritten as they age. The property functions share one
 * table, whose order fixes the indexes they switch on.
 */
#include "Modules/ParticleSystem/Modules/TrailModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"

#include <algorithm>
#include <limits>

namespace
{
// The size that scales a point's lifetime: the largest axis with 3D sizes.
float TrailSize(const ParticleStore& store, size_t i)
{
    // Follows the current sizes when the store keeps them, so modules that change size also change
    // the trail's lifetime; otherwise the start sizes serve.
    const ParticleStreams<3>& size = store.hasCurrentSize ? store.currentSize : store.size;
    if (!store.has3DSize)
        return size[0][i];
    return std::max({size[0][i], size[1][i], size[2][i]});
}
} // namespace

void TrailModule::ResetToDefaults()
{
    enabled = false;
    mode = kTrailModeParticles;
    ratio = 1.0f;
    lifetime.Reset(kMinMaxCurveConstant, 1.0f);
    minVertexDistance = 0.2f;
    textureMode = 0;
    ribbonCount = 1;
    worldSpace = false;
    dieWithParticles = true;
    sizeAffectsWidth = true;
    sizeAffectsLifetime = false;
    inheritParticleColor = true;
    generateLightingData = false;
    splitSubEmitterRibbons = false;
    colorOverLifetime.Reset(kMinMaxGradientColor);
    widthOverTrail.Reset(kMinMaxCurveConstant, 1.0f);
    colorOverTrail.Reset(kMinMaxGradientColor);
    // The runtime state is reset with the settings: a pending request to clear the trails is
    // dropped and the clock starts again at 0.
    m_ResetRequested = false;
    m_TrailClock = 0.0f;
}

void TrailModule::Update(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state,
                         ParticleStore& store, size_t first, float dt)
{
    if (!store.hasTrails)
        return;
    ParticleTrailRings& rings = store.trailRings;
    // The request is carried out here, where the store is at hand, and before points are added, so
    // the new points survive it.
    if (m_ResetRequested)
    {
        rings.ResetTrailData();
        m_ResetRequested = false;
    }
    // The clock advances once per call, before the loop, so all points added in one step share a
    // time stamp.
    m_TrailClock += dt;
    const float clock = m_TrailClock;
    // Positions already in world space need no conversion.
    const bool toWorld = worldSpace && settings.moveWithTransform != kParticleSimulationSpaceWorld;
    // Squared once here, so that the distance test needs no square root per particle.
    const float minDistance2 = minVertexDistance * minVertexDistance;
    // The rings may have fewer rows than there are particles; those without a row are left out.
    const size_t count = std::min<size_t>(store.GetParticleCount(), static_cast<size_t>(rings.GetRows()));
    // Random values are drawn only where they can matter: a random value below 1 never exceeds a
    // ratio of 1, and one-valued lifetimes ignore theirs.
    const bool drawsLifetime =
        lifetime.GetMode() == kMinMaxCurveTwoConstants || lifetime.GetMode() == kMinMaxCurveTwoCurves;
    const bool drawsRatio = ratio < 1.0f;
    for (size_t i = first; i < count; ++i)
    {
        const uint32_t seed = store.randomSeed[i];
        if (rings.count[i] > 0)
        {
            // A reference, so the decrement in the loop below updates the stored count directly.
            // The start index is a copy and is written back afterwards.
            uint64_t& live = rings.count[i];
            float t = lifetime.Evaluate(store.agePercent[i] * 0.01f,
                                        drawsLifetime ? ParticleRandom01(seed, kLifetimeSalt) : 0.0f);
            if (sizeAffectsLifetime)
                t *= TrailSize(store, i);
            // The curve gives a share of the particle's lifetime; dividing by the inverse lifetime
            // yields seconds. A value of 0.5 on a 4 second particle is 0.5 / 0.25 = 2.
            t /= store.inverseStartLifetime[i];
            const Vector4f* row = rings.Row(i);
            const uint64_t ringSize = rings.GetRingSize();
            uint64_t oldest = rings.start[i];
            // Points are stored in time order, so the loop can stop at the first one still alive.
            // With t = 2, a point stamped 3 stays up to clock 5 and goes after that.
            while (live > 0 && clock > row[oldest].w + t)
            {
                // Wraps at the end of the ring: in a ring of 4, slot 3 is followed by slot 0. When
                // the last point goes, the start is one past the head, which is where the next
                // point will be written.
                oldest = oldest + 1 == ringSize ? 0 : oldest + 1;
                --live;
            }
            rings.start[i] = oldest;
        }
        // This comes after the expiry above, so the trail of a dead or excluded particle still
        // shrinks. The draw depends only on the seed, so at a fixed ratio a particle does not
        // switch between having a trail and having none.
        if (!(ratio > 0.0f) || (drawsRatio && ParticleRandom01(seed, kRatioSalt) > ratio) ||
            store.agePercent[i] >= 100.0f)
            continue;
        Vector3f p(store.position[0][i], store.position[1][i], store.position[2][i]);
        if (toWorld)
            p = state.simulationToWorld.MultiplyPoint3(p);
        if (rings.count[i] > 0)
        {
            const Vector4f& newest = rings.Row(i)[rings.head[i]];
            // With the default distance of 0.2 the limit is 0.04, so a move of 0.15 (0.0225) adds
            // nothing. Because equality also skips, a particle at rest adds no points even with
            // distance 0. An empty trail takes its point without this test.
            if (SqrMagnitude(p - Vector3f(newest.x, newest.y, newest.z)) <= minDistance2)
                continue;
        }
        // A full ring is doubled rather than overwriting its oldest point, and the new size
        // applies to every row. The lines below read head, size and row again instead of using
        // values taken before the growth.
        if (rings.count[i] == rings.GetRingSize())
            rings.Resize(rings.GetRows(), rings.GetRingSize() * 2);
        // In a ring of 4, head 3 gives next = 4, which wraps to slot 0.
        const uint64_t next = rings.head[i] + 1;
        rings.head[i] = next >= rings.GetRingSize() ? next - rings.GetRingSize() : next;
        rings.Row(i)[rings.head[i]] = Vector4f(p.x, p.y, p.z, clock);
        ++rings.count[i];
    }
}

namespace
{
// FlagOf, ColorChannelOf, ReadValue and WriteValue use these positions as literal numbers, so
// inserting or moving an entry means changing all four.
constexpr ParticlePropertyDescription kTrailProperties[] = {
    {"TrailModule.enabled", true},
    {"TrailModule.ratio", false},
    {"TrailModule.lifetime.scalar", false},
    {"TrailModule.lifetime.minScalar", false},
    {"TrailModule.minVertexDistance", false},
    {"TrailModule.dieWithParticles", true},
    {"TrailModule.sizeAffectsWidth", true},
    {"TrailModule.sizeAffectsLifetime", true},
    {"TrailModule.inheritParticleColor", true},
    {"TrailModule.colorOverLifetime.minColor.r", false},
    {"TrailModule.colorOverLifetime.minColor.g", false},
    {"TrailModule.colorOverLifetime.minColor.b", false},
    {"TrailModule.colorOverLifetime.minColor.a", false},
    {"TrailModule.colorOverLifetime.maxColor.r", false},
    {"TrailModule.colorOverLifetime.maxColor.g", false},
    {"TrailModule.colorOverLifetime.maxColor.b", false},
    {"TrailModule.colorOverLifetime.maxColor.a", false},
    {"TrailModule.widthOverTrail.scalar", false},
    {"TrailModule.widthOverTrail.minScalar", false},
    {"TrailModule.colorOverTrail.minColor.r", false},
    {"TrailModule.colorOverTrail.minColor.g", false},
    {"TrailModule.colorOverTrail.minColor.b", false},
    {"TrailModule.colorOverTrail.minColor.a", false},
    {"TrailModule.colorOverTrail.maxColor.r", false},
    {"TrailModule.colorOverTrail.maxColor.g", false},
    {"TrailModule.colorOverTrail.maxColor.b", false},
    {"TrailModule.colorOverTrail.maxColor.a", false},
};

// The cases must match the entries marked true in the table; null tells the caller to try the
// other kinds of property.
bool* FlagOf(TrailModule& m, uint32_t index)
{
    switch (index)
    {
    case 0: return &m.enabled;
    case 5: return &m.dieWithParticles;
    case 6: return &m.sizeAffectsWidth;
    case 7: return &m.sizeAffectsLifetime;
    case 8: return &m.inheritParticleColor;
    default: return nullptr;
    }
}

// The colour channel of index 9..16 or 19..26, or null.
float* ColorChannelOf(TrailModule& m, uint32_t index)
{
    MinMaxGradient* gradient = nullptr;
    uint32_t k = 0;
    if (index >= 9 && index <= 16)
    {
        gradient = &m.colorOverLifetime;
        k = index - 9;
    }
    else if (index >= 19 && index <= 26)
    {
        gradient = &m.colorOverTrail;
        k = index - 19;
    }
    else
        return nullptr;
    // Four minColor channels come first, then four of maxColor. Index 14 gives k = 5, so maxColor
    // channel 1, the table's colorOverLifetime.maxColor.g.
    return &(k < 4 ? gradient->minColor : gradient->maxColor)[static_cast<int>(k % 4)];
}
} // namespace

TrailModulePropertyBindings::TrailModulePropertyBindings()
    : ModulePropertyTable(kTrailProperties, sizeof(kTrailProperties) / sizeof(kTrailProperties[0]))
{
}

float TrailModulePropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    TrailModule& m = system.GetModules().trailModule;
    if (const bool* flag = FlagOf(m, index))
        return ParticlePropertyFloat(*flag);
    if (const float* channel = ColorChannelOf(m, index))
        return *channel;
    // Once flags and colours are handled, indexes 1 to 4, 17 and 18 remain; the default case
    // serves 18.
    switch (index)
    {
    case 1: return m.ratio;
    case 2: return ReadPropertyScalar(m.lifetime, true);
    case 3: return ReadPropertyScalar(m.lifetime, false);
    case 4: return m.minVertexDistance;
    case 17: return ReadPropertyScalar(m.widthOverTrail, true);
    default: return ReadPropertyScalar(m.widthOverTrail, false);
    }
}

void TrailModulePropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    TrailModule& m = system.GetModules().trailModule;
    if (bool* flag = FlagOf(m, index))
    {
        *flag = ParticlePropertyBool(value);
        return;
    }
    // Colour channels are stored as given, without the clamping that the scalars below receive.
    if (float* channel = ColorChannelOf(m, index))
    {
        *channel = value;
        return;
    }
    switch (index)
    {
    case 1: m.ratio = ClampParticleFloat(value, 0.0f, 1.0f); break;
    case 2:
    case 3:
        // Both lifetime scalars share this case, and the clamp runs after the write so that it
        // sees the new value.
        WritePropertyScalar(m.lifetime, index == 2, value);
        ClampMinMaxCurveUnit(m.lifetime);
        break;
    // Update squares this distance, so a negative value would act like its positive counterpart;
    // the lower bound of 0 rules that out.
    case 4: m.minVertexDistance = ClampParticleFloat(value, 0.0f); break;
    default:
        WritePropertyScalar(m.widthOverTrail, index == 17, value);
        // Width has a lower bound of 0 but no upper limit, unlike ratio, which stays within 0 to
        // 1.
        m.widthOverTrail.ClampScalars(0.0f, std::numeric_limits<float>::infinity());
        break;
    }
}
