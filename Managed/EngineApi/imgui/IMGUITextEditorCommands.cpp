// The text editor's commands: moving the caret and the selection, deleting, and the clipboard,
// each as the key bindings and the field's events ask for it.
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
#include <optional>
#include <string>
#include <string_view>

namespace Managed::VorunEngine
{
namespace
{
using C = TextEditCommand;
} // namespace

namespace
{
// Added to a caret's own x rather than used as an absolute position, so the probe lands to the
// right of the index even when that index already sits far along its row.
constexpr float kScreenLineEndReach = 5000.0f;
} // namespace

// Goes from index to pixel and back: the y of p's pixel picks the wrapped row, and x 0 picks its
// first index. This differs from MoveLineStart, which looks for line feeds in the text and ignores
// wrapping.
int32_t TextEditor::ScreenLineStart(int32_t p)
{
    const Rect local = TorvicCallVirtual<&TextEditor::get_localRect>(this);
    const Vector2 pixel = Checked(style)->GetCursorPixelPosition(local, textContent, p);
    return style->GetCursorStringIndex(local, textContent, Vector2{0.0f, pixel.y});
}

int32_t TextEditor::ScreenLineEnd(int32_t p)
{
    const Rect local = TorvicCallVirtual<&TextEditor::get_localRect>(this);
    const Vector2 pixel = Checked(style)->GetCursorPixelPosition(local, textContent, p);
    return style->GetCursorStringIndex(local, textContent, Vector2{pixel.x + kScreenLineEndReach, pixel.y});
}

// Both positions are measured against one rectangle, so they stay comparable. The style is checked
// for null here, which is why IndexAtCaretPixel and the line-height reads in the up and down
// commands use it unchecked: they must run after this method.
void TextEditor::GrabPixelPositions()
{
    const Rect local = TorvicCallVirtual<&TextEditor::get_localRect>(this);
    caretPixel = Checked(style)->GetCursorPixelPosition(local, textContent, caretIndex);
    anchorPixel = style->GetCursorPixelPosition(local, textContent, anchorIndex);
}

int32_t TextEditor::IndexAtCaretPixel()
{
    return style->GetCursorStringIndex(TorvicCallVirtual<&TextEditor::get_localRect>(this), textContent, caretPixel);
}

void TextEditor::CollapseTo(int32_t index)
{
    set_caretIndex(index);
    set_anchorIndex(index);
}

// Needs 0 <= from <= to <= text.size(); "abcdef" with 2 and 4 gives "abef". The result is built in
// its own buffer before set_text replaces the string that text views. Apart from the clamping in
// set_text the caret is not adjusted, so a caller that removes units before the caret must move it
// afterwards.
void TextEditor::RemoveRange(std::u16string_view text, int32_t from, int32_t to)
{
    std::u16string joined(text.substr(0, static_cast<size_t>(from)));
    joined.append(text.substr(static_cast<size_t>(to)));
    set_text(NewString(joined));
}

std::optional<bool> TextEditor::ExecuteMoveCommand(TextEditCommand operation, std::u16string_view text)
{
    const int32_t length = static_cast<int32_t>(text.size());
    switch (operation)
    {
    // With a selection the arrow drops it at its left end without a further step: caret 5 and
    // anchor 2 both end at 2.
    case C::MoveLeft:
        if (!get_hasSelection())
            CollapseTo(PrevIndex(caretIndex));
        else if (caretIndex < anchorIndex)
            set_anchorIndex(caretIndex);
        else
            set_caretIndex(anchorIndex);
        return false;
    case C::MoveRight:
        if (!get_hasSelection())
        {
            set_caretIndex(NextIndex(caretIndex));
            // The focus check runs between the two setters, and the anchor is then read from
            // caretIndex again, so both indices agree even if the check changed the caret.
            TorvicCallVirtual<&TextEditor::CheckFocusChange>(this);
            set_anchorIndex(caretIndex);
        }
        else if (caretIndex < anchorIndex)
            set_caretIndex(anchorIndex);
        else
            set_anchorIndex(caretIndex);
        return false;
    // A selection first collapses to its later end: caret 2 and anchor 5 both become 5. The pixel
    // one unit above that caret is then turned back into an index, so the column is kept by x and
    // not by character count.
    case C::MoveUp:
        if (anchorIndex < caretIndex)
            set_anchorIndex(caretIndex);
        else
            set_caretIndex(anchorIndex);
        GrabPixelPositions();
        caretPixel.y -= 1.0f;
        CollapseTo(IndexAtCaretPixel());
        return false;
    // Here a selection collapses to its earlier end before the move. The probe goes down a full
    // line height plus 5, so a line height of 15 moves it by 20.
    case C::MoveDown:
        if (caretIndex < anchorIndex)
            set_anchorIndex(caretIndex);
        else
            set_caretIndex(anchorIndex);
        GrabPixelPositions();
        caretPixel.y += style->get_lineHeight() + 5.0f;
        CollapseTo(IndexAtCaretPixel());
        return false;
    // The search starts one unit before the selection's earlier end, so a caret resting on a line
    // feed doesn't find that one. In "ab\ncd" caret 4 finds the feed at 2 and goes to 3; on the
    // first line the result -1 plus 1 gives 0.
    case C::MoveLineStart: CollapseTo(LastLineFeed(text, std::min(caretIndex, anchorIndex) - 1) + 1); return false;
    case C::MoveLineEnd: CollapseTo(IndexOfLineEnd(std::max(caretIndex, anchorIndex))); return false;
    case C::MoveTextStart: CollapseTo(0); return false;
    case C::MoveTextEnd: CollapseTo(length); return false;
    case C::MoveScreenLineStart: CollapseTo(ScreenLineStart(std::min(caretIndex, anchorIndex))); return false;
    case C::MoveScreenLineEnd: CollapseTo(ScreenLineEnd(std::max(caretIndex, anchorIndex))); return false;
    case C::MoveWordLeft:
        set_caretIndex(std::min(caretIndex, anchorIndex));
        set_caretIndex(FindPrevSeparator(caretIndex));
        set_anchorIndex(caretIndex);
        return false;
    case C::MoveWordRight:
        set_caretIndex(std::max(caretIndex, anchorIndex));
        CollapseTo(FindNextSeparator(caretIndex));
        return false;
    case C::MoveParagraphForward:
        set_caretIndex(std::max(caretIndex, anchorIndex));
        // Searching from caret + 1 lets a caret already at a line end go on to the next one. The
        // guard keeps that start within the text.
        if (caretIndex < length)
            CollapseTo(IndexOfLineEnd(caretIndex + 1));
        return false;
    case C::MoveParagraphBackward:
        set_caretIndex(std::min(caretIndex, anchorIndex));
        // Searching from caret - 2 skips the feed directly before a caret at a line start. In
        // "ab\ncd" caret 4 goes to 3, its own line's start, while caret 3 goes on to 0.
        CollapseTo(caretIndex > 1 ? LastLineFeed(text, caretIndex - 2) + 1 : 0);
        return false;
    case C::MoveToStartOfNextWord:
        // With a selection the command falls back to MoveRight, which collapses to the right end
        // and moves by no word.
        if (get_hasSelection())
            return ExecuteCommand(C::MoveRight);
        CollapseTo(FindStartOfNextWord(caretIndex));
        return false;
    case C::MoveToEndOfPreviousWord:
        if (get_hasSelection())
            return ExecuteCommand(C::MoveLeft);
        CollapseTo(FindEndOfPreviousWord(caretIndex));
        return false;
    default: return std::nullopt;
    }
}

std::optional<bool> TextEditor::ExecuteSelectCommand(TextEditCommand operation, std::u16string_view text)
{
    const int32_t length = static_cast<int32_t>(text.size());
    switch (operation)
    {
    case C::SelectLeft:
    case C::SelectRight:
    {
        const bool left = operation == C::SelectLeft;
        // While freshUnitSelection is set, the ends are swapped if needed so that the arrow
        // extends the selection on its own side. Anchor 2 and caret 6 with SelectLeft become caret
        // 2 and anchor 6, then the caret steps to 1. Clearing the flag makes the next arrow move
        // the caret from where it is.
        if (freshUnitSelection && (left ? anchorIndex < caretIndex : caretIndex < anchorIndex))
        {
            const int32_t caret = caretIndex;
            set_caretIndex(anchorIndex);
            set_anchorIndex(caret);
        }
        freshUnitSelection = false;
        set_caretIndex(left ? PrevIndex(caretIndex) : NextIndex(caretIndex));
        return false;
    }
    case C::SelectUp:
        GrabPixelPositions();
        caretPixel.y -= 1.0f;
        set_caretIndex(IndexAtCaretPixel());
        return false;
    case C::SelectDown:
        GrabPixelPositions();
        caretPixel.y += style->get_lineHeight() + 5.0f;
        set_caretIndex(IndexAtCaretPixel());
        return false;
    case C::SelectTextStart: set_caretIndex(0); return false;
    case C::SelectTextEnd: set_caretIndex(length); return false;
    case C::ExpandSelectScreenLineStart:
    case C::ExpandSelectScreenLineEnd:
    {
        const bool start = operation == C::ExpandSelectScreenLineStart;
        const auto screenLine = [this, start](int32_t p) { return start ? ScreenLineStart(p) : ScreenLineEnd(p); };
        // The selection grows towards the asked side and keeps its opposite end. With anchor 3,
        // caret 7 and a row starting at 0, the result is caret 0 and anchor 7, whereas
        // SelectScreenLineStart would leave anchor 3 and select 0 to 3.
        if (start ? caretIndex < anchorIndex : anchorIndex < caretIndex)
            set_caretIndex(screenLine(caretIndex));
        else
        {
            const int32_t caret = caretIndex;
            set_caretIndex(screenLine(anchorIndex));
            set_anchorIndex(caret);
        }
        return false;
    }
    case C::SelectScreenLineStart: set_caretIndex(ScreenLineStart(caretIndex)); return false;
    case C::SelectScreenLineEnd: set_caretIndex(ScreenLineEnd(caretIndex)); return false;
    case C::SelectWordLeft:
    case C::SelectWordRight:
    {
        const int32_t m = anchorIndex;
        const int32_t k = caretIndex;
        // The word moves start from the smaller or larger of the two indices, so the selection is
        // collapsed onto the caret first to make them start there. The saved anchor is put back
        // afterwards.
        set_anchorIndex(caretIndex);
        const bool left = operation == C::SelectWordLeft;
        ExecuteCommand(left ? C::MoveWordLeft : C::MoveWordRight);
        set_anchorIndex(m);
        // A caret that would jump across the anchor stops on it: anchor 4, caret 6 and a word
        // start at 0 give caret 4, an empty selection. The next command can then extend to the
        // other side.
        if (left && m < k)
            set_caretIndex(std::max(caretIndex, anchorIndex));
        else if (!left && k < m)
            set_caretIndex(std::min(caretIndex, anchorIndex));
        return false;
    }
    case C::SelectToEndOfPreviousWord: set_caretIndex(FindEndOfPreviousWord(caretIndex)); return false;
    case C::SelectToStartOfNextWord: set_caretIndex(FindStartOfNextWord(caretIndex)); return false;
    case C::SelectParagraphBackward:
        if (caretIndex < 2)
        {
            CollapseTo(0);
            return false;
        }
        {
            // The side is noted before the move so that a shrinking selection stops at the anchor.
            // In "ab\ncd" with anchor 4 and caret 5 the line start is 3, which lies past the
            // anchor, so the caret ends at 4.
            const bool wasAfter = caretIndex > anchorIndex;
            set_caretIndex(LastLineFeed(text, caretIndex - 2) + 1);
            if (wasAfter && caretIndex < anchorIndex)
                set_caretIndex(anchorIndex);
        }
        return false;
    case C::SelectParagraphForward:
        if (caretIndex < length)
        {
            const bool wasBefore = caretIndex < anchorIndex;
            set_caretIndex(IndexOfLineEnd(caretIndex + 1));
            if (wasBefore && caretIndex > anchorIndex)
                set_caretIndex(anchorIndex);
        }
        return false;
    default: return std::nullopt;
    }
}

std::optional<bool> TextEditor::ExecuteDeleteCommand(TextEditCommand operation, std::u16string_view text)
{
    const int32_t length = static_cast<int32_t>(text.size());
    switch (operation)
    {
    case C::Delete:
        if (get_hasSelection())
            return DeleteSelection();
        if (caretIndex >= length)
            return false;
        // NextIndex keeps a surrogate pair whole, so one press removes both halves. The caret
        // stays, since what follows moves up to it.
        RemoveRange(text, caretIndex, NextIndex(caretIndex));
        return true;
    case C::Backspace:
    {
        if (get_hasSelection())
            return DeleteSelection();
        if (caretIndex <= 0)
            return false;
        // Taken before the removal because it depends on the current text. In "abcd" with caret 2
        // it is 1; the text becomes "acd", and without the collapse to 1 the caret would stay at
        // 2, behind the "c".
        const int32_t i = PrevIndex(caretIndex);
        RemoveRange(text, i, caretIndex);
        CollapseTo(i);
        return true;
    }
    case C::DeleteWordBack:
    case C::DeleteLineBack:
    {
        if (get_hasSelection())
            return DeleteSelection();
        const int32_t i =
            operation == C::DeleteWordBack ? FindEndOfPreviousWord(caretIndex) : LastLineFeed(text, caretIndex - 1) + 1;
        // Nothing lies between the target and the caret, as for DeleteLineBack at a line start: in
        // "ab\ncd" caret 3 gives 3, so the line feed stays and the text counts as unchanged.
        if (i == caretIndex)
            return false;
        RemoveRange(text, i, caretIndex);
        CollapseTo(i);
        return true;
    }
    case C::DeleteWordForward:
    {
        if (get_hasSelection())
            return DeleteSelection();
        const int32_t i = FindStartOfNextWord(caretIndex);
        if (caretIndex >= length)
            return false;
        RemoveRange(text, caretIndex, i);
        return true;
    }
    default: return std::nullopt;
    }
}

// Offers the command to the move, select and delete groups in turn, then handles the clipboard and
// whole-text commands itself. Some group commands call back into this method to reuse a move, and
// such an inner call reads the text afresh.
bool TextEditor::ExecuteCommand(TextEditCommand operation)
{
    revealCaret = true;
    const std::u16string_view text = Units(get_text());
    // The condition tests whether the group answered, not what it answered. A contained false
    // means the command ran without changing the text and must end the search here. A group that
    // returns nullopt has touched nothing, so the view in text still holds for the next one.
    if (const std::optional<bool> moved = ExecuteMoveCommand(operation, text))
        return *moved;
    if (const std::optional<bool> selected = ExecuteSelectCommand(operation, text))
        return *selected;
    if (const std::optional<bool> deleted = ExecuteDeleteCommand(operation, text))
        return *deleted;
    switch (operation)
    {
    case C::Cut: return Cut();
    case C::Copy: Copy(); return false;
    case C::Paste: return Paste();
    case C::SelectAll: SelectAll(); return false;
    case C::SelectNone: SelectNone(); return false;
    // Reached by values without a case, such as the gaps 8, 9, 24 and 25 in the enumeration. The
    // number is logged and the text reported as unchanged.
    default:
    {
        const std::string message =
            "Unimplemented text editing command " + std::to_string(static_cast<int32_t>(operation));
        Debug::Log(reinterpret_cast<System::Object*>(torvic_string_new_utf8(message.c_str(), message.size())));
        return false;
    }
    }
}
} // namespace Managed::VorunEngine
