#pragma once
// What the shell asks of its own process: whether a debugger traces it (the kernel's TracerPid),
// and the broken-pipe signal turned off so a closed socket or pipe reports an error instead of
// ending the process.

// False when the kernel's record cannot be read.
bool IsProcessTraced();
// A "TracerPid:" line of /proc/<pid>/status text: true when the tracer is not 0. Texts without
// the line, or with a malformed one, read as not traced.
bool StatusTextShowsTracer(const char* statusText);
void IgnoreBrokenPipeSignal();
