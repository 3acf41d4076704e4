// The reachability verifier, its test panel, the analytics tracker and its example menu in a
// written scene, booted by the application controller on the GL ES device and the scripted clock
// against a loopback server of the run, each run in a child process; both runs share a home folder
// and so the preferences. The settings asset comes from the resources. The web requests run on real
// threads while the scripted clock never waits, so a timer of the run loop holds each frame until
// every request in flight has finished: the session then replays the same whatever the host's
// speed. The runs end on what can be seen (the server's requests, the verifier's statuses, the
// stored queue), never on time. The frame that first shows the verified status is also captured by
// the screenshot service and compared with its PNG.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Classes/WebRequests/ShellWebRequestTransport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/PluginScripts/PluginScriptsDelegates.h"
#include "Managed/PluginScripts/PluginScriptsOrigin.h"
#include "Managed/PluginScripts/ReachabilityVerifier.h"
#include "Managed/PluginScripts/ServiceObjects.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/System/PlatformNetworkReachability.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ScriptObjectsJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr char kProbeAssembly[] = "TrackerSessionTests.dll";
constexpr const char* kSharedHomeVariable = "VORUN_TRACKER_SESSION_HOME";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/tracker-session-verified.png";
constexpr char kQueueKey[] = "TrackerHitQueue";
// A guard against a hang only: the runs end on what they wait for long before.
constexpr int64_t kFrameGuard = 1500;

// No network at first, a local network from 1 s (seen at the verifier's poll at 4 s); then the
// panel's force button at pixel (7, 203), left of the menu's item button, and the menu's
// transaction button at (10, 130) at pixel (120, 177), right of the panel's last method button.
constexpr char kFirstRunEvents[] = "0 reachability 0\n"
                                   "1 reachability 2\n"
                                   "5 tap 0.04375 0.845833\n"
                                   "6 tap 0.75 0.7375\n";
constexpr char kSecondRunEvents[] = "0 reachability 2\n";

// What the run's scene and timer share: the server's origin, and the verifier's statuses as the
// probe saw them at each LateUpdate, each change once.
std::string g_Origin;
std::vector<int> g_Statuses;

// The screenshot the probe asked for in the frame that first showed the verified status, as its
// callback saw the texture: rows bottom up, three bytes a pixel.
struct Capture
{
    bool taken = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = -1;
    int32_t mipCount = 0;
    std::vector<uint8_t> rgb;
};
Capture g_Capture;
} // namespace

namespace Managed::TrackerSession
{
using namespace Managed::VorunEngine;

// The scene's test behaviour.
struct TrackerSessionProbe : MonoBehaviour
{
    // Before the first scene's objects wake: the plug-in scripts' URLs point at the run's server.
    static void PointAtServer()
    {
        PluginScriptsOrigin::set_Origin(torvic_string_new_utf8(g_Origin.data(), g_Origin.size()));
    }

    void LateUpdate()
    {
        auto* verifier = Object::FindFirstObjectOfType<ReachabilityVerifier>();
        if (verifier == nullptr)
            return;
        const int status = static_cast<int>(verifier->status);
        if (g_Statuses.empty() || g_Statuses.back() != status)
        {
            if (status == static_cast<int>(ReachabilityVerifier::Status::Verified) &&
                std::find(g_Statuses.begin(), g_Statuses.end(), status) == g_Statuses.end())
                ScreenshotTaker::Capture(
                    NewStaticDelegate<ScreenshotTaker::TextureCallback, &TrackerSessionProbe::OnCapture>());
            g_Statuses.push_back(status);
        }
    }

    static void OnCapture(Texture2D* texture)
    {
        const auto* native = static_cast<::Texture2D*>(texture->GetNativePointer());
        g_Capture.taken = true;
        g_Capture.width = texture->get_width();
        g_Capture.height = texture->get_height();
        g_Capture.format = static_cast<int32_t>(native->GetTextureFormat());
        g_Capture.mipCount = native->GetMipCount();
        g_Capture.rgb.clear();
        for (int32_t y = 0; y < g_Capture.height; ++y)
            for (int32_t x = 0; x < g_Capture.width; ++x)
            {
                const Color color = texture->GetPixel(x, y);
                for (const float channel : {color.r, color.g, color.b})
                    g_Capture.rgb.push_back(static_cast<uint8_t>(std::lround(channel * 255.0f)));
            }
        Object::DestroyImmediate(texture);
    }
};

TORVIC_CLASS(kProbeAssembly, TrackerSessionProbe, MonoBehaviour, "Game", "TrackerSessionProbe", kTorvicTypePublic)
{
    Method<&TrackerSessionProbe::PointAtServer>("PointAtServer");
    Method<&TrackerSessionProbe::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
    Method<&TrackerSessionProbe::OnCapture>("OnCapture", kTorvicMethodPrivate | kTorvicMethodStatic);
}
} // namespace Managed::TrackerSession

