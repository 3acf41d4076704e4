/*
 * Finds a sprite by character code or by name hash, first in one asset and then through its
 * fallbacks, with one set of search functions serving both keys. The public searches hand a
 * SpriteKey to Find, which clears the shared visited list and then walks the fallbacks depth
 * first, FindInList and FindInAsset calling each other through that key. A search therefore has to
 * enter through Find; the list and asset steps rely on the visited list it prepared. The index
 * lookups are made from the sprite list on first use and stay as they are until RebuildLookups
 * runs again.
 */
#include "Managed/Quillo/QLR_SpriteAsset.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloText.h"

namespace Managed::Quillo
{

namespace
{
// One search over one key: the index of the key in an asset, and the two helpers over that key.
struct SpriteKey
{
    // A member function rather than the lookup itself, so that each asset reached builds its
    // lookups if it has none yet.
    int32_t (QLR_SpriteAsset::*indexOf)(int32_t);
    // The recursion runs through these two, and each passes its own SpriteKey on again, so a
    // search keeps the same key down to the last fallback.
    QLR_SpriteAsset* (*inList)(QLR_SpriteAsset::SpriteAssets*, int32_t, bool, int32_t&);
    QLR_SpriteAsset* (*inAsset)(QLR_SpriteAsset*, int32_t, bool, int32_t&);
};

// Codes and name hashes are both int32_t, so the compiler would not notice entries of the two
// tables being mixed.
constexpr SpriteKey kByUnicode = {&QLR_SpriteAsset::GetIndexFromUnicode, &QLR_SpriteAsset::FindByUnicodeInList,
                                  &QLR_SpriteAsset::FindByUnicodeInAsset};
constexpr SpriteKey kByNameHash = {&QLR_SpriteAsset::GetIndexFromNameHash, &QLR_SpriteAsset::FindByNameHashInList,
                                   &QLR_SpriteAsset::FindByNameHashInAsset};

System::Collections::Generic::List<int32_t>* SearchedAssets()
{
    // Made once and then only cleared, which keeps its storage for the next search. It holds
    // instance ids, not references, so it keeps no asset alive.
    if (QLR_SpriteAsset::s_SearchedAssets == nullptr)
        QLR_SpriteAsset::s_SearchedAssets = System::Collections::Generic::List<int32_t>::New();
    return QLR_SpriteAsset::s_SearchedAssets;
}

// The exits of a search set the index and the asset together through here, so a caller's old index
// does not survive a miss.
QLR_SpriteAsset* Found(QLR_SpriteAsset* asset, int32_t index, int32_t& spriteIndex)
{
    spriteIndex = index;
    return asset;
}

QLR_SpriteAsset* Find(const SpriteKey& by, QLR_SpriteAsset* asset, int32_t key, bool includeFallbacks,
                      int32_t& spriteIndex)
{
    // Without a starting asset the search ends here; the default asset is not asked.
    if (!VorunEngine::Object::op_Implicit(asset))
        return Found(nullptr, -1, spriteIndex);
    // A hit in the starting asset returns before the visited list is touched.
    if (const int32_t index = (asset->*by.indexOf)(key); index != -1)
        return Found(asset, index, spriteIndex);
    SearchedAssets()->Clear();
    // The start counts as visited, so a fallback that lists it again (A to B to A) does not search
    // it twice.
    SearchedAssets()->Add(asset->GetInstanceID());
    if (!includeFallbacks)
        return Found(nullptr, -1, spriteIndex);
    // A list with entries settles the result. If the sprite is in none of them, the default asset
    // is not asked, even if it has the sprite.
    if (asset->m_FallbackSpriteAssets != nullptr && asset->m_FallbackSpriteAssets->get_Count() > 0)
        return by.inList(asset->m_FallbackSpriteAssets, key, true, spriteIndex);
    // Reached only when the asset has no fallbacks. The default is searched with its own
    // fallbacks, as true is passed on. The getter raises NullReferenceException when there is no
    // settings instance.
    if (QLR_SpriteAsset* fallback = QLR_Settings::get_defaultSpriteAsset(); fallback != nullptr)
        return by.inAsset(fallback, key, true, spriteIndex);
    return Found(nullptr, -1, spriteIndex);
}

QLR_SpriteAsset* FindInList(const SpriteKey& by, QLR_SpriteAsset::SpriteAssets* assets, int32_t key,
                            bool includeFallbacks, int32_t& spriteIndex)
{
    if (assets == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = 0; i < assets->get_Count(); ++i)
    {
        QLR_SpriteAsset* asset = assets->get_Item(i);
        // Empty slots in the list are skipped and do not end the search.
        if (!VorunEngine::Object::op_Implicit(asset))
            continue;
        const int32_t id = asset->GetInstanceID();
        if (SearchedAssets()->Contains(id))
            continue;
        // Marked before the asset is searched, because the search may come back to this asset
        // through its own fallbacks and must find it listed by then.
        SearchedAssets()->Add(id);
        if (QLR_SpriteAsset* found = by.inAsset(asset, key, includeFallbacks, spriteIndex))
            return found;
    }
    // Also the exit for an empty list or one whose entries were all visited, where inAsset never
    // ran to set the index.
    return Found(nullptr, -1, spriteIndex);
}

QLR_SpriteAsset* FindInAsset(const SpriteKey& by, QLR_SpriteAsset* asset, int32_t key, bool includeFallbacks,
                             int32_t& spriteIndex)
{
    if (asset == nullptr)
        TorvicRaiseNullReference();
    // An asset's own sprites come before its fallbacks, which makes the walk depth first.
    if (const int32_t index = (asset->*by.indexOf)(key); index != -1)
        return Found(asset, index, spriteIndex);
    // Unlike Find, this does not turn to the settings' default when the list is empty, so the
    // default is asked at most once, from the start of a search.
    if (includeFallbacks && asset->m_FallbackSpriteAssets != nullptr && asset->m_FallbackSpriteAssets->get_Count() > 0)
        return by.inList(asset->m_FallbackSpriteAssets, key, true, spriteIndex);
    return Found(nullptr, -1, spriteIndex);
}

int32_t IndexIn(QLR_SpriteAsset::IndexLookup* lookup, int32_t key)
{
    int32_t index = -1;
    // The return value decides, not the number: a failed TryGetValue leaves 0 in its out value,
    // and 0 is a valid sprite index.
    return lookup->TryGetValue(key, index) ? index : -1;
}
} // namespace

QLR_SpriteAsset* QLR_SpriteAsset::get_defaultAsset()
{
    // Loads on the first call, and again whenever the cached asset no longer counts as present.
    // The searches do not use this asset; they ask the settings for theirs.
    if (!VorunEngine::Object::op_Implicit(s_DefaultSpriteAsset))
        s_DefaultSpriteAsset = VorunEngine::Resources::Load<QLR_SpriteAsset>(QuilloText(kDefaultSpriteAssetPath));
    return s_DefaultSpriteAsset;
}

// Each call makes a new material and keeps no reference to it, so the caller has to hold it.
VorunEngine::Material* QLR_SpriteAsset::CreateDefaultMaterial()
{
    // Has to come first, since MainTextureId is read below.
    QLR_ShaderProperties::InitPropertyIds();
    VorunEngine::Shader* shader = VorunEngine::Shader::Find(QuilloText(kSpriteShaderName));
    VorunEngine::Material* created = QuilloNew<VorunEngine::Material>(shader);
    created->SetTexture(QLR_ShaderProperties::MainTextureId, m_SpriteSheet);
    created->set_hideFlags(VorunEngine::HideFlags{1});
    return created;
}

void QLR_SpriteAsset::RebuildLookups()
{
    if (m_NameLookup == nullptr)
        m_NameLookup = IndexLookup::New();
    m_NameLookup->Clear();
    if (m_UnicodeLookup == nullptr)
        m_UnicodeLookup = IndexLookup::New();
    m_UnicodeLookup->Clear();
    // Without sprites both lookups are left empty but not null, so later queries give -1 and do
    // not rebuild.
    if (m_SpriteList == nullptr)
        return;
    for (int32_t i = 0; i < m_SpriteList->get_Count(); ++i)
    {
        QLR_Sprite* sprite = m_SpriteList->get_Item(i);
        if (sprite == nullptr)
            TorvicRaiseNullReference();
        // Add raises on a key already present, so the test is needed, and it keeps the first
        // index: for smile, frown, smile, wink the name smile gives 0 and wink gives 3.
        if (!m_NameLookup->ContainsKey(sprite->hashCode))
            m_NameLookup->Add(sprite->hashCode, i);
        // Tested apart from the name, so a sprite whose name is already taken can still be found
        // by its own code.
        if (!m_UnicodeLookup->ContainsKey(sprite->unicode))
            m_UnicodeLookup->Add(sprite->unicode, i);
    }
}

int32_t QLR_SpriteAsset::GetIndexFromUnicode(int32_t unicode)
{
    // A rebuild fills both lookups, so the first query by either key serves the other as well.
    // Later changes to the sprite list are not noticed here.
    if (m_UnicodeLookup == nullptr)
        RebuildLookups();
    return IndexIn(m_UnicodeLookup, unicode);
}

int32_t QLR_SpriteAsset::GetIndexFromNameHash(int32_t hashCode)
{
    if (m_NameLookup == nullptr)
        RebuildLookups();
    return IndexIn(m_NameLookup, hashCode);
}

int32_t QLR_SpriteAsset::GetIndexFromName(TorvicString* name)
{
    // Relies on each sprite's hashCode having been made by the same function. Case counts: "Smile"
    // does not find "smile".
    return GetIndexFromNameHash(QLR_TextQueries::HashCode(name));
}

QLR_SpriteAsset* QLR_SpriteAsset::FindByUnicode(QLR_SpriteAsset* spriteAsset, int32_t unicode, bool includeFallbacks,
                                                int32_t& spriteIndex)
{
    return Find(kByUnicode, spriteAsset, unicode, includeFallbacks, spriteIndex);
}

QLR_SpriteAsset* QLR_SpriteAsset::FindByNameHash(QLR_SpriteAsset* spriteAsset, int32_t hashCode, bool includeFallbacks,
                                                 int32_t& spriteIndex)
{
    return Find(kByNameHash, spriteAsset, hashCode, includeFallbacks, spriteIndex);
}

// A step within a search: assets already on the visited list are passed over, so the result
// depends on what Find and earlier steps put there.
QLR_SpriteAsset* QLR_SpriteAsset::FindByUnicodeInList(SpriteAssets* spriteAssets, int32_t unicode,
                                                      bool includeFallbacks, int32_t& spriteIndex)
{
    return FindInList(kByUnicode, spriteAssets, unicode, includeFallbacks, spriteIndex);
}

QLR_SpriteAsset* QLR_SpriteAsset::FindByUnicodeInAsset(QLR_SpriteAsset* spriteAsset, int32_t unicode,
                                                       bool includeFallbacks, int32_t& spriteIndex)
{
    return FindInAsset(kByUnicode, spriteAsset, unicode, includeFallbacks, spriteIndex);
}

QLR_SpriteAsset* QLR_SpriteAsset::FindByNameHashInList(SpriteAssets* spriteAssets, int32_t hashCode,
                                                       bool includeFallbacks, int32_t& spriteIndex)
{
    return FindInList(kByNameHash, spriteAssets, hashCode, includeFallbacks, spriteIndex);
}

QLR_SpriteAsset* QLR_SpriteAsset::FindByNameHashInAsset(QLR_SpriteAsset* spriteAsset, int32_t hashCode,
                                                        bool includeFallbacks, int32_t& spriteIndex)
{
    return FindInAsset(kByNameHash, spriteAsset, hashCode, includeFallbacks, spriteIndex);
}

TORVIC_CLASS(kQuilloAssembly, QLR_SpriteAsset, QLR_Asset, "Quillo", "QLR_SpriteAsset", kQuilloClass)
{
    using VorunEngine::SerializeField;
    using Self = QLR_SpriteAsset;
    // The lookups are not serialized, so a loaded asset starts without them and builds them at its
    // first query.
    constexpr uint16_t kRunTime = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("m_UnicodeLookup", &Self::m_UnicodeLookup, kRunTime);
    Field("m_NameLookup", &Self::m_NameLookup, kRunTime);
    // Private to managed code, but SerializeField has it saved with the asset, as with the two
    // lists below.
    Field("m_SpriteSheet", &Self::m_SpriteSheet, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_SpriteList", &Self::m_SpriteList, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_FallbackSpriteAssets", &Self::m_FallbackSpriteAssets, kTorvicFieldPrivate).Attribute<SerializeField>();
    StaticField("s_DefaultSpriteAsset", &Self::s_DefaultSpriteAsset, kTorvicFieldPrivate);
    StaticField("s_SearchedAssets", &Self::s_SearchedAssets, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::get_defaultAsset>("get_defaultAsset");
    Method<&Self::CreateDefaultMaterial>("CreateDefaultMaterial");
    Method<&Self::RebuildLookups>("RebuildLookups");
    Method<&Self::GetIndexFromUnicode>("GetIndexFromUnicode");
    Method<&Self::GetIndexFromNameHash>("GetIndexFromNameHash");
    Method<&Self::GetIndexFromName>("GetIndexFromName");
    Method<&Self::FindByUnicode>("FindByUnicode");
    Method<&Self::FindByNameHash>("FindByNameHash");
    // The four steps of the walk are registered as private, so managed code outside the class is
    // meant to start from the two searches above.
    Method<&Self::FindByUnicodeInList>("FindByUnicodeInList", kTorvicMethodPrivate);
    Method<&Self::FindByUnicodeInAsset>("FindByUnicodeInAsset", kTorvicMethodPrivate);
    Method<&Self::FindByNameHashInList>("FindByNameHashInList", kTorvicMethodPrivate);
    Method<&Self::FindByNameHashInAsset>("FindByNameHashInAsset", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
