// The input field's two position pairs: their clamps, the conversions between string and laid-out
// character positions through the label's character records, the word starts and the public
// position properties.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>

namespace Managed::Quillo
{
using VorunEngine::Input;

// Keeps the two position pairs in range and translates between them through the label's character
// records, whose index gives the string position of a laid-out character. The word searches start
// from the effective focus, which a running composition moves, while the public anchor and focus
// setters do nothing as long as one runs. The character setters also raise m_CharPositionsChanged,
// because the string positions have yet to follow them.
int32_t QLR_InputField::CompositionLength()
{
    return static_cast<int32_t>(View(Input::get_compositionString()).size());
}

int32_t QLR_InputField::CharacterCount()
{
    if (m_TextLabel == nullptr || m_TextLabel->textInfo == nullptr)
        return 0;
    return m_TextLabel->textInfo->characterCount;
}

// The upper bound is the length itself, since the caret may stand after the last unit.
void QLR_InputField::ClampStringIndex(int32_t& position) { position = std::clamp(position, 0, TextLength()); }

void QLR_InputField::ClampCharIndex(int32_t& position)
{
    // Without records there is only position 0.
    position = std::clamp(position, 0, std::max(CharacterCount() - 1, 0));
}

void QLR_InputField::ClampStringPositions()
{
    ClampStringIndex(m_StringAnchor);
    ClampStringIndex(m_StringFocus);
}

void QLR_InputField::ClampCharPositions()
{
    ClampCharIndex(m_CharAnchor);
    ClampCharIndex(m_CharFocus);
}

void QLR_InputField::PlaceStringPositions(int32_t position)
{
    m_StringAnchor = m_StringFocus = position;
    ClampStringPositions();
}

void QLR_InputField::PlaceCharPositions(int32_t position)
{
    m_CharAnchor = m_CharFocus = position;
    ClampCharPositions();
}

// Takes the first record at or past the string index, so a position inside markup moves on to the
// next laid-out character. With records at 3, 4 and 9, index 5 gives 2, and index 10 gives the
// count, 3, which is past the last record: callers that store the result clamp it.
int32_t QLR_InputField::CharIndexFromString(int32_t stringIndex)
{
    const int32_t count = CharacterCount();
    for (int32_t k = 0; k < count; ++k)
        if (TorvicArrayAt(m_TextLabel->textInfo->characterInfo, k).index >= stringIndex)
            return k;
    return count;
}

// The parameter is a copy, so the clamp does not touch the caller's position.
int32_t QLR_InputField::StringIndexFromChar(int32_t charPosition)
{
    ClampCharIndex(charPosition);
    if (CharacterCount() == 0)
        return 0;
    return TorvicArrayAt(m_TextLabel->textInfo->characterInfo, charPosition).index;
}

namespace
{
bool IsSeparatorChar(char16_t c)
{
    TorvicArrayOf<char16_t>* separators = QLR_InputField::s_WordSeparators;
    for (int32_t i = 0; separators != nullptr && i < TorvicArrayLength(separators); ++i)
        if (TorvicArrayAt(separators, i) == c)
            return true;
    return false;
}
} // namespace

int32_t QLR_InputField::NextWordStart()
{
    const std::u16string_view text = View(m_Content);
    // Starts one past the focus: from 4 in "one two three" the search begins at 5, meets the space
    // at 7 and returns 8.
    const int32_t from = EffectiveStringFocus() + 1;
    if (from < 0 || from >= TextLength())
        return TextLength();
    for (int32_t i = from; i < TextLength(); ++i)
        if (IsSeparatorChar(text[static_cast<size_t>(i)]))
            return i + 1;
    return TextLength();
}

int32_t QLR_InputField::PreviousWordStart()
{
    const std::u16string_view text = View(m_Content);
    // Going back 2 skips the separator just before a word start, so from 8 the search begins at 6
    // and returns 4 instead of 8 again. The minimum keeps the first read inside the text when a
    // composition has moved the focus past its end.
    const int32_t from = std::min(EffectiveStringFocus() - 2, TextLength() - 1);
    if (from < 0)
        return 0;
    for (int32_t i = from; i >= 0; --i)
        if (IsSeparatorChar(text[static_cast<size_t>(i)]))
            return i + 1;
    return 0;
}

void QLR_InputField::set_caretIndex(int32_t value)
{
    set_charAnchor(value);
    set_charFocus(value);
    m_CharPositionsChanged = true;
}

void QLR_InputField::set_charAnchor(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CharAnchor = value;
    ClampCharIndex(m_CharAnchor);
    m_CharPositionsChanged = true;
}

void QLR_InputField::set_charFocus(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CharFocus = value;
    ClampCharIndex(m_CharFocus);
    m_CharPositionsChanged = true;
}

void QLR_InputField::set_stringIndex(int32_t value)
{
    set_stringAnchor(value);
    set_stringFocus(value);
}

void QLR_InputField::set_stringAnchor(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_StringAnchor = value;
    ClampStringIndex(m_StringAnchor);
}

void QLR_InputField::set_stringFocus(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_StringFocus = value;
    ClampStringIndex(m_StringFocus);
}
} // namespace Managed::Quillo
