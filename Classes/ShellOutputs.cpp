#include "Classes/ShellOutputs.h"

#include "Classes/ShellLogFile.h"
#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/System/PlatformOutputPaths.h"

#include <cstdio>

namespace
{
// "PATH: reason" when the error is about the path itself, else "PATH: PART: reason" naming the part
// in the way as well.
bool ReportUnwritable(const char* what, const std::string& path, const std::string& error)
{
    const std::string own = path + ": ";
    const std::string reason = error.compare(0, own.size(), own) == 0 ? error.substr(own.size()) : error;
    std::printf("vorun-player: cannot write %s %s: %s\n", what, path.c_str(), reason.c_str());
    std::fflush(stdout);
    // Where both streams are one file the line shows once.
    if (!SystemLogIsStandardOutput())
        std::fprintf(stderr, "vorun-player: cannot write %s %s: %s\n", what, path.c_str(), reason.c_str());
    return false;
}
} // namespace

bool PrepareShellOutputs(const ShellOptions& options)
{
    std::string error;
    if (!options.logFile.empty() && !OpenShellLogFile(options.logFile, error))
        return ReportUnwritable("the log file", options.logFile, error);
    if (!options.pngOut.empty() && !Platform::MakeFolders(options.pngOut, error))
        return ReportUnwritable("the frame folder", options.pngOut, error);
    if (!options.audioOut.empty() && !Platform::PrepareOutputFile(options.audioOut, error))
        return ReportUnwritable("the audio file", options.audioOut, error);
    return true;
}
