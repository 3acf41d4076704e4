/*
 * Keeps copies of transform accesses held elsewhere in step with the hierarchies. The one registry
 * is created at startup and registers two callbacks with the hierarchy change dispatch, so the
 * dispatch has to exist first. Add files the holder's pointers in a list sorted by id and marks
 * the transform's slot as interesting to both systems. The callbacks then receive the slots'
 * accesses, find the matching entries by binary search and write through the stored pointers,
 * which must stay valid until the transform's destruction removes the entries.
 */
#include "Runtime/BaseClasses/Transform/TransformAccessRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>

namespace
{
TransformAccessRegistry* g_Registry = nullptr;

// After the dispatches (order -2).
RegisterRuntimeInitializeAndCleanup g_RegistryRegistration(
    [](void*)
    {
        if (g_Registry != nullptr)
            return;
        void* memory =
            AllocateWithLabel(sizeof(TransformAccessRegistry), 16, kMemTransform, kAllocateOptionNone, "", __LINE__);
        g_Registry = new (memory) TransformAccessRegistry();
    },
    [](void*)
    {
        if (g_Registry == nullptr)
            return;
        g_Registry->~TransformAccessRegistry();
        FreeWithLabel(g_Registry, kMemTransform);
        g_Registry = nullptr;
    },
    -1);

struct ByTransform
{
    // equal_range compares in both directions, entry with id and id with entry, so both overloads
    // are needed; upper_bound uses only the second.
    bool operator()(const TransformAccessRegistry::Entry& entry, InstanceID id) const { return entry.transform < id; }
    bool operator()(InstanceID id, const TransformAccessRegistry::Entry& entry) const { return id < entry.transform; }
};

InstanceID IDAt(const TransformAccess& access) { return access.hierarchy->transforms[access.index]->GetInstanceID(); }
} // namespace

TransformAccessRegistry* GetTransformAccessRegistryPtr() { return g_Registry; }

TransformAccessRegistry::TransformAccessRegistry() : m_Entries(kMemTransform)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
    {
        m_RebuiltSystem = dispatch->RegisterSystem(kHierarchyChangeRebuilt, &OnRebuilt);
        m_DestroyingSystem = dispatch->RegisterSystem(kHierarchyChangeDestroying, &OnDestroying);
    }
}

TransformAccessRegistry::~TransformAccessRegistry()
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
    {
        dispatch->UnregisterSystem(m_RebuiltSystem);
        dispatch->UnregisterSystem(m_DestroyingSystem);
    }
}

void TransformAccessRegistry::Add(InstanceID transform, TransformAccess* access, bool* dirty)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Inserting after equal ids keeps their order: adding 5 to 3, 5, 5, 9 puts it at index 3.
    Entry* at = std::upper_bound(m_Entries.begin(), m_Entries.end(), transform, ByTransform());
    m_Entries.insert(at, Entry{transform, access, dirty});
    // Without a hierarchy there is no slot to mark; the entry is stored all the same.
    if (access->hierarchy == nullptr)
        return;
    TransformHierarchyChangeDispatch::SetSystemInterested(*access->hierarchy, access->index, m_RebuiltSystem, true);
    TransformHierarchyChangeDispatch::SetSystemInterested(*access->hierarchy, access->index, m_DestroyingSystem, true);
}

void TransformAccessRegistry::OnRebuilt(const TransformAccess* accesses, uint32_t count)
{
    VORUN_ASSERT_MAIN_THREAD();
    dynamic_array<Entry, 16>& entries = g_Registry->m_Entries;
    for (uint32_t i = 0; i < count; ++i)
    {
        // One transform may have several holders, so the whole run of equal ids is updated; an id
        // without entries gives an empty run.
        auto [first, last] = std::equal_range(entries.begin(), entries.end(), IDAt(accesses[i]), ByTransform());
        for (Entry* entry = first; entry != last; ++entry)
        {
            *entry->access = accesses[i];
            *entry->dirty = true;
        }
    }
}

void TransformAccessRegistry::OnDestroying(const TransformAccess* accesses, uint32_t count)
{
    VORUN_ASSERT_MAIN_THREAD();
    dynamic_array<Entry, 16>& entries = g_Registry->m_Entries;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto [first, last] = std::equal_range(entries.begin(), entries.end(), IDAt(accesses[i]), ByTransform());
        for (Entry* entry = first; entry != last; ++entry)
            *entry->access = TransformAccess();
        // Erasing shifts the later entries, so pointers into the list do not survive it; the next
        // access searches again.
        entries.erase(first, last);
        TransformHierarchy& h = *accesses[i].hierarchy;
        TransformHierarchyChangeDispatch::SetSystemInterested(h, accesses[i].index, g_Registry->m_RebuiltSystem, false);
        TransformHierarchyChangeDispatch::SetSystemInterested(h, accesses[i].index, g_Registry->m_DestroyingSystem,
                                                              false);
    }
}
