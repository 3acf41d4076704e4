// The native side of the managed VorunEngine.Cursor: the lock state the screen manager keeps.
// Main thread.
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
int32_t GetLockState() { return GetScreenManager().GetCursorLockState(); }

const InternalCallDefinition kCursorCalls[] = {
    {"VorunEngine.Cursor::get_lockState", reinterpret_cast<const void*>(&GetLockState)},
};
const InternalCallTable g_CursorCalls(0, kCursorCalls, std::size(kCursorCalls));
} // namespace
