// The AR session played end to end in the shell: a written scene whose behaviour adds the app's
// SessionCameraDriver and logs the session's events, booted by the application controller on the
// OpenGL ES device over Mesa and the scripted clock in a child process (a death test), with a
// session file written beside it (a 1280 x 720 PNG painted by the data writer's image code, a
// camera moving along x until 1.5 s and still after it, looking straight down from 1.5 m; a floor
// plane added at 1.0 s, grown at 1.5 s and removed at 3.0 s; light 500; 20 feature points; tracking
// limited until 0.5 s). The behaviour takes and gives back the video textures every frame.
#include "Classes/ARSessionTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Modules/AR/VorunARVideoTextures.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionCameraDriver.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Tools/DataWriter/PaintedImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace VorunARSessionFramesTests
{
constexpr char kScriptAssembly[] = "ARSessionFramesTests.dll";
constexpr int kFrameLimit = 240;

// What the behaviour saw, in order.
std::vector<std::string> g_Events;
int g_TexturePairs = 0;
bool g_HitTested = false;
bool g_PlaneUpdated = false;
// Frame events after the plane's update.
int g_FramesAfterUpdate = 0;
bool g_PlaneRemoved = false;
std::vector<Managed::VorunEngine::AR::HitResultInfo> g_Hits;
// The main camera's local position after the last update, when there is one.
bool g_CameraFound = false;
Managed::VorunEngine::Vector3 g_CameraPosition{};
} // namespace VorunARSessionFramesTests

namespace Managed::ARSessionFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

struct SessionEventLogger : MonoBehaviour
{
    void Start()
    {
        NotNull(get_gameObject())->AddComponent<SessionCameraDriver>();
        ArSessionInterface::add_ARFrameUpdatedEvent(HandlerOn<ARFrameUpdate, &SessionEventLogger::OnFrame>(this));
        ArSessionInterface::add_TrackingChangedEvent(
            HandlerOn<ARSessionTrackingChanged, &SessionEventLogger::OnTracking>(this));
        ArSessionInterface::add_PlaneAnchorAddedEvent(
            HandlerOn<ARPlaneAnchorAdded, &SessionEventLogger::OnPlaneAdded>(this));
        ArSessionInterface::add_PlaneAnchorUpdatedEvent(
            HandlerOn<ARPlaneAnchorUpdated, &SessionEventLogger::OnPlaneUpdated>(this));
        ArSessionInterface::add_PlaneAnchorRemovedEvent(
            HandlerOn<ARPlaneAnchorRemoved, &SessionEventLogger::OnPlaneRemoved>(this));
    }

    void Update()
    {
        const VorunARTextureHandles handles = ArSessionInterface::ReadTextureHandles();
        if (handles.textureY != nullptr)
            ++VorunARSessionFramesTests::g_TexturePairs;
        ArSessionInterface::ReleaseTextureHandles(handles);
        if (Camera* camera = Camera::get_main())
        {
            VorunARSessionFramesTests::g_CameraFound = true;
            VorunARSessionFramesTests::g_CameraPosition = NotNull(camera->get_transform())->get_localPosition();
        }
        // A frame keeps the anchors it was made with, and its event comes a turn after the anchor
        // changes of its time: the first frame event after the update is the frame that still
        // holds the small plane. The camera stands still from then on, so any later frame before
        // the removal hits the grown plane at one point.
        if (VorunARSessionFramesTests::g_FramesAfterUpdate > 1 && !VorunARSessionFramesTests::g_PlaneRemoved &&
            !VorunARSessionFramesTests::g_HitTested)
        {
            VorunARSessionFramesTests::g_HitTested = true;
            auto* results = ArSessionInterface::get_Instance()->RunHitTest(0.5, 0.5, 16);
            for (int32_t i = 0; i < results->_size; ++i)
                VorunARSessionFramesTests::g_Hits.push_back(results->get_Item(i));
        }
    }

