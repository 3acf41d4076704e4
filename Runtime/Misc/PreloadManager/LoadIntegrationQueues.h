#pragma once
// The objects a load operation hands to the main thread while it still loads: the loading
// thread pushes the ids of objects read, the main thread integrates them within its budget,
// never waiting for the loading thread (the integration mutex is only tried).
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/Misc/PreloadManager/SingleProducerQueue.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <atomic>
#include <cstdint>

class Object;
class PersistentManager;
struct RuntimeType;

class LoadIntegrationQueues
{
  public:
    static constexpr size_t kFirstIDChunkBytes = 4096;
    static constexpr size_t kFirstUploadChunkBytes = 32768;

    explicit LoadIntegrationQueues(MemLabelId label)
        : m_IDs(label, kFirstIDChunkBytes), m_Uploads(label, kFirstUploadChunkBytes)
    {
    }

    // Loading thread: a texture's upload record and the fence value recorded when its upload was
    // scheduled (fence 0: no upload pending); the upload is done once the record's value differs
    // from the fence. Start-up installs the textures' query; null: no object has an upload.
    using UploadStateQuery = const std::atomic<int32_t>* (*)(const Object& object, int32_t& fence);
    static void SetUploadStateQuery(UploadStateQuery query);
    static UploadStateQuery GetUploadStateQuery();

    // Loading thread.
    void PushID(InstanceID id) { m_IDs.Push(id); }
    void PushUpload(const std::atomic<int32_t>* record, int32_t fence, InstanceID id)
    {
        m_Uploads.Push({record, fence, id});
    }
    // Loading thread, for each object read: a texture still uploading goes to the upload queue,
    // the other classes integrated while loading to the id queue; the rest waits for the
    // operation's queue of everything pending.
    static void ClassifyLoadedObject(Object& object, void* queues);
    static bool IsIntegratedWhileLoading(const RuntimeType* type);

    // Main thread: integrates the upload queue, each texture once its upload is done, then the id
    // queue, until both are empty (true), the budget's whole milliseconds have passed, an upload
    // is still running or the integration mutex is busy (false: again next frame).
    bool Integrate(PersistentManager& manager, int32_t budgetMs, MachClock now);
    // Frees the chunks; no thread may push or integrate meanwhile.
    void Clear()
    {
        m_Uploads.Clear();
        m_IDs.Clear();
    }

  private:
    struct Upload
    {
        const std::atomic<int32_t>* record;
        int32_t fence;
        InstanceID id;
    };
    SingleProducerQueue<InstanceID> m_IDs;
    SingleProducerQueue<Upload> m_Uploads;
};
