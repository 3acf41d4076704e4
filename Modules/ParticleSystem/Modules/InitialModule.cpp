/*
 * Gives new particles their start values and applies gravity to living ones. SpawnParticles takes
 * an emission batch, draws random numbers for four particles at a time from the module's generator
 * and fills the streams that the store has switched on. Update then runs on each pass, before the
 * modules that sum into the animated velocity, because it clears that stream for them.
 * ReseedRandom sets the generator that SpawnParticles consumes, so equal seeds and equal batches
 * repeat the same particles. The property bindings map flat indices to fields of this module and
 * to three of the main settings, and pass module writes through Clamp.
 */
#include "Modules/ParticleSystem/Modules/InitialModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// The members only receive their memory label here; their values come from ResetToDefaults, so a
// new module and a reset one are alike.
InitialModule::InitialModule(MemLabelId label)
    : startLifetime(label), startSpeed(label), startColor(label), startSize(label), startSizeY(label),
      startSizeZ(label), startRotationX(label), startRotationY(label), startRotation(label), gravityModifier(label)
{
    ResetToDefaults();
}

void InitialModule::ResetToDefaults()
{
    enabled = true;
    startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    startColor.Reset(kMinMaxGradientColor);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        size->Reset(kMinMaxCurveConstant, 1.0f);
    // gravityModifier shares this loop because its default is 0 as well, which makes GetGravity
    // return no gravity.
    for (MinMaxCurve* rotation : {&startRotationX, &startRotationY, &startRotation, &gravityModifier})
        rotation->Reset(kMinMaxCurveConstant, 0.0f);
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    inheritVelocity = 0.0f;
}

void InitialModule::Clamp()
{
    // This module cannot be switched off, so a stored or written false is overruled.
    enabled = true;
    // The lower limit keeps lifetimes above 0, since SpawnParticles divides by them; there is no
    // upper limit.
    startLifetime.ClampScalars(0.0001f, std::numeric_limits<float>::infinity());
    ClampMinMaxCurveSigned(startSpeed);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        ClampMinMaxCurveNonNegative(*size);
    ClampMinMaxCurveSigned(gravityModifier);
    randomizeRotationDirection = ClampParticleFloat(randomizeRotationDirection, 0.0f, 1.0f);
    maxNumParticles = ClampParticleInt(maxNumParticles, 0);
}

void InitialModule::ReseedRandom(const ParticleSystemMainSettings& settings)
{
    // The cast keeps the bits of the seed, so negative seeds work and remain distinct.
    Rand4::SetSeed(m_Random, static_cast<uint32_t>(settings.randomSeed));
}

namespace
{
// A salt of its own keeps a particle's gravity factor apart from the other random values derived
// from the same seed.
constexpr uint32_t kGravityModifierSalt = 0xE2B7C3C3u;

void ClearStreams(ParticleStreams<3>& streams, size_t i) { SetVector(streams, i, Vector3f(0.0f, 0.0f, 0.0f)); }
} // namespace

