// The word records of the placement after layout on hand-written layout records: word characters,
// apostrophes inside words, the empty first word, growth of the records and the counts per line.
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QLR_TextWordRecordsTests
{
using namespace Managed::Quillo;

class QLR_TextWordRecordsTest : public LaidOutTextTest
{
};

TEST_F(QLR_TextWordRecordsTest, WordsAreCutByCharacterClass)
{
    using Words = std::vector<std::vector<int32_t>>; // first, last, count
    const struct
    {
        const char* name;
        std::vector<std::u16string> lines;
        Words words;
        int32_t wordCount;
        std::vector<int32_t> perLine;
    } cases[] = {
        {"apostrophe inside", {u"can't stop"}, {{0, 4, 5}, {6, 9, 4}}, 2, {2}},
        {"typographic apostrophe", {u"it\u2019s"}, {{0, 3, 4}}, 1, {1}},
        {"apostrophe at the end", {u"ab'"}, {{0, 1, 2}}, 1, {1}},
        {"leading apostrophe", {u"'ab"}, {{1, 2, 2}}, 1, {1}},
        {"leading space", {u" ab"}, {{0, -1, 0}, {1, 2, 2}}, 2, {2}},
        {"leading symbol", {u"$5"}, {{0, -1, 0}, {1, 1, 1}}, 2, {2}},
        {"one punctuation", {u"."}, {{0, -1, 0}}, 1, {1}},
        // No word is recorded; the container still counts one.
        {"only punctuation", {u".,!"}, {}, 1, {0}},
        {"hyphens join", {u"a-b\u2010c\u2011d\u00ADe"}, {{0, 8, 9}}, 1, {1}},
        {"digits", {u"R2 d2"}, {{0, 1, 2}, {3, 4, 2}}, 2, {2}},
        // More words than records: the records grow.
        {"lines", {u"ab cd\n", u"e f g"}, {{0, 1, 2}, {3, 4, 2}, {6, 6, 1}, {8, 8, 1}, {10, 10, 1}}, 5, {2, 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QLR_CanvasText* text = CanvasText();
        text->renderFlags = 0;
        Lay(text, c.lines);
        TorvicArrayAt(text->textInfo->wordInfo, 0).firstCharacterIndex = 77;
        text->RunGenerationPhase2();
        const QLR_TextInfo* info = text->textInfo;
        EXPECT_EQ(info->wordCount, c.wordCount);
        Words words;
        for (int32_t w = 0; w < static_cast<int32_t>(c.words.size()); ++w)
        {
            const QLR_WordInfo& word = TorvicArrayAt(info->wordInfo, w);
            EXPECT_EQ(word.textComponent, text);
            words.push_back({word.firstCharacterIndex, word.lastCharacterIndex, word.characterCount});
        }
        EXPECT_EQ(words, c.words);
        if (c.words.empty())
        {
            EXPECT_EQ(TorvicArrayAt(info->wordInfo, 0).firstCharacterIndex, 77);
        }
        std::vector<int32_t> perLine;
        for (int32_t l = 0; l < static_cast<int32_t>(c.lines.size()); ++l)
            perLine.push_back(Line(text, l).wordCount);
        EXPECT_EQ(perLine, c.perLine);
    }
}

TEST_F(QLR_TextWordRecordsTest, TheWordLimitHidesElementsAfterTheLastShownWord)
{
    QLR_CanvasText* text = CanvasText();
    text->renderFlags = 0;
    Lay(text, {u"ab cd ef"});
    text->visibleWordLimit = 1;
    text->RunGenerationPhase2();
    // The first word closes at the space after it; from there on nothing is shown.
    std::vector<bool> shown;
    for (int32_t k = 0; k < text->characterCount; ++k)
        shown.push_back(Record(text, k).isVisible);
    EXPECT_EQ(shown, std::vector<bool>({true, true, false, false, false, false, false, false}));
}
} // namespace QLR_TextWordRecordsTests
