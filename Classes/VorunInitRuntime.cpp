#include "Classes/VorunInitRuntime.h"

#include "Classes/VorunConsoleCallback.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/ConsoleOutput.h"

void VorunInitRuntime(int argc, const char* const* argv)
{
    ParseCommandLineFlags(argc, argv);
    // Installed with or without a debugger attached: on this host the callback only passes the
    // text through, so a debugger sees the same standard output either way.
    SetConsoleCallback(&VorunConsoleCallback);
    RuntimeInitialize();
}
