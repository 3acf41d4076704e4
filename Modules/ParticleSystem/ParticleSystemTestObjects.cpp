/*
 * Builds and destroys the small object graph that particle tests run on. Objects come from the
 * object factory, are joined under one game object and then activated, so the object model must be
 * up with their classes registered first. The remaining functions step a system and list its
 * velocity curves.
 */
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"

namespace
{
template <typename T> T& Produce()
{
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

ParticleSystem& Attach(GameObject& gameObject, Transform& transform)
{
    GameObject::AddComponentInternal(gameObject, transform);
    ParticleSystem& system = Produce<ParticleSystem>();
    // Settings are made before the component is added and activated, so the system never wakes
    // with the default ones.
    system.GetMainSettings().playOnAwake = false;
    system.GetMainSettings().autoRandomSeed = false;
    system.GetMainSettings().randomSeed = 1234;
    GameObject::AddComponentInternal(gameObject, system);
    gameObject.SetActive(true);
    return system;
}
} // namespace

// Members are initialised in declaration order, so the game object and transform exist by the time
// Attach joins them.
ParticleSystemObject::ParticleSystemObject()
    : gameObject(Produce<GameObject>()), transform(Produce<Transform>()), system(Attach(gameObject, transform))
{
}

ParticleSystemObject::~ParticleSystemObject()
{
    // The components go before the game object that holds them.
    DestroySingleObject(&system);
    DestroySingleObject(&transform);
    DestroySingleObject(&gameObject);
}

size_t StepPlaying(ParticleSystem& system, int n, float dt)
{
    for (int i = 0; i < n; ++i)
        system.SimulateStep(0, 0, dt);
    return system.GetParticles().GetParticleCount();
}

std::array<MinMaxCurve*, 11> VelocityModuleCurves(VelocityModule& m)
{
    return {&m.x,
            &m.y,
            &m.z,
            &m.orbitalX,
            &m.orbitalY,
            &m.orbitalZ,
            &m.orbitalOffsetX,
            &m.orbitalOffsetY,
            &m.orbitalOffsetZ,
            &m.radial,
            &m.speedModifier};
}
