/*
 * Handles the fixed-rectangle controls one event at a time: a control takes an id, asks the
 * current event for its type as that id sees it, then changes the hot control, uses the event or
 * draws. The hot control, held by GUIUtility, links a press in one pass to its release in a later
 * one. Labels and plain buttons go straight to the engine, while boxes, repeat buttons and button
 * grids are worked out here. The control hints and the skin are statics set by InitializeStatics,
 * so the methods that read them run class initialisation first.
 */
#include "Managed/EngineApi/imgui/IMGUIGUI.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUISliderHandler.h"
#include "Managed/EngineApi/imgui/IMGUITextEditor.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Managed::VorunEngine
{
namespace
{
// Hashes the label as a managed string. The results are kept in the static hint fields, so the
// hashing and its string allocation happen only during class initialisation.
int32_t Hint(const char* text)
{
    return System::Collections::Generic::TorvicHashCode(torvic_string_new_utf8(text, std::strlen(text)));
}

// Half-open test: the left and top edges count as inside, the right and bottom ones do not. With x
// 0 and width 10, 0 is inside and 10 is not, so two cells that share an edge never both claim a
// point. A zero or negative size contains nothing.
bool ContainsPoint(const Rect& rect, const Vector2& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

// Unwraps the style for the engine calls, which take the native pointer. A null style raises here,
// before the pointer is read.
void* NativeStyle(GUIStyle* style)
{
    if (style == nullptr)
        TorvicRaiseNullReference();
    return style->nativePtr;
}

// A missing skin raises as the managed member access would.
GUISkin* CurrentSkin()
{
    GUISkin* skin = GUI::get_skin();
    if (skin == nullptr)
        TorvicRaiseNullReference();
    return skin;
}

// Event::get_current is null until the engine first makes the master event current, so the
// controls fetch the event through this check instead of dereferencing it directly.
Event* Current()
{
    Event* event = Event::get_current();
    if (event == nullptr)
        TorvicRaiseNullReference();
    return event;
}

int32_t MarginLeft(GUIStyle* style) { return style->get_margin()->get_left(); }
int32_t MarginRight(GUIStyle* style) { return style->get_margin()->get_right(); }
} // namespace

// Runs as the managed static constructor and overwrites the in-class zero values. Until it has
// run, the hints are all 0 and there is no scroll view stack to push to.
void GUI::InitializeStatics()
{
    scrollStepSize = 10.0f;
    scrollControlId = 0;
    hotTextField = -1;
    boxHint = Hint("GUI box");
    repeatButtonHint = Hint("GUI repeat button");
    buttonGridHint = Hint("GUI button grid");
    sliderHint = Hint("GUI slider");
    scrollViewHint = Hint("GUI scroll view");
    scrollTroughSide = 0;
    // Goes through s_Clock, so a test's clock affects this first value only if it is installed
    // before the class is initialised.
    nextScrollStepTime = Now();
    s_Skin = nullptr;
    scrollViewStates = System::Collections::Generic::Stack<ScrollViewState*>::New();
}

void GUI::set_color(Color value) { INTERNAL_set_color(value); }

// The reference is to set_color's own parameter copy, so the address handed to the engine is valid
// only for the length of the call.
void GUI::INTERNAL_set_color(Color& value)
{
    static std::atomic<void (*)(Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUI::INTERNAL_set_color(VorunEngine.Color&)")(&value);
}

void GUI::set_changed(bool value)
{
    static std::atomic<void (*)(bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUI::set_changed(System.Boolean)")(value);
}

bool GUI::get_enabled()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUI::get_enabled()")();
}

void GUI::set_enabled(bool value)
{
    static std::atomic<void (*)(bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUI::set_enabled(System.Boolean)")(value);
}

GUISkin* GUI::get_skin()
{
    // Initialisation has to come before s_Skin is read or stored: InitializeStatics sets it to
    // null and would otherwise wipe out a skin chosen earlier.
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    // A pass starts without a skin; the default one becomes current on first use.
    if (s_Skin == nullptr)
        DoSetSkin(nullptr);
    return s_Skin;
}

void GUI::set_skin(GUISkin* value)
{
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    DoSetSkin(value);
}

void GUI::DoSetSkin(GUISkin* newSkin)
{
    // The conversion is false for a destroyed skin as well as for null, so a plain pointer test
    // would not be enough here.
    if (!VorunEngine::Object::op_Implicit(newSkin))
        newSkin = GUIUtility::GetDefaultSkin();
    s_Skin = newSkin;
    // The default skin can be null too. s_Skin then stays null and CurrentSkin raises for the
    // controls that need a style from it.
    if (newSkin != nullptr)
        newSkin->MakeCurrent();
}

void GUI::SetNextControlName(TorvicString* name)
{
    static std::atomic<void (*)(TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUI::SetNextControlName(System.String)")(name);
}

bool GUI::get_usePageScrollbars()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUI::get_usePageScrollbars()")();
}

void GUI::InternalRepaintEditorWindow()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, "VorunEngine.GUI::InternalRepaintEditorWindow()")();
}

// Reads none of this class's statics, so unlike BoxWithStyle it needs no class initialisation. The
// style is checked and unwrapped before the engine call.
void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    DoLabel(position, content, NativeStyle(style));
}

void GUI::Box(Rect position, TorvicString* text)
{
    GUIContent* content = GUIContent::Temp(text);
    BoxWithStyle(position, content, CurrentSkin()->get_box());
}

void GUI::BoxWithStyle(Rect position, GUIContent* content, GUIStyle* style)
{
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    // The id is taken on every event, not just on repaint, so that the sequence of ids stays the
    // same from one pass to the next.
    const int32_t id = GUIUtility::GetControlID(boxHint, FocusType::Passive);
    if (style == nullptr)
        TorvicRaiseNullReference();
    if (Current()->get_type() == EventType::Repaint)
        style->DrawForControl(position, content, id);
}

bool GUI::Button(Rect position, TorvicString* text)
{
    GUIContent* content = GUIContent::Temp(text);
    return ButtonWithStyle(position, content, CurrentSkin()->get_button());
}

bool GUI::ButtonWithStyle(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    return DoButton(position, content, NativeStyle(style));
}

// The press only makes the button hot and returns false. While it stays hot, each repaint with the
// pointer over it returns true, and so does a release over it. A caller can therefore get true
// many times for one press.
bool GUI::DoRepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focus)
{
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlIDForRect(repeatButtonHint, focus, position);
    Event* event = Current();
    switch (event->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (ContainsPoint(position, event->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            event->Use();
        }
        return false;
    case EventType::MouseUp:
        // Only the button that took the press reacts to the release. It gives up the hot control
        // even when the pointer has moved off, in which case the result is false.
        if (GUIUtility::get_hotControl() != id)
            return false;
        GUIUtility::set_hotControl(0);
        event->Use();
        return ContainsPoint(position, event->get_mousePosition());
    case EventType::Repaint:
        if (style == nullptr)
            TorvicRaiseNullReference();
        style->DrawForControl(position, content, id);
        return id == GUIUtility::get_hotControl() && ContainsPoint(position, event->get_mousePosition());
    default: return false;
    }
}

// A null style falls back to the skin's button style, and the same style then serves the first,
// middle and last cells.
int32_t GUI::ButtonGrid(Rect position, int32_t selected, TorvicArrayOf<GUIContent*>* contents, int32_t xCount,
                        GUIStyle* style)
{
    if (style == nullptr)
        style = CurrentSkin()->get_button();
    return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
}

int32_t GUI::DoButtonGrid(Rect position, int32_t selected, TorvicArrayOf<GUIContent*>* contents, int32_t xCount,
                          GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle)
{
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    // A null array counts as empty. Both early returns hand back selected unchanged and keep a
    // zero xCount away from the divisions below.
    const int32_t count = contents != nullptr ? TorvicArrayLength(contents) : 0;
    if (count == 0)
        return selected;
    if (xCount <= 0)
    {
        const char text[] = "A button grid needs a positive number of columns.";
        Debug::LogWarning(reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, sizeof(text) - 1)));
        return selected;
    }
    // Rounds up without adding to count first, which could overflow: 7 cells in 3 columns give 2
    // full rows plus 1, so 3.
    const int32_t rows = count / xCount + (count % xCount != 0 ? 1 : 0);
    const int32_t spacingX = CalcGridSpacing(xCount, firstStyle, midStyle, lastStyle);
    RectOffset* margin = style->get_margin();
    const int32_t spacingY = std::max(margin->get_top(), margin->get_bottom());
    // A fixed size in the style wins over the rectangle. Otherwise the gaps are taken off first:
    // width 320 with 20 of spacing in 3 columns gives cells 100 wide.
    const float cellWidth = style->get_fixedWidth() != 0.0f
                                ? style->get_fixedWidth()
                                : (position.width - static_cast<float>(spacingX)) / static_cast<float>(xCount);
    const float cellHeight =
        style->get_fixedHeight() != 0.0f
            ? style->get_fixedHeight()
            : (position.height - static_cast<float>(spacingY * (rows - 1))) / static_cast<float>(rows);
    TorvicArrayOf<Rect>* rects =
        CalcGridCellRects(position, count, xCount, cellWidth, cellHeight, style, firstStyle, midStyle, lastStyle);

    Event* event = Current();
    GUIStyle* selectedStyle = nullptr;
    int32_t selectedId = 0;
    // Hover shows only when this cell is hot, or when the GUI is enabled and no control is hot, so
    // other cells do not light up while one is held. Captures are by reference, which is fine as
    // the lambda is used only within this call.
    const auto drawCell = [&](int32_t i, int32_t id, GUIStyle* cellStyle, bool on)
    {
        const Rect rect = TorvicArrayAt(rects, i);
        const bool over = ContainsPoint(rect, event->get_mousePosition());
        const bool hot = GUIUtility::get_hotControl() == id;
        const bool enabled = get_enabled();
        cellStyle->Draw(rect, TorvicArrayAt(contents, i),
                        over && (hot || (enabled && GUIUtility::get_hotControl() == 0)), enabled && hot, on, false);
    };
    for (int32_t i = 0; i < count; ++i)
    {
        const Rect rect = TorvicArrayAt(rects, i);
        const int32_t id = GUIUtility::GetControlIDForRect(buttonGridHint, FocusType::Passive, rect);
        // Remembered because the selected cell is drawn after the loop, when its id is no longer
        // at hand.
        if (i == selected)
            selectedId = id;
        switch (event->GetTypeForControl(id))
        {
        case EventType::MouseDown:
            if (ContainsPoint(rect, event->get_mousePosition()))
            {
                GUIUtility::set_hotControl(id);
                event->Use();
            }
            break;
        case EventType::MouseDrag:
            // Dragging changes nothing in the grid, but the cell that holds the mouse uses the
            // event so that controls handled later do not react to it.
            if (GUIUtility::get_hotControl() == id)
                event->Use();
            break;
        case EventType::MouseUp:
            // The hot cell decides the result, not the pointer's position: the index returned is
            // the cell that was pressed. set_changed is called even if that cell was already
            // selected.
            if (GUIUtility::get_hotControl() == id)
            {
                GUIUtility::set_hotControl(0);
                event->Use();
                set_changed(true);
                return i;
            }
            break;
        case EventType::Repaint:
        {
            // The style follows the index in the whole grid: of 5 cells, 0 takes firstStyle, 1 to
            // 3 midStyle and 4 lastStyle. A single cell takes the plain style.
            GUIStyle* cellStyle = count == 1 ? style : i == 0 ? firstStyle : i == count - 1 ? lastStyle : midStyle;
            if (i == selected)
                selectedStyle = cellStyle;
            else
                drawCell(i, id, cellStyle, false);
            if (ContainsPoint(rect, event->get_mousePosition()))
            {
                GUIUtility::set_mouseUsed(true);
                GUIContent* cell = TorvicArrayAt(contents, i);
                // A null cell a script put in the contents raises, as the managed member access would.
                if (cell == nullptr)
                    TorvicRaiseNullReference();
                // An empty tooltip is skipped instead of being passed on, so a cell without one
                // makes no tooltip call at all.
                TorvicString* tooltip = cell->get_tooltip();
                if (tooltip != nullptr && tooltip->length != 0)
                    GUIStyle::SetMouseTooltip(tooltip, rect);
            }
            break;
        }
        default: break;
        }
    }
    // Drawing the selected cell last puts it above neighbours it may overlap. selectedStyle is set
    // only on repaint and only when selected is a valid index, so a value such as -1 draws no cell
    // as selected.
    if (selectedStyle != nullptr)
        drawCell(selected, selectedId, selectedStyle, true);
    return selected;
}

