// The rich-text input field driven by keys: moves by unit, word, line, page and text edge, the key
// table on the GUI event path, escape, and the on-screen keyboard's text, close and finish.
#include "Managed/Quillo/QLR_InputFieldTestFixture.h"

#include <gtest/gtest.h>

namespace QLR_InputFieldKeysTests
{
using namespace Managed::QuilloInputFieldTests;

// The held text lies on three lines, characters 0 to 2, 3 to 7 and 8 to 9, and 9 is the marker
// after the last letter. From 3 a word move right therefore crosses to 8, and from 8 it can go no
// further than 9.
TEST_F(QuilloInputFieldMoveTest, LeftAndRightMoveByUnitWordAndCollapseSelections)
{
    using Move = void (*)(QLR_InputField*);
    const struct
    {
        const char* name;
        // True steps the string index itself, false steps a laid-out character and maps it back to
        // the string. The last two cases take the second way and still move by one, since the two
        // indexes agree in this text.
        bool raw;
        int32_t anchor;
        int32_t focus;
        // A lambda without captures converts to a plain function pointer, so the table can hold
        // each move with its flags already bound.
        Move move;
        int32_t expectedAnchor;
        int32_t expectedFocus;
    } cases[] = {
        {"left collapses low", true, 4, 1, [](QLR_InputField* f) { f->MoveCaretLeft(false, false); }, 1, 1},
        {"right collapses high", true, 1, 4, [](QLR_InputField* f) { f->MoveCaretRight(false, false); }, 4, 4},
        {"left", true, 3, 3, [](QLR_InputField* f) { f->MoveCaretLeft(false, false); }, 2, 2},
        {"shift left", true, 3, 3, [](QLR_InputField* f) { f->MoveCaretLeft(true, false); }, 3, 2},
        {"shift right keeps extending", true, 1, 4, [](QLR_InputField* f) { f->MoveCaretRight(true, false); }, 1, 5},
        {"right at the end", true, 9, 9, [](QLR_InputField* f) { f->MoveCaretRight(false, false); }, 9, 9},
        {"left at the start", true, 0, 0, [](QLR_InputField* f) { f->MoveCaretLeft(false, false); }, 0, 0},
        {"word right in the last word", true, 8, 8, [](QLR_InputField* f) { f->MoveCaretRight(false, true); }, 9, 9},
        {"word right", true, 3, 3, [](QLR_InputField* f) { f->MoveCaretRight(false, true); }, 8, 8},
        {"word left from 1", true, 1, 1, [](QLR_InputField* f) { f->MoveCaretLeft(false, true); }, 0, 0},
        {"word left", true, 6, 6, [](QLR_InputField* f) { f->MoveCaretLeft(false, true); }, 3, 3},
        {"laid-out left", false, 4, 4, [](QLR_InputField* f) { f->MoveCaretLeft(false, false); }, 3, 3},
        {"laid-out right", false, 4, 4, [](QLR_InputField* f) { f->MoveCaretRight(false, false); }, 5, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->set_rawIndexEditing(c.raw);
        // Positions are set again for each case because the move before has changed them. Anchor 4
        // with focus 1 is a selection made backwards, so collapsing low must take the smaller
        // index and not simply the anchor.
        HoldLines(c.anchor, c.focus);
        c.move(m_Field);
        Expect(c.expectedAnchor, c.expectedFocus);
        EXPECT_EQ(m_Field->m_CharFocus, c.expectedFocus); // the records' string index is theirs
    }
}

// Characters are 10 wide here, so a column is found by origin: 0 has x = 0 and falls on the left
// edge of 3, while 1 has x = 10, the right edge of 3, and lands on 4. Going up from 5, x = 20 is
// the right edge of 1, which gives 2.
TEST_F(QuilloInputFieldMoveTest, UpAndDownSearchTheNearestCharacterOnTheNextLine)
{
    using Move = void (*)(QLR_InputField*);
    const struct
    {
        const char* name;
        int32_t anchor;
        int32_t focus;
        Move move;
        // One number serves for both ends since none of the moves holds shift, so anchor and focus
        // must meet.
        int32_t expected;
    } cases[] = {
        {"over a left half lands before", 0, 0, [](QLR_InputField* f) { f->MoveCaretDown(false); }, 3},
        {"over a right edge lands after", 1, 1, [](QLR_InputField* f) { f->MoveCaretDown(false); }, 4},
        {"up", 5, 5, [](QLR_InputField* f) { f->MoveCaretUp(false); }, 2},
        {"up on the first line to the edge", 1, 1, [](QLR_InputField* f) { f->MoveCaretUp(false, true); }, 0},
        {"up on the first line stays", 1, 1, [](QLR_InputField* f) { f->MoveCaretUp(false, false); }, 1},
        {"down on the last line to the edge", 8, 8, [](QLR_InputField* f) { f->MoveCaretDown(false, true); }, 9},
        {"down on the last line stays", 8, 8, [](QLR_InputField* f) { f->MoveCaretDown(false, false); }, 8},
        // No box of the short last line spans x = 30: the nearest origin, g's, from its far side.
        {"nearest origin", 6, 6, [](QLR_InputField* f) { f->MoveCaretDown(false); }, 9},
        {"a selection collapses low first", 5, 1, [](QLR_InputField* f) { f->MoveCaretUp(false); }, 0},
        {"page down", 1, 1, [](QLR_InputField* f) { f->MoveCaretPageDown(false); }, 9},
        {"page up", 8, 8, [](QLR_InputField* f) { f->MoveCaretPageUp(false); }, 0},
    };
    m_Field->set_lineMode(Lines::MultiNewline);
    GameObject& viewport = MakeObject("Viewport", m_CanvasObject);
    RectOf(viewport).SetSizeDelta(Vector2f(200.0f, 150.0f));
    m_Field->set_viewport(WrapperOf<Api::RectTransform>(RectOf(viewport)));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HoldLines(c.anchor, c.focus);
        c.move(m_Field);
        Expect(c.expected, c.expected);
        // Vertical moves choose the character position first and derive the string position from
        // it, so the character anchor is checked as well.
        EXPECT_EQ(m_Field->m_CharAnchor, c.expected);
    }
    // A character position the text changed under is read at the last record.
    HoldLines(0, 0);
    // The search takes 40 down to 39 and then clamps it to the last record, 9. That one has x = 10
    // on the last line, and the line above starts at 3, whose right edge is at 10, hence 4.
    m_Field->m_CharFocus = m_Field->m_CharAnchor = 40;
    m_Field->MoveCaretUp(false);
    Expect(4, 4);
    // One line: up goes to the start, down to the marker.
    m_Field->set_lineMode(Lines::Single);
    // On one line the records are not searched at all: up gives 0 and down gives the character
    // count less one, 10 - 1 = 9, although the held records still describe three lines.
    HoldLines(5, 5);
    m_Field->MoveCaretUp(false);
    Expect(0, 0);
    m_Field->MoveCaretDown(false);
    Expect(9, 9);
}

// The label's y grows as the text moves up. At 0 the text's bottom is 445 below the viewport's, so
// a full 150 is taken; at 400 it is at -120, 45 short of -75, which gives 445. Going up from 300
// the top is at 380 and comes down 305 to meet 75, which gives -5, a move not cut to a page.
TEST_F(QuilloInputFieldMoveTest, PageMovesScrollTheLabelByAViewportOrToTheTextsEdge)
{
    // Six lines: text from 80 down to -520 about the label; the viewport 150 tall about the same
    // point, so its edges are at 75 and -75.
    const std::vector<std::u16string> lines = {u"a\n", u"b\n", u"c\n", u"d\n", u"e\n", std::u16string(u"f") + kMarker};
    const struct
    {
        const char* name;
        Lines lines;
        bool up;
        float labelY;
        float expectedY;
    } cases[] = {
        {"down, more than a page below", Lines::MultiNewline, false, 0.0f, 150.0f},
        {"down, less than a page below: the bottom edges meet", Lines::MultiNewline, false, 400.0f, 445.0f},
        {"up: the top edges meet", Lines::MultiNewline, true, 300.0f, -5.0f},
        {"up, already at the top", Lines::MultiNewline, true, -5.0f, -5.0f},
        {"one line: no scroll", Lines::Single, false, 0.0f, 0.0f},
    };
    GameObject& viewport = MakeObject("Viewport", m_CanvasObject);
    RectOf(viewport).SetSizeDelta(Vector2f(200.0f, 150.0f));
    auto* view = WrapperOf<Api::RectTransform>(RectOf(viewport));
    m_Label->get_rectTransform()->set_anchoredPosition({0.0f, 0.0f});
    // The viewport is centred on the label while the label is still at zero. The cases then shift
    // the label alone, so the viewport's edges stay at 75 and -75 throughout.
    view->set_position(m_Label->get_transform()->get_position());
    m_Field->set_viewport(view);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->m_Lines = c.lines;
        Hold(u"a\nb\nc\nd\ne\nf", 2, 2);
        Lay(m_Label, lines);
        // Five letters with a line feed each, then the f and the marker, make 12 characters. The
        // caret moves take the last character and the last line from these counts.
        m_Label->textInfo->characterCount = 12;
        m_Label->textInfo->lineCount = 6;
        m_Label->get_rectTransform()->set_anchoredPosition({0.0f, c.labelY});
        // Cleared just before the move, so the flag tells whether this move asked for a scrollbar
        // update. It is expected even when the label is already at the top and does not move; one
        // line leaves it alone.
        m_Field->m_ScrollbarDirty = false;
        if (c.up)
            m_Field->MoveCaretPageUp(false);
        else
            m_Field->MoveCaretPageDown(false);
        EXPECT_FLOAT_EQ(m_Label->get_rectTransform()->get_anchoredPosition().y, c.expectedY);
        EXPECT_EQ(m_Field->m_ScrollbarDirty, c.lines != Lines::Single);
    }
}

