#pragma once
// Which optional particle streams a system's settings need: once per simulation step, before the
// modules run, the store creates the streams that are missing. Streams are never freed here; a
// flag that is cleared only stops their use, so toggling a setting does not reallocate. Runs in
// the system's update job or on the main thread after it completed.
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemModules.h"

// What scripts asked for through their particle records, kept by the system until its restart.
struct ParticleScriptStreams
{
    bool uses3DRotation = false;
    bool uses3DSize = false;
};

void UpdateParticleStreams(ParticleStore& store, const ParticleSystemModules& modules,
                           const ParticleScriptStreams& scripts);
