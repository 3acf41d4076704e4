/*
 * Installs a counting log callback, then runs start-up twice, a pause and resume, and the
 * registry's clean-up, expecting one new registry entry, a null manager, two empty handles and no
 * log output.
 */
#include "Modules/NetworkTransport/NetworkTransportHooks.h"

#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

namespace
{
int g_LogCount = 0;

void CountLog(const char*, int32_t, const char*, int32_t, int32_t, int32_t, int32_t, void*) { ++g_LogCount; }

TEST(NetworkTransportHooksTest, StartUpPauseAndCleanUpRunWithoutAManagerAndPrintNothing)
{
    g_LogCount = 0;
    SetLogCallback(CountLog);
    RuntimeInitializeAndCleanupTable& table = RegisterRuntimeInitializeAndCleanup::GetTable();
    // The table may already hold entries of other code, so the checks are relative to this count.
    const int32_t before = table.GetCount();
    NetworkTransportStartup();
    // The second call returns at the registered flag, so the count grows by one, not two.
    NetworkTransportStartup();
    EXPECT_EQ(table.GetCount(), before + 1);
    EXPECT_EQ(table.GetEntry(table.GetCount() - 1).cleanup, &NetworkTransportCleanup);
    EXPECT_EQ(GetNetworkTransportManager(), nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(GetNetworkTransportHandle(i).HasTarget()) << i;
    InvokeCallbacks<bool>(GlobalCallbacks::Get().pauseStateChanged, true);
    InvokeCallbacks<bool>(GlobalCallbacks::Get().pauseStateChanged, false);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    SetLogCallback(nullptr);
    EXPECT_EQ(g_LogCount, 0);
}
} // namespace
