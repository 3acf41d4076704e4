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

class TextureIdMap : public GfxDoubleCache<TextureID, intptr_t, TextureIDHash, std::equal_to<TextureID>,
                                           GfxDoubleCacheConcurrencyPolicy::LocklessGet>
{
  public:
    // Drops the id's entry; absent ids and a missing map are ignored.
    static void RemoveTexture(TextureIdMap* map, TextureID id)
    {
        if (map != nullptr)
            map->Remove(id);
    }
};

// Null outside CreateTextureIdMap .. DestroyTextureIdMap.
TextureIdMap* GetTextureIdMap();
void CreateTextureIdMap();
void DestroyTextureIdMap();
