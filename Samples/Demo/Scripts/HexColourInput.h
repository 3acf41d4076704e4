#pragma once
// Demo.HexColourInput keeps a UI input field and the colour picker's model in step: the model's
// colour shows as "#RRGGBB" ("#RRGGBBAA" with includeAlpha), and a text the user finishes editing
// is read back into the model when it is a hexadecimal colour ("#" optional, 3, 4, 6 or 8 digits;
// the short forms double each digit). Any other text is logged and leaves the model as it is.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/HsvColorModel.h"

namespace Managed::VorunEngine::UI
{
struct InputField;
}

namespace Managed::Demo
{
struct HexColourInput : VorunEngine::MonoBehaviour
{
    HsvColorModel* picker;
    bool includeAlpha;
    VorunEngine::UI::InputField* inputField;

    void OnEnable();
    void OnDisable();
    void OnColourChanged(VorunEngine::Color color);
    void OnEndEdit(TorvicString* text);
    TorvicString* ToHex(VorunEngine::Color32 color);
    // False with (0, 0, 0, 0) for a text the pattern rejects, null included.
    static bool TryParseHex(TorvicString* text, VorunEngine::Color32& color);
};
} // namespace Managed::Demo
