/*
 * Hashes the application's identifier together with the first line of the machine id file and
 * prints the result as a UUID. The file is read in one function and the text made in the other, so
 * equal inputs give equal text.
 */
#include "Platform/System/PlatformVendorIdentifier.h"

#include <xxhash.h>

#include <cstdio>
#include <fstream>

namespace Platform
{
namespace
{
constexpr const char* kMachineIdPath = "/etc/machine-id";
// Part of the result: a different seed would change every identifier.
constexpr uint64_t kVendorSeed = 0x566f72756e564944ull;
} // namespace

std::string MakeVendorIdentifier(std::string_view machineId, std::string_view applicationIdentifier)
{
    std::string input(applicationIdentifier);
    // The separator keeps pairs apart: without it, "ab" with "c" and "a" with "bc" would hash
    // alike.
    input += '\0';
    input += machineId;
    const XXH128_hash_t hash = XXH3_128bits_withSeed(input.data(), input.size(), kVendorSeed);
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i)
    {
        // Most significant byte first: the shift runs from 56 down to 0, whatever the host's byte
        // order.
        bytes[i] = static_cast<unsigned char>(hash.high64 >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(hash.low64 >> (56 - 8 * i));
    }
    // Version 4 and the standard variant, as a random UUID.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string GetVendorIdentifier(std::string_view applicationIdentifier)
{
    std::ifstream file(kMachineIdPath);
    std::string machineId;
    // Hashing an empty id would give all machines without one the same identifier.
    if (!std::getline(file, machineId) || machineId.empty())
        return std::string();
    return MakeVendorIdentifier(machineId, applicationIdentifier);
}
} // namespace Platform
