#pragma once
// How many particles a system can hold at once, from its longest start lifetime, its emission
// rates and its bursts that overlap within one lifetime; used to reserve the store. Main thread.
#include "Modules/ParticleSystem/ParticleSystemModules.h"

#include <cstdint>

uint64_t EstimateMaxParticleCount(const ParticleSystemModules& modules);
