#pragma once
// What camera culling asks of the current quality level. The quality settings sit above the
// cameras, so their owner installs the query; without one no shadow casters are culled and the
// shadowmask is off. Main thread.
#include <cstdint>

struct CameraCullingQuality
{
    // 0: the level casts no shadows, and no casters are culled.
    int32_t shadows = 0;
    float shadowDistance = 0.0f;
    int32_t shadowProjection = 0;
    int32_t shadowmaskMode = 0;
    // A lightmap-settings switch that, with shadowmask mode 0, turns the shadowmask on.
    bool shadowmaskLightmaps = false;
};

using CameraCullingQualityQuery = bool (*)(CameraCullingQuality& out);
void SetCameraCullingQualityQuery(CameraCullingQualityQuery query);
// What the installed query answers; false without one.
bool QueryCameraCullingQuality(CameraCullingQuality& out);

// Whether shadows are drawn: the device supports shadow maps and their sampling, the current
// quality level has shadows and, when `checkDistance` is set, a shadow distance above 0.
bool AreShadowsEnabled(bool checkDistance);
