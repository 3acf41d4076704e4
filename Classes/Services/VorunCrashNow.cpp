/*
 * Loads the atomic hook once, so the pointer tested is the pointer called, then traps.
 */
#include "Classes/Services/VorunCrashNow.h"

#include <atomic>

namespace
{
std::atomic<VorunFatalHook> g_FatalHook{nullptr};
}

void SetVorunFatalHook(VorunFatalHook hook) { g_FatalHook.store(hook); }

void VorunCrashNow()
{
    if (VorunFatalHook hook = g_FatalHook.load())
        hook();
    __builtin_trap();
}
