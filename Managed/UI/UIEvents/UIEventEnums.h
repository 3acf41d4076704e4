#pragma once
// The small enumerations of the UI event records.
#include <cstdint>

namespace Managed::VorunEngine::UIEvents
{
enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

enum class AxisDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

// A mouse button's change within one frame.
enum class PressTransition : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    Unchanged = 3,
};
} // namespace Managed::VorunEngine::UIEvents
