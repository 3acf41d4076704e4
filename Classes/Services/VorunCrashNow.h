#pragma once
// Ends the process at once with a trap, so that the platform's crash report is written with
// what the caller recorded. A fatal hook replaces the trap where the process must survive the
// call (tests); a hook that returns still ends in the trap. Any thread.

using VorunFatalHook = void (*)();
// Null restores the plain trap.
void SetVorunFatalHook(VorunFatalHook hook);

[[noreturn]] void VorunCrashNow();
