#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"

ShadowMapCache& Camera::GetShadowMapCache()
{
    if (m_ShadowMapCache == nullptr)
    {
        // Whoever renders shadow maps has the rendering library; its release frees the cache.
        SetCameraRenderingRelease(&Camera::ReleaseRenderingState);
        m_ShadowMapCache = VORUN_NEW(ShadowMapCache, kMemShadow)();
    }
    return *m_ShadowMapCache;
}

void Camera::ClearShadowMapCache()
{
    if (m_ShadowMapCache != nullptr)
        m_ShadowMapCache->Clear();
}

void Camera::ReleaseShadowMapCache(Camera& camera)
{
    if (camera.m_ShadowMapCache == nullptr)
        return;
    camera.m_ShadowMapCache->Clear();
    VORUN_DELETE(camera.m_ShadowMapCache, kMemShadow);
}
