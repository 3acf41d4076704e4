#pragma once
// VorunEngine.UI.MaskQueries: the hierarchy searches of stencil masks and rectangle masks: who is
// told of a change, where the count of masks restarts, how many masks enclose a transform and
// which rectangle mask clips a graphic. Hierarchy lists are pooled. Main thread.
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
struct IRectClippable;
struct RectMask2D;

struct MaskQueries : System::Object
{
    void Construct() {}
    // Every live IMaskTarget on the mask's object and its active descendants, other than on the
    // mask's own object, recalculates its mask.
    static void NotifyStencilChanged(Component* mask);
    // The same walk over IRectClippable, recalculating the clip.
    static void NotifyClipChanged(Component* clipper);
    // The nearest canvas at or above start that overrides sorting, else the outermost one; null
    // without a canvas.
    static Transform* FindSortingRoot(Transform* start);
    // Active masks with an active graphic above t, one per object, up to and including stopAfter.
    static int32_t StencilDepthOf(Transform* t, Transform* stopAfter);
    static bool IsSelfOrDescendant(Transform* father, Transform* child);
    static RectMask2D* FindClipOwner(IRectClippable* target);
    // The active rectangle masks clipping together with the clipper, outermost first.
    static void CollectEnclosingRectMasks(RectMask2D* clipper, System::Collections::Generic::List<RectMask2D*>* result);
};
} // namespace Managed::VorunEngine::UI
