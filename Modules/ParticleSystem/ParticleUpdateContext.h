#pragma once
// One system's frame: the system, its time step and, per event type, the sub-emitter systems it
// drives with the contexts made for them in the same frame. Built on the main thread, used by
// the system's update job and freed by it; the nested contexts belong to the sub-emitters' jobs.
#include "Modules/ParticleSystem/Modules/CollisionModule.h"
#include "Modules/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Modules/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class Collider;
class ParticleSystem;
struct ParticleUpdateContext;

struct ParticleSubEmitterEntry
{
    uint32_t inheritFlags;
    ParticleSystem* system;
    // Null when the sub-emitter is not scheduled in this frame's tree.
    ParticleUpdateContext* context;
};

struct ParticleUpdateContext
{
    ParticleUpdateContext(ParticleSystem& system, float deltaTime);

    // Fills the entries from the system's enabled sub-emitter module, without contexts, and
    // gives the store its birth accumulators. Main thread.
    void GatherSubEmitters();
    size_t GetSubEmitterCount() const;

    ParticleSystem* system;
    float deltaTime;
    dynamic_array<ParticleSubEmitterEntry> subEmitters[kParticleSubEmitterTypeCount];
    // The collision module's planes in the simulation's space, for this pass.
    dynamic_array<CollisionPlane> collisionPlanes;
    // The trigger module's volumes, for this pass.
    dynamic_array<Collider*> triggerVolumes;
    // The wind zones of this step, while the external forces module is enabled, and the time
    // their pulses are taken at.
    dynamic_array<ForceSourceSnapshot> forceSources;
    float forceTime = 0.0f;
};

// Allocated under the job label, with the sub-emitter entries gathered, the collision planes and
// trigger volumes of enabled modules prepared and the wind zones gathered.
ParticleUpdateContext* CreateParticleUpdateContext(ParticleSystem& system, float deltaTime);
void DestroyParticleUpdateContext(ParticleUpdateContext* context);
