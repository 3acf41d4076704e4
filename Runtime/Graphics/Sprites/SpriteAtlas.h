#pragma once
// What the sprite-atlas manager and sprites use of an atlas: its tag and its table of packed
// render values by sprite render-data key. How an atlas gets its tag and fills the table (the
// atlas asset) is not part of this engine: atlases are made in code. Main thread.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <cstdint>

// An atlas's values for one sprite: the eight placement values of the sprite's render data.
struct SpriteAtlasRenderValues
{
    InstanceID texture = kInstanceIDNone;
    InstanceID alphaTexture = kInstanceIDNone;
    Rectf textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    Vector2f atlasRectOffset{-1, -1};
    Vector4f uvTransform{1, 0, 1, 0};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
};
static_assert(sizeof(SpriteAtlasRenderValues) == 64);

// The 24 key bytes hashed with SpookyHash V2 (both seeds 0), folded to 32 bits by XOR of its
// four words; keys compare all six words.
struct SpriteRenderDataKeyHashPolicy
{
    static constexpr unsigned kStartShift = 3;
    static uint32_t Hash(const SpriteRenderDataKey& key);
    static bool Equal(const SpriteRenderDataKey& a, const SpriteRenderDataKey& b)
    {
        return a.first == b.first && a.second == b.second;
    }
};

using SpriteAtlasRenderDataMap =
    EngineHashMap<SpriteRenderDataKey, SpriteAtlasRenderValues, SpriteRenderDataKeyHashPolicy>;

class SpriteAtlas : public NamedObject
{
    DECLARE_OBJECT_CLASS(SpriteAtlas)
  public:
    SpriteAtlas(MemLabelId label, ObjectCreationMode mode);
    ~SpriteAtlas() override = default;

    const EngineString& GetTag() const { return m_Tag; }
    void SetTag(const char* tag) { m_Tag = tag; }
    SpriteAtlasRenderDataMap& GetRenderDataMap() { return m_RenderDataMap; }
    const SpriteAtlasRenderDataMap& GetRenderDataMap() const { return m_RenderDataMap; }

  private:
    EngineString m_Tag;
    SpriteAtlasRenderDataMap m_RenderDataMap;
};

// The atlas's values for the sprite's render-data key, or null.
const SpriteAtlasRenderValues* GetAtlasRenderData(const SpriteAtlas& atlas, const Sprite& sprite);
