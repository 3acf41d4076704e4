#pragma once
// VorunEngine.GUIStyle: the managed face of one native style. It forwards queries, measurements
// and drawing to the native record and keeps the wrappers of the record's states and offsets,
// made on first request, so that repeated reads give the same object. Main thread; the finaliser
// on the runtime's finaliser thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyleState.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUIContent;

// The record the plain drawing call takes by reference; 0 or 1 in each flag.
struct Internal_DrawArguments
{
    void* target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

// The record of the text-selection drawing call; 0 or 1 in each flag.
struct Internal_DrawWithTextSelectionArguments
{
    void* target;
    Rect position;
    int32_t firstPos;
    int32_t lastPos;
    Color cursorColor;
    Color selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

struct GUIStyle : System::Object
{
    void* nativePtr;
    GUIStyleState* m_Normal;
    GUIStyleState* m_Hover;
    GUIStyleState* m_Active;
    GUIStyleState* m_Focused;
    GUIStyleState* m_OnNormal;
    GUIStyleState* m_OnHover;
    GUIStyleState* m_OnActive;
    GUIStyleState* m_OnFocused;
    RectOffset* m_Border;
    RectOffset* m_Padding;
    RectOffset* m_Margin;
    RectOffset* m_Overflow;

    static inline bool drawKeyboardFocus = false;
    static inline GUIStyle* s_None = nullptr;

    static void InitializeStatics();
    static GUIStyle* New();
    void Construct();
    void Finalize();

    // The state wrapper of native state 0, made once.
    GUIStyleState* get_normal();
    // The offset wrappers of native offsets 1 and 2, made once.
    RectOffset* get_margin();
    RectOffset* get_padding();
    TorvicString* get_name();
    void set_name(TorvicString* value);
    int32_t get_imagePosition();
    bool get_wordWrap();
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    void set_Internal_clipOffset(Vector2 value);
    float get_fixedWidth();
    float get_fixedHeight();
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    Font* get_font();
    // The native line height, rounded half to even.
    float get_lineHeight();
    bool get_isHeightDependentOnWidth();
    static GUIStyle* get_none();
    static void SetDefaultFont(Font* font);
    static void SetMouseTooltip(TorvicString* tooltip, Rect screenRect);
    TorvicString* ToString();

    void Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void DrawEmpty(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    // A null content logs an error and draws nothing.
    void DrawWithControlID(Rect position, GUIContent* content, int32_t controlId, bool on);
    void DrawForControl(Rect position, GUIContent* content, int32_t controlId)
    {
        DrawWithControlID(position, content, controlId, false);
    }

    // Measuring and text editing (IMGUIGUIStyleText.cpp).
    Vector2 CalcSize(GUIContent* content);
    Vector2 CalcSizeWithConstraints(GUIContent* content, Vector2 constraints);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition);
    // Only while the current event is a repaint.
    void DrawCursor(Rect position, GUIContent* content, int32_t controlId, int32_t character);
    void DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlId, int32_t firstSelectedCharacter,
                               int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
    void DrawWithTextSelectionPlain(Rect position, GUIContent* content, int32_t controlId,
                                    int32_t firstSelectedCharacter, int32_t lastSelectedCharacter)
    {
        DrawWithTextSelection(position, content, controlId, firstSelectedCharacter, lastSelectedCharacter, false);
    }
    void DrawWithTextSelectionFull(Rect position, GUIContent* content, bool isActive, bool hasKeyboardFocus,
                                   int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                   bool drawSelectionAsComposition);
    // The skin's caret colour while the blink is in its visible half, else transparent.
    static Color CaretColor();

    void Init();
    void Cleanup();
    static void INTERNAL_CALL_GetStyleStatePtr(GUIStyle* self, int32_t index, void*& pointer);
    static void INTERNAL_CALL_GetRectOffsetPtr(GUIStyle* self, int32_t index, void*& pointer);
    void INTERNAL_get_contentOffset(Vector2& value);
    void INTERNAL_set_contentOffset(Vector2& value);
    void INTERNAL_set_Internal_clipOffset(Vector2& value);
    static float Internal_GetLineHeight(void* target);
    static void Internal_Draw(GUIContent* content, Internal_DrawArguments& arguments);
    static void INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, GUIContent* content, int32_t controlId,
                                             bool on);
    static void INTERNAL_CALL_SetMouseTooltip(TorvicString* tooltip, Rect& screenRect);
    static void Internal_CalcSize(void* target, GUIContent* content, Vector2& size);
    static void INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* target, GUIContent* content, Vector2& constraints,
                                                               Vector2& size);
    static float Internal_CalcHeight(void* target, GUIContent* content, float width);
    static void Internal_CalcMinMaxWidth(void* target, GUIContent* content, float& minWidth, float& maxWidth);
    static void INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, Rect& position, GUIContent* content,
                                                              int32_t cursorStringIndex, Vector2& result);
    static int32_t INTERNAL_CALL_Internal_GetCursorStringIndex(void* target, Rect& position, GUIContent* content,
                                                               Vector2& cursorPixelPosition);
    static void INTERNAL_CALL_Internal_DrawCursor(void* target, Rect& position, GUIContent* content, int32_t pos,
                                                  Color& cursorColor);
    static void Internal_DrawWithTextSelection(GUIContent* content, Internal_DrawWithTextSelectionArguments& arguments);
    static float Internal_GetCursorFlashOffset();
};
} // namespace Managed::VorunEngine