// From 4 or 5 the caret is on the middle line, so its edges are 3 and 7, while the modifier widens
// the move to the whole text, 0 and 9. With shift the anchor keeps its place and the focus alone
// goes to the edge.
TEST_F(QuilloInputFieldMoveTest, LineAndTextEdgesMoveTheStringPositions)
{
    using Move = void (*)(QLR_InputField*);
    const struct
    {
        const char* name;
        bool raw;
        int32_t at;
        Move move;
        int32_t expectedAnchor;
        int32_t expectedFocus;
    } cases[] = {
        {"line end", true, 4, [](QLR_InputField* f) { f->MoveCaretToLineEnd(false, false); }, 7, 7},
        {"line start", true, 5, [](QLR_InputField* f) { f->MoveCaretToLineStart(false, false); }, 3, 3},
        {"shift line end", true, 4, [](QLR_InputField* f) { f->MoveCaretToLineEnd(true, false); }, 4, 7},
        {"home with mod", true, 5, [](QLR_InputField* f) { f->MoveCaretToLineStart(false, true); }, 0, 0},
        {"end with mod", true, 5, [](QLR_InputField* f) { f->MoveCaretToLineEnd(false, true); }, 9, 9},
        {"text end", true, 2, [](QLR_InputField* f) { f->MoveCaretToTextEnd(false); }, 9, 9},
        {"shift text start", true, 2, [](QLR_InputField* f) { f->MoveCaretToTextStart(true); }, 2, 0},
        {"laid-out text end", false, 2, [](QLR_InputField* f) { f->MoveCaretToTextEnd(false); }, 9, 9},
        {"laid-out shift text end", false, 2, [](QLR_InputField* f) { f->MoveCaretToTextEnd(true); }, 2, 9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The two ways find the text's end differently: raw editing takes the string's length, the
        // other takes the marker's record, the character count less one. Both come to 9 here.
        m_Field->set_rawIndexEditing(c.raw);
        HoldLines(c.at, c.at);
        c.move(m_Field);
        Expect(c.expectedAnchor, c.expectedFocus);
    }
}
} // namespace QLR_InputFieldKeysTests

