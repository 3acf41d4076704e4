// The physics frame: transform changes pushed into the kit, the fixed step with its write-back
// in parent-before-child order, interpolation between steps, the queued collider warnings, the
// six transform-change systems of the scene and the player-loop systems. Main thread.
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsKitAdapters.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsVisualDebugger.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HierarchyPath.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringComposition.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace
{
PhysicsTransformSystems g_Systems;

// An access is a hierarchy and an index into its transforms array. The pointer found there is
// dereferenced without a check, so the access must point at a live slot.
Transform& TransformAt(const TransformAccess& access) { return *access.hierarchy->transforms[access.index]; }

// Turns a system handle into its bit in a change mask, so handle 3 gives 8. A negative handle
// means not registered and gives 0, which lets masks be combined before registration without
// touching a foreign bit. The handle must stay below 64 for the shift to be defined.
uint64_t SystemBit(int32_t system) { return system >= 0 ? uint64_t(1) << system : 0; }

uint64_t WriteBackMask()
{
    // The direct-write system is left out, so clearing this mask after a write-back keeps that bit
    // pending until SyncTransforms fetches it.
    return SystemBit(g_Systems.colliderScale) | SystemBit(g_Systems.colliderPose) |
           SystemBit(g_Systems.rigidbodyPosition) | SystemBit(g_Systems.rigidbodyRotation);
}

// The visitor is a plain function pointer, so a lambda passed here cannot capture. The component
// count is read again on each pass.
void ForEachCollider(GameObject& gameObject, void (*visit)(Collider&))
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is(Collider::GetClassType()))
            visit(static_cast<Collider&>(component));
    }
}

void OnTransformHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform& transform = TransformAt(accesses[i]);
        ForEachCollider(transform.GetGameObject(),
                        [](Collider& collider) { collider.ReCreateIfAttachedRigidbodyChanged(); });
        if (dispatch != nullptr)
        {
            // Drops the pending scale and pose bits of this transform for the collider systems, so
            // the next SyncTransforms does not visit its colliders for them. The bits of the
            // rigidbody systems are not touched and still reach the body.
            const uint64_t bits = SystemBit(g_Systems.colliderScale) | SystemBit(g_Systems.colliderPose);
            accesses[i].hierarchy->changeMask[accesses[i].index] &= ~bits;
        }
    }
}

// A re-parented subtree changes depth: each body in it moves to its new ordering list.
void OnRigidbodyHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (Rigidbody* body = TransformAt(accesses[i]).GetGameObject().QueryComponent<Rigidbody>())
            body->RegisterTransformChanges();
}

// Blends two unit rotations along the shorter arc. Close rotations take a normalized linear blend,
// and wider ones the costlier Slerp.
Quaternionf InterpolateRotation(const Quaternionf& from, Quaternionf to, float fraction)
{
    float dot = Dot(from, to);
    // A quaternion and its negative are the same rotation, but blending towards the far one would
    // turn the long way round. With a dot of -0.98 the target is negated, the dot becomes 0.98 and
    // the linear blend below is taken.
    if (dot < 0.0f)
    {
        to = -to;
        dot = -dot;
    }
    if (dot >= 0.95f)
        return Normalize(from * (1.0f - fraction) + to * fraction);
    return Slerp(from, to, fraction);
}

// Visits the bodies list by list from depth 0 upwards, which is what puts a parent's body before
// the bodies below it. Each list is circular around its head, so an empty list has a head that
// points to itself and the inner loop ends at once.
template <typename Visit> void ForEachOrderedBody(ListElement* lists, int32_t count, Visit visit)
{
    for (int32_t depth = 0; depth < count; ++depth)
    {
        ListElement& head = lists[depth];
        for (ListElement* node = head.GetNext(); node != &head;)
        {
            // The successor is read before the visit, so the visitor may unlink the body it is
            // given without breaking the walk.
            ListElement* next = node->GetNext();
            // The next body's node and the fields after it, while this one's objects load.
            __builtin_prefetch(next);
            // A prefetch is a hint and does not fault, so it does not matter that the next node
            // can be the list head, with no order node around it.
            __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
            visit(*reinterpret_cast<RigidbodyOrderNode*>(node)->body);
            node = next;
        }
    }
}

