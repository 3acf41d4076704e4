// Analytics end to end, each run in a child process (the engine boots once per process): the data
// writer writes the connect settings in test mode with the configuration and event URLs of a
// loopback server of the run, and a cloud project id; the application controller boots the bundle
// on the scripted clock with a home folder both runs share. The server answers the configuration
// request and every post. The runs end on what can be seen, never on time: a timer of the run
// loop looks each frame at the server's requests and the client's dispatcher, and terminates the
// application once the posts the run expects have arrived and the dispatcher is idle.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/WebRequests/ShellWebRequestTransport.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Modules/VorunConnect/Client/ConnectClientState.h"
#include "Modules/VorunConnect/Client/VorunConnectClient.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The home folder both runs share, made by the parent process and handed to its children.
constexpr const char* kSharedHomeVariable = "VORUN_CONNECT_SESSION_HOME";
constexpr const char* kEtag = "\"config-1\"";
// deviceInfo opens a group that only a time-out or the quit closes: one second of the scripted
// clock closes it within the run.
constexpr const char* kConfiguration =
    R"({"connect":{"enabled":true,"session":{"grouping":{"max_timeout_in_sec":1}}}})";
// A guard against a hang only: the runs end on their posts long before.
constexpr int64_t kFrameGuard = 20000;

std::string ProjectJson(const std::string& serverUrl)
{
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false, "cloudProjectId": "cloud-project"}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "VorunConnectSettings", "fields": {"m_Enabled": true, "m_TestMode": true,
      "m_TestConfigUrl": ")json" +
           serverUrl + R"json(/config", "m_TestEventUrl": ")json" + serverUrl + R"json(/events"}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Connect.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1}}
    ]
  }]
})json";
}

std::string BodyText(const LoopbackRequest& request) { return std::string(request.body.begin(), request.body.end()); }

std::string HeaderOf(const LoopbackRequest& request, const char* name)
{
    const std::string* value = request.Find(name);
    return value != nullptr ? *value : "(none)";
}

// The event types of a kind-2 post: the common line, then one event a line.
std::vector<std::string> PostedTypes(const LoopbackRequest& post)
{
    std::vector<std::string> types;
    std::istringstream lines(BodyText(post));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line))
    {
        rapidjson::Document event;
        event.Parse(line.c_str());
        types.push_back(
            event.IsObject() && event.HasMember("type") && event["type"].IsString() ? event["type"].GetString() : "?");
    }
    return types;
}

std::vector<std::string> AllPostedTypes(const std::vector<LoopbackRequest>& requests)
{
    std::vector<std::string> types;
    for (const LoopbackRequest& request : requests)
        if (request.target == "/events")
            for (const std::string& type : PostedTypes(request))
                types.push_back(type);
    return types;
}

size_t CountOf(const std::vector<std::string>& types, const char* type)
{
    return static_cast<size_t>(std::count(types.begin(), types.end(), std::string(type)));
}

// SpookyHash V2 of the body with zero seeds, its 16 bytes in memory order as hex.
std::string BlockIdOf(const std::string& body)
{
    uint64_t hash[2] = {0, 0};
    SpookyHash::Hash128(body.data(), body.size(), &hash[0], &hash[1]);
    unsigned char bytes[16];
    std::memcpy(bytes, hash, sizeof(bytes));
    std::string hex;
    char digits[3];
    for (unsigned char byte : bytes)
    {
        std::snprintf(digits, sizeof(digits), "%02x", byte);
        hex += digits;
    }
    return hex;
}

// Whether the client has nothing left to send: started, its dispatcher idle and not waiting.
bool ClientIsIdle()
{
    VorunConnectClient* client = VorunConnectClient::Get();
    if (client == nullptr || client->GetState() != kConnectStarted || client->GetSessionContainer() == nullptr)
        return false;
    const DataDispatcher& dispatcher = client->GetSessionContainer()->GetDispatcher();
    return dispatcher.IsIdle() && dispatcher.GetRetryWait() == 0 && client->GetPendingEventCount() == 0;
}

// Boots the bundle against a server of this run until `done` holds for its requests and the client
// is idle, then quits; the server's requests.
std::vector<LoopbackRequest> RunAgainstServer(const std::string& home,
                                              bool (*done)(const std::vector<LoopbackRequest>& requests),
                                              std::vector<std::string>& problems)
{
    setenv("HOME", home.c_str(), 1);
    SetPlatformHomeFolder((home + "/.local/share/vorun3d").c_str());
    LoopbackHttpServer server(false,
                              [](const LoopbackRequest& request)
                              {
                                  LoopbackResponse response;
                                  if (request.target == "/config" && HeaderOf(request, "If-None-Match") == kEtag)
                                  {
                                      response.head = LoopbackHttpServer::Head(304, "Not Modified", {});
                                      return response;
                                  }
                                  const std::string body = request.target == "/config" ? kConfiguration : "{}";
                                  response.head = LoopbackHttpServer::Head(
                                      200, "OK",
                                      {"Content-Type: application/json", std::string("ETag: ") + kEtag,
                                       "Content-Length: " + std::to_string(body.size())});
                                  response.body.assign(body.begin(), body.end());
                                  return response;
                              });
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, ProjectJson(server.BaseUrl()));
    bool finished = false;
    const BundleFramesRun run =
        RunBundleFramesOnGLES(bundle, "", kFrameGuard,
                              [&](VorunAppController&)
                              {
                                  // As the player's main does: web requests go through the shell's URL loading.
                                  InstallShellWebRequestTransport();
                                  UIApplication::Shared()->MainRunLoop().AddTimer(
                                      1.0 / 60.0,
                                      [&]
                                      {
                                          if (finished || !done(server.Requests()) || !ClientIsIdle())
                                              return;
                                          finished = true;
                                          UIApplication::Shared()->Terminate();
                                      });
                              });
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (!finished)
        problems.push_back("the frame guard ended the run before the posts arrived");
    return server.Requests();
}

