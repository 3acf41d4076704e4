#pragma once
// Particles set by scripts through their records: the streams they need are enabled, their
// lifetimes limited, and the dead ones removed. Main thread, after the system's jobs completed.
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleRecord.h"

struct ParticleUpdateContext;

// Replaces the store's particles with count records. A record's remaining lifetime is limited to
// its start lifetime in the caller's array. The dead are removed through context's death
// sub-emitters (none when context is null).
void SetParticles(ParticleStore& store, ParticlePlaybackState& state, ParticleRecord* records, size_t count,
                  ParticleUpdateContext* context = nullptr);
