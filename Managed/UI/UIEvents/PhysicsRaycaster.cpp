/*
 * Finds the 3D colliders under the pointer and appends them to the caller's list, nearest first.
 * Raycast picks a camera, drops pointers outside its pixel rectangle, builds a ray with ComputeRay
 * and runs the bound query through QueryHits. The hits land in m_HitBuffer, are sorted in place
 * and are then copied into results. ComputeRay and QueryHits are also used by the 2D raycaster.
 */
#include "Managed/UI/UIEvents/PhysicsRaycaster.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Managed::VorunEngine::UIEvents
{
namespace
{
// The class library's float order: NaN first.
bool Nearer(const RaycastHit& a, const RaycastHit& b)
{
    // A plain less-than is false both ways for NaN, which would make it equal to every distance
    // and break the strict weak order std::sort requires. Putting NaN first, with two NaNs equal,
    // keeps the order consistent.
    if (std::isnan(a.distance))
        return !std::isnan(b.distance);
    return a.distance < b.distance;
}
} // namespace

void PhysicsRaycaster::Construct()
{
    RaycasterBase::Construct();
    // All bits set, so the AND in get_effectiveLayerMask leaves the camera's culling mask as it is
    // until a mask is set.
    m_LayerMask = -1;
}

Camera* PhysicsRaycaster::get_raycastCamera()
{
    // A failed lookup leaves the cache empty, so the component is looked for again on the next
    // call. The main camera is returned but not cached, which lets a camera added to this object
    // later take over. Both can be missing, so callers test the result.
    if (!Object::op_Implicit(m_CachedCamera))
        m_CachedCamera = GetComponent<Camera>();
    return m_CachedCamera != nullptr ? m_CachedCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::get_cameraDepth()
{
    Camera* camera = TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(this);
    // Without a camera the answer is the fixed kNoEventCameraDepth, 16777215, and not an error.
    return Object::op_Implicit(camera) ? SaturatingTruncate(camera->get_depth()) : kNoEventCameraDepth;
}

int32_t PhysicsRaycaster::get_effectiveLayerMask()
{
    Camera* camera = TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(this);
    // A culling mask of 0x0F with a layer mask of 0x3A gives 0x0A. Without a camera m_LayerMask is
    // ignored too, and -1 selects every layer.
    return Object::op_Implicit(camera) ? camera->get_cullingMask() & m_LayerMask : -1;
}

void PhysicsRaycaster::ComputeRay(PointerEventInfo* info, Ray& ray, float& maxDistance)
{
    // Precondition: a camera exists. Both Raycast methods return early without one before they
    // call this.
    Camera* camera = TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(this);
    ray = camera->ScreenPointToRay(Vector3{info->position.x, info->position.y, 0.0f});
    // The clip planes' gap is measured straight ahead, so a slanted ray has to run further to
    // cover it. With near 0.3, far 1000 and a direction z of 0.8, that is 999.7 / 0.8, about
    // 1249.6. The absolute value serves rays toward negative z, and a z of about 0 gives infinity
    // instead of a division by almost nothing.
    maxDistance = Mathf::Approximately(ray.direction.z, 0.0f)
                      ? std::numeric_limits<float>::infinity()
                      : std::abs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / ray.direction.z);
}

void PhysicsRaycaster::Raycast(PointerEventInfo* info, ResultList* results)
{
    Camera* camera = TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(this);
    if (!Object::op_Implicit(camera))
        return;
    const Rect pixels = camera->get_pixelRect();
    // Lower edges belong to the rectangle and upper edges do not: with x 0 and width 800, 0 is
    // inside and 800 is outside. The test precedes the query, so a pointer outside costs no
    // physics work.
    if (info->position.x < pixels.x || info->position.x >= pixels.x + pixels.width || info->position.y < pixels.y ||
        info->position.y >= pixels.y + pixels.height)
        return;
    Ray ray{};
    float maxDistance = 0.0f;
    ComputeRay(info, ray, maxDistance);
    UI::PhysicsQueryBinding* binding = UI::PhysicsQueryBinding::get_instance();
    const int32_t count = QueryHits(binding->allHits3D, binding->hitsInto3D, m_HitBuffer, ray, maxDistance);
    if (count < 0)
        return;
    // Only the first count entries belong to this cast; a reused buffer can hold older hits behind
    // them, which must stay out of the sort. With fewer than two hits there is nothing to order,
    // and element 0 may not exist.
    if (count > 1)
    {
        RaycastHit* first = &TorvicArrayAt(m_HitBuffer, 0);
        std::sort(first, first + count, Nearer);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        RaycastHit& hit = TorvicArrayAt(m_HitBuffer, i);
        Collider* collider = hit.get_collider();
        if (collider == nullptr)
            TorvicRaiseNullReference();
        RaycastResult result{};
        result.m_GameObject = collider->get_gameObject();
        result.raycaster = this;
        result.distance = hit.distance;
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.screenPosition = info->position;
        // Numbered after whatever the list already holds, so indices run on when several casts
        // share one list.
        result.index = static_cast<float>(results->get_Count());
        results->Add(result);
    }
}

TORVIC_CLASS(UI::kUIAssembly, PhysicsRaycaster, RaycasterBase, "VorunEngine.UIEvents", "PhysicsRaycaster", UI::kUIClass)
{
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<Camera>()); });
    // The text's length is passed by hand and has to follow any change to it: 6 for "Event/", 17
    // for the rest, 23 in all.
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("Event/Physics Raycaster", 23)); });
    Field("m_LayerMask", &PhysicsRaycaster::m_LayerMask, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_HitBufferSize", &PhysicsRaycaster::m_HitBufferSize, kTorvicFieldFamily).Attribute<SerializeField>();
    // The cached camera and the allocated size carry no SerializeField, unlike the two settings
    // above: they are working state filled in while casting.
    Field("m_CachedCamera", &PhysicsRaycaster::m_CachedCamera, kTorvicFieldFamily);
    Field("m_AllocatedBufferSize", &PhysicsRaycaster::m_AllocatedBufferSize, kTorvicFieldFamily);
    Field("m_HitBuffer", &PhysicsRaycaster::m_HitBuffer, kTorvicFieldPrivate);
    Constructor<&PhysicsRaycaster::Construct>();
    Virtual<&PhysicsRaycaster::Raycast>("Raycast");
    Virtual<&PhysicsRaycaster::get_raycastCamera>("get_raycastCamera");
    Method<&PhysicsRaycaster::get_layerMask>("get_layerMask");
    Method<&PhysicsRaycaster::set_layerMask>("set_layerMask");
    Method<&PhysicsRaycaster::get_hitBufferSize>("get_hitBufferSize");
    Method<&PhysicsRaycaster::set_hitBufferSize>("set_hitBufferSize");
    Method<&PhysicsRaycaster::get_cameraDepth>("get_cameraDepth");
    Method<&PhysicsRaycaster::get_effectiveLayerMask>("get_effectiveLayerMask");
    Method<&PhysicsRaycaster::ComputeRay>("ComputeRay", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UIEvents
