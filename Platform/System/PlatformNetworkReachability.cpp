#include "Platform/System/PlatformNetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Platform
{
bool GetNetworkReachabilityFlags(uint32_t& flags)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    flags = 0;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr)
            continue;
        const int family = entry->ifa_addr->sa_family;
        const unsigned required = IFF_UP | IFF_RUNNING;
        if ((family == AF_INET || family == AF_INET6) && (entry->ifa_flags & required) == required &&
            (entry->ifa_flags & IFF_LOOPBACK) == 0)
            flags |= kReachabilityReachable;
    }
    freeifaddrs(interfaces);
    return true;
}
} // namespace Platform
