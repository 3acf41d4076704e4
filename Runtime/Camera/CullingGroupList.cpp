/*
 * Keeps the live groups in an unordered array and drives one cull: DestroyQueuedGroups, then
 * UpdateStates, then SendEvents. UpdateStates copies what the jobs need into temporary data, runs
 * them and waits, so the state bytes are final before events are built. SendEvents compares
 * current with previous states and calls the managed side, whose callbacks can change the list
 * during the walk. The destruction queue has its own mutex; the rest takes no lock and relies on
 * the main thread.
 */
#include "Runtime/Camera/CullingGroupList.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/CullingGroupJobs.h"
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <new>

namespace
{
constexpr int32_t kMinimumSpheresPerJob = 256;

CullingGroupList* g_CullingGroupList = nullptr;

// The list exists only between these two callbacks, which is why CullingGroup checks
// GetCullingGroupList for null.
RegisterRuntimeInitializeAndCleanup
    g_CullingGroupListLifetime([](void*) { g_CullingGroupList = VORUN_NEW(CullingGroupList, kMemCulling)(); },
                               [](void*) { VORUN_DELETE(g_CullingGroupList, kMemCulling); }, 0);

// What the jobs read, from the temporary job label for one cull.
struct CullingGroupJobData
{
    PackedPlaneGroup planes[(kMaxCullingPlanes + 3) / 4];
    int32_t paddedPlaneCount;
    dynamic_array<CullingGroupJobGroup> groups{MemLabelId(kMemTempJobAlloc)};
    CullingGroupJobPlan plan;
};

// Jobs share this data without a lock: they only read it, and the state bytes they write lie in
// disjoint sub-ranges.
void CullJob(void* userData, uint32_t jobIndex)
{
    const CullingGroupJobData& data = *static_cast<const CullingGroupJobData*>(userData);
    for (uint32_t i = data.plan.jobStarts[jobIndex]; i < data.plan.jobStarts[jobIndex + 1]; ++i)
    {
        const CullingGroupSubRange& range = data.plan.subRanges[i];
        CullCullingGroupRange(data.groups[range.group], data.planes, data.paddedPlaneCount, range.first, range.count);
    }
}

void SendBatch(CullingGroup& group, const CullingGroupEvent* events, int32_t count)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    ScriptingObjectPtr wrapper = group.GetWrapper();
    // The wrapper is held weakly, so it can be gone while the group still lives. SendPass has
    // already updated the previous states by then, so the skipped changes are not sent later.
    if (core == nullptr || core->CullingGroup_SendEvents == nullptr || wrapper == nullptr)
        return;
    ScriptingInvocation invocation(core->CullingGroup_SendEvents);
    invocation.arguments.AddObject(wrapper);
    // The managed side gets a bare pointer into the caller's buffer, which the next pass clears,
    // so it holds only during the call.
    invocation.arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.arguments.AddInt(count);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// One pass: the changed spheres (only those now visible in the first pass) become events, and
// their previous states catch up.
void SendPass(CullingGroup& group, dynamic_array<CullingGroupEvent>& events, bool becameVisibleOnly)
{
    events.clear();
    const uint8_t* current = group.GetCurrentStates();
    uint8_t* previous = const_cast<uint8_t*>(group.GetPreviousStates());
    for (uint32_t i = 0; i < group.GetSphereCount(); ++i)
    {
        // A sphere going from 0x00 to 0x81 is sent in the first pass, one going from 0x82 to 0x02
        // in the second. A band change on a visible sphere also goes in the first.
        if (current[i] == previous[i] || (becameVisibleOnly && (current[i] & kCullingGroupVisible) == 0))
            continue;
        events.push_back({int32_t(i), previous[i], current[i], {0, 0}});
        // Catching up here keeps the second pass from sending the same change again.
        previous[i] = current[i];
    }
    SendBatch(group, events.data(), int32_t(events.size()));
}
} // namespace

CullingGroupList* GetCullingGroupList() { return g_CullingGroupList; }

// Draining the queue here destroys groups that were handed over after the last cull.
CullingGroupList::~CullingGroupList() { DestroyQueuedGroups(); }

void CullingGroupList::Append(CullingGroup& group) { m_Groups.push_back(&group); }

// Fills the gap with the last group, so removal takes constant time but does not keep the order.
// Removing A from A, B, C moves C to slot 0 and sets its index to 0. The group must be listed;
// SetEnabled resets its own index afterwards.
void CullingGroupList::Remove(CullingGroup& group)
{
    const int32_t index = group.GetListIndex();
    CullingGroup* last = m_Groups.back();
    m_Groups[size_t(index)] = last;
    m_Groups.pop_back();
    if (last != &group)
        last->m_ListIndex = index;
}

