#pragma once
// The hook through which renderers find their light-probe proxy volume without depending on the
// volumes: the probe-volume manager installs it at start-up and removes it at shutdown. Main
// thread, and the culling jobs while the main thread waits for them.
#include <cstdint>

class GameObject;

// The index of the volume on `gameObject`, else on `overrideObject` (either may be null); -1 for
// none.
using LightProbeProxyVolumeLookup = int32_t (*)(const GameObject* gameObject, const GameObject* overrideObject);
void SetLightProbeProxyVolumeLookup(LightProbeProxyVolumeLookup lookup);
// -1 while no lookup is installed.
int32_t GetLightProbeProxyVolumeIndex(const GameObject* gameObject, const GameObject* overrideObject);
