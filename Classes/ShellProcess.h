#pragma once
// The shell's process: what the process entry prepares before the engine starts (the
// uncaught-exception logger, the system-version flags, the console-output hook when no debugger
// traces the process), the hook that registers the application's managed modules, the quit path
// and the start-up failure path. Main thread.
#include <cstdint>
#include <map>
#include <string>

// The system versions the shell compares against: 8.0 and the six below it hold on every
// supported system; the twelve from 8.1 to 11.2 are computed at start-up.
enum ShellOSVersion : int32_t
{
    kOSVersion8_1,
    kOSVersion8_2,
    kOSVersion8_3,
    kOSVersion9_0,
    kOSVersion9_1,
    kOSVersion10_0,
    kOSVersion10_1,
    kOSVersion10_2,
    kOSVersion10_3,
    kOSVersion11_0,
    kOSVersion11_1,
    kOSVersion11_2,
    kComputedOSVersionCount,
};

void PrepareShellProcess();
// Sets the twelve computed flags from the device's system version.
void ComputeOSVersionFlags();
bool IsOSVersionAtLeast(ShellOSVersion version);
// True on every supported system.
bool IsOSVersionAtLeast8_0();

// Registers the application's managed modules, after the runtime's initialisation: their
// run-time-defined classes are made once the managed runtime starts. Logs "-> registered mono
// modules" with an address of the program's constant data.
void RegisterManagedModules();
using ManagedModuleRegistration = void (*)();
// The application's registration, set by the program before the process entry runs it.
void SetManagedModuleRegistration(ManagedModuleRegistration registration);

// The engine's quit path: the application goes inactive; the controller's quit handler runs when
// set, else the process exits with status 0.
void ShellQuit();
// SIGINT and SIGTERM ask for the engine's quit: the end of the next frame cleans the engine up and
// quits, as for a quit asked for by the engine. A second such signal ends the process at once.
void InstallShellStopSignals();
// The signal that asked for the quit, once; 0 when none did. Main thread.
int TakeShellStopSignal();
// Frames stop while the process lives on (the engine's player stop).
void ShellDestroyDisplayLink();
// Prints "   <message>" and ends the process with status 1, nothing cleaned up.
[[noreturn]] void ShellStartupFailed(const char* message);

inline constexpr const char* kVorunDidReceiveLocalNotification = "kVorunDidReceiveLocalNotification";
inline constexpr const char* kVorunOnOpenURL = "kVorunOnOpenURL";
// Posts the name on the default notification center with the controller as object.
void VorunPostAppNotification(const char* name, const std::map<std::string, std::string>& userInfo);
