#include "Modules/ParticleSystem/Modules/InitialModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <array>
#include <limits>

InitialModule::InitialModule(MemLabelId label)
    : startLifetime(label), startSpeed(label), startColor(label), startSize(label), startSizeY(label),
      startSizeZ(label), startRotationX(label), startRotationY(label), startRotation(label), gravityModifier(label)
{
    Reset();
}

void InitialModule::Reset()
{
    enabled = true;
    startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    startColor.Reset(kMinMaxGradientColor);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        size->Reset(kMinMaxCurveConstant, 1.0f);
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
    enabled = true;
    startLifetime.ClampScalars(0.0001f, std::numeric_limits<float>::infinity());
    ClampMinMaxCurveSigned(startSpeed);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        ClampMinMaxCurveNonNegative(*size);
    ClampMinMaxCurveSigned(gravityModifier);
    randomizeRotationDirection = ClampParticleFloat(randomizeRotationDirection, 0.0f, 1.0f);
    maxNumParticles = ClampParticleInt(maxNumParticles, 0);
}

void InitialModule::InitializeParticles(ParticleStore& store, size_t first, size_t end, const Matrix4x4f& emitter,
                                        float normalizedTime)
{
    const Vector3f origin = emitter.GetPosition();
    const Vector3f forward = emitter.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const float forwardLength = Magnitude(forward);
    const Vector3f direction = forwardLength > 0.0f ? forward / forwardLength : Vector3f(0.0f, 0.0f, 1.0f);
    // Colours are evaluated four particles at a time, from one draw each taken after the rotations.
    float colorRandom[4] = {};
    const ParticleInheritedProperties& overrides = emitOverrides;
    size_t colorStart = first;
    const auto writeColors = [&](size_t colorEnd)
    {
        const std::array<ColorRGBA32, 4> colors = startColor.Evaluate4(normalizedTime, colorRandom);
        for (size_t i = colorStart; i < colorEnd; ++i)
            for (int c = 0; c < 4; ++c)
            {
                const uint32_t p = uint32_t(colors[i - colorStart][c]) * overrides.color[c] + 128u;
                store.color[i][c] = static_cast<uint8_t>((p + (p >> 8)) >> 8);
            }
        colorStart = colorEnd;
    };
    for (size_t i = first; i < end; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][i] = origin[axis];
            store.velocity[axis][i] = direction[axis];
            store.animatedVelocity[axis][i] = 0.0f;
        }
        // A lifetime of 0, below or not a number ends the particle in its first step.
        const float lifetime =
            ClampParticleFloat(overrides.lifetime * startLifetime.Evaluate(normalizedTime, m_Random.GetFloat()), 1e-6f);
        store.inverseStartLifetime[i] = 1.0f / lifetime;
        store.agePercent[i] = 0.0f;
        // Without size3D every axis starts from the one start size, each times its own factor.
        const float size = ClampParticleFloat(startSize.Evaluate(normalizedTime, m_Random.GetFloat()), 0.0f);
        store.size[0][i] = overrides.size.x * size;
        if (store.has3DSize)
        {
            store.size[1][i] =
                overrides.size.y *
                (size3D ? ClampParticleFloat(startSizeY.Evaluate(normalizedTime, m_Random.GetFloat()), 0.0f) : size);
            store.size[2][i] =
                overrides.size.z *
                (size3D ? ClampParticleFloat(startSizeZ.Evaluate(normalizedTime, m_Random.GetFloat()), 0.0f) : size);
        }
        const uint32_t seed = m_Random.Get();
        store.randomSeed[i] = seed;
        // The fraction randomizeRotationDirection of the particles turns the other way.
        const float sign =
            ParticleRandom01(seed, kParticleRotationDirectionSalt) > randomizeRotationDirection ? 1.0f : -1.0f;
        store.rotation[2][i] =
            sign * (overrides.rotation.z + startRotation.Evaluate(normalizedTime, m_Random.GetFloat()));
        if (store.has3DRotation)
        {
            store.rotation[0][i] =
                rotation3D
                    ? sign * (overrides.rotation.x + startRotationX.Evaluate(normalizedTime, m_Random.GetFloat()))
                    : 0.0f;
            store.rotation[1][i] =
                rotation3D
                    ? sign * (overrides.rotation.y + startRotationY.Evaluate(normalizedTime, m_Random.GetFloat()))
                    : 0.0f;
        }
        // New particles start still; the rotation modules rebuild the angular velocity each pass.
        if (store.hasAngularVelocity)
            for (int axis = store.has3DRotation ? 0 : 2; axis < 3; ++axis)
                store.angularVelocity[axis][i] = 0.0f;
        colorRandom[i - colorStart] = m_Random.GetFloat();
        if (i + 1 - colorStart == 4)
            writeColors(i + 1);
        if (store.hasSpeedModifier)
            store.speedModifier[i] = 1.0f;
        if (store.hasAxisOfRotation)
            for (int axis = 0; axis < 3; ++axis)
                store.axisOfRotation[axis][i] = overrides.axisOfRotation[axis];
        for (int a = 0; a < store.subEmitterAccumulatorCount; ++a)
            store.subEmitterAccumulators[static_cast<size_t>(a)][i] = 0.0f;
    }
    if (colorStart < end)
        writeColors(end);
}

std::atomic<bool> InitialModule::s_GravityFallbackWarned{false};

Vector3f InitialModule::GetGravity() const
{
    if (gravityModifier.scalar == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        return physics->GetGravity();
    if (!s_GravityFallbackWarned.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
                      "default value  of 9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix this.");
    return Vector3f(0.0f, -9.81f, 0.0f);
}

namespace
{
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
    if (index > kDirectionIndex)
        return m.gravityModifier;
    MinMaxCurve* const curves[] = {&m.startLifetime, &m.startSpeed,     &m.startSize,      &m.startSizeY,
                                   &m.startSizeZ,    &m.startRotationX, &m.startRotationY, &m.startRotation};
    return *curves[(index - kFirstCurve) / 2];
}

// Scalar halves: odd indices up to 18, even ones from 28.
bool IsScalarPart(uint32_t index) { return index > kDirectionIndex ? index % 2 == 0 : index % 2 == 1; }

float& ColorChannelOf(InitialModule& m, uint32_t index)
{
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
