/*
 * Owns the one halo list and gives out integer handles to its entries. Lights add, find and remove
 * entries by handle through linear scans, and a null list is accepted by each of these calls.
 */
#include "Runtime/Lighting/HaloManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Culling/CullResults.h"

#include <algorithm>

namespace
{
HaloList* g_HaloList = nullptr;
} // namespace

HaloList* HaloManager::GetHaloList() { return g_HaloList; }

void HaloManager::CreateHaloList()
{
    if (g_HaloList == nullptr)
        g_HaloList = VORUN_NEW(HaloList, kMemDefault)();
}

void HaloManager::DestroyHaloList()
{
    if (g_HaloList != nullptr)
        VORUN_DELETE(g_HaloList, kMemDefault);
}

int32_t HaloManager::AddHalo(HaloList* list)
{
    if (list == nullptr)
        return 0;
    HaloEntry entry;
    // Appending and order-keeping removal leave the last handle the largest, so the new one is
    // unique in the list. After 3 is removed from 1, 2, 3 the next is 3 again, so drop a handle
    // once it is removed.
    entry.handle = list->entries.empty() ? 1 : list->entries.back().handle + 1;
    list->entries.push_back(entry);
    return entry.handle;
}

void HaloManager::RemoveHalo(HaloList* list, int32_t handle)
{
    if (list == nullptr)
        return;
    const auto found = std::find_if(list->entries.begin(), list->entries.end(),
                                    [handle](const HaloEntry& entry) { return entry.handle == handle; });
    if (found != list->entries.end())
        list->entries.erase(found);
}

// The pointer goes into the vector, so use it before the next AddHalo or RemoveHalo.
HaloEntry* HaloManager::FindHalo(HaloList* list, int32_t handle)
{
    if (list == nullptr)
        return nullptr;
    for (HaloEntry& entry : list->entries)
    {
        if (entry.handle == handle)
            return &entry;
    }
    return nullptr;
}

bool HaloManager::HasHalosToRender(const HaloList* list, const CullResults* results)
{
    return list != nullptr && !list->entries.empty() &&
           (results == nullptr || results->replacementShader == kInstanceIDNone);
}
