/*
 * Looks a character up in one font's table and then, recursively, in its fallbacks. FindGlyph
 * empties the shared visited list and starts the walk; FindGlyphInAsset does the lookup and the
 * recursion and adds to that list; FindGlyphInList starts a walk from each listed font without
 * emptying it. Fallbacks entered by an earlier search therefore stay shut out until the next
 * FindGlyph.
 */
#include "Managed/Quillo/QLR_FontSearch.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{

System::Collections::Generic::List<int32_t>* QLR_FontSearch::VisitedFontAssets()
{
    if (s_VisitedFontAssets == nullptr)
        s_VisitedFontAssets = System::Collections::Generic::List<int32_t>::New();
    return s_VisitedFontAssets;
}

QLR_FontAsset* QLR_FontSearch::FindGlyph(QLR_FontAsset* fontAsset, int32_t character, QLR_Glyph*& glyph)
{
    VisitedFontAssets()->Clear();
    return FindGlyphInAsset(fontAsset, character, glyph);
}

QLR_FontAsset* QLR_FontSearch::FindGlyphInAsset(QLR_FontAsset* fontAsset, int32_t character, QLR_Glyph*& glyph)
{
    // Reset on entry so that a failed search leaves null, whatever the caller passed in.
    glyph = nullptr;
    if (!VorunEngine::Object::op_Implicit(fontAsset))
        return nullptr;
    // The table is built by the first search that reaches a font without one.
    if (fontAsset->m_CharacterTable == nullptr)
        fontAsset->BuildLookups();
    if (fontAsset->m_CharacterTable == nullptr)
        TorvicRaiseNullReference();
    if (fontAsset->m_CharacterTable->TryGetValue(character, glyph))
        return fontAsset;
    QLR_FontAsset::FontList* fallbacks = fontAsset->m_FallbackFonts;
    if (fallbacks == nullptr || fallbacks->get_Count() == 0)
        return nullptr;
    System::Collections::Generic::List<int32_t>* visited = VisitedFontAssets();
    for (int32_t i = 0; i < fallbacks->get_Count() && glyph == nullptr; ++i)
    {
        QLR_FontAsset* fallback = fallbacks->get_Item(i);
        if (!VorunEngine::Object::op_Implicit(fallback))
            continue;
        const int32_t id = fallback->GetInstanceID();
        if (visited->Contains(id))
            continue;
        // Marked before the recursion, so a cycle such as B -> D -> B stops at the second B. The
        // starting font is not marked and can be entered once more as a fallback.
        visited->Add(id);
        if (QLR_FontAsset* found = FindGlyphInAsset(fallback, character, glyph))
            return found;
    }
    return nullptr;
}

QLR_FontAsset* QLR_FontSearch::FindGlyphInList(QLR_FontAsset::FontList* fontAssets, int32_t character,
                                               QLR_Glyph*& glyph)
{
    glyph = nullptr;
    if (fontAssets == nullptr || fontAssets->get_Count() == 0)
        return nullptr;
    // The listed fonts are not checked against the visited list; only their fallbacks are.
    for (int32_t i = 0; i < fontAssets->get_Count(); ++i)
        if (QLR_FontAsset* found = FindGlyphInAsset(fontAssets->get_Item(i), character, glyph))
            return found;
    return nullptr;
}

TORVIC_CLASS(kQuilloAssembly, QLR_FontSearch, System::Object, "Quillo", "QLR_FontSearch", kQuilloStaticClass)
{
    StaticField("s_VisitedFontAssets", &QLR_FontSearch::s_VisitedFontAssets, kTorvicFieldPrivate);
    Method<&QLR_FontSearch::FindGlyph>("FindGlyph");
    Method<&QLR_FontSearch::FindGlyphInAsset>("FindGlyphInAsset");
    Method<&QLR_FontSearch::FindGlyphInList>("FindGlyphInList");
    Method<&QLR_FontSearch::VisitedFontAssets>("VisitedFontAssets", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
