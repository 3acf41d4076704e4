// VorunEngine.GUIStyle's measurements, caret mappings and text-editing drawing: the native
// calls with the style's record, and the blinking caret colour from the current skin.
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISettings.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>
#include <cmath>

namespace Managed::VorunEngine
{
// The result starts at zero and the internal call writes it through the reference. nativePtr tells
// the native side which style's record to measure with.
Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    Vector2 size{};
    Internal_CalcSize(nativePtr, content, size);
    return size;
}

// constraints arrives by value, so the reference handed down points at this method's own copy and
// the caller's vector cannot change.
Vector2 GUIStyle::CalcSizeWithConstraints(GUIContent* content, Vector2 constraints)
{
    Vector2 size{};
    INTERNAL_CALL_Internal_CalcSizeWithConstraints(nativePtr, content, constraints, size);
    return size;
}

float GUIStyle::CalcHeight(GUIContent* content, float width) { return Internal_CalcHeight(nativePtr, content, width); }

// One internal call yields both widths and writes them straight into the caller's variables.
void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    Internal_CalcMinMaxWidth(nativePtr, content, minWidth, maxWidth);
}

// Maps a character index to a point, while GetCursorStringIndex maps a point back to an index. The
// two results correspond only if both are given the same rectangle and content.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex)
{
    Vector2 result{};
    INTERNAL_CALL_Internal_GetCursorPixelPosition(nativePtr, position, content, cursorStringIndex, result);
    return result;
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition)
{
    return INTERNAL_CALL_Internal_GetCursorStringIndex(nativePtr, position, content, cursorPixelPosition);
}

// The flash speed is the length in seconds of one blink cycle, and the caret shows during its
// first half. With a speed of 2, an elapsed time of 4.5 leaves t = 0.5 and a ratio of 0.25, so the
// cursor colour is returned; an elapsed time of 5.5 leaves t = 1.5 and a ratio of 0.75, so the
// caret is hidden.
Color GUIStyle::CaretColor()
{
    GUISettings* settings = GUI::get_skin()->get_settings();
    const float speed = settings->get_cursorFlashSpeed();
    const float t = std::fmod(Time::get_realtimeSinceStartup() - Internal_GetCursorFlashOffset(), speed);
    // A speed of 0 means a steady caret and needs its own test: std::fmod with a zero divisor
    // gives NaN, every "less than" against NaN is false, and the caret would stay hidden.
    if (speed == 0.0f || t / speed < 0.5f)
        return settings->get_cursorColor();
    // Hiding is done with alpha 0 rather than by skipping the draw, so callers issue the same
    // drawing call in both halves of the cycle.
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

void GUIStyle::DrawCursor(Rect position, GUIContent* content, int32_t controlId, int32_t character)
{
    Event* current = Event::get_current();
    // A missing event is tolerated here and simply draws nothing, whereas
    // DrawWithTextSelectionFull raises for it.
    if (current == nullptr || current->get_type() != EventType::Repaint)
        return;
    Color color = CaretColor();
    INTERNAL_CALL_Internal_DrawCursor(nativePtr, position, content, character, color);
}

// Reduces the control id to the two flags the full version takes: active means the control holds
// the mouse, focus means it holds the keyboard.
void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlId,
                                     int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                     bool drawSelectionAsComposition)
{
    const bool isActive = controlId == GUIUtility::get_hotControl();
    // Holding the keyboard is not enough; with drawKeyboardFocus off, the text is drawn as if
    // unfocused.
    const bool hasKeyboardFocus = controlId == GUIUtility::get_keyboardControl() && drawKeyboardFocus;
    DrawWithTextSelectionFull(position, content, isActive, hasKeyboardFocus, firstSelectedCharacter,
                              lastSelectedCharacter, drawSelectionAsComposition);
}

// Gathers everything the native drawing needs into one argument block. There is no test of the
// event type here, so choosing the moment to draw is left to the caller.
void GUIStyle::DrawWithTextSelectionFull(Rect position, GUIContent* content, bool isActive, bool hasKeyboardFocus,
                                         int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                         bool drawSelectionAsComposition)
{
    Event* current = Event::get_current();
    // The hover flag below reads the mouse position from this event, so a null one has to raise
    // before the block is built.
    if (current == nullptr)
        TorvicRaiseNullReference();
    const Color caret = CaretColor();
    // The values are matched to the fields by position, in the order in which the fields are
    // registered at the end of the file. Swapping two neighbours of the same type, such as the
    // first and last selected character, would still compile and quietly draw the wrong thing.
    // Flags are passed as 1 or 0, and "on" is 0 for each text drawn this way.
    Internal_DrawWithTextSelectionArguments arguments{nativePtr,
                                                      position,
                                                      firstSelectedCharacter,
                                                      lastSelectedCharacter,
                                                      caret,
                                                      GUI::get_skin()->get_settings()->get_selectionColor(),
                                                      position.Contains(current->get_mousePosition()) ? 1 : 0,
                                                      isActive ? 1 : 0,
                                                      0,
                                                      hasKeyboardFocus ? 1 : 0,
                                                      drawSelectionAsComposition ? 1 : 0};
    Internal_DrawWithTextSelection(content, arguments);
}