namespace QLR_InputFieldKeysTests
{
using Managed::InputFieldStandIns::g_CopyBuffer;
using Managed::InputFieldStandIns::g_Keyboard;
using Managed::QuilloInputFieldTests::Log;

// These are bits of the event's modifiers, so a case can join them: kControl | kShift is 3.
constexpr int32_t kShift = 1;
constexpr int32_t kControl = 2;
constexpr int32_t kCommand = 8;

// Puts a key press on the same queue that HandleSelectedUpdate and PopEvent read. Nothing is
// handled until one of them runs, so a test can queue several keys and see which are left.
void QueueKey(int32_t keyCode, char16_t character, int32_t modifiers)
{
    GUIEvent key;
    key.type = GUIEvent::kKeyDown;
    key.keyCode = static_cast<uint16_t>(keyCode);
    key.character = character;
    key.modifiers = modifiers;
    GetGUIEventManager().QueueEvent(key);
}

// Each key goes straight to HandleKey, so its result can be read without the edit being ended by
// the caller. Copy and cut from a Secure field leave the clipboard empty, yet the cut still
// removes the selected b.
TEST_F(QuilloInputFieldTest, TheKeyTableEditsMovesCopiesAndFinishes)
{
    const struct
    {
        const char* name;
        // The platform decides which modifier makes a shortcut: on platform 0 it is command, so
        // control with a types the letter there. On kDesktop it is control, and adding shift turns
        // the shortcut back into typing.
        int32_t platform;
        Lines lines;
        Entry entry;
        int32_t key;
        // What goes in can differ from what arrives: on many lines u'\r' is stored as a line feed,
        // and character 3 is stored as a line feed too. A tab or a plain line feed is dropped on
        // one line.
        char16_t character;
        int32_t modifiers;
        std::u16string after;
        std::u16string clipboard;
        // 1 means the key finishes the edit and 0 that it goes on. Return gives 1 on one line and
        // in MultiSubmit, but 0 in MultiNewline, where it breaks the line.
        int32_t result;
    } cases[] = {
        {"backspace", kDesktop, Lines::Single, Entry::Standard, 8, 0, 0, u"bb", u"", 0},
        {"delete", kDesktop, Lines::Single, Entry::Standard, 127, 0, 0, u"ab", u"", 0}, // the caret stands at 1
        {"return finishes", kDesktop, Lines::Single, Entry::Standard, 13, u'\n', 0, u"abb", u"", 1},
        {"return submits", kDesktop, Lines::MultiSubmit, Entry::Standard, 13, u'\n', 0, u"abb", u"", 1},
        {"keypad enter", kDesktop, Lines::Single, Entry::Standard, 271, u'\n', 0, u"abb", u"", 1},
        {"return breaks the line", kDesktop, Lines::MultiNewline, Entry::Standard, 13, u'\r', 0, u"a\nbb", u"", 0},
        {"escape", kDesktop, Lines::Single, Entry::Standard, 27, 0, 0, u"abb", u"", 1},
        {"copy", kDesktop, Lines::Single, Entry::Standard, 99, u'c', kControl, u"abb", u"b", 0},
        {"copy hides a secret", kDesktop, Lines::Single, Entry::Secure, 99, u'c', kControl, u"abb", u"", 0},
        {"cut", kDesktop, Lines::Single, Entry::Standard, 120, u'x', kControl, u"ab", u"b", 0},
        {"cut hides a secret", kDesktop, Lines::Single, Entry::Secure, 120, u'x', kControl, u"ab", u"", 0},
        {"shift with control types", kDesktop, Lines::Single, Entry::Standard, 97, u'a', kControl | kShift, u"aabb",
         u"", 0},
        {"command on platform 0", 0, Lines::Single, Entry::Standard, 99, u'c', kCommand, u"abb", u"b", 0},
        {"control on platform 0 types", 0, Lines::Single, Entry::Standard, 97, u'a', kControl, u"aabb", u"", 0},
        {"tab on one line", kDesktop, Lines::Single, Entry::Standard, 9, u'\t', 0, u"abb", u"", 0},
        {"line feed on one line", kDesktop, Lines::Single, Entry::Standard, 0, u'\n', 0, u"abb", u"", 0},
        {"end of text on one line", kDesktop, Lines::Single, Entry::Standard, 0, 3, 0, u"a\nbb", u"", 0},
        {"tab on many lines", kDesktop, Lines::MultiNewline, Entry::Standard, 9, u'\t', 0, u"a\tbb", u"", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Platform = c.platform;
        m_Field->m_Lines = c.lines;
        m_Field->m_Entry = c.entry;
        m_Field->m_Cancelled = false;
        // The clipboard is shared by all the cases. Without clearing it, the b copied by one case
        // would still be there when a later one expects nothing to be written.
        g_CopyBuffer.clear();
        // "abb" with the middle b selected (anchor 2, focus 1) for the clipboard keys, else the
        // caret after the a.
        const bool clipboardKey = c.key == 99 || c.key == 120;
        Hold(u"abb", clipboardKey ? 2 : 1, 1);
        QueueKey(c.key, c.character, c.modifiers);
        ASSERT_TRUE(Api::Event::PopEvent(m_Field->m_PendingEvent));
        EXPECT_EQ(m_Field->HandleKey(m_Field->m_PendingEvent), c.result);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(g_CopyBuffer, c.clipboard);
        // Finishing and cancelling are separate: return gives result 1 as escape does, but escape
        // alone sets the flag.
        EXPECT_EQ(m_Field->m_Cancelled, c.key == 27);
    }
}

TEST_F(QuilloInputFieldTest, SelectAllAndPasteKeysOnTheGuiEventPath)
{
    Hold(u"ab", 1, 1);
    // HandleSelectedUpdate takes keys from the queue only while the field is being edited, as the
    // end of this test shows.
    m_Field->m_Editing = true;
    QueueKey(97, u'a', kControl);
    m_Field->HandleSelectedUpdate(nullptr);
    EXPECT_EQ(UnitsOf(m_Field->get_selectedText()), u"ab");
    // The paste replaces the selected ab, and the control character at its end is filtered out, so
    // ba remains with the caret behind it.
    g_CopyBuffer = u"ba\x01";
    QueueKey(118, u'v', kControl);
    m_Field->HandleSelectedUpdate(nullptr);
    EXPECT_EQ(Text(), u"ba");
    EXPECT_EQ(LabelText(), std::u16string(u"ba") + kMarker);
    // A key without a character while a composition runs shows the composition.
    g_Composition = u"b";
    // The composition is shown at the caret, after the pasted ba, which gives bab in the label. It
    // does not enter the field's own text, which is still ba further down.
    QueueKey(0, 0, 0);
    m_Field->HandleSelectedUpdate(nullptr);
    EXPECT_EQ(LabelText(), std::u16string(u"bab") + kMarker);
    g_Composition.clear();
    // Not editing: the queue stays.
    m_Field->m_Editing = false;
    // Had this backspace been handled, the text would be b. Popping it afterwards proves that it
    // stayed and also leaves the queue empty.
    QueueKey(8, 0, 0);
    m_Field->HandleSelectedUpdate(nullptr);
    EXPECT_EQ(Text(), u"ba");
    EXPECT_TRUE(Api::Event::PopEvent(m_Field->m_PendingEvent));
}

// The order of the log is what is tested: listeners of submit get the typed abb, and only then is
// the old text put back and reported. Without the revert there is no edited entry and the edit
// ends with abb.
TEST_F(QuilloInputFieldTest, EscapeSubmitsTheEditedTextThenRevertsThenEndsTheEdit)
{
    const struct
    {
        bool revert;
        std::vector<std::u16string> log;
        std::u16string after;
    } cases[] = {
        {true, {u"submit:abb", u"edited:ab", u"end:ab"}, u"ab"},
        {false, {u"submit:abb", u"end:abb"}, u"abb"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.revert);
        m_Field->set_revertOnEscape(c.revert);
        Hold(u"abb", 3, 3);
        m_Field->m_Editing = true;
        // The text an escape goes back to. It differs from the held abb, so a revert can be told
        // from none.
        m_Field->m_TextAtFocus = StringOf(u"ab");
        // Cleared after the setup, so that notifications raised by preparing the case do not
        // count.
        Log().clear();
        QueueKey(27, 0, 0);
        QueueKey(8, 0, 0); // after the finish: left in the queue
        m_Field->HandleSelectedUpdate(nullptr);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Text(), c.after);
        EXPECT_FALSE(m_Field->get_isEditing());
        EXPECT_TRUE(m_Field->get_wasCancelled());
        EXPECT_EQ(m_Field->m_StringAnchor, 0); // reset on exit
        // The pop also removes the backspace, which would otherwise be waiting in the queue when
        // the next case starts.
        EXPECT_TRUE(Api::Event::PopEvent(m_Field->m_PendingEvent));
    }
}

// A frame passes the keyboard's text through the field's rules and writes the outcome back to the
// keyboard. Under a limit of 4, 12a345 loses the a as no digit and then the 5 as one too many,
// leaving 1234 in both.
TEST_F(QuilloInputFieldTest, TheOnScreenKeyboardsTextPassesTheRulesIntoTheField)
{
    g_Platform = kThisPlayer;
    const struct
    {
        const char* name;
        Kind kind;
        Lines lines;
        // Zero sets no limit. The limit is applied without losing the submit: with 3, abcde is cut
        // to abc, and the line feed after it still ends the edit.
        int32_t limit;
        // A locked field keeps its empty text, and the keyboard's xyz is put back to match it. The
        // edit goes on and nothing is reported.
        bool locked;
        std::u16string typed;
        std::u16string after;
        std::u16string keyboard;
        bool editing;
        // Text that ends in a submit is reported by submit and end, without an edited entry before
        // them.
        std::vector<std::u16string> log;
    } cases[] = {
        {"whole number under a limit",
         Kind::WholeNumber,
         Lines::Single,
         4,
         false,
         u"12a345",
         u"1234",
         u"1234",
         true,
         {u"edited:1234"}},
        {"locked", Kind::Plain, Lines::Single, 0, true, u"xyz", u"", u"", true, {}},
        {"line feed submits",
         Kind::Plain,
         Lines::MultiSubmit,
         0,
         false,
         u"ab\ncd",
         u"ab",
         u"ab",
         false,
         {u"submit:ab", u"end:ab"}},
        {"line feed submits within the limit",
         Kind::Plain,
         Lines::MultiSubmit,
         3,
         false,
         u"abcde\nf",
         u"abc",
         u"abc",
         false,
         {u"submit:abc", u"end:abc"}},
        {"carriage return breaks a line",
         Kind::Plain,
         Lines::MultiNewline,
         0,
         false,
         u"a\rb",
         u"a\nb",
         u"a\nb",
         true,
         {u"edited:a\nb"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->set_contentKind(c.kind);
        m_Field->set_lineMode(c.lines);
        m_Field->set_maxLength(c.limit);
        m_Field->set_locked(c.locked);
        Hold(u"", 0, 0);
        m_Field->OpenKeyboard();
        m_Field->m_Editing = true;
        Log().clear();
        // Set after OpenKeyboard, this stands for what the user typed; the field sees it at the
        // next LateUpdate.
        g_Keyboard.text = c.typed;
        m_Field->LateUpdate();
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(g_Keyboard.text, c.keyboard);
        EXPECT_EQ(m_Field->get_isEditing(), c.editing);
        EXPECT_EQ(Log(), c.log);
        // Cases that do not submit are still editing with a keyboard open, so both are reset by
        // hand before the next case opens its own.
        m_Field->m_Editing = false;
        m_Field->m_Keyboard = nullptr;
    }
    // Typed input through the key path is ignored on this platform.
    m_Field->set_locked(false);
    // The text is still that of the last case, a line feed between a and b, so the appended ab has
    // left no trace.
    m_Field->AppendText(StringOf(u"ab"));
    EXPECT_EQ(Text(), u"a\nb");

    // The validator's text is the field's and the keyboard's: each digit written twice at the end,
    // a refusal leaving its mark.
    m_Field->set_lineMode(Lines::Single);
    m_Field->set_maxLength(0);
    m_Field->set_validator(NewAsset<Managed::QuilloInputFieldTests::DoublingValidator>("validator"));
    // Setting the validator is followed by choosing the rule that uses it. It then turns 1 into
    // 11, x into ? and 2 into 22.
    m_Field->set_characterRule(Rule::Validator);
    Hold(u"", 0, 0);
    m_Field->OpenKeyboard();
    m_Field->m_Editing = true;
    g_Keyboard.text = u"1x2";
    m_Field->LateUpdate();
    EXPECT_EQ(Text(), u"11?22");
    EXPECT_EQ(g_Keyboard.text, u"11?22");
    m_Field->m_Editing = false;
    m_Field->m_Keyboard = nullptr;
}

// The text and the close arrive in the same frame, so the field must take in the text before it
// ends the edit. That is why edited comes first in the log and submit and end already carry ab.
TEST_F(QuilloInputFieldTest, AClosedKeyboardEndsTheEditKeepingItsText)
{
    g_Platform = kThisPlayer;
    Hold(u"", 0, 0);
    m_Field->OpenKeyboard();
    m_Field->m_Editing = true;
    Log().clear();
    g_Keyboard.text = u"ab";
    g_Keyboard.active = false;
    g_Keyboard.status = 1; // done
    m_Field->LateUpdate();
    EXPECT_EQ(Text(), u"ab");
    EXPECT_EQ(Log(), (std::vector<std::u16string>{u"edited:ab", u"submit:ab", u"end:ab"}));
    EXPECT_FALSE(m_Field->get_isEditing());
    EXPECT_FALSE(g_Keyboard.active);

    // Typed on the keyboard, its text keeps to the limit however the keyboard closed.
    m_Field->set_maxLength(3);
    Hold(u"", 0, 0);
    m_Field->OpenKeyboard();
    m_Field->m_Editing = true;
    g_Keyboard.text = u"abcdef";
    g_Keyboard.active = false;
    // Losing focus closes the keyboard without a submit, but the text still goes through the limit
    // of 3, so abcdef becomes abc.
    g_Keyboard.status = 3; // lost focus
    m_Field->LateUpdate();
    EXPECT_EQ(Text(), u"abc");
}

// Done and Return leave the keyboard active until its hide a moment later; a frame in between
// still submits once, and a cancelled or lost keyboard only ends the edit.
TEST_F(QuilloInputFieldTest, AFinishedKeyboardStillActiveSubmitsOnlyWhenDone)
{
    struct Case
    {
        const char* name;
        int32_t status;
        std::vector<std::u16string> log;
    };
    const Case cases[] = {
        {"done", 1, {u"submit:ab", u"end:ab"}},
        {"canceled", 2, {u"end:ab"}},
        {"lost focus", 3, {u"end:ab"}},
    };
    g_Platform = kThisPlayer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hold(u"ab", 2, 2);
        m_Field->OpenKeyboard();
        m_Field->m_Editing = true;
        // The text at focus equals the current one, so going back to it on a cancel would change
        // nothing.
        m_Field->m_TextAtFocus = m_Field->m_Content;
        m_Field->m_Cancelled = false;
        Log().clear();
        // The same text as the field's, so the frame finds no change and the log holds no edited
        // entry.
        g_Keyboard.text = u"ab";
        g_Keyboard.active = true;
        g_Keyboard.status = c.status;
        m_Field->LateUpdate();
        EXPECT_EQ(Log(), c.log);
        EXPECT_FALSE(m_Field->get_isEditing());
        // The next frame finds no keyboard and submits nothing more.
        m_Field->LateUpdate();
        EXPECT_EQ(Log(), c.log);
    }
}
} // namespace QLR_InputFieldKeysTests
