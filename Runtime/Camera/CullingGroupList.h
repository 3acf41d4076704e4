#pragma once
// The process-wide list of enabled culling groups and the per-cull update: one group of jobs
// that writes every group's state bytes, then the event dispatch for the groups that target the
// culling camera. Main thread, except QueueDestruction.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class CullingGroup;
struct CullingGroupEvent;
struct SceneCullingParameters;

class CullingGroupList
{
  public:
    CullingGroupList() = default;
    // Destroys the groups still queued for destruction.
    ~CullingGroupList();
    CullingGroupList(const CullingGroupList&) = delete;
    CullingGroupList& operator=(const CullingGroupList&) = delete;

    // From Camera::CustomCull, once per cull: the queued destructions, the state jobs (after
    // `dependency`), then the events of the groups that target `camera`.
    void CullAndSendEvents(const SceneCullingParameters& parameters, InstanceID camera, const JobFence& dependency);
    // The state jobs alone; workerCount -1 is the job system's. Waits for them.
    void UpdateStates(const SceneCullingParameters& parameters, InstanceID camera, const JobFence& dependency,
                      int32_t workerCount = -1);
    // Both event passes for every listed group that targets `camera`, each batch handed to the
    // managed "SendEvents" (nowhere before the core scripting classes exist).
    void SendEvents(InstanceID camera);

    // Any thread (the finaliser's): the group is destroyed on the main thread before the next
    // cull. The caller no longer touches it.
    void QueueDestruction(CullingGroup* group);
    // Main thread.
    void DestroyQueuedGroups();

    // CullingGroup::SetEnabled's side.
    void Append(CullingGroup& group);
    void Remove(CullingGroup& group);
    uint32_t GetCount() const { return uint32_t(m_Groups.size()); }
    CullingGroup* GetGroup(uint32_t index) const { return m_Groups[index]; }

  private:
    dynamic_array<CullingGroup*> m_Groups{MemLabelId(kMemDynamicArray)};
    Mutex m_QueueLock;
    dynamic_array<CullingGroup*> m_QueuedDestructions{MemLabelId(kMemCulling)};
};

// Made by start-up and freed by shutdown; null outside.
CullingGroupList* GetCullingGroupList();
