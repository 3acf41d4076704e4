// InputField's editing in place: the character filters, the key table, typing, deleting, the
// clipboard keys and the caret moves over the text and both selection ends.
#include "Managed/EngineApi/core/CoreModuleSystemInfo.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UISelectAllCommand.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <iterator>
#include <locale.h>
#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
// HandleSelectedUpdate drains the event queue during an edit, HandleKey turns each key press into
// an edit or a caret move, and one refresh after the loop shows the result. Typed and pasted
// characters meet in TypeChar, pass the validator or filter and end in InsertChar. The selection
// is two indices into m_Content: the focus moves, the anchor stays behind when a selection is
// extended, and typing or deleting leaves both equal. Each edit replaces the whole content string,
// and helpers such as RemoveUnits and DeleteSelection leave the change event and the redraw to
// their callers.
constexpr char16_t kDecimalPoint = u'.';
constexpr char16_t kApostrophe = u'\'';
constexpr std::u16string_view kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";
constexpr char16_t kWordSeparators[] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};

// Engine key codes.
enum Key : int32_t
{
    kBackspace = 8,
    kTab = 9,
    kReturn = 13,
    kEscape = 27,
    kA = 97,
    kC = 99,
    kV = 118,
    kX = 120,
    kDelete = 127,
    kUp = 273,
    kDown = 274,
    kRight = 275,
    kLeft = 276,
    kKeypadEnter = 271,
    kHome = 278,
    kEnd = 279,
};

constexpr int32_t kShiftBit = 1;
constexpr int32_t kControlBit = 2;
constexpr int32_t kAltBit = 4;
constexpr int32_t kCommandBit = 8;
constexpr int32_t kRawKeyDown = 4;
constexpr char16_t kEndOfText = 3;

// Letter tests and case maps of a BMP unit under the C.UTF-8 character table; surrogate halves
// are no letters.
locale_t CharacterTable()
{
    // Made once, on first use, and kept. If the table cannot be loaded this is null, and
    // UsableUnit then answers false, so the letter tests fail instead of passing a null locale on.
    static const locale_t s_Table = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return s_Table;
}
bool UsableUnit(char16_t c) { return CharacterTable() != static_cast<locale_t>(nullptr) && (c < 0xD800 || c > 0xDFFF); }
bool IsLetter(char16_t c) { return UsableUnit(c) && iswalpha_l(static_cast<wint_t>(c), CharacterTable()) != 0; }
bool IsLower(char16_t c) { return UsableUnit(c) && iswlower_l(static_cast<wint_t>(c), CharacterTable()) != 0; }
bool IsUpper(char16_t c) { return UsableUnit(c) && iswupper_l(static_cast<wint_t>(c), CharacterTable()) != 0; }
char16_t Mapped(wint_t mapped, char16_t c) { return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c; }
// Does not test the table itself, so it may be called only after a letter test has passed; the
// same holds for ToLower.
char16_t ToUpper(char16_t c) { return Mapped(towupper_l(static_cast<wint_t>(c), CharacterTable()), c); }
char16_t ToLower(char16_t c) { return Mapped(towlower_l(static_cast<wint_t>(c), CharacterTable()), c); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetterOrDigit(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || IsDigit(c); }
bool IsSpaceOrApostrophe(char16_t c) { return c == u' ' || c == kApostrophe; }
} // namespace

void InputField::StaticConstruct()
{
    s_WordSeparators = System::Collections::Generic::TorvicNewArrayOf<char16_t>(std::size(kWordSeparators));
    for (size_t i = 0; i < std::size(kWordSeparators); ++i)
        TorvicArrayAt(s_WordSeparators, static_cast<int32_t>(i)) = kWordSeparators[i];
}

std::u16string_view InputField::WordSeparators()
{
    // StaticConstruct fills the array, so the class has to be initialised before the array is
    // read.
    torvic_class_init(TorvicClassOf<InputField>());
    return {&TorvicArrayAt(s_WordSeparators, 0), static_cast<size_t>(TorvicArrayLength(s_WordSeparators))};
}

