#include "Tools/DataWriter/DemoSession.h"

#include "Tools/DataWriter/PaintedImage.h"
#include "Tools/DataWriter/ProjectFolderWriter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
constexpr int kImageWidth = 1280;
constexpr int kImageHeight = 720;
// Focal lengths and principal point in pixels of the camera image.
constexpr double kFocal = 1000.0;
constexpr double kCentreX = 640.0;
constexpr double kCentreY = 360.0;
constexpr double kCameraHeight = 1.2;
// How far below the horizon the camera looks.
constexpr double kCameraPitch = 45.0 * 3.14159265358979323846 / 180.0;
// Where the screen centre's ray meets the floor, on the plane's centre line.
constexpr double kAimZ = -1.0;
constexpr double kHeldX = 0.2;
constexpr double kFloorTile = 0.25;

struct SessionVector
{
    double x, y, z;
};

// The camera's axes in the session's space (y up). Held upright, the screen's up is the camera's -x
// and its right the camera's y; it looks along its -z, kCameraPitch below the horizon toward -z.
const SessionVector kAxisX{0.0, -std::cos(kCameraPitch), std::sin(kCameraPitch)};
const SessionVector kAxisY{1.0, 0.0, 0.0};
const SessionVector kAxisZ{0.0, std::sin(kCameraPitch), std::cos(kCameraPitch)};

SessionVector SessionCameraPosition(double x)
{
    return {x, kCameraHeight, kAimZ + kCameraHeight / std::tan(kCameraPitch)};
}

// 1 on the light tiles and 0 on the dark ones where the ray through the image point (pixels, y down)
// meets the floor, seen from the held camera.
double FloorTileShade(double px, double py)
{
    const double rx = (px - kCentreX) / kFocal;
    const double ry = (kCentreY - py) / kFocal;
    const SessionVector ray{rx * kAxisX.x + ry * kAxisY.x - kAxisZ.x, rx * kAxisX.y + ry * kAxisY.y - kAxisZ.y,
                            rx * kAxisX.z + ry * kAxisY.z - kAxisZ.z};
    // At or above the horizon, which the held camera does not see: between the two.
    if (ray.y >= 0.0)
        return 0.5;
    const SessionVector eye = SessionCameraPosition(kHeldX);
    const double t = -eye.y / ray.y;
    const long column = std::lround(std::floor((eye.x + t * ray.x) / kFloorTile));
    const long row = std::lround(std::floor((eye.z + t * ray.z) / kFloorTile));
    return (column + row) % 2 == 0 ? 1.0 : 0.0;
}
} // namespace

std::string DemoSessionJson()
{
    std::ostringstream json;
    json << R"({"frames": [)";
    for (int i = 0; i <= 320; ++i)
    {
        const SessionVector eye = SessionCameraPosition(-0.4 + (kHeldX + 0.4) * std::min(i, 20) / 20.0);
        json << (i > 0 ? ",\n  " : "\n  ") << R"({"time": )" << i * 0.1 << R"(, "intrinsics": [)" << kFocal << ", "
             << kFocal << ", " << kCentreX << ", " << kCentreY << R"(], "transform": [)";
        for (const SessionVector& axis : {kAxisX, kAxisY, kAxisZ})
            json << axis.x << ',' << axis.y << ',' << axis.z << ",0, ";
        json << eye.x << ',' << eye.y << ',' << eye.z << R"(,1], "trackingState": 2, "trackingStateReason": 0)";
        if (i == 0)
            json << R"(, "image": ")" << kDemoCameraImageFile << '"';
        json << "}";
    }
    json << R"(],
 "anchors": [{"time": 2, "change": "added", "kind": "plane", "name": "floor",
   "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-1,1], "center": [0, 0, 0], "extent": [2, 0, 2]}]}
)";
    return json.str();
}

std::vector<uint8_t> DemoCameraImagePng()
{
    return PaintPng(kImageWidth, kImageHeight,
                    [](double u, double v)
                    {
                        // Four samples a pixel keep the far tiles' edges smooth.
                        const double px = u * kImageWidth;
                        const double py = (1.0 - v) * kImageHeight;
                        double light = 0.0;
                        for (const double dx : {-0.25, 0.25})
                            for (const double dy : {-0.25, 0.25})
                                light += FloorTileShade(px + dx, py + dy) / 4.0;
                        const auto channel = [light](uint32_t dark, uint32_t bright)
                        { return uint32_t(std::lround(dark + (double(bright) - dark) * light)); };
                        return channel(0x6E, 0x8C) << 24 | channel(0x6C, 0x8A) << 16 | channel(0x68, 0x84) << 8 | 0xFFu;
                    });
}

bool WriteDemoSession(const std::string& folder, std::string& error)
{
    const std::string json = DemoSessionJson();
    return WriteProjectFolder(folder,
                              {{kDemoSessionFile, std::vector<uint8_t>(json.begin(), json.end())},
                               {kDemoCameraImageFile, DemoCameraImagePng()}},
                              error);
}
