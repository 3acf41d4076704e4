// Process entry of the player: starts the runtime with the process arguments, logs, and shuts
// the runtime down again. Unknown switches are ignored, as everywhere in the engine.
#include "Classes/VorunInitRuntime.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // The first reading: the engine's real time starts with the process.
    GetTimeSinceStartup();
    VorunInitRuntime(argc, argv);

    char startLine[128];
    std::snprintf(startLine, sizeof(startLine), "vorun-player: runtime started (%s session)",
                  IsInteractiveSession() ? "interactive" : "non-interactive");
    LogString(startLine);
    LogString("vorun-player: runtime shutting down");

    RuntimeCleanup();

    // The log is the player's only output; losing it is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
    {
        std::fprintf(stderr, "vorun-player: could not write the log to standard output\n");
        return 1;
    }
    return 0;
}
