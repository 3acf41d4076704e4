#pragma once
// The player's log file (-logFile PATH): standard output, which carries the log, moves to PATH,
// created or truncated. Main thread, before anything is logged.
#include <string>

// False when PATH cannot be opened for writing: the reason is reported on standard error and the
// log stays on standard output.
bool OpenShellLogFile(const std::string& path);
