/*
 * Turns the 2D colliders along the pointer's ray into RaycastResult entries on the caller's list.
 * The camera, ray and hit query come from PhysicsRaycaster, while the hit buffer is this class's
 * own. Hits keep the order of the query, and each also carries the sorting values of its object's
 * renderer if there is one.
 */
#include "Managed/UI/UIEvents/Physics2DRaycaster.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/Physics2DModule.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
void Physics2DRaycaster::Raycast(PointerEventInfo* info, ResultList* results)
{
    // The virtual call lets a derived class supply another camera. ComputeRay uses the camera
    // without a check, so this test has to come first.
    Camera* camera = TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(this);
    if (!Object::op_Implicit(camera))
        return;
    Ray ray{};
    float maxDistance = 0.0f;
    ComputeRay(info, ray, maxDistance);
    UI::PhysicsQueryBinding* binding = UI::PhysicsQueryBinding::get_instance();
    // QueryHits gives -1 when the needed 2D query is not bound; the loop below then does not run.
    const int32_t count =
        QueryHits(binding->allIntersections2D, binding->intersectionsInto2D, m_HitBuffer2D, ray, maxDistance);
    const Vector3 eye = camera->get_transform()->get_position();
    for (int32_t i = 0; i < count; ++i)
    {
        RaycastHit2D& hit = TorvicArrayAt(m_HitBuffer2D, i);
        Collider2D* collider = hit.get_collider();
        if (collider == nullptr)
            TorvicRaiseNullReference();
        GameObject* object = collider->get_gameObject();
        Renderer* renderer = object->GetComponent<Renderer>();
        // 2D hits have no depth, so the point is put on the plane z = 0. With the camera at (0, 0,
        // -10) and a hit at (3, 4), the distance is the root of 9 + 16 + 100, about 11.18.
        const Vector3 point{hit.point.x, hit.point.y, 0.0f};
        RaycastResult result{};
        result.m_GameObject = object;
        result.raycaster = this;
        result.distance = Vector3::Distance(eye, point);
        result.worldPosition = point;
        result.worldNormal = Vector3{hit.normal.x, hit.normal.y, 0.0f};
        result.screenPosition = info->position;
        // The count before the add is the entry's own position in the list: with three results
        // already there, the first hit gets index 3.
        result.index = static_cast<float>(results->get_Count());
        // A collider's object need not have a renderer; the sorting fields then keep their initial
        // values.
        if (renderer != nullptr)
        {
            result.sortingLayer = renderer->get_sortingLayerID();
            result.sortingOrder = renderer->get_sortingOrder();
        }
        results->Add(result);
    }
}

TORVIC_CLASS(UI::kUIAssembly, Physics2DRaycaster, PhysicsRaycaster, "VorunEngine.UIEvents", "Physics2DRaycaster",
             UI::kUIClass)
{
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Event/Physics 2D Raycaster", 26)); });
    Field("m_HitBuffer2D", &Physics2DRaycaster::m_HitBuffer2D, kTorvicFieldPrivate);
    Constructor<&Physics2DRaycaster::Construct>();
    Virtual<&Physics2DRaycaster::Raycast>("Raycast");
}
} // namespace Managed::VorunEngine::UIEvents
