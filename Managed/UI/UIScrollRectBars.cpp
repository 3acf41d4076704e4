// The scroll rect's scrollbars: the listeners on their change events, their sizes and values from
// the bounds, their visibility rules, and the room the viewport gives them in expand mode.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIScrollRect.h"

#include <cmath>

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Present;

float Along(Vector2 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
} // namespace

// Builds a fresh delegate bound to this scroll rect and to the handler of the given axis, then
// adds or removes it. Removal never has the delegate that was added, so it relies on the event
// matching listeners by target and method, not by identity.
void ScrollRect::ListenToBar(Scrollbar* bar, int32_t axis, bool listen)
{
    // The setters pass the old bar and the new one without checking them, so a first assignment or
    // a cleared bar ends here.
    if (!Present(bar))
        return;
    auto* callback = reinterpret_cast<Events::ListenerDelegateOf<float>*>(
        torvic_object_new(TorvicClassOf<Events::ListenerDelegateOf<float>>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = this;
    callback->method = axis == 0 ? TorvicMethodOf<&ScrollRect::OnHorizontalBarMoved>()
                                 : TorvicMethodOf<&ScrollRect::OnVerticalBarMoved>();
    ScrollbarChangedEvent* changed = bar->get_onValueChanged();
    // A change event a script set to null raises, as in managed code.
    if (changed == nullptr)
        TorvicRaiseNullReference();
    if (listen)
        changed->AddListener(callback);
    else
        changed->RemoveListener(callback);
}

// The order matters: the old bar is let go while the field still names it, and the new one is
// stored before it is listened to. If the new bar's event is null, the raise therefore leaves the
// bar stored, and the dirty marks below it are not reached.
void ScrollRect::set_horizontalBar(Scrollbar* value)
{
    ListenToBar(m_HorizontalBar, 0, false);
    m_HorizontalBar = value;
    ListenToBar(m_HorizontalBar, 0, true);
    MarkLayoutAndCacheDirty();
}

void ScrollRect::set_verticalBar(Scrollbar* value)
{
    ListenToBar(m_VerticalBar, 1, false);
    m_VerticalBar = value;
    ListenToBar(m_VerticalBar, 1, true);
    MarkLayoutAndCacheDirty();
}

// The visibility rule decides the expand flags that CacheBarRects computes, so the cache is marked
// along with the layout.
void ScrollRect::set_horizontalBarVisibility(BarVisibility value)
{
    m_HorizontalBarVisibility = value;
    MarkLayoutAndCacheDirty();
}

void ScrollRect::set_verticalBarVisibility(BarVisibility value)
{
    m_VerticalBarVisibility = value;
    MarkLayoutAndCacheDirty();
}

// The gap is read only while laying out and no cached value depends on it, so the cached
// rectangles stay valid. An equal value still marks the layout.
void ScrollRect::set_horizontalBarGap(float value)
{
    m_HorizontalBarGap = value;
    MarkLayoutDirty();
}

void ScrollRect::set_verticalBarGap(float value)
{
    m_VerticalBarGap = value;
    MarkLayoutDirty();
}

// Outside play every bar counts as needed.
bool ScrollRect::Overflows(int32_t axis)
{
    if (!Application::get_isPlaying())
        return true;
    // The margin of 0.01 keeps rounding from calling for a bar: content of 100.005 in a view of
    // 100 does not overflow, content of 100.02 does.
    return m_ContentArea.get_size().get_Item(axis) > m_ViewArea.get_size().get_Item(axis) + 0.01f;
}

// Gives each present bar the visible share of the content as its size and the scroll fraction as
// its value. The offset is how far the content has been pulled past its bounds, and either sign of
// it shrinks the bar.
void ScrollRect::SyncBars(Vector2 offset)
{
    Scrollbar* bars[2] = {m_HorizontalBar, m_VerticalBar};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        Scrollbar* bar = bars[axis];
        if (!Present(bar))
            continue;
        const float contentSize = m_ContentArea.get_size().get_Item(axis);
        const float viewSize = m_ViewArea.get_size().get_Item(axis);
        // With 300 of content, a view of 100 and an overshoot of 21.57 the size is 78.43 / 300,
        // about 0.26, against 0.33 at rest. Empty content gets a full bar instead of a division by
        // zero.
        bar->set_size(contentSize > 0.0f ? Mathf::Clamp01((viewSize - std::fabs(Along(offset, axis))) / contentSize)
                                         : 1.0f);
        // Notification is on, so a changed value raises the bar's event, to which this scroll rect
        // itself listens.
        TorvicCallVirtual<&Scrollbar::SetValue>(bar, GetScrollFraction(axis), true);
    }
}

// Only the Always rule looks at whether the axis may scroll. Under the other rules overflow alone
// decides, so a bar can show for an axis that is switched off.
void ScrollRect::ShowOrHideBar(bool needed, bool axisOn, BarVisibility rule, Scrollbar* bar)
{
    if (!Present(bar))
        return;
    GameObject* object = bar->get_gameObject();
    const bool active = rule == BarVisibility::Always ? axisOn : needed;
    if (object->get_activeSelf() != active)
        object->SetActive(active);
}

void ScrollRect::UpdateBarVisibility()
{
    ShowOrHideBar(get_verticalOverflows(), m_Vertical, m_VerticalBarVisibility, m_VerticalBar);
    ShowOrHideBar(get_horizontalOverflows(), m_Horizontal, m_HorizontalBarVisibility, m_HorizontalBar);
}

// Expand mode needs the viewport and each present bar to be direct children of this transform,
// because the layout sizes them all against the same parent. One bar placed elsewhere turns
// expansion off for both.
void ScrollRect::CacheBarRects()
{
    Transform* own = get_transform();
    m_HorizontalBarRect =
        Present(m_HorizontalBar) ? LayoutRebuildPass::AsRect(m_HorizontalBar->get_transform()) : nullptr;
    m_VerticalBarRect = Present(m_VerticalBar) ? LayoutRebuildPass::AsRect(m_VerticalBar->get_transform()) : nullptr;
    auto childOfOwn = [own](Transform* t) { return VorunEngine::Object::op_Equality(t->get_parent(), own); };
    bool allChildren = childOfOwn(get_effectiveViewport());
    if (Present(m_HorizontalBarRect))
        allChildren = allChildren && childOfOwn(m_HorizontalBarRect);
    if (Present(m_VerticalBarRect))
        allChildren = allChildren && childOfOwn(m_VerticalBarRect);
    m_HorizontalBarExpands =
        allChildren && Present(m_HorizontalBarRect) && m_HorizontalBarVisibility == BarVisibility::WhenNeededExpandView;
    m_VerticalBarExpands =
        allChildren && Present(m_VerticalBarRect) && m_VerticalBarVisibility == BarVisibility::WhenNeededExpandView;
    // An absent bar counts as 0 thick, so the sums in the layout methods need no separate check.
    m_HorizontalBarHeight = Present(m_HorizontalBarRect) ? m_HorizontalBarRect->get_rect().height : 0.0f;
    m_VerticalBarWidth = Present(m_VerticalBarRect) ? m_VerticalBarRect->get_rect().width : 0.0f;
}

// Each block fits one bar beside the other: the horizontal bar is stretched over the full width
// when the vertical bar expands, and the reverse. Only the coordinates along the bar's length are
// written; its thickness and its place across stay as they were.
void ScrollRect::LayoutBars()
{
    if (m_VerticalBarExpands && Present(m_HorizontalBarRect))
    {
        RectTransform* bar = m_HorizontalBarRect;
        bar->set_anchorMin({0.0f, bar->get_anchorMin().y});
        bar->set_anchorMax({1.0f, bar->get_anchorMax().y});
        bar->set_anchoredPosition({0.0f, bar->get_anchoredPosition().y});
        // With anchors at 0 and 1 the size delta is the difference from the parent's width, so a
        // vertical bar 20 wide with a gap of 5 gives -25.
        const float room = get_verticalOverflows() ? -(m_VerticalBarWidth + m_VerticalBarGap) : 0.0f;
        bar->set_sizeDelta({room, bar->get_sizeDelta().y});
    }
    if (m_HorizontalBarExpands && Present(m_VerticalBarRect))
    {
        RectTransform* bar = m_VerticalBarRect;
        bar->set_anchorMin({bar->get_anchorMin().x, 0.0f});
        bar->set_anchorMax({bar->get_anchorMax().x, 1.0f});
        bar->set_anchoredPosition({bar->get_anchoredPosition().x, 0.0f});
        const float room = get_horizontalOverflows() ? -(m_HorizontalBarHeight + m_HorizontalBarGap) : 0.0f;
        bar->set_sizeDelta({bar->get_sizeDelta().x, room});
    }
}

// Finds which bars are needed by trial: full size first, then narrower for the vertical bar, then
// lower for the horizontal one. The bounds are refreshed after each of these steps because the
// overflow checks read them.
void ScrollRect::ApplyHorizontalLayout()
{
    m_DrivenTracker.Clear();
    RectTransform* viewport = get_effectiveViewport();
    if (m_HorizontalBarExpands || m_VerticalBarExpands)
    {
        // Laid out for the full size first.
        viewport->set_anchorMin({0.0f, 0.0f});
        viewport->set_anchorMax({1.0f, 1.0f});
        viewport->set_sizeDelta({0.0f, 0.0f});
        viewport->set_anchoredPosition({0.0f, 0.0f});
        // The content's own layout may depend on the viewport's width, so it is rebuilt before it
        // is measured.
        LayoutRebuildPass::RebuildLayoutNow(m_Content);
        RefreshViewAndContent();
    }
    if (m_VerticalBarExpands && get_verticalOverflows())
    {
        viewport->set_sizeDelta({-(m_VerticalBarWidth + m_VerticalBarGap), viewport->get_sizeDelta().y});
        LayoutRebuildPass::RebuildLayoutNow(m_Content);
        RefreshViewAndContent();
    }
    // Losing height can create a vertical overflow that was not there before. In a 100 x 100 view
    // with 300 x 95 content the vertical check fails at first; a horizontal bar of 10 with a gap
    // of 3 leaves 87, and 95 no longer fits. The last step then takes the vertical bar's width
    // too.
    if (m_HorizontalBarExpands && get_horizontalOverflows())
    {
        viewport->set_sizeDelta({viewport->get_sizeDelta().x, -(m_HorizontalBarHeight + m_HorizontalBarGap)});
        RefreshViewAndContent();
    }
    // The horizontal bar made vertical scrolling necessary after the vertical bar was not needed.
    if (m_VerticalBarExpands && get_verticalOverflows() && viewport->get_sizeDelta().x == 0.0f &&
        viewport->get_sizeDelta().y < 0.0f)
        viewport->set_sizeDelta({-(m_VerticalBarWidth + m_VerticalBarGap), viewport->get_sizeDelta().y});
}
} // namespace Managed::VorunEngine::UI
