/*
 * Keeps four hash-keyed dictionaries on one instance that is created on first use, and the static
 * methods reach them through get_instance. Fonts, sprite assets and gradients are added only when
 * their own dictionary lacks the key, so the first registration under a hash stays. Fonts and
 * sprite assets also file their material, after their own entry, in the one material dictionary
 * that AddFontMaterial fills too, so all three sources compete for the same keys there.
 */
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"

#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"

namespace Managed::Quillo
{
namespace
{
// Passes a non-null pointer through, so the test can sit inside an expression; a null one raises
// the managed null reference exception.
template <class T> T* Required(T* value)
{
    if (value == nullptr)
        TorvicRaiseNullReference();
    return value;
}

// The output is null before the lookup starts, so a pointer left in the caller's variable can't be
// taken for a result.
template <class T> bool TryGet(QLR_MaterialReferenceManager::ByHash<T>* entries, int32_t hashCode, T*& value)
{
    value = nullptr;
    return entries->TryGetValue(hashCode, value);
}
} // namespace

void QLR_MaterialReferenceManager::Construct()
{
    m_Materials = ByHash<VorunEngine::Material>::New();
    m_FontAssets = ByHash<QLR_FontAsset>::New();
    m_SpriteAssets = ByHash<QLR_SpriteAsset>::New();
    m_ColorGradients = ByHash<QLR_ColorGradient>::New();
}

QLR_MaterialReferenceManager* QLR_MaterialReferenceManager::get_instance()
{
    // The test and the assignment take no lock and rely on the main-thread rule.
    if (s_Instance == nullptr)
        s_Instance = QuilloNew<QLR_MaterialReferenceManager>();
    return s_Instance;
}

void QLR_MaterialReferenceManager::AddFontAsset(QLR_FontAsset* fontAsset)
{
    QLR_MaterialReferenceManager* registry = get_instance();
    // The null test runs while the key is being read, before anything is stored, so the lines
    // below use fontAsset directly.
    if (registry->m_FontAssets->ContainsKey(Required(fontAsset)->hashCode))
        return;
    registry->m_FontAssets->Add(fontAsset->hashCode, fontAsset);
    // Filed under a different hash from the font's own, so a font and its material are looked up
    // with separate codes.
    registry->m_Materials->Add(fontAsset->materialHashCode, fontAsset->material);
}

void QLR_MaterialReferenceManager::AddSpriteAsset(QLR_SpriteAsset* spriteAsset)
{
    QLR_MaterialReferenceManager* registry = get_instance();
    if (registry->m_SpriteAssets->ContainsKey(Required(spriteAsset)->hashCode))
        return;
    registry->m_SpriteAssets->Add(spriteAsset->hashCode, spriteAsset);
    // The material shares the sprite asset's hash, so one code finds the asset and its material.
    registry->m_Materials->Add(spriteAsset->hashCode, spriteAsset->material);
}

void QLR_MaterialReferenceManager::AddSpriteAsset(int32_t hashCode, QLR_SpriteAsset* spriteAsset)
{
    QLR_MaterialReferenceManager* registry = get_instance();
    if (registry->m_SpriteAssets->ContainsKey(hashCode))
        return;
    // Null is tested only for a new hash, before either dictionary changes; with a hash already
    // registered the method has returned.
    registry->m_SpriteAssets->Add(hashCode, Required(spriteAsset));
    registry->m_Materials->Add(hashCode, spriteAsset->material);
    // An asset with hash 0 filed under 1234 leaves with 1234, so the other overload then
    // recognises it. One with hash 77 keeps 77 although it is filed under 1234.
    if (spriteAsset->hashCode == 0)
        spriteAsset->hashCode = hashCode;
}

void QLR_MaterialReferenceManager::AddFontMaterial(int32_t hashCode, VorunEngine::Material* material)
{
    get_instance()->m_Materials->Add(hashCode, material);
}

void QLR_MaterialReferenceManager::AddColorGradient(int32_t hashCode, QLR_ColorGradient* gradient)
{
    QLR_MaterialReferenceManager* registry = get_instance();
    // A taken hash is no error here, unlike in AddFontMaterial: the earlier gradient stays.
    if (!registry->m_ColorGradients->ContainsKey(hashCode))
        registry->m_ColorGradients->Add(hashCode, gradient);
}

bool QLR_MaterialReferenceManager::ContainsFontAsset(QLR_FontAsset* fontAsset)
{
    // Compares hashes, not objects: a different font with the same hash also gives true.
    return get_instance()->m_FontAssets->ContainsKey(Required(fontAsset)->hashCode);
}

bool QLR_MaterialReferenceManager::TryGetFontAsset(int32_t hashCode, QLR_FontAsset*& fontAsset)
{
    return TryGet(get_instance()->m_FontAssets, hashCode, fontAsset);
}

bool QLR_MaterialReferenceManager::TryGetSpriteAsset(int32_t hashCode, QLR_SpriteAsset*& spriteAsset)
{
    return TryGet(get_instance()->m_SpriteAssets, hashCode, spriteAsset);
}

bool QLR_MaterialReferenceManager::TryGetColorGradient(int32_t hashCode, QLR_ColorGradient*& gradient)
{
    return TryGet(get_instance()->m_ColorGradients, hashCode, gradient);
}

bool QLR_MaterialReferenceManager::TryGetMaterial(int32_t hashCode, VorunEngine::Material*& material)
{
    return TryGet(get_instance()->m_Materials, hashCode, material);
}

TORVIC_CLASS(kQuilloAssembly, QLR_MaterialReferenceManager, System::Object, "Quillo", "QLR_MaterialReferenceManager",
             kQuilloClass)
{
    using Self = QLR_MaterialReferenceManager;
    Field("m_Materials", &Self::m_Materials, kTorvicFieldPrivate);
    Field("m_FontAssets", &Self::m_FontAssets, kTorvicFieldPrivate);
    Field("m_SpriteAssets", &Self::m_SpriteAssets, kTorvicFieldPrivate);
    Field("m_ColorGradients", &Self::m_ColorGradients, kTorvicFieldPrivate);
    StaticField("s_Instance", &Self::s_Instance, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::get_instance>("get_instance");
    Method<&Self::AddFontAsset>("AddFontAsset");
    // Both overloads carry one managed name, so the cast selects each by its parameter list.
    Method<static_cast<void (*)(QLR_SpriteAsset*)>(&Self::AddSpriteAsset)>("AddSpriteAsset");
    Method<static_cast<void (*)(int32_t, QLR_SpriteAsset*)>(&Self::AddSpriteAsset)>("AddSpriteAsset");
    Method<&Self::AddFontMaterial>("AddFontMaterial");
    Method<&Self::AddColorGradient>("AddColorGradient");
    Method<&Self::ContainsFontAsset>("ContainsFontAsset");
    Method<&Self::TryGetFontAsset>("TryGetFontAsset");
    Method<&Self::TryGetSpriteAsset>("TryGetSpriteAsset");
    Method<&Self::TryGetColorGradient>("TryGetColorGradient");
    Method<&Self::TryGetMaterial>("TryGetMaterial");
}
} // namespace Managed::Quillo
