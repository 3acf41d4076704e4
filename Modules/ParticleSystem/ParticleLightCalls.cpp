/*
 * Keeps one process-wide copy of the light calls, replaced whole when set.
 */
#include "Modules/ParticleSystem/ParticleLightCalls.h"

namespace
{
ParticleLightCalls g_LightCalls;
}

void SetParticleLightCalls(const ParticleLightCalls& calls) { g_LightCalls = calls; }

const ParticleLightCalls& GetParticleLightCalls() { return g_LightCalls; }
