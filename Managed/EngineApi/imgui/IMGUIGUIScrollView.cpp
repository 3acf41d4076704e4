// VorunEngine.GUI's scrollbars, scrollers and scroll views, with the scroll view's state and the
// clip calls they push and pop.
#include "Managed/EngineApi/imgui/IMGUIGUIScrollView.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIControlSupport.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace Managed::VorunEngine
{
namespace
{
using GUIControlSupport::Contains;
using GUIControlSupport::CurrentEvent;
using GUIControlSupport::Later;

GUIStyle* Checked(GUIStyle* style)
{
    if (style == nullptr)
        TorvicRaiseNullReference();
    return style;
}

// The skin's style named after the scrollbar's style and the suffix. The skin's style table is
// built first, since building it names the skin's own styles after their slots.
GUIStyle* PartOf(GUIStyle* style, const char* suffix)
{
    GUISkin* skin = GUI::get_skin();
    if (skin == nullptr)
        TorvicRaiseNullReference();
    if (skin->styleTable == nullptr)
        skin->BuildStyleCache();
    TorvicString* name = Checked(style)->get_name();
    std::u16string full = name != nullptr ? std::u16string(name->chars, static_cast<size_t>(name->length)) : u"";
    for (const char* c = suffix; *c != '\0'; ++c)
        full += static_cast<char16_t>(*c);
    return skin->GetStyle(torvic_string_new_utf16(full.data(), static_cast<int32_t>(full.size())));
}

// The lower bound when v is below it, else the upper bound when v is above that.
float ClampToRange(float v, float low, float high)
{
    if (v < low)
        return low;
    if (v > high)
        return high;
    return v;
}

void ReserveBarIds()
{
    GUIUtility::GetControlID(GUI::sliderHint, FocusType::Passive);
    GUIUtility::GetControlID(GUI::repeatButtonHint, FocusType::Passive);
    GUIUtility::GetControlID(GUI::repeatButtonHint, FocusType::Passive);
}
} // namespace

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    INTERNAL_CALL_Internal_Push(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::Pop() { Internal_Pop(); }

void GUIClip::INTERNAL_CALL_Internal_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset,
                                          bool resetOffset)
{
    static std::atomic<void (*)(Rect*, Vector2*, Vector2*, bool)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.GUIClip::INTERNAL_CALL_Internal_Push(VorunEngine.Rect&,VorunEngine.Vector2&,"
                       "VorunEngine.Vector2&,System.Boolean)")(&screenRect, &scrollOffset, &renderOffset, resetOffset);
}

void GUIClip::Internal_Pop()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIClip::Internal_Pop()")();
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                               GUIStyle* style)
{
    return Scroller(position, value, size, leftValue, rightValue, style, PartOf(style, "knob"), PartOf(style, "start"),
                    PartOf(style, "end"), true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle* style)
{
    return Scroller(position, value, size, topValue, bottomValue, style, PartOf(style, "knob"), PartOf(style, "start"),
                    PartOf(style, "end"), false);
}

float GUI::Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider,
                    GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton, bool horiz)
{
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlIDForRect(sliderHint, FocusType::Passive, position);
    const float leftWidth = Checked(leftButton)->get_fixedWidth();
    const float rightWidth = Checked(rightButton)->get_fixedWidth();
    const float leftHeight = leftButton->get_fixedHeight();
    const float rightHeight = rightButton->get_fixedHeight();
    Rect sliderRect;
    Rect decrease;
    Rect increase;
    if (horiz)
    {
        sliderRect = Rect{position.x + leftWidth, position.y, position.width - leftWidth - rightWidth, position.height};
        decrease = Rect{position.x, position.y, leftWidth, position.height};
        increase = Rect{position.get_xMax() - rightWidth, position.y, rightWidth, position.height};
    }
    else
    {
        sliderRect =
            Rect{position.x, position.y + leftHeight, position.width, position.height - leftHeight - rightHeight};
        decrease = Rect{position.x, position.y, position.width, leftHeight};
        increase = Rect{position.x, position.get_yMax() - rightHeight, position.width, rightHeight};
    }
    value = Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horiz, id);
    const bool wasMouseUp = CurrentEvent()->get_type() == EventType::MouseUp;
    const float direction = leftValue < rightValue ? 1.0f : -1.0f;
    if (ScrollerRepeatButton(id, decrease, leftButton))
        value -= scrollStepSize * direction;
    if (ScrollerRepeatButton(id, increase, rightButton))
        value += scrollStepSize * direction;
    if (wasMouseUp && CurrentEvent()->get_type() == EventType::Used)
        scrollControlId = 0;
    if (leftValue < rightValue)
        return ClampToRange(value, leftValue, rightValue - size);
    return ClampToRange(value, rightValue, leftValue - size);
}

