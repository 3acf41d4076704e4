#include "Modules/VorunConnect/Client/ConnectClientState.h"

int32_t DecideConnectState(int32_t current, int32_t requested, bool serviceDisabled, bool configApplied,
                           bool sessionChanged)
{
    if (requested == current)
        return kConnectStateRefused;
    if (current == kConnectNone || current == kConnectStopped)
        return requested == kConnectInitialized ? kConnectInitialized : kConnectStateRefused;
    if (current == kConnectInitialized && requested == kConnectPaused)
        return kConnectStateRefused;
    if (requested != kConnectStarted)
        return requested;
    switch (current)
    {
    case kConnectInitialized: return kConnectConfigRequested;
    case kConnectConfigRequested: return serviceDisabled ? kConnectPaused : kConnectStarted;
    case kConnectPaused: return configApplied && !sessionChanged ? kConnectStarted : kConnectConfigRequested;
    default: return requested;
    }
}
