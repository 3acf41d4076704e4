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
TorvicString* TextOf(const EngineString& text) { return torvic_string_new_utf8(text.c_str(), text.size()); }

void Log(const EngineString& text) { VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(TextOf(text))); }

std::string Utf8Of(TorvicString* text)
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

    void OnGUI()
    {
        using namespace VorunEngine;
        GUIContent::EnsureInitialized();
        if (m_Text == nullptr)
            m_Text = TextOf("ab");
        GUISkin* skin = GUI::get_skin();
        GUILayout::BeginHorizontalWithStyle(GUIContent::Temp(TextOf("Panel")), skin->m_Frame, nullptr);
        GUILayout::Label(TextOf(FormatString("%d", m_Taps)), nullptr);
        const bool tapped = GUILayout::Button(TextOf("Tap"), nullptr);
        TorvicString* text = GUILayout::TextField(m_Text, nullptr);
        auto* width = System::Collections::Generic::TorvicNewArrayOf<GUILayoutOption*>(1);
        TorvicArrayAt(width, 0) = GUILayout::Width(40.0f);
        const Rect track = GUILayoutUtility::GetRect(GUIContent::none, skin->m_HSlider, width);
        const float value =
            GUI::Slider(track, m_Value, 0.0f, 0.0f, 10.0f, skin->m_HSlider, skin->m_HSliderKnob, true, 0);
        GUILayout::EndHorizontal();
        if (tapped)
            Log(FormatString("GUILayoutPanel: tap %d", ++m_Taps));
        if (Utf8Of(text) != Utf8Of(m_Text))
            Log(FormatString("GUILayoutPanel: text %s", Utf8Of(text).c_str()));
        m_Text = text;
        if (value != m_Value)
            Log(FormatString("GUILayoutPanel: value %.3f", value));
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
