// The input field's vertical scrolling: the label's placement by a relative position or a page, the caret
// object following the label, and the optional scrollbar in both directions.
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/UI/UIRectPlacement.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>

namespace Managed::Quillo
{
using VorunEngine::Bounds;
using VorunEngine::Rect;
using VorunEngine::RectTransform;
using VorunEngine::Vector2;

namespace
{
float ViewportHeight(RectTransform* viewport) { return viewport->get_rect().height; }
} // namespace

// Moves this field's value listener from the old scrollbar to the new one; either may be null, so
// passing null just detaches.
void QLR_InputField::set_scrollBar(VorunEngine::UI::Scrollbar* value)
{
    auto listener = [this](VorunEngine::UI::Scrollbar* bar, bool add)
    {
        if (bar == nullptr)
            return;
        auto* callback = reinterpret_cast<VorunEngine::Events::ListenerDelegateOf<float>*>(
            torvic_object_new(TorvicClassOf<VorunEngine::Events::ListenerDelegateOf<float>>()));
        if (callback == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        // Removal also builds a new delegate, so it can match the one added earlier only by this
        // target and method pair; both must stay identical for add and remove.
        callback->m_target = this;
        callback->method = TorvicMethodOf<&QLR_InputField::HandleScrollbarValue>();
        if (add)
            bar->get_onValueChanged()->AddListener(callback);
        else
            bar->get_onValueChanged()->RemoveListener(callback);
    };
    // Must run before the assignment, while m_ScrollBar still names the old bar. Setting the same
    // bar again therefore does not subscribe twice.
    listener(m_ScrollBar, false);
    m_ScrollBar = value;
    listener(m_ScrollBar, true);
}

void QLR_InputField::ScrollLabelTo(float position)
{
    if (m_TextLabel == nullptr || m_Viewport == nullptr)
        return;
    QLR_TextInfo* info = m_TextLabel->textInfo;
    if (info == nullptr || info->lineInfo == nullptr || info->lineCount <= 0 ||
        info->lineCount > TorvicArrayLength(info->lineInfo))
        return;
    RectTransform* label = m_TextLabel->get_rectTransform();
    const Vector2 at = label->get_anchoredPosition();
    // Position 0 puts the label at y 0 and 1 at the full overflow: a height of 300 in a viewport
    // of 100 at 0.5 gives y = 100. ScrollbarRange does the inverse.
    label->set_anchoredPosition({at.x, (m_TextLabel->get_preferredHeight() - ViewportHeight(m_Viewport)) * position});
    CopyLabelPlacement();
}

// Requires m_Viewport and m_TextLabel to be set, since both are used without a check.
void QLR_InputField::ScrollLabelByPage(bool up)
{
    Rect view = m_Viewport->get_rect();
    const float h = view.height;
    Bounds bounds = m_TextLabel->get_textBounds();
    RectTransform* label = m_TextLabel->get_rectTransform();
    const float edge = label->get_position().y + (up ? bounds.get_max().y : bounds.get_min().y);
    const float viewEdge = m_Viewport->get_position().y + (up ? view.get_yMax() : view.get_yMin());
    // Paging down with h 100 and the view's bottom at 0, a text bottom at -250 moves the label a
    // full 100, while one at -40 moves it just 40, so the text's end stops at the view's edge.
    const float offset = viewEdge > h + edge ? h : viewEdge - edge;
    const Vector2 at = label->get_anchoredPosition();
    label->set_anchoredPosition({at.x, at.y + offset});
    CopyLabelPlacement();
    m_ScrollbarDirty = true;
}

// Call after every label move, or the caret is drawn against the old text position.
void QLR_InputField::CopyLabelPlacement()
{
    if (m_TextLabel == nullptr || m_CaretRect == nullptr)
        return;
    VorunEngine::UI::MatchRectPlacement(m_CaretRect, m_TextLabel->get_rectTransform());
}

// Returns the handle size in x and the scroll value in y. The negated test also catches a NaN
// height.
Vector2 QLR_InputField::ScrollbarRange(float preferredHeight, float viewportHeight, float anchoredY)
{
    // A label no taller than the viewport has nothing to scroll: dividing by its height or by the
    // empty range would hand the scrollbar NaN or infinity.
    if (!(preferredHeight > 0.0f) || preferredHeight == viewportHeight)
        return {1.0f, 0.0f};
    // Height 300, viewport 100 and y 50 give size 0.33 and value 0.25.
    return {viewportHeight / preferredHeight, anchoredY / (preferredHeight - viewportHeight)};
}

void QLR_InputField::SyncScrollbar()
{
    if (m_ScrollBar == nullptr || m_TextLabel == nullptr || m_Viewport == nullptr)
        return;
    const Vector2 range = ScrollbarRange(m_TextLabel->get_preferredHeight(), ViewportHeight(m_Viewport),
                                         m_TextLabel->get_rectTransform()->get_anchoredPosition().y);
    // Raised before set_value so that a resulting callback is swallowed by HandleScrollbarValue
    // instead of moving the label again.
    m_SuppressScrollbarEvent = true;
    m_ScrollBar->set_size(range.x);
    m_ScrollBar->set_value(range.y);
    m_ScrollValue = range.y;
}

void QLR_InputField::HandleScrollbarValue(float value)
{
    if (m_SuppressScrollbarEvent)
    {
        m_SuppressScrollbarEvent = false;
        return;
    }
    // Out-of-range values are ignored, not clamped, leaving label and m_ScrollValue unchanged.
    if (value < 0.0f || value > 1.0f)
        return;
    ScrollLabelTo(value);
    m_ScrollValue = value;
}
} // namespace Managed::Quillo
