#pragma once
// The lights one camera culling found able to affect its picture, in five groups the render
// loops and the per-node light lists rely on: directional lights (the main light first), spot
// and point lights in view, then spot and point lights off screen with their fade. Filled by
// the light culling on the main thread; read-only afterwards.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class SharedLightData;

enum VisibleLightGroup : int32_t
{
    kVisibleDirectionalLights = 0,
    kVisibleSpotLights = 1,
    kVisiblePointLights = 2,
    kOffScreenSpotLights = 3,
    kOffScreenPointLights = 4,
    kVisibleLightGroupCount = 5,
};

// A light's cookie as the render loops bind it.
struct VisibleLightCookie
{
    uint32_t textureID = 0;
    int32_t dimension = 0;
    int32_t stereoUsage = 0;
    int32_t textureWord = 0;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    Vector4f hdrDecode{0.0f, 0.0f, 0.0f, 0.0f};
};

struct VisibleLight
{
    // One reference held while the record lives.
    SharedLightData* light = nullptr;
    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    int32_t lightmapBakeType = 4;
    int32_t mixedLightingMode = 2;
    uint8_t isBaked = 0;
    int32_t shadowIndex = -1;
    uint8_t shadowsVisible = 0;
    uint8_t inView = 0;
    int32_t bakeKind = 0;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    AABB worldBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    // Viewport units, first and second eye.
    Rectf screenRects[2] = {Rectf(0.0f, 0.0f, 0.0f, 0.0f), Rectf(0.0f, 0.0f, 0.0f, 0.0f)};
    uint8_t stereo = 0;
    uint8_t hasCookie = 0;
    VisibleLightCookie cookie;
    int32_t renderMode = 0;
    int32_t type = 0;
    Vector4f boundingSphere{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4f positionAndRange{0.0f, 0.0f, 0.0f, 0.0f};
    float intensityWeight = 0.0f;
    uint8_t offScreen = 0;
    float fade = 1.0f;
};

struct VisibleLights
{
    dynamic_array<VisibleLight> lights{MemLabelId(kMemTempJobAlloc)};
    // 1 when the first record is the main directional light.
    int32_t mainLightFlag = 0;
    int64_t counts[kVisibleLightGroupCount] = {};
    bool directionalShadows = false;
    bool directionalMixed = false;
    bool spotPointMixed = false;

    size_t GetGroupStart(int32_t group) const
    {
        size_t start = 0;
        for (int32_t g = 0; g < group; ++g)
            start += size_t(counts[g]);
        return start;
    }
};
