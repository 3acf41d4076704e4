/*
 * Moves a content rectangle behind a view in answer to drags, the wheel, bars and scripts, and
 * lets it glide or spring back afterwards. The event handlers turn input into a wanted content
 * position and pass it to MoveContentTo. Once per frame AdvanceFrame applies spring and inertia,
 * measures the velocity during a drag, and reports changes to the bars and the event. All of this
 * rests on two boxes in view space, m_ViewArea and m_ContentArea, which RefreshBounds must bring
 * up to date before they are used. A layout rebuild has to finish first; EnsureLayoutCurrent
 * forces one where needed.
 */
#include "Managed/UI/UIScrollRect.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UIEvents/UIEventReceivers.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cmath>

namespace Managed::VorunEngine::UI
{
namespace
{
// The largest finite float; as a starting value it loses against the first corner measured in
// ComputeContentBounds.
constexpr float kFloatMax = 3.4028235e38f;
constexpr char kScrollRectMarkerName[] = "ScrollRect.value";

bool IsLeftButton(UIEvents::PointerEventInfo* info) { return info->button == UIEvents::PointerButton::Left; }

Bounds BoundsOf(Vector3 centre, Vector3 size)
{
    Bounds bounds;
    bounds.Construct(centre, size);
    return bounds;
}

// The cast relies on ScrollRect being registered below as an implementer of IRebuildTarget.
IRebuildTarget* AsTarget(ScrollRect* scrollRect) { return reinterpret_cast<IRebuildTarget*>(scrollRect); }
} // namespace

// Sets the defaults of a new component: both axes scroll, the edges are elastic and inertia is on.
// The event and the corner array are created here because later code uses them, the array without
// any check.
void ScrollRect::Construct()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_BoundsMode = ScrollBoundsMode::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecayPerSecond = 0.135f;
    m_ScrollSpeed = 1.0f;
    auto* event = reinterpret_cast<ScrollPositionEvent*>(torvic_object_new(TorvicClassOf<ScrollPositionEvent>()));
    m_CornerScratch = reinterpret_cast<TorvicArrayOf<Vector3>*>(torvic_array_new(TorvicClassOf<Vector3>(), 4));
    if (event == nullptr || m_CornerScratch == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    event->Construct();
    m_OnValueChanged = event;
    UIComponentBase::Construct();
}

void ScrollRect::set_viewport(RectTransform* value)
{
    m_Viewport = value;
    // Queues a rebuild besides marking the layout, so the cached bar rectangles are fetched again
    // as well.
    MarkLayoutAndCacheDirty();
}

RectTransform* ScrollRect::get_rectTransform()
{
    if (m_OwnRect == nullptr)
        m_OwnRect = GetComponent<RectTransform>();
    return m_OwnRect;
}

// Chooses the view in three steps: the cached rectangle, then the assigned viewport, then this
// object's own rectangle. An object without a viewport therefore scrolls its content within
// itself.
RectTransform* ScrollRect::get_effectiveViewport()
{
    // The cached rectangle stays while it lives, so a later viewport change waits for it.
    if (VorunEngine::Object::op_Equality(m_ViewRectCache, nullptr))
        m_ViewRectCache = m_Viewport;
    if (VorunEngine::Object::op_Equality(m_ViewRectCache, nullptr))
    {
        RectTransform* own = LayoutRebuildPass::AsRect(get_transform());
        // The own transform has to be a rectangle transform; anything else raises an invalid cast
        // instead of caching null.
        if (own == nullptr)
            TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
        m_ViewRectCache = own;
    }
    return m_ViewRectCache;
}

// A scroll rect without content counts as inactive. The virtual IsActive calls in the handlers
// arrive here, which is why those handlers may use m_Content without testing it.
bool ScrollRect::IsActive()
{
    return UIComponentBase::IsActive() && !VorunEngine::Object::op_Equality(m_Content, nullptr);
}

void ScrollRect::MarkLayoutDirty()
{
    if (TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
}

// Does more than MarkLayoutDirty: the queued rebuild brings Rebuild its BeforeLayout stage, where
// CacheBarRects runs.
void ScrollRect::MarkLayoutAndCacheDirty()
{
    if (!TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        return;
    CanvasRebuildRegistry::QueueLayoutRebuild(AsTarget(this));
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
}

// Turns a distance past the edge into the shorter one that is shown. With a view of 100, an
// overflow of 100 gives (1 - 1 / 1.55) * 100, about 35.5. The result keeps the sign and stays
// below the view size however far the pointer goes.
float ScrollRect::ElasticResistance(float overflow, float viewSize)
{
    const float sign = overflow >= 0.0f ? 1.0f : -1.0f;
    return (1.0f - 1.0f / (std::fabs(overflow) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// Returns the correction that would bring the content, once moved by delta, back over the view;
// zero means no gap. With a view from 0 to 100, content from 20 to 320 leaves a gap on the left
// and gives -20, while content from -250 to 50 gives +50.
Vector2 ScrollRect::ComputeOverflow(Bounds view, Bounds content, bool horizontal, bool vertical, ScrollBoundsMode mode,
                                    Vector2 delta)
{
    Vector2 offset = {0.0f, 0.0f};
    if (mode == ScrollBoundsMode::Unrestricted)
        return offset;
    const Vector3 viewMin = view.get_min();
    const Vector3 viewMax = view.get_max();
    Vector3 contentMin = content.get_min();
    Vector3 contentMax = content.get_max();
    contentMin.x += delta.x;
    contentMin.y += delta.y;
    contentMax.x += delta.x;
    contentMax.y += delta.y;
    // The low edge is tested first here and the high edge first on the vertical axis. If both
    // edges show a gap, the content is lined up at the left and at the top.
    if (horizontal)
    {
        if (viewMin.x < contentMin.x)
            offset.x = viewMin.x - contentMin.x;
        else if (viewMax.x > contentMax.x)
            offset.x = viewMax.x - contentMax.x;
    }
    if (vertical)
    {
        if (viewMax.y > contentMax.y)
            offset.y = viewMax.y - contentMax.y;
        else if (viewMin.y < contentMin.y)
            offset.y = viewMin.y - contentMin.y;
    }
    return offset;
}

// Widens content smaller than the view to the view's size, so that small content does not count as
// overflowing on both sides. The pivot decides which edge stays. With a view of 100, content from
// 0 to 60 and pivot 0, the excess is 40, the centre moves from 30 to 50 and the box becomes 0 to
// 100. With pivot 1 it becomes -40 to 60.
void ScrollRect::PadContentToView(Bounds view, Vector2 pivot, Vector3& size, Vector3& centre)
{
    const Vector3 viewSize = view.get_size();
    const float excessX = viewSize.x - size.x;
    const float excessY = viewSize.y - size.y;
    if (excessX > 0.0f)
    {
        centre.x -= excessX * (pivot.x - 0.5f);
        size.x = viewSize.x;
    }
    if (excessY > 0.0f)
    {
        centre.y -= excessY * (pivot.y - 0.5f);
        size.y = viewSize.y;
    }
}

// Takes the content's four world corners into the view's local space and boxes them in, so rotated
// or scaled content is covered too. Without content the result is an empty box at the origin.
Bounds ScrollRect::ComputeContentBounds()
{
    if (VorunEngine::Object::op_Equality(m_Content, nullptr))
        return BoundsOf({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    m_Content->GetWorldCorners(m_CornerScratch);
    Matrix4x4 toView = get_effectiveViewport()->get_worldToLocalMatrix();
    Vector3 min = {kFloatMax, kFloatMax, kFloatMax};
    Vector3 max = {-kFloatMax, -kFloatMax, -kFloatMax};
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 point = toView.MultiplyPoint3x4(TorvicArrayAt(m_CornerScratch, i));
        min = {Mathf::Min(point.x, min.x), Mathf::Min(point.y, min.y), Mathf::Min(point.z, min.z)};
        max = {Mathf::Max(point.x, max.x), Mathf::Max(point.y, max.y), Mathf::Max(point.z, max.z)};
    }
    // Starts as a point at the minimum and grows to the maximum, which gives the box spanning
    // both.
    Bounds bounds = BoundsOf(min, {0.0f, 0.0f, 0.0f});
    bounds.GrowToInclude(max);
    return bounds;
}

// Measures both boxes as they are, without padding the content. RefreshBounds adds the padding.
void ScrollRect::RefreshViewAndContent()
{
    Rect view = get_effectiveViewport()->get_rect();
    const Vector2 centre = view.get_center();
    const Vector2 size = view.get_size();
    m_ViewArea = BoundsOf({centre.x, centre.y, 0.0f}, {size.x, size.y, 0.0f});
    m_ContentArea = ComputeContentBounds();
}

// The usual way to update the boxes. Afterwards the content box is at least as large as the view
// on both axes, which the overflow and fraction calculations build on. Without content it stops
// after measuring.
void ScrollRect::RefreshBounds()
{
    RefreshViewAndContent();
    if (VorunEngine::Object::op_Equality(m_Content, nullptr))
        return;
    Vector3 size = m_ContentArea.get_size();
    Vector3 centre = m_ContentArea.get_center();
    PadContentToView(m_ViewArea, m_Content->get_pivot(), size, centre);
    m_ContentArea.set_size(size);
    m_ContentArea.set_center(centre);
}

// Uses the stored boxes, so RefreshBounds has to come first. The delta is a planned move that has
// not been applied yet.
Vector2 ScrollRect::OverflowOffset(Vector2 delta)
{
    return ComputeOverflow(m_ViewArea, m_ContentArea, m_Horizontal, m_Vertical, m_BoundsMode, delta);
}

// Returns false when the pointer cannot be mapped onto the view's plane; callers decide what a
// miss means.
bool ScrollRect::LocalPointOf(UIEvents::PointerEventInfo* info, Vector2& local)
{
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(get_effectiveViewport(), info->position,
                                                                    info->get_pressCamera(), local);
}

// Pressing on gliding content stops it at once, even if no drag follows.
void ScrollRect::HandleDragCandidate(UIEvents::PointerEventInfo* info)
{
    if (IsLeftButton(info))
        m_Velocity = {0.0f, 0.0f};
}

// Records where pointer and content were at the start. HandleDrag works from these two points and
// not from the previous event, so small errors do not add up.
void ScrollRect::HandleBeginDrag(UIEvents::PointerEventInfo* info)
{
    if (!IsLeftButton(info) || !TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        return;
    RefreshBounds();
    // A miss leaves the start at (0, 0).
    m_DragStartLocal = {0.0f, 0.0f};
    LocalPointOf(info, m_DragStartLocal);
    m_DragStartContent = m_Content->get_anchoredPosition();
    // From now on AdvanceFrame leaves out spring and inertia and measures the velocity instead.
    m_Dragging = true;
}

void ScrollRect::HandleDrag(UIEvents::PointerEventInfo* info)
{
    if (!IsLeftButton(info) || !TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        return;
    Vector2 local;
    if (!LocalPointOf(info, local))
        return;
    RefreshBounds();
    // The content moves as far as the pointer has moved since the start. Start content 10, pointer
    // from 5 to 25, wanted position 30.
    Vector2 position = Vector2::op_Addition(m_DragStartContent, Vector2::op_Subtraction(local, m_DragStartLocal));
    const Vector2 offset = OverflowOffset(Vector2::op_Subtraction(position, m_Content->get_anchoredPosition()));
    // Adding the offset puts the content exactly at the edge. Clamped mode stops there, while
    // Elastic gives back part of the distance below.
    position = Vector2::op_Addition(position, offset);
    if (m_BoundsMode == ScrollBoundsMode::Elastic)
    {
        // Outside the bounds the content lags behind the pointer.
        const Vector3 viewSize = m_ViewArea.get_size();
        if (offset.x != 0.0f)
            position.x -= ElasticResistance(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= ElasticResistance(offset.y, viewSize.y);
    }
    MoveContentTo(position);
}

// The velocity is left as it is, so the content glides on with the speed measured during the drag.
// The active state is not asked, so the flag is cleared even when the content is gone.
void ScrollRect::HandleEndDrag(UIEvents::PointerEventInfo* info)
{
    if (IsLeftButton(info))
        m_Dragging = false;
}

void ScrollRect::HandleScroll(UIEvents::PointerEventInfo* info)
{
    if (!IsLeftButton(info) || !TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        return;
    // A wheel event may arrive before the first layout, when the boxes would still be meaningless.
    EnsureLayoutCurrent();
    RefreshBounds();
    // The vertical sign is turned round: a positive wheel value lowers the content and so shows
    // what lies above.
    Vector2 delta = {info->scrollDelta.x, -info->scrollDelta.y};
    if (m_Vertical && !m_Horizontal)
    {
        // With one free axis the stronger direction drives it, so a sideways wheel also scrolls a
        // vertical list. A scroll delta of (3, 1) becomes (3, -1) above and then (0, 3) here.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2 current = m_Content->get_anchoredPosition();
    Vector2 position = Vector2::op_Addition(current, Vector2::op_Multiply(delta, m_ScrollSpeed));
    // Clamped content is corrected right away. Elastic content may pass the edge here and is drawn
    // back by StepAxis in later frames.
    if (m_BoundsMode == ScrollBoundsMode::Clamped)
        position = Vector2::op_Addition(position, OverflowOffset(Vector2::op_Subtraction(position, current)));
    MoveContentTo(position);
    RefreshBounds();
}

// The common exit of dragging, the wheel and the frame step. A locked axis keeps its current value
// whatever the caller asks for, and an unchanged position writes nothing. After a write the boxes
// are measured again, since they describe the old position.
void ScrollRect::MoveContentTo(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (Vector2::op_Inequality(position, current))
    {
        m_Content->set_anchoredPosition(position);
        RefreshBounds();
    }
}

// Unscaled time keeps scrolling going while the game's time scale is zero.
void ScrollRect::LateUpdate() { AdvanceFrame(Time::get_unscaledDeltaTime()); }

// Moves one axis by one frame. Overflow in Elastic mode takes priority and springs back even with
// inertia off; otherwise inertia applies, and without it the velocity is dropped. Position and
// m_Velocity change here, but the content itself is moved by the caller.
void ScrollRect::StepAxis(int32_t axis, float dt, Vector2 offset, Vector2& position)
{
    const float overflow = offset.get_Item(axis);
    if (m_BoundsMode == ScrollBoundsMode::Elastic && overflow != 0.0f)
    {
        // The damped step divides by the frame time when it reaches the target.
        if (dt == 0.0f)
            return;
        float speed = m_Velocity.get_Item(axis);
        const float at = position.get_Item(axis);
        // The target is the position at which the overflow is gone. The speed goes in as the
        // current velocity and is stored again afterwards, so the next frame continues the same
        // movement.
        position.set_Item(axis, Mathf::DampTowards(at, at + overflow, speed, m_Elasticity, Mathf::kInfinity, dt));
        // Below one unit per second the rest is cut off, so the movement ends instead of creeping
        // on.
        if (std::fabs(speed) < 1.0f)
            speed = 0.0f;
        m_Velocity.set_Item(axis, speed);
    }
    else if (m_Inertia)
    {
        // Raising the rate to the power of the frame time makes the decay independent of the frame
        // rate. At 0.135 a speed of 100 falls to 13.5 after one second, whether in one step or
        // many.
        float speed = m_Velocity.get_Item(axis) * Mathf::Pow(m_DecayPerSecond, dt);
        if (std::fabs(speed) < 1.0f)
            speed = 0.0f;
        m_Velocity.set_Item(axis, speed);
        position.set_Item(axis, position.get_Item(axis) + speed * dt);
    }
    else
        m_Velocity.set_Item(axis, 0.0f);
}

// The order matters: bring layout and boxes up to date, move the content, measure the velocity,
// and only then compare with the last reported state. Without content nothing happens.
void ScrollRect::AdvanceFrame(float dt)
{
    if (VorunEngine::Object::op_Equality(m_Content, nullptr))
        return;
    EnsureLayoutCurrent();
    RefreshBounds();
    // The overflow at the current position, before this frame moves anything.
    Vector2 offset = OverflowOffset({0.0f, 0.0f});
    const Vector2 zero = {0.0f, 0.0f};
    if (!m_Dragging && (Vector2::op_Inequality(offset, zero) || Vector2::op_Inequality(m_Velocity, zero)))
    {
        const Vector2 current = m_Content->get_anchoredPosition();
        Vector2 position = current;
        for (int32_t axis = 0; axis < 2; ++axis)
            StepAxis(axis, dt, offset, position);
        // Inertia may carry clamped content past its edge, so the planned move is corrected before
        // it is applied. Content that is already outside, for instance after shrinking, is put
        // back the same way without any velocity.
        if (m_BoundsMode == ScrollBoundsMode::Clamped)
        {
            offset = OverflowOffset(Vector2::op_Subtraction(position, current));
            position = Vector2::op_Addition(position, offset);
        }
        MoveContentTo(position);
    }
    // The velocity measurement divides by the frame time.
    if (m_Dragging && m_Inertia && dt != 0.0f)
    {
        // Compares with the position last remembered, so RememberState must not run before this.
        // While the pointer rests, the distance is zero and the velocity fades, so a pause before
        // letting go weakens the glide.
        const Vector2 measured =
            Vector2::op_Division(Vector2::op_Subtraction(m_Content->get_anchoredPosition(), m_LastContentPosition), dt);
        // Moves the velocity part of the way towards the measured one to smooth out jumps. Ten
        // units in 0.02 seconds measure 500; the share is 0.2, so a velocity of 0 becomes 100.
        // From 0.1 seconds on, the measured value is taken whole.
        m_Velocity =
            Vector2::op_Addition(m_Velocity, Vector2::op_Multiply(Vector2::op_Subtraction(measured, m_Velocity),
                                                                  Mathf::Clamp01(dt * 10.0f)));
    }
    // Changes of any origin are noticed here, such as a script moving the content or a resized
    // view, not just the scrolling above.
    if (Bounds::op_Inequality(m_ViewArea, m_LastViewArea) || Bounds::op_Inequality(m_ContentArea, m_LastContentArea) ||
        Vector2::op_Inequality(m_Content->get_anchoredPosition(), m_LastContentPosition))
    {
        SyncBars(offset);
        // The size of the array includes the closing zero, which is not part of the text.
        UISystemProfilerApi::AddMarker(torvic_string_new_utf8(kScrollRectMarkerName, sizeof(kScrollRectMarkerName) - 1),
                                       this);
        // An event a script set to null raises, as in managed code.
        if (m_OnValueChanged == nullptr)
            TorvicRaiseNullReference();
        m_OnValueChanged->Invoke(get_scrollFraction());
        // Runs after the event, so whatever a listener moved is already included and does not
        // raise the event again in the next frame.
        RememberState();
    }
    // Stands outside the comparison and so runs in each frame that has content.
    UpdateBarVisibility();
}

// Stores what AdvanceFrame compares with. Calling it after a change on purpose keeps that change
// from being reported.
void ScrollRect::RememberState()
{
    m_LastContentPosition =
        VorunEngine::Object::op_Equality(m_Content, nullptr) ? Vector2{0.0f, 0.0f} : m_Content->get_anchoredPosition();
    m_LastViewArea = m_ViewArea;
    m_LastContentArea = m_ContentArea;
}

// Gives the position as a fraction, 0 with the low edges aligned and 1 with the high ones. With a
// view from 0 to 100 and content from -50 to 250, the hidden length is 200 and the result 50 / 200
// = 0.25. On the vertical axis 1 is the top.
float ScrollRect::GetScrollFraction(int32_t axis)
{
    RefreshBounds();
    const float viewMin = m_ViewArea.get_min().get_Item(axis);
    const float contentMin = m_ContentArea.get_min().get_Item(axis);
    const float viewSize = m_ViewArea.get_size().get_Item(axis);
    const float contentSize = m_ContentArea.get_size().get_Item(axis);
    // Nothing is hidden here, so the division below would be by zero or less. The answer is one of
    // the two ends.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::set_scrollFraction(Vector2 value)
{
    // The axes are set one after the other, and the second call measures again after the first has
    // moved the content.
    SetScrollFraction(value.x, 0);
    SetScrollFraction(value.y, 1);
}

// The reverse of GetScrollFraction; it needs content. A view from 0 to 100 and content of 300 hide
// 200, so 0.25 asks for a low edge at -50, and content now at 0 moves by -50. Values outside 0 to
// 1 are not limited and lead past the edge.
void ScrollRect::SetScrollFraction(float value, int32_t axis)
{
    EnsureLayoutCurrent();
    RefreshBounds();
    const float hidden = m_ContentArea.get_size().get_Item(axis) - m_ViewArea.get_size().get_Item(axis);
    const float targetMin = m_ViewArea.get_min().get_Item(axis) - value * hidden;
    Vector3 local = m_Content->get_localPosition();
    const float current = local.get_Item(axis);
    // Shifts the local position by the distance between the wanted and the present low edge of the
    // content.
    const float next = current + targetMin - m_ContentArea.get_min().get_Item(axis);
    // The tolerance stops the echo of a value this scroll rect itself set.
    if (std::fabs(current - next) > 0.01f)
    {
        local.set_Item(axis, next);
        m_Content->set_localPosition(local);
        // A remaining glide would carry the content away from the position just set, so it ends on
        // this axis.
        m_Velocity.set_Item(axis, 0.0f);
        RefreshBounds();
    }
}

void ScrollRect::ApplyVerticalLayout()
{
    // The bars are laid out before measuring, so that the boxes include any effect they have on
    // the view.
    LayoutBars();
    RefreshViewAndContent();
}

// Takes part in the rebuild at two points: the bars are looked up before the layout, and the boxes
// are measured after it, when sizes are final. Other stages do nothing.
void ScrollRect::Rebuild(RebuildStage stage)
{
    if (stage == RebuildStage::BeforeLayout)
        CacheBarRects();
    if (stage != RebuildStage::AfterLayout)
        return;
    RefreshBounds();
    SyncBars({0.0f, 0.0f});
    // Remembering the state here keeps a mere layout change from being reported as scrolling in
    // the next AdvanceFrame.
    RememberState();
    // From here until the component is disabled, EnsureLayoutCurrent has nothing left to do.
    m_LayoutDone = true;
}

// Forces a full canvas update if no rebuild has finished since enabling. During a running layout
// pass it must not, as that would start the update again from within itself.
void ScrollRect::EnsureLayoutCurrent()
{
    if (!m_LayoutDone && !CanvasRebuildRegistry::InLayoutPass())
        Canvas::RefreshCanvasesNow();
}

// The numbers passed with the bars are the axes, 0 for horizontal and 1 for vertical. The queued
// rebuild is what later sets m_LayoutDone.
void ScrollRect::OnEnable()
{
    UIComponentBase::OnEnable();
    ListenToBar(m_HorizontalBar, 0, true);
    ListenToBar(m_VerticalBar, 1, true);
    CanvasRebuildRegistry::QueueLayoutRebuild(AsTarget(this));
    MarkLayoutDirty();
}

// Undoes OnEnable: first leaves the rebuild queue, then stops listening to the bars. With
// m_LayoutDone cleared, the first use after enabling again waits for a new layout.
void ScrollRect::OnDisable()
{
    CanvasRebuildRegistry::DequeueRebuild(AsTarget(this));
    ListenToBar(m_HorizontalBar, 0, false);
    ListenToBar(m_VerticalBar, 1, false);
    m_LayoutDone = false;
    m_DrivenTracker.Clear();
    m_Velocity = {0.0f, 0.0f};
    // Called directly because MarkLayoutDirty asks IsActive first and would do nothing for a
    // component that already counts as inactive.
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
    UIComponentBase::OnDisable();
}

// Nested types have an empty namespace of their own; NestedIn ties them to ScrollRect.
TORVIC_CLASS(kUIAssembly, ScrollBoundsMode, System::Enum, "", "ScrollBoundsMode",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<ScrollRect>();
    Value("Unrestricted", ScrollBoundsMode::Unrestricted);
    Value("Elastic", ScrollBoundsMode::Elastic);
    Value("Clamped", ScrollBoundsMode::Clamped);
}

TORVIC_CLASS(kUIAssembly, BarVisibility, System::Enum, "", "BarVisibility", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<ScrollRect>();
    Value("Always", BarVisibility::Always);
    Value("WhenNeeded", BarVisibility::WhenNeeded);
    Value("WhenNeededExpandView", BarVisibility::WhenNeededExpandView);
}

TORVIC_CLASS(kUIAssembly, ScrollPositionEvent, Events::VorunEventOf<Vector2>, "", "ScrollPositionEvent",
             kTorvicTypeNestedPublic)
{
    NestedIn<ScrollRect>();
    Constructor<&ScrollPositionEvent::Construct>();
}

TORVIC_CLASS(kUIAssembly, ScrollRect, UIEvents::UIComponentBase, "VorunEngine.UI", "ScrollRect", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Scroll Rect", 14), 37); });
    Attribute<SelectionRootAttribute>();
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<UIEvents::IDragCandidateReceiver>();
    Implements<UIEvents::IBeginDragReceiver>();
    Implements<UIEvents::IDragReceiver>();
    Implements<UIEvents::IEndDragReceiver>();
    Implements<UIEvents::IScrollReceiver>();
    Implements<IRebuildTarget>();
    Implements<ILayoutSizeSource>();
    Implements<ILayoutApplier>();
    // Fields with SerializeField are the settings stored with the component, up to and including
    // m_OnValueChanged.
    Field("m_Content", &ScrollRect::m_Content, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Horizontal", &ScrollRect::m_Horizontal, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Vertical", &ScrollRect::m_Vertical, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_BoundsMode", &ScrollRect::m_BoundsMode, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Elasticity", &ScrollRect::m_Elasticity, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Inertia", &ScrollRect::m_Inertia, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_DecayPerSecond", &ScrollRect::m_DecayPerSecond, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ScrollSpeed", &ScrollRect::m_ScrollSpeed, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Viewport", &ScrollRect::m_Viewport, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HorizontalBar", &ScrollRect::m_HorizontalBar, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VerticalBar", &ScrollRect::m_VerticalBar, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_HorizontalBarVisibility", &ScrollRect::m_HorizontalBarVisibility, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("m_VerticalBarVisibility", &ScrollRect::m_VerticalBarVisibility, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("m_HorizontalBarGap", &ScrollRect::m_HorizontalBarGap, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VerticalBarGap", &ScrollRect::m_VerticalBarGap, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_OnValueChanged", &ScrollRect::m_OnValueChanged, kTorvicFieldPrivate).Attribute<SerializeField>();
    // Everything registered with these flags is working state that is not stored: caches, drag
    // data, velocity and the remembered boxes.
    constexpr uint32_t kRuntime = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("m_DragStartLocal", &ScrollRect::m_DragStartLocal, kRuntime);
    Field("m_DragStartContent", &ScrollRect::m_DragStartContent, kRuntime);
    Field("m_ViewRectCache", &ScrollRect::m_ViewRectCache, kRuntime);
    Field("m_ContentArea", &ScrollRect::m_ContentArea, kRuntime);
    Field("m_ViewArea", &ScrollRect::m_ViewArea, kRuntime);
    Field("m_Velocity", &ScrollRect::m_Velocity, kRuntime);
    Field("m_Dragging", &ScrollRect::m_Dragging, kRuntime);
    Field("m_LastContentPosition", &ScrollRect::m_LastContentPosition, kRuntime);
    Field("m_LastContentArea", &ScrollRect::m_LastContentArea, kRuntime);
    Field("m_LastViewArea", &ScrollRect::m_LastViewArea, kRuntime);
    Field("m_LayoutDone", &ScrollRect::m_LayoutDone, kRuntime);
    Field("m_HorizontalBarExpands", &ScrollRect::m_HorizontalBarExpands, kRuntime);
    Field("m_VerticalBarExpands", &ScrollRect::m_VerticalBarExpands, kRuntime);
    Field("m_HorizontalBarHeight", &ScrollRect::m_HorizontalBarHeight, kRuntime);
    Field("m_VerticalBarWidth", &ScrollRect::m_VerticalBarWidth, kRuntime);
    Field("m_OwnRect", &ScrollRect::m_OwnRect, kRuntime);
    Field("m_HorizontalBarRect", &ScrollRect::m_HorizontalBarRect, kRuntime);
    Field("m_VerticalBarRect", &ScrollRect::m_VerticalBarRect, kRuntime);
    Field("m_DrivenTracker", &ScrollRect::m_DrivenTracker, kRuntime);
    Field("m_CornerScratch", &ScrollRect::m_CornerScratch, kRuntime);
    Constructor<&ScrollRect::Construct>();
    Method<&ScrollRect::get_content>("get_content");
    Method<&ScrollRect::set_content>("set_content");
    Method<&ScrollRect::get_horizontal>("get_horizontal");
    Method<&ScrollRect::set_horizontal>("set_horizontal");
    Method<&ScrollRect::get_vertical>("get_vertical");
    Method<&ScrollRect::set_vertical>("set_vertical");
    Method<&ScrollRect::get_boundsMode>("get_boundsMode");
    Method<&ScrollRect::set_boundsMode>("set_boundsMode");
    Method<&ScrollRect::get_elasticity>("get_elasticity");
    Method<&ScrollRect::set_elasticity>("set_elasticity");
    Method<&ScrollRect::get_inertia>("get_inertia");
    Method<&ScrollRect::set_inertia>("set_inertia");
    Method<&ScrollRect::get_decayPerSecond>("get_decayPerSecond");
    Method<&ScrollRect::set_decayPerSecond>("set_decayPerSecond");
    Method<&ScrollRect::get_scrollSpeed>("get_scrollSpeed");
    Method<&ScrollRect::set_scrollSpeed>("set_scrollSpeed");
    Method<&ScrollRect::get_viewport>("get_viewport");
    Method<&ScrollRect::set_viewport>("set_viewport");
    Method<&ScrollRect::get_horizontalBar>("get_horizontalBar");
    Method<&ScrollRect::set_horizontalBar>("set_horizontalBar");
    Method<&ScrollRect::get_verticalBar>("get_verticalBar");
    Method<&ScrollRect::set_verticalBar>("set_verticalBar");
    Method<&ScrollRect::get_horizontalBarVisibility>("get_horizontalBarVisibility");
    Method<&ScrollRect::set_horizontalBarVisibility>("set_horizontalBarVisibility");
    Method<&ScrollRect::get_verticalBarVisibility>("get_verticalBarVisibility");
    Method<&ScrollRect::set_verticalBarVisibility>("set_verticalBarVisibility");
    Method<&ScrollRect::get_horizontalBarGap>("get_horizontalBarGap");
    Method<&ScrollRect::set_horizontalBarGap>("set_horizontalBarGap");
    Method<&ScrollRect::get_verticalBarGap>("get_verticalBarGap");
    Method<&ScrollRect::set_verticalBarGap>("set_verticalBarGap");
    Method<&ScrollRect::get_onValueChanged>("get_onValueChanged");
    Method<&ScrollRect::set_onValueChanged>("set_onValueChanged");
    Method<&ScrollRect::get_velocity>("get_velocity");
    Method<&ScrollRect::set_velocity>("set_velocity");
    Method<&ScrollRect::get_effectiveViewport>("get_effectiveViewport", kTorvicMethodFamily);
    Method<&ScrollRect::get_rectTransform>("get_rectTransform", kTorvicMethodPrivate);
    Method<&ScrollRect::get_scrollFraction>("get_scrollFraction");
    Method<&ScrollRect::set_scrollFraction>("set_scrollFraction");
    Method<&ScrollRect::get_horizontalFraction>("get_horizontalFraction");
    Method<&ScrollRect::set_horizontalFraction>("set_horizontalFraction");
    Method<&ScrollRect::get_verticalFraction>("get_verticalFraction");
    Method<&ScrollRect::set_verticalFraction>("set_verticalFraction");
    // The entries up to get_transform carry the names IRebuildTarget declares, through which the
    // rebuild registry reaches this class.
    Virtual<&ScrollRect::Rebuild>("Rebuild");
    Virtual<&ScrollRect::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&ScrollRect::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&ScrollRect::get_transform>("get_transform");
    // Registered as virtual so that calls made through UIComponentBase::IsActive include the
    // content test.
    Virtual<&ScrollRect::IsActive>("IsActive");
    Virtual<&ScrollRect::Halt>("Halt");
    Method<&ScrollRect::OnHorizontalBarMoved>("OnHorizontalBarMoved", kTorvicMethodPrivate);
    Method<&ScrollRect::OnVerticalBarMoved>("OnVerticalBarMoved", kTorvicMethodPrivate);
    Virtual<&ScrollRect::HandleScroll>("HandleScroll");
    Virtual<&ScrollRect::HandleDragCandidate>("HandleDragCandidate");
    Virtual<&ScrollRect::HandleBeginDrag>("HandleBeginDrag");
    Virtual<&ScrollRect::HandleEndDrag>("HandleEndDrag");
    Virtual<&ScrollRect::HandleDrag>("HandleDrag");
    // Virtual, so a derived class can change how positions are applied for drags, the wheel and
    // the frame step together.
    Virtual<&ScrollRect::MoveContentTo>("MoveContentTo", kTorvicMethodFamily);
    Virtual<&ScrollRect::LateUpdate>("LateUpdate", kTorvicMethodFamily);
    Virtual<&ScrollRect::SetScrollFraction>("SetScrollFraction", kTorvicMethodFamily);
    Virtual<&ScrollRect::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&ScrollRect::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&ScrollRect::get_minWidth>("get_minWidth");
    Virtual<&ScrollRect::get_preferredWidth>("get_preferredWidth");
    Virtual<&ScrollRect::get_flexibleWidth>("get_flexibleWidth");
    Virtual<&ScrollRect::get_minHeight>("get_minHeight");
    Virtual<&ScrollRect::get_preferredHeight>("get_preferredHeight");
    Virtual<&ScrollRect::get_flexibleHeight>("get_flexibleHeight");
    Virtual<&ScrollRect::get_sizePriority>("get_sizePriority");
    Virtual<&ScrollRect::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    Virtual<&ScrollRect::ApplyVerticalLayout>("ApplyVerticalLayout");
    Method<&ScrollRect::AdvanceFrame>("AdvanceFrame", kTorvicMethodPrivate);
    Method<&ScrollRect::MarkLayoutDirty>("MarkLayoutDirty", kTorvicMethodFamily);
    Method<&ScrollRect::MarkLayoutAndCacheDirty>("MarkLayoutAndCacheDirty", kTorvicMethodFamily);
    Virtual<&ScrollRect::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&ScrollRect::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&ScrollRect::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
    Method<&ScrollRect::ElasticResistance>("ElasticResistance", kTorvicMethodPrivate);
    Method<&ScrollRect::ComputeOverflow>("ComputeOverflow", kTorvicMethodPrivate);
    Method<&ScrollRect::PadContentToView>("PadContentToView", kTorvicMethodPrivate);
    Method<&ScrollRect::RefreshBounds>("RefreshBounds", kTorvicMethodFamily);
    Method<&ScrollRect::RefreshViewAndContent>("RefreshViewAndContent", kTorvicMethodPrivate);
    Method<&ScrollRect::ComputeContentBounds>("ComputeContentBounds", kTorvicMethodPrivate);
    Method<&ScrollRect::OverflowOffset>("OverflowOffset", kTorvicMethodPrivate);
    Method<&ScrollRect::GetScrollFraction>("GetScrollFraction", kTorvicMethodPrivate);
    Method<&ScrollRect::EnsureLayoutCurrent>("EnsureLayoutCurrent", kTorvicMethodPrivate);
    Method<&ScrollRect::RememberState>("RememberState", kTorvicMethodFamily);
    Method<&ScrollRect::LocalPointOf>("LocalPointOf", kTorvicMethodPrivate);
    Method<&ScrollRect::StepAxis>("StepAxis", kTorvicMethodPrivate);
    Method<&ScrollRect::get_horizontalOverflows>("get_horizontalOverflows", kTorvicMethodPrivate);
    Method<&ScrollRect::get_verticalOverflows>("get_verticalOverflows", kTorvicMethodPrivate);
    Method<&ScrollRect::Overflows>("Overflows", kTorvicMethodPrivate);
    Method<&ScrollRect::SyncBars>("SyncBars", kTorvicMethodPrivate);
    Method<&ScrollRect::UpdateBarVisibility>("UpdateBarVisibility", kTorvicMethodPrivate);
    Method<&ScrollRect::ShowOrHideBar>("ShowOrHideBar", kTorvicMethodPrivate);
    Method<&ScrollRect::CacheBarRects>("CacheBarRects", kTorvicMethodPrivate);
    Method<&ScrollRect::LayoutBars>("LayoutBars", kTorvicMethodPrivate);
    Method<&ScrollRect::ListenToBar>("ListenToBar", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
