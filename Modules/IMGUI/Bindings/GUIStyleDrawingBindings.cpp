// The engine side of VorunEngine.GUIStyle's drawing, text-editing marks and measurements: each
// takes the native record (by pointer) and the managed content, and works on the current
// display's GUI state. A null record raises "GetRef". Without a loaded GUI nothing is drawn and
// measurements are zero. Main thread.
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Modules/IMGUI/Bindings/GUIContentArgument.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUIControls.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
namespace Api = Managed::VorunEngine;
using Obj = ScriptingObjectPtr;

// The managed records share the native layouts.
static_assert(sizeof(Api::Rect) == sizeof(Rectf) && sizeof(Api::Color) == sizeof(ColorRGBAf) &&
              sizeof(Api::Vector2) == sizeof(Vector2f));

// Takes the bare record pointer, not the wrapper, so GetNativeHandleOrRaise can't be used and the
// null test is made here. Null is the only sign of a released record, which works because the
// style's Cleanup clears nativePtr.
const GUIStyle& DrawnStyle(void* style)
{
    // The raise has to leave the function, since the next statement dereferences the pointer.
    if (style == nullptr)
        RaiseNullException("GetRef");
    return *static_cast<const GUIStyle*>(style);
}
// Reinterprets in place, without a copy. The assertion above compares sizes only, so the order of
// the fields has to be kept equal by hand. It is needed for values embedded in an argument record;
// calls with a separate rect already declare it as Rectf.
const Rectf& AsRect(const Api::Rect& rect) { return *reinterpret_cast<const Rectf*>(&rect); }
const ColorRGBAf& AsColor(const Api::Color& color) { return *reinterpret_cast<const ColorRGBAf*>(&color); }

void Draw(Obj content, const Api::Internal_DrawArguments* arguments)
{
    // The style is checked first, here and in each function below, so a released record raises
    // whether or not a GUI is loaded, and before the content is converted.
    const GUIStyle& style = DrawnStyle(arguments->target);
    const GUIContent native = GUIContentArgument(content);
    // With no state there is nothing to draw on, and the call returns quietly. The record's flags
    // are numbers, hence the comparisons with 0.
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        style.Draw(*state, AsRect(arguments->position), native, arguments->isHover != 0, arguments->isActive != 0,
                   arguments->on != 0, arguments->hasKeyboardFocus != 0);
}
void DrawWithControlID(void* style, const Rectf* rect, Obj content, int32_t controlID, bool on)
{
    // The caller passes only the control's ID and the on flag; hover, active and focus are not
    // among the arguments as they are in Draw.
    const GUIStyle& native = DrawnStyle(style);
    const GUIContent argument = GUIContentArgument(content);
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        native.DrawWithControlID(*state, *rect, argument, controlID, on);
}
void DrawWithTextSelection(Obj content, const Api::Internal_DrawWithTextSelectionArguments* arguments)
{
    // Takes the same record fields as Draw, plus the two ends of the selection and the colours of
    // cursor and selection. firstPos and lastPos are passed on as they come, with no ordering or
    // range check at this level.
    const GUIStyle& style = DrawnStyle(arguments->target);
    const GUIContent native = GUIContentArgument(content);
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        style.DrawWithTextSelection(*state, AsRect(arguments->position), native, arguments->isHover != 0,
                                    arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0,
                                    arguments->drawSelectionAsComposition != 0, arguments->firstPos, arguments->lastPos,
                                    AsColor(arguments->cursorColor), AsColor(arguments->selectionColor));
}
void DrawCursor(void* style, const Rectf* rect, Obj content, int32_t position, const ColorRGBAf* color)
{
    const GUIStyle& native = DrawnStyle(style);
    const GUIContent argument = GUIContentArgument(content);
    // The colour is read only once a state exists; position goes to the style unchecked.
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        native.DrawCursor(*state, *rect, argument, position, *color);
}
void GetCursorPixelPosition(void* style, const Rectf* rect, Obj content, int32_t index, Vector2f* result)
{
    const GUIStyle& native = DrawnStyle(style);
    const GUIContent argument = GUIContentArgument(content);
    // Measuring only reads the state, so it is held as const here and in the functions below,
    // unlike in the drawing calls.
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    *result = state != nullptr ? native.GetCursorPixelPosition(*state, *rect, argument, index) : Vector2f(0.0f, 0.0f);
}
int32_t GetCursorStringIndex(void* style, const Rectf* rect, Obj content, const Vector2f* point)
{
    const GUIStyle& native = DrawnStyle(style);
    const GUIContent argument = GUIContentArgument(content);
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    // Index 0 is also a valid answer for a point at the start of the text, so a caller can't tell
    // a missing GUI from it.
    return state != nullptr ? native.GetCursorStringIndex(*state, *rect, argument, *point) : 0;
}
// The size goes out through result, which is written on both paths; the caller never sees an unset
// vector.
void CalcSize(void* style, Obj content, Vector2f* result)
{
    const GUIStyle& native = DrawnStyle(style);
    const GUIContent argument = GUIContentArgument(content);
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    *result = state != nullptr ? native.CalcSize(*state, argument) : Vector2f(0.0f, 0.0f);
}
void CalcSizeWithConstraints(void* style, Obj content, const Vector2f* constraints, Vector2f* result)
{
    // constraints is dereferenced only when there is a state; the limits are applied by the native
    // style, not here.
    const GUIStyle& native = DrawnStyle(style);
    const GUIContent argument = GUIContentArgument(content);
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    *result = state != nullptr ? native.CalcSizeWithConstraints(*state, argument, *constraints) : Vector2f(0.0f, 0.0f);
}
float CalcHeight(void* style, Obj content, float width)
{
    const GUIStyle& native = DrawnStyle(style);
    const GUIContent argument = GUIContentArgument(content);
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    // width is the room offered to the content; without a state it is ignored and the height is 0.
    return state != nullptr ? native.CalcHeight(*state, argument, width) : 0.0f;
}
void CalcMinMaxWidth(void* style, Obj content, float* minWidth, float* maxWidth)
{
    const GUIStyle& native = DrawnStyle(style);
    const GUIContent argument = GUIContentArgument(content);
    *minWidth = 0.0f;
    *maxWidth = 0.0f;
    // Both outputs were set to zero above because this call is skipped without a state. With one,
    // the style writes the two widths through the references it gets.
    if (const DisplayGUIState* state = GetCurrentDisplayGUIState())
        native.CalcMinMaxWidth(*state, argument, *minWidth, *maxWidth);
}

