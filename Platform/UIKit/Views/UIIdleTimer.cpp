/*
 * Keeps the idle timer's switch in one process-wide flag.
 */
#include "Platform/UIKit/Views/UIIdleTimer.h"

namespace
{
bool g_IdleTimerDisabled = false;
}

bool IsSystemIdleTimerDisabled() { return g_IdleTimerDisabled; }

void SetSystemIdleTimerDisabled(bool disabled) { g_IdleTimerDisabled = disabled; }
