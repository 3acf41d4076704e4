/*
 * Steps the listed particle systems in worker jobs, while the list, the messages and the stop
 * actions stay on the main thread. The begin phase waits for geometry jobs, refreshes emitter
 * transforms, groups the list into trees of a root and its sub-emitters, and schedules one job per
 * tree entry, chained to its spawner's job by a fence. Trigger and world-collision jobs end within
 * that phase; the others may run until the end phase, which completes them, sends messages and
 * drops finished systems. Throughout, the index stored in a listed system must match its place in
 * m_Systems.
 */
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"

#include "Modules/ParticleSystem/ParticleCollisionMessages.h"
#include "Modules/ParticleSystem/ParticleLightCalls.h"
#include "Modules/ParticleSystem/ParticlePlayOnAwakePropagation.h"
#include "Modules/ParticleSystem/ParticleRendererCalls.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/RunningJob.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <new>

namespace
{
const MemLabelId kManagerLabel(kMemManager);
constexpr int32_t kKickThreshold = 100;
constexpr uint32_t kEmitterChangeKinds = kChangeWorldPosition | kChangeWorldRotation | kChangeWorldScale;

ParticleSystemUpdateManager* g_Manager = nullptr;
// This pointer and g_PlayerCalls live outside the manager, so what is installed in them outlasts a
// manager that is destroyed and created again.
void (*g_GeometryCpuFenceWait)(uint32_t fence) = nullptr;
ParticleSystemPlayerCalls g_PlayerCalls;

// Worker side of one schedule. The job owns the context it receives: UpdateAll gives it up on
// scheduling, and it is destroyed here as the last step, after UpdateStep has used it. The
// collision budget is read when the job runs, so budgets have to be distributed before any job is
// scheduled.
void UpdateJob(void* userData)
{
    VORUN_ASSERT_RUNNING_JOB();
    ParticleUpdateContext* context = static_cast<ParticleUpdateContext*>(userData);
    ParticleSystem& system = *context->system;
    // Outside play the step gets the fixed-time-step flag; during play no flag is set.
    const uint32_t flags = IsWorldPlaying() ? 0u : ParticleSystem::kStepFixedTimeStep;
    system.UpdateStep(context->deltaTime, flags, system.GetCollisionQueryBudget(), context);
    DestroyParticleUpdateContext(context);
}

// One system of a tree: its context, the fence of its spawner's job and its depth below the root.
struct ScheduledSystem
{
    ParticleSystem* system;
    ParticleUpdateContext* context;
    const JobFence* dependency;
    int32_t depth;
};

// Sampled once per UpdateAll and passed by reference, so the systems of a frame, roots and
// sub-emitters alike, step from the same times.
struct FrameDeltas
{
    float delta;
    float unscaledDelta;
    float timeScale;
};

float SystemDeltaTime(ParticleSystem& system, const FrameDeltas& deltas)
{
    if (system.GetState().playState != kParticlePlayStatePlaying)
        return 0.0f;
    return (system.GetMainSettings().useUnscaledTime ? deltas.unscaledDelta : deltas.delta) * deltas.timeScale;
}

// Appends the sub-emitters of entry `index`, depth first. A system already in the tree is not
// appended again: its second spawner's entry is dropped, so no two jobs of a tree write it and a
// chain that leads back into itself ends.
void ExpandTree(dynamic_array<ScheduledSystem>& tree, size_t index, const FrameDeltas& deltas)
{
    // The context is a separate object and the depth is copied, because the push_back calls below
    // and in the recursion may move the tree's entries. A reference to tree[index] itself could
    // dangle after the first append.
    ParticleUpdateContext& context = *tree[index].context;
    const int32_t depth = tree[index].depth;
    for (dynamic_array<ParticleSubEmitterEntry>& list : context.subEmitters)
        for (ParticleSubEmitterEntry& entry : list)
        {
            const bool listed = std::any_of(tree.begin(), tree.end(),
                                            [&](const ScheduledSystem& s) { return s.system == entry.system; });
            if (listed)
            {
                // The null marks the entry as dropped; UpdateAll tests for it before it looks at
                // the entry's system.
                entry.system = nullptr;
                continue;
            }
            entry.context = CreateParticleUpdateContext(*entry.system, SystemDeltaTime(*entry.system, deltas));
            tree.push_back({entry.system, entry.context, nullptr, depth + 1});
            // Only the fence's address is taken here, as the spawner is not scheduled yet.
            // UpdateAll reads the fence when it reaches this entry, and by then the spawner, which
            // stands earlier in the tree, has been scheduled.
            tree.back().dependency = &context.system->GetUpdateFence();
            ExpandTree(tree, tree.size() - 1, deltas);
        }
}

bool UsesWorldCollision(ParticleSystem& system)
{
    const CollisionModule& collision = system.GetModules().collisionModule;
    return collision.enabled && collision.type == CollisionModule::kCollisionTypeWorld;
}

// Called for a system that has already left the update list, so the action may deactivate or
// destroy its object. The caller filters out the None action; any value without a case here ends
// in the error message.
void RunStopAction(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    switch (system.GetMainSettings().stopAction)
    {
    case kParticleSystemStopActionDisable:
        if (gameObject != nullptr)
            gameObject->SetActive(false);
        break;
    case kParticleSystemStopActionDestroy:
        // Without an installed destroy call the object stays alive, and the system is merely
        // stopped.
        if (gameObject != nullptr && g_PlayerCalls.destroyGameObject != nullptr)
            g_PlayerCalls.destroyGameObject(*gameObject);
        break;
    case kParticleSystemStopActionCallback:
    {
        MessageData data;
        system.SendMessageAny(kOnParticleSystemStopped, data);
        break;
    }
    default: ErrorString("Unexpected ParticleSystemStopAction"); break;
    }
}
} // namespace

