/*
 * Gives a developer a moment to attach a debugger by passing a message to the shell's callback or,
 * without one, to the console; a flag per wait keeps a shown message from coming back.
 */
#include "Runtime/Misc/PlayerStartup/DebuggerWaits.h"

#include "Runtime/Utilities/BootConfigOption.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdlib>

namespace
{
const BootConfigOption g_WaitForNativeDebugger{GetBootConfigData(), "wait-for-native-debugger", false};
const BootConfigOption g_WaitForManagedDebugger{GetBootConfigData(), "wait-for-managed-debugger", false};
bool g_NativeDebuggerWaitShown = false;
bool g_ManagedDebuggerWaitShown = false;
DebuggerAlertCallback g_AlertCallback = nullptr;

void ShowDebugAlert(const char* message)
{
    if (g_AlertCallback != nullptr)
        g_AlertCallback(message);
    else
        PrintToConsole("%s\n", message);
}
} // namespace

void SetDebuggerAlertCallback(DebuggerAlertCallback callback) { g_AlertCallback = callback; }

void WaitForNativeDebugger()
{
    if (g_NativeDebuggerWaitShown || !g_WaitForNativeDebugger.Get())
        return;
    ShowDebugAlert("You can attach a native debugger now if you want");
    g_NativeDebuggerWaitShown = true;
}

void WaitForManagedDebugger()
{
    if (g_ManagedDebuggerWaitShown)
        return;
    // Only the presence of the variable counts, so a value of "0" asks for the wait too. The boot
    // option is read only when the variable is absent.
    if (std::getenv("VORUN_GIVE_CHANCE_TO_ATTACH_DEBUGGER") == nullptr && !g_WaitForManagedDebugger.Get())
        return;
    ShowDebugAlert("You can attach a managed debugger now if you want");
    g_ManagedDebuggerWaitShown = true;
}
