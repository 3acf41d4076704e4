#pragma once
// The objects a load operation hands to the main thread while it still loads: the loading
// thread pushes the ids of objects read, the main thread integrates them within its budget,
// never waiting for the loading thread (the integration mutex is only tried).
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/Misc/PreloadManager/SingleProducerQueue.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class Object;
class PersistentManager;
struct RuntimeType;

class LoadIntegrationQueues
{
  public:
    static constexpr size_t kFirstIDChunkBytes = 4096;

    explicit LoadIntegrationQueues(MemLabelId label) : m_IDs(label, kFirstIDChunkBytes) {}

    // Main thread: whether an object the loading thread has finished may be integrated now (a
    // texture once its asynchronous upload is done); until then the integration waits for a later
    // slice. Null lets every object through. Start-up installs it.
    using ReadyQuery = bool (*)(const Object& object);
    static void SetReadyQuery(ReadyQuery query);
    static ReadyQuery GetReadyQuery();

    // Loading thread. An id pushed as finished is an object the loading thread is done with; its
    // readiness is asked before it is integrated.
    void PushID(InstanceID id, bool finished = false) { m_IDs.Push({id, finished}); }
    // Loading thread, for each object read: the classes integrated while loading go to the id
    // queue; the rest waits for the operation's queue of everything pending.
    static void ClassifyLoadedObject(Object& object, void* queues);
    static bool IsIntegratedWhileLoading(const RuntimeType* type);

    // Main thread: integrates until the queue is empty (true), the budget's whole milliseconds
    // have passed or the integration mutex is busy (false: again next frame).
    bool Integrate(PersistentManager& manager, int32_t budgetMs, MachClock now);
    // Frees the chunks; no thread may push or integrate meanwhile.
    void Clear() { m_IDs.Clear(); }

  private:
    struct Entry
    {
        InstanceID id;
        bool finished;
    };
    SingleProducerQueue<Entry> m_IDs;
};
