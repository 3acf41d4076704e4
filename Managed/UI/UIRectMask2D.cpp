/*
 * Computes the rectangle a mask and its enclosing masks leave visible, and hands it to the
 * graphics attached to the mask. Graphics come and go through AttachClippable and DetachClippable,
 * while hierarchy changes only set flags or drop caches. PerformClip does the work later: it
 * refreshes the list of enclosing masks if it is stale, intersects their rectangles in canvas
 * space, and passes the result on as clip and cull calls. The last rectangle is remembered so that
 * an unchanged pass can skip most of those calls. RectCornerClipper and ClipRectMath supply the
 * geometry, and the class descriptions for the runtime close the code.
 */
#include "Managed/UI/UIRectMask2D.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIMaskAwareGraphic.h"
#include "Managed/UI/UIMaskQueries.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPooledLists.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Live;

// Corners 0 and 2 are diagonal opposites, so two points are enough: (10, 20) and (110, 70) give x
// 10, y 20, width 100, height 50. The size is signed and turns negative when corner 2 lies left of
// or below corner 0.
Rect SpanOfCorners(TorvicArrayOf<Vector3>* corners)
{
    const Vector3 c0 = TorvicArrayAt(corners, 0);
    const Vector3 c2 = TorvicArrayAt(corners, 2);
    return {c0.x, c0.y, c2.x - c0.x, c2.y - c0.y};
}

// Render modes in which PerformClip also tests the clip rectangle against the root canvas; in
// other modes the mask counts as in view.
constexpr int32_t kMaskScreenSpaceOverlay = 0;
constexpr int32_t kMaskScreenSpaceCamera = 1;
} // namespace

void RectCornerClipper::Construct()
{
    // RectInCanvas reads one array and writes the other, so both must exist before the first call.
    worldCorners = NewCorners();
    canvasCorners = NewCorners();
}

