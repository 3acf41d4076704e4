// The input field's text: the code setter, typed characters through the filter or the character
// rules, insertion under the limit, the deletes in raw and laid-out form, and the label rebuild with
// the composition, the mask and the end marker.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"
#include "Platform/Torvic/ClassLibrary/CorlibRegex.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <string>

namespace Managed::Quillo
{
using VorunEngine::Input;
using VorunEngine::TouchScreenKeyboard;

namespace
{
// Lays out as one character record that draws nothing.
constexpr char16_t kEndMarker = 0x200B;
constexpr char16_t kDecimalPoint = u'.';
constexpr char16_t kApostrophe = u'\'';
// Symbols the email rule accepts at any position and any number of times. The '@' and the period
// are left out because CheckCharacter limits those two separately.
constexpr std::u16string_view kEmailExtras = u"!#$%&'*+-/=?^_`{|}~";

// These three tests cover ASCII only, so an Arabic-Indic digit such as 0x0663 or an accented
// letter such as 0x00E9 fails them.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }

// The character at the clamped index; the fallback for an empty text.
char16_t Around(std::u16string_view text, int32_t index, char16_t empty)
{
    if (text.empty())
        return empty;
    // Clamping makes an index at the end of the text give the last character: in "ann " position 4
    // reads index 3, the space. CheckCharacter relies on this when it looks at what stands before
    // a caret at the end.
    return text[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(text.size()) - 1))];
}

bool OnScreenKeyboard() { return TouchScreenKeyboard::get_isSupported(); }
} // namespace

void QLR_InputField::set_text(TorvicString* value)
{
    // The pointer test catches the same object and the view test catches equal characters in
    // another object. Both return before the event, so a listener that writes the same text back
    // does not start another round.
    if (m_Content == value || (value != nullptr && View(m_Content) == View(value)))
        return;
    m_Content = value == nullptr ? torvic_string_empty() : value;
    if (m_Keyboard != nullptr)
        m_Keyboard->set_text(m_Content);
    // An anchor past the new end takes the focus with it: "hello" held at 5,5 and set to "hi"
    // gives 2,2. An anchor still inside stays where it was.
    if (m_StringAnchor > TextLength())
        m_StringAnchor = m_StringFocus = TextLength();
    // A focus past a shorter text would leave the selection reaching beyond it.
    ClampStringIndex(m_StringFocus);
    ScrollLabelTo(0.0f);
    m_ForceViewportFit = true;
    RaiseTextEdited();
    // The label is built after the event, from m_Content as it then stands, so a change made by a
    // listener is shown as well.
    RefreshLabel();
}

void QLR_InputField::RefreshLabel()
{
    if (m_TextLabel == nullptr || m_TextLabel->get_font() == nullptr)
        return;
    std::u16string full(View(m_Content));
    const std::u16string_view composition = View(Input::get_compositionString());
    // The stored anchor is the insertion point: "ab" with the anchor at 1 and the composition "xy"
    // shows "axyb". m_Content itself is not touched, so an unfinished composition is not part of
    // the text.
    if (!composition.empty())
        full.insert(static_cast<size_t>(std::clamp(m_StringAnchor, 0, TextLength())), composition);
    // The mask is sized from the text with the composition already in it, so characters still
    // being composed are hidden too.
    std::u16string shown = m_Entry == EntryMode::Secure ? std::u16string(full.size(), m_MaskChar) : full;
    if (m_Hint != nullptr)
        m_Hint->set_enabled(full.empty());
    if (!full.empty())
        ShowCaretNow();
    // Added after masking, so the marker itself is not replaced by the mask character. It gives
    // even an empty text one record, and DeleteForward counts on that last record being there.
    shown.push_back(kEndMarker);
    m_TextLabel->set_text(StringOf(shown));
    MarkCaretDirty();
    m_ScrollbarDirty = true;
}

void QLR_InputField::AppendText(TorvicString* input)
{
    if (m_Locked || OnScreenKeyboard())
        return;
    // The loop runs over its own copy because each call can run a filter or validator and replace
    // m_Content. The virtual call lets an override of AppendCharacter see each character that
    // passes the test below.
    for (const char16_t ch : std::u16string(View(input)))
        if (ch >= 32 || ch == u'\t' || ch == u'\n' || ch == u'\r')
            TorvicCallVirtual<&QLR_InputField::AppendCharacter>(this, ch);
}

void QLR_InputField::AppendCharacter(char16_t ch)
{
    if (m_Locked || OnScreenKeyboard())
        return;
    // A filter takes the place of the character rule altogether; the rule is consulted only when
    // there is no filter. From either one, 0 means the character is refused.
    if (m_CharacterFilter != nullptr)
        ch = m_CharacterFilter->Invoke(m_Content, EffectiveStringAnchor(), ch);
    else if (m_CharacterRule == CharacterRule::Validator)
    {
        // For this rule CheckCharacter has already stored the validator's text and position, so
        // the result decides only whether the edit is announced. Going on to InsertCharacter would
        // add the character a second time.
        if (CheckCharacter(m_Content, EffectiveStringAnchor(), ch) != 0)
            NotifyTextEdited();
        return;
    }
    else if (m_CharacterRule != CharacterRule::None)
        ch = CheckCharacter(m_Content, EffectiveStringAnchor(), ch);
    if (ch != 0)
        InsertCharacter(ch);
}

