// Styles and the style sheet in use: its dictionary, re-keying, and where the sheet comes from.
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace QLR_StyleSheetTests
{
using namespace Managed::Quillo;

// Builds styles and strings for the tests below; the sheet itself comes from the base fixture's
// NewAsset.
class QLR_StyleSheetTest : public QuilloTest
{
  protected:
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    // Writes the fields directly and doesn't call Refresh, so hash and arrays are still unset.
    // Whoever uses the style has to refresh it or load it through a sheet.
    static QLR_Style* Style(const char* name, const char* opening, const char* closing)
    {
        auto* style = QuilloNew<QLR_Style>();
        style->m_Name = Text(name);
        style->m_OpeningDefinition = Text(opening);
        style->m_ClosingDefinition = Text(closing);
        return style;
    }
    // Copies a managed array into a vector so that whole arrays compare in one expectation.
    static std::vector<int32_t> Units(TorvicArrayOf<int32_t>* array)
    {
        std::vector<int32_t> units;
        for (int32_t i = 0; i < TorvicArrayLength(array); ++i)
            units.push_back(TorvicArrayAt(array, i));
        return units;
    }
    static int32_t Hash(const char* name) { return QLR_TextQueries::HashCode(Text(name)); }
};

TEST_F(QLR_StyleSheetTest, ARefreshedStyleHoldsItsHashAndBothTextsAsCodeUnits)
{
    // The second case pairs an empty opening text, which must give an empty array, with three
    // UTF-8 bytes that decode to the single code unit 0x201D.
    const struct
    {
        const char* name;
        const char* opening;
        const char* closing;
        std::vector<int32_t> openingUnits, closingUnits;
    } cases[] = {
        {"abc", "<b>", "</b>", {'<', 'b', '>'}, {'<', '/', 'b', '>'}},
        {"Quote", "", "\xe2\x80\x9d", {}, {0x201D}},
    };
    for (const auto& c : cases)
    {
        QLR_Style* style = Style(c.name, c.opening, c.closing);
        style->Refresh();
        EXPECT_EQ(style->get_hashCode(), Hash(c.name));
        EXPECT_EQ(Units(style->get_openingTagArray()), c.openingUnits) << c.name;
        EXPECT_EQ(Units(style->get_closingTagArray()), c.closingUnits) << c.name;
    }
    QLR_Style* fresh = QuilloNew<QLR_Style>();
    EXPECT_EQ(fresh->get_openingDefinition()->length, 0) << "never null";
    // The second string has equal contents but is another object, so the pointer comparison below
    // shows which of the two was kept.
    TorvicString* name = Text("same");
    fresh->set_name(name);
    fresh->set_name(Text("same"));
    EXPECT_EQ(fresh->get_name(), name) << "an equal name is not stored again";
}

TEST_F(QLR_StyleSheetTest, TheSheetInUseIsTheSettingsDefaultWithTheFirstStyleOfANameWinning)
{
    // This has to come before a sheet is installed, because get_instance holds on to the first
    // sheet it finds.
    EXPECT_EQ(QLR_StyleSheet::get_instance(), nullptr) << "no settings and none in the resources";
    EXPECT_EQ(QLR_StyleSheet::GetStyle(Hash("abc")), nullptr);
    QLR_StyleSheet::RefreshStyles();

    auto* sheet = NewAsset<QLR_StyleSheet>("Styles");
    QLR_Style* first = Style("Title", "<size=2>", "</size>");
    // Two styles share the name Title, and the pointer to the first tells them apart in the
    // lookups.
    sheet->m_StyleList->Add(first);
    sheet->m_StyleList->Add(Style("Title", "<b>", "</b>"));
    sheet->m_StyleList->Add(Style("Note", "<i>", "</i>"));
    Settings()->m_defaultStyleSheet = sheet;
    EXPECT_EQ(QLR_StyleSheet::LoadDefaultStyleSheet(), sheet);
    EXPECT_EQ(QLR_StyleSheet::GetStyle(Hash("Title")), first);
    // The array exists only if loading the sheet refreshed the style, since the helper leaves it
    // unset.
    EXPECT_EQ(QLR_StyleSheet::GetStyle(Hash("Note"))->get_openingTagArray() != nullptr, true);
    EXPECT_EQ(QLR_StyleSheet::GetStyle(Hash("title")), nullptr) << "names are case-sensitive";

    sheet->UpdateStyleKey(Hash("Title"), 77);
    EXPECT_EQ(QLR_StyleSheet::GetStyle(77), first);
    EXPECT_EQ(QLR_StyleSheet::GetStyle(Hash("Title")), nullptr);
    // Note's hash is already a key, so the dictionary's Add raises before the old key is removed.
    EXPECT_EQ(CorlibRaisedClassName([&] { sheet->UpdateStyleKey(77, Hash("Note")); }), "ArgumentException");
    EXPECT_EQ(QLR_StyleSheet::GetStyle(77), first) << "the old key stays";
    // No style is stored under 12345, so the call returns early and nothing appears under 1.
    sheet->UpdateStyleKey(12345, 1);
    EXPECT_EQ(QLR_StyleSheet::GetStyle(1), nullptr);

    // Re-keying changed the dictionary alone. The rebuild clears it and hashes the names again, so
    // Title returns and 77 is gone.
    QLR_StyleSheet::RefreshStyles();
    EXPECT_EQ(QLR_StyleSheet::GetStyle(Hash("Title")), first) << "rebuilt from the list";
    EXPECT_EQ(QLR_StyleSheet::GetStyle(77), nullptr);
}
} // namespace QLR_StyleSheetTests