// Here the class name is part of the prefix: "Internal_Draw" becomes
// "VorunEngine.GUIStyle::Internal_Draw". The #undef after the table ends the macro's reach.
#define VORUN_STYLE_CALL(name, function)                                                                               \
    {                                                                                                                  \
        "VorunEngine.GUIStyle::" name, reinterpret_cast<const void*>(&function)                                        \
    }
// The entries named INTERNAL_CALL_ are the ones that take a rect or the constraints through a
// const pointer. The others take an argument record or plain values, and CalcSize and
// CalcMinMaxWidth write through output pointers.
const InternalCallDefinition kStyleDrawingCalls[] = {
    VORUN_STYLE_CALL("Internal_Draw", Draw),
    VORUN_STYLE_CALL("INTERNAL_CALL_Internal_Draw2", DrawWithControlID),
    VORUN_STYLE_CALL("Internal_DrawWithTextSelection", DrawWithTextSelection),
    VORUN_STYLE_CALL("INTERNAL_CALL_Internal_DrawCursor", DrawCursor),
    VORUN_STYLE_CALL("INTERNAL_CALL_Internal_GetCursorPixelPosition", GetCursorPixelPosition),
    VORUN_STYLE_CALL("INTERNAL_CALL_Internal_GetCursorStringIndex", GetCursorStringIndex),
    VORUN_STYLE_CALL("Internal_CalcSize", CalcSize),
    VORUN_STYLE_CALL("INTERNAL_CALL_Internal_CalcSizeWithConstraints", CalcSizeWithConstraints),
    VORUN_STYLE_CALL("Internal_CalcHeight", CalcHeight),
    VORUN_STYLE_CALL("Internal_CalcMinMaxWidth", CalcMinMaxWidth),
};
#undef VORUN_STYLE_CALL
// Has to follow the array it is built from, as the initialisation order within a source file is
// the order of definition.
const InternalCallTable g_StyleDrawingCalls(0, kStyleDrawingCalls, std::size(kStyleDrawingCalls));
} // namespace
