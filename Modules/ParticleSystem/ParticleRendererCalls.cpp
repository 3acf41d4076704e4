/*
 * Keeps one table of function pointers through which particle systems reach their renderers.
 * Installing copies over the entire table, and a wrapper tests its own pointer on each call, so a
 * partly filled table works and a null entry gives 0, the defaults or no effect.
 */
#include "Modules/ParticleSystem/ParticleRendererCalls.h"

#include "Modules/ParticleSystem/ParticlePlaybackState.h"

namespace
{
ParticleRendererCalls g_RendererCalls;
}

void SetParticleRendererCalls(const ParticleRendererCalls& calls) { g_RendererCalls = calls; }

const ParticleRendererCalls& GetParticleRendererCalls() { return g_RendererCalls; }

uint32_t GetParticleRendererStatus(const ParticleSystem& system)
{
    return g_RendererCalls.status != nullptr ? g_RendererCalls.status(system) : 0u;
}

void MarkParticleRendererTransformChanged(ParticleSystem& system)
{
    if (g_RendererCalls.markTransformChanged != nullptr)
        g_RendererCalls.markTransformChanged(system);
}

void SetParticleRendererVisible(ParticleSystem& system, bool visible)
{
    if (g_RendererCalls.setVisible != nullptr)
        g_RendererCalls.setVisible(system, visible);
}

uint32_t MarkParticleRendererChangedAndShow(ParticleSystem& system)
{
    return g_RendererCalls.markChangedAndShow != nullptr ? g_RendererCalls.markChangedAndShow(system) : 0u;
}

ParticleRendererStepSettings GetParticleRendererStepSettings(const ParticleSystem& system)
{
    ParticleRendererStepSettings settings;
    // A failed call may have written some fields already, so the defaults are assigned again.
    if (g_RendererCalls.stepSettings == nullptr || !g_RendererCalls.stepSettings(system, settings))
        settings = ParticleRendererStepSettings();
    return settings;
}