RectCornerClipper* RectCornerClipper::New()
{
    // The runtime call only allocates, so Construct has to run before the corner arrays can be
    // used.
    auto* clipper = reinterpret_cast<RectCornerClipper*>(torvic_object_new(TorvicClassOf<RectCornerClipper>()));
    if (clipper == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    clipper->Construct();
    return clipper;
}

TorvicArrayOf<Vector3>* RectCornerClipper::NewCorners()
{
    auto* corners = reinterpret_cast<TorvicArrayOf<Vector3>*>(torvic_array_new(TorvicClassOf<Vector3>(), 4));
    if (corners == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return corners;
}

// Without a live canvas the zero rectangle comes back, which makes the intersection in
// IntersectClipRects invalid.
Rect RectCornerClipper::RectInCanvas(RectTransform* rt, Canvas* canvas)
{
    if (!Live(canvas))
        return {};
    rt->GetWorldCorners(worldCorners);
    Transform* space = canvas->get_transform();
    for (int32_t i = 0; i < 4; ++i)
        TorvicArrayAt(canvasCorners, i) = space->InverseTransformPoint(TorvicArrayAt(worldCorners, i));
    return SpanOfCorners(canvasCorners);
}

Rect RectCornerClipper::RectInRootCanvas(RectTransform* rt, Canvas* canvas, TorvicArrayOf<Vector3>* corners)
{
    rt->GetWorldCorners(corners);
    if (Live(canvas))
    {
        Transform* root = canvas->get_rootCanvas()->get_transform();
        // Converting in place works because each step reads and writes the same corner only.
        for (int32_t i = 0; i < 4; ++i)
            TorvicArrayAt(corners, i) = root->InverseTransformPoint(TorvicArrayAt(corners, i));
    }
    return SpanOfCorners(corners);
}

// Takes the larger of the low edges and the smaller of the high ones. Spans 0 to 100 and 60 to 160
// give 60 to 100, so width 40. Rectangles that only touch pass the test and give a zero width,
// which IntersectClipRects then rejects.
Rect ClipRectMath::Intersect(Rect a, Rect b)
{
    const float x0 = std::max(a.x, b.x);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y0 = std::max(a.y, b.y);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 >= x0 && y1 >= y0)
        return {x0, y0, x1 - x0, y1 - y0};
    return {};
}

Rect ClipRectMath::IntersectClipRects(System::Collections::Generic::List<RectMask2D*>* masks, bool& valid)
{
    valid = false;
    if (masks->get_Count() == 0)
        return {};
    Rect r = masks->get_Item(0)->get_rectInCanvas();
    // Starting at index 0 intersects the first rectangle with itself. That leaves a normal one as
    // it is and turns one of negative size into the zero rectangle, so a lone mask follows the
    // same rule as several.
    for (int32_t i = 0; i < masks->get_Count(); ++i)
        r = Intersect(r, masks->get_Item(i)->get_rectInCanvas());
    if (r.width <= 0.0f || r.height <= 0.0f)
        return {};
    valid = true;
    return {r.x, r.y, (r.x + r.width) - r.x, (r.y + r.height) - r.y};
}

void RectMask2D::Construct()
{
    // These objects are used without null checks later, for example cornerClipper in
    // get_rectInCanvas. They are filled before the base constructor runs, the order C# gives field
    // initialisers.
    cornerClipper = RectCornerClipper::New();
    clipTargets = Targets::New();
    enclosingMasks = Masks::New();
    cornerBuffer = RectCornerClipper::NewCorners();
    UIComponentBase::Construct();
}

RectTransform* RectMask2D::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

// The cached canvas is used while it lives. Otherwise the parents are searched again, and without
// a canvas that search repeats on each call.
Canvas* RectMask2D::get_canvas()
{
    if (!Live(m_Canvas))
    {
        using Canvases = PooledLists<Canvas*>;
        System::Collections::Generic::List<Canvas*>* list = Canvases::Get();
        get_gameObject()->GetComponentsInParent<Canvas>(false, list);
        // The search goes from this object upwards, so the last entry is the outermost canvas
        // found.
        m_Canvas = list->get_Count() > 0 ? list->get_Item(list->get_Count() - 1) : nullptr;
        // The result is read out before the list returns to the pool, where another user may
        // refill it.
        Canvases::Release(list);
    }
    return m_Canvas;
}

Rect RectMask2D::rectInRootCanvas()
{
    return RectCornerClipper::RectInRootCanvas(get_rectTransform(), get_canvas(), cornerBuffer);
}

// An inactive or disabled mask filters nothing, so it lets the hit through wherever the point
// lies.
bool RectMask2D::IsHitValid(Vector2 screenPoint, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
}

void RectMask2D::AttachClippable(IRectClippable* target)
{
    if (target == nullptr)
        return;
    // Both flags matter: the enclosing masks are collected again, and forceClip makes the next
    // PerformClip hand out the rectangle even if it has not changed, since the new target has not
    // received it yet. Attaching a target twice keeps one entry.
    enclosingMasksDirty = true;
    clipTargets->AddIfAbsent(target);
    forceClip = true;
}

void RectMask2D::DetachClippable(IRectClippable* target)
{
    if (target == nullptr)
        return;
    enclosingMasksDirty = true;
    // The target is unclipped here because after the removal PerformClip no longer reaches it.
    TorvicCallVirtual<&IRectClippable::ApplyClipRect>(target, Rect{}, false);
    clipTargets->Remove(target);
    forceClip = true;
}

// Works in a fixed order: canvas, enclosing masks, common rectangle, view test, then the targets.
// Without a live canvas it returns early and leaves the flags set, so the pending work is done
// once a canvas exists.
void RectMask2D::PerformClip()
{
    Canvas* canvas = get_canvas();
    if (!Live(canvas))
        return;
    if (enclosingMasksDirty)
    {
        MaskQueries::CollectEnclosingRectMasks(this, enclosingMasks);
        enclosingMasksDirty = false;
    }
    bool validRect = false;
    Rect clipRect = ClipRectMath::IntersectClipRects(enclosingMasks, validRect);
    bool inView = true;
    const int32_t mode = canvas->get_rootCanvas()->get_renderMode();
    // A clip rectangle wholly outside the root canvas can show nothing, so the targets below are
    // then culled with an invalid rectangle.
    if (mode == kMaskScreenSpaceOverlay || mode == kMaskScreenSpaceCamera)
        inView = clipRect.Overlaps(rectInRootCanvas(), true);
    // The comparison is exact, so the smallest movement of the common rectangle counts as a
    // change.
    const bool changed = clipRect.x != lastClipRect.x || clipRect.y != lastClipRect.y ||
                         clipRect.width != lastClipRect.width || clipRect.height != lastClipRect.height;
    for (int32_t i = 0; i < clipTargets->get_Count(); ++i)
    {
        IRectClippable* target = clipTargets->get_Item(i);
        if (changed || forceClip)
            TorvicCallVirtual<&IRectClippable::ApplyClipRect>(target, clipRect, validRect);
        auto* graphic = reinterpret_cast<MaskAwareGraphic*>(target);
        // The class test comes first because the cast above is unchecked; graphic is not used as a
        // MaskAwareGraphic until it passes. Such a graphic skips the cull test while neither the
        // rectangle nor its renderer has moved. Targets of other classes are tested in each pass.
        if (torvic_class_has_parent(target->klass, TorvicClassOf<MaskAwareGraphic>()) && Live(graphic) && !changed &&
            !graphic->get_canvasRenderer()->get_hasMoved())
            continue;
        if (inView)
            TorvicCallVirtual<&IRectClippable::CullByRect>(target, clipRect, validRect);
        else
            TorvicCallVirtual<&IRectClippable::CullByRect>(target, Rect{}, false);
    }
    // Stored after the loop, because changed describes the difference from the previous pass.
    lastClipRect = clipRect;
    forceClip = false;
}

void RectMask2D::OnEnable()
{
    UIComponentBase::OnEnable();
    // Masks above this one may have changed while it was disabled, so the list is collected anew.
    enclosingMasksDirty = true;
    ClipperSet::Add(reinterpret_cast<IRectClipper*>(this));
    MaskQueries::NotifyClipChanged(this);
}

void RectMask2D::OnDisable()
{
    UIComponentBase::OnDisable();
    // Clearing the set hands no target an empty rectangle, so unclipping depends on what the
    // notification at the end sets off.
    clipTargets->Clear();
    enclosingMasks->Clear();
    ClipperSet::Remove(reinterpret_cast<IRectClipper*>(this));
    MaskQueries::NotifyClipChanged(this);
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    // Dropping the cache makes the next get_canvas search again; the old canvas may still be alive
    // and would otherwise be kept.
    m_Canvas = nullptr;
    enclosingMasksDirty = true;
}

TORVIC_CLASS(kUIAssembly, RectCornerClipper, System::Object, "VorunEngine.UI", "RectCornerClipper", kUIClass)
{
    Field("worldCorners", &RectCornerClipper::worldCorners, kTorvicFieldPrivate);
    Field("canvasCorners", &RectCornerClipper::canvasCorners, kTorvicFieldPrivate);
    Constructor<&RectCornerClipper::Construct>();
    Method<&RectCornerClipper::RectInCanvas>("RectInCanvas");
    Method<&RectCornerClipper::NewCorners>("NewCorners", kTorvicMethodPrivate);
    Method<&RectCornerClipper::RectInRootCanvas>("RectInRootCanvas");
}

TORVIC_CLASS(kUIAssembly, ClipRectMath, System::Object, "VorunEngine.UI", "ClipRectMath", kUIClass)
{
    Method<&ClipRectMath::Intersect>("Intersect");
    Method<&ClipRectMath::IntersectClipRects>("IntersectClipRects");
}

TORVIC_CLASS(kUIAssembly, RectMask2D, UIEvents::UIComponentBase, "VorunEngine.UI", "RectMask2D", kUIClass)
{
    // The number after the text is its length in bytes and must change together with it.
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Rect Mask 2D", 15), 13); });
    Attribute<SingleInstanceComponentAttribute>();
    Attribute<EditModeExecutionAttribute>();
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    // This entry backs the cast to IRectClipper in OnEnable and OnDisable.
    Implements<IRectClipper>();
    Implements<ICanvasHitFilter>();
    // The mask's fields are all marked as not serialized: they are created by Construct or worked
    // out again at run time.
    Field("cornerClipper", &RectMask2D::cornerClipper, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_RectTransform", &RectMask2D::m_RectTransform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("clipTargets", &RectMask2D::clipTargets, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("enclosingMasksDirty", &RectMask2D::enclosingMasksDirty, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("enclosingMasks", &RectMask2D::enclosingMasks, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("lastClipRect", &RectMask2D::lastClipRect, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("forceClip", &RectMask2D::forceClip, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Canvas", &RectMask2D::m_Canvas, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("cornerBuffer", &RectMask2D::cornerBuffer, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&RectMask2D::Construct>();
    Method<&RectMask2D::get_rectTransform>("get_rectTransform");
    Method<&RectMask2D::get_canvas>("get_canvas");
    Method<&RectMask2D::get_rectInCanvas>("get_rectInCanvas");
    Method<&RectMask2D::rectInRootCanvas>("rectInRootCanvas", kTorvicMethodPrivate);
    Virtual<&RectMask2D::IsHitValid>("IsHitValid");
    Method<&RectMask2D::AttachClippable>("AttachClippable");
    Method<&RectMask2D::DetachClippable>("DetachClippable");
    Virtual<&RectMask2D::PerformClip>("PerformClip");
    Virtual<&RectMask2D::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&RectMask2D::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&RectMask2D::OnTransformParentChanged>("OnTransformParentChanged", kTorvicMethodFamily);
    Virtual<&RectMask2D::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
