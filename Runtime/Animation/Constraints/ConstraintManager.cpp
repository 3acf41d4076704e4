/*
 * Turns the frame's constraints into integer orders and runs the highest first. Update scores a
 * constraint by its place on its game object, by the constraints below it in the hierarchy and by
 * those that depend on it; the Collect functions gather these sets by recursion. Each group of
 * equal order then becomes a local batch: records are built, workers fill the result slots, and
 * the main thread writes the transforms before the next group's records are built. One global
 * instance, created and destroyed by the registered callbacks, is reached from the player loop
 * through a function slot.
 */
#include "Runtime/Animation/Constraints/ConstraintManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Constraints/AimConstraint.h"
#include "Runtime/Animation/Constraints/BuildConstraintJobData.h"
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"
#include "Runtime/Animation/Constraints/ParentConstraint.h"
#include "Runtime/Animation/Constraints/PositionConstraint.h"
#include "Runtime/Animation/Constraints/RotationConstraint.h"
#include "Runtime/Animation/Constraints/ScaleConstraint.h"
#include "Runtime/Animation/Constraints/SetLocalTRS.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
ConstraintManager* g_ConstraintManager = nullptr;

void UpdateConstraintManager()
{
    if (ConstraintManager* manager = GetConstraintManager())
        manager->Update();
}

RegisterRuntimeInitializeAndCleanup g_ConstraintManagerRegistration([](void*) { CreateConstraintManager(); },
                                                                    [](void*) { DestroyConstraintManager(); }, 0);

struct Entry
{
    // A higher order runs earlier.
    int32_t order;
    ConstraintBehaviour* constraint;
};

struct Group
{
    int32_t order;
    std::vector<ConstraintBehaviour*> constraints;
};

// The evaluatable constraints among the components of the game object, in component order.
void AddEvaluatableComponents(GameObject& gameObject, ConstraintSet& set)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject.GetComponentAtIndex(i);
        // The component list also holds components that are not behaviours, such as the Transform,
        // so the type is tested before the cast.
        if (component.Is(Behaviour::GetClassType()) &&
            ConstraintManager::IsEvaluatable(static_cast<Behaviour&>(component)))
            set.insert(static_cast<ConstraintBehaviour*>(&component));
    }
}

// Picks the build function by the constraint's class. A constraint of no listed class adds no
// record, so results are matched to records by index and not to the group's list.
void AppendRecord(ConstraintJobBatch& batch, ConstraintBehaviour& constraint)
{
    ConstraintJobData record;
    if (constraint.Is(PositionConstraint::GetClassType()))
        BuildPositionConstraintJobData(record, static_cast<PositionConstraint&>(constraint));
    else if (constraint.Is(RotationConstraint::GetClassType()))
        BuildRotationConstraintJobData(record, static_cast<RotationConstraint&>(constraint));
    else if (constraint.Is(ScaleConstraint::GetClassType()))
        BuildScaleConstraintJobData(record, static_cast<ScaleConstraint&>(constraint));
    else if (constraint.Is(AimConstraint::GetClassType()))
        BuildAimConstraintJobData(record, static_cast<AimConstraint&>(constraint));
    else if (constraint.Is(ParentConstraint::GetClassType()))
        BuildParentConstraintJobData(record, static_cast<ParentConstraint&>(constraint));
    else
        return;
    // Moving hands the source arrays over instead of copying them.
    batch.records.push_back(std::move(record));
}

// Adapts the untyped job signature to the typed evaluation function.
void EvaluateRange(void* batch, uint32_t jobIndex)
{
    EvaluateConstraintsJob(static_cast<ConstraintJobBatch*>(batch), jobIndex);
}
} // namespace

ConstraintManager::~ConstraintManager()
{
    GetPlayerLoopCallbacks().updateFunctions[kPreLateUpdateConstraintManagerUpdate] = nullptr;
}

// Looks at the constraint's own active flag and its source list, not at whether the game object is
// active; the collecting functions below test that themselves.
bool ConstraintManager::IsEvaluatable(Behaviour& behaviour)
{
    if (!behaviour.Is(ConstraintBehaviour::GetClassType()))
        return false;
    const ConstraintBehaviour& constraint = static_cast<ConstraintBehaviour&>(behaviour);
    return constraint.IsConstraintActive() && !constraint.GetSources().empty();
}

// Covers the object itself and everything under it. An inactive object adds nothing of its own,
// but its children are still visited.
void CollectConstraintsInSubtree(GameObject& gameObject, ConstraintSet& set)
{
    if (gameObject.IsActive())
        AddEvaluatableComponents(gameObject, set);
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            CollectConstraintsInSubtree(*child, set);
}

// Starts at the object itself and climbs to the root, because a constraint that moves an ancestor
// moves the object too.
void CollectConstraintsOnAncestors(GameObject& gameObject, ConstraintSet& set)
{
    for (GameObject* current = &gameObject; current != nullptr;)
    {
        if (current->IsActive())
            AddEvaluatableComponents(*current, set);
        Transform* transform = current->QueryComponent<Transform>();
        if (transform == nullptr || transform->GetParent() == nullptr)
            return;
        current = transform->GetParent()->GetGameObjectPtr();
    }
}

void CollectConstraintDependencies(ConstraintBehaviour& constraint, ConstraintSet& set)
{
    for (const ConstraintSource& source : constraint.GetSources())
    {
        Transform* transform = ResolveConstraintTransform(source.sourceTransform);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        ConstraintSet found;
        CollectConstraintsOnAncestors(*transform->GetGameObjectPtr(), found);
        // Recursing only into newly inserted constraints ends cycles. If A follows B and B follows
        // A, starting from A inserts B, then A, and then finds B already present. The starting
        // constraint can thus end up in its own set.
        for (ConstraintBehaviour* dependency : found)
            if (set.insert(dependency).second)
                CollectConstraintDependencies(*dependency, set);
    }
}

