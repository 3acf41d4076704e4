/*
 * Answers questions about nested masks by gathering components up or down the hierarchy into
 * pooled lists and walking them in order. The two notifiers share one downward walk that calls
 * each target through its interface; the other searches climb towards the root. Upward lists come
 * nearest first, and the searches depend on that order to find the closest match or, read
 * backwards, to begin with the outermost. A list taken from the pool goes back to it before the
 * method returns.
 */
#include "Managed/UI/UIMaskQueries.h"

#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIMask.h"
#include "Managed/UI/UIMaskInterfaces.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPooledLists.h"
#include "Managed/UI/UIRectMask2D.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using Components = PooledLists<Component*>;
using ComponentList = System::Collections::Generic::List<Component*>;
using ObjectChecks::Live;

// The components of the type on the object (and its active descendants, or its active ancestors
// nearest first) into the list.
template <class T> void Collect(GameObject* from, bool inParents, ComponentList* list)
{
    from->GetComponentsInternal(TypeOf<T>(), true, true, false, inParents, list);
}

// The list is complete before the first call, so a handler that changes the hierarchy does not
// disturb the loop. It may still destroy a later entry, which is why each one is tested with Live
// just before its call.
template <auto Recalculate, class Target> void NotifyBelow(Component* source)
{
    if (!Live(source))
        return;
    GameObject* own = source->get_gameObject();
    ComponentList* list = Components::Get();
    Collect<Target>(own, false, list);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Component* component = list->get_Item(i);
        if (!Live(component) || component->get_gameObject() == own)
            continue;
        // The interface structs are not C++ bases of Component, so the pointer is reinterpreted.
        // That is valid only because Collect searched for Target's own type.
        TorvicCallVirtual<Recalculate>(reinterpret_cast<Target*>(component));
    }
    Components::Release(list);
}

// The graphic is asked last, so a destroyed or inactive mask is rejected before its graphic is
// read.
bool IsMaskCounted(Component* component)
{
    auto* mask = static_cast<Mask*>(component);
    if (!Live(mask) || !TorvicCallVirtual<&Mask::IsMaskActive>(mask))
        return false;
    return TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(mask->get_graphic());
}

// Whether a canvas in the list that overrides sorting lies below the transform.
bool CutOffBySortingCanvas(ComponentList* canvases, Transform* above)
{
    for (int32_t i = canvases->get_Count() - 1; i >= 0; --i)
    {
        auto* canvas = static_cast<Canvas*>(canvases->get_Item(i));
        // IsSelfOrDescendant is true for a canvas at or above the transform, so its negation
        // leaves the canvases strictly below. A canvas on the mask's own object therefore does not
        // cut that mask off. The list has to hold ancestors of the clipped object, because a
        // canvas on another branch would pass this test too.
        if (!MaskQueries::IsSelfOrDescendant(canvas->get_transform(), above) && canvas->get_overrideSorting())
            return true;
    }
    return false;
}
} // namespace

void MaskQueries::NotifyStencilChanged(Component* mask)
{
    NotifyBelow<&IMaskTarget::RecalculateMask, IMaskTarget>(mask);
}

void MaskQueries::NotifyClipChanged(Component* clipper)
{
    NotifyBelow<&IRectClippable::RecalculateClip, IRectClippable>(clipper);
}

Transform* MaskQueries::FindSortingRoot(Transform* start)
{
    ComponentList* list = Components::Get();
    Collect<Canvas>(start->get_gameObject(), true, list);
    Transform* root = nullptr;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* canvas = static_cast<Canvas*>(list->get_Item(i));
        // Overwritten at each canvas, so if none overrides sorting the last entry, the outermost,
        // is what remains.
        root = canvas->get_transform();
        if (canvas->get_overrideSorting())
            break;
    }
    Components::Release(list);
    return root;
}

