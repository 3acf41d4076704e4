#pragma once
// What culling reads of each cube reflection probe, and a probe's entry in one camera's visible
// probes: the list the probe culling stores in the culling results and render data copies.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

struct ProbeCullingData
{
    // "VorunBlackCube"'s id when the probe has no texture.
    int32_t textureID;
    Vector4f hdrDecode;
    Vector3f boxOffset;
    float blendDistance;
    // The probe transform without scale; its translation column is the probe position.
    Matrix4x4f probeToWorld;
    int32_t importance;
    // 0 when the probe has no texture.
    InstanceID textureInstanceID;
    uint8_t boxProjection;
    InstanceID probeInstanceID;
    uint64_t sceneCullingMask;
    int32_t cullingMask;
};

struct VisibleProbeEntry
{
    ProbeCullingData data;
    AABB box;
    int32_t index;
    // Set when culling kept the probe.
    uint8_t visible;
    // Copied from the caller's per-probe bytes.
    uint8_t userByte;
};