ParticleSystemUpdateManager::ParticleSystemUpdateManager(uint32_t seedSeconds)
    : m_Systems(kManagerLabel), m_Random(seedSeconds), m_InstanceJobFences(kManagerLabel)
{
    m_Systems.reserve(32);
}

// Geometry and update jobs must end before the list and the fences are freed. Resetting each index
// to -1 lets a system that outlives this manager join another one, since Add ignores a system
// whose index is 0 or higher.
ParticleSystemUpdateManager::~ParticleSystemUpdateManager()
{
    SyncGeometryJobs();
    for (ParticleSystem* system : m_Systems)
    {
        system->CompletePendingJobs(false);
        system->SetUpdateListIndex(-1);
    }
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr(); dispatch != nullptr)
        if (m_TransformChangeSystem >= 0)
            dispatch->UnregisterSystem(m_TransformChangeSystem);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr(); dispatch != nullptr)
        if (m_HierarchyChangeSystem >= 0)
            dispatch->UnregisterSystem(m_HierarchyChangeSystem);
}

// The batch must be 0 or 1: the array holds kGeometryBatchCount - 1 = 2 fences. Fences of the
// instance data go through AddGeometryJobFence, which collects any number of them.
void ParticleSystemUpdateManager::StoreGeometryJobFence(int batch, const JobFence& fence)
{
    // A batch whose chunk was refused is not finished by the next one: its jobs may still read
    // stores, so they end before their fence is forgotten.
    CompleteFence(m_GeometryJobFences[batch]);
    m_GeometryJobFences[batch] = fence;
}

void ParticleSystemUpdateManager::AddGeometryJobFence(const JobFence& fence) { m_InstanceJobFences.push_back(fence); }

void ParticleSystemUpdateManager::SetGeometryCpuFenceWait(void (*wait)(uint32_t fence))
{
    g_GeometryCpuFenceWait = wait;
}

// The CPU fences come first because a device thread may still be handing over job fences;
// completing the job fences earlier could miss some. A value of 0 means there is nothing to wait
// for, and resetting to 0 keeps a later call from waiting for the same value again.
void ParticleSystemUpdateManager::SyncGeometryJobs()
{
    for (uint32_t& fence : m_GeometryCpuFences)
    {
        if (fence != 0 && g_GeometryCpuFenceWait != nullptr)
            g_GeometryCpuFenceWait(fence);
        fence = 0;
    }
    for (JobFence& fence : m_GeometryJobFences)
        CompleteFence(fence);
    CompleteFences(m_InstanceJobFences.data(), static_cast<uint32_t>(m_InstanceJobFences.size()));
    m_InstanceJobFences.clear();
}