void GUIStyle::Internal_CalcSize(void* target, GUIContent* content, Vector2& size)
{
    // The slot's function type must agree with the signature string, as the compiler cannot
    // compare them: System.IntPtr stands for void*, a class for a pointer to it, and a trailing &
    // for a pointer to the value.
    static std::atomic<void (*)(void*, GUIContent*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::Internal_CalcSize(System.IntPtr,VorunEngine.GUIContent,"
                             "VorunEngine.Vector2&)")(target, content, &size);
}

void GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* target, GUIContent* content, Vector2& constraints,
                                                              Vector2& size)
{
    static std::atomic<void (*)(void*, GUIContent*, Vector2*, Vector2*)> slot;
    // The INTERNAL_CALL_ prefix is part of the name being looked up, so the string has to keep it.
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,"
                             "VorunEngine.GUIContent,VorunEngine.Vector2&,VorunEngine.Vector2&)")(target, content,
                                                                                                  &constraints, &size);
}

float GUIStyle::Internal_CalcHeight(void* target, GUIContent* content, float width)
{
    static std::atomic<float (*)(void*, GUIContent*, float)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,VorunEngine.GUIContent,System.Single)")(
        target, content, width);
}

void GUIStyle::Internal_CalcMinMaxWidth(void* target, GUIContent* content, float& minWidth, float& maxWidth)
{
    // Here the two System.Single& entries correspond to the two float* parameters, minimum first.
    static std::atomic<void (*)(void*, GUIContent*, float*, float*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,VorunEngine.GUIContent,"
                             "System.Single&,System.Single&)")(target, content, &minWidth, &maxWidth);
}

void GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, Rect& position, GUIContent* content,
                                                             int32_t cursorStringIndex, Vector2& result)
{
    static std::atomic<void (*)(void*, Rect*, GUIContent*, int32_t, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,"
                             "VorunEngine.Rect&,VorunEngine.GUIContent,System.Int32,VorunEngine.Vector2&)")(
        target, &position, content, cursorStringIndex, &result);
}

int32_t GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(void* target, Rect& position, GUIContent* content,
                                                              Vector2& cursorPixelPosition)
{
    // The rectangle and the point both travel by address, but the index comes back as the return
    // value rather than through an extra reference.
    static std::atomic<int32_t (*)(void*, Rect*, GUIContent*, Vector2*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,"
                                    "VorunEngine.Rect&,VorunEngine.GUIContent,VorunEngine.Vector2&)")(
        target, &position, content, &cursorPixelPosition);
}

void GUIStyle::INTERNAL_CALL_Internal_DrawCursor(void* target, Rect& position, GUIContent* content, int32_t pos,
                                                 Color& cursorColor)
{
    static std::atomic<void (*)(void*, Rect*, GUIContent*, int32_t, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,VorunEngine.Rect&,"
                             "VorunEngine.GUIContent,System.Int32,VorunEngine.Color&)")(target, &position, content, pos,
                                                                                        &cursorColor);
}

// Unlike the measuring calls, this one has no separate parameter for the style's record; it
// travels in the target field of the argument block, which must therefore be filled in.
void GUIStyle::Internal_DrawWithTextSelection(GUIContent* content, Internal_DrawWithTextSelectionArguments& arguments)
{
    static std::atomic<void (*)(GUIContent*, Internal_DrawWithTextSelectionArguments*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyle::Internal_DrawWithTextSelection(VorunEngine.GUIContent,"
                             "VorunEngine.Internal_DrawWithTextSelectionArguments&)")(content, &arguments);
}

// Takes no style record. CaretColor subtracts the result from the time since startup, so it fixes
// the moment from which blink cycles are counted.
float GUIStyle::Internal_GetCursorFlashOffset()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyle::Internal_GetCursorFlashOffset()")();
}

// Describes the argument block to the runtime as a value type with sequential layout. The order of
// the fields is thus part of the contract with the native reader, and a new field has to be added
// at the same place in the struct, in this list and in the initialiser above.
TORVIC_CLASS(kIMGUIAssembly, Internal_DrawWithTextSelectionArguments, System::ValueType, "VorunEngine",
             "Internal_DrawWithTextSelectionArguments", kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    using A = Internal_DrawWithTextSelectionArguments;
    Field("target", &A::target);
    Field("position", &A::position);
    Field("firstPos", &A::firstPos);
    Field("lastPos", &A::lastPos);
    Field("cursorColor", &A::cursorColor);
    Field("selectionColor", &A::selectionColor);
    Field("isHover", &A::isHover);
    Field("isActive", &A::isActive);
    Field("on", &A::on);
    Field("hasKeyboardFocus", &A::hasKeyboardFocus);
    Field("drawSelectionAsComposition", &A::drawSelectionAsComposition);
}
} // namespace Managed::VorunEngine
