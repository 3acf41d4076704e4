// The glyph search through fallback fonts and the input field's character test with fallbacks:
// depth-first order, the visited list, null entries, cycles, the settings' fallbacks and default
// font, and no allocation once a search has run.
#include "Managed/Quillo/QLR_FontSearch.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <gc/gc.h>

#include <vector>

namespace QLR_FontSearchTests
{
using namespace Managed::Quillo;

class QLR_FontSearchTest : public QuilloTest
{
  protected:
    // Reads the static directly, so a search must have created the list first.
    static std::vector<int32_t> Visited()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < QLR_FontSearch::s_VisitedFontAssets->get_Count(); ++i)
            ids.push_back(QLR_FontSearch::s_VisitedFontAssets->get_Item(i));
        return ids;
    }
    static int32_t Id(QLR_FontAsset* font) { return font->GetInstanceID(); }
};

// For u'c' the walk enters B, then D, whose fallback B is already listed, then A through B, and
// reaches C from that second pass over A: B, D, A, C.
TEST_F(QLR_FontSearchTest, TheSearchGoesDepthFirstAndEntersEachFallbackOnce)
{
    QLR_FontAsset* a = Font("A", u"a");
    QLR_FontAsset* b = Font("B", u"b");
    QLR_FontAsset* c = Font("C", u"cx");
    QLR_FontAsset* d = Font("D", u"dx");
    Fallbacks(a, {nullptr, b, c});
    Fallbacks(b, {d, a});
    Fallbacks(c, {d});
    Fallbacks(d, {b});
    const struct
    {
        char16_t code;
        QLR_FontAsset* found;
        std::vector<QLR_FontAsset*> visited;
    } cases[] = {
        {u'a', a, {}},
        {u'd', d, {b, d}},
        // D through B before C: D's own x.
        {u'x', d, {b, d}},
        {u'c', c, {b, d, a, c}},
        {u'z', nullptr, {b, d, a, c}},
    };
    for (const auto& k : cases)
    {
        // A bogus non-null start value shows that the search overwrites the out parameter even
        // when it finds nothing.
        QLR_Glyph* glyph = reinterpret_cast<QLR_Glyph*>(1);
        EXPECT_EQ(QLR_FontSearch::FindGlyph(a, k.code, glyph), k.found) << static_cast<char>(k.code);
        // Compares pointers: the glyph must be the found font's own table entry, not a copy.
        EXPECT_EQ(glyph, k.found != nullptr ? k.found->get_characterTable()->get_Item(k.code) : nullptr);
        std::vector<int32_t> ids;
        for (QLR_FontAsset* font : k.visited)
            ids.push_back(Id(font));
        EXPECT_EQ(Visited(), ids) << static_cast<char>(k.code);
    }
}

// FindGlyph does not list its starting font, so B's fallback A is entered like any other; A's
// fallback B is then already listed and the walk ends.
TEST_F(QLR_FontSearchTest, ACycleBackToTheFirstFontEndsAfterSearchingItTwice)
{
    QLR_FontAsset* a = Font("A", u"a");
    QLR_FontAsset* b = Font("B", u"b");
    Fallbacks(a, {b});
    Fallbacks(b, {a});
    QLR_Glyph* glyph = nullptr;
    EXPECT_EQ(QLR_FontSearch::FindGlyph(a, u'q', glyph), nullptr);
    EXPECT_EQ(Visited(), (std::vector<int32_t>{Id(b), Id(a)})) << "B entered once, A again as B's fallback";
    // Starting from B empties the list, so A can be entered again.
    EXPECT_EQ(QLR_FontSearch::FindGlyph(b, u'a', glyph), a);

    // A chain A -> B -> D where only D has the code.
    QLR_FontAsset* d = Font("D", u"q");
    Fallbacks(b, {d});
    EXPECT_EQ(QLR_FontSearch::FindGlyph(a, u'q', glyph), d);
}

TEST_F(QLR_FontSearchTest, TheListSearchKeepsWhatTheLastSearchVisited)
{
    QLR_FontAsset* a = Font("A", u"a");
    QLR_FontAsset* shared = Font("Shared", u"s");
    QLR_FontAsset* listed = Font("Listed", u"l");
    Fallbacks(a, {shared});
    Fallbacks(listed, {shared});
    QLR_Glyph* glyph = nullptr;
    // Fails on purpose: it leaves Shared in the visited list for the list searches that follow.
    EXPECT_EQ(QLR_FontSearch::FindGlyph(a, u'z', glyph), nullptr);

    QLR_FontAsset::FontList* list = QLR_FontAsset::FontList::New();
    // A null entry in front: FindGlyphInAsset returns null for it and the list walk goes on.
    list->Add(nullptr);
    list->Add(listed);
    list->Add(a);
    EXPECT_EQ(QLR_FontSearch::FindGlyphInList(list, u's', glyph), nullptr)
        << "the shared fallback was entered by the search before";
    EXPECT_EQ(QLR_FontSearch::FindGlyphInList(list, u'a', glyph), a) << "listed fonts are always searched";
    // Listed and u's' failed in the list search above and succeed here, because FindGlyph empties
    // the visited list before it starts.
    EXPECT_EQ(QLR_FontSearch::FindGlyph(listed, u's', glyph), shared);
    EXPECT_EQ(QLR_FontSearch::FindGlyphInList(nullptr, u'a', glyph), nullptr);
    EXPECT_EQ(QLR_FontSearch::FindGlyphInList(QLR_FontAsset::FontList::New(), u'a', glyph), nullptr);
    EXPECT_EQ(QLR_FontSearch::FindGlyph(nullptr, u'a', glyph), nullptr);

    QLR_FontAsset* faceless = Font("Faceless", u"f");
    // Without a face record the character table is still null after BuildLookups, so the search
    // raises even though the font was made with an f.
    faceless->SetFaceInfo(nullptr);
    Fallbacks(a, {faceless});
    EXPECT_EQ(CorlibRaisedClassName([&] { QLR_FontSearch::FindGlyph(a, u'f', glyph); }), "NullReferenceException");
}

