/*
 * Ties the particle system into the engine's module registry. RegisterParticleModule hands the
 * registry a class table and callbacks; the module object itself is created by the start-up
 * callback, which publishes it through SetIParticleSystem. From then until clean-up, the
 * prepare-scene step reaches the update manager through that published pointer. Clean-up therefore
 * unhooks the step first, clears the pointer next and frees the object last.
 */
#include "Modules/ParticleSystem/ParticlesModule.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/ParticleSystemScriptBindings.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <iterator>
#include <new>

namespace
{
const MemLabelId kParticlesLabel(kMemParticles);

// The renderers' update reads the systems' bounds: their jobs complete first.
void CompleteParticleJobsBeforeRenderers()
{
    // Null before start-up and after clean-up; the step then does nothing.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->CompleteAllPendingJobs();
}

void InitializeParticlesModule()
{
    // The memory comes from kParticlesLabel, so CleanupParticlesModule must release the object
    // with the same label.
    void* memory = VORUN_MALLOC_ALIGNED(kParticlesLabel, sizeof(ParticlesModule), 16);
    SetIParticleSystem(new (memory) ParticlesModule());
    SetPrepareSceneStep(PrepareSceneStep::ParticleSystems, &CompleteParticleJobsBeforeRenderers);
    // The player starts the classes before the modules: the animation module, started before
    // this one, only now takes the property binding.
    RegisterParticleSystemPropertyBinding();
}

void CleanupParticlesModule()
{
    SetPrepareSceneStep(PrepareSceneStep::ParticleSystems, nullptr);
    // Read before the pointer is cleared: the module keeps no other handle on the object it has to
    // delete.
    IParticleSystem* published = GetIParticleSystem();
    SetIParticleSystem(nullptr);
    ParticlesModule* module = static_cast<ParticlesModule*>(published);
    DeleteWithLabel(module, kParticlesLabel);
}
} // namespace

void ParticlesModule::CompleteAllPendingJobs()
{
    if (ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists())
        manager->CompleteAllPendingJobs();
}

const ModuleClassPairTable& ParticleModuleRequiredClasses()
{
    // Static, because the registry keeps the table's address and the table points into this array,
    // both long after this call returns.
    static const ModuleClassPair s_Pairs[] = {{&ParticleSystem::s_RuntimeType, &Transform::s_RuntimeType},
                                              {&ParticleSystemRenderer::s_RuntimeType, &Transform::s_RuntimeType},
                                              {&ParticleSystemRenderer::s_RuntimeType, &Transform::s_RuntimeType},
                                              {&ParticleSystemRenderer::s_RuntimeType, &Transform::s_RuntimeType}};
    static const ModuleClassPairTable s_Table{s_Pairs, std::size(s_Pairs)};
    return s_Table;
}

void RegisterParticleModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    RegisterSetParticlesInternalCall();
    registry.classTables.push_back(&ParticleModuleRequiredClasses());
    registry.initialize.Register(&InitializeParticlesModule);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&CleanupParticlesModule);
}
