#pragma once
// VorunEngine.GUILayout: the controls that take no rectangle. Each asks the layout utility for its
// next rectangle (an entry sized for its content in the Layout event, the placed rectangle in the
// events that follow) and runs the GUI control of the same kind on it; horizontal groups and the
// size options. Every group opened must be closed in the same pass. Main thread.
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutEntry.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUIContent;
struct GUIStyle;

struct GUILayout : System::Object
{
    using Options = TorvicArrayOf<GUILayoutOption*>;

    static void Label(TorvicString* text, Options* options);
    static void DoLabel(GUIContent* content, GUIStyle* style, Options* options);
    static void Box(TorvicString* text, Options* options);
    static void DoBox(GUIContent* content, GUIStyle* style, Options* options);
    static bool Button(TorvicString* text, Options* options);
    static bool DoButton(GUIContent* content, GUIStyle* style, Options* options);
    // The edited text; in events that do not edit it, text itself.
    static TorvicString* TextField(TorvicString* text, Options* options);
    // While the field has the keyboard, the layout measures the text with the composition string
    // appended, but the field edits the text alone.
    static TorvicString* DoTextField(TorvicString* text, int32_t maxLength, bool multiline, GUIStyle* style,
                                     Options* options);
    static int32_t ButtonGrid(int32_t selected, TorvicArrayOf<TorvicString*>* texts, int32_t xCount, Options* options);
    static int32_t ButtonGridWithStyle(int32_t selected, TorvicArrayOf<GUIContent*>* contents, int32_t xCount,
                                       GUIStyle* style, Options* options);

    static void BeginHorizontal(Options* options);
    // Draws a box of the style over the group's rectangle unless both style and content are none.
    static void BeginHorizontalWithStyle(GUIContent* content, GUIStyle* style, Options* options);
    static void EndHorizontal();

    // The group's rectangle is the visible window, the content laid out inside it the scrolled
    // area; the position comes back clamped by the scrollbars in events after Layout.
    static Vector2 BeginScrollView(Vector2 scrollPosition, Options* options);
    static Vector2 BeginScrollViewWithStyles(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                             GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                             GUIStyle* background, Options* options);
    static void EndScrollView();
    static void EndScrollViewHandlingWheel(bool handleScrollWheel);

    static GUILayoutOption* Width(float width);
    static GUILayoutOption* Height(float height);
    static GUILayoutOption* ExpandHeight(bool expand);
};
} // namespace Managed::VorunEngine
