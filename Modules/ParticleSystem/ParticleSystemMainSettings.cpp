#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include "Modules/ParticleSystem/ParticleValueClamp.h"

#include "Runtime/Serialize/Transfer/ConversionTable.h"

namespace
{
constexpr float kMinLength = 0.0001f;
constexpr float kMaxLength = 100000.0f;
constexpr float kMaxSimulationSpeed = 100.0f;
} // namespace

ParticleSystemMainSettings::ParticleSystemMainSettings(MemLabelId label)
    : startDelay(label), moveWithCustomTransform(kInstanceIDNone)
{
    Reset();
}

void ParticleSystemMainSettings::Reset()
{
    startDelay.Reset(kMinMaxCurveConstant, 0.0f);
    lengthInSec = 5.0f;
    simulationSpeed = 1.0f;
    randomSeed = 0;
    autoRandomSeed = true;
    looping = true;
    prewarm = false;
    playOnAwake = true;
    useUnscaledTime = false;
    useRigidbodyForVelocity = true;
    stopAction = kParticleSystemStopActionNone;
    moveWithTransform = kParticleSimulationSpaceLocal;
    scalingMode = kParticleScalingModeLocal;
    moveWithCustomTransform = kInstanceIDNone;
}

void ParticleSystemMainSettings::CheckConsistency()
{
    if (!looping)
        prewarm = false;
    if (prewarm)
        startDelay.Reset(kMinMaxCurveConstant, 0.0f);
}

void ParticleSystemMainSettings::ClampExceptStartDelay()
{
    lengthInSec = ClampParticleFloat(lengthInSec, kMinLength, kMaxLength);
    simulationSpeed = ClampParticleFloat(simulationSpeed, 0.0f, kMaxSimulationSpeed);
    stopAction = ClampParticleInt(stopAction, kParticleSystemStopActionNone, kParticleSystemStopActionCallback);
    moveWithTransform =
        ClampParticleInt(moveWithTransform, kParticleSimulationSpaceLocal, kParticleSimulationSpaceCustom);
    scalingMode = ClampParticleInt(scalingMode, kParticleScalingModeHierarchy, kParticleScalingModeShape);
}

void ParticleSystemMainSettings::Clamp()
{
    ClampExceptStartDelay();
    // A delay is never negative; NaN counts as none.
    const float maxDelay = !(startDelay.scalar >= 0.0f) ? 0.0f : startDelay.scalar;
    const float minDelay = !(startDelay.minScalar >= 0.0f) ? 0.0f : startDelay.minScalar;
    if (maxDelay != startDelay.scalar || minDelay != startDelay.minScalar)
    {
        startDelay.scalar = maxDelay;
        startDelay.minScalar = minDelay;
        startDelay.UpdatePolynomialFlag();
    }
}

void ParticleSystemMainSettings::RegisterRenamedFields(const char* ownerTypeName)
{
    RegisterRenamedField(ownerTypeName, "speed", "simulationSpeed");
}