// Returns -1 whenever the dispatch is absent, even if an id was registered before. Until this has
// been called once with a dispatch present, UpdateMovedEmitters has no system to query and returns
// at once.
int32_t ParticleSystemUpdateManager::GetTransformChangeSystem()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr)
        return -1;
    if (m_TransformChangeSystem < 0)
        m_TransformChangeSystem = dispatch->RegisterSystem(kEmitterChangeKinds);
    return m_TransformChangeSystem;
}

int32_t ParticleSystemUpdateManager::GetHierarchyChangeSystem()
{
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr();
    if (dispatch == nullptr)
        return -1;
    // The callback is given at registration, so changes of children reach PropagatePlayOnAwake
    // through the dispatch and not through the update of this manager.
    if (m_HierarchyChangeSystem < 0)
        m_HierarchyChangeSystem = dispatch->RegisterSystem(kHierarchyChangeChildren, PropagatePlayOnAwake);
    return m_HierarchyChangeSystem;
}

void ParticleSystemUpdateManager::UpdateMovedEmitters()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr || m_TransformChangeSystem < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // Fetching also clears the record, so a move is handled once. Several changed transforms may
    // have no particle system, which is why each step down to the component is checked for null.
    dispatch->GetAndClearChangedTransforms(m_TransformChangeSystem, changed);
    for (const TransformAccess& access : changed)
    {
        const Transform* transform = access.hierarchy->transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
        if (system != nullptr && system->FollowsOwnTransformMoves())
            system->UpdateEmitterTransform();
    }
}

void ParticleSystemUpdateManager::Add(ParticleSystem& system)
{
    if (system.GetUpdateListIndex() >= 0)
        return;
    // The index is the size before the append, which is exactly the slot the system is about to
    // take.
    system.SetUpdateListIndex(static_cast<int32_t>(m_Systems.size()));
    m_Systems.push_back(&system);
}

// Constant-time removal that does not keep the order. Removing A from A, B, C puts C into slot 0
// with index 0 and leaves C, B. Code that walks the list while removing must therefore look at the
// same slot again.
void ParticleSystemUpdateManager::Remove(ParticleSystem& system)
{
    const int32_t index = system.GetUpdateListIndex();
    if (index < 0)
        return;
    ParticleSystem* last = m_Systems.back();
    m_Systems[static_cast<size_t>(index)] = last;
    last->SetUpdateListIndex(index);
    m_Systems.pop_back();
    // This has to come last: when the system is itself the last one, the line that re-indexes the
    // moved system has just written the old index back into it.
    system.SetUpdateListIndex(-1);
}

void ParticleSystemUpdateManager::BeginUpdateAll()
{
    // The update jobs write the stores that last frame's geometry jobs may still read.
    SyncGeometryJobs();
    // The particle renderers' transform handler moves the emitters of the moved systems before
    // their bounds; without particle renderers the manager follows the moves itself.
    if (const ParticleRendererCalls& calls = GetParticleRendererCalls(); calls.processTransformChanges != nullptr)
        calls.processTransformChanges();
    else
        UpdateMovedEmitters();
    for (ParticleSystem* system : m_Systems)
    {
        ParticlePlaybackState& state = system->GetState();
        // The renderer is told before the flag is cleared, so one settings change is passed on
        // once.
        if (state.transformSettingsChanged)
            MarkParticleRendererTransformChanged(*system);
        state.transformSettingsChanged = false;
        const ShapeModule& shape = system->GetModules().shapeModule;
        const bool meshShape = shape.enabled && (shape.type == 13 || shape.type == 14);
        // These systems refresh their emitter transform every frame, whether or not a move was
        // reported for them. The step jobs read the result, so this has to precede UpdateAll.
        if (meshShape || system->GetMainSettings().moveWithTransform == kParticleSimulationSpaceCustom ||
            state.firstUpdatePending)
            system->UpdateEmitterTransform();
    }
    UpdateAll(1.0f);
    // Relies on UpdateAll having completed the jobs of the world-collision systems; the forces of
    // a job still running could not be read here.
    HandOverCollisionForces();
}

