#pragma once
// The places the player's output options name, made ready before the engine starts: the log file
// (the log moves there), the frames' folder and the audio file's folder, with their missing
// folders. Main thread.
#include "Classes/ShellOptions.h"

// False when one of them cannot be made or written: the line naming it and the reason is in the
// log (standard output) and in the system log (standard error).
bool PrepareShellOutputs(const ShellOptions& options);
