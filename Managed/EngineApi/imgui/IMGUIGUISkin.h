#pragma once
// VorunEngine.GUISkin: the asset bundling the styles controls draw with, a font, custom styles
// and the text-editing settings. The GUI keeps one skin current; styles are looked up by name,
// ignoring case, through a table built on the first lookup. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/imgui/IMGUIGUISettings.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
inline constexpr int32_t kGUISkinSlotCount = 20;

struct GUISkin : ScriptableObject
{
    // Keys are the names in lower case.
    using StyleTable = System::Collections::Generic::Dictionary<TorvicString*, GUIStyle*>;

    Font* font;
    // The built-in slots in declaration order; kGUISkinSlotNames gives their lookup names.
    GUIStyle* m_Panel;
    GUIStyle* m_PushButton;
    GUIStyle* m_CheckBox;
    GUIStyle* m_Caption;
    GUIStyle* m_LineEntry;
    GUIStyle* m_TextBlock;
    GUIStyle* m_Frame;
    GUIStyle* m_HSlider;
    GUIStyle* m_HSliderKnob;
    GUIStyle* m_VSlider;
    GUIStyle* m_VSliderKnob;
    GUIStyle* m_HScrollbar;
    GUIStyle* m_HScrollbarKnob;
    GUIStyle* m_HScrollbarStart;
    GUIStyle* m_HScrollbarEnd;
    GUIStyle* m_VScrollbar;
    GUIStyle* m_VScrollbarKnob;
    GUIStyle* m_VScrollbarStart;
    GUIStyle* m_VScrollbarEnd;
    GUIStyle* m_ScrollArea;
    TorvicArrayOf<GUIStyle*>* m_CustomStyles;
    GUISettings* settings;
    // Built on the first lookup; null until then.
    StyleTable* styleTable;

    static inline GUIStyle* errorStyle = nullptr;
    static inline System::Action* skinChanged = nullptr;
    static inline GUISkin* current = nullptr;

    void Construct();

    Font* get_font() { return font; }
    GUISettings* get_settings() { return settings; }
    TorvicArrayOf<GUIStyle*>* get_customStyles() { return m_CustomStyles; }
    GUIStyle* get_box() { return m_Panel; }
    GUIStyle* get_button() { return m_PushButton; }
    GUIStyle* get_label() { return m_Caption; }
    GUIStyle* get_textField() { return m_LineEntry; }
    GUIStyle* get_horizontalScrollbar() { return m_HScrollbar; }
    GUIStyle* get_verticalScrollbar() { return m_VScrollbar; }
    GUIStyle* get_scrollView() { return m_ScrollArea; }
    // The red style that answers names no style has.
    static GUIStyle* get_errorStyle();

    // Null when no style has the name (and, with an error, when the skin was destroyed).
    GUIStyle* FindStyle(TorvicString* styleName);
    // The error style, after a warning, when no style has the name.
    GUIStyle* GetStyle(TorvicString* styleName);
    void MakeCurrent();
    void BuildStyleCache();
    // The built-in slot at index 0-19.
    GUIStyle*& Slot(int32_t index);
};

extern const char* const kGUISkinSlotNames[kGUISkinSlotCount];
} // namespace Managed::VorunEngine
