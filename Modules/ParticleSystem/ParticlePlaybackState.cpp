/*
 * Gives the matrices, which have no initialisers of their own, their identity values and steps the
 * cycle time against the main settings.
 */
#include "Modules/ParticleSystem/ParticlePlaybackState.h"

#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include <algorithm>

// The emitter transform is the identity until the first UpdateEmitterTransform.
ParticlePlaybackState::ParticlePlaybackState() : emitterRotation(0.0f, 0.0f, 0.0f, 1.0f)
{
    simulationToWorld.SetIdentity();
    emitterToSimulation.SetIdentity();
    worldToSimulation.SetIdentity();
    emitterLocalRotation.SetIdentity();
}

void ParticlePlaybackState::AdvanceTime(const ParticleSystemMainSettings& settings, float dt)
{
    timeInCycle += dt;
    if (!settings.looping)
        timeInCycle = std::min(timeInCycle, settings.lengthInSec);
    else if (timeInCycle > settings.lengthInSec)
    {
        // One subtraction goes with one count: 1 + 12 in a cycle of 5 leaves 8 and adds a single
        // loop.
        timeInCycle -= settings.lengthInSec;
        ++loopCount;
    }
}
