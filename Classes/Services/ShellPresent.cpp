/*
 * Forwards the statistics pointer untouched to one replaceable callback, or does nothing without
 * one.
 */
#include "Classes/Services/ShellPresent.h"

namespace
{
ShellPresentCallback g_PresentCallback = nullptr;
}

void ShellSetPresentCallback(ShellPresentCallback callback) { g_PresentCallback = callback; }

void ShellPresentFrame(const VorunFrameStats* stats)
{
    if (g_PresentCallback != nullptr)
        g_PresentCallback(stats);
}