namespace
{
using Status = Managed::ReachabilityVerifier::Status;

std::string Script(int id, const char* className, const char* nameSpace, const char* assembly)
{
    return ScriptAssetJson(id, className, nameSpace, assembly);
}

// The scene: a camera and the two GUI shaders by name; "Verifier" with the verifier (its default fields: a poll every 4
// s) and its test panel; "Tracker" with the tracker and the example menu; "Probe" with the test behaviour. The
// tracker's settings asset is listed in the resources at "AnalyticsTrackerSettings".
std::string ProjectJson()
{
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "MonoManager", "fields": {
      "m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll", "VorunEngine.IMGUIModule.dll",
                          "VorunEngine.VorunWebRequestModule.dll", "VorunEngine.VorunWebRequestWWWModule.dll",
                          "PluginScripts.dll", "TrackerSessionTests.dll"],
      "m_AssemblyTypes": [0, 2, 2, 2, 2, 0, 0]}},
    {"class": "RuntimeInitializeOnLoadManager", "fields": {
      "m_AssemblyNames": ["TrackerSessionTests.dll"], "m_NamespaceNames": ["Game"],
      "m_ClassInfos": [{"m_AssemblyNameIndex": 0, "m_NamespaceIndex": 0, "m_ClassName": "TrackerSessionProbe"}],
      "m_ClassMethodInfos": [{"m_ClassIndex": 0, "m_MethodName": "PointAtServer"}],
      "m_BeforeMethodExecutionOrders": [0]}},
    {"class": "ScriptMapper", "fields": {"m_Shaders": {"m_ObjectToName": [
      {"first": {"file": "sharedassets0.assets", "ref": 4}, "second": "Hidden/Internal-GUITextureClip"},
      {"first": {"file": "sharedassets0.assets", "ref": 5}, "second": "Hidden/Internal-GUITextureClipText"}]}}},
    {"class": "ResourceManager", "fields": {"m_Container": [
      {"first": "analyticstrackersettings", "second": {"file": "globalgamemanagers.assets", "ref": 3}}]}}
  ],
  "globalAssets": [
    )json" +
           Script(2, "AnalyticsTrackerSettings", "", "PluginScripts.dll") + R"json(,
    {"class": "MonoBehaviour", "id": 3, "fields": {"m_Name": "AnalyticsTrackerSettings", "m_Enabled": 1,
        "m_Script": {"ref": 2}, "accounts": [{"name": "Session account", "propertyId": "property-session"}],
        "platformAccounts": [], "appName": "Session App", "appVersion": "2.5", "useSecondEndpoint": 0,
        "escapeValues": 1, "trackingDisabled": 0, "useAlternateAccount": 0, "queueFailedHits": 1, "sendQueueTime": 1,
        "trackScreens": 1, "screenNamePrefix": "Scene ", "screenNameSuffix": "", "endSessionOnQuit": 0,
        "announceDebugLog": 0, "trackExceptions": 1, "trackPauseSessions": 1, "sendDeviceInfo": 1}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Tracker.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.1, "g": 0.12, "b": 0.16, "a": 1}, "m_RenderingPath": 1, "m_HDR": false,
        "m_AllowMSAA": false}},
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Verifier", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}}},
      {"class": "MonoBehaviour", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 101}, "checkMethod": 0, "customUrl": "", "customExpectedData": "ok",
        "keepAcrossScenes": 1, "customUrlCacheBuster": 1, "checkPeriod": 4, "errorRetryDelay": 15,
        "mismatchRetryDelay": 7}},
      {"class": "MonoBehaviour", "id": 13, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 102}}},
      {"class": "GameObject", "id": 20, "fields": {"m_Name": "Tracker", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 21}}, {"component": {"ref": 22}}, {"component": {"ref": 23}}]}},
      {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20}}},
      {"class": "MonoBehaviour", "id": 22, "fields": {"m_GameObject": {"ref": 20}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 103}}},
      {"class": "MonoBehaviour", "id": 23, "fields": {"m_GameObject": {"ref": 20}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 104}}},
      {"class": "GameObject", "id": 30, "fields": {"m_Name": "Probe", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 31}}, {"component": {"ref": 32}}]}},
      {"class": "Transform", "id": 31, "fields": {"m_GameObject": {"ref": 30}}},
      {"class": "MonoBehaviour", "id": 32, "fields": {"m_GameObject": {"ref": 30}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 105}}}
    ],
    "assets": [
      {"class": "Shader", "id": 4, "shader": )json" +
           SampleGUITextureClipShaderJson() + R"json(},
      {"class": "Shader", "id": 5, "shader": )json" +
           SampleGUITextureClipTextShaderJson() + R"json(},
      )json" +
           Script(101, "ReachabilityVerifier", "", "PluginScripts.dll") + ",\n      " +
           Script(102, "ReachabilityTestPanel", "", "PluginScripts.dll") + ",\n      " +
           Script(103, "AnalyticsTracker", "", "PluginScripts.dll") + ",\n      " +
           Script(104, "TrackerExampleMenu", "", "PluginScripts.dll") + ",\n      " +
           Script(105, "TrackerSessionProbe", "Game", kProbeAssembly) + R"json(
    ]
  }]
})json";
}

