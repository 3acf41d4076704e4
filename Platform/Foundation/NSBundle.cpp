/*
 * Keeps one path, worked out from the executable on first use and handed out by reference, so a
 * later SetMainBundlePath also changes what earlier callers' references show.
 */
#include "Platform/Foundation/NSBundle.h"

#include "Platform/System/PlatformExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace
{
std::string& BundlePath()
{
    static std::string s_Path = []
    {
        char executable[4096];
        if (!Platform::GetExecutablePath(executable, sizeof(executable)))
            return std::string(".");
        std::string path(executable);
        const size_t slash = path.rfind('/');
        // A slash at index 0 is kept, so "/app" gives "/" while "/opt/kit/app" gives "/opt/kit".
        return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    }();
    return s_Path;
}
} // namespace

const std::string& MainBundlePath() { return BundlePath(); }
void SetMainBundlePath(std::string path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    std::string normal = absolute.lexically_normal().string();
    // Normalising "/data/x/../" leaves "/data/", whose slash is cut here; the size check keeps the
    // root "/" from becoming empty.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    BundlePath() = std::move(normal);
}
