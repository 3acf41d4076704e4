#pragma once
// The records of the reflection probes: what a renderer samples (two probe records and a blend
// weight), the probe itself as the manager reads it, its pooled cubemap pair and its refresh
// requests (what culling reads of a probe is with the culling results). The sample record's layout
// is what the shaders' constant fill reads.
#include "Runtime/Culling/VisibleReflectionProbes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

class GameObject;
class RenderTexture;

// One of the two probes a renderer samples: 15 four-byte values.
struct ProbeRecord
{
    Vector3f boxCenter;
    Vector3f boxExtents;
    int32_t textureID;
    Vector4f hdrDecode;
    Vector3f position;
    // 1 with box projection, else 0.
    float boxProjection;
};
static_assert(sizeof(ProbeRecord) == 60);
static_assert(offsetof(ProbeRecord, textureID) == 24);
static_assert(offsetof(ProbeRecord, boxProjection) == 56);

struct ProbeSampleData
{
    ProbeRecord probes[2];
    float blendWeight;
};
static_assert(sizeof(ProbeSampleData) == 124);

// One per enabled cube probe, parallel to the manager's probe boxes.
struct ProbeTexturePair
{
    uint64_t key[2];
    bool inUse = false;
    // Faces are rendered into the first; convolution works between the two.
    RenderTexture* textures[2] = {nullptr, nullptr};
    int32_t owned = 1;
};

// The probe as the manager reads it. Nothing in the player adds one: the list of enabled probes
// is filled by code that makes these records.
struct ReflectionProbeComponent
{
    enum Type : int32_t
    {
        kTypeCube = 0,
        kTypeCard = 1,
    };
    enum Mode : int32_t
    {
        kModeBaked = 0,
        kModeRealtime = 1,
        kModeCustom = 2,
    };
    enum RefreshMode : int32_t
    {
        kRefreshOnAwake = 0,
        kRefreshEveryFrame = 1,
        kRefreshViaScripting = 2,
    };
    enum TimeSlicing : int32_t
    {
        kSliceAllFacesAtOnce = 0,
        kSliceIndividualFaces = 1,
        kSliceNoTimeSlicing = 2,
    };

    InstanceID instanceID = kInstanceIDNone;
    GameObject* gameObject = nullptr;
    int32_t type = kTypeCube;
    int32_t mode = kModeBaked;
    int32_t refreshMode = kRefreshOnAwake;
    int32_t timeSlicingMode = kSliceAllFacesAtOnce;
    int32_t resolution = 128;
    int32_t importance = 1;
    Vector3f boxSize{10.0f, 10.0f, 10.0f};
    Vector3f boxOffset{0.0f, 0.0f, 0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    int32_t cullingMask = -1;
    int32_t clearFlags = 1;
    ColorRGBAf backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    InstanceID bakedTexture = kInstanceIDNone;
    InstanceID customBakedTexture = kInstanceIDNone;
    float intensity = 1.0f;
    float blendDistance = 1.0f;
    bool hdr = true;
    bool boxProjection = false;
    bool occlusionCulling = true;
    bool refreshInProgress = false;
    int32_t lastFinishedFrame = -1;
    int32_t lastRenderID = -1;
    // Its index in the culling data; -1 while not registered.
    int32_t cullingIndex = -1;
    int32_t pending = 0;
    RenderTexture* realtimeTexture = nullptr;
    ProbeTexturePair* texturePair = nullptr;
    InstanceID customTarget = kInstanceIDNone;
    // The probe transform without scale, and its world scale (card probes).
    Matrix4x4f probeToWorld = Matrix4x4f::identity;
    Vector3f worldScale{1.0f, 1.0f, 1.0f};
    uint64_t sceneCullingMask = ~uint64_t(0);

    Vector3f GetPosition() const { return probeToWorld.GetPosition(); }
};

struct ProbeRefreshRequest
{
    enum Type : int32_t
    {
        kRenderFaces = 0,
        kConvolve = 1,
        kFinish = 2,
        kAllSteps = 3,
    };
    static constexpr int32_t kAllFaces = 63;

    ReflectionProbeComponent* probe;
    int32_t faceMask;
    int32_t type;
};
