// The shell's peripheral services in a booted session: the data writer's sample scene run by the
// application controller on Mesa (in a child process, as the engine boots once per process).
// From the main run loop, web requests go through the bridge to a recording transport and a
// loopback TLS server with user information in their URLs; then a keyboard opened through the
// engine object gets the event file's typing past its limit, then Done. The XR module's hooks and
// the director's player-loop systems are in place while the engine runs and gone after its
// clean-up, though nothing calls into either.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/Services/Keyboard.h"
#include "Classes/VorunAppController.h"
#include "Classes/WebRequests/TestSupport/WWWConnectionTestSupport.h"
#include "Classes/WebRequests/WWWConnection.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Export/InternalCallTestSupport.h"
#include "Runtime/Export/TouchScreenKeyboardTestSupport.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace VorunServicesSessionTests
{
constexpr const char* kKeyboardEvents = "0.20 keyboard-type cdefgh\n"
                                        "0.25 keyboard-type more\n"
                                        "0.30 keyboard-toolbar done\n";

std::string Join(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return "[" + joined + "]";
}

// Each difference of the events is a problem of that step.
void CheckEvents(const char* step, const RecordingTransport& transport, const std::vector<std::string>& expected,
                 std::vector<std::string>& problems)
{
    if (transport.events != expected)
        problems.push_back(std::string(step) + ": the transport saw " + Join(transport.events) + ", not " +
                           Join(expected));
}

// Over TLS with user information in the URL: the redirect is reported and not followed, the next
// request's 401 is answered once with the URL's credentials, a 3000-byte body is streamed in
// 1024-byte chunks, and the certificate callback sees the server's leaf.
void RunWebRequests(std::vector<std::string>& problems)
{
    BridgeTestFixture f(true);
    VorunWWWConnectionDelegate* moved = f.Run("GET", f.Url("user:secret@", "/moved?a=1"), nullptr, 0, true);
    if (!f.transport.WaitForEvent("response 0"))
        problems.push_back("redirect: no response was reported");
    VorunDestroyWebRequest(moved);
    CheckEvents("redirect", f.transport, {"certificate", "status 302", "response 0"}, problems);
    if (f.transport.headers["Location"] != f.server.BaseUrl() + "/target?b=2")
        problems.push_back("redirect: the location is " + f.transport.headers["Location"]);
    if (f.transport.certificate != f.server.CertificateDer())
        problems.push_back("redirect: the certificate callback did not get the server's leaf");

    RecordingTransport authorized;
    VorunWWWConnectionDelegate* next =
        VorunCreateWebRequest(&authorized, "GET", nullptr, f.Url("user:secret@", "/private").c_str());
    VorunSendWebRequest(next, nullptr, 0, 30, true);
    if (!authorized.WaitForFinish())
        problems.push_back("challenge: the request did not finish");
    if (next->RetryCount() != 1)
        problems.push_back("challenge: the credentials were offered " + std::to_string(next->RetryCount()) + " times");
    VorunDestroyWebRequest(next);
    // Each connection's handshake is checked: the 401's and its answer's.
    CheckEvents("challenge", authorized, {"certificate", "certificate", "status 200", "response 7", "finished"},
                problems);
    if (authorized.body != "welcome")
        problems.push_back("challenge: the body is " + authorized.body);

    RecordingTransport uploading;
    uploading.upload.resize(3000);
    for (size_t i = 0; i < uploading.upload.size(); ++i)
        uploading.upload[i] = static_cast<uint8_t>(i * 7);
    VorunWWWConnectionDelegate* upload =
        VorunCreateWebRequest(&uploading, "PUT", nullptr, f.Url("user:secret@", "/upload").c_str());
    VorunSendWebRequest(upload, nullptr, 3000, 30, true);
    if (!uploading.WaitForFinish())
        problems.push_back("upload: the request did not finish");
    VorunDestroyWebRequest(upload);
    CheckEvents("upload", uploading,
                {"certificate", "sent 1024", "sent 2048", "sent 3000", "status 200", "response 12", "finished"},
                problems);

    const std::vector<LoopbackRequest> requests = f.server.Requests();
    if (requests.size() != 4)
    {
        problems.push_back("the server got " + std::to_string(requests.size()) +
                           " requests, not the 302, the 401, its answer and the upload");
        return;
    }
    if (requests[0].target != "/moved?a=1")
        problems.push_back("redirect: the server got " + requests[0].target);
    if (requests[1].Find("Authorization") != nullptr)
        problems.push_back("challenge: the first request offered credentials unasked");
    const std::string* answer = requests[2].Find("Authorization");
    if (answer == nullptr || *answer != "Basic dXNlcjpzZWNyZXQ=")
        problems.push_back("challenge: the answer does not carry the URL's credentials");
    if (requests[3].chunkSizes != std::vector<size_t>{1024, 1024, 952})
        problems.push_back("upload: the body did not come in chunks of 1024, 1024 and 952 bytes");
    if (requests[3].body != uploading.upload)
        problems.push_back("upload: the server got other bytes");
}

std::string KeyboardText(ScriptingObjectPtr keyboard)
{
    return ScriptingStringToCore(
               Icall<ScriptingStringPtr(ScriptingObjectPtr)>("VorunEngine.TouchScreenKeyboard::get_text()")(keyboard))
        .c_str();
}

// The hooks the XR module's start-up installs in the player loop.
bool XRHooksInstalled()
{
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    return callbacks.frameStartedCallback != nullptr && callbacks.frameCompleteCallback != nullptr &&
           callbacks.updateFunctions[kEarlyUpdateXRUpdate] != nullptr;
}

// The director's systems its runtime start-up entry fills in.
bool DirectorSystemsInstalled()
{
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    return callbacks.updateFunctions[kEarlyUpdateDirectorSampleTime] != nullptr &&
           callbacks.updateFunctions[kUpdateDirectorUpdate] != nullptr &&
           callbacks.updateFunctions[kPostLateUpdateDirectorRenderImage] != nullptr;
}

bool KeyboardFlag(ScriptingObjectPtr keyboard, const char* getter)
{
    return Icall<bool(ScriptingObjectPtr)>(getter)(keyboard);
}

void RunServicesSession()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleSceneBundleOrExit(folder);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    std::vector<std::string> problems;
    int stepsChecked = 0;
    ScriptingObjectPtr keyboard = nullptr;
    const BundleFramesRun run = RunBundleFramesOnGLES(
        bundle, frames.string(), 40,
        [&](VorunAppController&)
        {
            UIApplication& application = *UIApplication::Shared();
            std::vector<ShellEvent> events;
            std::string error;
            if (!ParseShellEvents(kKeyboardEvents, events, error))
                problems.push_back("the event file does not parse: " + error);
            application.SetEvents(events);
            RunLoop& loop = application.MainRunLoop();
            loop.PerformAfterDelay(0.05,
                                   [&]
                                   {
                                       ++stepsChecked;
                                       if (!XRHooksInstalled())
                                           problems.push_back("the XR module's start-up did not run");
                                       if (!DirectorSystemsInstalled())
                                           problems.push_back("the director's start-up did not run");
                                       RunWebRequests(problems);
                                   });
            loop.PerformAfterDelay(0.10,
                                   [&]
                                   {
                                       ++stepsChecked;
                                       keyboard = ScriptingObjectNew(ManagedKeyboardClass());
                                       OpenManagedKeyboard(keyboard, "ab", 5);
                                   });
            // The frames since the opening showed the keyboard; the typing stopped at the limit.
            loop.PerformAfterDelay(0.40,
                                   [&]
                                   {
                                       ++stepsChecked;
                                       if (KeyboardText(keyboard) != "abcde")
                                           problems.push_back("keyboard: the text is " + KeyboardText(keyboard));
                                       if (!KeyboardFlag(keyboard, "VorunEngine.TouchScreenKeyboard::get_done()") ||
                                           KeyboardFlag(keyboard, "VorunEngine.TouchScreenKeyboard::get_wasCanceled()"))
                                           problems.push_back("keyboard: Done did not finish it");
                                       if (VorunKeyboardGetStatus() != kKeyboardDone)
                                           problems.push_back("keyboard: the status is " +
                                                              std::to_string(VorunKeyboardGetStatus()));
                                   });
        });
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (XRHooksInstalled())
        problems.push_back("the XR module's clean-up did not run");
    if (DirectorSystemsInstalled())
        problems.push_back("the director's clean-up did not run");
    if (stepsChecked != 3)
        problems.push_back("only " + std::to_string(stepsChecked) + " of the 3 steps ran");
    ReportProblemsAndExit(problems, "services session checked");
}

TEST(VorunServicesSession, WebRequestsAndAKeyboardOnTheBootedSampleScene)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunServicesSession(), testing::ExitedWithCode(0), "services session checked\n$");
}
} // namespace VorunServicesSessionTests
