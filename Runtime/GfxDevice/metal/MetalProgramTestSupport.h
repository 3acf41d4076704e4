#pragma once
// Program blobs and sources for the Metal device's tests, written the way the shader compiler
// lays them out: a plain blob (source offset, entry name, source) or a headed one (magic, nine
// header words, entry name, source).
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <cstring>
#include <string>
#include <vector>

// A vertex function "vert" that reads position (attribute 0) and colour (attribute 3), and a
// fragment function "frag".
inline constexpr const char* kMetalTestShaderSource = R"(#include <metal_stdlib>
using namespace metal;
struct In { float4 pos [[attribute(0)]]; half4 color [[attribute(3)]]; };
struct Out { float4 pos [[position]]; half4 color; };
vertex Out vert(In input [[stage_in]]) { Out o; o.pos = input.pos; o.color = input.color; return o; }
fragment half4 frag(Out input [[stage_in]]) { return input.color; }
)";

inline void AppendBlobWord(dynamic_array<uint8_t>& blob, uint32_t word)
{
    const size_t at = blob.size();
    blob.resize_uninitialized(at + 4);
    std::memcpy(blob.data() + at, &word, 4);
}

inline void AppendBlobText(dynamic_array<uint8_t>& blob, const std::string& text, bool terminate)
{
    const size_t at = blob.size();
    blob.resize_uninitialized(at + text.size() + (terminate ? 1 : 0));
    std::memcpy(blob.data() + at, text.c_str(), text.size() + (terminate ? 1 : 0));
}

// Entry name at 4, source at `sourceOffset` (at least behind the name; the gap is zero-filled).
inline dynamic_array<uint8_t> MakePlainMetalBlob(const std::string& entry, const std::string& source,
                                                 uint32_t sourceOffset = 0)
{
    dynamic_array<uint8_t> blob;
    const uint32_t offset = sourceOffset != 0 ? sourceOffset : static_cast<uint32_t>(4 + entry.size() + 1);
    AppendBlobWord(blob, offset);
    AppendBlobText(blob, entry, true);
    blob.resize_initialized(offset, 0);
    AppendBlobText(blob, source, false);
    return blob;
}

// Header words 4..8 after the magic, entry-name offset, version and source offset.
struct MetalBlobTessellation
{
    uint32_t partitionMode = 0;
    uint32_t windingOrder = 0;
    uint32_t maxFactor = 0;
    uint32_t patchesPerThreadGroup = 0;
    uint32_t bufferBase = 0;
};

inline dynamic_array<uint8_t> MakeHeadedMetalBlob(uint32_t version, const std::string& entry, const std::string& source,
                                                  const MetalBlobTessellation& tessellation = {})
{
    dynamic_array<uint8_t> blob;
    const uint32_t entryOffset = 36;
    const uint32_t sourceOffset = static_cast<uint32_t>(entryOffset + entry.size() + 1);
    for (uint32_t word : {kMetalProgramBlobMagic, entryOffset, version, sourceOffset, tessellation.partitionMode,
                          tessellation.windingOrder, tessellation.maxFactor, tessellation.patchesPerThreadGroup,
                          tessellation.bufferBase})
        AppendBlobWord(blob, word);
    AppendBlobText(blob, entry, true);
    AppendBlobText(blob, source, false);
    return blob;
}

// A compute blob: the source and the thread-group size behind it.
inline std::vector<uint8_t> MakeMetalComputeBlob(const std::string& source, uint32_t x, uint32_t y, uint32_t z)
{
    std::vector<uint8_t> blob(source.begin(), source.end());
    for (uint32_t word : {x, y, z})
    {
        const size_t at = blob.size();
        blob.resize(at + 4);
        std::memcpy(blob.data() + at, &word, 4);
    }
    return blob;
}