void InitialModule::SpawnParticles(const ParticleSystemMainSettings& settings, ParticleStore& store,
                                   const Matrix4x4f& emitter, const ParticleEmissionBatch& batch, size_t& count)
{
    // An empty batch returns before anything is drawn and leaves the random sequence as it was.
    if (batch.count == 0)
        return;
    // Start curves run over the system's cycle and not over a particle's life: at 1 s of a 5 s
    // cycle t is 0.2.
    const float t = batch.time / settings.lengthInSec;
    const Vector3f origin = emitter.GetPosition();
    const Vector3f forward = emitter.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const float forwardSquared = SqrMagnitude(forward);
    // An emitter scaled to nothing has no forward axis. The test avoids a division by 0, and the
    // direction becomes zero.
    const Vector3f direction = forwardSquared > 1e-30f ? forward / std::sqrt(forwardSquared) : Vector3f::zero;
    const ParticleInheritedProperties& overrides = emitOverrides;
    const auto startValue = [t](const MinMaxCurve& curve, const float u[4], int lane)
    { return curve.Evaluate(t, u[lane]); };
    // The first rateCount particles of the batch get ages spread over time; the ones after them
    // all take baseAge.
    const float rateCount = static_cast<float>(batch.rateCount);

    for (size_t group = 0; group < batch.count; group += 4)
    {
        float u[4];
        // The order of the draws, lifetime, seeds, sizes, rotations and colour, is part of the
        // result. Moving, adding or dropping one changes the particles that a given seed produces.
        m_Random.GetFloat(u);
        float lifetime[4];
        float age[4];
        bool alive = false;
        for (int k = 0; k < 4; ++k)
        {
            // The index within the whole batch, not within the group, since both the rate test and
            // the age depend on it.
            const float i = static_cast<float>(group + static_cast<size_t>(k));
            // A lifetime of 0, below or not a number ends the particle in its first step.
            lifetime[k] = ClampParticleFloat(overrides.lifetime * startValue(startLifetime, u, k), 1e-6f);
            // With baseAge 0, step 0.02 and offset 0.5, particle 2 is 0.02 × 2.5 = 0.05 s old at
            // the moment it is written.
            age[k] = i < rateCount ? batch.baseAge + batch.step * (batch.offset + i) : batch.baseAge;
            alive = alive || lifetime[k] - age[k] > 0.0f;
        }
        // A group is dropped only if none of its lanes outlives its age. It has then used a single
        // draw, and count does not move. In a mixed group the lanes that are already too old are
        // still written, with an agePercent of 100 or more.
        if (!alive)
            continue;
        const size_t lanes = std::min<size_t>(batch.count - group, 4);
        const size_t first = count;
        // count is both input and output: new particles go to the places from its old value on.
        // Nothing here grows the store, so the caller must have made room for the batch.
        count += lanes;

        uint32_t seeds[4];
        // The seed stays with the particle, and later passes derive their random values from it
        // instead of drawing again.
        m_Random.GetUInt(seeds);
        float sizeU[4], sizeYU[4], sizeZU[4], rotationU[4], rotationXU[4], rotationYU[4], colorU[4];
        m_Random.GetFloat(sizeU);
        // Separate sizes need both the setting and the streams for y and z. The two extra draws
        // happen only then, so size3D also shifts every later draw of the sequence.
        const bool separateSizes = store.has3DSize && size3D;
        if (separateSizes)
        {
            m_Random.GetFloat(sizeYU);
            m_Random.GetFloat(sizeZU);
        }
        m_Random.GetFloat(rotationU);
        // Rotations follow the same rule, with z drawn first and x and y only when they are used.
        const bool separateRotations = store.has3DRotation && rotation3D;
        if (separateRotations)
        {
            m_Random.GetFloat(rotationXU);
            m_Random.GetFloat(rotationYU);
        }
        m_Random.GetFloat(colorU);
        const std::array<ColorRGBA32, 4> colors = startColor.Evaluate4(t, colorU);

        for (size_t k = 0; k < lanes; ++k)
        {
            const size_t p = first + k;
            const int lane = static_cast<int>(k);
            store.randomSeed[p] = seeds[k];
            SetVector(store.position, p, origin);
            // Only the unit direction is written; startSpeed is not applied in this method.
            SetVector(store.velocity, p, direction);
            ClearStreams(store.animatedVelocity, p);
            // An age of 0.05 s in a lifetime of 5 s is stored as 1 percent. The inverse, 0.2, is
            // kept beside it so that later passes can multiply instead of divide.
            store.agePercent[p] = age[k] / lifetime[k] * 100.0f;
            store.inverseStartLifetime[p] = 1.0f / lifetime[k];

            // Without size3D every axis starts from the one start size, each times its own factor
            // (a sub-emitter's inherited size per axis).
            const float size = ClampParticleFloat(startValue(startSize, sizeU, lane), 0.0f);
            store.size[0][p] = overrides.size.x * size;
            // The y and z size streams are written only if the store has them; x is always there.
            if (store.has3DSize)
            {
                store.size[1][p] =
                    overrides.size.y *
                    (separateSizes ? ClampParticleFloat(startValue(startSizeY, sizeYU, lane), 0.0f) : size);
                store.size[2][p] =
                    overrides.size.z *
                    (separateSizes ? ClampParticleFloat(startValue(startSizeZ, sizeZU, lane), 0.0f) : size);
            }

            // The fraction randomizeRotationDirection of the particles turns the other way.
            const float sign =
                ParticleRandom01(seeds[k], kParticleRotationDirectionSalt) > randomizeRotationDirection ? 1.0f : -1.0f;
            // With randomizeRotationDirection at 0.25, a random value of 0.6 keeps the direction
            // and 0.1 reverses it; at 1 no value is greater, so every particle is reversed. The
            // sign covers the inherited part of the angle as well as the start value.
            store.rotation[2][p] = sign * (overrides.rotation.z + startValue(startRotation, rotationU, lane));
            if (store.has3DRotation)
            {
                // With the streams present but rotation3D off, x and y are set to 0, so that only
                // z turns.
                store.rotation[0][p] =
                    separateRotations ? sign * (overrides.rotation.x + startValue(startRotationX, rotationXU, lane))
                                      : 0.0f;
                store.rotation[1][p] =
                    separateRotations ? sign * (overrides.rotation.y + startValue(startRotationY, rotationYU, lane))
                                      : 0.0f;
            }
            // New particles start still; the rotation modules rebuild the angular velocity each pass.
            if (store.hasAngularVelocity)
                for (int axis = store.has3DRotation ? 0 : 2; axis < 3; ++axis)
                    store.angularVelocity[axis][p] = 0.0f;
            // The inherit-velocity module fills the birth velocity after the start values.
            if (store.hasInitialVelocity)
                ClearStreams(store.initialVelocity, p);
            if (store.hasNoiseSum)
                ClearStreams(store.noiseSum, p);
            if (store.hasNoiseStep)
                ClearStreams(store.noiseStep, p);
            // This stream starts at 1 and not at 0, because 1 is the value that leaves a factor
            // without effect.
            if (store.hasSpeedModifier)
                store.speedModifier[p] = 1.0f;

            for (int c = 0; c < 4; ++c)
            {
                // Multiplies two bytes as fractions of 255 and rounds, without a division. For 255
                // × 255 the product is 65153 with the 128 added, and (65153 + 254) >> 8 gives 255,
                // so full colour stays full; 128 × 255 gives 128.
                const uint32_t product = uint32_t(colors[k][c]) * overrides.color[c] + 128u;
                store.color[p][c] = static_cast<uint8_t>((product + (product >> 8)) >> 8);
            }
            if (store.hasAxisOfRotation)
                SetVector(store.axisOfRotation, p, overrides.axisOfRotation);
            for (int a = 0; a < store.subEmitterAccumulatorCount; ++a)
                store.subEmitterAccumulators[static_cast<size_t>(a)][p] = 0.0f;
            if (store.hasTriggerInsideBits)
                ParticleStore::SetBit(store.triggerInsideBits, p, false);
            // The two custom data channels have separate flags, so either may exist without the
            // other.
            for (int channel = 0; channel < 2; ++channel)
                if (channel == 0 ? store.hasCustomData1 : store.hasCustomData2)
                    for (size_t component = 0; component < 4; ++component)
                        store.customData[channel][component][p] = 0.0f;
        }
    }
}

