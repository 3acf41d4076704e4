#pragma once
// Start and stop of the managed runtime, before any game manager exists and at shutdown.
// Main thread.

// Registers every internal call, starts the runtime ("TORVIC Root Domain") and declares what
// the core module lacks. Always true.
bool InitializeScriptingRuntime(const char* assembliesFolder, const char* configFolder, int argc, const char** argv);
// Drops the profiler and stops the runtime's thread; call before the memory manager shuts down.
void CleanupScriptingRuntime();