void ParticleSystemUpdateManager::UpdateAll(float timeScale)
{
    const TimeManager* time = GetTimeManagerIfExists();
    const FrameDeltas deltas{time != nullptr ? time->GetDeltaTime() : 0.0f,
                             time != nullptr ? time->GetActiveTime().unscaledDeltaTime : 0.0f, timeScale};
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    // The sub-emitter marks are rebuilt from nothing each time, so a system that no longer has a
    // spawner becomes a root again. All marks are cleared before the first one is set, otherwise a
    // later clear could erase a mark just made.
    for (ParticleSystem* system : m_Systems)
        system->GetState().isSubEmitter = false;
    for (size_t i = 0; i < m_Systems.size(); ++i)
        ParticleSystem::DeclareSubEmittersOf(*m_Systems[i]);
    // Sub-emitters started below join the list; the roots are taken before.
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
        if (!system->GetState().isSubEmitter)
            roots.push_back(system);

    const int32_t budget = g_PlayerCalls.particleRaycastBudget != nullptr ? g_PlayerCalls.particleRaycastBudget() : 0;
    DistributeCollisionBudgets(budget);

    // Holds pointers to the fences owned by the systems, not copies, so that completing them acts
    // on the systems' own fences.
    dynamic_array<JobFence*> completeAtEnd(kMemTempAlloc);
    dynamic_array<ScheduledSystem> tree(kMemTempAlloc);
    {
        JobBatchDispatcher dispatcher(0, kKickThreshold);
        for (ParticleSystem* root : roots)
        {
            // A system whose job is still pending from an earlier schedule is finished first.
            root->CompletePendingJobs(false);
            tree.resize_uninitialized(0);
            tree.push_back({root, CreateParticleUpdateContext(*root, SystemDeltaTime(*root, deltas)), nullptr, 0});
            ExpandTree(tree, 0, deltas);
            // Entries are handled in tree order, a spawner before its sub-emitters. Both the
            // dependency fences and the pending-job check below depend on it.
            for (size_t i = 0; i < tree.size(); ++i)
            {
                ParticleSystem& system = *tree[i].system;
                ParticleSystem::PrepareShapeSource(system);
                ParticleSystem::PrepareLights(system);
                // Entry 0 is the root; the others are sub-emitters. They are set to playing but
                // with emission stopped, so EndUpdateAll takes one off the list as soon as it
                // holds no particles, and the next update puts it to play again.
                if (i > 0)
                {
                    system.PlayAsSubEmitter();
                    system.GetState().stopEmitting = true;
                    system.GetState().stopTime = now;
                }
                // A sub-emitter with a pending job at this point was already scheduled, for
                // instance through another root that spawns the same system. Its job is finished
                // now, at the spawner's turn, before the sub-emitter's own turn prepares and
                // schedules it again; otherwise two jobs could write one system.
                for (const dynamic_array<ParticleSubEmitterEntry>& list : tree[i].context->subEmitters)
                    for (const ParticleSubEmitterEntry& entry : list)
                        if (entry.system != nullptr && entry.system->HasPendingJob())
                        {
                            ErrorStringObject("Sub-emitters must be children of the system that spawns them",
                                              system.GetInstanceID());
                            entry.system->CompletePendingJobs(false);
                        }
                JobFence& fence = system.MarkJobPending();
                dispatcher.ScheduleJob(fence, &UpdateJob, tree[i].context,
                                       tree[i].dependency != nullptr ? *tree[i].dependency : JobFence());
                // Their queries and messages belong to the main thread, within this frame.
                if (system.GetModules().triggerModule.enabled || UsesWorldCollision(system))
                    completeAtEnd.push_back(&fence);
            }
        }
        dispatcher.KickJobs();
    }
    // Walks backwards because sub-emitters come after their spawners: once a sub-emitter's job has
    // ended, the job it depended on has ended too.
    for (size_t i = completeAtEnd.size(); i-- > 0;)
        CompleteFence(*completeAtEnd[i]);
}