// The climb starts at the parent, so a mask on t itself does not count. For a leaf under B under
// A, both with counted masks, stopAfter A gives 2 and stopAfter B gives 1. A stopAfter that is not
// above t lets the climb run to the root.
int32_t MaskQueries::StencilDepthOf(Transform* t, Transform* stopAfter)
{
    if (t == stopAfter)
        return 0;
    int32_t depth = 0;
    ComponentList* list = Components::Get();
    for (Transform* node = t->get_parent(); Live(node); node = node->get_parent())
    {
        node->GetComponents(TypeOf<Mask>(), reinterpret_cast<System::Collections::Generic::List_1*>(list));
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (IsMaskCounted(list->get_Item(i)))
            {
                ++depth;
                // Leaves only the loop over this object's masks; the climb goes on.
                break;
            }
        // Comes after the count, or the masks on stopAfter itself would be lost.
        if (node == stopAfter)
            break;
    }
    Components::Release(list);
    return depth;
}

// Climbs from child, so the argument order matters: true means father is child itself or one of
// its ancestors. A null or destroyed argument gives false.
bool MaskQueries::IsSelfOrDescendant(Transform* father, Transform* child)
{
    if (!Live(father) || !Live(child))
        return false;
    for (Transform* node = child; Live(node); node = node->get_parent())
        if (node == father)
            return true;
    return false;
}

// Only the nearest usable mask is considered. If a sorting canvas cuts it off the answer is null
// and no outer mask is tried, because that canvas lies below the outer ones as well.
RectMask2D* MaskQueries::FindClipOwner(IRectClippable* target)
{
    RectTransform* rect = TorvicCallVirtual<&IRectClippable::get_rectTransform>(target);
    GameObject* own = TorvicCallVirtual<&IRectClippable::get_gameObject>(target);
    ComponentList* masks = Components::Get();
    Collect<RectMask2D>(rect->get_gameObject(), true, masks);
    RectMask2D* candidate = nullptr;
    for (int32_t i = 0; i < masks->get_Count() && candidate == nullptr; ++i)
    {
        auto* mask = static_cast<RectMask2D*>(masks->get_Item(i));
        if (mask->get_gameObject() != own && mask->get_isActiveAndEnabled())
            candidate = mask;
    }
    if (candidate != nullptr)
    {
        ComponentList* canvases = Components::Get();
        Collect<Canvas>(own, true, canvases);
        if (CutOffBySortingCanvas(canvases, candidate->get_transform()))
            candidate = nullptr;
        Components::Release(canvases);
    }
    Components::Release(masks);
    return candidate;
}

void MaskQueries::CollectEnclosingRectMasks(RectMask2D* clipper,
                                            System::Collections::Generic::List<RectMask2D*>* result)
{
    // Cleared before the search, so a reused list keeps nothing from an earlier call even when no
    // mask is found.
    result->Clear();
    ComponentList* masks = Components::Get();
    Collect<RectMask2D>(clipper->get_gameObject(), true, masks);
    if (masks->get_Count() > 0)
    {
        ComponentList* canvases = Components::Get();
        Collect<Canvas>(clipper->get_gameObject(), true, canvases);
        // A mask that is cut off is skipped and does not end the loop, since masks nearer the
        // clipper may lie on the near side of the same canvas.
        for (int32_t i = masks->get_Count() - 1; i >= 0; --i)
        {
            auto* mask = static_cast<RectMask2D*>(masks->get_Item(i));
            if (!TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(mask) ||
                CutOffBySortingCanvas(canvases, mask->get_transform()))
                continue;
            result->Add(mask);
        }
        Components::Release(canvases);
    }
    Components::Release(masks);
}

TORVIC_CLASS(kUIAssembly, MaskQueries, System::Object, "VorunEngine.UI", "MaskQueries", kUIClass)
{
    Constructor<&MaskQueries::Construct>();
    Method<&MaskQueries::NotifyStencilChanged>("NotifyStencilChanged");
    Method<&MaskQueries::NotifyClipChanged>("NotifyClipChanged");
    Method<&MaskQueries::FindSortingRoot>("FindSortingRoot");
    Method<&MaskQueries::StencilDepthOf>("StencilDepthOf");
    Method<&MaskQueries::IsSelfOrDescendant>("IsSelfOrDescendant");
    Method<&MaskQueries::FindClipOwner>("FindClipOwner");
    Method<&MaskQueries::CollectEnclosingRectMasks>("CollectEnclosingRectMasks");
}
} // namespace Managed::VorunEngine::UI
