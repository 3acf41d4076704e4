#pragma once
// Particles at points, for the app's AR drawings: Demo.PointCloudParticles shows each frame's
// feature points (at most maxPoints) as white particles, and a frame without points as one
// invisible particle, clearing the cloud. ParticlesAt builds such a set for any list of points.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/physics/ParticleSystemModule.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::Demo
{
// One particle per point of the colour and size; with no point, one of size 0.
TorvicArrayOf<VorunEngine::ParticleSystemParticle>* ParticlesAt(const VorunEngine::Vector3* points, int32_t count,
                                                                VorunEngine::Color32 colour, float size);

struct PointCloudParticles : VorunEngine::MonoBehaviour
{
    VorunEngine::ParticleSystem* particlePrefab;
    int32_t maxPoints;
    float particleSize;
    TorvicArrayOf<VorunEngine::Vector3>* points;
    bool dirty;
    VorunEngine::ParticleSystem* system;

    void Construct() { particleSize = 1.0f; }
    void Start();
    void OnFrame(VorunEngine::AR::VorunARCamera camera);
    void Update();
};
} // namespace Managed::Demo
