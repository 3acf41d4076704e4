// Demo.GUITapCounter: draws a box, a label and a button through the immediate-mode GUI with the
// built-in skin; each click of the button counts, shows the count in the label and is logged.
#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"

namespace Managed::Demo
{
namespace
{
TorvicString* CounterTextOf(const EngineString& text) { return torvic_string_new_utf8(text.c_str(), text.size()); }

VorunEngine::Rect RectOf(float x, float y, float width, float height)
{
    VorunEngine::Rect rect;
    rect.Construct(x, y, width, height);
    return rect;
}
} // namespace

struct GUITapCounter : VorunEngine::MonoBehaviour
{
    int32_t m_Taps;

    void OnGUI()
    {
        using VorunEngine::GUI;
        GUI::Box(RectOf(10, 20, 140, 150), CounterTextOf("Taps"));
        GUI::Label(RectOf(20, 50, 120, 30),
                   VorunEngine::GUIContent::Temp(CounterTextOf(FormatString("Count %d", m_Taps))),
                   GUI::get_skin()->get_label());
        if (!GUI::Button(RectOf(20, 100, 120, 50), CounterTextOf("Tap")))
            return;
        ++m_Taps;
        VorunEngine::Debug::Log(
            reinterpret_cast<System::Object*>(CounterTextOf(FormatString("GUITapCounter: tap %d", m_Taps))));
    }
};

TORVIC_CLASS(kDemoScriptAssembly, GUITapCounter, VorunEngine::MonoBehaviour, "Demo", "GUITapCounter", kTorvicTypePublic)
{
    Field("m_Taps", &GUITapCounter::m_Taps, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&GUITapCounter::OnGUI>("OnGUI");
}
} // namespace Managed::Demo
