/*
 * Creates a camera's shadow map cache on first request, empties it without freeing it, and deletes
 * it through Destroy.
 */
#include "Runtime/Camera/CameraRendering/CameraShadowMapCache.h"

#include "Runtime/Allocator/MemoryManager.h"

ShadowMapCache& CameraShadowMapCache::GetShadowMapCache(Camera& camera)
{
    auto* cache = static_cast<CameraShadowMapCache*>(camera.GetAttachment(kCameraShadowMapCacheSlot));
    if (cache == nullptr)
    {
        cache = VORUN_NEW(CameraShadowMapCache, kMemShadow)();
        camera.SetAttachment(kCameraShadowMapCacheSlot, cache);
    }
    return cache->m_Cache;
}

void CameraShadowMapCache::ClearShadowMapCache(Camera& camera)
{
    // A camera without a cache is left without one; clearing does not create it.
    if (auto* cache = static_cast<CameraShadowMapCache*>(camera.GetAttachment(kCameraShadowMapCacheSlot)))
        cache->m_Cache.Clear();
}

void CameraShadowMapCache::Destroy()
{
    m_Cache.Clear();
    CameraShadowMapCache* self = this;
    // Uses the same memory label as the allocation in GetShadowMapCache.
    VORUN_DELETE(self, kMemShadow);
}
