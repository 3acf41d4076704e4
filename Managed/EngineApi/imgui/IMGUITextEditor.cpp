/*
 * Edits the text of a GUI text field: caret, selection, clipboard, key commands, scrolling and
 * drawing. The selection lies between caretIndex and anchorIndex, UTF-16 offsets that ClampIndex
 * keeps inside the text and off the second half of a surrogate pair. Edits build a new string,
 * pass it to set_text and then place both indices through their setters, which run the moved
 * hooks. HandleKeyEvent looks the event up in a table shared by the editors and hands the command
 * to ExecuteCommand. A caret move sets revealCaret, which the next UpdateScrollOffset uses up to
 * bring the caret into view before DrawCursor draws with that scroll.
 */
#include "Managed/EngineApi/imgui/IMGUITextEditor.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleSystemInfo.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace Managed::VorunEngine
{
namespace
{
// The kinds of character that word movement and whole-word selection tell apart; a run of one kind
// is treated as a unit.
enum class CharClass
{
    Word = 0,
    Symbol = 1,
    Space = 3,
};

// The pair a single-line paste turns into one space before the remaining line breaks.
constexpr char16_t kPastedLineBreak[] = u"\r\n";

// The second unit of a surrogate pair. An index in front of such a unit would split a character,
// so the index helpers step over it.
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

TorvicString* Utf8(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// The apostrophe counts as part of a word, so "don't" is one word and not three runs.
CharClass ClassOf(char16_t c)
{
    if (System::Char::IsLetterOrDigit(c) || c == u'\'')
        return CharClass::Word;
    return System::Char::IsWhiteSpace(c) ? CharClass::Space : CharClass::Symbol;
}

bool RectsDiffer(const Rect& a, const Rect& b)
{
    return a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
}

// One default shortcut; key is the text Event::KeyboardEvent turns into the event that serves as
// the table's key.
struct Binding
{
    const char* key;
    TextEditCommand command;
};

using C = TextEditCommand;
// Shortcuts that hold on every operating system family; InitKeyActions adds one of the two tables
// below to them.
constexpr Binding kCommonBindings[] = {
    {"left", C::MoveLeft},       {"right", C::MoveRight},      {"up", C::MoveUp},
    {"down", C::MoveDown},       {"#left", C::SelectLeft},     {"#right", C::SelectRight},
    {"#up", C::SelectUp},        {"#down", C::SelectDown},     {"delete", C::Delete},
    {"backspace", C::Backspace}, {"#backspace", C::Backspace},
};

// The family whose command key is % and whose control key moves by screen lines.
constexpr Binding kCommandKeyBindings[] = {
    {"^left", C::MoveScreenLineStart},
    {"^right", C::MoveScreenLineEnd},
    {"&left", C::MoveWordLeft},
    {"&right", C::MoveWordRight},
    {"&up", C::MoveParagraphBackward},
    {"&down", C::MoveParagraphForward},
    {"%left", C::MoveScreenLineStart},
    {"%right", C::MoveScreenLineEnd},
    {"%up", C::MoveTextStart},
    {"%down", C::MoveTextEnd},
    {"#home", C::SelectTextStart},
    {"#end", C::SelectTextEnd},
    {"#^left", C::ExpandSelectScreenLineStart},
    {"#^right", C::ExpandSelectScreenLineEnd},
    {"#^up", C::SelectParagraphBackward},
    {"#^down", C::SelectParagraphForward},
    {"#&left", C::SelectWordLeft},
    {"#&right", C::SelectWordRight},
    {"#&up", C::SelectParagraphBackward},
    {"#&down", C::SelectParagraphForward},
    {"#%left", C::ExpandSelectScreenLineStart},
    {"#%right", C::ExpandSelectScreenLineEnd},
    {"#%up", C::SelectTextStart},
    {"#%down", C::SelectTextEnd},
    {"%a", C::SelectAll},
    {"%x", C::Cut},
    {"%c", C::Copy},
    {"%v", C::Paste},
    {"^d", C::Delete},
    {"^h", C::Backspace},
    {"^b", C::MoveLeft},
    {"^f", C::MoveRight},
    {"^a", C::MoveLineStart},
    {"^e", C::MoveLineEnd},
    {"&delete", C::DeleteWordForward},
    {"&backspace", C::DeleteWordBack},
    {"%backspace", C::DeleteLineBack},
};

// Every other family: the control key moves by words and holds the clipboard keys.
constexpr Binding kControlKeyBindings[] = {
    {"home", C::MoveScreenLineStart},
    {"end", C::MoveScreenLineEnd},
    {"%left", C::MoveWordLeft},
    {"%right", C::MoveWordRight},
    {"%up", C::MoveParagraphBackward},
    {"%down", C::MoveParagraphForward},
    {"^left", C::MoveToEndOfPreviousWord},
    {"^right", C::MoveToStartOfNextWord},
    {"^up", C::MoveParagraphBackward},
    {"^down", C::MoveParagraphForward},
    {"#^left", C::SelectToEndOfPreviousWord},
    {"#^right", C::SelectToStartOfNextWord},
    {"#^up", C::SelectParagraphBackward},
    {"#^down", C::SelectParagraphForward},
    {"#home", C::SelectScreenLineStart},
    {"#end", C::SelectScreenLineEnd},
    {"^delete", C::DeleteWordForward},
    {"^backspace", C::DeleteWordBack},
    {"%backspace", C::DeleteLineBack},
    {"^a", C::SelectAll},
    {"^x", C::Cut},
    {"^c", C::Copy},
    {"^v", C::Paste},
    {"#delete", C::Cut},
    {"^insert", C::Copy},
    {"#insert", C::Paste},
};
} // namespace

// The view points into the managed string's own characters without copying them, so it describes
// that string only: after set_text, a view taken earlier still shows the old text.
std::u16string_view TextEditor::Units(TorvicString* s)
{
    if (s == nullptr)
        TorvicRaiseNullReference();
    return {s->chars, static_cast<size_t>(s->length)};
}

TorvicString* TextEditor::NewString(std::u16string_view units)
{
    return torvic_string_new_utf16(units.data(), static_cast<int32_t>(units.size()));
}

// Turns a missing style into the managed null reference exception before it is used.
GUIStyle* TextEditor::Checked(GUIStyle* style)
{
    if (style == nullptr)
        TorvicRaiseNullReference();
    return style;
}

// Searches backwards from index, that unit included, and gives -1 when there is none. Callers add
// 1 to get a line's start, so -1 turns into 0, the start of the text. In "ab\ncd", index 4 gives 2
// and index 1 gives -1.
int32_t TextEditor::LastLineFeed(std::u16string_view text, int32_t index)
{
    if (index < 0)
        return -1;
    const size_t found = text.rfind(u'\n', static_cast<size_t>(index));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

void TextEditor::Construct()
{
    GUIContent::EnsureInitialized();
    style = GUIStyle::get_none();
    textScroll = Vector2{0.0f, 0.0f};
    textContent = GUIContent::New(nullptr);
    dragUnit = TextDragUnit::Words;
}

TorvicString* TextEditor::get_text()
{
    if (textContent == nullptr)
        TorvicRaiseNullReference();
    return textContent->get_text();
}

// Null is stored as an empty string. Both indices are clamped in place rather than through their
// setters, so a shorter text pulls them in without running the moved hooks or asking for the caret
// to be shown.
void TextEditor::set_text(TorvicString* value)
{
    if (textContent == nullptr)
        TorvicRaiseNullReference();
    textContent->set_text(value != nullptr ? value : NewString({}));
    ClampIndex(caretIndex);
    ClampIndex(anchorIndex);
}

// The comparison comes after clamping, so a move that ends where it began is no move: in a text of
// length 5 with the caret at 5, setting 9 runs no hook. A real move asks the next scroll update to
// reveal the caret.
void TextEditor::set_caretIndex(int32_t value)
{
    const int32_t old = caretIndex;
    caretIndex = value;
    ClampIndex(caretIndex);
    if (caretIndex != old)
    {
        revealCaret = true;
        TorvicCallVirtual<&TextEditor::OnCaretMoved>(this);
    }
}

// Clamped and compared like the caret, but moving the anchor does not ask for scrolling.
void TextEditor::set_anchorIndex(int32_t value)
{
    const int32_t old = anchorIndex;
    anchorIndex = value;
    ClampIndex(anchorIndex);
    if (anchorIndex != old)
        TorvicCallVirtual<&TextEditor::OnAnchorMoved>(this);
}

// An equal rectangle returns early, which spares measuring the text again; a changed one may need
// a different scroll at once.
void TextEditor::set_editRect(Rect value)
{
    if (!RectsDiffer(value, editRect))
        return;
    editRect = value;
    UpdateScrollOffset();
}

// Changes the index in place. One that falls inside a surrogate pair moves forward past it: in a
// letter followed by a pair (length 3), 2 becomes 3.
void TextEditor::ClampIndex(int32_t& index)
{
    const std::u16string_view text = Units(get_text());
    index = std::clamp(index, 0, static_cast<int32_t>(text.size()));
    if (index != 0 && index != static_cast<int32_t>(text.size()) && IsLowSurrogate(text[static_cast<size_t>(index)]))
        index = NextIndex(index);
}

// One character forward, staying put at the end. In a letter followed by a pair, 1 goes to 3,
// since the low half at 2 is skipped.
int32_t TextEditor::NextIndex(int32_t index)
{
    const std::u16string_view text = Units(get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    if (index < length)
        ++index;
    while (index < length && IsLowSurrogate(text[static_cast<size_t>(index)]))
        ++index;
    return index;
}

// One character back, staying at 0. In a letter followed by a pair, 3 goes to 2, which is a low
// half, and so on to 1. The length test keeps an index beyond the text from being read.
int32_t TextEditor::PrevIndex(int32_t index)
{
    const std::u16string_view text = Units(get_text());
    if (index > 0)
        --index;
    while (index > 0 && index < static_cast<int32_t>(text.size()) && IsLowSurrogate(text[static_cast<size_t>(index)]))
        --index;
    return index;
}

// Passes over anything that is not a word, then over the word, and stops just after it. In "ab,
// cd", 0 gives 2 and 2 gives 6.
int32_t TextEditor::FindNextSeparator(int32_t index)
{
    const std::u16string_view text = Units(get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    while (index < length && ClassOf(text[static_cast<size_t>(index)]) != CharClass::Word)
        index = NextIndex(index);
    while (index < length && ClassOf(text[static_cast<size_t>(index)]) == CharClass::Word)
        index = NextIndex(index);
    return index;
}

// The mirror of FindNextSeparator: it gives the start of the word at or before the index. In "ab,
// cd", 6 gives 4 and 4 gives 0.
int32_t TextEditor::FindPrevSeparator(int32_t index)
{
    const std::u16string_view text = Units(get_text());
    const auto classAt = [&](int32_t i) { return ClassOf(text[static_cast<size_t>(i)]); };
    index = PrevIndex(index);
    while (index > 0 && classAt(index) != CharClass::Word)
        index = PrevIndex(index);
    if (index == 0 || text.empty())
        return 0;
    while (index > 0 && classAt(index) == CharClass::Word)
        index = PrevIndex(index);
    // The walk back stops either on the character before the word, which needs one step forward,
    // or at 0 with the word itself there. In "(ab" from 3 it stops on the bracket at 0 and gives
    // 1.
    return classAt(index) == CharClass::Word ? index : NextIndex(index);
}

// Leaves the run of one class that p stands in, then the blanks after it. In "ab  cd", 0 gives 4;
// in "ab,cd" it gives 2, since the comma is a run of its own.
int32_t TextEditor::FindStartOfNextWord(int32_t p)
{
    const std::u16string_view text = Units(get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    if (p >= length)
        return length;
    const auto at = [&](int32_t i) { return text[static_cast<size_t>(i)]; };
    const CharClass t = ClassOf(at(p));
    if (t == CharClass::Space)
    {
        // A tab or line feed is a stop of its own: in "ab\tcd" one call from 0 stops at 2, on the
        // tab, and the next goes to 3.
        if (at(p) == u'\t' || at(p) == u'\n')
            return NextIndex(p);
        return p;
    }
    while (p < length && ClassOf(at(p)) == t)
        p = NextIndex(p);
    // Only a space starts this skip, but it then takes in white space of other kinds too: "ab
    // \ncd" from 0 ends at 4.
    if (p < length && at(p) == u' ')
    {
        while (p < length && ClassOf(at(p)) == CharClass::Space)
            p = NextIndex(p);
    }
    return p;
}

// Steps back over spaces and then to the first character of the run before them, so the result is
// that run's start. In "ab  cd", 6 gives 4 and 4 gives 0. Tabs and line feeds are not skipped: the
// index stops on them.
int32_t TextEditor::FindEndOfPreviousWord(int32_t p)
{
    const std::u16string_view text = Units(get_text());
    if (p <= 0)
        return 0;
    const auto at = [&](int32_t i) { return text[static_cast<size_t>(i)]; };
    p = PrevIndex(p);
    while (p > 0 && at(p) == u' ')
        p = PrevIndex(p);
    const CharClass t = ClassOf(at(p));
    if (t != CharClass::Space)
    {
        while (p > 0 && ClassOf(at(PrevIndex(p))) == t)
            p = PrevIndex(p);
    }
    return p;
}

// The edge of the run of one class around p: dir 0 goes forward to the index just after it, other
// values go back to its first character. In "ab cd" with p = 3 these are 5 and 3. An index at the
// end counts as the last character, and an empty text gives 0.
int32_t TextEditor::FindEndOfClass(int32_t p, int32_t dir)
{
    const std::u16string_view text = Units(get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    if (length == 0)
        return 0;
    const auto classAt = [&](int32_t i) { return ClassOf(text[static_cast<size_t>(i)]); };
    if (p >= length)
        p = PrevIndex(length);
    const CharClass t = classAt(p);
    if (dir == 0)
    {
        do
        {
            p = NextIndex(p);
            if (p >= length)
                return length;
        } while (classAt(p) == t);
        return p;
    }
    do
    {
        p = PrevIndex(p);
        // At 0 the loop cannot step back further, so the run either begins here or, when the first
        // character is of another class, one character later.
        if (p == 0)
            return classAt(0) == t ? 0 : NextIndex(0);
    } while (classAt(p) == t);
    return NextIndex(p);
}

// Gives the index of the line feed itself, not the one after it, or the text's length on the last
// line.
int32_t TextEditor::IndexOfLineEnd(int32_t index)
{
    const std::u16string_view text = Units(get_text());
    const size_t found = text.find(u'\n', static_cast<size_t>(std::max(index, 0)));
    return found == std::u16string_view::npos ? static_cast<int32_t>(text.size()) : static_cast<int32_t>(found);
}

// Compares the editor's own flag with the control that has the keyboard now. The loss is handled
// first; OnLostFocus clears the flag, and the id comparison below then keeps focus from being
// taken straight back.
void TextEditor::CheckFocusChange()
{
    const int32_t keyboard = GUIUtility::get_keyboardControl();
    if (isFocused && controlId != keyboard)
        OnLostFocus();
    if (isFocused)
        return;
    if (controlId == keyboard)
        OnFocus();
}

// A multi-line field starts with the caret at the beginning and nothing selected; a single-line
// field selects its whole text, so typing replaces it.
void TextEditor::OnFocus()
{
    if (isMultiline)
    {
        set_anchorIndex(0);
        set_caretIndex(0);
    }
    else
        SelectAll();
    isFocused = true;
}

// Scrolling goes back to the start, while the caret and the selection are left as they are.
void TextEditor::OnLostFocus()
{
    isFocused = false;
    textScroll = Vector2{0.0f, 0.0f};
}

// The caret goes to the start and the anchor to the end, so it is the start of the text that gets
// scrolled into view.
void TextEditor::SelectAll()
{
    set_caretIndex(0);
    set_anchorIndex(static_cast<int32_t>(Units(get_text()).size()));
}

void TextEditor::SelectNone() { set_anchorIndex(caretIndex); }

// Afterwards both indices meet at the lower end of the removed range. With "hello", caret 1 and
// anchor 4 the text becomes "ho"; set_text clamps the anchor to 2, and the setter then moves it to
// 1. The result tells whether there was anything to remove.
bool TextEditor::DeleteSelection()
{
    if (!get_hasSelection())
        return false;
    const std::u16string_view text = Units(get_text());
    const size_t from = static_cast<size_t>(std::min(caretIndex, anchorIndex));
    const size_t to = static_cast<size_t>(std::max(caretIndex, anchorIndex));
    std::u16string joined(text.substr(0, from));
    joined.append(text.substr(to));
    const bool caretFirst = caretIndex < anchorIndex;
    set_text(NewString(joined));
    if (caretFirst)
        set_anchorIndex(caretIndex);
    else
        set_caretIndex(anchorIndex);
    return true;
}

// The text and caret are read only after the selection is gone, since DeleteSelection changes
// both. Putting "ell" into "ho" at 1 gives "hello" with both indices at 4.
void TextEditor::ReplaceSelection(TorvicString* replace)
{
    DeleteSelection();
    const std::u16string_view inserted = Units(replace);
    const std::u16string_view text = Units(get_text());
    const size_t at = static_cast<size_t>(caretIndex);
    std::u16string joined(text.substr(0, at));
    joined.append(inserted);
    joined.append(text.substr(at));
    // Worked out before set_text, which may itself clamp the caret.
    const int32_t end = caretIndex + static_cast<int32_t>(inserted.size());
    set_text(NewString(joined));
    set_caretIndex(end);
    set_anchorIndex(end);
}

void TextEditor::Insert(char16_t c) { ReplaceSelection(NewString(std::u16string_view(&c, 1))); }

// A password field neither copies nor deletes here. Otherwise the result is that of
// DeleteSelection, so cutting with no selection gives false.
bool TextEditor::Cut()
{
    if (isPassword)
        return false;
    Copy();
    return DeleteSelection();
}

// An empty selection returns early and so leaves the copy buffer's earlier content alone; password
// text is kept out of it.
void TextEditor::Copy()
{
    if (caretIndex == anchorIndex || isPassword)
        return;
    const std::u16string_view text = Units(get_text());
    const size_t from = static_cast<size_t>(std::min(caretIndex, anchorIndex));
    const size_t count = static_cast<size_t>(std::abs(caretIndex - anchorIndex));
    GUIUtility::set_systemCopyBuffer(NewString(text.substr(from, count)));
}

// False means the buffer was empty and nothing changed, the selection included. A multi-line field
// takes the text as it is; a single-line one must not receive line breaks, so "a\r\nb\nc" goes in
// as "a b c".
bool TextEditor::Paste()
{
    TorvicString* buffer = GUIUtility::get_systemCopyBuffer();
    if (buffer == nullptr || buffer->length == 0)
        return false;
    if (!isMultiline)
    {
        // A CR LF pair becomes one space, any other line break a space of its own.
        const std::u16string_view text = Units(buffer);
        const std::u16string_view pair(kPastedLineBreak);
        std::u16string pasted;
        pasted.reserve(text.size());
        for (size_t at = 0; at < text.size(); ++at)
        {
            // Skips to the pair's second unit, which the lines below turn into the one space. At
            // the end of the text compare sees a shorter piece, which cannot equal the pair.
            if (text.compare(at, pair.size(), pair) == 0)
                at += pair.size() - 1;
            const char16_t c = text[at];
            pasted.push_back(c == u'\n' || c == u'\r' ? u' ' : c);
        }
        buffer = NewString(pasted);
    }
    ReplaceSelection(buffer);
    return true;
}

void TextEditor::MoveCursorToPosition(Vector2 cursorPosition)
{
    Event* current = Event::get_current();
    if (current == nullptr)
        TorvicRaiseNullReference();
    MoveCursorToPositionInternal(cursorPosition, current->get_shift());
}

// The scroll is added to turn a point in the visible field into one in the whole text. The anchor
// moves to the hit character and the caret follows unless extend is set, in which case it stays
// and the range between them is selected. The focus check comes last, so gaining focus may replace
// this selection.
void TextEditor::MoveCursorToPositionInternal(Vector2 cursorPosition, bool extend)
{
    const Vector2 point{cursorPosition.x + textScroll.x, cursorPosition.y + textScroll.y};
    set_anchorIndex(
        Checked(style)->GetCursorStringIndex(TorvicCallVirtual<&TextEditor::get_localRect>(this), textContent, point));
    if (!extend)
        set_caretIndex(anchorIndex);
    TorvicCallVirtual<&TextEditor::CheckFocusChange>(this);
}

// In a plain drag only the caret follows the mouse and the anchor stays. In a whole-unit drag both
// ends are set anew each time from the mouse and dragOrigin, so the unit where the drag began
// stays selected in both directions.
void TextEditor::SelectToPosition(Vector2 cursorPosition)
{
    const Vector2 point{cursorPosition.x + textScroll.x, cursorPosition.y + textScroll.y};
    int32_t p =
        Checked(style)->GetCursorStringIndex(TorvicCallVirtual<&TextEditor::get_localRect>(this), textContent, point);
    if (!wholeUnitDrag)
    {
        set_caretIndex(p);
        return;
    }
    // The edits do not adjust dragOrigin, so it is brought back into the present text before it is
    // used as an index.
    ClampIndex(p);
    ClampIndex(dragOrigin);
    const std::u16string_view text = Units(get_text());
    const int32_t length = static_cast<int32_t>(text.size());
    if (dragUnit == TextDragUnit::Words)
    {
        // In "one two six" with the origin at 5, dragging to 9 puts the caret at 11 and the anchor
        // at 4; dragging back to 1 puts them at 0 and 7. "two" is covered both times.
        if (p >= dragOrigin)
        {
            set_caretIndex(FindEndOfClass(p, 0));
            set_anchorIndex(FindEndOfClass(dragOrigin, 1));
        }
        else
        {
            set_caretIndex(FindEndOfClass(p, 1));
            set_anchorIndex(FindEndOfClass(dragOrigin, 0));
        }
        return;
    }
    if (p >= dragOrigin)
    {
        set_caretIndex(p < length ? IndexOfLineEnd(p) : length);
        // Going back by 2 suits an origin just past a paragraph's line feed, where
        // SelectCurrentParagraph leaves the caret. In "ab\ncd\nef" with origin 6, the search
        // starts at 4, finds the feed at 2 and gives 3, the start of "cd".
        set_anchorIndex(LastLineFeed(text, std::max(0, dragOrigin - 2)) + 1);
    }
    else
    {
        set_caretIndex(p < 1 ? 0 : LastLineFeed(text, std::max(0, p - 2)) + 1);
        // Dragging backwards, the anchor rests on the line feed that ends the origin's paragraph:
        // origin 6 in "ab\ncd\nef" gives 5.
        set_anchorIndex(LastLineFeed(text, dragOrigin));
    }
}

void TextEditor::SelectCurrentWord()
{
    // The caret is copied first, because setting it moves the index that both ends are worked out
    // from. The branches keep the caret on the side of the anchor it was on; with no selection it
    // goes to the end of the word.
    const int32_t k = caretIndex;
    if (k < anchorIndex)
    {
        set_caretIndex(FindEndOfClass(k, 1));
        set_anchorIndex(FindEndOfClass(k, 0));
    }
    else
    {
        set_caretIndex(FindEndOfClass(k, 0));
        set_anchorIndex(FindEndOfClass(k, 1));
    }
    freshUnitSelection = true;
}

// The caret goes past the line feed that ends its line and the anchor to the start of its own
// line, so the line feed is selected too. In "ab\ncd" with both at 1 they become 3 and 0. On the
// last line the + 1 runs past the text and the setter clamps it.
void TextEditor::SelectCurrentParagraph()
{
    const std::u16string_view text = Units(get_text());
    if (caretIndex < static_cast<int32_t>(text.size()))
        set_caretIndex(IndexOfLineEnd(caretIndex) + 1);
    if (anchorIndex != 0)
        set_anchorIndex(LastLineFeed(text, anchorIndex - 1) + 1);
}

// The caret becomes the origin on each call, so the caret has to be where the drag should start
// before this runs.
void TextEditor::SetWholeUnitDrag(bool value)
{
    wholeUnitDrag = value;
    dragOrigin = caretIndex;
}

// The table is static and built once, on the first key event. It is stored only when complete, so
// a managed exception on the way leaves it null and the next call starts again.
void TextEditor::InitKeyActions()
{
    if (keyBindings != nullptr)
        return;
    KeyBindings* bindings = KeyBindings::New();
    const auto add = [bindings](const Binding& binding)
    { bindings->set_Item(Event::KeyboardEvent(Utf8(binding.key)), binding.command); };
    for (const Binding& binding : kCommonBindings)
        add(binding);
    if (SystemInfo::get_operatingSystemFamily() == OperatingSystemFamily::MacOSX)
    {
        for (const Binding& binding : kCommandKeyBindings)
            add(binding);
    }
    else
    {
        for (const Binding& binding : kControlKeyBindings)
            add(binding);
    }
    keyBindings = bindings;
}

bool TextEditor::HandleKeyEvent(Event* e)
{
    InitKeyActions();
    if (e == nullptr)
        TorvicRaiseNullReference();
    const EventModifiers modifiers = e->get_modifiers();
    // Caps lock is masked out for the lookup, or shortcuts would stop matching while it is on. The
    // command runs with the masked modifiers, and the event gets its own back afterwards.
    e->set_modifiers(
        static_cast<EventModifiers>(static_cast<int32_t>(modifiers) & ~static_cast<int32_t>(EventModifiers::CapsLock)));
    TextEditCommand command{};
    const bool bound = keyBindings->TryGetValue(e, command);
    if (bound)
        ExecuteCommand(command);
    e->set_modifiers(modifiers);
    // Tells whether the key had a command, not whether the command changed the text.
    return bound;
}

void TextEditor::UpdateScrollOffset()
{
    GUIStyle* s = Checked(style);
    // Measured with a rectangle at the origin, so caretPixel is a position in the unscrolled text
    // and can be compared with textScroll plus the visible size.
    caretPixel = s->GetCursorPixelPosition(Rect{0.0f, 0.0f, editRect.width, editRect.height}, textContent, caretIndex);
    RectOffset* padding = s->get_padding();
    const Rect inner = padding->Remove(editRect);
    const float left = static_cast<float>(padding->get_left());
    const float top = static_cast<float>(padding->get_top());
    const float bottom = static_cast<float>(padding->get_bottom());
    const Vector2 size{s->CalcSize(textContent).x, s->CalcHeight(textContent, editRect.width)};
    // A text narrower than the field needs no scroll. Otherwise the scroll moves just far enough
    // to show the caret, and only after a caret move. With inner width 100, left padding 5 and
    // scroll 0, a caret at 130 scrolls to 30; a caret then at 10 scrolls back to 5.
    if (size.x < editRect.width)
        textScroll.x = 0.0f;
    else if (revealCaret)
    {
        if (caretPixel.x + 1.0f > textScroll.x + inner.width)
            textScroll.x = caretPixel.x - inner.width;
        if (caretPixel.x < textScroll.x + left)
            textScroll.x = caretPixel.x - left;
    }
    const float lineHeight = s->get_lineHeight();
    if (size.y < inner.height)
        textScroll.y = 0.0f;
    else if (revealCaret)
    {
        // The whole line has to fit, so its height counts as well. With line height 15, inner
        // height 60, top padding 5 and scroll 0, a caret at 80 needs 95 against 65 and scrolls to
        // 80 - 60 - 5 + 15 = 30.
        if (caretPixel.y + lineHeight > textScroll.y + inner.height + top)
            textScroll.y = caretPixel.y - inner.height - top + lineHeight;
        if (caretPixel.y < textScroll.y + top)
            textScroll.y = caretPixel.y - top;
    }
    // Runs without a caret move too, so deleting text does not leave an empty area below it. A
    // text 200 high with inner height 60 and paddings of 5 scrolls to 130 at most; where this
    // limit falls below 0, the next test lifts it to 0.
    if (textScroll.y > 0.0f && size.y - textScroll.y < inner.height + top + bottom)
        textScroll.y = size.y - inner.height - top - bottom;
    if (textScroll.y < 0.0f)
        textScroll.y = 0.0f;
    // One caret move reveals the caret once; until the next move, this method does not pull a
    // scroll set elsewhere back to the caret.
    revealCaret = false;
}

// Layout and Repaint leave the scroll as it is, so it changes only in answer to the other events.
void TextEditor::UpdateScrollOffsetIfNeeded(Event* e)
{
    if (e == nullptr)
        TorvicRaiseNullReference();
    const EventType type = e->get_type();
    if (type != EventType::Repaint && type != EventType::Layout)
        UpdateScrollOffset();
}

// Draws newText in place of the stored text, for instance when the two differ in length. It is put
// straight into textContent and taken out again at the end; set_text would clamp the caret and
// anchor to it.
void TextEditor::DrawCursor(TorvicString* newText)
{
    TorvicString* kept = get_text();
    const std::u16string_view shown = Units(newText);
    TorvicString* composition = Input::get_compositionString();
    int32_t drawnCaret = caretIndex;
    const bool composing = composition != nullptr && composition->length != 0;
    if (composing)
    {
        // Clamped to the shown text because it may be shorter than the stored one, and substr
        // throws on a start beyond the end.
        const size_t caret = std::min(static_cast<size_t>(caretIndex), shown.size());
        const size_t anchor = std::min(static_cast<size_t>(anchorIndex), shown.size());
        std::u16string joined(shown.substr(0, caret));
        joined.append(Units(composition));
        joined.append(shown.substr(anchor));
        textContent->set_text(NewString(joined));
        // The caret is drawn after the text being composed: "abcd" with both indices at 2 and "xy"
        // in composition shows "abxycd" with the caret at 4. The stored caretIndex is not changed.
        drawnCaret = caretIndex + composition->length;
    }
    else
        textContent->set_text(newText);
    GUIStyle* s = Checked(style);
    caretPixel = s->GetCursorPixelPosition(Rect{0.0f, 0.0f, editRect.width, editRect.height}, textContent, drawnCaret);
    const Vector2 offset = s->get_contentOffset();
    // The style may serve other controls, so its content offset is only borrowed: the scroll is
    // subtracted for this drawing, then the offset is restored and the clip offset set to zero.
    s->set_contentOffset(Vector2{offset.x - textScroll.x, offset.y - textScroll.y});
    s->set_Internal_clipOffset(textScroll);
    // One line height below the top of the caret, scroll taken off, so the input method's window
    // sits under the text being composed.
    Input::set_compositionCursorPos(Vector2{caretPixel.x + editRect.x - textScroll.x,
                                            caretPixel.y + editRect.y + s->get_lineHeight() - textScroll.y});
    // During composition the highlighted range is the composed text, from the stored caret to the
    // drawn one, and not the user's selection.
    if (composing)
        s->DrawWithTextSelection(editRect, textContent, controlId, caretIndex, drawnCaret, true);
    else
        s->DrawWithTextSelection(editRect, textContent, controlId, caretIndex, anchorIndex, false);
    s->set_contentOffset(offset);
    s->set_Internal_clipOffset(Vector2{0.0f, 0.0f});
    textContent->set_text(kept);
}

// A negative maxLength means no limit. The cut moves back when it would split a surrogate pair, so
// the result can be one unit shorter: a letter and a pair cut to 2 leave only the letter.
TorvicString* TextEditor::TruncateToLength(TorvicString* text, int32_t maxLength)
{
    const std::u16string_view units = Units(text);
    if (maxLength < 0 || static_cast<int32_t>(units.size()) <= maxLength)
        return text;
    size_t cut = static_cast<size_t>(maxLength);
    while (cut > 0 && IsLowSurrogate(units[cut]))
        --cut;
    return NewString(units.substr(0, cut));
}

TORVIC_CLASS(kIMGUIAssembly, TextEditCommand, System::Enum, "VorunEngine", "TextEditCommand",
             kIMGUIClass | kTorvicTypeSealed)
{
    // Each name is tied to its enum constant, so a command added to the enum needs an entry here
    // for managed code to see its name.
    Value("MoveLeft", C::MoveLeft);
    Value("MoveRight", C::MoveRight);
    Value("MoveUp", C::MoveUp);
    Value("MoveDown", C::MoveDown);
    Value("MoveLineStart", C::MoveLineStart);
    Value("MoveLineEnd", C::MoveLineEnd);
    Value("MoveTextStart", C::MoveTextStart);
    Value("MoveTextEnd", C::MoveTextEnd);
    Value("MoveScreenLineStart", C::MoveScreenLineStart);
    Value("MoveScreenLineEnd", C::MoveScreenLineEnd);
    Value("MoveWordLeft", C::MoveWordLeft);
    Value("MoveWordRight", C::MoveWordRight);
    Value("MoveParagraphForward", C::MoveParagraphForward);
    Value("MoveParagraphBackward", C::MoveParagraphBackward);
    Value("MoveToStartOfNextWord", C::MoveToStartOfNextWord);
    Value("MoveToEndOfPreviousWord", C::MoveToEndOfPreviousWord);
    Value("SelectLeft", C::SelectLeft);
    Value("SelectRight", C::SelectRight);
    Value("SelectUp", C::SelectUp);
    Value("SelectDown", C::SelectDown);
    Value("SelectTextStart", C::SelectTextStart);
    Value("SelectTextEnd", C::SelectTextEnd);
    Value("ExpandSelectScreenLineStart", C::ExpandSelectScreenLineStart);
    Value("ExpandSelectScreenLineEnd", C::ExpandSelectScreenLineEnd);
    Value("SelectScreenLineStart", C::SelectScreenLineStart);
    Value("SelectScreenLineEnd", C::SelectScreenLineEnd);
    Value("SelectWordLeft", C::SelectWordLeft);
    Value("SelectWordRight", C::SelectWordRight);
    Value("SelectToEndOfPreviousWord", C::SelectToEndOfPreviousWord);
    Value("SelectToStartOfNextWord", C::SelectToStartOfNextWord);
    Value("SelectParagraphBackward", C::SelectParagraphBackward);
    Value("SelectParagraphForward", C::SelectParagraphForward);
    Value("Delete", C::Delete);
    Value("Backspace", C::Backspace);
    Value("DeleteWordBack", C::DeleteWordBack);
    Value("DeleteWordForward", C::DeleteWordForward);
    Value("DeleteLineBack", C::DeleteLineBack);
    Value("Cut", C::Cut);
    Value("Copy", C::Copy);
    Value("Paste", C::Paste);
    Value("SelectAll", C::SelectAll);
    Value("SelectNone", C::SelectNone);
}

TORVIC_CLASS(kIMGUIAssembly, TextDragUnit, System::Enum, "VorunEngine", "TextDragUnit", kTorvicTypeSealed)
{
    Value("Words", TextDragUnit::Words);
    Value("Paragraphs", TextDragUnit::Paragraphs);
}

TORVIC_CLASS(kIMGUIAssembly, TextEditor, System::Object, "VorunEngine", "TextEditor", kIMGUIClass)
{
    using T = TextEditor;
    Field("keyboardOnScreen", &T::keyboardOnScreen, kTorvicFieldPublic);
    Field("controlId", &T::controlId, kTorvicFieldPublic);
    Field("style", &T::style, kTorvicFieldPublic);
    Field("isMultiline", &T::isMultiline, kTorvicFieldPublic);
    Field("isPassword", &T::isPassword, kTorvicFieldPublic);
    Field("isFocused", &T::isFocused, kTorvicFieldPublic);
    Field("textScroll", &T::textScroll, kTorvicFieldPublic);
    Field("textContent", &T::textContent, kTorvicFieldPrivate);
    Field("editRect", &T::editRect, kTorvicFieldPrivate);
    Field("caretIndex", &T::caretIndex, kTorvicFieldPrivate);
    Field("anchorIndex", &T::anchorIndex, kTorvicFieldPrivate);
    Field("revealCaret", &T::revealCaret, kTorvicFieldPrivate);
    Field("caretPixel", &T::caretPixel, kTorvicFieldPublic);
    Field("anchorPixel", &T::anchorPixel, kTorvicFieldPrivate);
    Field("wholeUnitDrag", &T::wholeUnitDrag, kTorvicFieldPrivate);
    Field("dragOrigin", &T::dragOrigin, kTorvicFieldPrivate);
    Field("dragUnit", &T::dragUnit, kTorvicFieldPrivate);
    Field("freshUnitSelection", &T::freshUnitSelection, kTorvicFieldPrivate);
    // Registered as static because the editors share one key table.
    StaticField("keyBindings", &T::keyBindings, kTorvicFieldPrivate);
    // These four are called through TorvicCallVirtual in the code above, so a derived editor's
    // overrides take part in hit testing, focus changes and index moves. The methods registered
    // below are called directly.
    Virtual<&T::get_localRect>("get_localRect", kTorvicMethodFamily | kTorvicMethodSpecialName);
    Virtual<&T::CheckFocusChange>("CheckFocusChange", kIMGUIInternal);
    Virtual<&T::OnCaretMoved>("OnCaretMoved", kTorvicMethodFamily);
    Virtual<&T::OnAnchorMoved>("OnAnchorMoved", kTorvicMethodFamily);
    Constructor<&T::Construct>();
    Method<&T::get_text>("get_text", kIMGUIAccessor);
    Method<&T::set_text>("set_text", kIMGUIAccessor);
    Method<&T::get_caretIndex>("get_caretIndex", kIMGUIAccessor);
    Method<&T::set_caretIndex>("set_caretIndex", kIMGUIAccessor);
    Method<&T::get_anchorIndex>("get_anchorIndex", kIMGUIAccessor);
    Method<&T::set_anchorIndex>("set_anchorIndex", kIMGUIAccessor);
    Method<&T::get_hasSelection>("get_hasSelection", kIMGUIAccessor);
    Method<&T::set_editRect>("set_editRect", kIMGUIAccessor);
    Method<&T::set_dragUnit>("set_dragUnit", kIMGUIAccessor);
    Method<&T::OnFocus>("OnFocus", kTorvicMethodPublic);
    Method<&T::OnLostFocus>("OnLostFocus", kTorvicMethodPublic);
    Method<&T::SelectAll>("SelectAll", kTorvicMethodPublic);
    Method<&T::SelectNone>("SelectNone", kTorvicMethodPublic);
    Method<&T::DeleteSelection>("DeleteSelection", kTorvicMethodPublic);
    Method<&T::ReplaceSelection>("ReplaceSelection", kTorvicMethodPublic);
    Method<&T::Insert>("Insert", kTorvicMethodPublic);
    Method<&T::Cut>("Cut", kTorvicMethodPublic);
    Method<&T::Copy>("Copy", kTorvicMethodPublic);
    Method<&T::Paste>("Paste", kTorvicMethodPublic);
    Method<&T::MoveCursorToPosition>("MoveCursorToPosition", kTorvicMethodPublic);
    Method<&T::SelectToPosition>("SelectToPosition", kTorvicMethodPublic);
    Method<&T::SelectCurrentWord>("SelectCurrentWord", kTorvicMethodPublic);
    Method<&T::SelectCurrentParagraph>("SelectCurrentParagraph", kTorvicMethodPublic);
    Method<&T::SetWholeUnitDrag>("SetWholeUnitDrag", kTorvicMethodPublic);
    Method<&T::HandleKeyEvent>("HandleKeyEvent", kTorvicMethodPublic);
    Method<&T::ExecuteCommand>("ExecuteCommand", kTorvicMethodPublic);
    Method<&T::UpdateScrollOffset>("UpdateScrollOffset", kTorvicMethodPublic);
    Method<&T::UpdateScrollOffsetIfNeeded>("UpdateScrollOffsetIfNeeded", kTorvicMethodPublic);
    Method<&T::DrawCursor>("DrawCursor", kTorvicMethodPublic);
    Method<&T::MoveCursorToPositionInternal>("MoveCursorToPositionInternal", kTorvicMethodPrivate);
    Method<&T::ClampIndex>("ClampIndex", kTorvicMethodPrivate);
    Method<&T::NextIndex>("NextIndex", kTorvicMethodPrivate);
    Method<&T::PrevIndex>("PrevIndex", kTorvicMethodPrivate);
    Method<&T::FindNextSeparator>("FindNextSeparator", kTorvicMethodPrivate);
    Method<&T::FindPrevSeparator>("FindPrevSeparator", kTorvicMethodPrivate);
    Method<&T::FindStartOfNextWord>("FindStartOfNextWord", kTorvicMethodPrivate);
    Method<&T::FindEndOfPreviousWord>("FindEndOfPreviousWord", kTorvicMethodPrivate);
    Method<&T::FindEndOfClass>("FindEndOfClass", kTorvicMethodPrivate);
    Method<&T::IndexOfLineEnd>("IndexOfLineEnd", kTorvicMethodPrivate);
    Method<&T::ScreenLineStart>("ScreenLineStart", kTorvicMethodPrivate);
    Method<&T::ScreenLineEnd>("ScreenLineEnd", kTorvicMethodPrivate);
    Method<&T::GrabPixelPositions>("GrabPixelPositions", kTorvicMethodPrivate);
    Method<&T::InitKeyActions>("InitKeyActions", kTorvicMethodPrivate);
    Method<&T::TruncateToLength>("TruncateToLength", kIMGUIInternal);
}
} // namespace Managed::VorunEngine