void ConstraintManager::Update()
{
    std::vector<Entry> entries;
    VisitMembers(
        [&entries](Behaviour& behaviour)
        {
            if (IsEvaluatable(behaviour))
                entries.push_back({0, static_cast<ConstraintBehaviour*>(&behaviour)});
        });
    if (entries.empty())
        return;

    // Of several constraints on one game object, the last collected ranks 1, the one before 2.
    std::unordered_map<GameObject*, int32_t> perObject;
    // Walking backwards gives the earliest entry the highest rank, so it runs first and a later
    // constraint on the same object has the last word.
    for (size_t i = entries.size(); i-- > 0;)
        entries[i].order = ++perObject[entries[i].constraint->GetGameObjectPtr()];

    std::vector<int32_t> adjusted(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Adds one for each constraint on a descendant, so a parent moves before its children are
        // placed. A parent with one constrained child gets 1 + 1 = 2, the child stays at 1.
        // Constraints on the object itself were ranked above and are not counted again.
        ConstraintSet subtree;
        subtree.reserve(entries.size());
        GameObject* own = entries[i].constraint->GetGameObjectPtr();
        CollectConstraintsInSubtree(*own, subtree);
        for (ConstraintBehaviour* member : subtree)
            if (member->GetGameObjectPtr() != own)
                ++entries[i].order;
        // The dependency pass changes orders while it runs. It adds these fixed copies instead, so
        // its sums do not depend on the sequence of entries.
        adjusted[i] = entries[i].order;
    }

    // Raises whatever a constraint depends on by that constraint's own order. In a chain where C
    // follows B and B follows A, all starting at 1, B becomes 2 and A becomes 3 because C's set
    // reaches A as well, so they run A, B, C.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        ConstraintSet dependencies;
        dependencies.reserve(entries.size());
        CollectConstraintDependencies(*entries[i].constraint, dependencies);
        for (ConstraintBehaviour* member : dependencies)
        {
            const auto found = std::find_if(entries.begin(), entries.end(),
                                            [member](const Entry& entry) { return entry.constraint == member; });
            // A dependency found through the hierarchy need not be among the visited members; such
            // a one is passed over.
            if (found != entries.end())
                found->order += adjusted[i];
        }
    }

    // Descending sort, so new groups are appended in running order. Entries of equal order may
    // come in any sequence, as they share a group.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order > b.order; });
    std::vector<Group> groups;
    for (const Entry& entry : entries)
    {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.order == entry.order; });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{entry.order, {}});
        group->constraints.push_back(entry.constraint);
    }

    for (const Group& group : groups)
    {
        // Built inside the loop so its records see the transforms as the previous group left them.
        ConstraintJobBatch batch;
        for (ConstraintBehaviour* constraint : group.constraints)
            AppendRecord(batch, *constraint);
        const int32_t count = static_cast<int32_t>(batch.records.size());
        // Both arrays get their full size before scheduling, since workers write by record index
        // and cannot grow them.
        batch.results.resize_initialized(batch.records.size(), ConstraintResult());
        batch.writtenParts.resize_initialized(batch.records.size(), 0);
        batch.rangeCount = SplitIntoJobRangesAuto(batch.ranges, count, 1);
        ScheduleParallelJob(m_Fence, &EvaluateRange, &batch, static_cast<uint32_t>(batch.rangeCount), nullptr, 0);
        // The batch is a local that the job points to, and its results are read next, so the job
        // has to finish here.
        if (!m_Fence.IsEmpty())
            CompleteFence(m_Fence);
        for (size_t i = 0; i < batch.records.size(); ++i)
        {
            const TransformAccess& target = batch.records[i].target;
            const TransformTRS& current = target.hierarchy->trs[target.index];
            const ConstraintResult& result = batch.results[i];
            // Parts the record did not write keep their current local value. With written equal to
            // 1, position comes from the result while rotation and scale come from the hierarchy.
            const int32_t written = batch.writtenParts[i];
            const Vector3f position = (written & kConstraintWrotePosition) != 0
                                          ? Vector3f(result.position.x, result.position.y, result.position.z)
                                          : current.localPosition;
            const Quaternionf rotation =
                (written & kConstraintWroteRotation) != 0 ? result.rotation : current.localRotation;
            const Vector3f scale = (written & kConstraintWroteScale) != 0
                                       ? Vector3f(result.scale.x, result.scale.y, result.scale.z)
                                       : current.localScale;
            // Only a real change is queued, so a target already in place causes no change
            // notification.
            if (SetLocalTRS(*target.hierarchy, target.index, position, rotation, scale, 0))
                GetTransformChangeDispatch().QueueChanges(target);
        }
    }
}

ConstraintManager* GetConstraintManager() { return g_ConstraintManager; }

// A repeated call keeps the existing instance. The loop slot is filled only after construction.
void CreateConstraintManager()
{
    if (g_ConstraintManager != nullptr)
        return;
    g_ConstraintManager = new (VORUN_MALLOC_ALIGNED(kMemAnimation, sizeof(ConstraintManager), 16)) ConstraintManager();
    GetPlayerLoopCallbacks().updateFunctions[kPreLateUpdateConstraintManagerUpdate] = &UpdateConstraintManager;
}

void DestroyConstraintManager()
{
    if (g_ConstraintManager == nullptr)
        return;
    // The instance was built by placement new in memory from the animation label, so the
    // destructor is called by hand and the block is freed under the same label. Clearing the
    // pointer makes a second call do nothing.
    g_ConstraintManager->~ConstraintManager();
    VORUN_FREE(kMemAnimation, g_ConstraintManager);
    g_ConstraintManager = nullptr;
}
