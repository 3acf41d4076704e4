// Feeds arbitrary bytes to the AR session layer as a session file (its images in a folder of
// PNG files the data writer drew), then plays what parses for a few frames with hit tests at
// points drawn from the bytes. Checks: a refused file gives a one-line reason; a played one
// delivers the frames of a run in time order, and every hit test answers nearest first with finite distances.
#include "Fuzz/FuzzCheck.h"
#include "Platform/ARKit/ARSession.h"
#include "Platform/UIKit/RunLoop.h"
#include "Tools/DataWriter/PaintedImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kImageNames[] = {"camera.png", "wide.png", "odd.png", "text.png"};

std::string FolderPath() { return "/tmp/fuzz-ar-session-" + std::to_string(::getpid()); }

void RemoveImageFolder()
{
    const std::string folder = FolderPath();
    for (const char* name : kImageNames)
        ::unlink((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
}

// The images a corpus file may name: camera.png 4 x 2, wide.png 16 x 8, odd.png 3 x 3, text.png
// not a PNG file; removed at exit.
const std::string& ImageFolder()
{
    static const std::string s_Folder = []
    {
        const std::string folder = FolderPath();
        ::mkdir(folder.c_str(), 0700);
        std::atexit(RemoveImageFolder);
        const auto write = [&folder](const char* name, const std::vector<uint8_t>& bytes)
        {
            std::ofstream(folder + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
        const auto painted = [](int width, int height)
        {
            std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<uint8_t>(i * 37);
            return EncodePng(width, height, pixels);
        };
        write("camera.png", painted(4, 2));
        write("wide.png", painted(16, 8));
        write("odd.png", painted(3, 3));
        write("text.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
        return folder;
    }();
    return s_Folder;
}

class Player final : public ARSessionDelegate
{
  public:
    explicit Player(uint64_t seed) : m_Seed(seed) {}
    size_t frames = 0;
    double lastTime = -1.0;

    void sessionDidUpdateFrame(ARSession&, const ARFrameRef& frame) override
    {
        ++frames;
        FUZZ_CHECK(frame->timestamp >= lastTime);
        lastTime = frame->timestamp;
        const CGPoint points[] = {
            {0.5, 0.5}, {0.0, 0.0}, {1.0, 1.0}, {Next(), Next()}, {Next() * 8 - 4, Next() * 8 - 4}};
        for (const CGPoint& point : points)
        {
            const std::vector<ARHitTestResult> results = frame->hitTest(point, 1 | 8 | 16);
            for (size_t i = 0; i < results.size(); ++i)
            {
                FUZZ_CHECK(std::isfinite(results[i].distance) && results[i].distance >= 0.0);
                FUZZ_CHECK(i == 0 || results[i - 1].distance <= results[i].distance);
                FUZZ_CHECK((results[i].anchor == nullptr) == (results[i].type == 1));
            }
        }
        for (int64_t orientation : {1, 3, 9})
        {
            frame->displayTransformForOrientation(orientation, {640, 960});
            frame->camera.projectionMatrixForOrientation(orientation, {640, 960}, 0.01, 30.0);
        }
    }

  private:
    // A value in [0, 1) from the input's hash.
    double Next()
    {
        m_Seed = m_Seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_Seed >> 11) / 9007199254740992.0;
    }
    uint64_t m_Seed;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::shared_ptr<const ARSessionFile> file =
        ParseARSessionFile(reinterpret_cast<const char*>(data), size, ImageFolder(), &error);
    if (!file)
    {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(!file->frames.empty());
    uint64_t seed = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 1099511628211ull;

    SetInstalledARSessionFile(file);
    {
        ScriptedShellClock clock;
        RunLoop loop(clock);
        Player player(seed);
        ARSession session(loop);
        session.setDelegate(&player);
        ARWorldTrackingConfiguration configuration;
        configuration.planeDetection = ARPlaneDetectionHorizontal;
        session.runWithConfiguration(configuration);
        // A few frames: up to the eighth frame's time, and no more than a minute of session.
        const size_t played = std::min<size_t>(file->frames.size(), 8);
        loop.RunUntilDate(std::min(file->frames[played - 1].time, 60.0) + 0.001);
        // Reset tracking plays the file from its start again.
        player.lastTime = -1.0;
        session.runWithConfiguration(configuration,
                                     ARSessionRunOptionResetTracking | ARSessionRunOptionRemoveExistingAnchors);
        loop.RunUntilDate(clock.Now() + 0.5);
        if (session.currentFrame())
            FUZZ_CHECK(player.frames > 0);
    }
    SetInstalledARSessionFile(nullptr);
    return 0;
}