void QLR_InputField::InsertCharacter(char16_t ch)
{
    if (m_Locked)
        return;
    // The selection goes before the limit is tested, so a full field can still be typed over:
    // "1234" with limit 4 and 1 to 3 selected becomes "14", which has room for the new character.
    DeleteSelection();
    if (m_MaxLength > 0 && TextLength() >= m_MaxLength)
        return;
    std::u16string text(View(m_Content));
    text.insert(static_cast<size_t>(std::clamp(m_StringAnchor, 0, TextLength())), 1, ch);
    m_Content = StringOf(text);
    const int32_t after = EffectiveStringAnchor() + 1;
    PlaceStringPositions(after);
    RaiseTextEdited();
}

namespace
{
// The text without [from, to) of it, the bounds clamped to it.
TorvicString* Cut(TorvicString* text, int32_t from, int32_t to)
{
    std::u16string units(QLR_InputField::View(text));
    const auto size = static_cast<int32_t>(units.size());
    from = std::clamp(from, 0, size);
    // The upper bound is clamped to at least the lower one, so reversed or out-of-range bounds
    // remove nothing instead of giving erase a negative length.
    to = std::clamp(to, from, size);
    units.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    return QLR_InputField::StringOf(units);
}
} // namespace

// Sends no event itself, so the callers announce the edit. Both branches end with anchor and focus
// together at the lower end of the removed range.
void QLR_InputField::DeleteSelection()
{
    if (m_Locked || !get_hasSelection())
        return;
    // SelectAllText sets string positions and leaves the character positions alone, so its
    // selection has to be cut by string index even in laid-out mode.
    if (m_RawIndexEditing || m_AllSelected)
    {
        const int32_t a = EffectiveStringAnchor();
        const int32_t f = EffectiveStringFocus();
        m_Content = Cut(m_Content, std::min(a, f), std::max(a, f));
        if (a < f)
            m_StringFocus = a;
        else
            m_StringAnchor = f;
        ClampStringPositions();
        m_AllSelected = false;
        return;
    }
    const int32_t charAnchor = EffectiveCharAnchor();
    const int32_t charFocus = EffectiveCharFocus();
    m_StringAnchor = StringIndexFromChar(charAnchor);
    m_StringFocus = StringIndexFromChar(charFocus);
    ClampStringPositions();
    m_Content = Cut(m_Content, std::min(m_StringAnchor, m_StringFocus), std::max(m_StringAnchor, m_StringFocus));
    if (charAnchor < charFocus)
    {
        m_StringFocus = m_StringAnchor;
        m_CharFocus = m_CharAnchor;
    }
    else
    {
        m_StringAnchor = m_StringFocus;
        m_CharAnchor = m_CharFocus;
    }
    ClampStringPositions();
    ClampCharPositions();
}

void QLR_InputField::DeleteBackward()
{
    if (m_Locked)
        return;
    if (get_hasSelection())
        DeleteSelection();
    else if (m_RawIndexEditing)
    {
        const int32_t anchor = EffectiveStringAnchor();
        // Raw mode returns here without an event when nothing stands before the caret, while the
        // laid-out branch below goes on to the event even then.
        if (anchor < 1)
            return;
        m_Content = Cut(m_Content, anchor - 1, anchor);
        PlaceStringPositions(anchor - 1);
        m_BackspaceAdjust = true;
    }
    else
    {
        const int32_t anchor = EffectiveCharAnchor();
        if (anchor >= 1)
        {
            // The record of the character before the caret gives its string index, so markup that
            // shows no character is stepped over and stays in the text.
            const int32_t at = StringIndexFromChar(anchor - 1);
            m_Content = Cut(m_Content, at, at + 1);
            PlaceCharPositions(anchor - 1);
            PlaceStringPositions(StringIndexFromChar(EffectiveCharAnchor()));
        }
        m_BackspaceAdjust = true;
    }
    NotifyTextEdited();
}

void QLR_InputField::DeleteForward()
{
    if (m_Locked)
        return;
    if (get_hasSelection())
        DeleteSelection();
    else if (m_RawIndexEditing)
    {
        const int32_t anchor = EffectiveStringAnchor();
        if (anchor >= TextLength())
            return;
        m_Content = Cut(m_Content, anchor, anchor + 1);
    }
    else
    {
        const int32_t anchor = EffectiveCharAnchor();
        // The last record is the end marker, so a caret in front of it has nothing to delete.
        // "abc" has four records, and a caret at 3 stops here.
        if (anchor >= CharacterCount() - 1)
            return;
        // The records index the shown text, which holds the composition too: kept within the text.
        PlaceStringPositions(StringIndexFromChar(anchor));
        m_Content = Cut(m_Content, m_StringAnchor, m_StringAnchor + 1);
        ClampStringPositions();
    }
    NotifyTextEdited();
}

