/*
 * Hashes a sprite's render-data key and finds the atlas entry stored under an equal key, so a
 * sprite reaches its packed values in one table lookup.
 */
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <cstring>

// Made in code only: no stored form, no persistent type id.
IMPLEMENT_OBJECT_CLASS(SpriteAtlas, NamedObject, "Core", -1, kClassFlagsNone)

uint32_t SpriteRenderDataKeyHashPolicy::Hash(const SpriteRenderDataKey& key)
{
    uint8_t bytes[24];
    static_assert(sizeof(key.first.data) == 16);
    std::memcpy(bytes, key.first.data, 16);
    // The fields lie end to end, first in bytes 0 to 15 and second in 16 to 23, so no padding
    // enters the hash.
    std::memcpy(bytes + 16, &key.second, 8);
    uint64_t hash1 = 0;
    uint64_t hash2 = 0;
    SpookyHash::Hash128(bytes, sizeof(bytes), &hash1, &hash2);
    return uint32_t(hash1) ^ uint32_t(hash1 >> 32) ^ uint32_t(hash2) ^ uint32_t(hash2 >> 32);
}

SpriteAtlas::SpriteAtlas(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Tag(label), m_RenderDataMap(kMemSpriteAtlas)
{
}

const SpriteAtlasRenderValues* GetAtlasRenderData(const SpriteAtlas& atlas, const Sprite& sprite)
{
    const SpriteAtlasRenderDataMap& map = atlas.GetRenderDataMap();
    const auto found = map.find(sprite.GetRenderDataKey());
    // Points into the atlas's own table, so the result is good only while that entry stays in
    // place.
    return found != map.end() ? &found->value : nullptr;
}
