/*
 * Publishes three event enums to the managed runtime as sealed types, pairing each name with its
 * C++ enumerator. The numbers come from the enumerators, so changing one there changes what
 * managed code sees.
 */
#include "Managed/UI/UIEvents/UIEventEnums.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
TORVIC_CLASS(UI::kUIAssembly, PointerButton, System::Enum, "VorunEngine.UIEvents", "PointerButton",
             UI::kUIClass | kTorvicTypeSealed)
{
    Value("Left", PointerButton::Left);
    Value("Right", PointerButton::Right);
    Value("Middle", PointerButton::Middle);
}

TORVIC_CLASS(UI::kUIAssembly, AxisDirection, System::Enum, "VorunEngine.UIEvents", "AxisDirection",
             UI::kUIClass | kTorvicTypeSealed)
{
    Value("Left", AxisDirection::Left);
    Value("Up", AxisDirection::Up);
    Value("Right", AxisDirection::Right);
    Value("Down", AxisDirection::Down);
    Value("None", AxisDirection::None);
}

// PressedAndReleased is a value of its own because both can happen within one frame, and a fast
// tap would otherwise lose one half.
TORVIC_CLASS(UI::kUIAssembly, PressTransition, System::Enum, "VorunEngine.UIEvents", "PressTransition",
             UI::kUIClass | kTorvicTypeSealed)
{
    Value("Pressed", PressTransition::Pressed);
    Value("Released", PressTransition::Released);
    Value("PressedAndReleased", PressTransition::PressedAndReleased);
    Value("Unchanged", PressTransition::Unchanged);
}
} // namespace Managed::VorunEngine::UIEvents
