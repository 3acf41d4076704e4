/*
 * Keeps at most one pooled shadow map per light and decides who returns it. A map given to Insert
 * is the cache's to release, whether it is stored or refused, so the caller must not release it.
 */
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"

#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"

void ShadowMapCache::Clear()
{
    for (auto& entry : m_Entries)
        GetRenderBufferManager().ReleaseTempBuffer(entry.second.shadowMap);
    m_Entries.clear();
}

const CachedShadowData* ShadowMapCache::Find(int32_t lightInstanceID) const
{
    const auto found = m_Entries.find(lightInstanceID);
    return found != m_Entries.end() ? &found->second : nullptr;
}

void ShadowMapCache::Insert(int32_t lightInstanceID, const CachedShadowData& value)
{
    const auto inserted = m_Entries.emplace(lightInstanceID, value);
    // The rejected map would otherwise stay taken from the pool for good.
    if (!inserted.second && value.shadowMap != inserted.first->second.shadowMap)
        GetRenderBufferManager().ReleaseTempBuffer(value.shadowMap);
}
