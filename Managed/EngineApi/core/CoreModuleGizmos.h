#pragma once
// Debug drawing that only an editor shows: the player's engine takes the calls and draws nothing.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::VorunEngine
{
struct Gizmos : System::Object
{
    static void DrawLine(Vector3 from, Vector3 to);
    static void set_color(Color value);
    static void INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to);
    static void INTERNAL_set_color(Color& value);
};
} // namespace Managed::VorunEngine
