#pragma once
// The shell's first engine call from the process entry, on the main thread: hands the process
// arguments to the engine's command line before anything else of the engine runs, installs the
// shell's console callback and starts the runtime. argv must outlive the runtime.

void VorunInitRuntime(int argc, const char* const* argv);
