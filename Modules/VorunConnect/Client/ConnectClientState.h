#pragma once
// The connect client's states and the rule that turns a requested state into the one entered.
#include <cstdint>

enum ConnectClientState : int32_t
{
    kConnectNone = 0,
    kConnectInitialized = 1,
    kConnectConfigRequested = 2,
    kConnectStarted = 3,
    kConnectPaused = 4,
    kConnectStopped = 5,
};

constexpr int32_t kConnectStateRefused = -1;

// The state to enter for a request made in `current`, or kConnectStateRefused. A start from
// initialised first requests the configuration; a start while it is requested pauses when the
// remote configuration disabled the service; a resume goes straight to started only when the
// configuration was applied and the session did not change.
int32_t DecideConnectState(int32_t current, int32_t requested, bool serviceDisabled, bool configApplied,
                           bool sessionChanged);
