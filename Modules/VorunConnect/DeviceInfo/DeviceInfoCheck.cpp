#include "Modules/VorunConnect/DeviceInfo/DeviceInfoCheck.h"

#include "Modules/CloudWebServices/AppLifecycleEvents.h"
#include "Modules/VorunConnect/RemoteConfig/PersistentValues.h"

bool RunDeviceInfoCheck(bool installedBefore, DeviceInfoEvent& event, DeviceInfoSnapshot& snapshot,
                        PersistentValues& values, const DeviceInfoCheckCalls& calls)
{
    const DeviceIdentity& identity = event.GetIdentity();
    const bool differs = snapshot.osVersion != identity.osVersion || snapshot.appVersion != identity.appVersion ||
                         snapshot.engineVersion != identity.engineVersion || snapshot.debugBuild != identity.debugBuild;
    snapshot = {identity.osVersion, identity.appVersion, identity.engineVersion, identity.debugBuild};

    const uint32_t stored = values.GetAppInfoHash();
    uint32_t result = stored;
    DeviceDetails details;
    if (differs && event.GetHash() != stored)
    {
        calls.collectDetails(details);
        event.SetDetails(details);
        result = event.GetHash();
    }
    if (result == stored)
        return false;
    values.SetAppInfoHash(result);

    bool updateSent = false;
    if (installedBefore)
    {
        AppUpdateEvent update;
        const bool engineChanged = values.GetEngineVersion() != identity.engineVersion;
        const bool appChanged = values.GetAppVersion() != identity.appVersion;
        if (engineChanged)
            update.vorunVersion = identity.engineVersion;
        if (appChanged)
            update.appVersion = identity.appVersion;
        if (appChanged || engineChanged)
        {
            calls.sendEvent(calls.userData, update);
            updateSent = true;
        }
    }
    calls.sendEvent(calls.userData, event);
    if (updateSent || !installedBefore)
    {
        values.SetEngineVersion(identity.engineVersion);
        values.SetAppVersion(identity.appVersion);
    }
    if (!details.vrDevices.empty())
    {
        XRDeviceFacts facts;
        calls.collectXRFacts(facts);
        XRDeviceInfoEvent xr(facts);
        calls.sendEvent(calls.userData, xr);
    }
    return true;
}
