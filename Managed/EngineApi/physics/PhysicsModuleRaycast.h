#pragma once
// Ray casts of VorunEngine.Physics and the hit record the engine fills as one 44-byte block. Each
// shorter overload fills in the trailing defaults it lacks: the largest distance (+infinity),
// every layer but layer 2 (-5) and the physics settings' trigger choice. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <limits>

namespace Managed::VorunEngine
{
struct Collider;
struct Rigidbody;
struct Transform;

enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    IgnoreTriggers = 1,
    HitTriggers = 2,
};

struct RaycastHit
{
    Vector3 point;
    Vector3 normal;
    // The triangle of a mesh hit, -1 otherwise.
    int32_t faceIndex;
    float distance;
    Vector2 textureCoord;
    // 0 for none.
    int32_t colliderInstanceId;

    Vector3 get_point() { return point; }
    Vector3 get_normal() { return normal; }
    float get_distance() { return distance; }
    // Each accessor looks the collider up again: a collider destroyed since the cast gives null.
    Collider* get_collider();
    Rigidbody* get_rigidbody();
    // The body's transform, else the collider's, else null.
    Transform* get_transform();
};
static_assert(sizeof(RaycastHit) == 44);

struct Physics : System::Object
{
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Every layer but layer 2.
    static constexpr int32_t kDefaultRaycastLayers = -5;
    static constexpr QueryTriggerInteraction kUseGlobal = QueryTriggerInteraction::UseGlobal;

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
    {
        return Internal_RaycastTest(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask)
    {
        return Raycast(origin, direction, maxDistance, layerMask, kUseGlobal);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance)
    {
        return Raycast(origin, direction, maxDistance, kDefaultRaycastLayers, kUseGlobal);
    }
    static bool Raycast(Vector3 origin, Vector3 direction)
    {
        return Raycast(origin, direction, kInfinity, kDefaultRaycastLayers, kUseGlobal);
    }

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
    {
        return Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
    {
        return Raycast(origin, direction, hitInfo, maxDistance, layerMask, kUseGlobal);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance)
    {
        return Raycast(origin, direction, hitInfo, maxDistance, kDefaultRaycastLayers, kUseGlobal);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo)
    {
        return Raycast(origin, direction, hitInfo, kInfinity, kDefaultRaycastLayers, kUseGlobal);
    }

    static bool Raycast(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
    {
        return Raycast(ray.origin, ray.direction, maxDistance, layerMask, queryTriggerInteraction);
    }
    static bool Raycast(Ray ray, float maxDistance, int32_t layerMask)
    {
        return Raycast(ray, maxDistance, layerMask, kUseGlobal);
    }
    static bool Raycast(Ray ray, float maxDistance)
    {
        return Raycast(ray, maxDistance, kDefaultRaycastLayers, kUseGlobal);
    }
    static bool Raycast(Ray ray) { return Raycast(ray, kInfinity, kDefaultRaycastLayers, kUseGlobal); }

    static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
    {
        return Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
    }
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
    {
        return Raycast(ray, hitInfo, maxDistance, layerMask, kUseGlobal);
    }
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance)
    {
        return Raycast(ray, hitInfo, maxDistance, kDefaultRaycastLayers, kUseGlobal);
    }
    static bool Raycast(Ray ray, RaycastHit& hitInfo)
    {
        return Raycast(ray, hitInfo, kInfinity, kDefaultRaycastLayers, kUseGlobal);
    }

    static TorvicArrayOf<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask,
                                                 QueryTriggerInteraction queryTriggerInteraction)
    {
        return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, queryTriggerInteraction);
    }
    static TorvicArrayOf<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask)
    {
        return RaycastAll(ray, maxDistance, layerMask, kUseGlobal);
    }
    static TorvicArrayOf<RaycastHit>* RaycastAll(Ray ray, float maxDistance)
    {
        return RaycastAll(ray, maxDistance, kDefaultRaycastLayers, kUseGlobal);
    }
    static TorvicArrayOf<RaycastHit>* RaycastAll(Ray ray)
    {
        return RaycastAll(ray, kInfinity, kDefaultRaycastLayers, kUseGlobal);
    }

    static TorvicArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
    {
        return INTERNAL_CALL_RaycastAll(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
    }
    static TorvicArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int32_t layerMask)
    {
        return RaycastAll(origin, direction, maxDistance, layerMask, kUseGlobal);
    }
    static TorvicArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance)
    {
        return RaycastAll(origin, direction, maxDistance, kDefaultRaycastLayers, kUseGlobal);
    }
    static TorvicArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction)
    {
        return RaycastAll(origin, direction, kInfinity, kDefaultRaycastLayers, kUseGlobal);
    }

    static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layermask,
                                     QueryTriggerInteraction queryTriggerInteraction)
    {
        return INTERNAL_CALL_Internal_RaycastTest(origin, direction, maxDistance, layermask, queryTriggerInteraction);
    }
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                                 int32_t layermask, QueryTriggerInteraction queryTriggerInteraction)
    {
        return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, maxDistance, layermask,
                                              queryTriggerInteraction);
    }

    static bool INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float maxDistance,
                                                   int32_t layermask, QueryTriggerInteraction queryTriggerInteraction);
    static bool INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo,
                                               float maxDistance, int32_t layermask,
                                               QueryTriggerInteraction queryTriggerInteraction);
    static TorvicArrayOf<RaycastHit>* INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float maxDistance,
                                                               int32_t layermask,
                                                               QueryTriggerInteraction queryTriggerInteraction);
};
} // namespace Managed::VorunEngine