void InitialModule::Update(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state,
                           ParticleStore& store, size_t first, size_t end, const float timeStep[4], bool rotating) const
{
    // The gravity modifier is read at the system's time in its cycle, like the start values, and
    // not at each particle's age.
    const float t = state.timeInCycle / settings.lengthInSec;
    Vector3f gravity = GetGravity();
    // Gravity is given in world space, so for any other simulation space it is turned into that
    // space first. It is transformed as a vector, so the emitter's position plays no part.
    if (settings.moveWithTransform != kParticleSimulationSpaceWorld)
        gravity = state.worldToSimulation.MultiplyVector3(gravity);
    // These two modes have a random factor per particle; the other modes share one factor and take
    // the cheaper branch below.
    const uint16_t mode = gravityModifier.GetMode();
    if (mode == kMinMaxCurveTwoCurves || mode == kMinMaxCurveTwoConstants)
    {
        for (size_t i = first; i < end; ++i)
        {
            // The factor comes from the particle's seed, so it keeps the same place between the
            // two limits on every pass.
            const float m = gravityModifier.Evaluate(t, ParticleRandom01(store.randomSeed[i], kGravityModifierSalt));
            // Time steps are given per lane, counted from first and not from 0: with first = 8,
            // particle 13 uses timeStep[1].
            const Vector3f step = gravity * (timeStep[(i - first) % 4] * m);
            for (int axis = 0; axis < 3; ++axis)
                store.velocity[axis][i] += step[axis];
        }
    }
    else if (SqrMagnitude(gravity) > 9.999999e-9f)
    {
        // One factor serves the whole range. The branch is skipped when the squared gravity is
        // about 1e-8 or less, a length of about 1e-4.
        const float m = gravityModifier.Evaluate(t, 0.0f);
        for (size_t i = first; i < end; ++i)
        {
            const Vector3f step = gravity * (timeStep[(i - first) % 4] * m);
            for (int axis = 0; axis < 3; ++axis)
                store.velocity[axis][i] += step[axis];
        }
    }
    // The later modules sum their contributions of this pass into the animated velocity.
    for (int axis = 0; axis < 3; ++axis)
        std::fill(store.animatedVelocity[axis].data() + first, store.animatedVelocity[axis].data() + end, 0.0f);
    // Angular velocity is cleared only when the caller says that it is rebuilt in this pass.
    // Without 3D rotation only the z stream exists, so the loop starts at axis 2.
    if (store.hasAngularVelocity && rotating)
        for (int axis = store.has3DRotation ? 0 : 2; axis < 3; ++axis)
            std::fill(store.angularVelocity[axis].data() + first, store.angularVelocity[axis].data() + end, 0.0f);
}

