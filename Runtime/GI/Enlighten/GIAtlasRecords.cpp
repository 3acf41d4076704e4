/*
 * Counts the systems that use each atlas and destroys its textures through the callback once no
 * count holds it; FreeUnused picks the idle records and ReleaseAtlasRecord empties them.
 */
#include "Runtime/GI/Enlighten/GIAtlasRecords.h"

#include "Runtime/Utilities/LogAssert.h"

#include <vector>

GIAtlasRecords::~GIAtlasRecords()
{
    for (auto& entry : m_Records)
    {
        // ReleaseAtlasRecord refuses a record that has users, so the count is cleared first;
        // otherwise teardown would leave those textures undestroyed.
        entry.second.users = 0;
        ReleaseAtlasRecord(entry.second);
    }
}

GIAtlasRecord& GIAtlasRecords::AddSystemUser(const Hash128& atlasHash)
{
    auto [it, inserted] = m_Records.try_emplace(atlasHash);
    // A new record starts with users 1, so only a repeated hash adds one: two calls give 2.
    if (!inserted)
        ++it->second.users;
    return it->second;
}

GIAtlasRecord* GIAtlasRecords::Find(const Hash128& atlasHash)
{
    auto it = m_Records.find(atlasHash);
    return it != m_Records.end() ? &it->second : nullptr;
}

void GIAtlasRecords::ReleaseAtlasRecord(GIAtlasRecord& record)
{
    if (record.users > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return;
    }
    for (int32_t& id : record.textureIds)
    {
        if (id != 0 && m_DestroyTexture)
            m_DestroyTexture(id);
        id = 0;
    }
}

void GIAtlasRecords::FreeUnused()
{
    // Hashes are collected first because erasing the current entry would invalidate the loop's
    // iterator.
    std::vector<Hash128> unused;
    for (const auto& entry : m_Records)
    {
        if (entry.second.users == 0 && entry.second.secondUseCount == 0)
            unused.push_back(entry.first);
    }
    for (const Hash128& hash : unused)
    {
        ReleaseAtlasRecord(m_Records[hash]);
        m_Records.erase(hash);
    }
}
