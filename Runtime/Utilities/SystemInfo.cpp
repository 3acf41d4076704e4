#include "Runtime/Utilities/SystemInfo.h"

bool GetAdvertisingIdentifier(EngineString& identifier, bool& trackingEnabled)
{
    // No advertising framework on this host.
    identifier.clear();
    trackingEnabled = false;
    return true;
}
