#pragma once
// VorunEngine.GUI: the immediate-mode controls that take an explicit rectangle (label, box,
// button, repeat button, button grid), the GUI's colour, enabled and changed flags and the current
// skin. Every public control runs only inside a GUI pass. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/imgui/IMGUIGUIScrollView.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibStack.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUIContent;
struct GUISkin;
struct GUIStyle;
struct TextEditor;

// GUI/WindowFunction: (int id) -> void, the body of a window.
struct WindowFunction : System::MulticastDelegate
{
};

struct GUI : System::Object
{
    static inline float scrollStepSize = 0.0f;
    static inline int32_t scrollControlId = 0;
    static inline int32_t hotTextField = 0;
    static inline int32_t boxHint = 0;
    static inline int32_t repeatButtonHint = 0;
    static inline int32_t buttonGridHint = 0;
    static inline int32_t sliderHint = 0;
    static inline int32_t scrollViewHint = 0;
    static inline int32_t scrollTroughSide = 0;
    static inline System::DateTime nextScrollStepTime{};
    static inline GUISkin* s_Skin = nullptr;
    // The open scroll views, innermost on top.
    static inline System::Collections::Generic::Stack<ScrollViewState*>* scrollViewStates = nullptr;

    // The clock of page scrolling and repeating arrows; tests give their own.
    static inline System::DateTime (*s_Clock)() = &System::DateTime::get_Now;

    static void InitializeStatics();
    static System::DateTime Now() { return s_Clock(); }

    static void set_color(Color value);
    static void set_changed(bool value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static GUISkin* get_skin();
    static void set_skin(GUISkin* value);
    // Null or destroyed: the default skin.
    static void DoSetSkin(GUISkin* newSkin);
    static System::DateTime get_nextScrollStepTime() { return nextScrollStepTime; }
    static void set_nextScrollStepTime(System::DateTime value) { nextScrollStepTime = value; }
    static int32_t get_scrollTroughSide() { return scrollTroughSide; }
    static void set_scrollTroughSide(int32_t value) { scrollTroughSide = value; }
    static void SetNextControlName(TorvicString* name);
    static bool get_usePageScrollbars();
    static void InternalRepaintEditorWindow();

    // Runs one window's function inside its layout group with the window's skin current; the
    // engine's window support calls it by name (this player keeps no window list).
    static void CallWindowDelegate(WindowFunction* func, int32_t id, int32_t instanceID, GUISkin* skin,
                                   int32_t forceRect, float width, float height, GUIStyle* style);
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    static void Box(Rect position, TorvicString* text);
    static void BoxWithStyle(Rect position, GUIContent* content, GUIStyle* style);
    static bool Button(Rect position, TorvicString* text);
    static bool ButtonWithStyle(Rect position, GUIContent* content, GUIStyle* style);
    // True while held down with the pointer over it.
    static bool DoRepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focus);
    static int32_t ButtonGrid(Rect position, int32_t selected, TorvicArrayOf<GUIContent*>* contents, int32_t xCount,
                              GUIStyle* style);
    // The index clicked in this event, else selected; the selected button is drawn last.
    static int32_t DoButtonGrid(Rect position, int32_t selected, TorvicArrayOf<GUIContent*>* contents, int32_t xCount,
                                GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle);
    static int32_t CalcGridSpacing(int32_t xCount, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle);
    static TorvicArrayOf<Rect>* CalcGridCellRects(Rect position, int32_t count, int32_t xCount, float cellWidth,
                                                  float cellHeight, GUIStyle* style, GUIStyle* firstStyle,
                                                  GUIStyle* midStyle, GUIStyle* lastStyle);

    // The value after the current event; an id of 0 takes the next slider id for the rectangle.
    static float Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                        GUIStyle* thumb, bool horiz, int32_t id);
    // Scrollbars and scroll views (IMGUIGUIScrollView.cpp). A scrollbar's thumb and buttons are
    // the skin's styles named after its style with "knob", "start" and "end".
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                     GUIStyle* style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   GUIStyle* style);
    // A slider between two arrow buttons that step while held; the value stays within the range
    // less the thumb's size.
    static float Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider,
                          GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton, bool horiz);
    // True at the press, 250 ms later, then every 30 ms while held.
    static bool ScrollerRepeatButton(int32_t scrollerId, Rect rect, GUIStyle* style);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   GUIStyle* background);
    static void EndScrollView(bool handleScrollWheel);
    // Text fields (IMGUIGUITextField.cpp): content's text is edited in place; a maxLength below 0
    // sets no limit. The touch path runs where the platform has an on-screen keyboard.
    static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                            GUIStyle* style);
    static void DoTextFieldSecure(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                  GUIStyle* style, TorvicString* secureText);
    static void DoTextFieldMasked(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                  GUIStyle* style, TorvicString* secureText, char16_t maskChar);
    static void HandleTextFieldDesktop(Rect position, int32_t id, GUIContent* content, bool multiline,
                                       int32_t maxLength, GUIStyle* style, TextEditor* editor);
    static void HandleTextFieldTouch(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                     GUIStyle* style, TorvicString* secureText, char16_t maskChar, TextEditor* editor);
    // maskChar repeated once per unit during Repaint and MouseDown, else the password itself.
    static TorvicString* MaskedText(TorvicString* password, char16_t maskChar);

    static void INTERNAL_set_color(Color& value);
    static void DoLabel(Rect position, GUIContent* content, void* style);
    static bool DoButton(Rect position, GUIContent* content, void* style);
    static void INTERNAL_CALL_DoLabel(Rect& position, GUIContent* content, void* style);
    static bool INTERNAL_CALL_DoButton(Rect& position, GUIContent* content, void* style);
};
} // namespace Managed::VorunEngine
