/*
 * Keeps one hook in a static pointer; a later install replaces the earlier one, and installing
 * null turns the reset off.
 */
#include "Runtime/Graphics/ScreenManager/DisplayTargetsReset.h"

namespace
{
DisplayTargetsReset g_DisplayTargetsReset = nullptr;
} // namespace

void SetDisplayTargetsReset(DisplayTargetsReset reset) { g_DisplayTargetsReset = reset; }

void ResetDisplayTargets(int32_t displayIndex, const RenderSurfaceBase* targetBuffer)
{
    if (g_DisplayTargetsReset != nullptr)
        g_DisplayTargetsReset(displayIndex, targetBuffer);
}
