// Demo.ClickCounter: sits on a UI text; a button's click counts and shows the count in the text,
// and a slider's changed value is logged.
#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/UI/UIText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"

#include <cstring>

namespace Managed::Demo
{
namespace
{
// Makes a managed string from UTF-8 text, with the length passed along instead of searched for.
TorvicString* TextOf(const EngineString& text) { return torvic_string_new_utf8(text.c_str(), text.size()); }
} // namespace

// Behaviour whose two handlers are registered by name below, for a button's click and a slider's
// change. The text it writes to is looked up on its own object.
struct ClickCounter : VorunEngine::MonoBehaviour
{
    int32_t m_Clicks;

    // Counts before it formats, so a count of 0 becomes "Clicked 1" on the first click.
    void OnClick()
    {
        ++m_Clicks;
        const EngineString shown = FormatString("Clicked %d", m_Clicks);
        // Looked up at each click; without a text on the object the click is still counted and
        // logged.
        if (auto* text = GetComponent<VorunEngine::UI::Text>(); text != nullptr)
            text->set_text(TextOf(shown));
        VorunEngine::Debug::Log(
            reinterpret_cast<System::Object*>(TextOf(FormatString("ClickCounter: click %d shown", m_Clicks))));
    }

    // Three decimals: a value of 0.25 is logged as 0.250.
    void OnSliderMoved(float value)
    {
        VorunEngine::Debug::Log(
            reinterpret_cast<System::Object*>(TextOf(FormatString("ClickCounter: slider at %.3f", value))));
    }
};

TORVIC_CLASS(kDemoScriptAssembly, ClickCounter, VorunEngine::MonoBehaviour, "Demo", "ClickCounter", kTorvicTypePublic)
{
    Field("m_Clicks", &ClickCounter::m_Clicks, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&ClickCounter::OnClick>("OnClick");
    Method<&ClickCounter::OnSliderMoved>("OnSliderMoved");
}
} // namespace Managed::Demo
