// Demo.GUILayoutTapCounter: lays out, with the immediate-mode GUI's automatic layout and the
// built-in skin, a row in the skin's box holding a label and a button; each click of the
// button counts, shows the count in the label and is logged.
#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayout.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"

namespace Managed::Demo
{
namespace
{
TorvicString* LayoutCounterTextOf(const EngineString& text)
{
    return torvic_string_new_utf8(text.c_str(), text.size());
}
} // namespace

struct GUILayoutTapCounter : VorunEngine::MonoBehaviour
{
    int32_t m_Taps;

    void OnGUI()
    {
        using VorunEngine::GUILayout;
        VorunEngine::GUIContent::EnsureInitialized();
        GUILayout::BeginHorizontalWithStyle(VorunEngine::GUIContent::none, VorunEngine::GUI::get_skin()->get_box(),
                                            nullptr);
        GUILayout::Label(LayoutCounterTextOf(FormatString("Count %d", m_Taps)), nullptr);
        const bool tapped = GUILayout::Button(LayoutCounterTextOf("Tap"), nullptr);
        GUILayout::EndHorizontal();
        if (!tapped)
            return;
        ++m_Taps;
        VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(
            LayoutCounterTextOf(FormatString("GUILayoutTapCounter: tap %d", m_Taps))));
    }
};

TORVIC_CLASS(kDemoScriptAssembly, GUILayoutTapCounter, VorunEngine::MonoBehaviour, "Demo", "GUILayoutTapCounter",
             kTorvicTypePublic)
{
    Field("m_Taps", &GUILayoutTapCounter::m_Taps, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&GUILayoutTapCounter::OnGUI>("OnGUI");
}
} // namespace Managed::Demo
