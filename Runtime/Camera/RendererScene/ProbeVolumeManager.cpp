/*
 * Holds the single probe-volume manager, made and freed by runtime start-up and shutdown
 * callbacks, and answers every volume query here with -1.
 */
#include "Runtime/Camera/RendererScene/ProbeVolumeManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
ProbeVolumeManager* g_ProbeVolumeManager = nullptr;

// Constructing this static object registers both callbacks; they need no user data and ignore the
// argument.
RegisterRuntimeInitializeAndCleanup g_ProbeVolumeManagerLifetime([](void*) { ProbeVolumeManager::Create(); },
                                                                 [](void*) { ProbeVolumeManager::Destroy(); });
} // namespace

ProbeVolumeManager* GetProbeVolumeManager() { return g_ProbeVolumeManager; }

void ProbeVolumeManager::Create()
{
    // A second call keeps the manager that already exists.
    if (g_ProbeVolumeManager == nullptr)
        g_ProbeVolumeManager = VORUN_NEW(ProbeVolumeManager, MemLabelId(kMemDefault))();
}

void ProbeVolumeManager::Destroy() { VORUN_DELETE(g_ProbeVolumeManager, MemLabelId(kMemDefault)); }

ProbeVolumeManager::ProbeVolumeManager() : m_Volumes(MemLabelId(kMemDynamicArray)) {}

int32_t GetLightProbeProxyVolumeIndex(const ProbeVolumeManager&, const GameObject*, const GameObject*)
{
    // Volumes are components this system has no class for, so no game object carries one.
    return -1;
}
