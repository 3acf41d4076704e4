// QLR_Text's word records after layout: words are runs of letters, digits and hyphens, with an
// apostrophe between two letters or digits kept inside; each closed word is appended to the
// container's word records and counted on its line. Main thread.
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_GenerationPhase2State.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WordInfo.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

namespace Managed::Quillo
{
namespace
{
using System::Char;

bool IsWordCharacter(char16_t c)
{
    return Char::IsLetterOrDigit(c) || c == 0x002D || c == 0x00AD || c == 0x2010 || c == 0x2011;
}

bool IsApostrophe(char16_t c) { return c == 0x0027 || c == 0x2019; }

// The word [first, last] at the end of the records, counted on the line of element index.
void CloseWord(QLR_Text& text, GenerationPhase2State& state, int32_t index, int32_t first, int32_t last)
{
    QLR_TextInfo* info = text.textInfo;
    if (info->wordCount + 1 > TorvicArrayLength(info->wordInfo))
        QLR_TextInfo::ResizeArray(info->wordInfo, TorvicArrayLength(info->wordInfo) + 1);
    QLR_WordInfo& word = TorvicArrayAt(info->wordInfo, info->wordCount);
    word.textComponent = &text;
    word.firstCharacterIndex = first;
    word.lastCharacterIndex = last;
    word.characterCount = last - first + 1;
    info->wordCount += 1;
    state.wordsSoFar += 1;
    const int32_t line = TorvicArrayAt(info->characterInfo, index).lineNumber;
    TorvicArrayAt(info->lineInfo, line).wordCount += 1;
}
} // namespace

void QLR_Text::RecordWords(int32_t index, GenerationPhase2State& state)
{
    TorvicArrayOf<QLR_CharacterInfo>* records = textInfo->characterInfo;
    const char16_t c = TorvicArrayAt(records, index).character;
    const int32_t count = characterCount;
    if (IsWordCharacter(c))
    {
        if (!state.inWord)
            state.wordFirst = index;
        if (index == count - 1)
            CloseWord(*this, state, index, state.wordFirst, index);
        state.inWord = true;
        return;
    }
    if (state.inWord)
    {
        const bool keptApostrophe = IsApostrophe(c) && index >= 1 && index < TorvicArrayLength(records) - 1 &&
                                    index < count &&
                                    Char::IsLetterOrDigit(TorvicArrayAt(records, index - 1).character) &&
                                    Char::IsLetterOrDigit(TorvicArrayAt(records, index + 1).character);
        if (keptApostrophe)
            return;
        CloseWord(*this, state, index, state.wordFirst, index - 1);
        state.inWord = false;
        return;
    }
    // A text that does not start with punctuation opens with an empty word.
    const bool leadingPunctuation = Char::IsPunctuation(c) && c != 0x200B && !Char::IsWhiteSpace(c) && count != 1;
    if (index == 0 && !leadingPunctuation)
        CloseWord(*this, state, index, state.wordFirst, -1);
}
} // namespace Managed::Quillo
