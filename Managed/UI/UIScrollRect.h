#pragma once
// VorunEngine.UI.ScrollRect: moves a content rectangle inside a viewport by dragging or scrolling,
// keeps it within bounds softly (an elastic overshoot that springs back) or hard (clamped), lets
// it coast after a release with decaying velocity, drives two optional scrollbars (shown, hidden
// or given room by rule), and reports the scroll position as a fraction
// 0..1 per axis. All bounds are in the viewport's local space; content positions are its
// anchored position. It is no layout container: a group on its viewport or content is a root.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UILayoutInterfaces.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Managed/UI/UIScrollbar.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
enum class ScrollBoundsMode : int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};

enum class BarVisibility : int32_t
{
    Always = 0,
    WhenNeeded = 1,
    // As WhenNeeded, and the viewport takes the space of a hidden bar.
    WhenNeededExpandView = 2,
};

// Raised with the scroll fraction when position or bounds changed.
struct ScrollPositionEvent : Events::VorunEventOf<Vector2>
{
    void Construct() { Events::VorunEventOf<Vector2>::Construct(); }
};

struct ScrollRect : UIEvents::UIComponentBase
{
    RectTransform* m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    ScrollBoundsMode m_BoundsMode;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecayPerSecond;
    float m_ScrollSpeed;
    RectTransform* m_Viewport;
    Scrollbar* m_HorizontalBar;
    Scrollbar* m_VerticalBar;
    BarVisibility m_HorizontalBarVisibility;
    BarVisibility m_VerticalBarVisibility;
    float m_HorizontalBarGap;
    float m_VerticalBarGap;
    ScrollPositionEvent* m_OnValueChanged;

    Vector2 m_DragStartLocal;
    Vector2 m_DragStartContent;
    RectTransform* m_ViewRectCache;
    Bounds m_ContentArea;
    Bounds m_ViewArea;
    Vector2 m_Velocity;
    bool m_Dragging;
    Vector2 m_LastContentPosition;
    Bounds m_LastContentArea;
    Bounds m_LastViewArea;
    bool m_LayoutDone;
    bool m_HorizontalBarExpands;
    bool m_VerticalBarExpands;
    float m_HorizontalBarHeight;
    float m_VerticalBarWidth;
    RectTransform* m_OwnRect;
    RectTransform* m_HorizontalBarRect;
    RectTransform* m_VerticalBarRect;
    // The properties this component drives; the tracker does nothing in the player.
    DrivenRectTransformTracker m_DrivenTracker;
    TorvicArrayOf<Vector3>* m_CornerScratch;

    void Construct();

