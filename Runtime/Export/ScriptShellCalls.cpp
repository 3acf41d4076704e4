/*
 * Keeps one process-wide copy of the shell's calls, null until set.
 */
#include "Runtime/Export/ScriptShellCalls.h"

namespace
{
ScriptShellCalls g_ScriptShellCalls{};
}

void SetScriptShellCalls(const ScriptShellCalls& calls) { g_ScriptShellCalls = calls; }
const ScriptShellCalls& GetScriptShellCalls() { return g_ScriptShellCalls; }
