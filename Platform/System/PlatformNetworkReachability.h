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

// False when the interfaces cannot be listed. A scripted reachability answers instead of the host.
bool GetNetworkReachabilityFlags(uint32_t& flags);

// The shell's event file sets what the network's reachability is from then on: 0 none, 1 through
// the cellular network, 2 through a local network; -1 gives the host's answer back.
void SetScriptedNetworkReachability(int32_t reachability);
} // namespace Platform
