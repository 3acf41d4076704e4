/*
 * Sorts objects into two queues as the loading thread reads them, and empties the queues on the
 * main thread in slices of time. Textures with an upload under way wait in one queue, and the
 * other classes worth integrating early go to the second. The installed query decides between the
 * two.
 */
#include "Runtime/Misc/PreloadManager/LoadIntegrationQueues.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Classes that may be missing from a build; a missing one is null and matches nothing.
struct IntegratedWhileLoadingClasses
{
    const RuntimeType* classes[4] = {RuntimeType::FindTypeByName("AnimationClip"),
                                     RuntimeType::FindTypeByName("Texture"), RuntimeType::FindTypeByName("AudioClip"),
                                     RuntimeType::FindTypeByName("Mesh")};
};
} // namespace

// A class derived from one of the four counts as well, and a null type matches nothing.
bool LoadIntegrationQueues::IsIntegratedWhileLoading(const RuntimeType* type)
{
    // Looked up on first use, after start-up has numbered the registry.
    static const IntegratedWhileLoadingClasses s_Classes;
    for (const RuntimeType* base : s_Classes.classes)
        if (base != nullptr && type != nullptr && type->IsDerivedFrom(base))
            return true;
    return false;
}

namespace
{
LoadIntegrationQueues::UploadStateQuery g_UploadStateQuery = nullptr;
} // namespace

void LoadIntegrationQueues::SetUploadStateQuery(UploadStateQuery query) { g_UploadStateQuery = query; }

LoadIntegrationQueues::UploadStateQuery LoadIntegrationQueues::GetUploadStateQuery() { return g_UploadStateQuery; }

// The untyped pointer must be a LoadIntegrationQueues. A texture whose fence is 0 has nothing to
// wait for and goes to the id queue.
void LoadIntegrationQueues::ClassifyLoadedObject(Object& object, void* queues)
{
    auto& self = *static_cast<LoadIntegrationQueues*>(queues);
    int32_t fence = 0;
    const std::atomic<int32_t>* record = g_UploadStateQuery != nullptr ? g_UploadStateQuery(object, fence) : nullptr;
    if (record != nullptr && fence != 0)
        self.PushUpload(record, fence, object.GetInstanceID());
    else if (IsIntegratedWhileLoading(object.GetTypeDescriptor()))
        self.PushID(object.GetInstanceID());
}

bool LoadIntegrationQueues::Integrate(PersistentManager& manager, int32_t budgetMs, MachClock now)
{
    if (m_Uploads.IsEmpty() && m_IDs.IsEmpty())
        return true;
    const uint64_t start = now();
    // The time is checked before each object, so one that has begun is finished even past the
    // budget. With a budget of 0 nothing is integrated.
    while (MachTimeToMilliseconds(now() - start) < static_cast<double>(budgetMs))
    {
        InstanceID id = kInstanceIDNone;
        Upload upload{};
        const bool uploading = m_Uploads.Peek(upload);
        if (uploading)
        {
            // The texture's data reaches the device before the object is handed out.
            if (upload.record->load(std::memory_order_acquire) == upload.fence)
                return false;
            id = upload.id;
        }
        else if (!m_IDs.Peek(id))
        {
            return true;
        }
        if (!manager.TryLockIntegration())
            return false;
        manager.IntegrateLoadedObject(id);
        // Entries are only peeked at until here, so an early return leaves them queued for the
        // next call.
        if (uploading)
            m_Uploads.Pop();
        else
            m_IDs.Pop();
    }
    return m_Uploads.IsEmpty() && m_IDs.IsEmpty();
}
