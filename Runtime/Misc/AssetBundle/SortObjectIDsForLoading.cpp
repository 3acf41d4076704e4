#include "Runtime/Misc/AssetBundle/SortObjectIDsForLoading.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <vector>

namespace
{
struct LoadOrderEntry
{
    bool isScript = false;
    FileObjectKey key;
    InstanceID id = 0;
};

bool LoadsBefore(const LoadOrderEntry& a, const LoadOrderEntry& b)
{
    if (a.isScript != b.isScript)
        return a.isScript;
    return a.key < b.key;
}
} // namespace

void SortObjectIDsForLoading(dynamic_array<InstanceID>& ids, bool scriptsOnly)
{
    dynamic_array<const RuntimeType*> types(kMemTempAlloc);
    std::vector<FileObjectKey> keys;
    if (PersistentManager* manager = GetPersistentManager())
        manager->GetSerializedTypes(ids.data(), ids.size(), types, keys);
    types.resize_initialized(ids.size(), nullptr);
    keys.resize(ids.size());

    const RuntimeType* scriptType = MonoScript::GetClassType();
    std::vector<LoadOrderEntry> entries;
    entries.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const bool isScript = types[i] != nullptr && types[i]->IsDerivedFrom(scriptType);
        if (scriptsOnly && !isScript)
            continue;
        entries.push_back({isScript, keys[i], ids[i]});
    }
    std::stable_sort(entries.begin(), entries.end(), LoadsBefore);

    ids.clear();
    for (const LoadOrderEntry& entry : entries)
        ids.push_back(entry.id);
}