// Returns the character to insert, possibly in another case, or 0 to refuse it. The text is the
// one before the edit, with any selected units still in it.
char16_t InputField::FilterChar(TorvicString* text, int32_t index, char16_t ch)
{
    if (m_CharFilter == CharFilter::None || !get_enabled())
        return ch;
    const std::u16string_view t = View(text);
    const auto length = static_cast<int32_t>(t.size());
    auto at = [&](int32_t i) -> char16_t { return i >= 0 && i < length ? t[static_cast<size_t>(i)] : 0; };
    switch (m_CharFilter)
    {
    case CharFilter::Integer:
    case CharFilter::Decimal:
    {
        const int32_t anchor = get_anchorPosition();
        const int32_t focus = get_focusPosition();
        const bool leadingMinus = length > 0 && t[0] == u'-';
        const bool beforeMinus = index == 0 && leadingMinus;
        // True when the selection covers the leading minus, which typing then replaces. With "-5"
        // and the caret at 0 a 3 is refused, since it would give "3-5"; with the minus selected it
        // passes and gives "35".
        const bool minusSelected = leadingMinus && ((anchor == 0 && focus > 0) || (focus == 0 && anchor > 0));
        const bool selectionAtStart = anchor == 0 || focus == 0;
        if (beforeMinus && !minusSelected)
            return 0;
        if (IsDigit(ch))
            return ch;
        if (ch == kDecimalPoint && m_CharFilter == CharFilter::Decimal && t.find(kDecimalPoint) == t.npos)
            return ch;
        if (ch == u'-' && (index == 0 || selectionAtStart))
            return ch;
        return 0;
    }
    case CharFilter::Alphanumeric: return IsAsciiLetterOrDigit(ch) ? ch : 0;
    case CharFilter::PersonName:
    {
        const char16_t before = at(index - 1);
        if (IsLetter(ch))
        {
            // A word starts with a capital: n typed after "anna " becomes N. A capital inside a
            // word is lowered, but one after an apostrophe is kept, so "O'" takes a B as it is.
            if (IsLower(ch) && (index == 0 || before == u' '))
                return ToUpper(ch);
            if (IsUpper(ch) && index > 0 && before != u' ' && before != kApostrophe)
                return ToLower(ch);
            return ch;
        }
        if (ch == kApostrophe && t.find(kApostrophe) != t.npos)
            return 0;
        // Neither neighbour may be a space or an apostrophe. at() gives 0 outside the text, so the
        // two ends need no extra test.
        if (ch == kApostrophe || ch == u' ')
            return IsSpaceOrApostrophe(at(index - 1)) || IsSpaceOrApostrophe(at(index)) ? 0 : ch;
        return 0;
    }
    case CharFilter::Email:
    {
        if (IsAsciiLetterOrDigit(ch))
            return ch;
        if (ch == u'@')
            return t.find(u'@') == t.npos ? ch : 0;
        if (kEmailSpecials.find(ch) != kEmailSpecials.npos)
            return ch;
        if (ch == u'.')
        {
            // An empty text has to leave here, because near() would turn its index into -1.
            if (length == 0)
                return ch;
            auto near = [&](int32_t i) { return t[static_cast<size_t>(std::min(std::max(i, 0), length - 1))]; };
            return near(index) == u'.' || near(index + 1) == u'.' ? 0 : ch;
        }
        return 0;
    }
    default: return ch;
    }
}

// A custom validator replaces the built-in filter entirely, so m_CharFilter has no say while one
// is set.
char16_t InputField::ValidateChar(TorvicString* text, int32_t index, char16_t ch)
{
    if (m_CharValidator != nullptr)
        return m_CharValidator->Invoke(text, index, ch);
    return FilterChar(text, index, ch);
}