bool GUI::ScrollerRepeatButton(int32_t scrollerId, Rect rect, GUIStyle* style)
{
    GUIContent::EnsureInitialized();
    if (!DoRepeatButton(rect, GUIContent::none, style, FocusType::Passive))
        return false;
    const bool firstClick = scrollControlId != scrollerId;
    scrollControlId = scrollerId;
    bool result = false;
    if (firstClick)
    {
        nextScrollStepTime = Later(250);
        result = true;
    }
    else if (Now().get_Ticks() >= nextScrollStepTime.get_Ticks())
    {
        nextScrollStepTime = Later(30);
        result = true;
    }
    if (CurrentEvent()->get_type() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return result;
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                             GUIStyle* background)
{
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(scrollViewHint, FocusType::Passive);
    auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<ScrollViewState>()));
    System::Object* object = GUIUtility::GetStateObject(type, id);
    if (object == nullptr || object->klass != TorvicClassOf<ScrollViewState>())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    auto* state = reinterpret_cast<ScrollViewState*>(object);
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect = Rect{viewRect.x, viewRect.y, position.width, position.height};
    scrollViewStates->Push(state);
    Rect clip = position;
    Event* event = CurrentEvent();
    const EventType eventType = event->get_type();
    if (eventType == EventType::Layout)
    {
        for (int32_t hint :
             {sliderHint, repeatButtonHint, repeatButtonHint, sliderHint, repeatButtonHint, repeatButtonHint})
            GUIUtility::GetControlID(hint, FocusType::Passive);
    }
    else if (eventType != EventType::Used)
    {
        GUIStyle* none = GUIStyle::get_none();
        Checked(horizontalScrollbar);
        Checked(verticalScrollbar);
        const auto showHorizontal = [&]
        {
            const float room = horizontalScrollbar->get_fixedHeight() +
                               static_cast<float>(horizontalScrollbar->get_margin()->get_top());
            state->visibleRect.height = position.height - horizontalScrollbar->get_fixedHeight() +
                                        static_cast<float>(horizontalScrollbar->get_margin()->get_top());
            clip.height -= room;
        };
        bool needsH = alwaysShowHorizontal || viewRect.width > clip.width;
        if (needsH)
            showHorizontal();
        const bool needsV = alwaysShowVertical || viewRect.height > clip.height;
        if (needsV)
        {
            const float left = static_cast<float>(verticalScrollbar->get_margin()->get_left());
            state->visibleRect.width = position.width - verticalScrollbar->get_fixedWidth() + left;
            clip.width -= verticalScrollbar->get_fixedWidth() + left;
            if (!needsH && viewRect.width > clip.width)
            {
                showHorizontal();
                needsH = true;
            }
        }
        if (eventType == EventType::Repaint && background != none)
            Checked(background)
                ->Draw(position, GUIContent::none, Contains(position, event->get_mousePosition()), false,
                       needsH && needsV, false);
        if (needsH && horizontalScrollbar != none)
            scrollPosition.x = HorizontalScrollbar(
                Rect{position.x, position.get_yMax() - horizontalScrollbar->get_fixedHeight(), clip.width,
                     horizontalScrollbar->get_fixedHeight()},
                scrollPosition.x, std::min(clip.width, viewRect.width), 0.0f, viewRect.width, horizontalScrollbar);
        else
        {
            ReserveBarIds();
            scrollPosition.x =
                horizontalScrollbar != none
                    ? 0.0f
                    : std::clamp(scrollPosition.x, 0.0f, std::max(viewRect.width - position.width, 0.0f));
        }
        if (needsV && verticalScrollbar != none)
            scrollPosition.y = VerticalScrollbar(
                Rect{clip.get_xMax() + static_cast<float>(verticalScrollbar->get_margin()->get_left()), clip.y,
                     verticalScrollbar->get_fixedWidth(), clip.height},
                scrollPosition.y, std::min(clip.height, viewRect.height), 0.0f, viewRect.height, verticalScrollbar);
        else
        {
            ReserveBarIds();
            scrollPosition.y =
                verticalScrollbar != none
                    ? 0.0f
                    : std::clamp(scrollPosition.y, 0.0f, std::max(viewRect.height - position.height, 0.0f));
        }
    }
    GUIClip::Push(
        clip, Vector2{std::nearbyint(-scrollPosition.x - viewRect.x), std::nearbyint(-scrollPosition.y - viewRect.y)},
        Vector2{0.0f, 0.0f}, false);
    return scrollPosition;
}

void GUI::EndScrollView(bool handleScrollWheel)
{
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    ScrollViewState* state = scrollViewStates->Peek();
    GUIClip::Pop();
    scrollViewStates->Pop();
    Event* event = CurrentEvent();
    if (!handleScrollWheel || event->get_type() != EventType::ScrollWheel ||
        !Contains(state->position, event->get_mousePosition()))
        return;
    const Vector2 delta = event->get_mouseDelta();
    const auto scrolled = [](float at, float step, float content, float visible)
    { return std::max(ClampToRange(at + step * 20.0f, 0.0f, content - visible), 0.0f); };
    state->scrollPosition.x =
        scrolled(state->scrollPosition.x, delta.x, state->viewRect.width, state->visibleRect.width);
    state->scrollPosition.y =
        scrolled(state->scrollPosition.y, delta.y, state->viewRect.height, state->visibleRect.height);
    state->apply = true;
    event->Use();
}

TORVIC_CLASS(kIMGUIAssembly, ScrollViewState, System::Object, "VorunEngine", "ScrollViewState", 0)
{
    using T = ScrollViewState;
    Field("position", &T::position, kTorvicFieldPublic);
    Field("visibleRect", &T::visibleRect, kTorvicFieldPublic);
    Field("viewRect", &T::viewRect, kTorvicFieldPublic);
    Field("scrollPosition", &T::scrollPosition, kTorvicFieldPublic);
    Field("apply", &T::apply, kTorvicFieldPublic);
    Constructor<&T::Construct>();
}

TORVIC_CLASS(kIMGUIAssembly, GUIClip, System::Object, "VorunEngine", "GUIClip", kTorvicTypeAbstract | kTorvicTypeSealed)
{
    using T = GUIClip;
    Method<&T::Push>("Push", kIMGUIInternal);
    Method<&T::Pop>("Pop", kIMGUIInternal);
    Method<&T::INTERNAL_CALL_Internal_Push>("INTERNAL_CALL_Internal_Push", kTorvicMethodPrivate);
    Method<&T::Internal_Pop>("Internal_Pop", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
