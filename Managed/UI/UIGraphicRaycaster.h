#pragma once
// VorunEngine.UI.GraphicRaycaster: hit-tests the graphics of the canvas on its object, deepest
// first, optionally letting physics objects in front of a camera canvas block them. Main thread;
// the class-level scratch list is shared by every graphic raycaster.
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Managed/UI/UIGraphic.h"

namespace Managed::VorunEngine::UI
{
enum class BlockingKind : int32_t
{
    None = 0,
    Objects2D = 1,
    Objects3D = 2,
    All = 3,
};

struct GraphicRaycaster : UIEvents::RaycasterBase
{
    using GraphicList = System::Collections::Generic::List<Graphic*>;

    bool m_IgnoreReversed;
    BlockingKind m_Blocking;
    int32_t m_BlockerLayerMask;
    Canvas* m_Canvas;
    GraphicList* m_GraphicHits;

    static inline GraphicList* s_HitScratch = nullptr;

    void Construct();
    bool get_ignoreReversedGraphics() { return m_IgnoreReversed; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversed = value; }
    BlockingKind get_blockingObjects() { return m_Blocking; }
    void set_blockingObjects(BlockingKind value) { m_Blocking = value; }
    Canvas* get_canvas();
    // The canvas's sorting order and root render order for an overlay canvas, else the lowest.
    int32_t get_sortOrderPriority();
    int32_t get_renderOrderPriority();
    // Null for an overlay canvas and for a camera canvas without a camera.
    Camera* get_raycastCamera();
    void Raycast(UIEvents::PointerEventInfo* info, ResultList* results);
    // The candidates under the position, highest depth first.
    static void RaycastGraphics(Camera* camera, Vector2 position, GraphicList* candidates, GraphicList* hits);

    // The nearest blocking physics hit along the ray, or the largest float.
    float BlockingDistance(Camera* camera, Ray ray);
};
} // namespace Managed::VorunEngine::UI
