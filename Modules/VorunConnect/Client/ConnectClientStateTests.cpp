#include "Modules/VorunConnect/Client/ConnectClientState.h"

#include <gtest/gtest.h>

TEST(ConnectClientStateTest, RequestsBecomeTheStatesOfTheTable)
{
    struct Case
    {
        int32_t current;
        int32_t requested;
        bool disabled;
        bool applied;
        bool changed;
        int32_t result;
    };
    constexpr int32_t kRefused = kConnectStateRefused;
    const Case cases[] = {
        {kConnectNone, kConnectInitialized, false, false, false, kConnectInitialized},
        {kConnectStopped, kConnectInitialized, false, false, false, kConnectInitialized},
        {kConnectNone, kConnectStarted, false, false, false, kRefused},
        {kConnectStopped, kConnectPaused, false, false, false, kRefused},
        {kConnectInitialized, kConnectInitialized, false, false, false, kRefused},
        {kConnectInitialized, kConnectPaused, false, false, false, kRefused},
        {kConnectInitialized, kConnectStarted, false, false, false, kConnectConfigRequested},
        {kConnectInitialized, kConnectStopped, false, false, false, kConnectStopped},
        {kConnectConfigRequested, kConnectStarted, false, false, false, kConnectStarted},
        {kConnectConfigRequested, kConnectStarted, true, true, false, kConnectPaused},
        {kConnectConfigRequested, kConnectPaused, false, false, false, kConnectPaused},
        {kConnectPaused, kConnectStarted, false, true, false, kConnectStarted},
        {kConnectPaused, kConnectStarted, false, true, true, kConnectConfigRequested},
        {kConnectPaused, kConnectStarted, false, false, false, kConnectConfigRequested},
        {kConnectPaused, kConnectStarted, true, true, false, kConnectStarted},
        {kConnectStarted, kConnectStarted, false, true, false, kRefused},
        {kConnectStarted, kConnectPaused, false, true, false, kConnectPaused},
        {kConnectStarted, kConnectStopped, false, true, false, kConnectStopped},
        {kConnectPaused, kConnectStopped, false, true, false, kConnectStopped},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideConnectState(c.current, c.requested, c.disabled, c.applied, c.changed), c.result)
            << c.current << " -> " << c.requested << " disabled " << c.disabled << " applied " << c.applied
            << " changed " << c.changed;
}
