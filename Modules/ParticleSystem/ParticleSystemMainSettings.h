#pragma once
// The main settings of a particle system: duration, looping, start delay, simulation speed and
// space, scaling, random seed and stop action. The component owns one and transfers its fields
// directly on the component's own node, before the modules; every transfer clamps the fields
// right after reading them. Written on the main thread while the system's jobs are idle.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/TransferKindList.h"

#include <cstdint>
#include <type_traits>

enum ParticleSystemStopAction : int32_t
{
    kParticleSystemStopActionNone = 0,
    kParticleSystemStopActionDisable = 1,
    kParticleSystemStopActionDestroy = 2,
    kParticleSystemStopActionCallback = 3,
};

enum ParticleSimulationSpace : int32_t
{
    kParticleSimulationSpaceLocal = 0,
    kParticleSimulationSpaceWorld = 1,
    kParticleSimulationSpaceCustom = 2,
};

enum ParticleScalingMode : int32_t
{
    kParticleScalingModeHierarchy = 0,
    kParticleScalingModeLocal = 1,
    kParticleScalingModeShape = 2,
};

struct ParticleSystemMainSettings
{
    explicit ParticleSystemMainSettings(MemLabelId label);

    // The defaults of a new component (randomSeed 0; the component draws a fresh one).
    void Reset();
    // prewarm only while looping; a prewarmed system starts without delay.
    void CheckConsistency();
    // Every field into its range (NaN to the lower bound); startDelay's polynomial form rebuilt.
    void Clamp();
    // Clamp without startDelay: a delay converted from the oldest layout keeps its stored value.
    void ClampExceptStartDelay();

    // The fields on the enclosing node; old layouts are converted by the node's stored version.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    // The key older files use for simulationSpeed, for the owning class's start-up.
    static void RegisterRenamedFields(const char* ownerTypeName);

    MinMaxCurve startDelay;
    float lengthInSec;
    float simulationSpeed;
    int32_t randomSeed;
    bool autoRandomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    bool useUnscaledTime;
    bool useRigidbodyForVelocity;
    int32_t stopAction;
    int32_t moveWithTransform;
    int32_t scalingMode;
    InstanceID moveWithCustomTransform;
};

template <typename TransferFunction> void ParticleSystemMainSettings::Transfer(TransferFunction& transfer)
{
    constexpr bool kChecked = std::is_same_v<TransferFunction, TypeTreeCheckedRead>;
    transfer.Transfer("lengthInSec", lengthInSec);
    transfer.Transfer("simulationSpeed", simulationSpeed);
    transfer.Transfer("stopAction", stopAction);
    transfer.Transfer("looping", looping);
    transfer.Transfer("prewarm", prewarm);
    transfer.Transfer("playOnAwake", playOnAwake);
    transfer.Transfer("useUnscaledTime", useUnscaledTime);
    transfer.Transfer("autoRandomSeed", autoRandomSeed);
    transfer.Transfer("useRigidbodyForVelocity", useRigidbodyForVelocity);
    transfer.Align();

    // Version 1 stored the delay as one float, taken as it is.
    const bool delayFromFloat = TransferCurveOrOldFloat(transfer, 1, "startDelay", startDelay);
    transfer.Align();

    bool converted = false;
    if constexpr (kChecked)
    {
        // Up to version 4 the space was a bool: true for local, false for world.
        if (transfer.StoredVersionAtMost(4))
        {
            bool local = moveWithTransform == kParticleSimulationSpaceLocal;
            if (transfer.Transfer("moveWithTransform", local))
                moveWithTransform = local ? kParticleSimulationSpaceLocal : kParticleSimulationSpaceWorld;
            converted = true;
        }
    }
    if (!converted)
        transfer.Transfer("moveWithTransform", moveWithTransform);
    transfer.Align();
    transfer.TransferObjectReference("moveWithCustomTransform", "PPtr<Transform>", moveWithCustomTransform);

    converted = false;
    if constexpr (kChecked)
    {
        // Version 1 had no scaling mode and simulated without scale.
        if (transfer.StoredVersionAtMost(1))
        {
            scalingMode = kParticleScalingModeShape;
            converted = true;
        }
    }
    if (!converted)
        transfer.Transfer("scalingMode", scalingMode);

    converted = false;
    if constexpr (kChecked)
    {
        // Up to version 3 the seed was always stored; 0 meant a fresh seed on every play.
        if (transfer.StoredVersionAtMost(3))
        {
            int32_t stored = 0;
            transfer.Transfer("randomSeed", stored);
            randomSeed = stored;
            autoRandomSeed = stored == 0;
            converted = true;
        }
    }
    if (!converted)
    {
        if (autoRandomSeed)
        {
            // The slot holds 0 and reads are dropped: the seed is drawn on every play.
            int32_t unused = 0;
            transfer.Transfer("randomSeed", unused);
        }
        else
        {
            transfer.Transfer("randomSeed", randomSeed);
        }
    }
    if constexpr (!TransferFunction::IsBuildingTypeTree())
    {
        if (delayFromFloat)
            ClampExceptStartDelay();
        else
            Clamp();
    }
}
