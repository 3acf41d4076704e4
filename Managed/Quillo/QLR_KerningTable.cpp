/*
 * Edits a list of kerning pairs and registers the table class. Both add methods go through
 * IndexOfPair first and refuse a listed pair, while AddPairFromLast appends without that test,
 * which is one way for a pair to appear twice. Lookup and removal by code take the first match, so
 * list order decides between equal pairs.
 */
#include "Managed/Quillo/QLR_KerningTable.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Platform/Torvic/ClassLibrary/CorlibStableSort.h"

namespace Managed::Quillo
{
// The other methods use the list without a null test, so this has to run before them.
void QLR_KerningTable::Construct() { kerningPairs = Pairs::New(); }

QLR_KerningTable* QLR_KerningTable::New() { return QuilloNew<QLR_KerningTable>(); }

// A linear search for both codes in the given order: (65, 86) does not match (86, 65).
int32_t QLR_KerningTable::IndexOfPair(uint32_t first, uint32_t second)
{
    for (int32_t i = 0; i < kerningPairs->get_Count(); ++i)
    {
        QLR_KerningPair* pair = kerningPairs->get_Item(i);
        if (pair->m_FirstGlyph == first && pair->m_SecondGlyph == second)
            return i;
    }
    return -1;
}

// A refused pair keeps its old offset; this method cannot be used to update one.
int32_t QLR_KerningTable::AddPair(uint32_t first, uint32_t second, float offset)
{
    if (IndexOfPair(first, second) >= 0)
        return -1;
    kerningPairs->Add(QuilloNew<QLR_KerningPair>(first, second, offset));
    return 0;
}

int32_t QLR_KerningTable::AddPairWithAdjustments(uint32_t first, QLR_GlyphAdjustment firstAdjustments, uint32_t second,
                                                 QLR_GlyphAdjustment secondAdjustments)
{
    if (IndexOfPair(first, second) >= 0)
        return -1;
    kerningPairs->Add(QuilloNew<QLR_KerningPair>(first, firstAdjustments, second, secondAdjustments));
    return 0;
}

void QLR_KerningTable::AddPairFromLast()
{
    const int32_t count = kerningPairs->get_Count();
    if (count == 0)
    {
        kerningPairs->Add(QuilloNew<QLR_KerningPair>());
        return;
    }
    // Read before the append, so the new pair copies the one that was last until now.
    QLR_KerningPair* last = kerningPairs->get_Item(count - 1);
    kerningPairs->Add(QuilloNew<QLR_KerningPair>(last->m_FirstGlyph, last->m_SecondGlyph, last->xOffset));
}

// An equal pair further down stays listed, and a pair that is not found is ignored.
void QLR_KerningTable::RemovePair(uint32_t first, uint32_t second)
{
    const int32_t index = IndexOfPair(first, second);
    if (index >= 0)
        kerningPairs->RemoveAt(index);
}

void QLR_KerningTable::RemovePairAt(int32_t index) { kerningPairs->RemoveAt(index); }

void QLR_KerningTable::SortPairs()
{
    // An empty table keeps its present list object.
    if (kerningPairs->get_Count() == 0)
        return;
    // The field is pointed at the sorted list, so a list pointer taken earlier still shows the old
    // order. The pair objects themselves are shared by both lists.
    kerningPairs =
        System::Collections::Generic::TorvicStableSorted(kerningPairs,
                                                         [](QLR_KerningPair* a, QLR_KerningPair* b)
                                                         {
                                                             // The codes compare as unsigned numbers, so 0x8000
                                                             // sorts after 66.
                                                             return a->m_FirstGlyph != b->m_FirstGlyph
                                                                        ? a->m_FirstGlyph < b->m_FirstGlyph
                                                                        : a->m_SecondGlyph < b->m_SecondGlyph;
                                                         });
}

TORVIC_CLASS(kQuilloAssembly, QLR_KerningTable, System::Object, "Quillo", "QLR_KerningTable", kTorvicSerializableClass)
{
    Field("kerningPairs", &QLR_KerningTable::kerningPairs);
    Constructor<&QLR_KerningTable::Construct>();
    Method<&QLR_KerningTable::AddPair>("AddPair");
    Method<&QLR_KerningTable::AddPairWithAdjustments>("AddPairWithAdjustments");
    Method<&QLR_KerningTable::AddPairFromLast>("AddPairFromLast");
    Method<&QLR_KerningTable::RemovePair>("RemovePair");
    Method<&QLR_KerningTable::RemovePairAt>("RemovePairAt");
    Method<&QLR_KerningTable::SortPairs>("SortPairs");
    Method<&QLR_KerningTable::IndexOfPair>("IndexOfPair", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
