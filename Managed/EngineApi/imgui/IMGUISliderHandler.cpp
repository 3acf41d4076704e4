/*
 * Works out a slider's or scroll bar's new value from the current event and draws it. Construct
 * fills the fields, then Handle picks one mouse or repaint method by the event type the control
 * sees, and that method returns the value. A press on the thumb stores a grab point in the
 * control's SliderState, which later drag events measure from. A press on the trough may instead
 * step by pages; OnRepaint then repeats the steps while the control stays hot, paced by the step
 * time and trough side kept in GUI. The geometry methods share one scale, PixelsPerValue, whose
 * sign carries the direction of the range.
 */
#include "Managed/EngineApi/imgui/IMGUISliderHandler.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIControlSupport.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>

namespace Managed::VorunEngine
{
namespace
{
using GUIControlSupport::Contains;
using GUIControlSupport::CurrentEvent;
using GUIControlSupport::Later;

// GUIContent::none is read only after EnsureInitialized, which has to come first for the static to
// be set up.
void DrawWhole(GUIStyle* style, Rect rect, int32_t id)
{
    GUIContent::EnsureInitialized();
    style->DrawForControl(rect, GUIContent::none, id);
}
} // namespace

void SliderHandler::Construct(Rect inPosition, float inValue, float inSize, float inStart, float inEnd,
                              GUIStyle* inSlider, GUIStyle* inThumb, bool inHorizontal, int32_t inControlId)
{
    position = inPosition;
    value = inValue;
    size = inSize;
    start = inStart;
    end = inEnd;
    slider = inSlider;
    thumb = inThumb;
    horizontal = inHorizontal;
    controlId = inControlId;
}

// With either style missing nothing is drawn or handled and the value comes back unchanged, so the
// methods below can use both styles without a check.
float SliderHandler::Handle()
{
    if (slider == nullptr || thumb == nullptr)
        return value;
    switch (CurrentEvent()->GetTypeForControl(controlId))
    {
    case EventType::MouseDown: return OnMouseDown();
    case EventType::MouseUp: return OnMouseUp();
    case EventType::MouseDrag: return OnMouseDrag();
    case EventType::Repaint: return OnRepaint();
    default: return value;
    }
}

// An empty range (start == end) is turned away before any geometry, because PixelsPerValue divides
// by end - start. The trough side is reset to 0 first, and a press that becomes a drag leaves it
// so; OnRepaint reads 0 as "not paging".
float SliderHandler::OnMouseDown()
{
    Event* event = CurrentEvent();
    if (!Contains(position, event->get_mousePosition()) || start == end)
        return value;
    GUI::set_scrollTroughSide(0);
    GUIUtility::set_hotControl(controlId);
    event->Use();
    if (Contains(ThumbHitRect(), event->get_mousePosition()))
    {
        // Grabbing the thumb does not change the value, so it is returned as it came and the GUI
        // is not marked changed; only the grab point starts from the clamped value.
        StartDragging(ClampValue(value));
        return value;
    }
    GUI::set_changed(true);
    if (UsesPageSteps())
    {
        State()->dragging = false;
        // The first repeat waits 250, the later ones in OnRepaint 30, so a short click gives a
        // single page step.
        GUI::set_nextScrollStepTime(Later(250));
        GUI::set_scrollTroughSide(TroughSide());
        return PageStepValue();
    }
    // The drag starts from the unclamped value while the caller gets the clamped one, so later
    // movement is still measured from where the mouse really went down.
    const float v = ValueForMouse();
    StartDragging(v);
    return ClampValue(v);
}

float SliderHandler::OnMouseDrag()
{
    if (GUIUtility::get_hotControl() != controlId)
        return value;
    SliderState* state = State();
    if (!state->dragging)
        return value;
    GUI::set_changed(true);
    CurrentEvent()->Use();
    // Measured from the grab point and not from the last value, so clamping at an end does not
    // build up drift. With grabValue 5, grabMouse 40, the mouse at 60 and 10 pixels per unit the
    // result is 5 + 20 / 10 = 7.
    return ClampValue(state->grabValue + (MouseAlongAxis() - state->grabMouse) / PixelsPerValue());
}

float SliderHandler::OnMouseUp()
{
    if (GUIUtility::get_hotControl() == controlId)
    {
        CurrentEvent()->Use();
        GUIUtility::set_hotControl(0);
    }
    return value;
}

// Drawing comes first; the rest is the auto-repeat of a trough press, which runs only while this
// control is hot and the mouse is still over it.
float SliderHandler::OnRepaint()
{
    DrawWhole(slider, position, controlId);
    if (start != end)
        DrawWhole(thumb, ThumbRect(), controlId);
    const Vector2 mouse = CurrentEvent()->get_mousePosition();
    if (GUIUtility::get_hotControl() != controlId || !Contains(position, mouse) || start == end)
        return value;
    if (Contains(ThumbRect(), mouse))
    {
        // The thumb has reached the mouse. A paging press (side not 0) gives up the hot control,
        // which ends the repeat; a drag has side 0 and keeps it.
        if (GUI::get_scrollTroughSide() != 0)
            GUIUtility::set_hotControl(0);
        return value;
    }
    // Asked for before the time test, so that another repaint follows even when this one is too
    // early to step.
    GUI::InternalRepaintEditorWindow();
    if (GUI::Now().get_Ticks() < GUI::get_nextScrollStepTime().get_Ticks())
        return value;
    // Once the mouse is on the other side of the thumb from where the press began, stepping stops;
    // otherwise the thumb would jump back and forth around the mouse.
    if (TroughSide() != GUI::get_scrollTroughSide())
        return value;
    GUI::set_nextScrollStepTime(Later(30));
    if (UsesPageSteps())
    {
        State()->dragging = false;
        GUI::set_changed(true);
        return PageStepValue();
    }
    return ClampValue(value);
}

// The value marks the thumb's low edge, so the upper limit leaves room for size: with range 0 to
// 100 and size 20, 95 becomes 80. Reversed ranges give the same limits through min and max.
float SliderHandler::ClampValue(float v)
{
    const float low = std::min(start, end);
    const float high = std::max(start, end) - size;
    if (v < low)
        v = low;
    if (v > high)
        v = high;
    return v;
}

float SliderHandler::MouseAlongAxis()
{
    const Vector2 mouse = CurrentEvent()->get_mousePosition();
    return horizontal ? mouse.x - position.x : mouse.y - position.y;
}

// The thumb's fixed size along the axis, or its padding when that is 0. It is the part of the
// drawn thumb that does not depend on size.
float SliderHandler::ThumbSize()
{
    RectOffset* padding = thumb->get_padding();
    if (horizontal)
        return thumb->get_fixedWidth() != 0.0f ? thumb->get_fixedWidth()
                                               : static_cast<float>(padding->get_horizontal());
    return thumb->get_fixedHeight() != 0.0f ? thumb->get_fixedHeight() : static_cast<float>(padding->get_vertical());
}

// The track is the slider less its padding and the thumb's own size. Width 120, padding 10 and
// thumb 10 over 0 to 50 give 100 / 50 = 2; over 50 to 0 they give -2.
float SliderHandler::PixelsPerValue()
{
    RectOffset* padding = slider->get_padding();
    if (horizontal)
        return (position.width - static_cast<float>(padding->get_horizontal()) - ThumbSize()) / (end - start);
    return (position.height - static_cast<float>(padding->get_vertical()) - ThumbSize()) / (end - start);
}

Rect SliderHandler::ThumbRect()
{
    RectOffset* padding = slider->get_padding();
    const float r = PixelsPerValue();
    const float v = ClampValue(value);
    const float left = static_cast<float>(padding->get_left());
    const float top = static_cast<float>(padding->get_top());
    // A reversed range measures from v + size, the end of the thumb nearest start. With r = -2,
    // start 50, v = 10 and size 5, along is (15 - 50) * -2 = 70. The extent subtracts size * r
    // there because r is negative, so it still grows: 10 + 10 = 20.
    const float along = start < end ? (v - start) * r : (v + size - start) * r;
    const float extent = start < end ? size * r + ThumbSize() : ThumbSize() - size * r;
    if (horizontal)
    {
        if (start < end)
            return Rect{along + position.x + left, position.y + top, extent,
                        position.height - static_cast<float>(padding->get_vertical())};
        return Rect{along + position.x + left, position.y, extent, position.height};
    }
    return Rect{position.x + left, along + position.y + top,
                position.width - static_cast<float>(padding->get_horizontal()), extent};
}

// Only the press test uses this larger rectangle; drawing and trough tests keep ThumbRect. A width
// of 4 moves x back by 4 and becomes 12.
Rect SliderHandler::ThumbHitRect()
{
    Rect rect = ThumbRect();
    constexpr float kLeast = 12.0f;
    if (rect.width < kLeast)
    {
        rect.x -= (kLeast - rect.width) * 0.5f;
        rect.width = kLeast;
    }
    if (rect.height < kLeast)
    {
        rect.y -= (kLeast - rect.height) * 0.5f;
        rect.height = kLeast;
    }
    return rect;
}

// The value that centres the thumb on the mouse, not clamped. With size 0, start 0, extent 10, 2
// pixels per unit and the mouse at 35 it is (35 - 5) / 2 = 15.
float SliderHandler::ValueForMouse()
{
    const Rect rect = ThumbRect();
    const float extent = horizontal ? rect.width : rect.height;
    return (MouseAlongAxis() - extent * 0.5f) / PixelsPerValue() + start - size * 0.5f;
}

// Taken relative to position, the same origin as MouseAlongAxis, so PageStepValue can compare the
// two.
float SliderHandler::ThumbFarEdge()
{
    const Rect rect = ThumbRect();
    return horizontal ? rect.x + rect.width - position.x : rect.y + rect.height - position.y;
}

// Only the near edge is compared: a mouse past it gives 1, a mouse on or before it -1.
int32_t SliderHandler::TroughSide()
{
    const Vector2 mouse = CurrentEvent()->get_mousePosition();
    const Rect rect = ThumbRect();
    return (horizontal ? mouse.x > rect.x : mouse.y > rect.y) ? 1 : -1;
}

bool SliderHandler::UsesPageSteps() { return size != 0.0f && GUI::get_usePageScrollbars(); }

// A page is nine tenths of size, so size 20 moves by 18 and keeps some overlap. The sign of d
// follows the range's direction, which makes the thumb move towards the mouse in reversed ranges
// too.
float SliderHandler::PageStepValue()
{
    const float d = (start > end ? -1.0f : 1.0f) * size * 0.9f;
    return ThumbFarEdge() < MouseAlongAxis() ? ClampValue(value + d) : ClampValue(value - d);
}

void SliderHandler::StartDragging(float v)
{
    SliderState* state = State();
    state->grabMouse = MouseAlongAxis();
    state->grabValue = v;
    state->dragging = true;
}

// The state is looked up by type and control id, so it outlives this per-call struct. An object of
// another class under the id raises InvalidCastException instead of being read as a SliderState.
SliderState* SliderHandler::State()
{
    auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<SliderState>()));
    System::Object* state = GUIUtility::GetStateObject(type, controlId);
    if (state != nullptr && state->klass != TorvicClassOf<SliderState>())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    return reinterpret_cast<SliderState*>(state);
}

