/*
 * Gives the main settings their defaults and brings them into range. Transfer in the header ends
 * with Clamp, or with ClampExceptStartDelay when the delay came from the oldest float layout.
 * CheckConsistency settles fields against each other and is not called by either clamp, so a
 * caller has to run it separately.
 */
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include "Modules/ParticleSystem/ParticleValueClamp.h"

#include "Runtime/Serialize/Transfer/ConversionTable.h"

#include <limits>

namespace
{
// Keeps the length above zero: a stored 0 becomes 0.0001.
constexpr float kMinLength = 0.0001f;
constexpr float kMaxLength = 100000.0f;
constexpr float kMaxSimulationSpeed = 100.0f;
} // namespace

ParticleSystemMainSettings::ParticleSystemMainSettings(MemLabelId label)
    : startDelay(label), moveWithCustomTransform(kInstanceIDNone)
{
    // The plain fields have no initialisers of their own, so a field added to the struct must also
    // be set in Reset.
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
    // This has to come before the delay is dropped: a system that doesn't loop loses prewarm but
    // keeps, say, its delay of 3 s.
    if (!looping)
        prewarm = false;
    if (prewarm)
        startDelay.Reset(kMinMaxCurveConstant, 0.0f);
}

void ParticleSystemMainSettings::ClampExceptStartDelay()
{
    lengthInSec = ClampParticleFloat(lengthInSec, kMinLength, kMaxLength);
    simulationSpeed = ClampParticleFloat(simulationSpeed, 0.0f, kMaxSimulationSpeed);
    // The bounds are the first and last enum values, so 7 becomes 3 and -2 becomes 0. A new last
    // value must be entered here too.
    stopAction = ClampParticleInt(stopAction, kParticleSystemStopActionNone, kParticleSystemStopActionCallback);
    moveWithTransform =
        ClampParticleInt(moveWithTransform, kParticleSimulationSpaceLocal, kParticleSimulationSpaceCustom);
    scalingMode = ClampParticleInt(scalingMode, kParticleScalingModeHierarchy, kParticleScalingModeShape);
}

void ParticleSystemMainSettings::Clamp()
{
    ClampExceptStartDelay();
    // A delay is never negative; NaN counts as none.
    startDelay.ClampScalars(0.0f, std::numeric_limits<float>::infinity());
}

void ParticleSystemMainSettings::RegisterRenamedFields(const char* ownerTypeName)
{
    // Must have run before an older file is read, or its "speed" is not matched to
    // simulationSpeed.
    RegisterRenamedField(ownerTypeName, "speed", "simulationSpeed");
}
