#include "Runtime/Misc/PlayerStartup/DebuggerWaits.h"

#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Alerts;
void RecordAlert(const char* message) { g_Alerts.emplace_back(message); }

void Boot(const char* text) { GetBootConfigData().InitFromText(nullptr, 0, text); }
} // namespace

// The waits are shown once per process, so their cases run in one sequence.
TEST(DebuggerWaits, EachAlertAtMostOnceWhenItsConditionHolds)
{
    const std::string native = "You can attach a native debugger now if you want";
    const std::string managed = "You can attach a managed debugger now if you want";
    SetDebuggerAlertCallback(&RecordAlert);
    unsetenv("VORUN_GIVE_CHANCE_TO_ATTACH_DEBUGGER");

    Boot("");
    WaitForNativeDebugger();
    WaitForManagedDebugger();
    EXPECT_TRUE(g_Alerts.empty()) << "neither asked for";

    Boot("wait-for-native-debugger=maybe\nwait-for-managed-debugger=nope\n");
    WaitForNativeDebugger();
    WaitForManagedDebugger();
    EXPECT_TRUE(g_Alerts.empty()) << "another word counts as the default";

    // A false condition is read again; the value in capitals counts.
    Boot("wait-for-native-debugger=ON\n");
    WaitForNativeDebugger();
    WaitForNativeDebugger();
    EXPECT_EQ(g_Alerts, std::vector<std::string>{native});

    // The variable counts when set, even empty; the boot option is not needed.
    Boot("");
    WaitForManagedDebugger();
    EXPECT_EQ(g_Alerts, std::vector<std::string>{native}) << "not yet asked for";
    setenv("VORUN_GIVE_CHANCE_TO_ATTACH_DEBUGGER", "", 1);
    WaitForManagedDebugger();
    WaitForManagedDebugger();
    EXPECT_EQ(g_Alerts, (std::vector<std::string>{native, managed}));

    unsetenv("VORUN_GIVE_CHANCE_TO_ATTACH_DEBUGGER");
    Boot("");
    SetDebuggerAlertCallback(nullptr);
}
