/*
 * Creates, resets, loads and destroys the four heap records behind a particle system: main
 * settings, playback state, modules and particle store. Class initialization creates the shared
 * update manager and hooks up the mesh messages and the scene-load callback; class cleanup takes
 * the manager and its hooks down again. The update job works on the same records, so the mesh
 * callbacks, the reset and the destructor wait for it before they touch them. On teardown
 * CleanupOnMainThread gives back what belongs to the main thread, and the destructor releases the
 * records.
 */
#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Modules/ParticleSystem/ParticleLightCalls.h"
#include "Modules/ParticleSystem/ParticleProceduralSupport.h"
#include "Modules/ParticleSystem/ParticleRendererCalls.h"
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <type_traits>
#include <utility>

namespace
{
// The component's records, 16-byte aligned under its own label.
template <typename T, typename... Args> T* NewRecord(MemLabelId label, Args&&... args)
{
    void* memory = VORUN_MALLOC_ALIGNED(label, sizeof(T), 16);
    return new (memory) T(std::forward<Args>(args)...);
}

// A loaded scene's playing systems get their first update before it is drawn.
void UpdateAllAfterSceneLoad()
{
    if (ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists(); manager != nullptr)
        manager->UpdateAllImmediately();
}

void InitializeParticleSystemClass()
{
    ParticleSystemMainSettings::RegisterRenamedFields("ParticleSystem");
    // The shape module's mesh tells its users when it changes or goes.
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(
        ParticleSystem::GetClassType(), kOnDidModifyMesh,
        [](Object* receiver, int32_t, MessageData&)
        {
            // The tables are read by the update job.
            ParticleSystem& system = *static_cast<ParticleSystem*>(receiver);
            system.CompletePendingJobs(false);
            system.GetModules().shapeModule.BuildMeshElements();
        },
        nullptr);
    handler.SetMessageCallback(
        ParticleSystem::GetClassType(), kOnDidModifyMeshDelete,
        [](Object* receiver, int32_t, MessageData&)
        {
            ParticleSystem& system = *static_cast<ParticleSystem*>(receiver);
            system.CompletePendingJobs(false);
            system.GetModules().shapeModule.ClearMesh();
        },
        // The type the message names, unregistered (null) in object models without meshes.
        kOnDidModifyMeshDelete.GetParameterType());
    // Wall-clock seconds narrowed to 32 bits, so the value differs between runs started in
    // different seconds.
    CreateParticleSystemUpdateManager(static_cast<uint32_t>(std::time(nullptr)));
    SetParticleSystemPlayerLoopSystems(true);
    RegisterParticleSystemPropertyBinding();
    FixedCallbackList<>& afterSceneLoad = GlobalCallbacks::Get().afterSceneLoad;
    // The check keeps a repeated class initialization from registering the callback twice.
    if (!afterSceneLoad.IsRegistered(&UpdateAllAfterSceneLoad))
        afterSceneLoad.Register(&UpdateAllAfterSceneLoad);
}

// Undoes the initialization in reverse order; the manager goes last, after everything that could
// still call into it has been unhooked.
void CleanupParticleSystemClass()
{
    GlobalCallbacks::Get().afterSceneLoad.Unregister(&UpdateAllAfterSceneLoad);
    UnregisterParticleSystemPropertyBinding();
    SetParticleSystemPlayerLoopSystems(false);
    DestroyParticleSystemUpdateManager();
}
} // namespace

// The pointers start null and are filled in the body. Where the label appears twice, the first
// pays for the record's own memory and the second is passed to its constructor.
ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Vorun::Component(label, mode), m_Particles(nullptr), m_MainSettings(nullptr), m_State(nullptr), m_Modules(nullptr)
{
    m_State = NewRecord<ParticlePlaybackState>(label);
    m_MainSettings = NewRecord<ParticleSystemMainSettings>(label, label);
    m_Modules = NewRecord<ParticleSystemModules>(label, label);
    m_Particles = NewRecord<ParticleStore>(label, label);
}

ParticleSystem::~ParticleSystem()
{
    // The job ends before the records go; the rest of a finished update no longer matters.
    if (m_HasPendingJob)
        CompleteFence(m_UpdateFence);
    RemoveFromManager();
    // The module block can outlive the component while a job still holds the store, so its mesh
    // data is released here instead of with the block.
    m_Modules->shapeModule.ReleaseMeshData();
    const MemLabelId label = GetMemoryLabel();
    DeleteWithLabel(m_State, label);
    DeleteWithLabel(m_MainSettings, label);
    ReleaseParticles(m_Particles, m_Modules, label);
}

void ParticleSystem::ReleaseParticles(ParticleStore* store, ParticleSystemModules* modules, MemLabelId label)
{
    // With two references the first call returns here and leaves both records alive; the second
    // call frees the store and then the modules. The label must be the one they were allocated
    // under.
    if (store == nullptr || !store->RemoveReference())
        return;
    DeleteWithLabel(store, label);
    DeleteWithLabel(modules, label);
}

// Both limits are inclusive. With a length of 5, a lifetime of 2, a cull at time 10 and 3 seconds
// into the cycle, 5 + 2 - 3 = 4 seconds remain, so the system is alive up to time 14.
bool ParticleSystem::IsAliveAt(double now) const
{
    const double lifetime = m_Modules->initialModule.startLifetime.scalar;
    if (!m_MainSettings->looping &&
        now - m_State->cullTime + m_State->timeInCycle > m_MainSettings->lengthInSec + lifetime)
        return false;
    // This applies to looping systems too: once emission has ended, only the lifetime counts.
    if (m_State->stopEmitting && now - m_State->stopTime > lifetime)
        return false;
    return true;
}

