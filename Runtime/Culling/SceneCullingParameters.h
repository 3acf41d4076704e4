#pragma once
// What one camera's culling pass hands the culling jobs: the planes, masks and per-layer
// distances, the renderer lists with their bounds, the level-of-detail results and an optional
// custom cull callback. Filled on the main thread; read-only while the jobs run.
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/IndexList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// The tests overwrite an index list's first entries with the survivors, in the order they had,
// and store the new size; they never write more than they read.

enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// The renderer lists culling walks: the scene's static part, its dynamic part, a further list of
// the scene, the frame's intermediate renderers and the camera's own renderers.
enum RendererListIndex : int32_t
{
    kRendererListStatic = 0,
    kRendererListDynamic = 1,
    kRendererListSceneExtra = 2,
    kRendererListIntermediate = 3,
    kRendererListCamera = 4,
    kRendererListCount = 5,
};
static_assert(kRendererListCount == kIndexListSetCount);

constexpr int kMaxCullingPlanes = 10;
constexpr int kCullingFarPlane = 5;
constexpr int kLayerCount = 32;

struct RendererCullingList
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int32_t count = 0;
};

// May shrink a range's survivors further (nodes and bounds of the whole list).
using CustomCullFunction = void (*)(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);

struct SceneCullingParameters
{
    LODParameters lodParameters;
    int32_t cameraPixelHeight = 0;
    // Normals point inwards; a camera fills left, right, bottom, top, near, far.
    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFF;
    uint64_t sceneMask = uint64_t(1) << 63;
    float layerFarCullDistances[kLayerCount] = {};
    int32_t layerCullMode = kLayerCullNone;
    Matrix4x4f cullingMatrix;
    Vector3f position{0.0f, 0.0f, 0.0f};
    RendererCullingList renderers[kRendererListCount];
    // One level-of-detail result per LOD group manager, indexed by a node's manager index; the
    // masks table is indexed by the node's LOD group index.
    const CameraLODs* lodData = nullptr;
    int32_t lodDataCount = 0;
    CustomCullFunction customCull = nullptr;
    void* customCullUserData = nullptr;
    void* userData1 = nullptr;
    int32_t userData2 = 0;
    uint8_t shadowmask = 0;
    uint8_t cullShadows = 0;
    uint8_t bothEyesCulling = 0;
    int32_t renderingPath = 0;
    const void* occlusionData = nullptr;
    uint8_t occlusionActive = 0;
};
