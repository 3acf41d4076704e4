#pragma once
// The client's check at every analytics start: a deviceInfo event goes out only when the
// device's description changed since it was last sent (the stored "app_info_hash"), preceded by
// an appUpdate when the app or engine version changed on an installed app, and followed by an
// xrDeviceInfo when the build enables VR devices. Main thread.
#include "Modules/VorunConnect/DeviceInfo/DeviceInfoEvent.h"
#include "Modules/VorunConnect/DeviceInfo/XRDeviceInfoEvent.h"

class CloudServiceEvent;
class PersistentValues;

// The identity of the last deviceInfo event built in this run.
struct DeviceInfoSnapshot
{
    EngineString osVersion;
    EngineString appVersion;
    EngineString engineVersion;
    bool debugBuild = false;
};

struct DeviceInfoCheckCalls
{
    // Fills the details of an event that will be sent.
    void (*collectDetails)(DeviceDetails& details);
    // What the active VR device reports.
    void (*collectXRFacts)(XRDeviceFacts& facts);
    // Sends at once (the client's SendEvent).
    void (*sendEvent)(void* userData, CloudServiceEvent& event);
    void* userData;
};

// Whether a deviceInfo event was sent.
bool RunDeviceInfoCheck(bool installedBefore, DeviceInfoEvent& event, DeviceInfoSnapshot& snapshot,
                        PersistentValues& values, const DeviceInfoCheckCalls& calls);
