#pragma once
// The probe-volume manager: the light-probe proxy volumes that give renderers of light-probe
// usage 2 probe lighting varying across their extent. This system has no code that makes a volume
// or adds one, so the list stays empty, and renderers ask for their volume only when there is
// one. Made by a runtime-initialisation callback; main thread.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class GameObject;
class ProbeProxyVolume;

class ProbeVolumeManager
{
  public:
    static void Create();
    static void Destroy();

    ProbeVolumeManager();

    bool HasVolumes() const { return !m_Volumes.empty(); }
    size_t GetVolumeCount() const { return m_Volumes.size(); }
    // Set each frame by the render loop's reset of the volumes' frame records.
    bool IsEnabledThisFrame() const { return m_EnabledThisFrame; }
    void SetEnabledThisFrame(bool enabled) { m_EnabledThisFrame = enabled; }

  private:
    // The index of a volume is its position.
    dynamic_array<ProbeProxyVolume*> m_Volumes;
    bool m_EnabledThisFrame = false;
};

// Null before start-up and after shutdown.
ProbeVolumeManager* GetProbeVolumeManager();

// The index of the proxy volume on the renderer's game object, else on its override game object
// (null for none); -1 when neither has one, which is always so while no volume is registered.
int32_t GetLightProbeProxyVolumeIndex(const ProbeVolumeManager& manager, const GameObject* gameObject,
                                      const GameObject* overrideObject);
