#pragma once
// Test-only: the seeds of the texture fuzz target that tests write.
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

// The texture fuzz target's first byte: bit 0 the checked read, bit 1 the other byte order, bits
// 4-6 the class read (or a Crunch container).
enum TextureSeedClass : uint8_t
{
    kTextureSeedTexture2D = 0x00,
    kTextureSeedCubemap = 0x10,
    kTextureSeedTexture2DArray = 0x20,
    kTextureSeedTexture3D = 0x30,
    kTextureSeedCubemapArray = 0x40,
    kTextureSeedQualitySettings = 0x50,
    kTextureSeedCrunchContainer = 0x60,
};

// With VORUN_FUZZ_SEED_DIRECTORY set, stored textures also become seeds of the texture fuzz
// target (mode byte first).
inline void WriteTextureSeed(const std::string& name, uint8_t mode, const InMemoryTransfer::Bytes& bytes)
{
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}