template <typename Visit> void ForEachInterpolationRecord(ListElement& head, Visit visit)
{
    for (ListElement* node = head.GetNext(); node != &head;)
    {
        ListElement* next = node->GetNext();
        visit(*reinterpret_cast<InterpolationRecord*>(node));
        node = next;
    }
}
} // namespace

// The list walks cast a ListElement pointer straight to the record that holds it. That cast
// applies no offset, so a member placed ahead of the node would make each visited record start at
// the wrong address.
static_assert(offsetof(RigidbodyOrderNode, node) == 0, "the ordering lists link nodes by their first member");
static_assert(offsetof(InterpolationRecord, node) == 0, "the interpolation list links records by their first member");
static_assert(offsetof(PendingPhysicsWarning, node) == 0, "the warning list links records by their first member");

const PhysicsTransformSystems& GetPhysicsTransformSystems() { return g_Systems; }

void RegisterPhysicsTransformSystems()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    TransformHierarchyChangeDispatch* hierarchies = GetTransformHierarchyChangeDispatchPtr();
    // Both dispatchers must exist before anything is registered. A colliderScale handle that is
    // already set marks an earlier registration, so a repeated call does nothing instead of taking
    // a second set of handles.
    if (dispatch == nullptr || hierarchies == nullptr || g_Systems.colliderScale >= 0)
        return;
    g_Systems.colliderScale = dispatch->RegisterSystem(kChangeWorldScale);
    g_Systems.colliderPose = dispatch->RegisterSystem(kChangeWorldPosition | kChangeWorldRotation);
    g_Systems.rigidbodyPosition = dispatch->RegisterSystem(kChangeWorldPosition);
    g_Systems.rigidbodyRotation = dispatch->RegisterSystem(kChangeWorldRotation);
    // This system records writes to a transform's own local value. SyncTransforms uses it to tell
    // a transform that was written itself from one that moved because a parent did.
    g_Systems.rigidbodyDirectWrite = dispatch->RegisterSystem(kChangeLocalValue);
    g_Systems.hierarchy = hierarchies->RegisterSystem(kHierarchyChangeReparented, &OnTransformHierarchyChanged);
    g_Systems.rigidbodyHierarchy =
        hierarchies->RegisterSystem(kHierarchyChangeReparented, &OnRigidbodyHierarchyChanged);
}

void UnregisterPhysicsTransformSystems()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
    {
        dispatch->UnregisterSystem(g_Systems.colliderScale);
        dispatch->UnregisterSystem(g_Systems.colliderPose);
        dispatch->UnregisterSystem(g_Systems.rigidbodyPosition);
        dispatch->UnregisterSystem(g_Systems.rigidbodyRotation);
        dispatch->UnregisterSystem(g_Systems.rigidbodyDirectWrite);
    }
    if (TransformHierarchyChangeDispatch* hierarchies = GetTransformHierarchyChangeDispatchPtr())
    {
        hierarchies->UnregisterSystem(g_Systems.hierarchy);
        hierarchies->UnregisterSystem(g_Systems.rigidbodyHierarchy);
    }
    // Back to the default handles, so SystemBit gives 0 for them, SyncTransforms returns early and
    // a later registration passes its guard.
    g_Systems = PhysicsTransformSystems();
}

