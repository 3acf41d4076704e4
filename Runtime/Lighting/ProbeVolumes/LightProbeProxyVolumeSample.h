#pragma once
// One light-probe proxy volume as the render loops read it, and the frame's table of them that the
// probe-volume manager fills and the render loops copy. Filled on the main thread; the copies are
// read by the render loops' jobs.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct LightProbeProxyVolumeSample
{
    // Texture ids of the volume's 3D spherical-harmonics textures; the second serves objects of
    // probe mode 3.
    int32_t shTextures[2];
    float texelSize;
    AABB bounds;
    Matrix4x4f worldToObject;
    bool localSpace;

    // The sample of renderers without a volume: default 3D textures, texel size 1, an infinite
    // box around the origin, identity, local space.
    static LightProbeProxyVolumeSample Default();
};

// This frame's samples; a render node's proxy-volume index indexes it.
struct LightProbeProxyVolumeSampleTable
{
    dynamic_array<LightProbeProxyVolumeSample> entries{MemLabelId(kMemDefault)};
    // Proxy volumes are in use this frame.
    bool enabled = false;

    // Empty, allocating under the label.
    void Init(MemLabelId label);
    void Assign(const LightProbeProxyVolumeSampleTable& other);
    // Empties the table; it is enabled only when, tested in this order, the lightmap settings hold
    // a light-probe set with probes, the device supports proxy volumes and the current tier
    // enables them.
    void BeginFrame();
};

// Index -1 gives the default sample, else a copy of the entry.
void GetLightProbeProxyVolumeSample(const LightProbeProxyVolumeSampleTable& samples, int16_t index,
                                    LightProbeProxyVolumeSample& out);
