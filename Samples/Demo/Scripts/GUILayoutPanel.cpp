// Demo.GUILayoutPanel: lays out, with the immediate-mode GUI's automatic layout and the built-in
// skin, a titled row in the skin's window style holding a label, a button, a text field and a
// slider on a rectangle of its own; each click, each new text and each new value is logged.
#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayout.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"

#include <string>

namespace Managed::Demo
{
namespace
{
TorvicString* PanelTextOf(const EngineString& text) { return torvic_string_new_utf8(text.c_str(), text.size()); }

void LogPanel(const EngineString& text)
{
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(PanelTextOf(text)));
}

// Copies the text to bytes for the log and for comparing. A null text gives an empty string, and a
// character from 0x80 up becomes one '?'.
std::string PanelUtf8Of(TorvicString* text)
{
    std::string out;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out += text->chars[i] < 0x80 ? static_cast<char>(text->chars[i]) : '?';
    return out;
}
} // namespace

struct GUILayoutPanel : VorunEngine::MonoBehaviour
{
    int32_t m_Taps;
    TorvicString* m_Text;
    float m_Value;

    // Runs once for each GUI event, so possibly several times a frame, and has to issue the same
    // controls in the same order on each run for the automatic layout to match them to their
    // rectangles. The results wait in locals until after EndHorizontal, so the group is closed
    // before anything is logged.
    void OnGUI()
    {
        using namespace VorunEngine;
        GUIContent::EnsureInitialized();
        // The field is not serialized and starts null, so it gets its first text here.
        if (m_Text == nullptr)
            m_Text = PanelTextOf("ab");
        GUISkin* skin = GUI::get_skin();
        GUILayout::BeginHorizontalWithStyle(GUIContent::Temp(PanelTextOf("Panel")), skin->m_Frame, nullptr);
        GUILayout::Label(PanelTextOf(FormatString("%d", m_Taps)), nullptr);
        const bool tapped = GUILayout::Button(PanelTextOf("Tap"), nullptr);
        TorvicString* text = GUILayout::TextField(m_Text, nullptr);
        auto* width = System::Collections::Generic::TorvicNewArrayOf<GUILayoutOption*>(1);
        TorvicArrayAt(width, 0) = GUILayout::Width(40.0f);
        // The layout hands out a rectangle from the slider style and the width option; the slider
        // is then drawn on it by hand, running from 0 to 10.
        const Rect track = GUILayoutUtility::GetRect(GUIContent::none, skin->m_HSlider, width);
        const float value =
            GUI::Slider(track, m_Value, 0.0f, 0.0f, 10.0f, skin->m_HSlider, skin->m_HSliderKnob, true, 0);
        GUILayout::EndHorizontal();
        // The count goes up inside the log call: with m_Taps at 0 the first click logs 1, and the
        // label, already issued with 0, shows 1 from the next run.
        if (tapped)
            LogPanel(FormatString("GUILayoutPanel: tap %d", ++m_Taps));
        // Compared by content, since different pointers do not mean different characters.
        if (PanelUtf8Of(text) != PanelUtf8Of(m_Text))
            LogPanel(FormatString("GUILayoutPanel: text %s", PanelUtf8Of(text).c_str()));
        m_Text = text;
        if (value != m_Value)
            LogPanel(FormatString("GUILayoutPanel: value %.3f", value));
        m_Value = value;
    }
};

TORVIC_CLASS(kDemoScriptAssembly, GUILayoutPanel, VorunEngine::MonoBehaviour, "Demo", "GUILayoutPanel",
             kTorvicTypePublic)
{
    Field("m_Taps", &GUILayoutPanel::m_Taps, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Text", &GUILayoutPanel::m_Text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Value", &GUILayoutPanel::m_Value, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&GUILayoutPanel::OnGUI>("OnGUI");
}
} // namespace Managed::Demo
