#pragma once
// The light manager's choices among the registered lights. Main thread.
#include "Runtime/Lighting/SharedLightData.h"

#include <cstdint>

class Light;

// False for fully baked lights, lights whose culling mask shares no bit with the camera's, lights
// dimmer than 0.001 and point or spot lights too small to light anything.
bool IsLightActiveForCamera(const SharedLightData& light, uint32_t cameraCullingMask);
// Intensity times the colour's luminance, times 16 with shadows.
float GetMainLightImportance(const SharedLightData& light);
// The registered directional light of the strictly greatest importance (the first one on ties),
// never one of render mode 2; with onlyActive, only lights active for a camera that sees every
// layer. Null when none qualifies.
Light* FindBrightestDirectionalLight(bool onlyActive);
