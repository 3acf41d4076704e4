/*
 * Answers a pointer event with the graphics under it on one canvas. Raycast finds the canvas, its
 * registered graphics and its camera, rejects events for another display or outside the viewport,
 * and gets a reach limit from BlockingDistance. RaycastGraphics then filters and sorts the
 * candidates through the shared s_HitScratch into m_GraphicHits, and Raycast drops reversed,
 * behind-camera and blocked ones before appending results. Construct must run first, since it
 * creates m_GraphicHits. The registrations at the end expose the class to the managed side.
 */
#include "Managed/UI/UIGraphicRaycaster.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleDisplay.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICanvasGraphicTable.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPhysicsQueryBinding.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Managed::VorunEngine::UI
{
namespace
{
// Compared with the canvas's get_renderMode; a mode equal to neither is handled as a world-space
// canvas.
constexpr int32_t kScreenSpaceOverlay = 0;
constexpr int32_t kScreenSpaceCamera = 1;
constexpr float kLargestFloat = std::numeric_limits<float>::max();
using ObjectChecks::Live;

TorvicString* RaycasterString(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// The far-near span along the ray's z, unbounded for a ray across the view.
float ViewDepthAlong(Camera* camera, Ray ray)
{
    // Dividing by a z this close to zero would give a meaningless or undefined span.
    if (Mathf::Approximately(ray.direction.z, 0.0f))
        return std::numeric_limits<float>::infinity();
    // With planes at 0.3 and 1000 and a direction z of 0.5 this gives 999.7 / 0.5 = 1999.4. The
    // abs keeps the reach positive for a ray heading toward negative z.
    return std::abs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / ray.direction.z);
}
} // namespace

void GraphicRaycaster::Construct()
{
    // The base part is built before this class's own defaults are set.
    RaycasterBase::Construct();
    m_IgnoreReversed = true;
    m_Blocking = BlockingKind::None;
    // -1 has all 32 bits set, so the mask excludes no layer.
    m_BlockerLayerMask = -1;
    m_GraphicHits = GraphicList::New();
}

Canvas* GraphicRaycaster::get_canvas()
{
    // Tests for a live object, not just for null, so a cached canvas that has been destroyed is
    // looked up again. The new lookup can still find nothing, which is why Raycast checks the
    // result.
    if (!Live(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    // Needs a canvas on the object, which the ComponentDependencyAttribute registered below asks
    // for.
    Canvas* canvas = get_canvas();
    return canvas->get_renderMode() == kScreenSpaceOverlay ? canvas->get_sortingOrder()
                                                           : std::numeric_limits<int32_t>::min();
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Canvas* canvas = get_canvas();
    // Reads the root canvas's render order, so a nested overlay canvas ranks with its root.
    return canvas->get_renderMode() == kScreenSpaceOverlay ? canvas->get_rootCanvas()->get_renderOrder()
                                                           : std::numeric_limits<int32_t>::min();
}

Camera* GraphicRaycaster::get_raycastCamera()
{
    Canvas* canvas = get_canvas();
    const int32_t mode = canvas->get_renderMode();
    Camera* world = canvas->get_worldCamera();
    // A dead world camera gives null in camera mode, but in world space it falls through to the
    // main camera below.
    if (mode == kScreenSpaceOverlay || (mode == kScreenSpaceCamera && !Live(world)))
        return nullptr;
    return Live(world) ? world : Camera::get_main();
}

float GraphicRaycaster::BlockingDistance(Camera* camera, Ray ray)
{
    float blockDistance = kLargestFloat;
    // Without a camera there are no clip planes to measure, so a fixed reach of 100 is used.
    const float maxDistance = camera == nullptr ? 100.0f : ViewDepthAlong(camera, ray);
    PhysicsQueryBinding* binding = PhysicsQueryBinding::get_instance();
    const bool blocks3D = m_Blocking == BlockingKind::Objects3D || m_Blocking == BlockingKind::All;
    const bool blocks2D = m_Blocking == BlockingKind::Objects2D || m_Blocking == BlockingKind::All;
    // A query the binding leaves null counts as no blocker, so the distance keeps its starting
    // value and nothing is cut off.
    if (blocks3D && binding->allHits3D != nullptr)
    {
        RaycastHits hits = binding->allHits3D->Invoke(ray, maxDistance, m_BlockerLayerMask);
        if (TorvicArrayLength(hits) > 0)
            blockDistance = TorvicArrayAt(hits, 0).distance;
    }
    if (blocks2D && binding->allIntersections2D != nullptr)
    {
        RaycastHits2D hits = binding->allIntersections2D->Invoke(ray, maxDistance, m_BlockerLayerMask);
        if (TorvicArrayLength(hits) > 0)
            blockDistance = TorvicArrayAt(hits, 0).distance;
    }
    return blockDistance;
}

void GraphicRaycaster::Raycast(UIEvents::PointerEventInfo* info, ResultList* results)
{
    Canvas* canvas = get_canvas();
    if (!Live(canvas))
        return;
    CanvasGraphicTable::GraphicSet* graphics = CanvasGraphicTable::GraphicsOf(canvas);
    if (graphics == nullptr || graphics->get_Count() == 0)
        return;
    // Goes through the virtual table so that a derived raycaster can supply its own camera.
    Camera* camera = TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(this);
    // An override may hand back a destroyed camera, which counts as none.
    if (!Live(camera))
        camera = nullptr;
    const int32_t mode = canvas->get_renderMode();
    // The camera decides the display when the canvas renders through one; an overlay canvas, or
    // one left without a camera, uses its own target display.
    const int32_t display =
        mode != kScreenSpaceOverlay && camera != nullptr ? camera->get_targetDisplay() : canvas->get_targetDisplay();

    Vector3 screen = Display::RelativeMouseAt(Vector3{info->position.x, info->position.y, 0.0f});
    // An all-zero answer means no display-relative position is available. The raw event position
    // is then used and the display check is skipped.
    if (Vector3::op_Inequality(screen, Vector3{0.0f, 0.0f, 0.0f}))
    {
        // An event on another display is not for this canvas.
        if (SaturatingTruncate(screen.z) != display)
            return;
    }
    else
        screen = Vector3{info->position.x, info->position.y, 0.0f};

    Vector2 viewport;
    if (camera == nullptr)
    {
        // Starts from the main screen's size. It is replaced by the target display's size only
        // when the index is above 0 and inside the display array, so an index past the end keeps
        // the main size.
        float width = static_cast<float>(Screen::get_width());
        float height = static_cast<float>(Screen::get_height());
        if (display > 0 && Display::s_Displays != nullptr &&
            display < static_cast<int32_t>(TorvicArrayLength(Display::s_Displays)))
        {
            Display* target = TorvicArrayAt(Display::s_Displays, display);
            width = static_cast<float>(target->get_systemWidth());
            height = static_cast<float>(target->get_systemHeight());
        }
        // On an 800 by 400 screen the position (400, 200) becomes (0.5, 0.5).
        viewport = Vector2{screen.x / width, screen.y / height};
    }
    else
    {
        const Vector3 v = camera->ScreenToViewportPoint(screen);
        viewport = Vector2{v.x, v.y};
    }
    // The edges count as inside: exactly 0 or 1 passes.
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        return;

    // Stays zeroed without a camera; the distance step below is skipped in that case, so it never
    // divides by this empty direction.
    Ray ray{};
    if (camera != nullptr)
        ray = camera->ScreenPointToRay(screen);
    float blockDistance = kLargestFloat;
    // An overlay canvas is drawn over the scene, so physics objects cannot block it and no query
    // is made.
    if (mode != kScreenSpaceOverlay && m_Blocking != BlockingKind::None)
        blockDistance = BlockingDistance(camera, ray);

    // RaycastGraphics appends to the list, so hits left from the previous event must go first.
    m_GraphicHits->Clear();
    RaycastGraphics(camera, Vector2{screen.x, screen.y}, graphics->ItemList(), m_GraphicHits);
    const Vector3 reference = camera != nullptr ? camera->get_transform()->get_forward() : Vector3{0.0f, 0.0f, 1.0f};
    for (int32_t i = 0; i < m_GraphicHits->get_Count(); ++i)
    {
        Graphic* graphic = m_GraphicHits->get_Item(i);
        GameObject* object = graphic->get_gameObject();
        Transform* transform = object->get_transform();
        // The dot is positive when the graphic faces the same way as the view. A half turn about y
        // gives -1, and an edge-on graphic gives 0; both are skipped.
        if (m_IgnoreReversed && Vector3::Dot(reference, transform->get_forward()) <= 0.0f)
            continue;
        float distance = 0.0f;
        if (camera != nullptr && mode != kScreenSpaceOverlay)
        {
            const Vector3 normal = transform->get_forward();
            // Intersects the ray with the graphic's plane: n . (p - o) / n . d. For a ray starting
            // at z -9.7 along +z and a graphic at z -6, that is 3.7 / 1 = 3.7. Overlay graphics
            // keep distance 0.
            distance = Vector3::Dot(normal, Vector3::op_Subtraction(transform->get_position(), ray.origin)) /
                       Vector3::Dot(normal, ray.direction);
            // Behind the camera.
            if (distance < 0.0f)
                continue;
        }
        // A tie goes to the blocker: with a hit at 7, a graphic at 7 or 9.7 is dropped and one at
        // 3.7 stays.
        if (distance >= blockDistance)
            continue;
        UIEvents::RaycastResult result{};
        result.m_GameObject = object;
        result.raycaster = this;
        result.distance = distance;
        // Taken before the Add, so it equals the result's position in the list, counting entries
        // that were there before this call.
        result.index = static_cast<float>(results->get_Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        result.screenPosition = Vector2{screen.x, screen.y};
        results->Add(result);
    }
}

void GraphicRaycaster::RaycastGraphics(Camera* camera, Vector2 position, GraphicList* candidates, GraphicList* hits)
{
    // Made on first use and then shared by all graphic raycasters, which ties this method to one
    // thread and to leaving the list empty on return.
    if (s_HitScratch == nullptr)
        s_HitScratch = GraphicList::New();
    const int32_t count = candidates->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Graphic* graphic = candidates->get_Item(i);
        // A depth of -1: the canvas has not drawn it yet.
        if (graphic->get_depth() == -1 || !graphic->get_acceptsRaycasts() || graphic->get_canvasRenderer()->get_cull())
            continue;
        RectTransform* rect = graphic->get_rectTransform();
        // A cheap rectangle test that settles most candidates before the camera and virtual calls
        // below.
        if (!RectTransformUtility::RectangleContainsScreenPoint(rect, position, camera))
            continue;
        // The z of a screen point is its depth from the camera, so a graphic whose position lies
        // past the far plane is skipped. The check uses the rect's own position, not the point
        // under the pointer.
        if (camera != nullptr && camera->WorldToScreenPoint(rect->get_position()).z > camera->get_farClipPlane())
            continue;
        // Virtual, so a graphic type can refuse a point that lies inside its rectangle.
        if (!TorvicCallVirtual<&Graphic::HitTest>(graphic, position, camera))
            continue;
        s_HitScratch->Add(graphic);
    }
    if (s_HitScratch->get_Count() > 1)
    {
        // Sorts the list's backing array in place. The range ends at the count because the array
        // may have spare slots after it.
        Graphic** first = &TorvicArrayAt(s_HitScratch->Items(), 0);
        // The comparison must stay strict, as std::sort requires. Graphics of equal depth come out
        // in no fixed order.
        std::sort(first, first + s_HitScratch->get_Count(),
                  [](Graphic* a, Graphic* b) { return a->get_depth() > b->get_depth(); });
    }
    for (int32_t i = 0; i < s_HitScratch->get_Count(); ++i)
        hits->Add(s_HitScratch->get_Item(i));
    // Leaves the shared list empty for the next caller and lets go of the graphics it referred to.
    s_HitScratch->Clear();
}

TORVIC_CLASS(kUIAssembly, BlockingKind, System::Enum, "VorunEngine.UI", "BlockingKind",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    // Makes the enum a nested managed type of GraphicRaycaster, although in C++ it stands beside
    // it.
    NestedIn<GraphicRaycaster>();
    Value("None", BlockingKind::None);
    Value("Objects2D", BlockingKind::Objects2D);
    Value("Objects3D", BlockingKind::Objects3D);
    Value("All", BlockingKind::All);
}

TORVIC_CLASS(kUIAssembly, GraphicRaycaster, UIEvents::RaycasterBase, "VorunEngine.UI", "GraphicRaycaster", kUIClass)
{
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<Canvas>()); });
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(RaycasterString("Event/Graphic Raycaster")); });
    // The former name lets data saved under the old key still load into this field; the same holds
    // for m_Blocking below.
    Field("m_IgnoreReversed", &GraphicRaycaster::m_IgnoreReversed, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(RaycasterString("ignoreReversedGraphics")); });
    Field("m_Blocking", &GraphicRaycaster::m_Blocking, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(RaycasterString("blockingObjects")); });
    Field("m_BlockerLayerMask", &GraphicRaycaster::m_BlockerLayerMask, kTorvicFieldPrivate).Attribute<SerializeField>();
    // These two carry no SerializeField: the canvas is looked up on demand and the hit list is
    // made in Construct.
    Field("m_Canvas", &GraphicRaycaster::m_Canvas, kTorvicFieldPrivate);
    Field("m_GraphicHits", &GraphicRaycaster::m_GraphicHits, kTorvicFieldPrivate);
    StaticField("hitScratch", &GraphicRaycaster::s_HitScratch, kTorvicFieldPrivate);
    Constructor<&GraphicRaycaster::Construct>();
    // Registered as virtual so that calls through the base class reach these versions.
    Virtual<&GraphicRaycaster::Raycast>("Raycast");
    Virtual<&GraphicRaycaster::get_raycastCamera>("get_raycastCamera");
    Virtual<&GraphicRaycaster::get_sortOrderPriority>("get_sortOrderPriority");
    Virtual<&GraphicRaycaster::get_renderOrderPriority>("get_renderOrderPriority");
    Method<&GraphicRaycaster::get_ignoreReversedGraphics>("get_ignoreReversedGraphics");
    Method<&GraphicRaycaster::set_ignoreReversedGraphics>("set_ignoreReversedGraphics");
    Method<&GraphicRaycaster::get_blockingObjects>("get_blockingObjects");
    Method<&GraphicRaycaster::set_blockingObjects>("set_blockingObjects");
    Method<&GraphicRaycaster::get_canvas>("get_canvas");
    Method<&GraphicRaycaster::RaycastGraphics>("RaycastGraphics");
    Method<&GraphicRaycaster::BlockingDistance>("BlockingDistance", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
