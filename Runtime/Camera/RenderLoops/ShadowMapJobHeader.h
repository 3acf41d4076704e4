#pragma once
// One light's shadow map from preparation to the lighting passes: what PrepareShadowMap chose,
// the casters and light cameras the set-up job computed, and the results the render loops copy
// after RenderShadowMap. Reference-counted: asynchronous device commands hold references while
// they wait; the last release destroys it. Written by the set-up job until `setupJobFence`
// completes, read-only afterwards.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Shader;
class SharedLightData;
class SharedMaterialData;

inline constexpr int32_t kMaxShadowSplits = 4;
inline constexpr int32_t kShadowSplitSlotCount = 5;
inline constexpr int32_t kShadowCubeFaceCount = 6;

// The pass masks a light's command buffers are filtered by.
enum ShadowMapPassMask : uint32_t
{
    kShadowMapPassPointPositiveX = 1u << 0,
    kShadowMapPassPointAll = 63u,
    kShadowMapPassDirectionalCascade0 = 1u << 6,
    kShadowMapPassDirectionalAll = 960u,
    kShadowMapPassSpot = 1024u,
};

// One drawable sub-mesh of a caster.
struct ShadowCasterEntry
{
    int32_t subMeshIndex = 0;
    // The sub-shader whose shadow-caster pass draws it.
    int32_t subShaderIndex = 0;
    // The replacement shader when the culling pass has one.
    Shader* shader = nullptr;
    SharedMaterialData* material = nullptr;
};

// One caster render node and its entries [casterFirst, casterEnd).
struct ShadowCasterGroup
{
    const AABB* bounds = nullptr;
    int32_t nodeIndex = 0;
    // Bit n: visible in split (or cube face) n.
    int32_t splitMask = 1;
    int64_t casterFirst = 0;
    int64_t casterEnd = 0;
};

// One cascade tile's light camera.
struct ShadowSplitData
{
    bool valid = false;
    Matrix4x4f lightToWorld = Matrix4x4f::identity;
    // World to light view space, looking down -z.
    Matrix4x4f view = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Matrix4x4f viewProjection = Matrix4x4f::identity;
    Matrix4x4f textureMatrix = Matrix4x4f::identity;
    Vector3f sphereCenter{0.0f, 0.0f, 0.0f};
    float sphereRadius = 0.0f;
    // World units per texel along the light's x and y axes.
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
};

class ShadowMapJobHeader : public GfxDeviceAsyncCommandArg
{
  public:
    // Takes a reference to the light and copies the culling data; count 1.
    ShadowMapJobHeader(SharedLightData& light, const MinMaxAABB& receiverBounds, const ShadowCullData& cullData);
    // Releases the nodes, both arrays and the light reference.
    ~ShadowMapJobHeader() override;

    // One block of the temporary job label, 16-byte aligned.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Retain() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    // Drops one reference; the last destroys the header.
    void Release();

    SharedLightData* light = nullptr;
    const MinMaxAABB* receiverBounds = nullptr;
    int32_t projection = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool isCube = false;
    // 0 is the finest level.
    int32_t resolutionLevel = 0;
    int32_t customResolution = -1;
    float nearPlaneOffset = 0.0f;
    // Render-texture format of the map and depth-buffer format of its render texture.
    int32_t colorFormat = 3;
    int32_t depthFormat = 1;
    // Copied for stable fit only.
    Matrix4x4f cameraProjection = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    MinMaxAABB casterBounds;
    ShadowCullData cullData;
    dynamic_array<ShadowCasterGroup> casterGroups{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<ShadowCasterEntry> casters{MemLabelId(kMemTempJobAlloc)};

    // Copies of the light.
    int32_t lightType = 0;
    // An area light's computed area range.
    float range = 0.0f;
    int32_t shadowType = 0;
    float shadowBias = 0.0f;
    float shadowNormalBias = 0.0f;
    float shadowNearPlane = 0.0f;
    Vector3f lightPosition{0.0f, 0.0f, 0.0f};
    // The light's forward axis.
    Vector3f lightDirection{0.0f, 0.0f, 1.0f};

    RenderNodeQueue nodes{MemLabelId(kMemTempJobAlloc)};
    // One per cascade; a spot light uses element 0.
    Matrix4x4f worldToShadow[kMaxShadowSplits];
    JobFence setupJobFence;
    ShadowSplitData splits[kMaxShadowSplits];
    // Centre xyz, squared radius in w.
    Vector4f splitSpheres[kMaxShadowSplits];
    float splitDistances[kShadowSplitSlotCount] = {};
    float splitFractions[kShadowSplitSlotCount] = {};
    int32_t atlasColumns = 1;
    int32_t atlasRows = 1;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t splitCount = 0;
    int32_t cascadeCount = 1;

    Matrix4x4f faceView[kShadowCubeFaceCount];
    Matrix4x4f faceProjection[kShadowCubeFaceCount];
    Vector3f faceDirection[kShadowCubeFaceCount];
    Matrix4x4f spotView = Matrix4x4f::identity;
    Matrix4x4f spotProjection = Matrix4x4f::identity;

    bool screenSpaceCascades = false;
    bool buildHasShadows = false;
    bool buildHasSoftShadows = false;
    bool reversedZ = false;
    int32_t qualityShadows = 0;
    float qualityShadowDistance = 0.0f;
};

// Whether the box holds nothing: min at +infinity or max at -infinity on every axis.
bool IsEmptyShadowBounds(const MinMaxAABB& bounds);
