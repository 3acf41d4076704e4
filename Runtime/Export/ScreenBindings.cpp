// The native side of the managed VorunEngine.Screen: the screen manager's size, density and
// current resolution. Main thread.
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
int32_t GetWidth() { return GetScreenManager().GetWidth(); }
int32_t GetHeight() { return GetScreenManager().GetHeight(); }
float GetDPI() { return GetScreenManager().GetDPI(); }
// The caller owns the storage and must pass a valid pointer, since the struct is written straight
// through it.
void GetCurrentResolution(Resolution* resolution) { *resolution = GetScreenManager().GetCurrentResolution(); }

// The names have no parameter list, yet a lookup may carry one: the tests ask for "get_width()"
// and reach the get_width entry. The cast drops the function's type, so the compiler can't notice
// a signature that differs from the managed one.
const InternalCallDefinition kScreenCalls[] = {
    {"VorunEngine.Screen::get_width", reinterpret_cast<const void*>(&GetWidth)},
    {"VorunEngine.Screen::get_height", reinterpret_cast<const void*>(&GetHeight)},
    {"VorunEngine.Screen::get_dpi", reinterpret_cast<const void*>(&GetDPI)},
    {"VorunEngine.Screen::get_currentResolution_Injected", reinterpret_cast<const void*>(&GetCurrentResolution)},
};
const InternalCallTable g_ScreenCalls(0, kScreenCalls, std::size(kScreenCalls));
} // namespace