TORVIC_CLASS(kIMGUIAssembly, SliderState, System::Object, "VorunEngine", "SliderState", 0)
{
    Field("grabMouse", &SliderState::grabMouse, kTorvicFieldPublic);
    Field("grabValue", &SliderState::grabValue, kTorvicFieldPublic);
    Field("dragging", &SliderState::dragging, kTorvicFieldPublic);
    Constructor<&SliderState::Construct>();
}

TORVIC_CLASS(kIMGUIAssembly, SliderHandler, System::ValueType, "VorunEngine", "SliderHandler",
             kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    using T = SliderHandler;
    // The fields are listed in the struct's own order, in keeping with the sequential layout flag
    // above.
    Field("position", &T::position, kTorvicFieldPrivate);
    Field("value", &T::value, kTorvicFieldPrivate);
    Field("size", &T::size, kTorvicFieldPrivate);
    Field("start", &T::start, kTorvicFieldPrivate);
    Field("end", &T::end, kTorvicFieldPrivate);
    Field("slider", &T::slider, kTorvicFieldPrivate);
    Field("thumb", &T::thumb, kTorvicFieldPrivate);
    Field("horizontal", &T::horizontal, kTorvicFieldPrivate);
    Field("controlId", &T::controlId, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::Handle>("Handle", kTorvicMethodPublic);
    Method<&T::OnMouseDown>("OnMouseDown", kTorvicMethodPrivate);
    Method<&T::OnMouseDrag>("OnMouseDrag", kTorvicMethodPrivate);
    Method<&T::OnMouseUp>("OnMouseUp", kTorvicMethodPrivate);
    Method<&T::OnRepaint>("OnRepaint", kTorvicMethodPrivate);
    Method<&T::ClampValue>("ClampValue", kTorvicMethodPrivate);
    Method<&T::MouseAlongAxis>("MouseAlongAxis", kTorvicMethodPrivate);
    Method<&T::ThumbSize>("ThumbSize", kTorvicMethodPrivate);
    Method<&T::PixelsPerValue>("PixelsPerValue", kTorvicMethodPrivate);
    Method<&T::ThumbRect>("ThumbRect", kTorvicMethodPrivate);
    Method<&T::ThumbHitRect>("ThumbHitRect", kTorvicMethodPrivate);
    Method<&T::ValueForMouse>("ValueForMouse", kTorvicMethodPrivate);
    Method<&T::ThumbFarEdge>("ThumbFarEdge", kTorvicMethodPrivate);
    Method<&T::TroughSide>("TroughSide", kTorvicMethodPrivate);
    Method<&T::UsesPageSteps>("UsesPageSteps", kTorvicMethodPrivate);
    Method<&T::PageStepValue>("PageStepValue", kTorvicMethodPrivate);
    Method<&T::StartDragging>("StartDragging", kTorvicMethodPrivate);
    Method<&T::State>("State", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
