#pragma once
// The base of the loads through the persistent manager: Perform reads the object list on the
// loading thread and queues every object read for integration; the main thread integrates them
// a budget at a time.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Misc/PreloadManager/LoadIntegrationQueues.h"
#include "Runtime/Misc/PreloadManager/PreloadManagerOperation.h"

class PersistentManager;

class LoadOperation : public PreloadManagerOperation
{
  public:
    // The progress reaches this when the objects are read; 1 when they are queued.
    static constexpr float kReadProgress = 0.9f;

    LoadOperation(MemLabelId label, PersistentManager& manager, MachClock now = &GetMachTime);

    void Perform() override;
    bool IntegrateTimeSliced(int32_t budgetMs) override;
    void IntegrateMainThread() override;

    // Filled before the operation is queued.
    dynamic_array<InstanceID>& GetObjectList() { return m_Objects; }
    // Set (the default): the list is read in its own order; clear: in file order.
    void SetLoadInListOrder(bool inListOrder) { m_LoadInListOrder = inListOrder ? 1 : 0; }
    void SetName(const EngineString& name) { m_Name = name; }
    EngineString GetDebugName() override { return m_Name; }

  protected:
    PersistentManager& GetPersistentManager() const { return m_Manager; }
    LoadIntegrationQueues& GetIntegrationQueues() { return m_Queues; }

  private:
    PersistentManager& m_Manager;
    MachClock m_Now;
    dynamic_array<InstanceID> m_Objects;
    uint8_t m_LoadInListOrder = 1;
    LoadIntegrationQueues m_Queues;
    EngineString m_Name;
};
