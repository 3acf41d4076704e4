/*
 * Answers from a scripted value if one is set, otherwise by scanning the host's interface
 * addresses. The script is one process-wide atomic, read once per query.
 */
#include "Platform/System/PlatformNetworkReachability.h"

#include <atomic>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Platform
{
namespace
{
// Values other than 0, 1 and 2 fall through to the host's answer, as the initial -1 does.
std::atomic<int32_t> g_Scripted{-1};
} // namespace

void SetScriptedNetworkReachability(int32_t reachability) { g_Scripted.store(reachability); }

bool GetNetworkReachabilityFlags(uint32_t& flags)
{
    switch (g_Scripted.load())
    {
    case 0: flags = 0; return true;
    case 1: flags = kReachabilityReachable | kReachabilityIsWWAN; return true;
    case 2: flags = kReachabilityReachable; return true;
    default: break;
    }
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    flags = 0;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        // An interface may be listed without an address, and the family is read through this
        // pointer.
        if (entry->ifa_addr == nullptr)
            continue;
        const int family = entry->ifa_addr->sa_family;
        const unsigned required = IFF_UP | IFF_RUNNING;
        if ((family == AF_INET || family == AF_INET6) && (entry->ifa_flags & required) == required &&
            (entry->ifa_flags & IFF_LOOPBACK) == 0)
            flags |= kReachabilityReachable;
    }
    // getifaddrs allocates the list, and the caller has to release it.
    freeifaddrs(interfaces);
    return true;
}
} // namespace Platform
