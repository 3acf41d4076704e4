/*
 * Runs the two destroy calls by their managed names, first with null and then with records made
 * here.
 */
#include "Classes/EngineHooks/ShellScriptHooks.h"
#include "Classes/Services/NotificationRecords.h"
#include "Runtime/Export/BindingTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using NotificationHelperBindingsTest = BindingTest;

int g_Released = 0;
void CountRelease(void*) { ++g_Released; }

TEST_F(NotificationHelperBindingsTest, RecordsAreFreedWithTheirPlatformObjectAndNullIsAccepted)
{
    InstallShellScriptHooks();
    auto destroyLocal = Icall<void(void*)>("VorunEngine.iOS.NotificationHelper::DestroyLocal(System.IntPtr)");
    auto destroyRemote = Icall<void(void*)>("VorunEngine.iOS.NotificationHelper::DestroyRemote(System.IntPtr)");
    destroyLocal(nullptr);
    destroyRemote(nullptr);

    g_Released = 0;
    int platformObject = 0;
    // The call takes over the heap record and releases its platform object once through the given
    // function.
    destroyLocal(new LocalNotificationRecord{&platformObject, &CountRelease});
    EXPECT_EQ(g_Released, 1);
    // Built from its text alone, with no release function to count.
    destroyRemote(new RemoteNotificationRecord{"{\"aps\":{}}"});
}
} // namespace