// Pushes transform changes into the kit in two passes, first bodies and then colliders. Fetching
// also clears the bits, so a change is handed over once. Code that writes kit poses to transforms
// calls this first, because ClearWriteBackChanges afterwards would discard changes still waiting.
void PhysicsManager::SyncTransforms()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr || g_Systems.rigidbodyPosition < 0 || GetScene() == nullptr)
        return;
    const uint64_t position = SystemBit(g_Systems.rigidbodyPosition);
    const uint64_t rotation = SystemBit(g_Systems.rigidbodyRotation);
    const uint64_t direct = SystemBit(g_Systems.rigidbodyDirectWrite);
    dynamic_array<TransformAccess> accesses(kMemTempAlloc);
    dynamic_array<uint64_t> bits(kMemTempAlloc);
    dispatch->GetAndClearChangedTransformsWithBits(position | rotation | direct, accesses, bits);
    for (size_t i = 0; i < accesses.size(); ++i)
    {
        Rigidbody* body = TransformAt(accesses[i]).GetGameObject().QueryComponent<Rigidbody>();
        // The change bits are already cleared at this point, so a change on an object without a
        // body or without an actor is dropped here and not retried by a later call.
        if (body == nullptr || body->GetActor() == nullptr)
            continue;
        const bool moved = (bits[i] & position) != 0;
        const bool rotated = (bits[i] & rotation) != 0;
        // False just for a kinematic body whose own local value was written. A kinematic body
        // carried along by its parent, and a body that is not kinematic, get true. The flag is
        // passed on when both position and rotation changed.
        const bool teleport = !(body->GetIsKinematic() && (bits[i] & direct) != 0);
        if (moved && rotated)
            body->SyncTransformToKit(teleport);
        else if (moved)
            body->SyncPositionToKit();
        else if (rotated)
            body->SyncRotationToKit();
    }
    const uint64_t scale = SystemBit(g_Systems.colliderScale);
    const uint64_t pose = SystemBit(g_Systems.colliderPose);
    dispatch->GetAndClearChangedTransformsWithBits(scale | pose, accesses, bits);
    for (size_t i = 0; i < accesses.size(); ++i)
    {
        GameObject& gameObject = TransformAt(accesses[i]).GetGameObject();
        for (size_t c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Vorun::Component& component = gameObject.GetComponentAtIndex(c);
            if (!component.Is(Collider::GetClassType()))
                continue;
            Collider& collider = static_cast<Collider&>(component);
            if ((bits[i] & scale) != 0)
                collider.ScaleChanged();
            if ((bits[i] & pose) != 0)
                collider.TransformChanged(0);
        }
    }
}

namespace
{
// The collider's scene path text, and for a mesh collider with a mesh the mesh's description.
EngineString DescribeCollider(Collider& collider)
{
    EngineString description = GetHierarchyPathMessage(collider.GetGameObjectPtr());
    if (collider.Is(MeshCollider::GetClassType()))
        if (Mesh* mesh = static_cast<MeshCollider&>(collider).ResolveMesh())
            description = JoinWithSeparator(description, ", ", DescribeMesh(*mesh).c_str());
    return description;
}
} // namespace

// Empties the queue and logs each distinct text once. The text includes the collider's
// description, so the same message on two colliders with different paths is logged twice, while
// equal paths fold into one entry. Logged texts stay in m_LoggedWarnings, so a later flush does
// not repeat them.
void PhysicsManager::FlushPendingWarnings()
{
    while (m_PendingWarnings.GetNext() != &m_PendingWarnings)
    {
        PendingPhysicsWarning& warning = *reinterpret_cast<PendingPhysicsWarning*>(m_PendingWarnings.GetNext());
        // Unlinking comes first because the loop runs until the list is empty. The early continue
        // for a repeated text would otherwise meet the same record again without end.
        warning.node.RemoveFromList();
        EngineString text = warning.message != nullptr ? warning.message : "";
        InstanceID context = kInstanceIDNone;
        if (warning.context != nullptr)
        {
            text = JoinWithSeparator(text, " ", DescribeCollider(*warning.context));
            context = warning.context->GetInstanceID();
        }
        if (!m_LoggedWarnings.insert(text.c_str()).second)
            continue;
        if (warning.warning)
            WarningStringObject(text.c_str(), context);
        else
            ErrorStringObject(text.c_str(), context);
    }
}

