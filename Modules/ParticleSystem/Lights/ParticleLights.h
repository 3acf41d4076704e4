#pragma once
// The lights module's light copies for the particle systems: the particle light calls and the
// extra-light callback of the cameras' light culling, which hands every enabled module's copies
// to the camera. Copies are recycled in the systems' update jobs, which the frame completes before
// any camera culls, so never while a camera takes them.
#include "Modules/ParticleSystem/Lights/ParticleLightCopies.h"

class ParticleSystem;

// Installs the particle light calls; the culling callback joins with the first lit system.
void InstallParticleLights();
// Removes the calls and the callback; systems keep their copies until they go.
void UninstallParticleLights();

// The calls themselves: the template from the module's light (main thread), the copies from the
// particles (the update job), recycling and releasing (main thread).
void PrepareParticleLights(ParticleSystem& system);
void UpdateParticleLights(ParticleSystem& system);
void RecycleParticleLights(ParticleSystem& system);
void ReleaseParticleLights(ParticleSystem& system);
float ParticleLightTemplateReach(const ParticleSystem& system);

// What one update of the system places its lights with, from its runtime state.
ParticleLightFrame GetParticleLightFrame(ParticleSystem& system);
