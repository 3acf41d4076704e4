#pragma once
// Quillo.QLR_FontSearch: the glyph search through a font and, depth first in list order, its
// fallback fonts. One visited list, reused by every search, keeps each fallback from being entered
// twice; searches therefore allocate nothing after the first. Main thread; searches never nest.
#include "Managed/Quillo/QLR_FontAsset.h"

namespace Managed::Quillo
{
struct QLR_FontSearch : System::Object
{
    // Instance ids of the fallbacks entered since the last FindGlyph.
    static inline System::Collections::Generic::List<int32_t>* s_VisitedFontAssets = nullptr;

    // The asset the glyph was found in, or null; a fresh visited list.
    static QLR_FontAsset* FindGlyph(QLR_FontAsset* fontAsset, int32_t character, QLR_Glyph*& glyph);
    // System.NullReferenceException when it reaches a font without a face record.
    static QLR_FontAsset* FindGlyphInAsset(QLR_FontAsset* fontAsset, int32_t character, QLR_Glyph*& glyph);
    // Each listed font in order; keeps what earlier searches visited.
    static QLR_FontAsset* FindGlyphInList(QLR_FontAsset::FontList* fontAssets, int32_t character, QLR_Glyph*& glyph);

    static System::Collections::Generic::List<int32_t>* VisitedFontAssets();
};
} // namespace Managed::Quillo
