#pragma once
// The process-wide map from texture ids to the device's native texture records (held as 64-bit
// integers). Created before the device by CreateGfxDevice and destroyed after it, so it outlives
// the device; looked up lock-free from any thread.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"

struct TextureIDHash
{
    size_t operator()(const TextureID& id) const { return GfxGenericHash<TextureID>()(id); }
};

using TextureIdMap = GfxDoubleCache<TextureID, intptr_t, TextureIDHash, std::equal_to<TextureID>,
                                    GfxDoubleCacheConcurrencyPolicy::LocklessGet>;

// Null outside CreateTextureIdMap .. DestroyTextureIdMap.
TextureIdMap* GetTextureIdMap();
void CreateTextureIdMap();
void DestroyTextureIdMap();