void CullingGroupList::QueueDestruction(CullingGroup* group)
{
    Mutex::AutoLock lock(m_QueueLock);
    m_QueuedDestructions.push_back(group);
}

void CullingGroupList::DestroyQueuedGroups()
{
    dynamic_array<CullingGroup*> queued{MemLabelId(kMemTempAlloc)};
    {
        // Only the copy happens under the lock, so a thread that queues a group does not wait for
        // destructors to run.
        Mutex::AutoLock lock(m_QueueLock);
        queued.assign(m_QueuedDestructions.begin(), m_QueuedDestructions.end());
        m_QueuedDestructions.clear();
    }
    for (CullingGroup* group : queued)
        CullingGroup::Destroy(group);
}

void CullingGroupList::CullAndSendEvents(const SceneCullingParameters& parameters, InstanceID camera,
                                         const JobFence& dependency)
{
    // Comes first so that neither the jobs nor the events touch a group that was queued before
    // this cull.
    DestroyQueuedGroups();
    if (m_Groups.empty())
        return;
    UpdateStates(parameters, camera, dependency);
    SendEvents(camera);
}

void CullingGroupList::UpdateStates(const SceneCullingParameters& parameters, InstanceID camera,
                                    const JobFence& dependency, int32_t workerCount)
{
    if (m_Groups.empty())
        return;
    auto* data = VORUN_NEW(CullingGroupJobData, kMemTempJobAlloc)();
    data->paddedPlaneCount = PackPlanesForSIMD(parameters.cullingPlanes, parameters.cullingPlaneCount, data->planes);
    int32_t total = 0;
    for (CullingGroup* group : m_Groups)
    {
        CullingGroupJobGroup& entry = data->groups.emplace_back();
        entry.spheres = group->GetSpheres();
        entry.sphereCount = group->GetSphereCount();
        entry.states = group->GetCurrentStates();
        entry.work = kCullingGroupWorkVisibility | (group->GetThresholdCount() != 0 ? kCullingGroupWorkBands : 0u);
        // A group aimed at another camera still gets its bands here, but its spheres become not
        // visible; its events wait for its own camera's cull.
        if (group->GetTargetCamera() != camera)
            entry.work &= ~kCullingGroupWorkVisibility;
        const bool bands = (entry.work & kCullingGroupWorkBands) != 0;
        entry.reference = bands ? group->ResolveReferencePosition() : Vector3f(0.0f, 0.0f, 0.0f);
        entry.thresholds = group->GetThresholds();
        entry.thresholdCount = bands ? group->GetThresholdCount() : 0;
        entry.clamp = bands && !group->GetKeepBeyondLastBand();
        total += int32_t(entry.sphereCount);
    }
    if (total > 0)
    {
        const int32_t jobCount = workerCount < 0 ? ComputeJobCount(total, kMinimumSpheresPerJob)
                                                 : ComputeJobCount(total, kMinimumSpheresPerJob, workerCount);
        PlanCullingGroupJobs(data->groups.data(), uint32_t(data->groups.size()), jobCount, data->plan);
        JobFence fence;
        ScheduleParallelJobAfter(fence, &CullJob, data, uint32_t(data->plan.jobCount), dependency, nullptr, 0);
        // The wait must come before data is deleted and before SendEvents reads the states.
        CompleteFence(fence);
    }
    VORUN_DELETE(data, kMemTempJobAlloc);
}

void CullingGroupList::SendEvents(InstanceID camera)
{
    dynamic_array<CullingGroupEvent> events{MemLabelId(kMemTempAlloc)};
    // Scripts may dispose groups from their callbacks: the size is read again after each group.
    for (uint32_t i = 0; i < m_Groups.size(); ++i)
    {
        CullingGroup& group = *m_Groups[i];
        if (group.GetTargetCamera() != camera)
            continue;
        events.reserve(group.GetSphereCount());
        // A group disposed by its own callbacks is kept until both passes are done, and its
        // second pass is skipped.
        group.m_SendingEvents = true;
        SendPass(group, events, true);
        if (!group.IsDestructionDeferred())
            SendPass(group, events, false);
        group.m_SendingEvents = false;
        // Dispose has already taken the group off the list; the reference must not be used after
        // this.
        if (group.IsDestructionDeferred())
            CullingGroup::Destroy(&group);
    }
}
