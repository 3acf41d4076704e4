#include "Tools/DataWriter/DemoSession.h"

#include "Tools/DataWriter/PaintedImage.h"
#include "Tools/DataWriter/ProjectFolderWriter.h"

#include <algorithm>
#include <sstream>

std::string DemoSessionJson()
{
    std::ostringstream json;
    json << R"({"frames": [)";
    for (int i = 0; i <= 320; ++i)
    {
        const double x = -0.4 + 0.3 * std::min(i, 20) * 0.1;
        json << (i > 0 ? ",\n  " : "\n  ") << R"({"time": )" << i * 0.1
             << R"(, "intrinsics": [1000, 1000, 640, 360], "transform": [1,0,0,0, 0,0,-1,0, 0,1,0,0, )" << x
             << R"(,1.5,-1,1], "trackingState": 2, "trackingStateReason": 0)";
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
    const std::string json = DemoSessionJson();
    return WriteProjectFolder(folder,
                              {{kDemoSessionFile, std::vector<uint8_t>(json.begin(), json.end())},
                               {kDemoCameraImageFile, DemoCameraImagePng()}},
                              error);
}
