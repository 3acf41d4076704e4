// The layout snapshots: a restore brings back what was saved, the line record only within the
// line records, the stacks' tops but not their slots, and the loop's next element.
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"

#include <gtest/gtest.h>

namespace QLR_TextLayoutStateTests
{
using namespace Managed::Quillo;
using Managed::VorunEngine::Color32;

using QLR_TextLayoutStateTest = QuilloTagTest;

// Checks saving and restoring by changing the state in between, so that a field left out of the
// restore keeps its cleared value and fails. The second test covers a line number past the
// records, where the counts travel but the line record must not.
TEST_F(QLR_TextLayoutStateTest, RestoreBringsBackTheSavedState)
{
    QLR_Text* t = m_Text;
    t->lineNumber = 1;
    t->xAdvance = 12.5f;
    t->lineOffset = 30.0f;
    t->maxLineAscender = 8.0f;
    t->firstCharacterOfLine = 4;
    t->lastVisibleCharacterOfLine = 6;
    t->preferredWidthCache = 99.0f;
    t->currentFontStyle = 5;
    t->currentMaterialIndex = 2;
    t->meshExtents = {{1, 2}, {3, 4}};
    t->noBreakTag = true;
    t->textInfo->linkCount = 3;
    TorvicArrayAt(t->textInfo->lineInfo, 1).maxAdvance = 77.0f;
    // The default takes slot 0, so 20 goes into slot 1 and the index becomes 2.
    t->sizeStack.Add(20.0f);

    WordWrapState state{};
    t->SaveLayoutState(state, 17, 9);
    EXPECT_EQ(state.bufferIndex, 17);
    EXPECT_EQ(state.characterIndex, 9);
    EXPECT_EQ(state.lineInfo.maxAdvance, 77.0f);

    // Every value set above is overwritten, as a restore that did nothing would otherwise pass.
    t->lineNumber = 0;
    t->xAdvance = 0.0f;
    t->lineOffset = 0.0f;
    t->maxLineAscender = 0.0f;
    t->firstCharacterOfLine = 0;
    t->lastVisibleCharacterOfLine = 0;
    t->preferredWidthCache = 0.0f;
    t->currentFontStyle = 0;
    t->currentMaterialIndex = 0;
    t->meshExtents = {};
    t->noBreakTag = false;
    t->textInfo->linkCount = 0;
    TorvicArrayAt(t->textInfo->lineInfo, 1).maxAdvance = 0.0f;
    t->sizeStack.Remove();
    t->sizeStack.Add(40.0f); // the same slot, written again

    EXPECT_EQ(t->RestoreLayoutState(state), 17);
    EXPECT_EQ(t->characterCount, 10) << "the element after the snapshot";
    EXPECT_EQ(t->lineNumber, 1);
    EXPECT_EQ(t->xAdvance, 12.5f);
    EXPECT_EQ(t->lineOffset, 30.0f);
    EXPECT_EQ(t->maxLineAscender, 8.0f);
    EXPECT_EQ(t->firstCharacterOfLine, 4);
    EXPECT_EQ(t->lastVisibleCharacterOfLine, 6);
    EXPECT_EQ(t->preferredWidthCache, 99.0f);
    EXPECT_EQ(t->currentFontStyle, 5);
    EXPECT_EQ(t->currentMaterialIndex, 2);
    EXPECT_EQ(t->meshExtents.max.y, 4.0f);
    EXPECT_TRUE(t->noBreakTag);
    EXPECT_EQ(t->textInfo->linkCount, 3);
    EXPECT_EQ(TorvicArrayAt(t->textInfo->lineInfo, 1).maxAdvance, 77.0f);
    // The index alone returns, and removing the top then uncovers the default, which is the font
    // size.
    EXPECT_EQ(t->sizeStack.index, 2);
    EXPECT_EQ(t->sizeStack.Remove(), t->fontSize) << "the top came back";
    EXPECT_EQ(TorvicArrayAt(t->sizeStack.items, 1), 40.0f) << "the slot's contents did not";
}

TEST_F(QLR_TextLayoutStateTest, TheLineRecordTravelsOnlyWithinTheLineRecords)
{
    QLR_Text* t = m_Text;
    ASSERT_EQ(TorvicArrayLength(t->textInfo->lineInfo), 2);
    WordWrapState state{};
    state.lineInfo.maxAdvance = 5.0f;
    t->lineNumber = 2;
    t->SaveLayoutState(state, -1, -1);
    EXPECT_EQ(state.lineInfo.maxAdvance, 5.0f) << "kept: line 2 is past the records";
    // Differs from both records, so a copy made by mistake would show up in either of them.
    state.lineInfo.maxAdvance = 6.0f;
    EXPECT_EQ(t->RestoreLayoutState(state), -1);
    // The saved index -1 plus one.
    EXPECT_EQ(t->characterCount, 0);
    EXPECT_EQ(TorvicArrayAt(t->textInfo->lineInfo, 0).maxAdvance, 0.0f);
    EXPECT_EQ(TorvicArrayAt(t->textInfo->lineInfo, 1).maxAdvance, 0.0f);
}
} // namespace QLR_TextLayoutStateTests