std::string BodyText(const LoopbackRequest& request) { return std::string(request.body.begin(), request.body.end()); }

bool IsHit(const LoopbackRequest& request) { return request.method == "POST" && request.target == "/collect"; }
// The verifier's check: the platform default is the fallback marker's URL.
bool IsCheck(const LoopbackRequest& request) { return request.method == "GET" && request.target == "/reach/fallback"; }

bool HasPair(const std::string& body, const std::string& pair)
{
    return ("&" + body + "&").find("&" + pair + "&") != std::string::npos;
}

std::vector<std::string> HitBodies(const std::vector<LoopbackRequest>& requests)
{
    std::vector<std::string> bodies;
    for (const LoopbackRequest& request : requests)
        if (IsHit(request))
            bodies.push_back(BodyText(request));
    return bodies;
}

size_t CheckCount(const std::vector<LoopbackRequest>& requests)
{
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), &IsCheck));
}

size_t CountOf(const std::vector<std::string>& bodies, const std::string& pair)
{
    return static_cast<size_t>(
        std::count_if(bodies.begin(), bodies.end(), [&](const std::string& body) { return HasPair(body, pair); }));
}

bool QueueStored() { return PlayerPrefs::HasKey(EngineString(kQueueKey)); }

struct SessionRun
{
    std::vector<LoopbackRequest> requests;
    // The frame file that first showed the verified status, empty when none did.
    std::string verifiedFrame;
    // The checks the server had received by then.
    size_t checksWhenVerified = 0;
    // Whether the stored queue was seen between two frames.
    bool queueSeen = false;
};

