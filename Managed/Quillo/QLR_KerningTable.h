#pragma once
// Quillo.QLR_KerningTable: the serialized, editable list of kerning pairs. The list may hold a
// pair twice; the font asset's lookup keeps the first.
#include "Managed/Quillo/QLR_KerningPair.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Quillo
{
struct QLR_KerningTable : System::Object
{
    using Pairs = System::Collections::Generic::List<QLR_KerningPair*>;

    Pairs* kerningPairs;

    void Construct();
    static QLR_KerningTable* New();

    // 0 after appending; -1 with the table unchanged when the pair of codes is already listed.
    int32_t AddPair(uint32_t first, uint32_t second, float offset);
    int32_t AddPairWithAdjustments(uint32_t first, QLR_GlyphAdjustment firstAdjustments, uint32_t second,
                                   QLR_GlyphAdjustment secondAdjustments);
    // The last pair's codes and xOffset again (zero adjustments); an all-zero pair when empty.
    void AddPairFromLast();
    void RemovePair(uint32_t first, uint32_t second);
    // System.ArgumentOutOfRangeException outside the list.
    void RemovePairAt(int32_t index);
    // A new list, stably sorted by first code, then second code.
    void SortPairs();

    int32_t IndexOfPair(uint32_t first, uint32_t second);
};
} // namespace Managed::Quillo
