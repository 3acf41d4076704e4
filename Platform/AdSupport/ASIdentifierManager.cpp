#include "Platform/AdSupport/ASIdentifierManager.h"

#include "Platform/System/PlatformVendorIdentifier.h"

ASIdentifierManager& ASIdentifierManager::SharedManager()
{
    static ASIdentifierManager s_Manager;
    return s_Manager;
}

std::string ASIdentifierManager::AdvertisingIdentifierUUIDString() const
{
    if (!m_TrackingEnabled)
        return kZeroAdvertisingIdentifier;
    // A domain of no application: every application sees the same identifier.
    const std::string identifier = Platform::GetVendorIdentifier("advertising/" + std::to_string(m_Resets));
    return identifier.empty() ? kZeroAdvertisingIdentifier : identifier;
}
