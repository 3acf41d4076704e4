#pragma once
// VorunEngine.UI.RectMask2D: clips the mask-aware graphics below it to its rectangle, intersected
// with those of the active rectangle masks enclosing it, in their canvas renderers, and culls the
// ones entirely outside. Its work runs once per rebuild run, after layout and before the graphics.
// Main thread.
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UIClipperSet.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UIMaskInterfaces.h"

namespace Managed::VorunEngine::UI
{
struct RectMask2D;

// Maps a rectangle transform into a canvas's local space with reused corner arrays.
struct RectCornerClipper : System::Object
{
    TorvicArrayOf<Vector3>* worldCorners;
    TorvicArrayOf<Vector3>* canvasCorners;

    void Construct();
    static RectCornerClipper* New();
    // The rectangle spanned by corners 0 and 2; the zero rectangle without a canvas.
    Rect RectInCanvas(RectTransform* rt, Canvas* canvas);
    // A scratch array of four corners.
    static TorvicArrayOf<Vector3>* NewCorners();
    // The rectangle spanned by corners 0 and 2 in the root canvas of the canvas, or in world space
    // when the canvas is missing.
    static Rect RectInRootCanvas(RectTransform* rt, Canvas* canvas, TorvicArrayOf<Vector3>* corners);
};

struct ClipRectMath : System::Object
{
    // The zero rectangle when they do not meet.
    static Rect Intersect(Rect a, Rect b);
    // Invalid (and the zero rectangle) for no masks or an empty intersection.
    static Rect IntersectClipRects(System::Collections::Generic::List<RectMask2D*>* masks, bool& valid);
};

struct RectMask2D : UIEvents::UIComponentBase
{
    using Targets = ListBackedSet<IRectClippable*>;
    using Masks = System::Collections::Generic::List<RectMask2D*>;

    RectCornerClipper* cornerClipper;
    // Filled once; never fetched again.
    RectTransform* m_RectTransform;
    Targets* clipTargets;
    bool enclosingMasksDirty;
    Masks* enclosingMasks;
    Rect lastClipRect;
    bool forceClip;
    Canvas* m_Canvas;
    TorvicArrayOf<Vector3>* cornerBuffer;

    void Construct();
    RectTransform* get_rectTransform();
    Canvas* get_canvas();
    Rect get_rectInCanvas() { return cornerClipper->RectInCanvas(get_rectTransform(), get_canvas()); }
    Rect rectInRootCanvas();
    bool IsHitValid(Vector2 screenPoint, Camera* eventCamera);
    void AttachClippable(IRectClippable* target);
    void DetachClippable(IRectClippable* target);
    void PerformClip();

    void OnEnable();
    void OnDisable();
    void OnTransformParentChanged() { enclosingMasksDirty = true; }
    void OnCanvasHierarchyChanged();
};
} // namespace Managed::VorunEngine::UI