// Shared by all modules so that the warning appears once and not for every system; it is atomic
// because several threads may get there together.
std::atomic<bool> InitialModule::s_GravityFallbackWarned{false};

Vector3f InitialModule::GetGravity() const
{
    // A scalar of 0 ends the call before physics is asked, so systems without gravity never cause
    // the warning.
    if (gravityModifier.scalar == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        return physics->GetGravity();
    // exchange returns the old value, so exactly one caller sees false and logs.
    if (!s_GravityFallbackWarned.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
                      "default value  of 9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix this.");
    return Vector3f(0.0f, -9.81f, 0.0f);
}

namespace
{
// The position in this table is the index used by ReadValue and WriteValue. An entry that is added
// or moved also requires changes to the constants below and to CurveOf, IsScalarPart and
// ColorChannelOf.
constexpr ParticlePropertyDescription kInitialProperties[] = {
    {"looping", true},
    {"simulationSpeed", false},
    {"startDelay", false},
    {"InitialModule.startLifetime.scalar", false},
    {"InitialModule.startLifetime.minScalar", false},
    {"InitialModule.startSpeed.scalar", false},
    {"InitialModule.startSpeed.minScalar", false},
    {"InitialModule.startSize.scalar", false},
    {"InitialModule.startSize.minScalar", false},
    {"InitialModule.startSizeY.scalar", false},
    {"InitialModule.startSizeY.minScalar", false},
    {"InitialModule.startSizeZ.scalar", false},
    {"InitialModule.startSizeZ.minScalar", false},
    {"InitialModule.startRotationX.scalar", false},
    {"InitialModule.startRotationX.minScalar", false},
    {"InitialModule.startRotationY.scalar", false},
    {"InitialModule.startRotationY.minScalar", false},
    {"InitialModule.startRotation.scalar", false},
    {"InitialModule.startRotation.minScalar", false},
    {"InitialModule.startColor.minColor.r", false},
    {"InitialModule.startColor.minColor.g", false},
    {"InitialModule.startColor.minColor.b", false},
    {"InitialModule.startColor.minColor.a", false},
    {"InitialModule.startColor.maxColor.r", false},
    {"InitialModule.startColor.maxColor.g", false},
    {"InitialModule.startColor.maxColor.b", false},
    {"InitialModule.startColor.maxColor.a", false},
    {"InitialModule.randomizeRotationDirection", false},
    {"InitialModule.gravityModifier.scalar", false},
    {"InitialModule.gravityModifier.minScalar", false},
};
constexpr uint32_t kInitialPropertyCount = sizeof(kInitialProperties) / sizeof(kInitialProperties[0]);
constexpr uint32_t kFirstCurve = 3;
constexpr uint32_t kFirstColor = 19;
constexpr uint32_t kDirectionIndex = 27;

// The curve of indices 3 to 18 and 28, 29.
MinMaxCurve& CurveOf(InitialModule& m, uint32_t index)
{
    // gravityModifier comes after the colours and the direction, so it does not fit the even
    // spacing of the other curves.
    if (index > kDirectionIndex)
        return m.gravityModifier;
    MinMaxCurve* const curves[] = {&m.startLifetime, &m.startSpeed,     &m.startSize,      &m.startSizeY,
                                   &m.startSizeZ,    &m.startRotationX, &m.startRotationY, &m.startRotation};
    // Each curve takes two neighbouring indices: 3 and 4 give entry 0, startLifetime, and 17 and
    // 18 give entry 7, startRotation. The array must keep the order of the property table.
    return *curves[(index - kFirstCurve) / 2];
}

// Scalar halves: odd indices up to 18, even ones from 28.
bool IsScalarPart(uint32_t index) { return index > kDirectionIndex ? index % 2 == 0 : index % 2 == 1; }

float& ColorChannelOf(InitialModule& m, uint32_t index)
{
    // Indices 19 to 22 are the channels of minColor and 23 to 26 those of maxColor, so 24 leads to
    // channel (24 - 19) % 4 = 1 of maxColor, its green.
    ColorRGBAf& color = index < kFirstColor + 4 ? m.startColor.minColor : m.startColor.maxColor;
    return color[static_cast<int>((index - kFirstColor) % 4)];
}
} // namespace

InitialModulePropertyBindings::InitialModulePropertyBindings()
    : ModulePropertyTable(kInitialProperties, kInitialPropertyCount)
{
}

float InitialModulePropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    ParticleSystemMainSettings& settings = system.GetMainSettings();
    InitialModule& m = system.GetModules().initialModule;
    if (index == 0)
        return ParticlePropertyFloat(settings.looping);
    if (index == 1)
        return settings.simulationSpeed;
    if (index == 2)
        return settings.startDelay.scalar;
    // The direction and the colours have to be ruled out before the last line, because CurveOf
    // expects only the indices of curves.
    if (index == kDirectionIndex)
        return m.randomizeRotationDirection;
    if (index >= kFirstColor && index < kDirectionIndex)
        return ColorChannelOf(m, index);
    return ReadPropertyScalar(CurveOf(m, index), IsScalarPart(index));
}

// The settings too are read by the update job, so their writes wait for it like the others.
void InitialModulePropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    ParticleSystemMainSettings& settings = system.GetMainSettings();
    InitialModule& m = system.GetModules().initialModule;
    // The first three indices belong to the main settings, which Clamp does not cover, so the
    // speed is limited right here. Module values are stored as given and then corrected by Clamp:
    // a direction of 1.5 ends as 1, and a lifetime of 0 as 0.0001.
    if (index == 0)
        settings.looping = ParticlePropertyBool(value);
    else if (index == 1)
        settings.simulationSpeed = ClampParticleFloat(value, 0.0f, 100.0f);
    else if (index == 2)
        WritePropertyScalar(settings.startDelay, true, value);
    else if (index == kDirectionIndex)
        m.randomizeRotationDirection = value;
    else if (index >= kFirstColor && index < kDirectionIndex)
        ColorChannelOf(m, index) = value; // colours are stored unclamped
    else
        WritePropertyScalar(CurveOf(m, index), IsScalarPart(index), value);
    // The transfers' clamps; the start rotations have none.
    if (index > 2)
        m.Clamp();
}
