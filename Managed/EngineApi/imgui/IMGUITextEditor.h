#pragma once
// VorunEngine.TextEditor: the editing model of one text field: its text, the caret and anchor of
// the selection (UTF-16 indices that never rest on the low half of a surrogate pair), the field's
// rectangle and style, the scroll offset that keeps the caret visible, and every editing command,
// reached from key events through one static binding table. Main thread, inside GUI passes.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Managed::VorunEngine
{
struct Event;
struct GUIContent;
struct GUIStyle;

enum class TextEditCommand : int32_t
{
    MoveLeft = 0,
    MoveRight = 1,
    MoveUp = 2,
    MoveDown = 3,
    MoveLineStart = 4,
    MoveLineEnd = 5,
    MoveTextStart = 6,
    MoveTextEnd = 7,
    MoveScreenLineStart = 10,
    MoveScreenLineEnd = 11,
    MoveWordLeft = 12,
    MoveWordRight = 13,
    MoveParagraphForward = 14,
    MoveParagraphBackward = 15,
    MoveToStartOfNextWord = 16,
    MoveToEndOfPreviousWord = 17,
    SelectLeft = 18,
    SelectRight = 19,
    SelectUp = 20,
    SelectDown = 21,
    SelectTextStart = 22,
    SelectTextEnd = 23,
    ExpandSelectScreenLineStart = 26,
    ExpandSelectScreenLineEnd = 27,
    SelectScreenLineStart = 28,
    SelectScreenLineEnd = 29,
    SelectWordLeft = 30,
    SelectWordRight = 31,
    SelectToEndOfPreviousWord = 32,
    SelectToStartOfNextWord = 33,
    SelectParagraphBackward = 34,
    SelectParagraphForward = 35,
    Delete = 36,
    Backspace = 37,
    DeleteWordBack = 38,
    DeleteWordForward = 39,
    DeleteLineBack = 40,
    Cut = 41,
    Copy = 42,
    Paste = 43,
    SelectAll = 44,
    SelectNone = 45,
};

enum class TextDragUnit : uint8_t
{
    Words = 0,
    Paragraphs = 1,
};

struct TextEditor : System::Object
{
    using KeyBindings = System::Collections::Generic::Dictionary<Event*, TextEditCommand>;

    // The keyboard the touch path opened for this editor; the editor itself never uses it.
    TouchScreenKeyboard* keyboardOnScreen;
    int32_t controlId;
    GUIStyle* style;
    bool isMultiline;
    bool isPassword;
    bool isFocused;
    Vector2 textScroll;
    GUIContent* textContent;
    Rect editRect;
    int32_t caretIndex;
    int32_t anchorIndex;
    bool revealCaret;
    Vector2 caretPixel;
    Vector2 anchorPixel;
    bool wholeUnitDrag;
    int32_t dragOrigin;
    TextDragUnit dragUnit;
    bool freshUnitSelection;

    static inline KeyBindings* keyBindings = nullptr;

    void Construct();

    TorvicString* get_text();
    // Null becomes the empty string; both indices are clamped to the new text.
    void set_text(TorvicString* value);
    int32_t get_caretIndex() { return caretIndex; }
    void set_caretIndex(int32_t value);
    int32_t get_anchorIndex() { return anchorIndex; }
    void set_anchorIndex(int32_t value);
    bool get_hasSelection() { return caretIndex != anchorIndex; }
    // A different rectangle also updates the scroll offset.
    void set_editRect(Rect value);
    void set_dragUnit(TextDragUnit value) { dragUnit = value; }

    Rect get_localRect() { return editRect; }
    void CheckFocusChange();
    void OnCaretMoved() {}
    void OnAnchorMoved() {}
    void OnFocus();
    void OnLostFocus();

    void SelectAll();
    void SelectNone();
    bool DeleteSelection();
    void ReplaceSelection(TorvicString* replace);
    void Insert(char16_t c);
    bool Cut();
    void Copy();
    bool Paste();
    // Without Shift the selection collapses at the point; with Shift it runs from the caret.
    void MoveCursorToPosition(Vector2 cursorPosition);
    void MoveCursorToPositionInternal(Vector2 cursorPosition, bool extend);
    void SelectToPosition(Vector2 cursorPosition);
    void SelectCurrentWord();
    void SelectCurrentParagraph();
    void SetWholeUnitDrag(bool value);
    // True when the event is bound to a command, which then ran.
    bool HandleKeyEvent(Event* e);
    // True when the text changed.
    bool ExecuteCommand(TextEditCommand operation);
    void UpdateScrollOffset();
    // Not during Repaint and Layout.
    void UpdateScrollOffsetIfNeeded(Event* e);
    void DrawCursor(TorvicString* newText);

    // Index rules: a valid index lies in 0..length and is not on a low surrogate.
    void ClampIndex(int32_t& index);
    int32_t NextIndex(int32_t index);
    int32_t PrevIndex(int32_t index);
    int32_t FindNextSeparator(int32_t index);
    int32_t FindPrevSeparator(int32_t index);
    int32_t FindStartOfNextWord(int32_t p);
    int32_t FindEndOfPreviousWord(int32_t p);
    // Direction 0 forward, 1 backward.
    int32_t FindEndOfClass(int32_t p, int32_t dir);
    int32_t IndexOfLineEnd(int32_t index);
    // The string index at x 0 of index p's screen line, or at its pixel x + 5000 (in localRect).
    int32_t ScreenLineStart(int32_t p);
    int32_t ScreenLineEnd(int32_t p);
    // Stores the pixel positions of the caret and the anchor (in localRect).
    void GrabPixelPositions();
    // ExecuteCommand's groups: each runs a command of its own over text and answers whether the
    // text changed; nullopt for a command of another group.
    std::optional<bool> ExecuteMoveCommand(TextEditCommand operation, std::u16string_view text);
    std::optional<bool> ExecuteSelectCommand(TextEditCommand operation, std::u16string_view text);
    std::optional<bool> ExecuteDeleteCommand(TextEditCommand operation, std::u16string_view text);
    // The string index at caretPixel (in localRect).
    int32_t IndexAtCaretPixel();
    // The caret and the anchor both at index.
    void CollapseTo(int32_t index);
    // Sets the text to text without [from, to).
    void RemoveRange(std::u16string_view text, int32_t from, int32_t to);

    static void InitKeyActions();
    // The first maxLength units of text, moved back by one where the cut would leave the high half
    // of a pair; text itself when it is not longer.
    static TorvicString* TruncateToLength(TorvicString* text, int32_t maxLength);

    // Text helpers of the editor's files: a null string or style raises the null reference.
    static std::u16string_view Units(TorvicString* s);
    static TorvicString* NewString(std::u16string_view units);
    static GUIStyle* Checked(GUIStyle* style);
    // The last line feed at or before index, -1 when there is none.
    static int32_t LastLineFeed(std::u16string_view text, int32_t index);
};
} // namespace Managed::VorunEngine
