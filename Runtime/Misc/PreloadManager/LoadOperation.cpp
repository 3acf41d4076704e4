/*
 * Perform hands the object list to the persistent manager and fills the integration queues, which
 * IntegrateTimeSliced then drains slice by slice until IntegrateMainThread clears whatever they
 * still hold.
 */
#include "Runtime/Misc/PreloadManager/LoadOperation.h"

#include "Runtime/Serialize/PersistentManager.h"

LoadOperation::LoadOperation(MemLabelId label, PersistentManager& manager, MachClock now)
    : PreloadManagerOperation(label), m_Manager(manager), m_Now(now), m_Objects(label), m_Queues(label), m_Name(label)
{
}

void LoadOperation::Perform()
{
    float progress = 0.0f;
    ObjectLoadProgress record;
    record.output = &progress;
    record.maximum = kReadProgress;
    record.total = static_cast<float>(m_Objects.size());
    record.callbacks.push_back({&LoadIntegrationQueues::ClassifyLoadedObject, &m_Queues});
    // The last argument asks for file order, so the default m_LoadInListOrder of 1 passes false
    // and keeps the list's own order.
    m_Manager.LoadObjectsThreaded(m_Objects.data(), m_Objects.size(), &record, m_LoadInListOrder == 0);
    SetProgress(progress);

    dynamic_array<InstanceID> pending(kMemTempAlloc);
    m_Manager.QueuePendingForIntegration(pending);
    for (InstanceID id : pending)
        m_Queues.PushID(id);
    m_Objects.clear_dealloc();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateTimeSliced(int32_t budgetMs) { return m_Queues.Integrate(m_Manager, budgetMs, m_Now); }

void LoadOperation::IntegrateMainThread() { m_Queues.Clear(); }