KeyOutcome InputField::HandleKey(Event* event)
{
    const auto modifiers = static_cast<int32_t>(event->get_modifiers());
    const int32_t controlBit =
        static_cast<int32_t>(SystemInfo::get_operatingSystemFamily()) == 1 ? kCommandBit : kControlBit;
    const bool shift = (modifiers & kShiftBit) != 0;
    const bool alt = (modifiers & kAltBit) != 0;
    const bool control = (modifiers & controlBit) != 0;
    const bool controlOnly = control && !shift && !alt;
    // For a password field both copy and cut put an empty string on the clipboard in place of the
    // content.
    auto copySelection = [&]
    { set_clipboardText(m_EntryMode == TextEntryMode::Password ? torvic_string_empty() : SelectedText()); };
    switch (static_cast<int32_t>(event->get_keyCode()))
    {
    case kBackspace: DeleteBackward(); return KeyOutcome::KeepEditing;
    case kDelete: DeleteForward(); return KeyOutcome::KeepEditing;
    case kHome: MoveToStart(shift); return KeyOutcome::KeepEditing;
    case kEnd: MoveToEnd(shift); return KeyOutcome::KeepEditing;
    case kA:
        // Leaving the switch sends the key on as an ordinary character, so a plain a is typed; the
        // same goes for c, v and x below.
        if (!controlOnly)
            break;
        SelectWholeText();
        return KeyOutcome::KeepEditing;
    case kC:
        if (!controlOnly)
            break;
        copySelection();
        return KeyOutcome::KeepEditing;
    case kV:
        if (!controlOnly)
            break;
        TorvicCallVirtual<&InputField::TypeString>(this, get_clipboardText());
        return KeyOutcome::KeepEditing;
    case kX:
        if (!controlOnly)
            break;
        copySelection();
        DeleteSelection();
        RaiseTextChanged();
        RefreshDisplay();
        return KeyOutcome::KeepEditing;
    case kLeft: MoveCaretLeft(shift, control); return KeyOutcome::KeepEditing;
    case kRight: MoveCaretRight(shift, control); return KeyOutcome::KeepEditing;
    case kUp: MoveCaretUp(shift, true); return KeyOutcome::KeepEditing;
    case kDown: MoveCaretDown(shift, true); return KeyOutcome::KeepEditing;
    // Enter ends the edit unless the mode is LinesNewlineOnEnter, where it goes on below as a
    // character.
    case kReturn:
    case kKeypadEnter:
        if (m_LineMode != LineMode::LinesNewlineOnEnter)
            return KeyOutcome::StopEditing;
        break;
    case kEscape: cancelled = true; return KeyOutcome::StopEditing;
    default: break;
    }
    char16_t ch = event->get_character();
    if (m_LineMode != LineMode::OneLine)
    {
        if (ch == u'\r' || ch == kEndOfText)
            ch = u'\n';
    }
    else
    {
        if (ch == u'\t' || ch == u'\n' || ch == u'\r')
            return KeyOutcome::KeepEditing;
        if (ch == kEndOfText)
            ch = u'\n';
    }
    if (IsTypeableChar(ch))
        TorvicCallVirtual<static_cast<void (InputField::*)(char16_t)>(&InputField::TypeChar)>(this, ch);
    // A key taken by the input method can arrive without a character; the content is unchanged,
    // but the composition on show may differ.
    if (ch == 0 && !View(get_compositionText()).empty())
        RefreshDisplay();
    return KeyOutcome::KeepEditing;
}

bool InputField::IsTypeableChar(char16_t ch)
{
    if (ch == u'\t' || ch == u'\n')
        return true;
    if (ch == kDelete)
        return false;
    if (VorunEngine::Object::op_Equality(m_TextView, nullptr))
        return false;
    Font* font = m_TextView->get_font();
    return !VorunEngine::Object::op_Equality(font, nullptr) && font->HasCharacter(ch);
}

void InputField::TypeChar(char16_t ch)
{
    if (m_IsReadOnly || TextLength() > kTypingCap || !EditsInPlace())
        return;
    // The lower end is where the character lands once InsertChar has removed the selection, so the
    // filter is asked about that place.
    const int32_t index = std::min(get_selectionEnd(), get_selectionOrigin());
    if (m_CharValidator != nullptr || m_CharFilter != CharFilter::None)
        ch = ValidateChar(m_Content, index, ch);
    if (ch == 0)
        return;
    InsertChar(ch);
}

