#pragma once
// Test-only: the particle curves fuzz target's input, written from records the tests made. A mode
// byte, then each section's bytes after a little-endian 16-bit length.
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline void WriteParticleCurvesFuzzSeed(const char* folder, const std::string& name, uint8_t mode,
                                        const std::vector<InMemoryTransfer::Bytes>& sections)
{
    InMemoryTransfer::Bytes input{mode};
    for (const InMemoryTransfer::Bytes& section : sections)
    {
        input.push_back(static_cast<uint8_t>(section.size() & 0xff));
        input.push_back(static_cast<uint8_t>(section.size() >> 8));
        input.insert(input.end(), section.begin(), section.end());
    }
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}
