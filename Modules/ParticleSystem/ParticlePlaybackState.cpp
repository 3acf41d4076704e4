#include "Modules/ParticleSystem/ParticlePlaybackState.h"

// The emitter transform is the identity until the first UpdateEmitterTransform.
ParticlePlaybackState::ParticlePlaybackState() : emitterRotation(0.0f, 0.0f, 0.0f, 1.0f)
{
    simulationToWorld.SetIdentity();
    emitterToSimulation.SetIdentity();
    worldToSimulation.SetIdentity();
    emitterLocalRotation.SetIdentity();
}