namespace
{
// The least number of records worth a job of its own. Below 512 records a single job does the
// whole capture.
constexpr uint32_t kMinCaptureRange = 256;

struct CaptureJobs
{
    ListElement* head;
    uint32_t count;
    uint32_t range;
};

// Each job walks to its own range of the list and touches only its records.
void CaptureRange(void* userData, uint32_t index)
{
    const CaptureJobs& jobs = *static_cast<const CaptureJobs*>(userData);
    const uint32_t first = index * jobs.range;
    const uint32_t end = std::min(first + jobs.range, jobs.count);
    ListElement* node = jobs.head->GetNext();
    for (uint32_t i = 0; i < first; ++i)
        node = node->GetNext();
    // The node advances together with the index, so the list is walked once more from the start of
    // the range and not from the head for each record.
    for (uint32_t i = first; i < end; ++i, node = node->GetNext())
    {
        InterpolationRecord& record = *reinterpret_cast<InterpolationRecord*>(node);
        // Clearing the flag makes the record usable again by ApplyInterpolation. It happens before
        // the mode check because mode 2 honours the flag too, although it needs no captured pose.
        record.reset = false;
        if (record.body->GetInterpolation() != 1)
            continue;
        const PhysicsPose pose = record.body->GetPoseFromKit();
        record.position = pose.position;
        record.rotation = pose.rotation;
    }
}
} // namespace

// Stores the pose each interpolating body has before the step, which is the starting point of the
// blend in ApplyInterpolation. It must therefore run before the scene is simulated.
void PhysicsManager::CaptureInterpolationPoses()
{
    uint32_t count = 0;
    for (ListElement* node = m_InterpolationList.GetNext(); node != &m_InterpolationList; node = node->GetNext())
        ++count;
    if (count == 0)
        return;
    // The calling thread counts as one more worker. For 600 records and 7 workers, min(8, 600 /
    // 256) gives 2 jobs, and rounding up gives a range of 300 records. For 100 records the
    // division gives 0, which is raised to 1 job.
    const uint32_t workers = static_cast<uint32_t>(std::max(GetJobWorkerCount(), 0)) + 1;
    const uint32_t jobCount = std::max(1u, std::min(workers, count / kMinCaptureRange));
    CaptureJobs jobs{&m_InterpolationList, count, (count + jobCount - 1) / jobCount};
    JobFence fence;
    ScheduleParallelJob(fence, &CaptureRange, &jobs, jobCount, nullptr, 0);
    // The jobs read the CaptureJobs value on this stack frame and walk the live list, so they must
    // finish before this method returns.
    CompleteFence(fence);
}

// Copies the poses of awake bodies from the kit to their transforms after a step. Parents go first
// because writing a parent moves its children, and each child's own write then puts it back at its
// kit pose.
void PhysicsManager::WriteBackBodies()
{
    ForEachOrderedBody(m_OrderingLists, kOrderingDepths,
                       [](Rigidbody& body)
                       {
                           if (body.GetActor() == nullptr)
                               return;
                           // With a kinematic target still pending, the direction is reversed: the
                           // transform is pushed to the kit and nothing is read back from it.
                           if (body.GetIsKinematic() && body.IsKinematicTargetPending())
                           {
                               body.SyncTransformToKit(true);
                               return;
                           }
                           if (body.IsSleeping())
                               return;
                           // Constraints are applied before the pose is read, so the transform
                           // receives the constrained result.
                           if (body.GetConstraints() != 0)
                               body.ApplyConstraints();
                           const PhysicsPose pose = body.GetPoseFromKit();
                           GameObject& gameObject = body.GetGameObject();
                           gameObject.QueryTransform()->SetPositionAndRotation(pose.position, pose.rotation);
                           if (gameObject.WillHandleMessage(kOnDidVelocityChange))
                           {
                               // The message carries the address of this local, so a receiver must
                               // not keep the pointer after the call returns.
                               Vector3f velocity = body.GetVelocity();
                               MessageData data;
                               data.data = reinterpret_cast<intptr_t>(&velocity);
                               GameObject::SendMessageAny(gameObject, kOnDidVelocityChange, data);
                           }
                       });
}

