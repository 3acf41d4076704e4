#pragma once
// Quillo.QLR_SpriteAsset: one sprite sheet with its sprites, found by character code or name hash,
// here or (depth first, each asset once per search) in fallback sprite assets. The lookups are
// built on first use; one visited list serves every search, so searches allocate nothing after
// the first. Main thread; searches never nest.
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/Quillo/QLR_Asset.h"
#include "Managed/Quillo/QLR_Sprite.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Quillo
{
// The resource path of the default sprite asset and the name of the sprite shader.
inline constexpr char kDefaultSpriteAssetPath[] = "Quillo/Sprite Assets/Default Sprite Asset";
inline constexpr char kSpriteShaderName[] = "Quillo/Sprite";

struct QLR_SpriteAsset : QLR_Asset
{
    using IndexLookup = System::Collections::Generic::Dictionary<int32_t, int32_t>;
    using Sprites = System::Collections::Generic::List<QLR_Sprite*>;
    using SpriteAssets = System::Collections::Generic::List<QLR_SpriteAsset*>;

    IndexLookup* m_UnicodeLookup;
    IndexLookup* m_NameLookup;
    VorunEngine::Texture* m_SpriteSheet;
    Sprites* m_SpriteList;
    SpriteAssets* m_FallbackSpriteAssets;

    static inline QLR_SpriteAsset* s_DefaultSpriteAsset = nullptr;
    static inline System::Collections::Generic::List<int32_t>* s_SearchedAssets = nullptr;

    void Construct() { QLR_Asset::Construct(); }

    static QLR_SpriteAsset* get_defaultAsset();
    // A hidden material of the sprite shader over the sprite sheet.
    VorunEngine::Material* CreateDefaultMaterial();
    // The lower index wins where sprites share a code or a name hash.
    void RebuildLookups();
    int32_t GetIndexFromUnicode(int32_t unicode);
    int32_t GetIndexFromNameHash(int32_t hashCode);
    int32_t GetIndexFromName(TorvicString* name);

    // The asset holding the sprite and its index there; null and -1 when none.
    static QLR_SpriteAsset* FindByUnicode(QLR_SpriteAsset* spriteAsset, int32_t unicode, bool includeFallbacks,
                                          int32_t& spriteIndex);
    static QLR_SpriteAsset* FindByNameHash(QLR_SpriteAsset* spriteAsset, int32_t hashCode, bool includeFallbacks,
                                           int32_t& spriteIndex);

    static QLR_SpriteAsset* FindByUnicodeInList(SpriteAssets* spriteAssets, int32_t unicode, bool includeFallbacks,
                                                int32_t& spriteIndex);
    static QLR_SpriteAsset* FindByUnicodeInAsset(QLR_SpriteAsset* spriteAsset, int32_t unicode, bool includeFallbacks,
                                                 int32_t& spriteIndex);
    static QLR_SpriteAsset* FindByNameHashInList(SpriteAssets* spriteAssets, int32_t hashCode, bool includeFallbacks,
                                                 int32_t& spriteIndex);
    static QLR_SpriteAsset* FindByNameHashInAsset(QLR_SpriteAsset* spriteAsset, int32_t hashCode, bool includeFallbacks,
                                                  int32_t& spriteIndex);
};
} // namespace Managed::Quillo