    RectTransform* get_content() { return m_Content; }
    void set_content(RectTransform* value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    ScrollBoundsMode get_boundsMode() { return m_BoundsMode; }
    void set_boundsMode(ScrollBoundsMode value) { m_BoundsMode = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decayPerSecond() { return m_DecayPerSecond; }
    void set_decayPerSecond(float value) { m_DecayPerSecond = value; }
    float get_scrollSpeed() { return m_ScrollSpeed; }
    void set_scrollSpeed(float value) { m_ScrollSpeed = value; }
    RectTransform* get_viewport() { return m_Viewport; }
    void set_viewport(RectTransform* value);
    Scrollbar* get_horizontalBar() { return m_HorizontalBar; }
    void set_horizontalBar(Scrollbar* value);
    Scrollbar* get_verticalBar() { return m_VerticalBar; }
    void set_verticalBar(Scrollbar* value);
    BarVisibility get_horizontalBarVisibility() { return m_HorizontalBarVisibility; }
    void set_horizontalBarVisibility(BarVisibility value);
    BarVisibility get_verticalBarVisibility() { return m_VerticalBarVisibility; }
    void set_verticalBarVisibility(BarVisibility value);
    float get_horizontalBarGap() { return m_HorizontalBarGap; }
    void set_horizontalBarGap(float value);
    float get_verticalBarGap() { return m_VerticalBarGap; }
    void set_verticalBarGap(float value);
    ScrollPositionEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollPositionEvent* value) { m_OnValueChanged = value; }
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    RectTransform* get_effectiveViewport();
    RectTransform* get_rectTransform();

    Vector2 get_scrollFraction() { return {get_horizontalFraction(), get_verticalFraction()}; }
    void set_scrollFraction(Vector2 value);
    float get_horizontalFraction() { return GetScrollFraction(0); }
    void set_horizontalFraction(float value) { SetScrollFraction(value, 0); }
    float get_verticalFraction() { return GetScrollFraction(1); }
    void set_verticalFraction(float value) { SetScrollFraction(value, 1); }
    void SetScrollFraction(float value, int32_t axis);
    void Halt() { m_Velocity = {0.0f, 0.0f}; }
    // Listeners of the bars' change events.
    void OnHorizontalBarMoved(float value) { SetScrollFraction(value, 0); }
    void OnVerticalBarMoved(float value) { SetScrollFraction(value, 1); }

    // IRebuildTarget.
    void Rebuild(RebuildStage stage);
    Transform* get_transform() { return Component::get_transform(); }
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    bool IsActive();

    // Pointer receivers; events of any button but the left are ignored.
    void HandleDragCandidate(UIEvents::PointerEventInfo* info);
    void HandleBeginDrag(UIEvents::PointerEventInfo* info);
    void HandleDrag(UIEvents::PointerEventInfo* info);
    void HandleEndDrag(UIEvents::PointerEventInfo* info);
    void HandleScroll(UIEvents::PointerEventInfo* info);

    // ILayoutSizeSource: the scroll rect never decides its own size.
    void ComputeHorizontalSizes() {}
    void ComputeVerticalSizes() {}
    float get_minWidth() { return -1.0f; }
    float get_preferredWidth() { return -1.0f; }
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return -1.0f; }
    float get_preferredHeight() { return -1.0f; }
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_sizePriority() { return -1; }
    // ILayoutApplier.
    void ApplyHorizontalLayout();
    void ApplyVerticalLayout();

    void MoveContentTo(Vector2 position);
    void LateUpdate();
    // The per-frame step over a frame time; a time of 0 measures no velocity and takes no
    // damped step.
    void AdvanceFrame(float dt);
    void MarkLayoutDirty();
    void MarkLayoutAndCacheDirty();

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange() { MarkLayoutDirty(); }

    // Grows like 0.55 * overflow for small overflows and approaches viewSize for large ones.
    static float ElasticResistance(float overflow, float viewSize);
    // The offset that brings the content, moved by delta, back within the view; the left and
    // top edges are tested first.
    static Vector2 ComputeOverflow(Bounds view, Bounds content, bool horizontal, bool vertical, ScrollBoundsMode mode,
                                   Vector2 delta);
    // Content smaller than the view counts as view-sized, grown away from its pivot.
    static void PadContentToView(Bounds view, Vector2 pivot, Vector3& size, Vector3& centre);

    // Internal steps, registered as private members.
    void RefreshBounds();
    void RefreshViewAndContent();
    Bounds ComputeContentBounds();
    Vector2 OverflowOffset(Vector2 delta);
    float GetScrollFraction(int32_t axis);
    void EnsureLayoutCurrent();
    void RememberState();
    // Whether the event's position hits the viewport's plane; the local point there.
    bool LocalPointOf(UIEvents::PointerEventInfo* info, Vector2& local);
    void StepAxis(int32_t axis, float dt, Vector2 offset, Vector2& position);

    // The scrollbars (UIScrollRectBars.cpp).
    bool get_horizontalOverflows() { return Overflows(0); }
    bool get_verticalOverflows() { return Overflows(1); }
    bool Overflows(int32_t axis);
    // Bar sizes shrink by an elastic overshoot; the bars are told the fractions and notify.
    void SyncBars(Vector2 offset);
    void UpdateBarVisibility();
    static void ShowOrHideBar(bool needed, bool axisOn, BarVisibility rule, Scrollbar* bar);
    void CacheBarRects();
    void LayoutBars();
    // This scroll rect's listener on a bar's change event, for axis 0 or 1.
    void ListenToBar(Scrollbar* bar, int32_t axis, bool listen);
};
} // namespace Managed::VorunEngine::UI
