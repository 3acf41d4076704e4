#pragma once
// Whether the network can be reached, as the phone's reachability flags: 2 reachable, 4
// connection required, 0x40000 through the cellular network. On this host an interface that is
// up and running, is not the loopback and has an IPv4 or IPv6 address makes the network
// reachable; a host has no cellular network and needs no connection set up first. Any thread.
#include <cstdint>

namespace Platform
{
inline constexpr uint32_t kReachabilityReachable = 2;
inline constexpr uint32_t kReachabilityConnectionRequired = 4;
inline constexpr uint32_t kReachabilityIsWWAN = 0x40000;

// False when the interfaces cannot be listed.
bool GetNetworkReachabilityFlags(uint32_t& flags);
} // namespace Platform