TEST_F(QLR_FontSearchTest, ASearchAllocatesNothingAfterTheFirst)
{
    QLR_FontAsset* a = Font("A", u"a");
    QLR_FontAsset* b = Font("B", u"b");
    QLR_FontAsset* c = Font("C", u"c");
    Fallbacks(a, {b});
    Fallbacks(b, {c, a});
    QLR_FontAsset::FontList* list = QLR_FontAsset::FontList::New();
    list->Add(c);
    QLR_Glyph* glyph = nullptr;
    // The warm-up: only C, at the end of the chain, has u'c', so this one search creates the
    // visited list and reaches A, B and C, building any lookups they still lack.
    QLR_FontSearch::FindGlyph(a, u'c', glyph);
    // This counter only grows, so a collection in between cannot hide an allocation.
    const size_t before = GC_get_total_bytes();
    // u'z' is in none of the fonts and enters three fallbacks, B, C and A, one more than the
    // warm-up did; the list must already have room for the third.
    for (char16_t code : {u'a', u'b', u'c', u'z', u'\t'})
    {
        QLR_FontSearch::FindGlyph(a, code, glyph);
        QLR_FontSearch::FindGlyphInList(list, code, glyph);
    }
    EXPECT_EQ(GC_get_total_bytes(), before);
}

TEST_F(QLR_FontSearchTest, HasCharacterAsksOwnFallbacksThenTheSettingsFallbacksThenTheDefaultFont)
{
    QLR_FontAsset* start = Font("Start", u"s");
    QLR_FontAsset* own = Font("Own", u"o");
    QLR_FontAsset* behindNull = Font("Behind null", u"n");
    QLR_FontAsset* nested = Font("Nested", u"e");
    QLR_FontAsset* global = Font("Global", u"g");
    QLR_FontAsset* faceless = Font("Faceless", u"g");
    QLR_FontAsset* defaultFont = Font("Default", u"d");
    Fallbacks(start, {own, nullptr, behindNull});
    // Own and Nested name each other and Own names Start, so a walk that did not stop at repeats
    // would never end.
    Fallbacks(own, {nested, start});
    Fallbacks(nested, {own});
    // Faceless stands first in the settings' list, yet the u'g' case expects true: HasCharacter
    // must not raise at a font that makes FindGlyph raise.
    faceless->SetFaceInfo(nullptr);
    QLR_Settings* settings = Settings();
    settings->m_fallbackFontAssets = QLR_FontAsset::FontList::New();
    settings->m_fallbackFontAssets->Add(faceless);
    settings->m_fallbackFontAssets->Add(global);
    settings->m_defaultFontAsset = defaultFont;

    const struct
    {
        char16_t code;
        bool found;
    } cases[] = {
        {u's', true},  {u'o', true}, {u'e', true},
        {u'g', true},  {u'd', true}, {u'n', false}, // after the null entry the own walk stops
        {u'z', false},                              // the own fallbacks refer back to each other: the walk ends
    };
    for (const auto& c : cases)
        EXPECT_EQ(start->HasCharacter(c.code, true), c.found) << static_cast<char>(c.code);
    QLR_Glyph* glyph = nullptr;
    EXPECT_EQ(QLR_FontSearch::FindGlyph(start, u'n', glyph), behindNull) << "the search skips the null entry";
    // With the fallback flag off, the settings' fonts are not asked.
    EXPECT_FALSE(start->HasCharacter(u'g', false));

    // Replaces Faceless, so null now stands in front of Global. u'd' is still found below, because
    // the default font is asked apart from that list.
    settings->m_fallbackFontAssets->set_Item(0, nullptr);
    EXPECT_FALSE(start->HasCharacter(u'g', true)) << "a null entry ends the settings' list too";
    EXPECT_TRUE(start->HasCharacter(u'd', true));
    settings->m_defaultFontAsset = nullptr;
    EXPECT_FALSE(start->HasCharacter(u'd', true));
    // u'z' is in no font, so the walk gets past Start and its own fallbacks and has to ask for the
    // settings.
    Managed::Quillo::QLR_Settings::s_Instance = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { start->HasCharacter(u'z', true); }), "NullReferenceException")
        << "the settings' fallbacks need the settings";
}
} // namespace QLR_FontSearchTests