// Second half of the frame. The index advances only past systems that stay listed, because Remove
// fills the freed slot with the last system. With A, B, C and A finished, C moves to slot 0 and is
// examined next.
void ParticleSystemUpdateManager::EndUpdateAll()
{
    SendCollisionMessages();
    size_t i = 0;
    while (i < m_Systems.size())
    {
        ParticleSystem& system = *m_Systems[i];
        system.CompletePendingJobs(false);
        ParticlePlaybackState& state = system.GetState();
        // A system is finished only when both hold: no particle is left and emission has stopped.
        // One that still emits stays listed while it is empty, and one that has stopped stays
        // until its last particle is gone.
        if (system.GetParticles().GetParticleCount() != 0 || !state.stopEmitting)
        {
            ++i;
            continue;
        }
        state.playState = kParticlePlayStateStopped;
        if (system.GetLightCopies() != nullptr && GetParticleLightCalls().recycle != nullptr)
            GetParticleLightCalls().recycle(system);
        // Removal precedes the stop action, which may destroy the system; neither the system nor
        // its state is touched after the action.
        Remove(system);
        SetParticleRendererVisible(system, false);
        // Sub-emitters run no stop action, since they finish whenever they are empty, and neither
        // does any system while the world is not playing.
        if (system.GetMainSettings().stopAction != kParticleSystemStopActionNone && !state.isSubEmitter &&
            IsWorldPlaying())
            RunStopAction(system);
    }
    // A stop action that deactivates other systems moves listed ones in front of the examined
    // index; their jobs are completed here, before anything else touches them.
    CompleteAllPendingJobs();
}

void ParticleSystemUpdateManager::HandOverCollisionForces()
{
    IRaycast* raycast = GetRaycastInterface();
    for (ParticleSystem* system : m_Systems)
    {
        // Only world collisions push bodies, and their jobs were completed by the update.
        if (!UsesWorldCollision(*system))
            continue;
        dynamic_array<ParticleForce>& forces = system->GetState().collisionForces;
        if (raycast != nullptr && !forces.empty())
            raycast->ApplyParticleForces(forces);
        // Emptied even when there is no physics interface or nothing was applied, so old forces
        // are not applied again with those of the next frame.
        forces.resize_uninitialized(0);
    }
}

