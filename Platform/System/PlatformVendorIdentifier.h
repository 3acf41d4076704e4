#pragma once
// An identifier of this machine for one application: a UUID text derived from the machine's id
// (/etc/machine-id) and the application's identifier by a one-way hash, so applications get
// different identifiers and none of them reveals the machine's id. Any thread.
#include <string>
#include <string_view>

namespace Platform
{
// Empty when the machine has no readable id.
std::string GetVendorIdentifier(std::string_view applicationIdentifier);
// The same from a given machine id (upper-case hexadecimal, 8-4-4-4-12).
std::string MakeVendorIdentifier(std::string_view machineId, std::string_view applicationIdentifier);
} // namespace Platform
