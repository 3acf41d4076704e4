#pragma once
// Test-only: seeds of the sprite fuzz target. When VORUN_FUZZ_SEED_DIRECTORY names a folder, the
// mode byte and the bytes are written there under the given name.
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <cstdlib>
#include <fstream>
#include <string>

inline void WriteSpriteFuzzSeed(const std::string& name, uint8_t mode, const InMemoryTransfer::Bytes& bytes)
{
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}