// The capture's texture against the frame file: the PNG's size, RGB24 without mipmaps, and every
// pixel's three bytes the same (the texture's rows run bottom up, the file's top down).
void CheckCaptureAgainstFrame(const std::string& frame, std::vector<std::string>& problems)
{
    if (!g_Capture.taken)
    {
        problems.push_back("the screenshot's callback never ran");
        return;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
    if (!ReadPNG(frame, width, height, rgba))
    {
        problems.push_back("the verified frame is not a PNG: " + frame);
        return;
    }
    if (g_Capture.width != static_cast<int32_t>(width) || g_Capture.height != static_cast<int32_t>(height) ||
        g_Capture.format != 3 || g_Capture.mipCount != 1)
    {
        problems.push_back("the screenshot is " + std::to_string(g_Capture.width) + " x " +
                           std::to_string(g_Capture.height) + " in format " + std::to_string(g_Capture.format) +
                           " with " + std::to_string(g_Capture.mipCount) + " mip levels, the frame " +
                           std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    size_t differing = 0;
    std::string first;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* file = &rgba[(size_t(height - 1 - y) * width + x) * 4];
            const uint8_t* texture = &g_Capture.rgb[(size_t(y) * width + x) * 3];
            if (std::equal(texture, texture + 3, file))
                continue;
            if (differing++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + std::to_string(texture[0]) + " " + std::to_string(texture[1]) + " " +
                        std::to_string(texture[2]) + " against " + std::to_string(file[0]) + " " +
                        std::to_string(file[1]) + " " + std::to_string(file[2]);
        }
    if (differing != 0)
        problems.push_back("the screenshot differs from its frame in " + std::to_string(differing) + " pixels," +
                           first);
}

using DoneCheck = bool (*)(const std::vector<LoopbackRequest>& requests);

// Boots the bundle against a server of this run until `done` holds, then quits. The server answers
// the verifier's check with its marker, the first session start hit with 404 when `refuseFirstStart`
// and everything else with 200.
// With a golden path, the frame that first showed the verified status must match it.
SessionRun RunAgainstServer(const std::string& home, const char* events, bool refuseFirstStart, DoneCheck done,
                            const char* golden, std::vector<std::string>& problems)
{
    setenv("HOME", home.c_str(), 1);
    SetPlatformHomeFolder((home + "/.local/share/vorun3d").c_str());
    bool refused = !refuseFirstStart;
    LoopbackHttpServer server(false,
                              [&refused](const LoopbackRequest& request)
                              {
                                  LoopbackResponse response;
                                  if (IsHit(request) && HasPair(BodyText(request), "kind=sessionstart") && !refused)
                                  {
                                      refused = true;
                                      response.head = LoopbackHttpServer::Head(404, "Not Found", {"Content-Length: 0"});
                                      return response;
                                  }
                                  const std::string body = IsCheck(request) ? "<p>reachability-ok</p>" : "";
                                  response.head = LoopbackHttpServer::Head(
                                      200, "OK", {"Content-Length: " + std::to_string(body.size())});
                                  response.body.assign(body.begin(), body.end());
                                  return response;
                              });
    g_Origin = server.BaseUrl();
    g_Statuses.clear();
    g_Capture = Capture{};
    std::vector<ShellEvent> parsed;
    std::string error;
    if (!ParseShellEvents(events, parsed, error))
        ReportProblemsAndExit({"the events: " + error}, "");
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, ProjectJson());
    const std::filesystem::path frames = folder.Path() + "/frames";
    std::filesystem::create_directories(frames);
    SessionRun session;
    bool finished = false;
    const BundleFramesRun run = RunBundleFramesOnGLES(
        bundle, frames.string(), kFrameGuard,
        [&](VorunAppController&)
        {
            // The event file's lines reach the application once its run loop runs, after the
            // launch's own frames: the launch already sees the first line's answer.
            Platform::SetScriptedNetworkReachability(static_cast<int32_t>(parsed.front().id));
            InstallShellWebRequestTransport();
            UIApplication::Shared()->MainRunLoop().AddTimer(
                1.0 / 60.0,
                [&]
                {
                    // The clock stands still until the requests in flight have finished on their
                    // threads: the next frame sees them done.
                    while (GetVorunWebRequestManager().GetRequestsInFlightCount() != 0)
                        std::this_thread::yield();
                    if (session.verifiedFrame.empty() && !g_Statuses.empty() &&
                        g_Statuses.back() == static_cast<int>(Status::Verified))
                    {
                        const auto count = std::distance(std::filesystem::directory_iterator(frames),
                                                         std::filesystem::directory_iterator());
                        char name[32];
                        std::snprintf(name, sizeof(name), "/frame-%06lld.png", static_cast<long long>(count - 1));
                        session.verifiedFrame = frames.string() + name;
                        session.checksWhenVerified = CheckCount(server.Requests());
                    }
                    session.queueSeen = session.queueSeen || QueueStored();
                    if (finished || !done(server.Requests()))
                        return;
                    finished = true;
                    UIApplication::Shared()->Terminate();
                });
        },
        parsed);
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (!finished)
        problems.push_back("the frame guard ended the run before it was done");
    session.requests = server.Requests();
    if (golden == nullptr)
        return session;
    if (session.verifiedFrame.empty())
        problems.push_back("no frame showed the verified status");
    else
    {
        if (const ::testing::AssertionResult matches = MatchesGoldenImage(session.verifiedFrame, golden); !matches)
            problems.push_back(matches.message());
        CheckCaptureAgainstFrame(session.verifiedFrame, problems);
    }
    return session;
}

std::string Listed(const std::vector<int>& statuses)
{
    std::string listed;
    for (const int status : statuses)
        listed += " " + std::to_string(status);
    return listed;
}

const std::vector<int> kFirstRunStatuses = {static_cast<int>(Status::NoConnection), static_cast<int>(Status::Checking),
                                            static_cast<int>(Status::Verified), static_cast<int>(Status::Checking),
                                            static_cast<int>(Status::Verified)};

bool FirstRunDone(const std::vector<LoopbackRequest>& requests)
{
    const std::vector<std::string> bodies = HitBodies(requests);
    return g_Statuses.size() >= kFirstRunStatuses.size() && g_Statuses.back() == static_cast<int>(Status::Verified) &&
           CountOf(bodies, "kind=transaction") != 0 && CountOf(bodies, "kind=sessionstart") == 2 && !QueueStored();
}

bool SecondRunDone(const std::vector<LoopbackRequest>& requests)
{
    return !g_Statuses.empty() && g_Statuses.back() == static_cast<int>(Status::Verified) &&
           HitBodies(requests).size() >= 2;
}

void RunFirstSession(const std::string& home)
{
    std::vector<std::string> problems;
    const SessionRun run = RunAgainstServer(home, kFirstRunEvents, true, &FirstRunDone, kGolden, problems);
    if (g_Statuses != kFirstRunStatuses)
        problems.push_back("the verifier's statuses:" + Listed(g_Statuses));
    if (run.checksWhenVerified != 1 || CheckCount(run.requests) != 2)
        problems.push_back("checks: " + std::to_string(run.checksWhenVerified) + " when verified and " +
                           std::to_string(CheckCount(run.requests)) + " in all, not one and one after the force tap");

    const std::vector<std::string> bodies = HitBodies(run.requests);
    std::string all;
    for (const std::string& body : bodies)
        all += "\n  " + body;
    // The start: session start (refused, then resent with its age), the screen view and the
    // twenty device events; then the transaction of the tap.
    std::vector<std::string> starts;
    for (const std::string& body : bodies)
        if (HasPair(body, "kind=sessionstart"))
            starts.push_back(body);
    if (starts.size() != 2 || starts[1].rfind(starts[0] + "&queuetime=", 0) != 0 ||
        starts[1].size() == starts[0].size() + 11 ||
        starts[1].find_first_not_of("0123456789", starts[0].size() + 11) != std::string::npos)
        problems.push_back("the session start is not resent once with its age:" + all);
    if (CountOf(bodies, "kind=screenview") != 1 || CountOf(bodies, "kind=event") != 20)
        problems.push_back("the start's screen view and device events:" + all);
    std::vector<std::string> transactions;
    for (const std::string& body : bodies)
        if (HasPair(body, "kind=transaction"))
            transactions.push_back(body);
    if (transactions.size() != 1 || !HasPair(transactions[0], "total=50.00") ||
        !HasPair(transactions[0], "shipping=32.00") || !HasPair(transactions[0], "tax=12.00"))
        problems.push_back("the transaction tap:" + all);
    if (bodies.size() != 24)
        problems.push_back(std::to_string(bodies.size()) + " hits:" + all);
    for (const std::string& body : bodies)
        if (body.rfind("v=1&property=property-session&", 0) != 0 || !HasPair(body, "app=Session+App") ||
            !HasPair(body, "version=2.5"))
        {
            problems.push_back("a hit without the written settings: " + body);
            break;
        }
    if (!run.queueSeen || QueueStored())
        problems.push_back(std::string("the refused hit's queue ") +
                           (run.queueSeen ? "is still stored" : "was never stored"));
    ReportProblemsAndExit(problems, "first run checked");
}

void RunSecondSession(const std::string& home)
{
    std::vector<std::string> problems;
    const SessionRun run = RunAgainstServer(home, kSecondRunEvents, false, &SecondRunDone, nullptr, problems);
    const std::vector<std::string> bodies = HitBodies(run.requests);
    std::string all;
    for (const std::string& body : bodies)
        all += "\n  " + body;
    if (bodies.size() != 2 || CountOf(bodies, "kind=sessionstart") != 1 || CountOf(bodies, "kind=screenview") != 1)
        problems.push_back("the second run's hits:" + all);
    ReportProblemsAndExit(problems, "second run checked");
}

TEST(VorunTrackerSession, TheVerifierVerifiesTheTrackerResendsItsRefusedHitAndTheNextLaunchSendsTwo)
{
    RunSharingAHome(kSharedHomeVariable,
                    {{&RunFirstSession, "first run checked"}, {&RunSecondSession, "second run checked"}});
}
} // namespace