// The write-back itself marks transforms as changed. Without this clear, the next SyncTransforms
// would take the kit's own poses for outside edits and push them back into it.
void PhysicsManager::ClearWriteBackChanges()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->AnyChangedAndClear(WriteBackMask());
}

// Runs one step: queued warnings, transform changes into the kit, capture, simulation, write-back,
// then the recorded reports. The early returns come before m_StepStartTime and m_StepLength are
// set, so a skipped step leaves the interpolation timing as it was.
void PhysicsManager::Simulate(float step)
{
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is
    // refused along with zero and negative steps.
    if (!(step > 0.0f))
    {
        WarningString("Physics.Simulate(...) was called with a negative time. This is not supported therefore the "
                      "simulation was not run.");
        return;
    }
    if (m_Simulating)
    {
        WarningString("Physics.Simulate(...) was called from a physics callback. This is not supported as it can "
                      "cause many side effects therefore the simulation was not run.");
        return;
    }
    // Flushed before the scene and actor checks, so warnings are logged even when no step follows.
    FlushPendingWarnings();
    physx::PxScene* scene = GetScene();
    if (scene == nullptr)
        return;
    SyncTransforms();
    // Without dynamic actors there is nothing to move, so the step is skipped unless a connected
    // visual debugger needs it. The transform changes have been pushed by then, so static
    // colliders are still up to date.
    if (scene->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_DYNAMIC) == 0 && !IsVisualDebuggerConnected())
        return;
    CaptureInterpolationPoses();
    m_Simulating = true;
    const TimeManager* time = GetTimeManagerIfExists();
    m_StepStartTime = time != nullptr ? time->GetCurTime() : 0.0;
    m_StepLength = step;
    CompletionTask& completion = GetPhysicsCompletionTask();
    completion.Init(*scene);
    if (scene->simulate(step, &completion))
    {
        // Drops the reference held here once simulate has been called, so the task can complete
        // when the scene lets go of its own. Waiting first would block on a reference this thread
        // still holds.
        completion.removeReference();
        completion.Wait();
        scene->fetchResults(true);
    }
    else
    {
        completion.removeReference();
        completion.Wait();
    }
    // Results are written back before reports are processed, so report handlers see transforms at
    // the poses of this step. m_Simulating stays set until both are done, which makes a nested
    // Simulate call return with a warning.
    WriteBackBodies();
    ClearWriteBackChanges();
    ProcessRecordedReports();
    PurgeRemovedTriggerPairs();
    m_Simulating = false;
}

