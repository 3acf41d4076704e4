/*
 * Passes feature points from the session's frame event to a particle system in two halves. OnFrame
 * only stores the latest array and sets dirty; Update rebuilds the particles when dirty is set,
 * then clears it. Several frame events between two updates therefore cost one rebuild, with the
 * last array winning.
 */
#include "Samples/Demo/Scripts/PointCloudParticles.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <algorithm>

namespace Managed::Demo
{
using VorunEngine::ParticleSystemParticle;
using VorunEngine::AR::ArSessionInterface;
using VorunEngine::AR::NotNull;

TorvicArrayOf<ParticleSystemParticle>* ParticlesAt(const VorunEngine::Vector3* points, int32_t count,
                                                   VorunEngine::Color32 colour, float size)
{
    // A count of zero or less still allocates one element, the invisible placeholder.
    auto* particles = System::Collections::Generic::TorvicNewArrayOf<ParticleSystemParticle>(std::max(count, 1));
    if (count <= 0)
    {
        TorvicArrayAt(particles, 0).set_startSize(0.0f);
        return particles;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // Must be a reference: the setters would otherwise change a copy and leave the array as it
        // was.
        ParticleSystemParticle& particle = TorvicArrayAt(particles, i);
        particle.set_position(points[i]);
        particle.set_startColor(colour);
        particle.set_startSize(size);
    }
    return particles;
}

void PointCloudParticles::Start()
{
    ArSessionInterface::add_ARFrameUpdatedEvent(
        VorunEngine::AR::HandlerOn<VorunEngine::AR::ARFrameUpdate, &PointCloudParticles::OnFrame>(this));
    system = VorunEngine::Object::Instantiate(particlePrefab);
    dirty = false;
}

void PointCloudParticles::OnFrame(VorunEngine::AR::VorunARCamera camera)
{
    // Keeps a reference to the frame's array without copying the points.
    points = camera.featurePoints;
    dirty = true;
}

void PointCloudParticles::Update()
{
    if (!dirty)
        return;
    const int32_t available = points != nullptr ? static_cast<int32_t>(TorvicArrayLength(points)) : 0;
    // With 300 points and maxPoints at 100, the first 100 are drawn; a maxPoints of 0 gives the
    // placeholder alone.
    const int32_t count = std::min(available, maxPoints);
    // Element 0 is addressed only when it exists, as the array may be null or empty.
    const VorunEngine::Vector3* first = count > 0 ? &TorvicArrayAt(points, 0) : nullptr;
    TorvicArrayOf<ParticleSystemParticle>* particles = ParticlesAt(first, count, {255, 255, 255, 255}, particleSize);
    // Passes the array's length rather than count: for no points that is 1, so the placeholder
    // replaces the old cloud.
    NotNull(system)->SetParticles(particles, static_cast<int32_t>(TorvicArrayLength(particles)));
    dirty = false;
}

TORVIC_CLASS(kDemoScriptAssembly, PointCloudParticles, VorunEngine::MonoBehaviour, "Demo", "PointCloudParticles",
             kTorvicTypePublic)
{
    using T = PointCloudParticles;
    Field("particlePrefab", &T::particlePrefab);
    Field("maxPoints", &T::maxPoints);
    Field("particleSize", &T::particleSize);
    Field("points", &T::points, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("dirty", &T::dirty, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("system", &T::system, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnFrame>("OnFrame", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
