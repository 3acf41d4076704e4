#pragma once
// The collision messages of a system's last step. Main thread, after the system's job completed.
class ParticleSystem;

// For each run of the step's collision events with one body (the events are sorted by body):
// "OnParticleCollision" to the system's game object with the body's game object, and to the
// body's game object with the system's. Nothing while the collision module records no events.
void SendParticleCollisionMessages(ParticleSystem& system);
