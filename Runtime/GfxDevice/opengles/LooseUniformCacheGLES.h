#pragma once
// The last value of every loose numeric uniform of a GLSL program (one not in a uniform block),
// with the stamp of its last change, so that each variant of the program uploads only what
// changed since it was last current. Values start as quiet NaNs, which differ from any value
// written, so a fresh cache uploads everything once.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>

class CallLayerGLES;

struct LooseUniformCacheGLES
{
    struct Entry
    {
        int32_t name;
        // Into the value store, in 4-byte units.
        int32_t offset;
        // Upload stamp of the last change; 0 when built.
        uint32_t stamp;
        // How many 4-byte values the entry holds.
        int32_t size;
    };

    dynamic_array<Entry> entries;
    dynamic_array<uint32_t> values;

    // The entry's values, clipped to the entry's size: false (nothing written) when they are
    // all equal to the cached ones and compare is set; else stamps the entry and copies.
    bool Write(int32_t entry, uint32_t stamp, const void* data, int32_t count, bool compare);
};

inline constexpr uint32_t kLooseUniformNaN = 0x7FC00000u;

// Sizes the cache and the location array to the loose parameters and fills them.
void BuildLooseUniformCache(LooseUniformCacheGLES& cache, const GpuProgramParameters& parameters,
                            dynamic_array<int32_t>& locations);

// glUniform calls for every entry whose stamp is not below variantStamp, at the variant's
// locations.
void UploadLooseUniforms(CallLayerGLES& layer, const LooseUniformCacheGLES& cache, uint32_t variantStamp,
                         const GpuProgramParameters& parameters, const dynamic_array<int32_t>& locations);
