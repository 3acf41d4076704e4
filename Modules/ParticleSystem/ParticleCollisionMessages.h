#pragma once
// The collision and trigger messages of a system's last step. Main thread, after the system's
// job completed.
class ParticleSystem;

// For each run of the step's collision events with one body (the events are sorted by body):
// "OnParticleCollision" to the system's game object with the body's game object, and to the
// body's game object with the system's. Nothing while the collision module records no events.
void SendParticleCollisionMessages(ParticleSystem& system);
// "OnParticleTrigger" to the system's game object; then every age is capped at 100.00001 (the
// trigger's kills die at the next step) and the four trigger lists are emptied.
void SendParticleTriggerMessage(ParticleSystem& system);