    void OnFrame(VorunARCamera)
    {
        if (VorunARSessionFramesTests::g_PlaneUpdated)
            ++VorunARSessionFramesTests::g_FramesAfterUpdate;
    }
    void OnTracking(VorunARCamera camera)
    {
        VorunARSessionFramesTests::g_Events.push_back("tracking " + std::to_string(camera.trackingState) + " " +
                                                      std::to_string(camera.trackingStateReason));
    }
    void OnPlaneAdded(PlaneAnchorInfo plane)
    {
        VorunARSessionFramesTests::g_Events.push_back("added " + Extent(plane));
    }
    void OnPlaneUpdated(PlaneAnchorInfo plane)
    {
        VorunARSessionFramesTests::g_PlaneUpdated = true;
        VorunARSessionFramesTests::g_Events.push_back("updated " + Extent(plane));
    }
    void OnPlaneRemoved(PlaneAnchorInfo plane)
    {
        VorunARSessionFramesTests::g_PlaneRemoved = true;
        VorunARSessionFramesTests::g_Events.push_back("removed " + Extent(plane));
    }

    static std::string Extent(const PlaneAnchorInfo& plane)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f x %.2f", double(plane.extent.x), double(plane.extent.z));
        return text;
    }
};

TORVIC_CLASS(VorunARSessionFramesTests::kScriptAssembly, SessionEventLogger, MonoBehaviour, "Game",
             "SessionEventLogger", kTorvicTypePublic)
{
    Method<&SessionEventLogger::Start>("Start", kTorvicMethodPrivate);
    Method<&SessionEventLogger::Update>("Update", kTorvicMethodPrivate);
    Method<&SessionEventLogger::OnFrame>("OnFrame", kTorvicMethodPrivate);
    Method<&SessionEventLogger::OnTracking>("OnTracking", kTorvicMethodPrivate);
    Method<&SessionEventLogger::OnPlaneAdded>("OnPlaneAdded", kTorvicMethodPrivate);
    Method<&SessionEventLogger::OnPlaneUpdated>("OnPlaneUpdated", kTorvicMethodPrivate);
    Method<&SessionEventLogger::OnPlaneRemoved>("OnPlaneRemoved", kTorvicMethodPrivate);
}
} // namespace Managed::ARSessionFrames

namespace VorunARSessionFramesTests
{
// The camera's x: 0.2 m a second until 1.5 s, then still.
double CameraX(double time) { return 0.2 * std::fmin(time, 1.5); }

// Frames every 0.1 s to 3.5 s; the camera turned -90 degrees about x looks down -y.
std::string SessionJson()
{
    std::ostringstream json;
    json << R"({"frames": [)";
    for (int i = 0; i <= 35; ++i)
    {
        const double time = 0.1 * i;
        json << (i > 0 ? ", " : "") << R"({"time": )" << time
             << R"(, "intrinsics": [1000, 1000, 640, 360], "transform": [1,0,0,0, 0,0,-1,0, 0,1,0,0, )" << CameraX(time)
             << R"(,1.5,-1,1], "trackingState": )" << (time < 0.45 ? 1 : 2) << R"(, "trackingStateReason": )"
             << (time < 0.45 ? 1 : 0)
             << R"(, "light": {"ambientIntensity": 500, "ambientColorTemperature": 5000}, "points": [)";
        for (int p = 0; p < 20; ++p)
            json << (p > 0 ? ", " : "") << "[" << 0.1 * p << ", 0, -2]";
        json << "]" << (i == 0 ? R"(, "image": "camera.png")" : "") << "}";
    }
    json << R"(], "anchors": [
      {"time": 1.0, "change": "added", "kind": "plane", "name": "floor",
       "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-1,1], "center": [0, 0, 0], "extent": [0.5, 0, 0.5]},
      {"time": 1.5, "change": "updated", "kind": "plane", "name": "floor",
       "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-1,1], "center": [0, 0, 0], "extent": [2, 0, 2]},
      {"time": 3.0, "change": "removed", "kind": "plane", "name": "floor"}]})";
    return json.str();
}

// The scripted scene with its camera tagged as the main one (tag 5), which the driver follows.
std::string Project()
{
    std::string project =
        ScriptedMeshProjectJson("ARSession", "Session", 0.1f, "Test/ARSessionFrames", {{kScriptAssembly, 0}},
                                R"json(
      {"class": "MonoScript", "id": 3, "fields": {"m_Name": "SessionEventLogger", "m_ClassName": "SessionEventLogger",
        "m_Namespace": "Game", "m_AssemblyName": "ARSessionFramesTests.dll"}})json",
                                {});
    const std::string camera = R"("m_Name": "Main Camera", )";
    const size_t at = project.find(camera);
    if (at == std::string::npos)
    {
        std::fprintf(stderr, "the scripted scene has no main camera object\n");
        std::exit(2);
    }
    return project.insert(at + camera.size(), R"("m_Tag": 5, )");
}

void RunARSessionFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    const std::vector<uint8_t> png = PaintPng(1280, 720,
                                              [](double u, double v) {
                                                  return u < 0.5 ? 0xC04020FFu : v < 0.5 ? 0x20A040FFu : 0x2040C0FFu;
                                              });
    InstallARSessionOrExit(folder, png, SessionJson());

    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), kFrameLimit);
    std::vector<std::string> problems;
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");

    const std::vector<std::string> expected = {"tracking 1 1", "tracking 2 0", "added 0.50 x 0.50",
                                               "updated 2.00 x 2.00", "removed 2.00 x 2.00"};
    if (g_Events != expected)
    {
        std::string seen;
        for (const std::string& event : g_Events)
            seen += "\n  " + event;
        problems.push_back("the events seen:" + seen);
    }

    using Managed::VorunEngine::AR::ArSessionInterface;
    const auto& camera = ArSessionInterface::lastCamera;
    CheckNear("the last camera's x", camera.cameraPose.c3.x, 0.3, problems);
    CheckNear("the last camera's y", camera.cameraPose.c3.y, 1.5, problems);
    CheckNear("the last camera's z", camera.cameraPose.c3.z, -1.0, problems);
    CheckNear("the last camera's forward y", camera.cameraPose.c2.y, 1.0, problems);
    CheckNear("the last camera's ambient intensity", camera.lightData.arLightEstimate.ambientIntensity, 500.0,
              problems);
    if (camera.trackingState != 2 || camera.videoInfo.width != 1280 || camera.videoInfo.height != 720)
        problems.push_back("the last camera: tracking " + std::to_string(camera.trackingState) + ", image " +
                           std::to_string(camera.videoInfo.width) + " x " + std::to_string(camera.videoInfo.height));
    if (camera.featurePoints == nullptr || TorvicArrayLength(camera.featurePoints) != 20)
        problems.push_back("the last camera does not have the 20 feature points");

    // The driver moves the main camera to the pose, z turned for the engine's left hand; it
    // updates before the logger sees the frame that was latest in the last update.
    if (!g_CameraFound)
        problems.push_back("the scene has no main camera");
    CheckNear("the driven camera's x", g_CameraPosition.x, 0.3, problems);
    CheckNear("the driven camera's y", g_CameraPosition.y, 1.5, problems);
    CheckNear("the driven camera's z", g_CameraPosition.z, 1.0, problems);

    // Straight down from (0.3, 1.5, -1): the floor at (0.3, 0, -1), 0.3 along the plane's x.
    if (g_Hits.size() != 1)
        problems.push_back("the centre's hit test found " + std::to_string(g_Hits.size()) + " results");
    else
    {
        const auto& hit = g_Hits[0];
        CheckNear("the hit's distance", hit.distance, 1.5, problems);
        CheckNear("the hit's world x", hit.worldTransform.e03, 0.3, problems);
        CheckNear("the hit's world y", hit.worldTransform.e13, 0.0, problems);
        CheckNear("the hit's world z", hit.worldTransform.e23, -1.0, problems);
        CheckNear("the hit's local x", hit.localTransform.e03, 0.3, problems);
        CheckNear("the hit's local z", hit.localTransform.e23, 0.0, problems);
        if (hit.type != 16 || hit.anchorIdentifier == nullptr || TorvicStringToUtf8(hit.anchorIdentifier).size() != 36)
            problems.push_back("the hit is not on the plane anchor");
    }

    if (g_TexturePairs < 100)
        problems.push_back("textures were taken in " + std::to_string(g_TexturePairs) + " frames");
    if (const size_t holds = GetVorunARVideoTextures().HoldCount(); holds != 0)
        problems.push_back(std::to_string(holds) + " texture holds are left beside the bridge's own");
    ReportProblemsAndExit(problems, "AR session frames checked");
}

TEST(VorunARSessionFrames, TheSampleDriverTracksThePlayedSessionAndTheScriptSeesItsEventsInOrder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunARSessionFrames(), testing::ExitedWithCode(0), "AR session frames checked\n$");
}
} // namespace VorunARSessionFramesTests
