/*
 * Ties a particle system to a set of light copies: Prepare creates the set on first use and gives
 * it its template, Update fills it from the particles, and Release deletes it. Prepare also enters
 * the system in a global list, and that list's first entry registers the culling callback, as its
 * last removal unregisters it. The callback walks the list and lets the systems whose lights
 * module is on add their copies to a camera's records. Update, Recycle and the reach query accept
 * a system without copies.
 */
#include "Modules/ParticleSystem/Lights/ParticleLights.h"

#include "Modules/ParticleSystem/ParticleLightCalls.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>
#include <cmath>

namespace
{
// The systems holding copies; main thread only.
dynamic_array<ParticleSystem*> g_LitSystems{MemLabelId(kMemParticles)};

CallbackListStorage& ExtraLights() { return GlobalCallbacks::Get().numbered[GlobalCallbacks::kLightCullingInterest]; }

void AddParticleLights(int32_t type, const LightCullingParameters& parameters, CullResults&,
                       dynamic_array<VisibleLight>& records, int32_t& count)
{
    for (ParticleSystem* system : g_LitSystems)
    {
        const LightsModule& module = system->GetModules().lightsModule;
        // A system stays listed after its module is switched off, so this test is what keeps its
        // copies from the camera until it is released.
        if (module.enabled)
            system->GetLightCopies()->AddVisibleLights(type, module.maxLights, parameters, records, count);
    }
}

Light* ResolveLight(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    // The id may name an object of another class; the type test has to pass before the cast.
    return object != nullptr && object->Is(Light::GetClassType()) ? static_cast<Light*>(object) : nullptr;
}

bool DrawsMeshes(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    const ParticleSystemRenderer* renderer =
        gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    return renderer != nullptr && renderer->GetRenderMode() == kParticleRenderModeMesh;
}
} // namespace

void InstallParticleLights()
{
    ParticleLightCalls calls;
    calls.prepareUpdate = &PrepareParticleLights;
    calls.update = &UpdateParticleLights;
    calls.recycle = &RecycleParticleLights;
    calls.release = &ReleaseParticleLights;
    calls.templateReach = &ParticleLightTemplateReach;
    SetParticleLightCalls(calls);
}

void UninstallParticleLights()
{
    UnregisterCallback(ExtraLights(), &AddParticleLights);
    SetParticleLightCalls(ParticleLightCalls());
}

void PrepareParticleLights(ParticleSystem& system)
{
    // A job still filling the copies from an earlier schedule finishes first.
    if (system.HasPendingJob())
        system.CompletePendingJobs(false);
    // A reference to the system's own pointer, so the assignment below stores the new copies in
    // the system.
    ParticleLightCopies*& copies = system.GetLightCopies();
    if (copies == nullptr)
    {
        copies = VORUN_NEW(ParticleLightCopies, system.GetMemoryLabel())(system.GetMemoryLabel());
        g_LitSystems.push_back(&system);
        // Registers on the first entry only; more systems share that one callback.
        if (g_LitSystems.size() == 1)
            RegisterCallback(ExtraLights(), &AddParticleLights);
    }
    copies->SetCubeRootSizes(DrawsMeshes(system));
    Light* light = ResolveLight(system.GetModules().lightsModule.light);
    if (light == nullptr)
    {
        // The copies and the list entry stay, so a light assigned later needs just another
        // prepare.
        copies->SetTemplate(nullptr, kInstanceIDNone);
        return;
    }
    light->EnsureTransformUpToDate();
    SharedLightData* data = light->AcquireLightData();
    copies->SetTemplate(data, light->GetInstanceID());
    // Pairs with AcquireLightData above; without it a reference would stay behind at each prepare.
    data->Release();
}

ParticleLightFrame GetParticleLightFrame(ParticleSystem& system)
{
    const ParticlePlaybackState& state = system.GetState();
    ParticleLightFrame frame;
    // World-space particles already hold world positions, so the frame keeps its default matrix.
    if (system.GetMainSettings().moveWithTransform != kParticleSimulationSpaceWorld)
        frame.simulationToWorld = state.simulationToWorld;
    const Vector3f s = state.emitterScale;
    // The geometric mean of the axes: a scale of (1, 2, 4) gives the cube root of 8, which is 2.
    // Mirrored axes count by size, and a zero axis ends at 0.00001.
    frame.scale = std::max(0.00001f, std::cbrt(std::fabs(s.x * s.y * s.z)));
    const ParticleSystemModules& modules = system.GetModules();
    // Points into the system's modules, so the frame must not outlive them; null means the module
    // is off.
    frame.colorModule = modules.colorModule.enabled ? &modules.colorModule : nullptr;
    frame.colorBySpeedModule = modules.colorBySpeedModule.enabled ? &modules.colorBySpeedModule : nullptr;
    return frame;
}

void UpdateParticleLights(ParticleSystem& system)
{
    ParticleLightCopies* copies = system.GetLightCopies();
    if (copies == nullptr)
        return;
    ParticleLightFrame frame = GetParticleLightFrame(system);
    frame.cubeRootSizes = copies->GetCubeRootSizes();
    copies->Update(system.GetModules().lightsModule, system.GetParticles(), frame);
}

void RecycleParticleLights(ParticleSystem& system)
{
    if (ParticleLightCopies* copies = system.GetLightCopies())
        copies->RecycleLights();
}

float ParticleLightTemplateReach(const ParticleSystem& system)
{
    const ParticleLightCopies* copies = system.GetLightCopies();
    return copies != nullptr ? copies->GetTemplateReach() : 1.0f;
}

void ReleaseParticleLights(ParticleSystem& system)
{
    ParticleLightCopies*& copies = system.GetLightCopies();
    if (copies == nullptr)
        return;
    // Leaves the list before the copies go, because AddParticleLights uses a listed system's
    // copies without a null test.
    g_LitSystems.erase(std::remove(g_LitSystems.begin(), g_LitSystems.end(), &system), g_LitSystems.end());
    if (g_LitSystems.empty())
        UnregisterCallback(ExtraLights(), &AddParticleLights);
    DeleteWithLabel(copies, system.GetMemoryLabel());
    // A second release then returns early, and a later prepare starts afresh.
    copies = nullptr;
}
