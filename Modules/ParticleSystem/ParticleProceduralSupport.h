#pragma once
// Whether a system's settings allow its particles to be computed in closed form from their birth
// instead of step by step: nothing may depend on the emitter's motion, the scene or per-step
// randomness, and every curve that is integrated must have a closed form. Main thread.
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleSystemModules.h"

bool SupportsProceduralSimulation(const ParticleSystemMainSettings& settings, const ParticleSystemModules& modules);
