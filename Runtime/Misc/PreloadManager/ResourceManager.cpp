/*
 * Finds assets by path and loads or lists what an asset depends on. Reading, writing and remapping
 * share one TransferLayout, which sorts the dependency records by instance id after a read.
 * FindDependencies needs that order for its binary search, and both recursive walks, PreloadWalk
 * and CollectDependencies, get their records through it.
 */
#include "Runtime/Misc/PreloadManager/ResourceManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(ResourceManager, GlobalGameManager, "Core", ResourceManager::kClassID, kClassFlagsNone)

namespace
{
// One container entry as stored: the path and the reference.
struct ContainerPair
{
    using is_trivially_relocatable = std::true_type;

    EngineString first;
    InstanceID second = kInstanceIDNone;

    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Align();
        transfer.TransferObjectReference("second", "PPtr<Object>", second);
    }
};

const RuntimeType* ScriptAssetType()
{
    static const RuntimeType* s_Type = RuntimeType::FindTypeByName("MonoScript");
    return s_Type;
}

// Asks a loaded object itself and otherwise the persistent manager, so a walk can pick out scripts
// before it resolves them. Null when the object is not loaded and there is no persistent manager.
const RuntimeType* TypeOf(InstanceID id)
{
    if (Object* loaded = LookUpRegistered(id))
        return loaded->GetTypeDescriptor();
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr ? manager->GetSerializedType(id) : nullptr;
}
} // namespace

template <typename TransferFunction> void ResourceManager_Dependency::Transfer(TransferFunction& transfer)
{
    transfer.TransferObjectReference("m_Object", "PPtr<Object>", m_Object);
    PPtrArrayTransfer(transfer, "m_Dependencies", m_Dependencies);
    transfer.Align();
}

template <typename TransferFunction> void ResourceManager::TransferLayout(TransferFunction& transfer)
{
    dynamic_array<ContainerPair> pairs(kMemResource);
    if (!transfer.IsReading())
    {
        for (const auto& [path, id] : m_Container)
            pairs.push_back({path, id});
    }
    if (transfer.TransferContainer("m_Container", "map", pairs))
    {
        if (transfer.IsReading())
        {
            m_Container.clear();
            for (const ContainerPair& pair : pairs)
                m_Container.emplace(pair.first, pair.second);
        }
        else if (transfer.IsRemapping())
        {
            // The map has not changed since the array was filled from it, so the same index pairs
            // each entry with its own remapped id.
            size_t i = 0;
            for (auto& entry : m_Container)
                entry.second = pairs[i++].second;
        }
    }
    transfer.Transfer("m_DependentAssets", m_DependentAssets);
    transfer.Align();
    if (transfer.IsReading())
        SortDependentAssets();
}

namespace
{
template <typename TransferFunction> void TransferResourceManager(ResourceManager& manager, TransferFunction& transfer)
{
    manager.TransferLayout(transfer);
}
} // namespace

IMPLEMENT_TRANSFER_FIELDS(ResourceManager, GlobalGameManager, TransferResourceManager)

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void ResourceManager::SortDependentAssets()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(),
              [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
              { return a.m_Object < b.m_Object; });
}

ResourceManager::Range ResourceManager::FindResourcesByPath(const EngineString& path) const
{
    // Only the query is lower-cased: "Textures/Wood" finds entries stored as "textures/wood", but
    // none stored with capitals. An unknown path gives an empty range.
    return m_Container.equal_range(ToLower(path));
}

const ResourceManager_Dependency* ResourceManager::FindDependencies(InstanceID id) const
{
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), id,
                                  [](const ResourceManager_Dependency& record, InstanceID wanted)
                                  { return record.m_Object < wanted; });
    // The search stops at the first record not below id, which may belong to another asset: with
    // records for 10 and 30, looking for 20 lands on 30 and gives null.
    return found != m_DependentAssets.end() && found->m_Object == id ? &*found : nullptr;
}

void ResourceManager::PreloadDependencies(InstanceID id)
{
    dynamic_array<InstanceID> visited(kMemTempAlloc);
    PreloadWalk(id, true, visited);
    // Without this the second walk would find the root already visited and return at once.
    visited.clear();
    PreloadWalk(id, false, visited);
}

void ResourceManager::PreloadWalk(InstanceID id, bool scriptsOnly, dynamic_array<InstanceID>& visited)
{
    // The visited ids stay sorted, so membership is a binary search.
    auto position = std::lower_bound(visited.begin(), visited.end(), id);
    if (position != visited.end() && *position == id)
        return;
    const ResourceManager_Dependency* record = FindDependencies(id);
    if (record == nullptr)
        return;
    // Recorded before the recursion, so a cycle ends when it comes back to this id.
    visited.insert(position, id);
    // The record's own array may not move while scripts load, but a copy keeps the walk safe.
    dynamic_array<InstanceID> dependencies(kMemTempAlloc);
    dependencies.insert(dependencies.end(), record->m_Dependencies.begin(), record->m_Dependencies.end());
    for (InstanceID dependency : dependencies)
    {
        // While the script type is unknown the first pass resolves nothing; without the null
        // check, an id whose type is also null would count as a script.
        if (!scriptsOnly || (ScriptAssetType() != nullptr && TypeOf(dependency) == ScriptAssetType()))
            ResolvePPtr(dependency);
        // Also goes below dependencies the first pass did not resolve, because scripts can sit
        // under them.
        PreloadWalk(dependency, scriptsOnly, visited);
    }
}

void ResourceManager::CollectDependencies(InstanceID id, dynamic_array<InstanceID>& list) const
{
    // The list keeps visiting order, so it is searched from the start: if a lists b and c, and b
    // lists c, the result is a, b, c. An id the caller already put in ends the walk there, and its
    // dependencies are not followed.
    if (std::find(list.begin(), list.end(), id) != list.end())
        return;
    list.push_back(id);
    const ResourceManager_Dependency* record = FindDependencies(id);
    if (record == nullptr)
        return;
    for (InstanceID dependency : record->m_Dependencies)
        CollectDependencies(dependency, list);
}

void RegisterResourceManagerClass(TypeRegistry& registry) { ResourceManager::RegisterClass(registry); }

ResourceManager* GetResourceManager()
{
    // The context hands out the base class, so the type is checked before the cast.
    GameManager* manager = GetManagerFromContext(kResourceManager);
    return manager != nullptr && manager->Is(ResourceManager::GetClassType()) ? static_cast<ResourceManager*>(manager)
                                                                              : nullptr;
}
