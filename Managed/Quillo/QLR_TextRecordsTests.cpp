// Word and link records reading their text through a real text component's container.
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace QLR_TextRecordsTests
{
using namespace Managed::Quillo;
using Managed::QuilloTests::PlainText;

// Copies exactly length code units, so a comparison covers the length of the result as well as its
// characters and needs no terminator.
std::u16string Text(TorvicString* text) { return std::u16string(text->chars, text->chars + text->length); }

class QLR_TextRecordsTest : public QuilloTest
{
  protected:
    // A component on a canvas whose container holds the laid-out codes.
    QLR_Text* TextOf(const std::u16string& laidOut)
    {
        auto* text = reinterpret_cast<QLR_Text*>(MakeGraphicOf(TorvicClassOf<PlainText>(), "Text", nullptr, {20, 10}));
        // No layout runs here. The records are filled by hand, so a test knows exactly which code
        // sits at which index.
        text->textInfo = QuilloNew<QLR_TextInfo>();
        QLR_TextInfo::ResizeArray(text->textInfo->characterInfo, static_cast<int32_t>(laidOut.size()));
        for (size_t i = 0; i < laidOut.size(); ++i)
            TorvicArrayAt(text->textInfo->characterInfo, static_cast<int64_t>(i)).character = laidOut[i];
        text->textInfo->characterCount = static_cast<int32_t>(laidOut.size());
        return text;
    }
};

TEST_F(QLR_TextRecordsTest, WordsAndLinksGiveTheCodesOfTheirElements)
{
    QLR_Text* text = TextOf(u"Hi there");
    const struct
    {
        int32_t first;
        int32_t last;
        std::u16string expected;
    } words[] = {{0, 1, u"Hi"}, {3, 7, u"there"}, {2, 2, u" "}};
    // Both indices are inclusive: 3 to 7 is 7 - 3 + 1 = 5 characters, and 2 to 2 is the single
    // space.
    for (const auto& w : words)
    {
        QLR_WordInfo word{text, w.first, w.last, w.last - w.first + 1};
        EXPECT_EQ(Text(word.GetText()), w.expected) << w.first;
    }

    // A link is given by first index and length instead: 3 and 5 cover records 3 to 7, the same as
    // the second word above. Length 0 must give an empty string, not null, because Text reads
    // through the pointer.
    QLR_LinkInfo link{};
    link.textComponent = text;
    link.linkTextFirstCharacterIndex = 3;
    link.linkTextLength = 5;
    EXPECT_EQ(Text(link.GetText()), u"there");
    link.linkTextLength = 0;
    EXPECT_EQ(Text(link.GetText()), u"");

    auto* source = Managed::System::Collections::Generic::TorvicNewArrayOf<char16_t>(4);
    for (int32_t i = 0; i < 4; ++i)
        TorvicArrayAt(source, i) = u"home"[i];
    link.SetId(source, 0, 4);
    link.linkIdLength = 4;
    EXPECT_EQ(Text(link.GetId()), u"home");
    // The four stored characters stay as they are. GetId cuts at linkIdLength, so lowering it from
    // 4 to 2 turns "home" into "ho".
    link.linkIdLength = 2;
    EXPECT_EQ(Text(link.GetId()), u"ho");
}
} // namespace QLR_TextRecordsTests