void ParticleSystemUpdateManager::SendCollisionMessages()
{
    // Receivers may not destroy objects immediately while the messages go out.
    const ExecutionRestrictionsScope restriction(kExecutionRestrictionNoImmediateDestroy);
    // Receivers may destroy systems or start new ones: the senders are taken by id first.
    dynamic_array<InstanceID> senders(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
    {
        system->CompletePendingJobs(false);
        const ParticleStore& store = system->GetParticles();
        if (store.GetCollisionMessages() != 0 && !store.collisionEvents.empty())
            senders.push_back(system->GetInstanceID());
    }
    // Both id lists are complete before the first message goes out, because a receiver may change
    // m_Systems and invalidate a walk over it.
    dynamic_array<InstanceID> triggered(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
        if (system->GetModules().triggerModule.enabled)
            triggered.push_back(system->GetInstanceID());
    for (InstanceID id : senders)
    {
        // The id is looked up again right before sending. A system destroyed by an earlier
        // receiver is then skipped, as is an id that belongs to an object of another type.
        Object* object = LookUpRegistered(id);
        if (object != nullptr && object->Is(ParticleSystem::GetClassType()))
            SendParticleCollisionMessages(*static_cast<ParticleSystem*>(object));
    }
    for (InstanceID id : triggered)
    {
        Object* object = LookUpRegistered(id);
        if (object != nullptr && object->Is(ParticleSystem::GetClassType()))
            SendParticleTriggerMessage(*static_cast<ParticleSystem*>(object));
    }
}

// Runs both halves back to back for callers that need the result at once; no job of a listed
// system is left pending on return.
void ParticleSystemUpdateManager::UpdateAllImmediately()
{
    BeginUpdateAll();
    EndUpdateAll();
}

void ParticleSystemUpdateManager::CompleteAllPendingJobs()
{
    for (ParticleSystem* system : m_Systems)
        system->CompletePendingJobs(false);
}

void ParticleSystemUpdateManager::DistributeCollisionBudgets(int32_t budget)
{
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
    {
        ParticleSystem::CollisionBudgetState bookkeeping = system->GetCollisionBudgetState();
        const int32_t quality = system->GetModules().collisionModule.quality;
        if (quality != bookkeeping.quality)
        {
            bookkeeping.interval = quality == 2 ? 4 : 0;
            bookkeeping.countdown = bookkeeping.interval;
            bookkeeping.quality = quality;
        }
        bookkeeping.budget = 0;
        GameObject* gameObject = system->GetGameObjectPtr();
        if (UsesWorldCollision(*system) && bookkeeping.countdown == 0 && gameObject != nullptr &&
            gameObject->IsActive())
        {
            if (quality < 1)
                bookkeeping.budget = static_cast<int32_t>(system->GetParticles().GetParticleCount());
            else
                shared.push_back(system);
        }
        if (bookkeeping.countdown != 0)
            --bookkeeping.countdown;
        else
            bookkeeping.countdown = bookkeeping.interval;
    }
    // Also protects the division below from a count of zero.
    if (shared.empty())
        return;
    // First an equal share, capped by each system's particle count, then the rest in list order.
    // With a budget of 100 and counts 10, 50 and 90, the share is 33 and the first pass gives 10,
    // 33 and 33, leaving 24. The second pass adds 0, 17 and 7, for 10, 50 and 40. A negative
    // budget counts as 0.
    const int32_t share = budget > 0 ? budget / static_cast<int32_t>(shared.size()) : 0;
    int32_t remaining = std::max(budget, 0);
    for (ParticleSystem* system : shared)
    {
        const int32_t count = static_cast<int32_t>(system->GetParticles().GetParticleCount());
        const int32_t given = std::min(share, count);
        system->GetCollisionBudgetState().budget = given;
        remaining = std::max(remaining - given, 0);
    }
    for (ParticleSystem* system : shared)
    {
        const int32_t count = static_cast<int32_t>(system->GetParticles().GetParticleCount());
        int32_t& given = system->GetCollisionBudgetState().budget;
        // The smaller of what the system still lacks and what is left, so no system gets more than
        // its particle count and the total stays within the budget.
        const int32_t extra = std::min(count - given, remaining);
        given += extra;
        remaining -= extra;
    }
}

// Replaces the whole set: a member left null in the new calls switches off the one installed
// before.
void ParticleSystemUpdateManager::SetPlayerCalls(const ParticleSystemPlayerCalls& calls) { g_PlayerCalls = calls; }

const ParticleSystemPlayerCalls& ParticleSystemUpdateManager::GetPlayerCalls() { return g_PlayerCalls; }

ParticleSystemUpdateManager* GetParticleSystemUpdateManagerIfExists() { return g_Manager; }

// Allocates under the same label that DestroyParticleSystemUpdateManager frees with; the two have
// to stay in step.
void CreateParticleSystemUpdateManager(uint32_t seedSeconds)
{
    void* memory = VORUN_MALLOC_ALIGNED(kManagerLabel, sizeof(ParticleSystemUpdateManager), 16);
    g_Manager = new (memory) ParticleSystemUpdateManager(seedSeconds);
}

namespace
{
// The player loop takes plain functions, so these two forward to the current manager. The null
// test lets the slots stay installed while no manager exists.
void BeginUpdateAllSlot()
{
    if (g_Manager != nullptr)
        g_Manager->BeginUpdateAll();
}

void EndUpdateAllSlot()
{
    if (g_Manager != nullptr)
        g_Manager->EndUpdateAll();
}
} // namespace

// The halves sit in separate phases of the frame, and jobs that were not completed by the first
// run on between them. Both slots are set or cleared together, as a begin without its end would
// leave finished systems listed.
void SetParticleSystemPlayerLoopSystems(bool installed)
{
    PlayerLoopUpdateFunction* slots = GetPlayerLoopCallbacks().updateFunctions;
    slots[kPreLateUpdateParticleSystemBeginUpdateAll] = installed ? &BeginUpdateAllSlot : nullptr;
    slots[kPostLateUpdateParticleSystemEndUpdateAll] = installed ? &EndUpdateAllSlot : nullptr;
}

void DestroyParticleSystemUpdateManager()
{
    // g_Manager still points to the manager while its destructor waits for the jobs, and is
    // cleared only afterwards.
    DeleteWithLabel(g_Manager, kManagerLabel);
    g_Manager = nullptr;
}