void QLR_InputField::SelectAllText()
{
    m_AllSelected = true;
    m_StringAnchor = TextLength();
    m_StringFocus = 0;
}

TorvicString* QLR_InputField::get_selectedText()
{
    if (!get_hasSelection())
        return torvic_string_empty();
    // The positions can come in either order and can lie past the text while a composition is
    // counted in, so they are sorted and clamped before substr, which throws on a start beyond the
    // end.
    const int32_t from = std::clamp(std::min(EffectiveStringAnchor(), EffectiveStringFocus()), 0, TextLength());
    const int32_t to = std::clamp(std::max(EffectiveStringAnchor(), EffectiveStringFocus()), from, TextLength());
    return StringOf(View(m_Content).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

bool QLR_InputField::IsDisplayable(char16_t ch)
{
    if (ch == u'\t' || ch == u'\n')
        return true;
    if (ch == 127)
        return false;
    if (m_TextLabel == nullptr || m_TextLabel->get_font() == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    return m_TextLabel->get_font()->HasCharacter(ch, true);
}

// Returns the character to insert, perhaps in another case, or 0 to refuse it. The Validator case
// alone also writes the field's text and positions.
char16_t QLR_InputField::CheckCharacter(TorvicString* text, int32_t pos, char16_t ch)
{
    if (m_CharacterRule == CharacterRule::None || !get_enabled())
        return ch;
    const std::u16string_view units = View(text);
    switch (m_CharacterRule)
    {
    case CharacterRule::Digits: return IsDigit(ch) ? ch : 0;
    case CharacterRule::WholeNumber:
    case CharacterRule::DecimalNumber:
        if (pos == 0 && !units.empty() && units[0] == u'-')
            return 0;
        if (IsDigit(ch))
            return ch;
        if (ch == u'.' && m_CharacterRule == CharacterRule::DecimalNumber &&
            units.find(kDecimalPoint) == std::u16string_view::npos)
            return ch;
        // A minus is also let in when either end of the selection is at 0, since typing over that
        // selection puts it at the start.
        if (ch == u'-' && (pos == 0 || EffectiveStringAnchor() == 0 || EffectiveStringFocus() == 0))
            return ch;
        return 0;
    case CharacterRule::LettersAndDigits: return IsDigit(ch) || IsUpper(ch) || IsLower(ch) ? ch : 0;
    case CharacterRule::PersonName:
    {
        const char16_t prev = Around(units, pos, u' ');
        const char16_t next = Around(units, pos + 1, u'\n');
        if (System::Char::IsLetter(ch))
        {
            if (System::Char::IsLower(ch) && prev == u' ')
                return System::Char::ToUpper(ch);
            if (System::Char::IsUpper(ch) && prev != u' ' && prev != kApostrophe)
                return System::Char::ToLower(ch);
            return ch;
        }
        if (ch == u' ')
            return prev != u' ' && prev != kApostrophe && next != u' ' && next != kApostrophe ? ch : 0;
        if (ch == kApostrophe)
            return prev != u' ' && prev != kApostrophe && next != kApostrophe &&
                           units.find(kApostrophe) == std::u16string_view::npos
                       ? ch
                       : 0;
        return 0;
    }
    case CharacterRule::Pattern:
        // The pattern sees a string of this one character, so it can describe a set of characters
        // but not the text as a whole.
        return System::Text::RegularExpressions::Regex::IsMatch(StringOf(std::u16string_view(&ch, 1)), m_Pattern) ? ch
                                                                                                                  : 0;
    case CharacterRule::EmailAddress:
    {
        if (IsDigit(ch) || IsUpper(ch) || IsLower(ch))
            return ch;
        if (ch == u'@' && units.find(u'@') == std::u16string_view::npos)
            return ch;
        if (kEmailExtras.find(ch) != std::u16string_view::npos)
            return ch;
        if (ch == u'.')
            return Around(units, pos, u' ') != u'.' && Around(units, pos + 1, u'\n') != u'.' ? ch : 0;
        return 0;
    }
    case CharacterRule::Validator:
    {
        if (Object::op_Equality(m_Validator, nullptr))
            return 0;
        TorvicString* edited = text;
        int32_t at = pos;
        const char16_t result = TorvicCallVirtual<&QLR_InputValidator::Validate>(m_Validator, edited, at, ch);
        // The validator's text and position are kept even when it returns 0, so a refusal can
        // still change the field.
        m_Content = edited == nullptr ? torvic_string_empty() : edited;
        PlaceStringPositions(at);
        return result;
    }
    default: return 0;
    }
}
} // namespace Managed::Quillo
