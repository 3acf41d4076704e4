/*
 * Writes an AR session to disk, loads it back and installs it for the shell to play.
 * InstallARSessionOrExit() puts the image and the JSON into the folder before it passes the
 * session's path to InstallARSessionFileOrExit(), which loads and installs it. A failed write or a
 * refused session is reported on stderr and ends the process, so a caller goes on only with a
 * session installed.
 */
#include "Classes/ARSessionTestSupport.h"

#include "Platform/ARKit/ARSessionFile.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace
{
void WriteFileOrExit(const std::string& path, const std::string& bytes)
{
    if (WriteTestFile(path, bytes))
        return;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(2);
}
} // namespace

std::string SessionFramesJson(int count, double step, const char* transform)
{
    std::ostringstream json;
    json << R"("frames": [)";
    // The bound is inclusive: a count of 2 with a step of 0.5 gives frames at 0, 0.5 and 1.
    for (int i = 0; i <= count; ++i)
        json << (i > 0 ? ", " : "") << R"({"time": )" << step * i
             << R"(, "intrinsics": [1000, 1000, 640, 360], "transform": [)" << transform
             << R"(], "trackingState": 2, "trackingStateReason": 0)" << (i == 0 ? R"(, "image": "camera.png")" : "")
             << "}";
    return json.str() + "]";
}

void InstallARSessionOrExit(const ScopedTemporaryDirectory& folder, const std::vector<uint8_t>& cameraPng,
                            const std::string& sessionJson)
{
    WriteFileOrExit(folder / "camera.png", std::string(cameraPng.begin(), cameraPng.end()));
    const std::string sessionPath = folder / "session.json";
    WriteFileOrExit(sessionPath, sessionJson);
    InstallARSessionFileOrExit(sessionPath);
}

void InstallARSessionFileOrExit(const std::string& sessionPath)
{
    std::string error;
    std::shared_ptr<const ARSessionFile> session = LoadARSessionFile(sessionPath, &error);
    if (!session)
    {
        std::fprintf(stderr, "the written session is refused: %s\n", error.c_str());
        std::exit(2);
    }
    SetInstalledARSessionFile(session);
}

void CheckNear(const char* what, double actual, double expected, std::vector<std::string>& problems)
{
    // Written as a negated <= so that a NaN, for which the comparison is false, is reported too.
    if (!(std::fabs(actual - expected) <= 1e-4))
        problems.push_back(std::string(what) + " is " + std::to_string(actual) + ", not " + std::to_string(expected));
}