// Moves transforms to a pose for the given frame time without changing the kit. Mode 1 blends from
// the captured pose to the kit pose, and mode 2 carries the kit pose forward along the velocities.
// Records marked reset and sleeping bodies keep their current transform.
void PhysicsManager::ApplyInterpolation(double frameTime)
{
    const double elapsed = frameTime - m_StepStartTime;
    // For a step of 0.02 and 0.005 elapsed the fraction is 0.25, which weights the kit pose by
    // 0.25 and the captured pose by 0.75. Before any step the length is not positive, and the
    // fraction 1 selects the kit pose.
    const float fraction =
        m_StepLength > 0.0f ? std::clamp(static_cast<float>(elapsed / m_StepLength), 0.0f, 1.0f) : 1.0f;
    std::vector<std::pair<uint32_t, InterpolationRecord*>> ordered;
    ForEachInterpolationRecord(
        m_InterpolationList, [&ordered](InterpolationRecord& record)
        { ordered.emplace_back(record.body->GetGameObject().QueryTransform()->GetDepth(), &record); });
    // The interpolation list is not kept by depth, so the records are sorted here to write parents
    // before children. Bodies of equal depth keep their list order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, record] : ordered)
    {
        Rigidbody& body = *record->body;
        if (record->reset || body.IsSleeping())
            continue;
        const PhysicsPose kit = body.GetPoseFromKit();
        PhysicsPose shown;
        if (body.GetInterpolation() == 1)
        {
            shown.position = kit.position * fraction + record->position * (1.0f - fraction);
            shown.rotation = InterpolateRotation(record->rotation, kit.rotation, fraction);
        }
        else if (body.GetInterpolation() == 2)
        {
            // The seconds are not clamped to the step length, so this mode keeps moving the body
            // when the frame time runs past the step.
            const float seconds = static_cast<float>(elapsed);
            shown.position = kit.position + body.GetVelocity() * seconds;
            shown.rotation = kit.rotation;
            const Vector3f w = body.GetAngularVelocity();
            const float speed = Magnitude(w);
            // Dividing by a speed near zero would give a meaningless axis, so a body that hardly
            // spins keeps the kit rotation.
            if (speed > 1e-5f)
            {
                // A quaternion holds half the turned angle. At 2 radians per second for 0.01
                // seconds the turn is 0.02 radians and the half angle 0.01.
                const float half = speed * seconds * 0.5f;
                const Vector3f axis = w / speed;
                const Quaternionf delta(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half),
                                        std::cos(half));
                if (Magnitude(delta) >= 1e-5f)
                    shown.rotation = delta * kit.rotation;
            }
        }
        else
        {
            continue;
        }
        body.GetGameObject().QueryTransform()->SetPositionAndRotation(shown.position, shown.rotation);
    }
    ClearWriteBackChanges();
}

void PhysicsManager::UpdateInterpolation()
{
    if (!m_RigidbodiesPresent || m_InterpolationList.GetNext() == &m_InterpolationList)
        return;
    // Picks up transform edits made since the last sync before the shown poses overwrite them.
    SyncTransforms();
    const TimeManager* time = GetTimeManagerIfExists();
    // Without a time manager the elapsed time is zero, which shows the pose at the start of the
    // step.
    ApplyInterpolation(time != nullptr ? time->GetCurTime() : m_StepStartTime);
}

// Puts the transforms of awake bodies on the interpolation list back at their kit poses, so code
// that runs next reads the simulated state and not a blended one. The reset flags of the records
// are not changed.
void PhysicsManager::ResetInterpolatedTransforms()
{
    if (m_InterpolationList.GetNext() == &m_InterpolationList)
        return;
    SyncTransforms();
    ForEachInterpolationRecord(m_InterpolationList,
                               [](InterpolationRecord& record)
                               {
                                   Rigidbody& body = *record.body;
                                   if (body.IsSleeping())
                                       return;
                                   const PhysicsPose kit = body.GetPoseFromKit();
                                   body.GetGameObject().QueryTransform()->SetPositionAndRotation(kit.position,
                                                                                                 kit.rotation);
                               });
    ClearWriteBackChanges();
}

void PhysicsFixedUpdate()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    // Outside play mode nothing is stepped, but moved transforms still reach the kit, so the scene
    // matches them.
    if (!IsWorldPlaying())
    {
        manager->SyncTransforms();
        return;
    }
    if (const TimeManager* time = GetTimeManagerIfExists())
        manager->AutoSimulate(time->GetFixedDeltaTime());
}

void PhysicsUpdate()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->UpdateInterpolation();
}

void PhysicsResetInterpolatedTransformPosition()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const TimeManager* time = GetTimeManagerIfExists();
    // Restoring is needed just ahead of a fixed step. In a frame without one the interpolated
    // poses stay on show.
    if (manager != nullptr && time != nullptr && IsWorldPlaying() && time->IsFixedStepPending())
        manager->ResetInterpolatedTransforms();
}