// Adds up the horizontal gaps of one row, each being the larger of the two facing margins, not
// their sum. With 5 columns and every margin 4, the first and last gaps give 8 and the two between
// middle cells 8 more, so 16. Two columns have one gap, from first to last, and a single column
// has none.
int32_t GUI::CalcGridSpacing(int32_t xCount, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle)
{
    if (xCount < 2)
        return 0;
    if (xCount == 2)
        return std::max(MarginRight(firstStyle), MarginLeft(lastStyle));
    const int32_t midMargin = std::max(MarginLeft(midStyle), MarginRight(midStyle));
    return std::max(MarginRight(firstStyle), MarginLeft(midStyle)) +
           std::max(MarginRight(midStyle), MarginLeft(lastStyle)) + midMargin * (xCount - 3);
}

// Lays the cells out row by row from the top left. x and y advance unrounded and only the stored
// rectangles are rounded horizontally, so rounding errors do not build up along a row.
TorvicArrayOf<Rect>* GUI::CalcGridCellRects(Rect position, int32_t count, int32_t xCount, float cellWidth,
                                            float cellHeight, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                                            GUIStyle* lastStyle)
{
    auto* rects = System::Collections::Generic::TorvicNewArrayOf<Rect>(count);
    float x = position.x;
    float y = position.y;
    int32_t column = 0;
    GUIStyle* current = count == 1 ? style : firstStyle;
    RectOffset* margin = style->get_margin();
    const int32_t rowSpacing = std::max(margin->get_top(), margin->get_bottom());
    for (int32_t i = 0; i < count; ++i)
    {
        Rect rect{x, y, cellWidth, cellHeight};
        // Neighbouring cells meet on whole units: both edges are rounded half to even.
        rect.width = std::nearbyint(rect.x + rect.width) - std::nearbyint(rect.x);
        rect.x = std::nearbyint(rect.x);
        TorvicArrayAt(rects, i) = rect;
        GUIStyle* next = i == count - 2 || i == xCount - 2 ? lastStyle : midStyle;
        if (++column < xCount)
        {
            // The step is the cell plus the larger facing margin: width 100 with margins 4 and 6
            // moves x by 106.
            x += cellWidth + static_cast<float>(std::max(MarginRight(current), MarginLeft(next)));
            current = next;
        }
        else
        {
            // A full row returns to the left edge and starts again with firstStyle, whose right
            // margin sets the next row's first gap.
            x = position.x;
            y += cellHeight + static_cast<float>(rowSpacing);
            current = firstStyle;
            column = 0;
        }
    }
    return rects;
}