void InputField::TypeString(TorvicString* s)
{
    if (m_IsReadOnly || !EditsInPlace())
        return;
    // The loop reads its own copy, since typing a character allocates new strings and may run
    // change handlers before the next one is read.
    const std::u16string typed(View(s));
    for (const char16_t ch : typed)
        if (ch >= u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r')
            TorvicCallVirtual<static_cast<void (InputField::*)(char16_t)>(&InputField::TypeChar)>(this, ch);
}

// The selection goes first, so the limit counts what is left: with a maximum of 5 and "hello", two
// selected units leave 3 and the character fits. A maximum below 1 means no limit.
void InputField::InsertChar(char16_t ch)
{
    if (m_IsReadOnly)
        return;
    DeleteSelection();
    if (m_MaxLength >= 1 && TextLength() >= m_MaxLength)
        return;
    std::u16string text(View(m_Content));
    text.insert(static_cast<size_t>(ClampIndex(anchorIndex)), 1, ch);
    m_Content = StringOf(text);
    const int32_t next = get_anchorPosition() + 1;
    anchorIndex = ClampIndex(next);
    focusIndex = ClampIndex(next);
    RaiseTextChanged();
}

// The start must not lie past the end of the text, or erase throws; a count that runs over the end
// is cut short. The caller corrects the indices.
void InputField::RemoveUnits(int32_t from, int32_t count)
{
    std::u16string text(View(m_Content));
    text.erase(static_cast<size_t>(from), static_cast<size_t>(count));
    m_Content = StringOf(text);
}

// Collapses onto the lower end, whichever way the selection was made: "abcdefg" with anchor 2 and
// focus 5 loses units 2 to 4, becomes "abfg", and the focus goes to 2. No event is raised here, so
// that InsertChar and DeleteBeside can raise one for the whole edit.
void InputField::DeleteSelection()
{
    if (m_IsReadOnly || !HasSelection())
        return;
    const int32_t anchor = std::clamp(get_anchorPosition(), 0, TextLength());
    const int32_t focus = std::clamp(get_focusPosition(), 0, TextLength());
    RemoveUnits(std::min(anchor, focus), std::abs(focus - anchor));
    if (anchor < focus)
        focusIndex = ClampIndex(anchor);
    else
        anchorIndex = ClampIndex(focus);
}

void InputField::DeleteBeside(bool before)
{
    if (m_IsReadOnly)
        return;
    if (HasSelection())
    {
        DeleteSelection();
        RaiseTextChangedAndRefresh();
        return;
    }
    // With "abc" and the caret at 2, deleting before it removes b and puts the caret at 1;
    // deleting after it removes c and the caret stays. At the matching end of the text nothing is
    // removed and no event is raised.
    const int32_t at = before ? get_anchorPosition() - 1 : get_anchorPosition();
    if (at < 0 || at >= TextLength())
        return;
    RemoveUnits(at, 1);
    if (before)
        anchorIndex = focusIndex = ClampIndex(at);
    RaiseTextChangedAndRefresh();
}

TorvicString* InputField::SelectedText()
{
    if (!HasSelection())
        return torvic_string_empty();
    const int32_t from = std::clamp(std::min(get_anchorPosition(), get_focusPosition()), 0, TextLength());
    const int32_t to = std::clamp(std::max(get_anchorPosition(), get_focusPosition()), 0, TextLength());
    return StringOf(View(m_Content).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// The focus goes to 0 and RefreshDisplay scrolls by the focus, so the start of a long text comes
// into view.
void InputField::SelectWholeText()
{
    anchorIndex = ClampIndex(TextLength());
    focusIndex = ClampIndex(0);
}

void InputField::MoveToEnd(bool extend)
{
    if (extend)
        focusIndex = ClampIndex(TextLength());
    else
    {
        anchorIndex = ClampIndex(TextLength());
        // Reads the anchor just set, so the order of these two assignments matters.
        focusIndex = ClampIndex(get_anchorPosition());
    }
    RefreshDisplay();
}

void InputField::MoveToStart(bool extend)
{
    if (extend)
        focusIndex = 0;
    else
    {
        anchorIndex = 0;
        focusIndex = ClampIndex(get_anchorPosition());
    }
    RefreshDisplay();
}

// A plain move with a selection only collapses it: ends at 2 and 5 give 2 here and 5 in
// MoveCaretRight, without a further step.
void InputField::MoveCaretLeft(bool extend, bool byWord)
{
    if (HasSelection() && !extend)
    {
        const int32_t start = std::min(get_anchorPosition(), get_focusPosition());
        focusIndex = ClampIndex(start);
        anchorIndex = ClampIndex(start);
        return;
    }
    PlaceFocus(byWord ? PreviousWordStart() : get_focusPosition() - 1, extend);
}

void InputField::MoveCaretRight(bool extend, bool byWord)
{
    if (HasSelection() && !extend)
    {
        const int32_t end = std::max(get_anchorPosition(), get_focusPosition());
        focusIndex = ClampIndex(end);
        anchorIndex = ClampIndex(end);
        return;
    }
    PlaceFocus(byWord ? NextWordStart() : get_focusPosition() + 1, extend);
}

void InputField::MoveCaretUp(bool extend, bool toStartAtTop)
{
    // Collapses first and then still moves a line, unlike the left and right moves.
    if (HasSelection() && !extend)
        focusIndex = anchorIndex = ClampIndex(std::min(get_anchorPosition(), get_focusPosition()));
    PlaceFocus(m_LineMode == LineMode::OneLine ? 0 : CharAbove(get_focusPosition(), toStartAtTop), extend);
}

void InputField::MoveCaretDown(bool extend, bool toEndAtBottom)
{
    if (HasSelection() && !extend)
        focusIndex = anchorIndex = ClampIndex(std::max(get_anchorPosition(), get_focusPosition()));
    PlaceFocus(m_LineMode == LineMode::OneLine ? TextLength() : CharBelow(get_focusPosition(), toEndAtBottom), extend);
}

void InputField::PlaceFocus(int32_t position, bool extend)
{
    if (!extend)
        anchorIndex = ClampIndex(position);
    focusIndex = ClampIndex(position);
}

// Over the lines the display generator laid out for the shown text, so a wrapped line counts as
// a line: the first character at or right of the caret's x on the neighbouring line, else that
// line's end.
int32_t InputField::CharAbove(int32_t index, bool toStart)
{
    if (displayGenerator == nullptr || index < 0 || index >= displayGenerator->get_characterCount())
        return 0;
    Lines* lines = displayGenerator->get_lines();
    Chars* characters = displayGenerator->get_characters();
    if (lines->get_Count() == 0 || index >= characters->get_Count())
        return 0;
    const int32_t line = LineOfChar(index, lines);
    if (line <= 0)
        return toStart ? 0 : index;
    const float x = characters->get_Item(index).cursorPosition.x;
    const int32_t lineStart = LineStartIndex(lines, line);
    // With lines starting at 0 and 6, a caret at 9 with x 30 and upper positions 0, 10, 20, 30 and
    // 40, the result is 3. When the upper line is too short to reach x, the unit just before the
    // caret's line is returned.
    for (int32_t i = LineStartIndex(lines, line - 1); i < lineStart - 1; ++i)
        if (characters->get_Item(i).cursorPosition.x >= x)
            return i;
    return lineStart - 1;
}

int32_t InputField::CharBelow(int32_t index, bool toEnd)
{
    if (displayGenerator == nullptr || index < 0 || index >= displayGenerator->get_visibleCharacterCount())
        return TextLength();
    Lines* lines = displayGenerator->get_lines();
    Chars* characters = displayGenerator->get_characters();
    if (lines->get_Count() == 0 || index >= characters->get_Count())
        return TextLength();
    const int32_t line = LineOfChar(index, lines);
    if (line + 1 >= lines->get_Count())
        return toEnd ? TextLength() : index;
    const float x = characters->get_Item(index).cursorPosition.x;
    const int32_t end = LineEndIndex(displayGenerator, lines, line + 1);
    for (int32_t i = LineStartIndex(lines, line + 1); i < end && i < characters->get_Count(); ++i)
        if (characters->get_Item(i).cursorPosition.x >= x)
            return i;
    return end;
}

// Looks from one past the focus, so a separator right at the caret is skipped: in "one two" focus
// 0 finds the space at 3 and gives 4, while focus 4 finds none and gives 7.
int32_t InputField::NextWordStart()
{
    const std::u16string_view t = View(m_Content);
    const int32_t from = get_focusPosition() + 1;
    if (from >= TextLength())
        return TextLength();
    const size_t found = t.find_first_of(WordSeparators(), static_cast<size_t>(from));
    return found == t.npos ? TextLength() : static_cast<int32_t>(found) + 1;
}

// Looks from two before the focus, because the unit just before it may be the separator that ends
// the previous word: in "one two" focus 7 gives 4, and focus 4 gives 0 instead of staying.
int32_t InputField::PreviousWordStart()
{
    const int32_t from = get_focusPosition() - 2;
    if (from < 0)
        return 0;
    const std::u16string_view t = View(m_Content);
    const size_t found = t.find_last_of(WordSeparators(), static_cast<size_t>(std::min(from, TextLength() - 1)));
    return found == t.npos ? 0 : static_cast<int32_t>(found) + 1;
}

void InputField::HandleSelectedUpdate(UIEvents::EventInfoBase* info)
{
    if (!editing)
        return;
    bool consumed = false;
    while (Event::PopEvent(eventScratch))
    {
        if (static_cast<int32_t>(eventScratch->get_rawType()) == kRawKeyDown)
        {
            // Set even when the key changes nothing; the refresh then runs once after the loop,
            // however many keys arrived.
            consumed = true;
            if (HandleKey(eventScratch) == KeyOutcome::StopEditing)
            {
                FinishEditing();
                RefreshDisplay();
                // The display is already up to date, so the refresh after the loop is skipped; the
                // break leaves later events in the queue.
                consumed = false;
                break;
            }
            continue;
        }
        if (IsSelectAllCommand(eventScratch))
        {
            SelectWholeText();
            consumed = true;
        }
    }
    if (consumed)
        RefreshDisplay();
    if (info != nullptr)
        info->Use();
}
} // namespace Managed::VorunEngine::UI
