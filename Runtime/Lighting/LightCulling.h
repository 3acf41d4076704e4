#pragma once
// The light manager's choices among the registered lights. Main thread.
#include "Runtime/Lighting/SharedLightData.h"

#include <cstdint>

class Light;

// 2: fully baked, not rendered at run time (area lights too); 1: baked for lightmapped objects
// with run-time shadows (mixed, mixed lighting mode 1); 0 otherwise.
int32_t GetLightBakeCategory(const SharedLightData& light);
// The bias added to a light's importance score: 0 Auto, +1000 Important, -1000 Not Important.
float GetLightRenderModeBias(int32_t renderMode);
// False for fully baked lights, lights whose culling mask shares no bit with the camera's, lights
// dimmer than 0.001 and point or spot lights too small to light anything.
bool IsLightActiveForCamera(const SharedLightData& light, uint32_t cameraCullingMask);
// Intensity times the colour's luminance, times 16 with shadows.
float GetMainLightImportance(const SharedLightData& light);
// The registered directional light of the strictly greatest importance (the first one on ties),
// never one of render mode 2; with onlyActive, only lights active for a camera that sees every
// layer. Null when none qualifies.
Light* FindBrightestDirectionalLight(bool onlyActive);
