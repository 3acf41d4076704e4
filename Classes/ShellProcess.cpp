/*
 * Prepares the process before the engine runs and holds the ways it ends. PrepareShellProcess
 * fills the table of version flags that IsOSVersionAtLeast reads, so answers asked for earlier are
 * false. A stop signal only leaves its number in a variable, which TakeShellStopSignal hands over
 * and clears on the main thread. Quitting and failing at start-up both flush the standard streams
 * first, but only the quit can be taken over by the controller's handler.
 */
#include "Classes/ShellProcess.h"

#include "Classes/UncaughtExceptionLogger.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunConsoleCallback.h"
#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/ProcessInfo.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace
{
// The order must match ShellOSVersion, since the enum value is the index into this table and into
// the flags.
constexpr const char* kComputedVersions[kComputedOSVersionCount] = {"8.1",  "8.2",  "8.3",  "9.0",  "9.1",  "10.0",
                                                                    "10.1", "10.2", "10.3", "11.0", "11.1", "11.2"};
bool g_OSVersionFlags[kComputedOSVersionCount] = {};
ManagedModuleRegistration g_ManagedModuleRegistration = nullptr;
// Any stable address of the program's constant data.
const char kModulesMarker[] = "vorun-player";

// A volatile sig_atomic_t is the kind of object a signal handler may portably write, so the
// handler does nothing but this store.
volatile std::sig_atomic_t g_StopSignal = 0;

void RememberStopSignal(int signal) { g_StopSignal = signal; }

void FlushOutput()
{
    std::fflush(stdout);
    std::fflush(stderr);
}
} // namespace

void ComputeOSVersionFlags()
{
    const std::string& version = UIDevice::CurrentDevice().systemVersion;
    // Every version is compared on its own, so a device at 9.1 sets the first five flags (8.1 to
    // 9.1) and leaves the other seven false.
    for (int32_t i = 0; i < kComputedOSVersionCount; ++i)
        g_OSVersionFlags[i] = CompareVersionNumbers(version, kComputedVersions[i]) >= 0;
}

bool IsOSVersionAtLeast(ShellOSVersion version) { return g_OSVersionFlags[version]; }
bool IsOSVersionAtLeast8_0() { return true; }

void PrepareShellProcess()
{
    InstallUncaughtExceptionLogger();
    ComputeOSVersionFlags();
    // With a debugger attached the console text reaches it through standard output alone.
    if (!IsProcessTraced())
        SetConsoleCallback(&VorunConsoleCallback);
}

void SetManagedModuleRegistration(ManagedModuleRegistration registration)
{
    g_ManagedModuleRegistration = registration;
}

void RegisterManagedModules()
{
    // The callback only runs when the runtime has initialised, so a registration set after this
    // call is not picked up; with none set, only the line is logged.
    if (g_ManagedModuleRegistration != nullptr)
        GlobalCallbacks::Get().didInitializeScriptingRuntime.Register(g_ManagedModuleRegistration);
    NSLog("-> registered mono modules %p\n", static_cast<const void*>(kModulesMarker));
}

void ShellQuit()
{
    SetAppInactive(true);
    VorunAppController* controller = CurrentAppController();
    if (controller != nullptr && controller->GetQuitHandler())
    {
        // With a quit handler this function returns to its caller and the process lives on until
        // the handler's work ends it.
        controller->GetQuitHandler()();
        return;
    }
    FlushOutput();
    std::exit(0);
}

void InstallShellStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = &RememberStopSignal;
    // SA_RESTART lets system calls that the signal interrupts resume where they can, instead of
    // failing with EINTR.
    sigemptyset(&action.sa_mask);
    // The first asks; the next one finds the default action back in place.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int TakeShellStopSignal()
{
    const int signal = g_StopSignal;
    g_StopSignal = 0;
    return signal;
}

void ShellDestroyDisplayLink()
{
    if (VorunAppController* controller = CurrentAppController())
        controller->DestroyDisplayLink();
}

void ShellStartupFailed(const char* message)
{
    // std::_Exit does not flush the C streams, so the message could be lost without the flush
    // before it.
    PrintToConsole("   %s\n", message);
    FlushOutput();
    // Other threads of the engine are still running: nothing may be torn down under them.
    std::_Exit(1);
}

void VorunPostAppNotification(const char* name, const std::map<std::string, std::string>& userInfo)
{
    NSNotificationCenter::DefaultCenter().Post({name, CurrentAppController(), userInfo});
}
