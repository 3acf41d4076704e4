#include "Tools/DataWriter/DemoSession.h"

#include "Tools/DataWriter/PaintedImage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes, std::string& error)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.good())
        return true;
    error = "cannot write " + path.string();
    return false;
}
} // namespace

std::string DemoSessionJson()
{
    std::ostringstream json;
    json << R"({"frames": [)";
    for (int i = 0; i <= 200; ++i)
    {
        const double x = -0.4 + 0.3 * std::min(i, 20) * 0.1;
        json << (i > 0 ? ",\n  " : "\n  ") << R"({"time": )" << i * 0.1
             << R"(, "intrinsics": [1000, 1000, 640, 360], "transform": [1,0,0,0, 0,0,-1,0, 0,1,0,0, )" << x
             << R"(,1.5,-1,1], "trackingState": 2, "trackingStateReason": 0)"
             << (i == 0 ? std::string(R"(, "image": ")") + kDemoCameraImageFile + "\"" : std::string()) << "}";
    }
    json << R"(],
 "anchors": [{"time": 2, "change": "added", "kind": "plane", "name": "floor",
   "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-1,1], "center": [0, 0, 0], "extent": [2, 0, 2]}]}
)";
    return json.str();
}

std::vector<uint8_t> DemoCameraImagePng()
{
    constexpr int kWidth = 1280;
    constexpr int kHeight = 720;
    return EncodePng(kWidth, kHeight,
                     PaintImage(kWidth, kHeight,
                                [](double u, double v)
                                {
                                    const bool light = (int(u * 16) + int(v * 9)) % 2 == 0;
                                    return light ? 0x8C8A84FFu : 0x6E6C68FFu;
                                }));
}

bool WriteDemoSession(const std::string& folder, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code)
    {
        error = "cannot make " + folder + ": " + code.message();
        return false;
    }
    const std::vector<uint8_t> png = DemoCameraImagePng();
    return WriteBytes(std::filesystem::path(folder) / kDemoSessionFile, DemoSessionJson(), error) &&
           WriteBytes(std::filesystem::path(folder) / kDemoCameraImageFile, std::string(png.begin(), png.end()), error);
}
