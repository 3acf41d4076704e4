#pragma once
// What the particle system asks of the particle renderer on its game object, installed by the
// renderer class above the renderers; null members do nothing. Main thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class ParticleSystem;
struct ParticleRendererStepSettings;

// Bits of ParticleRendererCalls::status.
enum ParticleRendererStatus : uint32_t
{
    // The game object has a particle renderer.
    kParticleRendererPresent = 1 << 0,
    // It is in the renderer scene.
    kParticleRendererRegistered = 1 << 1,
    // A camera saw it (its visibility bit).
    kParticleRendererSeen = 1 << 2,
};

struct ParticleRendererCalls
{
    // ParticleRendererStatus bits; 0 without a particle renderer.
    uint32_t (*status)(const ParticleSystem& system) = nullptr;
    // The renderer's bounds follow the system's at the renderer update manager's next update.
    void (*markTransformChanged)(ParticleSystem& system) = nullptr;
    void (*setVisible)(ParticleSystem& system, bool visible) = nullptr;
    // In one look-up: the status bits, then, with a renderer, its transform marked changed and
    // the renderer shown.
    uint32_t (*markChangedAndShow)(ParticleSystem& system) = nullptr;
    // The renderer update manager's pending transform changes of the particle renderers.
    void (*processTransformChanges)() = nullptr;
    // The renderer's settings that the system's bounds and streams depend on; false without a
    // renderer.
    bool (*stepSettings)(const ParticleSystem& system, ParticleRendererStepSettings& settings) = nullptr;
    // Adds a particle renderer to the system's game object through the engine's add-component
    // check: the check's error text, empty once the renderer is there.
    EngineString (*addRenderer)(ParticleSystem& system) = nullptr;
};

void SetParticleRendererCalls(const ParticleRendererCalls& calls);
const ParticleRendererCalls& GetParticleRendererCalls();

// The calls on the system's renderer, doing nothing while none is installed.
uint32_t GetParticleRendererStatus(const ParticleSystem& system);
void MarkParticleRendererTransformChanged(ParticleSystem& system);
void SetParticleRendererVisible(ParticleSystem& system, bool visible);
// The status bits from before the renderer's transform was marked changed and it was shown.
uint32_t MarkParticleRendererChangedAndShow(ParticleSystem& system);
// The defaults without a renderer.
ParticleRendererStepSettings GetParticleRendererStepSettings(const ParticleSystem& system);