// The handler lives on the stack for this one event, so nothing stored in it carries over to the
// next call. The id must be settled before Construct, which receives it.
float GUI::Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb,
                  bool horiz, int32_t id)
{
    torvic_class_init(TorvicClassOf<GUI>());
    GUIUtility::CheckOnGUI();
    if (id == 0)
        id = GUIUtility::GetControlIDForRect(sliderHint, FocusType::Passive, position);
    SliderHandler handler{};
    handler.Construct(position, value, size, start, end, slider, thumb, horiz, id);
    return handler.Handle();
}

void GUI::DoLabel(Rect position, GUIContent* content, void* style) { INTERNAL_CALL_DoLabel(position, content, style); }

bool GUI::DoButton(Rect position, GUIContent* content, void* style)
{
    return INTERNAL_CALL_DoButton(position, content, style);
}

void GUI::INTERNAL_CALL_DoLabel(Rect& position, GUIContent* content, void* style)
{
    static std::atomic<void (*)(Rect*, GUIContent*, void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUI::INTERNAL_CALL_DoLabel(VorunEngine.Rect&,VorunEngine.GUIContent,"
                             "System.IntPtr)")(&position, content, style);
}

bool GUI::INTERNAL_CALL_DoButton(Rect& position, GUIContent* content, void* style)
{
    static std::atomic<bool (*)(Rect*, GUIContent*, void*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUI::INTERNAL_CALL_DoButton(VorunEngine.Rect&,VorunEngine.GUIContent,"
                                    "System.IntPtr)")(&position, content, style);
}

TORVIC_CLASS(kIMGUIAssembly, GUI, System::Object, "VorunEngine", "GUI", kIMGUIClass)
{
    using T = GUI;
    StaticField("scrollStepSize", &T::scrollStepSize, kTorvicFieldPrivate);
    StaticField("scrollControlId", &T::scrollControlId, kTorvicFieldPrivate);
    StaticField("hotTextField", &T::hotTextField, kTorvicFieldPrivate);
    StaticField("boxHint", &T::boxHint, kTorvicFieldPrivate);
    StaticField("repeatButtonHint", &T::repeatButtonHint, kTorvicFieldPrivate);
    StaticField("buttonGridHint", &T::buttonGridHint, kTorvicFieldPrivate);
    StaticField("sliderHint", &T::sliderHint, kTorvicFieldPrivate);
    StaticField("scrollViewHint", &T::scrollViewHint, kTorvicFieldPrivate);
    StaticField("scrollTroughSide", &T::scrollTroughSide, kTorvicFieldPrivate);
    StaticField("nextScrollStepTime", &T::nextScrollStepTime, kTorvicFieldPrivate);
    StaticField("s_Skin", &T::s_Skin, kTorvicFieldPrivate);
    StaticField("scrollViewStates", &T::scrollViewStates, kIMGUIInternalField);
    // Ties InitializeStatics to class initialisation, which is what the torvic_class_init calls
    // above rely on to fill the hints.
    StaticConstructor<&T::InitializeStatics>();
    Method<&T::CallWindowDelegate>("CallWindowDelegate", kTorvicMethodPublic);
    Method<&T::set_color>("set_color", kIMGUIAccessor);
    Method<&T::set_changed>("set_changed", kIMGUIAccessor);
    Method<&T::get_enabled>("get_enabled", kIMGUIAccessor);
    Method<&T::set_enabled>("set_enabled", kIMGUIAccessor);
    Method<&T::get_skin>("get_skin", kIMGUIAccessor);
    Method<&T::set_skin>("set_skin", kIMGUIAccessor);
    Method<&T::DoSetSkin>("DoSetSkin", kIMGUIInternal);
    Method<&T::get_nextScrollStepTime>("get_nextScrollStepTime", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::set_nextScrollStepTime>("set_nextScrollStepTime", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::get_scrollTroughSide>("get_scrollTroughSide", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::set_scrollTroughSide>("set_scrollTroughSide", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::SetNextControlName>("SetNextControlName", kTorvicMethodPublic);
    Method<&T::get_usePageScrollbars>("get_usePageScrollbars", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::InternalRepaintEditorWindow>("InternalRepaintEditorWindow", kIMGUIInternal);
    Method<&T::Label>("Label", kTorvicMethodPublic);
    Method<&T::Box>("Box", kTorvicMethodPublic);
    // Registered under the same managed name as the text version. The C++ names differ, which lets
    // each overload be named here without a cast; Button and DoTextField are handled the same way.
    Method<&T::BoxWithStyle>("Box", kTorvicMethodPublic);
    Method<&T::Button>("Button", kTorvicMethodPublic);
    Method<&T::ButtonWithStyle>("Button", kTorvicMethodPublic);
    Method<&T::DoRepeatButton>("DoRepeatButton", kIMGUIInternal);
    Method<&T::ButtonGrid>("ButtonGrid", kIMGUIInternal);
    Method<&T::DoButtonGrid>("DoButtonGrid", kIMGUIInternal);
    Method<&T::CalcGridSpacing>("CalcGridSpacing", kIMGUIInternal);
    Method<&T::CalcGridCellRects>("CalcGridCellRects", kIMGUIInternal);
    Method<&T::Slider>("Slider", kTorvicMethodPublic);
    Method<&T::HorizontalScrollbar>("HorizontalScrollbar", kTorvicMethodPublic);
    Method<&T::VerticalScrollbar>("VerticalScrollbar", kTorvicMethodPublic);
    Method<&T::Scroller>("Scroller", kIMGUIInternal);
    Method<&T::ScrollerRepeatButton>("ScrollerRepeatButton", kIMGUIInternal);
    Method<&T::BeginScrollView>("BeginScrollView", kTorvicMethodPublic);
    Method<&T::EndScrollView>("EndScrollView", kTorvicMethodPublic);
    Method<&T::DoTextField>("DoTextField", kIMGUIInternal);
    Method<&T::DoTextFieldSecure>("DoTextField", kIMGUIInternal);
    Method<&T::DoTextFieldMasked>("DoTextField", kIMGUIInternal);
    Method<&T::HandleTextFieldDesktop>("HandleTextFieldDesktop", kTorvicMethodPrivate);
    Method<&T::HandleTextFieldTouch>("HandleTextFieldTouch", kTorvicMethodPrivate);
    Method<&T::MaskedText>("MaskedText", kIMGUIInternal);
    Method<&T::INTERNAL_set_color>("INTERNAL_set_color", kTorvicMethodPrivate);
    Method<&T::DoLabel>("DoLabel", kIMGUIInternal);
    Method<&T::DoButton>("DoButton", kIMGUIInternal);
    Method<&T::INTERNAL_CALL_DoLabel>("INTERNAL_CALL_DoLabel", kTorvicMethodPrivate);
    Method<&T::INTERNAL_CALL_DoButton>("INTERNAL_CALL_DoButton", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
