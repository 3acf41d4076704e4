// The native side of the managed VorunEngine.Display: the system and rendering extents of the
// shell's display connection behind a native screen. The player maps no relative mouse
// positions. Main thread.
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <iterator>

namespace
{
void GetSystemExt(void* nativeScreen, int32_t* width, int32_t* height)
{
    GetDisplaySystemSize(nativeScreen, width, height);
}

void GetRenderingExt(void* nativeScreen, int32_t* width, int32_t* height)
{
    ActivateDisplay(nativeScreen, width, height);
}

int32_t RelativeMouseAt(int32_t, int32_t, int32_t* x, int32_t* y)
{
    *x = 0;
    *y = 0;
    return 0;
}

const InternalCallDefinition kDisplayCalls[] = {
    {"VorunEngine.Display::GetSystemExtImpl", reinterpret_cast<const void*>(&GetSystemExt)},
    {"VorunEngine.Display::GetRenderingExtImpl", reinterpret_cast<const void*>(&GetRenderingExt)},
    {"VorunEngine.Display::RelativeMouseAtImpl", reinterpret_cast<const void*>(&RelativeMouseAt)},
};
const InternalCallTable g_DisplayCalls(0, kDisplayCalls, std::size(kDisplayCalls));
} // namespace
