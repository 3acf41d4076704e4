// The input field on a stand-in on-screen keyboard: the composition cursor, filtered keyboard edits,
// cuts that keep pairs, line feeds, read-only fields and the keyboard closing.
#include "Managed/UI/UIInputFieldTestFixture.h"

#include <gtest/gtest.h>

namespace UIInputFieldKeyboardTests
{
using namespace Managed::InputFieldTests;

// Redrawing the caret must also report its place to the input source, with y measured from the
// other edge of the screen than the line's top.
TEST_F(InputFieldTest, TheCaretTellsTheInputSourceWhereTheCompositionGoes)
{
    InputField* field = MakeField(200.0f);
    field->set_text(StringOf(u"abcd"));
    StartEditing(field);
    field->set_cursorIndex(2);
    // A position the caret cannot produce here, so the values read back must have been written by
    // the redraw.
    Api::Input::set_compositionCursorPos({-1.0f, -1.0f});
    field->RequestCaretRedraw();
    Run();
    const Api::Vector2 placed = Api::Input::get_compositionCursorPos();
    // The centred 200 wide view starts its glyphs at -100.
    EXPECT_FLOAT_EQ(placed.x, -100.0f + 2 * kGlyphAdvance);
    const float top = field->get_textView()->get_generator()->get_lines()->get_Item(0).topY;
    EXPECT_FLOAT_EQ(placed.y, static_cast<float>(Api::Screen::get_height()) - top);
    EXPECT_NE(top, 0.0f) << "the line's top is part of the result";
}

// Follows one edit from selection to cancel: the keyboard opens a frame late, its text is filtered
// and written back, and closing it ends the edit.
TEST_F(InputFieldTest, KeyboardEditsAreFilteredAndEndTheEditWhenClosed)
{
    // With this platform the field opens the on-screen keyboard instead of editing in place. The
    // other keyboard tests set it for the same reason.
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_contentKind(InputContentKind::Integer);
    field->set_text(StringOf(u"7"));
    m_System->SelectObject(field->get_gameObject());
    EXPECT_EQ(g_Keyboard.opened, 0) << "one frame later";
    field->LateUpdate();
    ASSERT_EQ(g_Keyboard.opened, 1);
    EXPECT_EQ(g_Keyboard.text, u"7");
    EXPECT_EQ(field->get_selectionOrigin(), 1) << "the caret at the end";
    EXPECT_EQ(field->get_selectionEnd(), 1);

    // In-place typing goes through the keyboard instead.
    Type(field, u"9");
    EXPECT_EQ(UnitsOf(field->get_text()), u"7");

    Changes().clear();
    g_Keyboard.text = u"1a2";
    field->LateUpdate();
    EXPECT_EQ(UnitsOf(field->get_text()), u"12");
    EXPECT_EQ(g_Keyboard.text, u"12") << "set back on the keyboard";
    EXPECT_EQ(Changes(), std::vector<std::u16string>{u"12"});

    // A cancel takes over the keyboard's text, then restores the text from before the edit.
    Changes().clear();
    g_Keyboard.text = u"345";
    // The status is set together with a new text, so a single late update has to take over the
    // text, mark the cancel and finish the edit.
    g_Keyboard.status = 2;
    field->LateUpdate();
    EXPECT_FALSE(field->get_isEditing());
    EXPECT_TRUE(field->get_cancelled());
    // The order matters: "345" is stored first and "7" restored after it, while the end is
    // reported once and with the restored text.
    EXPECT_EQ(Changes(), (std::vector<std::u16string>{u"345", u"7"}));
    EXPECT_EQ(Ends(), std::vector<std::u16string>{u"7"});
    EXPECT_FALSE(g_Keyboard.active);
}

// The pair takes two units, so "ab" with the pair is four long, and a limit of 3 leaves "ab". With
// just one letter before it the pair ends exactly at 3 and stays.
TEST_F(InputFieldTest, KeyboardTextIsCutWithoutSplittingAPair)
{
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_maxLength(3);
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    ASSERT_EQ(g_Keyboard.opened, 1);
    g_Keyboard.text = u"ab\U0001F600";
    field->LateUpdate();
    EXPECT_EQ(UnitsOf(field->get_text()), u"ab");
    EXPECT_EQ(g_Keyboard.text, u"ab");
    g_Keyboard.text = u"a\U0001F600";
    field->LateUpdate();
    EXPECT_EQ(UnitsOf(field->get_text()), u"a\U0001F600");
}

// The stored limit decides whether the keyboard is told, but it is told the value passed in. So -4
// against a stored 0 sends nothing, while -2 against a stored 5 stores 0 and sends -2.
TEST_F(InputFieldTest, TheKeyboardIsGivenTheLimitAsSetOnlyWhenTheStoredLimitChanges)
{
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    ASSERT_EQ(g_Keyboard.opened, 1);
    ASSERT_EQ(g_Keyboard.characterLimit, 0);
    field->set_maxLength(-4);
    EXPECT_EQ(g_Keyboard.characterLimit, 0) << "a negative limit is no limit, which is no change";
    field->set_maxLength(5);
    EXPECT_EQ(g_Keyboard.characterLimit, 5);
    field->set_maxLength(-2);
    EXPECT_EQ(field->get_maxLength(), 0);
    EXPECT_EQ(g_Keyboard.characterLimit, -2) << "the keyboard takes the value as set";
}

// Three ways out of the usual flow: a line feed that submits, a read-only field that puts its own
// text back on the keyboard, and disabling, which ends an open edit.
TEST_F(InputFieldTest, KeyboardLineFeedsReadOnlyAndDisablingEndOrRevert)
{
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_lineMode(LineMode::LinesSubmitOnEnter);
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    field->set_maxLength(3);
    // Reading stops at the line feed, so "ef" is never looked at, and "abcd" is then cut to the
    // limit of 3.
    g_Keyboard.text = u"abcd\nef";
    field->LateUpdate();
    EXPECT_FALSE(field->get_isEditing()) << "a line feed submits";
    EXPECT_EQ(g_Keyboard.text, u"abc") << "the text before it, within the limit";
    EXPECT_EQ(Ends(), std::vector<std::u16string>{u"abc"});

    InputField* readOnly = MakeField();
    readOnly->set_text(StringOf(u"fixed"));
    readOnly->set_isReadOnly(true);
    m_System->SelectObject(readOnly->get_gameObject());
    readOnly->LateUpdate();
    g_Keyboard.text = u"changed";
    readOnly->LateUpdate();
    EXPECT_EQ(g_Keyboard.text, u"fixed");
    EXPECT_EQ(UnitsOf(readOnly->get_text()), u"fixed");

    Ends().clear();
    // A read-only field can be edited in the sense of having an open keyboard, so disabling it
    // must still report the end with the unchanged text.
    readOnly->set_enabled(false);
    EXPECT_FALSE(readOnly->get_isEditing());
    EXPECT_EQ(Ends(), std::vector<std::u16string>{u"fixed"});
}

TEST_F(InputFieldTest, AKeyboardLineFeedLeavesBothEndsWithinTheShortenedText)
{
    // Without its text view the end of the edit does not reset the ends.
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_lineMode(LineMode::LinesSubmitOnEnter);
    field->set_text(StringOf(u"abcdef"));
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    // The caret has to stand at 6 beforehand, or the shorter text would not push it out of range
    // and the test would show nothing.
    ASSERT_EQ(field->get_cursorIndex(), 6);
    // FinishEditing now skips the part that sets both ends to 0, so the 2 expected below can only
    // come from clamping 6 to the length of "ab".
    Api::Object::DestroyImmediate(field->get_textView());
    g_Keyboard.text = u"ab\ncd";
    field->LateUpdate();
    EXPECT_FALSE(field->get_isEditing());
    EXPECT_EQ(UnitsOf(field->get_text()), u"ab");
    EXPECT_EQ(field->get_selectionOrigin(), 2);
    EXPECT_EQ(field->get_selectionEnd(), 2);
}

TEST_F(InputFieldTest, AShorterKeyboardTextLeavesBothEndsWithinIt)
{
    // The keyboard's selection already reads where the ends are, so it moves neither.
    g_Platform = kThisPlayer;
    InputField* field = MakeField();
    field->set_text(StringOf(u"abcd"));
    m_System->SelectObject(field->get_gameObject());
    field->LateUpdate();
    g_Keyboard.canGetSelection = true;
    // A caret behind the fourth character, where both ends of the field already stand.
    g_Keyboard.selectionStart = 4;
    g_Keyboard.selectionLength = 0;
    field->LateUpdate();
    ASSERT_EQ(field->get_cursorIndex(), 4);
    // The keyboard still reports 4 for a text of one character. Both ends must come out as 1, the
    // length of the new text.
    g_Keyboard.text = u"a";
    field->LateUpdate();
    EXPECT_EQ(UnitsOf(field->get_text()), u"a");
    EXPECT_EQ(field->get_selectionOrigin(), 1);
    EXPECT_EQ(field->get_selectionEnd(), 1);
}
} // namespace UIInputFieldKeyboardTests
