#pragma once
// Which optional particle streams a system's settings need: once per simulation step, before the
// modules run, the store creates the streams that are missing. Streams are never freed here; a
// flag that is cleared only stops their use, so toggling a setting does not reallocate. Runs in
// the system's update job or on the main thread after it completed.
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemModules.h"

// The 3D flags stay while the state says scripts set 3D rotations or sizes.
void UpdateParticleStreams(ParticleStore& store, const ParticleSystemModules& modules,
                           const ParticlePlaybackState& state);
