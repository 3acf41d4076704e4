#include "Modules/ParticleSystem/ParticlesModule.h"

#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/ParticleSystemScriptBindings.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <new>

namespace
{
const MemLabelId kParticlesLabel(kMemParticles);

void InitializeParticlesModule()
{
    void* memory = VORUN_MALLOC_ALIGNED(kParticlesLabel, sizeof(ParticlesModule), 16);
    SetIParticleSystem(new (memory) ParticlesModule());
    // The player starts the classes before the modules: the animation module, started before
    // this one, only now takes the property binding.
    RegisterParticleSystemPropertyBinding();
}

void CleanupParticlesModule()
{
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

void RegisterParticleSystemModule()
{
    // The module registers no classes yet; its table still tells it apart in the registry's list.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    ModuleRegistry& registry = GetModuleRegistry();
    RegisterSetParticlesInternalCall();
    registry.classTables.push_back(&s_Table);
    registry.initialize.Register(&InitializeParticlesModule);
    registry.cleanup.Register(&CleanupParticlesModule);
}
