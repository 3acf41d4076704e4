// Process entry of the player: prepares the process and the runtime, then runs the application
// with the shell's controller until it terminates.
#include "Classes/Metal/ShellMetalDeviceHost.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellOutputs.h"
#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Classes/WebRequests/ShellWebRequestTransport.h"
#include "Classes/iPhone_Sensors.h"
#include "Modules/AR/VorunARBridgeState.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Platform/ARKit/ARSessionFile.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/ProcessInfo.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Export/PlayerConnectionInternalBindings.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
bool ReadEvents(const std::string& path, std::vector<ShellEvent>& events)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "vorun-player: cannot read the event file %s\n", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    if (!ParseShellEvents(text.str(), events, error))
    {
        std::fprintf(stderr, "vorun-player: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The AR session's file, read before anything plays: a bad one is one line naming it and why.
bool InstallARSession(const std::string& path)
{
    std::string error;
    std::shared_ptr<const ARSessionFile> file = LoadARSessionFile(path, &error);
    if (!file)
    {
        std::fprintf(stderr, "vorun-player: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    SetInstalledARSessionFile(std::move(file));
    return true;
}

// The AR bridge's viewport is the shell's root view; empty before the UI exists.
void ConnectARBridge()
{
    GetVorunARBridgeHost().viewportSize = []
    {
        const VorunAppController* controller = CurrentAppController();
        const UIView* root = controller != nullptr ? controller->rootView() : nullptr;
        return root != nullptr ? root->GetBounds().size : CGSize{};
    };
}
} // namespace

int main(int argc, char** argv)
{
    // The first reading: the engine's real time starts with the process.
    VorunGetTimeSinceStartup();
    ShellOptions options;
    std::string error;
    if (!ParseShellOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "vorun-player: %s (see -help)\n", error.c_str());
        return 1;
    }
    if (options.help)
    {
        PrintShellHelp(stdout);
        return 0;
    }
    if (!PrepareShellOutputs(options))
        return 1;
    if (!options.bundle.empty())
        SetMainBundlePath(options.bundle);
    SetGameKitStorePath(options.gameKitStore);
    std::vector<ShellEvent> events;
    if (!options.events.empty() && !ReadEvents(options.events, events))
        return 1;
    if (!options.arSession.empty() && !InstallARSession(options.arSession))
        return 1;
    if (options.playerConnectionPort != 0 && !ListenForPlayerConnection(options.playerConnectionPort, error))
    {
        std::fprintf(stderr, "vorun-player: -player-connection %u: %s\n", unsigned{options.playerConnectionPort},
                     error.c_str());
        return 1;
    }

    ConnectARBridge();
    PrepareShellProcess();
    VorunInitRuntime(static_cast<int>(options.engineArguments.size()), options.engineArguments.data());
    RegisterManagedModules();
    // Web requests to anything but a local file go through the shell's URL loading.
    InstallShellWebRequestTransport();
    // The OpenGL ES device serves both OpenGL ES APIs the selection can choose here.
    RegisterGfxDeviceGLES();
    // Bundles that list Metal first get the Metal device.
    InstallMetalGfxDeviceCreator(ShellMetalDeviceHost());
    IgnoreBrokenPipeSignal();
    InstallShellStopSignals();
    VorunRegisterFeatures();

    // A scripted session replays exactly: its clock jumps from frame to frame.
    std::unique_ptr<ShellClock> clock;
    if (options.frames > 0 || !options.events.empty())
        clock = std::make_unique<ScriptedShellClock>();
    else
        clock = std::make_unique<RealShellClock>();
    // The audio kit's outputs follow the shell's clock; -audio-out makes its automatic output a file.
    FMOD::HostSettings audioHost = FMOD::GetHostSettings();
    audioHost.outputFile = options.audioOut;
    audioHost.clock = [&clock] { return clock->Now(); };
    FMOD::SetHostSettings(audioHost);
    UIApplication application(*clock);
    application.SetEvents(std::move(events));
    VorunAppController controller;
    controller.SetFrameLimit(options.frames);
    controller.SetPngOutputFolder(options.pngOut);
    int status = application.Run(controller);
    if (status == 0)
        status = controller.GetExitStatus();

    // The log is the player's only output; losing it is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
    {
        std::fprintf(stderr, "vorun-player: could not write the log to %s\n",
                     !options.logFile.empty() ? options.logFile.c_str() : "standard output");
        return 1;
    }
    return status;
}