bool FirstRunDone(const std::vector<LoopbackRequest>& requests)
{
    const std::vector<std::string> types = AllPostedTypes(requests);
    return CountOf(types, "analytics.appStart.v1") != 0 && CountOf(types, "analytics.appInstall.v1") != 0 &&
           CountOf(types, "analytics.deviceInfo.v1") != 0;
}

bool SecondRunDone(const std::vector<LoopbackRequest>& requests)
{
    return CountOf(AllPostedTypes(requests), "analytics.appStart.v1") != 0;
}

// The checks every post passes: its headers and a block id over its body.
void CheckPosts(const std::vector<LoopbackRequest>& requests, std::vector<std::string>& problems)
{
    for (const LoopbackRequest& request : requests)
    {
        if (request.target != "/events")
            continue;
        const std::string body = BodyText(request);
        if (request.method != "POST" || HeaderOf(request, "Content-Type") != "application/json" ||
            HeaderOf(request, "Accept") != "*/*")
            problems.push_back("a post's method or headers: " + request.method + " " +
                               HeaderOf(request, "Content-Type") + " " + HeaderOf(request, "Accept"));
        if (HeaderOf(request, "data_block_id") != BlockIdOf(body))
            problems.push_back("data_block_id " + HeaderOf(request, "data_block_id") + " of a body hashing to " +
                               BlockIdOf(body) + ":\n" + body);
        if (HeaderOf(request, "event_count") != std::to_string(PostedTypes(request).size()))
            problems.push_back("event_count " + HeaderOf(request, "event_count") + " of:\n" + body);
    }
}

std::string Listed(const std::vector<std::string>& texts)
{
    std::string listed;
    for (const std::string& text : texts)
        listed += " " + text;
    return listed;
}

void RunFirstSession(const std::string& home)
{
    std::vector<std::string> problems;
    const std::vector<LoopbackRequest> requests = RunAgainstServer(home, &FirstRunDone, problems);
    if (requests.empty() || requests[0].target != "/config")
        problems.push_back("the first request is not the configuration request");
    else
    {
        const LoopbackRequest& config = requests[0];
        const std::string body = BodyText(config);
        if (config.method != "POST" || body.rfind("{\"common\":{", 0) != 0 || body.back() != '\n' ||
            body.find(R"("appid":"cloud-project")") == std::string::npos ||
            body.find(R"("platform":"iPhonePlayer","platformid":8,"sdk_ver":"u2018.1.6f1")") == std::string::npos)
            problems.push_back("the configuration request: " + config.method + " " + body);
        if (HeaderOf(config, "If-None-Match") != "(none)")
            problems.push_back("the first configuration request has an ETag");
    }
    CheckPosts(requests, problems);
    const std::vector<std::string> types = AllPostedTypes(requests);
    // The first run's events in their order, each once.
    std::vector<std::string> firsts;
    for (const std::string& type : types)
        if (type == "analytics.appStart.v1" || type == "analytics.appInstall.v1" || type == "analytics.deviceInfo.v1")
            firsts.push_back(type);
    if (firsts !=
        std::vector<std::string>{"analytics.appStart.v1", "analytics.appInstall.v1", "analytics.deviceInfo.v1"})
        problems.push_back("the first run posted:" + Listed(types));

    const std::filesystem::path data = std::filesystem::path(home) / ".local/share/vorun3d";
    const std::filesystem::path service = data / "Documents/Vorun/cloud-project/Analytics";
    if (!std::filesystem::is_directory(service / "ArchivedEvents"))
        problems.push_back("no archive folder " + (service / "ArchivedEvents").string());
    if (ReadTestFile((service / "config").string()) != kConfiguration)
        problems.push_back("the kept configuration: " + ReadTestFile((service / "config").string()));
    std::string preferences;
    if (std::filesystem::is_directory(data / "Library/Preferences"))
        for (const auto& entry : std::filesystem::directory_iterator(data / "Library/Preferences"))
            preferences += ReadTestFile(entry.path().string());
    for (const char* key : {"vorun.player_sessionid", "vorun.player_session_elapsed_time",
                            "vorun.player_session_background_time", "vorun.cloud_userid"})
        if (preferences.find(key) == std::string::npos)
            problems.push_back(std::string("no preference ") + key);
    ReportProblemsAndExit(problems, "first run checked");
}

void RunSecondSession(const std::string& home)
{
    std::vector<std::string> problems;
    const std::vector<LoopbackRequest> requests = RunAgainstServer(home, &SecondRunDone, problems);
    if (requests.empty() || requests[0].target != "/config" || HeaderOf(requests[0], "If-None-Match") != kEtag)
        problems.push_back("the second configuration request does not carry the kept ETag");
    CheckPosts(requests, problems);
    // The new session starts; the device and the version are known. Run one's quit may arrive
    // from its archive (appRunning, appStop).
    const std::vector<std::string> types = AllPostedTypes(requests);
    if (CountOf(types, "analytics.appStart.v1") != 1 || CountOf(types, "analytics.appInstall.v1") != 0 ||
        CountOf(types, "analytics.deviceInfo.v1") != 0)
        problems.push_back("the second run posted:" + Listed(types));
    ReportProblemsAndExit(problems, "second run checked");
}

TEST(VorunConnectSession, TheFirstRunFetchesTheConfigurationAndPostsStartInstallAndDeviceTheNextStartOnly)
{
    RunSharingAHome(kSharedHomeVariable,
                    {{&RunFirstSession, "first run checked"}, {&RunSecondSession, "second run checked"}});
}
} // namespace
