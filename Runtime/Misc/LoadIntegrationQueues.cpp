/*
 * Picks out loaded objects whose class derives from one of four named classes, queues their IDs,
 * and later integrates them in slices under a millisecond budget. ClassifyLoadedObject fills the
 * queue; Integrate drains it and returns true once it is empty, false while IDs remain for a later
 * call.
 */
#include "Runtime/Misc/LoadIntegrationQueues.h"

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
        static_cast<LoadIntegrationQueues*>(queues)->PushID(object.GetInstanceID());
}

bool LoadIntegrationQueues::Integrate(PersistentManager& manager, int32_t budgetMs, MachClock now)
{
    InstanceID id;
    if (!m_IDs.Peek(id))
        return true;
    const uint64_t start = now();
    // Time is checked between objects, not during one, so a slow object can overrun the budget. A
    // budget of 0 integrates nothing.
    while (MachTimeToMilliseconds(now() - start) < static_cast<double>(budgetMs))
    {
        if (!m_IDs.Peek(id))
            return true;
        // The ID has only been peeked, so after a refused lock the next call starts with it again.
        if (!manager.TryLockIntegration())
            return false;
        manager.IntegrateLoadedObject(id);
        m_IDs.Pop();
    }
    return m_IDs.IsEmpty();
}
