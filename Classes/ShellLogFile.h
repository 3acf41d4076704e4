#pragma once
// The player's log file (-logFile PATH): standard output, which carries the log, moves to PATH,
// created or truncated, its missing folders made. Main thread, before anything is logged.
#include <string>

// False with "PATH: reason" when PATH cannot be opened for writing; the log stays on standard
// output then.
bool OpenShellLogFile(const std::string& path, std::string& error);
