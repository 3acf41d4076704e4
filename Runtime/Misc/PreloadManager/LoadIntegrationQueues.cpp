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

bool LoadIntegrationQueues::IsIntegratedWhileLoading(const RuntimeType* type)
{
    // Looked up on first use, after start-up has numbered the registry.
    static const IntegratedWhileLoadingClasses s_Classes;
    for (const RuntimeType* base : s_Classes.classes)
        if (base != nullptr && type != nullptr && type->IsDerivedFrom(base))
            return true;
    return false;
}

void LoadIntegrationQueues::ClassifyLoadedObject(Object& object, void* queues)
{
    if (IsIntegratedWhileLoading(object.GetTypeDescriptor()))
        static_cast<LoadIntegrationQueues*>(queues)->PushID(object.GetInstanceID(), true);
}

namespace
{
LoadIntegrationQueues::ReadyQuery g_ReadyQuery = nullptr;
} // namespace

void LoadIntegrationQueues::SetReadyQuery(ReadyQuery query) { g_ReadyQuery = query; }

LoadIntegrationQueues::ReadyQuery LoadIntegrationQueues::GetReadyQuery() { return g_ReadyQuery; }

bool LoadIntegrationQueues::Integrate(PersistentManager& manager, int32_t budgetMs, MachClock now)
{
    Entry entry{};
    if (!m_IDs.Peek(entry))
        return true;
    const uint64_t start = now();
    while (MachTimeToMilliseconds(now() - start) < static_cast<double>(budgetMs))
    {
        if (!m_IDs.Peek(entry))
            return true;
        if (!manager.TryLockIntegration())
            return false;
        // Objects integrate in load order: one that is not ready holds back those behind it. The
        // held mutex keeps the pending object alive while it is asked.
        if (entry.finished && g_ReadyQuery != nullptr)
        {
            const Object* pending = manager.FindPendingObject(entry.id, kLockIntegration);
            if (pending != nullptr && !g_ReadyQuery(*pending))
            {
                manager.UnlockIntegration();
                return false;
            }
        }
        manager.IntegrateLoadedObject(entry.id);
        m_IDs.Pop();
    }
    return m_IDs.IsEmpty();
}
