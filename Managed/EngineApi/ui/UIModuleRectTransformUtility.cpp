#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"

#include "Managed/EngineApi/core/CoreModulePlane.h"
#include "Managed/EngineApi/ui/UIModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// A child that is a rect transform (or derives from one) and exists.
RectTransform* LiveRectChild(RectTransform* rect, int32_t index)
{
    Transform* child = rect->GetChild(index);
    if (child == nullptr || !torvic_class_has_parent(child->klass, TorvicClassOf<RectTransform>()) ||
        !Object::op_Implicit(child))
        return nullptr;
    return static_cast<RectTransform*>(child);
}
} // namespace

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam)
{
    static std::atomic<bool (*)(RectTransform*, Vector2*, Camera*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint("
                                    "VorunEngine.RectTransform,VorunEngine.Vector2&,VorunEngine.Camera)")(
        rect, &screenPoint, cam);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    static std::atomic<void (*)(Vector2*, Transform*, Canvas*, Vector2*)> slot;
    Vector2 result{0.0f, 0.0f};
    TorvicInternalCall(slot, "VorunEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(VorunEngine.Vector2&,"
                             "VorunEngine.Transform,VorunEngine.Canvas,VorunEngine.Vector2&)")(&point, elementTransform,
                                                                                               canvas, &result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    static std::atomic<void (*)(RectTransform*, Canvas*, Rect*)> slot;
    Rect result{};
    TorvicInternalCall(slot, "VorunEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect("
                             "VorunEngine.RectTransform,VorunEngine.Canvas,VorunEngine.Rect&)")(rectTransform, canvas,
                                                                                                &result);
    return result;
}

Ray RectTransformUtility::RayFromScreenPoint(Camera* cam, Vector2 screenPos)
{
    if (VorunEngine::Object::op_Inequality(cam, nullptr))
        return cam->ScreenPointToRay(Vector3{screenPos.x, screenPos.y, 0.0f});
    Ray ray;
    ray.Construct(Vector3{screenPos.x, screenPos.y, -100.0f}, Vector3::get_forward());
    return ray;
}

bool RectTransformUtility::ScreenPointToRectPlanePoint(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                       Vector3& worldPoint)
{
    worldPoint = Vector3{0.0f, 0.0f, 0.0f};
    Ray ray = RayFromScreenPoint(cam, screenPoint);
    if (rect == nullptr)
        TorvicRaiseNullReference();
    Plane plane;
    plane.Construct(Quaternion::op_Multiply(rect->get_rotation(), Vector3::get_back()), rect->get_position());
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return false;
    worldPoint = ray.PointAt(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                              Vector2& localPoint)
{
    localPoint = Vector2{0.0f, 0.0f};
    Vector3 world{};
    if (!ScreenPointToRectPlanePoint(rect, screenPoint, cam, world))
        return false;
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2{local.x, local.y};
    return true;
}

void RectTransformUtility::MirrorLayoutAlongAxis(RectTransform* rect, int32_t axis, bool keepPlacement, bool recursive)
{
    if (VorunEngine::Object::op_Equality(rect, nullptr))
        return;
    if (recursive)
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (RectTransform* child = LiveRectChild(rect, i))
                MirrorLayoutAlongAxis(child, axis, false, true);
    Vector2 pivot = rect->get_pivot();
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPlacement)
        return;
    Vector2 position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::SwapLayoutAxes(RectTransform* rect, bool keepPlacement, bool recursive)
{
    if (VorunEngine::Object::op_Equality(rect, nullptr))
        return;
    if (recursive)
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (RectTransform* child = LiveRectChild(rect, i))
                SwapLayoutAxes(child, false, true);
    rect->set_pivot(SwapComponents(rect->get_pivot()));
    rect->set_sizeDelta(SwapComponents(rect->get_sizeDelta()));
    if (keepPlacement)
        return;
    rect->set_anchoredPosition(SwapComponents(rect->get_anchoredPosition()));
    rect->set_anchorMin(SwapComponents(rect->get_anchorMin()));
    rect->set_anchorMax(SwapComponents(rect->get_anchorMax()));
}

TORVIC_CLASS(kUIModuleAssembly, RectTransformUtility, System::Object, "VorunEngine", "RectTransformUtility",
             kUIModuleClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&RectTransformUtility::RectangleContainsScreenPoint>("RectangleContainsScreenPoint");
    Method<&RectTransformUtility::PixelAdjustPoint>("PixelAdjustPoint");
    Method<&RectTransformUtility::PixelAdjustRect>("PixelAdjustRect");
    Method<&RectTransformUtility::RayFromScreenPoint>("RayFromScreenPoint");
    Method<&RectTransformUtility::ScreenPointToRectPlanePoint>("ScreenPointToRectPlanePoint");
    Method<&RectTransformUtility::ScreenPointToLocalPointInRectangle>("ScreenPointToLocalPointInRectangle");
    Method<&RectTransformUtility::MirrorLayoutAlongAxis>("MirrorLayoutAlongAxis");
    Method<&RectTransformUtility::SwapLayoutAxes>("SwapLayoutAxes");
    Method<&RectTransformUtility::SwapComponents>("SwapComponents", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
