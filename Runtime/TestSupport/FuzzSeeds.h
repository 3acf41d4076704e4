#pragma once
// Test-only: seeds for a fuzz target's corpus. When VORUN_FUZZ_SEED_DIRECTORY names a folder, the
// mode byte and then the bytes are written there under the given name; otherwise nothing is.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

inline bool FuzzSeedsRequested() { return std::getenv("VORUN_FUZZ_SEED_DIRECTORY") != nullptr; }

inline void WriteFuzzSeed(const std::string& name, uint8_t mode, const std::vector<uint8_t>& bytes)
{
    const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (folder == nullptr)
        return;
    std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
    out.put(static_cast<char>(mode));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
