#pragma once
// The probe-volume manager: the light-probe proxy volumes and this frame's table of their samples,
// updated once a frame right after the changed lights, before culling. It installs the volume
// lookup renderers use, its scene-preparation step and the copy of the table into each culling
// pass's render data. Made by a runtime-initialisation callback;
// main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Lighting/ProbeVolumes/LightProbeProxyVolumeSample.h"

#include <cstdint>

class GameObject;
class ProbeProxyVolume;
struct RenderNodeData;

class ProbeVolumeManager
{
  public:
    static void Create();
    static void Destroy();
    // Marks the volumes that refresh automatically; in the light probes' updated callbacks.
    static void OnLightProbesUpdated();

    ProbeVolumeManager();

    // The volume stays the caller's; it is removed before it is destroyed.
    void AddVolume(ProbeProxyVolume& volume);
    void RemoveVolume(ProbeProxyVolume& volume);
    bool HasVolumes() const { return !m_Volumes.empty(); }
    size_t GetVolumeCount() const { return m_Volumes.size(); }
    bool IsEnabledThisFrame() const { return m_FrameData.enabled; }
    const LightProbeProxyVolumeSampleTable& GetFrameData() const { return m_FrameData; }

    // Begins the frame's table (emptied, its flag set for this frame); then, in list order, updates
    // each volume and appends its sample.
    void Update();

    // The index of the volume on the game object, else on the override; -1 when the table is off
    // this frame or neither has one.
    int32_t FindVolumeIndex(const GameObject* gameObject, const GameObject* overrideObject) const;

  private:
    // The index of a volume is its position.
    dynamic_array<ProbeProxyVolume*> m_Volumes;
    LightProbeProxyVolumeSampleTable m_FrameData;
};

// Null before start-up and after shutdown.
ProbeVolumeManager* GetProbeVolumeManager();

// The samples and whether they were in use when the render data was built, for a render loop and
// its jobs; empty and off when the data holds no copy or there was no manager.
const LightProbeProxyVolumeSampleTable& GetRenderDataProxyVolumes(const RenderNodeData& data);