void ParticleSystem::Clear()
{
    m_Particles->Resize(0);
    for (dynamic_array<uint32_t>& list : m_Particles->triggerParticles)
        list.resize_uninitialized(0);
    if (m_Particles->hasTriggerInsideBits)
        std::fill(m_Particles->triggerInsideBits.begin(), m_Particles->triggerInsideBits.end(), 0u);
    // Entries left here would let a later procedural step rebuild particles that were just
    // cleared.
    m_State->deferredEmissions.clear();
    // The copies are recycled, not released, and m_LightCopies is left to the callee;
    // CleanupOnMainThread does the final release.
    if (m_LightCopies != nullptr && GetParticleLightCalls().recycle != nullptr)
        GetParticleLightCalls().recycle(*this);
    m_State->cullTime = 0.0;
    m_State->stopTime = 0.0;
}

void ParticleSystem::CheckConsistency()
{
    m_MainSettings->CheckConsistency();
    m_Modules->shapeModule.ClampMeshMaterialIndex();
    // Runs after the main settings' own check, so emission is checked against the length that
    // check leaves behind.
    m_Modules->emissionModule.CheckConsistency(m_MainSettings->lengthInSec);
    m_Modules->uvModule.CheckConsistency();
}

void ParticleSystem::ContextualReset()
{
    if (const ParticleRendererCalls& calls = GetParticleRendererCalls();
        calls.addRenderer != nullptr && GetGameObjectPtr() != nullptr &&
        (GetParticleRendererStatus(*this) & kParticleRendererPresent) == 0)
    {
        // A failure is only logged; the reset below goes on without a renderer.
        const EngineString error = calls.addRenderer(*this);
        if (!error.empty())
            LogString(error.c_str());
    }
    CompletePendingJobs(false);
    m_MainSettings->Reset();
    // Drawn after Reset so that the defaults cannot overwrite it. Without a manager the seed stays
    // as Reset left it.
    if (ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists(); manager != nullptr)
        m_MainSettings->randomSeed = static_cast<int32_t>(manager->NextRandomSeed());
    m_Modules->Reset();
}

// The mesh's user list and the light copies belong to the main thread; the object itself may
// be deleted elsewhere.
void ParticleSystem::CleanupOnMainThread()
{
    m_Modules->shapeModule.LeaveMeshUserList(*this);
    // The destructor does not touch the light copies, so they have to be given back here.
    if (m_LightCopies != nullptr && GetParticleLightCalls().release != nullptr)
        GetParticleLightCalls().release(*this);
    Vorun::Component::CleanupOnMainThread();
}

template <typename Transfer> void TransferParticleSystemLayout(ParticleSystem& system, Transfer& transfer)
{
    constexpr bool kReading =
        std::is_same_v<Transfer, BinaryStreamRead> || std::is_same_v<Transfer, TypeTreeCheckedRead>;
    transfer.SetVersion(ParticleSystem::kStoredVersion);
    ParticleSystemMainSettings& settings = *system.m_MainSettings;
    // Kept from before the transfer, which overwrites both fields, so that a read can tell whether
    // they changed.
    const int32_t spaceBefore = settings.moveWithTransform;
    const int32_t scalingBefore = settings.scalingMode;
    settings.Transfer(transfer);
    system.m_Modules->Transfer(transfer);
    if constexpr (kReading)
    {
        ParticlePlaybackState& state = *system.m_State;
        // Depends on the settings and the modules together, so it is worked out only after both
        // have been read.
        state.supportsProcedural = SupportsProceduralSimulation(settings, *system.m_Modules);
        state.proceduralBlocked = true;
        // The flag is only ever raised here, so a change from an earlier read that is still
        // waiting is not lost.
        if (settings.moveWithTransform != spaceBefore || settings.scalingMode != scalingBefore)
            state.transformSettingsChanged = true;
    }
    if constexpr (std::is_same_v<Transfer, TypeTreeCheckedRead>)
    {
        // The oldest layout kept the inherited velocity in the main module.
        ParticleSystemModules& modules = *system.m_Modules;
        const float inherited = modules.initialModule.inheritVelocity;
        // Data stored at version 1 with a value of 0.5 enables the module with a constant curve of
        // 0.5. A value of 0 or less, or a later version, leaves the module as it was read.
        if (transfer.StoredVersionAtMost(1) && inherited > 0.0f)
        {
            modules.inheritVelocityModule.enabled = true;
            modules.inheritVelocityModule.m_Curve.Reset(kMinMaxCurveConstant, inherited);
        }
    }
}

// Ties the initialize and cleanup functions above to the type; the callback between them is left
// null.
IMPLEMENT_OBJECT_CLASS_FULL(ParticleSystem, Vorun::Component, "ParticleSystem", "", "ParticleSystem",
                            ParticleSystem::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&InitializeParticleSystemClass, nullptr, &CleanupParticleSystemClass}))
IMPLEMENT_TRANSFER_FIELDS(ParticleSystem, Vorun::Component, TransferParticleSystemLayout)

void RegisterParticleSystemClass(TypeRegistry& registry) { REGISTER_CLASS(ParticleSystem); }
