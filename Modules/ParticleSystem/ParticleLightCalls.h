#pragma once
// The lights module's steps that need light components, installed by the particle lights library
// above the lighting; null members do nothing.
class ParticleSystem;

struct ParticleLightCalls
{
    // Main thread, before the system's update job: the template light's data.
    void (*prepareUpdate)(ParticleSystem& system) = nullptr;
    // The update job, after the particles moved: one light copy per lit particle.
    void (*update)(ParticleSystem& system) = nullptr;
    // Main thread, when a system has stopped with no particles left or is cleared.
    void (*recycle)(ParticleSystem& system) = nullptr;
    // Main thread, before the system goes: its copies and template.
    void (*release)(ParticleSystem& system) = nullptr;
    // How far the template light reaches (the area range of an area light), 1 without one.
    float (*templateReach)(const ParticleSystem& system) = nullptr;
};

void SetParticleLightCalls(const ParticleLightCalls& calls);
const ParticleLightCalls& GetParticleLightCalls();
