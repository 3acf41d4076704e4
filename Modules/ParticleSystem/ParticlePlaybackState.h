#pragma once
// A particle system's playback state: where it is in its cycle, whether it plays, emits or is
// culled, its emitter transform and bounds, and what scripts asked of its streams. Not stored.
// Written on the main thread and by the system's update job, never both at once.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <limits>

enum ParticlePlayState : int32_t
{
    kParticlePlayStateStopped = 0,
    kParticlePlayStatePlaying = 1,
    kParticlePlayStatePaused = 2,
};

// The emission's carry-over between steps, shared by emission over time and over distance.
struct ParticleEmissionState
{
    float emissionInterval = 0.0f; // 1 / the last step's emission amount, 1 below 0.0001
    float emissionRemainder = 0.0f;
    uint32_t random[4] = {0, 0, 0, 0}; // xorshift128, seeded from randomSeed at every restart
};

// What the bounds and the stream choice take from the particle renderer, copied on the main
// thread before each step so that the update job does not read the component; the defaults
// without a renderer.
struct ParticleRendererStepSettings
{
    uint16_t renderMode = 0;
    float velocityScale = 0.0f;
    float lengthScale = 0.0f;
    Vector3f pivot{0.0f, 0.0f, 0.0f};
    // The full size of the renderer's meshes together; (1, 1, 1) without meshes.
    Vector3f meshSize{1.0f, 1.0f, 1.0f};
    bool hasRenderer = false;
    // Its vertex streams list noise sums, noise impulses.
    bool usesNoiseSumStreams = false;
    bool usesNoiseStreams = false;
};

// Particles emitted during a procedural fast-forward, rebuilt in closed form from their birth.
struct ParticleDeferredEmission
{
    float time;         // within the cycle at emission
    float age;          // since emission
    float carry;        // the emission carry-over then
    float spacing;      // the emission spacing times the sub-step
    uint64_t count;     // particles
    uint64_t rateCount; // of which emitted at the rate; the rest are burst particles
};

struct ParticleSystemMainSettings;

struct ParticlePlaybackState
{
    ParticlePlaybackState();

    // Moves the time in the cycle on by dt. A looping system past its length goes back one cycle
    // per call, so a step longer than a cycle stays past the length until the next call; a
    // system that does not loop stops at its length.
    void AdvanceTime(const ParticleSystemMainSettings& settings, float dt);

    float pendingTime = 0.0f;
    float startDelayRemaining = 0.0f;
    ParticlePlayState playState = kParticlePlayStateStopped;
    bool needRestart = true;
    bool stopEmitting = false;
    uint64_t collisionQueryCount = 0; // the rays world collisions may still cast in this step
    uint64_t nextCollisionQuery = 0;  // the first particle of the next step's rays
    bool isSubEmitter = false;
    bool supportsProcedural = true;
    bool proceduralBlocked = false;
    bool transformSettingsChanged = false;
    bool scriptUses3DRotation = false;
    bool scriptUses3DSize = false;
    bool culled = false;
    bool firstUpdatePending = true;
    double cullTime = 0.0;
    double stopTime = 0.0;
    uint32_t loopCount = 0;
    Matrix4x4f simulationToWorld;
    Quaternionf emitterRotation;
    Matrix4x4f emitterToSimulation;
    Matrix4x4f worldToSimulation;
    Matrix3x3f emitterLocalRotation;
    Vector3f previousEmitterPosition{0.0f, 0.0f, 0.0f};
    Vector3f emitterVelocity{0.0f, 0.0f, 0.0f};
    Vector3f shapeScale{1.0f, 1.0f, 1.0f};
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};
    bool hasRigidbodyVelocity = false;
    Vector3f rigidbodyPreviousPosition{0.0f, 0.0f, 0.0f};
    Vector3f rigidbodyPosition{0.0f, 0.0f, 0.0f};
    Vector3f rigidbodyVelocity{0.0f, 0.0f, 0.0f};
    Vector3f boundsMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::infinity()};
    Vector3f boundsMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
    float maxScriptedParticleSize = 0.0f;
    ParticleRendererStepSettings rendererStep;
    float timeInCycle = 0.0f;
    dynamic_array<ParticleDeferredEmission> deferredEmissions;
    // Pushes of rigid bodies by world collisions of the last step, applied on the main thread.
    dynamic_array<ParticleForce> collisionForces;
    ParticleEmissionState emissionState;
};
