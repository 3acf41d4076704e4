// The input field's editing: the content presets, the stored text and its limit, the character
// filters, key events drained from the engine's GUI event queue, edits in place ended by return and
// escape, the submit of an idle field, and the fuzz seeds.
#include "Managed/UI/UIInputFieldTestFixture.h"

#include <gtest/gtest.h>

namespace UIInputFieldEditingTests
{
using namespace Managed::InputFieldTests;

// Each preset is applied on top of a Custom field, its four settings are compared with the table,
// and then single settings are changed to see which of them turn the kind Custom. The keyboard
// numbers are compared after a cast, so the table holds plain integers.
TEST_F(InputFieldTest, ContentKindsSetTheirPresetsAndOtherSettingsSwitchToCustom)
{
    const struct
    {
        InputContentKind kind;
        LineMode line;
        TextEntryMode entry;
        int32_t keyboard;
        CharFilter filter;
    } cases[] = {
        {InputContentKind::Plain, LineMode::LinesNewlineOnEnter, TextEntryMode::Regular, 0, CharFilter::None},
        {InputContentKind::Autocorrect, LineMode::LinesNewlineOnEnter, TextEntryMode::Autocorrect, 0, CharFilter::None},
        {InputContentKind::Integer, LineMode::OneLine, TextEntryMode::Regular, 4, CharFilter::Integer},
        {InputContentKind::Decimal, LineMode::OneLine, TextEntryMode::Regular, 2, CharFilter::Decimal},
        {InputContentKind::Alphanumeric, LineMode::OneLine, TextEntryMode::Regular, 1, CharFilter::Alphanumeric},
        {InputContentKind::PersonName, LineMode::OneLine, TextEntryMode::Regular, 6, CharFilter::PersonName},
        {InputContentKind::Email, LineMode::OneLine, TextEntryMode::Regular, 7, CharFilter::Email},
        {InputContentKind::Password, LineMode::OneLine, TextEntryMode::Password, 0, CharFilter::None},
        {InputContentKind::Pin, LineMode::OneLine, TextEntryMode::Password, 4, CharFilter::Integer},
    };
    InputField* field = MakeField();
    for (const auto& c : cases)
    {
        // The kind goes to Custom first, then many lines and Password entry are set. A one-line
        // preset must therefore write the line mode itself, and a preset other than the password
        // kinds must write the entry mode. Keyboard and filter carry over from the row before, so
        // Password has to clear what Email left: 7 and the Email filter.
        field->set_contentKind(InputContentKind::Custom);
        field->set_lineMode(LineMode::LinesNewlineOnEnter);
        field->set_entryMode(TextEntryMode::Password);
        field->set_contentKind(c.kind);
        const auto what = static_cast<int32_t>(c.kind);
        EXPECT_EQ(field->get_lineMode(), c.line) << what;
        EXPECT_EQ(field->get_entryMode(), c.entry) << what;
        EXPECT_EQ(static_cast<int32_t>(field->get_keyboardKind()), c.keyboard) << what;
        EXPECT_EQ(field->get_charFilter(), c.filter) << what;
        // Wrapping is not a preset of its own: it follows the line mode, so a one-line field lets
        // its text overflow and a field of many lines wraps it.
        EXPECT_EQ(field->get_textView()->get_horizontalWrap(),
                  c.line == LineMode::OneLine ? Api::UI::HorizontalWrap::Overflow : Api::UI::HorizontalWrap::Wrap)
            << what;
    }

    // A line mode keeps the plain kinds and turns a preset with its own line mode custom; any
    // other setting turns every preset custom and changes nothing else.
    field->set_contentKind(InputContentKind::Autocorrect);
    // Autocorrect counts as one of the plain kinds, so it survives a change of line mode, here
    // from many lines to one.
    field->set_lineMode(LineMode::OneLine);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Autocorrect);
    field->set_contentKind(InputContentKind::Integer);
    // Integer brings its own one-line mode, so another line mode contradicts the preset. The kind
    // becomes Custom while the Integer filter it had set stays in force.
    field->set_lineMode(LineMode::LinesSubmitOnEnter);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Custom);
    EXPECT_EQ(field->get_charFilter(), CharFilter::Integer);
    field->set_contentKind(InputContentKind::Plain);
    field->set_keyboardKind(KeyboardType::EmailAddress);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Custom);
    EXPECT_EQ(field->get_keyboardKind(), KeyboardType::EmailAddress);
}

// Each row sets a text once on a fresh field and expects one stored result and exactly one change
// notice carrying that result. The steps after the table reuse a single field for repeated, null
// and shortened texts and for index clamping.
TEST_F(InputFieldTest, StoredTextIsCleanedFilteredAndCutToTheLimit)
{
    // Whole hands the text to the field with just its filter setting. ByCharacter first calls
    // AcceptEverything on the field, and the rows that come in both forms must store the same text
    // either way.
    enum Path
    {
        Whole,
        ByCharacter
    };
    const struct
    {
        // Shown when a row fails, since several rows differ in nothing but the path or the limit.
        const char* what;
        // Counted in UTF-16 units, with 0 for no limit. In u"ab\U0001F600c" the pair takes two
        // units, so a limit of 3 would fall between its halves and "ab" is stored, while 4 holds
        // the pair exactly. For "12ab34" the limit of 3 takes "12a" before the filter drops the
        // letter, which leaves "12" and not "123".
        int32_t limit;
        CharFilter filter;
        Path path;
        LineMode line;
        // A full string and not a pointer, because the row with the NUL needs its length of 3
        // given explicitly: a plain literal would end at the NUL and never reach the b.
        std::u16string value;
        std::u16string stored;
    } cases[] = {
        {"cut to the limit", 3, CharFilter::None, Whole, LineMode::OneLine, u"abcdef", u"abc"},
        {"the limit counts the characters taken", 3, CharFilter::Integer, Whole, LineMode::OneLine, u"12ab34", u"12"},
        {"one line drops the line breaks", 0, CharFilter::None, Whole, LineMode::OneLine, u"a\nb\rc", u"abc"},
        {"lines keep them", 0, CharFilter::None, Whole, LineMode::LinesNewlineOnEnter, u"a\nb", u"a\nb"},
        {"a NUL is always dropped", 0, CharFilter::None, Whole, LineMode::LinesNewlineOnEnter,
         std::u16string(u"a\0b", 3), u"ab"},
        // A limit between the halves of a pair drops the pair whole, on both paths.
        {"a pair split by the limit", 3, CharFilter::None, Whole, LineMode::OneLine, u"ab\U0001F600c", u"ab"},
        {"a pair split by the limit, by character", 3, CharFilter::None, ByCharacter, LineMode::OneLine,
         u"ab\U0001F600c", u"ab"},
        {"a pair within the limit", 4, CharFilter::None, Whole, LineMode::OneLine, u"ab\U0001F600c", u"ab\U0001F600"},
        {"a pair within the limit, by character", 4, CharFilter::None, ByCharacter, LineMode::OneLine, u"ab\U0001F600c",
         u"ab\U0001F600"},
        {"a limit of one before a pair", 1, CharFilter::None, Whole, LineMode::OneLine, u"\U0001F600", u""},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField();
        field->set_lineMode(c.line);
        field->set_maxLength(c.limit);
        field->set_charFilter(c.filter);
        if (c.path == ByCharacter)
            AcceptEverything(field);
        // The setters above may have reported changes of their own, so the list is emptied right
        // before the one call under test.
        Changes().clear();
        field->set_text(StringOf(c.value));
        EXPECT_EQ(UnitsOf(field->get_text()), c.stored) << c.what;
        // One notice with the cleaned text: the raw value is never reported, and a text that
        // shrinks to nothing still reports the empty string.
        EXPECT_EQ(Changes(), std::vector<std::u16string>{c.stored}) << c.what;
    }

    InputField* field = MakeField();
    field->set_text(StringOf(u"abc"));
    Changes().clear();
    // Setting an equal text again is no change, although StringOf is called anew for it. The
    // comparison is therefore by content.
    field->set_text(StringOf(u"abc"));
    EXPECT_TRUE(Changes().empty()) << "the same text";
    field->set_text(nullptr);
    EXPECT_EQ(UnitsOf(field->get_text()), u"");
    EXPECT_EQ(Changes(), std::vector<std::u16string>{u""}) << "null stores the empty string";

    // Both ends stay within a shorter text; a negative limit is no limit.
    field->set_text(StringOf(u"abcdef"));
    // The selection runs from 2 to 6. Cutting the text to four characters moves just the end, from
    // 6 to 4, as 2 still fits; cutting it to one character moves both to 1.
    field->set_selectionOrigin(2);
    field->set_selectionEnd(6);
    field->set_text(StringOf(u"abcd"));
    EXPECT_EQ(field->get_selectionOrigin(), 2);
    EXPECT_EQ(field->get_selectionEnd(), 4);
    field->set_text(StringOf(u"a"));
    EXPECT_EQ(field->get_selectionOrigin(), 1);
    EXPECT_EQ(field->get_selectionEnd(), 1);
    // A negative limit is stored as 0, so readers of the limit need to handle one form of "no
    // limit" only.
    field->set_maxLength(-4);
    EXPECT_EQ(field->get_maxLength(), 0);
    // The caret is held between 0 and the text length. The text is "a" here, so -3 becomes 0 and 9
    // becomes 1, the place after the last character.
    field->set_cursorIndex(-3);
    EXPECT_EQ(field->get_cursorIndex(), 0);
    field->set_cursorIndex(9);
    EXPECT_EQ(field->get_cursorIndex(), 1);
}

// Characters are typed one after another, so the filter judges each against what was accepted
// before it. A refused character leaves no gap, and the next one is judged as if it had never been
// typed.
TEST_F(InputFieldTest, TypedCharactersPassTheFilters)
{
    const struct
    {
        CharFilter filter;
        // In "ann  lee" the second space is refused because one already stands before it. In
        // "o'ne'x" a second apostrophe is refused, and in "a '" one right after a space. In
        // "-1.2.3" the first point is taken and the second dropped, giving "-1.23".
        std::u16string typed;
        // PersonName changes characters as well as refusing them: a letter at the start or after a
        // space becomes upper case and other letters lower case, so "bLUE sKY" is stored as "Blue
        // Sky".
        std::u16string stored;
    } cases[] = {
        {CharFilter::PersonName, u"bLUE sKY", u"Blue Sky"},
        {CharFilter::PersonName, u"ann  lee", u"Ann Lee"},
        {CharFilter::PersonName, u"o'ne'x", u"O'nex"},
        {CharFilter::PersonName, u"a '", u"A "},
        {CharFilter::Integer, u"-12-3", u"-123"},
        {CharFilter::Integer, u"4.5x", u"45"},
        {CharFilter::Decimal, u"-1.2.3", u"-1.23"},
        {CharFilter::Alphanumeric, u"a-B_9 ", u"aB9"},
        {CharFilter::Email, u"a@b@c", u"a@bc"},
        {CharFilter::Email, u"a..b+x", u"a.b+x"},
        {CharFilter::Email, u".x y", u".xy"},
        {CharFilter::None, u"a-b c", u"a-b c"},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField();
        field->set_charFilter(c.filter);
        Type(field, c.typed);
        // The typed text is narrowed to char for the message, which works because the rows use
        // ASCII only.
        EXPECT_EQ(UnitsOf(field->get_text()), c.stored)
            << static_cast<int32_t>(c.filter) << " " << std::string(c.typed.begin(), c.typed.end());
        // The caret advances by the characters stored, not by those typed: after "a-B_9 " it
        // stands at 3, behind "aB9".
        EXPECT_EQ(field->get_cursorIndex(), static_cast<int32_t>(c.stored.size()));
    }

    // A digit in front of a leading minus is refused unless the minus is selected.
    InputField* field = MakeField();
    field->set_charFilter(CharFilter::Integer);
    field->set_text(StringOf(u"-5"));
    // With the caret at 0 an accepted 3 would give "3-5", which is no integer.
    field->set_cursorIndex(0);
    Type(field, u"3");
    EXPECT_EQ(UnitsOf(field->get_text()), u"-5");
    // The origin at 2 and the end at 0 select the whole "-5", backwards. The typed 3 replaces the
    // minus too, so it is accepted and becomes the entire text.
    field->set_selectionOrigin(2);
    field->set_selectionEnd(0);
    Type(field, u"3");
    EXPECT_EQ(UnitsOf(field->get_text()), u"3");
}

// The steps build on each other: text, caret and copy buffer left by one key are the starting
// point of the next, so a step inserted in between shifts the expected values after it.
TEST_F(InputFieldTest, KeysEditMoveAndUseTheCopyBuffer)
{
    InputField* field = MakeField();
    field->set_text(StringOf(u"one two"));

    field->set_cursorIndex(0);
    // Emptied after the text was set, so that the list can show that a backspace with nothing
    // before the caret reports no change.
    Changes().clear();
    Press(field, 8);
    EXPECT_TRUE(Changes().empty()) << "backspace at the start";
    // This key removes the character after the caret, so "one two" loses its o while the caret
    // stays at 0.
    Press(field, 127);
    EXPECT_EQ(UnitsOf(field->get_text()), u"ne two");
    Press(field, 279, 0, kShift);
    EXPECT_EQ(field->get_selectionOrigin(), 0);
    EXPECT_EQ(field->get_selectionEnd(), 6) << "shift+End extends";
    Press(field, 99, u'c', kControl);
    EXPECT_EQ(g_CopyBuffer, u"ne two");
    Press(field, 276);
    EXPECT_EQ(field->get_cursorIndex(), 0) << "left without shift collapses to the start";
    // The caret moves from 0 past "ne" and the space, which puts it at 3, the start of "two".
    Press(field, 275, 0, kControl);
    EXPECT_EQ(field->get_cursorIndex(), 3) << "a word to the right";
    Press(field, 276, 0, kControl);
    EXPECT_EQ(field->get_cursorIndex(), 0) << "a word to the left";

    // The buffer holds a control character between two letters. Pasting at 0 inserts just the X
    // and the Y, which makes the text eight characters long.
    g_CopyBuffer = u"X\x01Y";
    Press(field, 118, u'v', kControl);
    EXPECT_EQ(UnitsOf(field->get_text()), u"XYne two") << "pasted without control characters";
    Press(field, 97, u'a', kControl);
    // Select all puts the origin at the end of the text and the moving end at 0, so the selection
    // runs backwards.
    EXPECT_EQ(field->get_selectionOrigin(), 8);
    EXPECT_EQ(field->get_selectionEnd(), 0);
    // Everything is still selected from the step before, so the typed letter replaces the whole
    // text.
    Press(field, 97, u'a', kControl | kShift);
    EXPECT_EQ(UnitsOf(field->get_text()), u"a") << "control with shift types the character";

    // A password field copies and cuts the empty string, and the cut still deletes.
    field->set_contentKind(InputContentKind::Password);
    field->set_text(StringOf(u"secret"));
    // A marker in the buffer shows that the copy really wrote the empty string and did not just
    // leave the buffer alone. It is put back before the cut for the same reason.
    g_CopyBuffer = u"before";
    field->set_selectionOrigin(0);
    field->set_selectionEnd(3);
    Press(field, 99, u'c', kControl);
    EXPECT_EQ(g_CopyBuffer, u"");
    g_CopyBuffer = u"before";
    Press(field, 120, u'x', kControl);
    EXPECT_EQ(g_CopyBuffer, u"");
    // The cut removed the selected "sec" even though nothing of it reached the buffer.
    EXPECT_EQ(UnitsOf(field->get_text()), u"ret");

    // One line ignores tabs and line feeds and types an end-of-text as a line feed.
    field->set_contentKind(InputContentKind::Plain);
    field->set_text(StringOf(u""));
    Type(field, u"\t\n\r");
    EXPECT_EQ(UnitsOf(field->get_text()), u"");
    Type(field, u"\x03");
    EXPECT_EQ(UnitsOf(field->get_text()), u"\n");

    // Read-only refuses every edit.
    field->set_isReadOnly(true);
    Type(field, u"z");
    Press(field, 8);
    EXPECT_EQ(UnitsOf(field->get_text()), u"\n");
}

// The separators are the field's static wordSeparators, where compiled code finds them by name:
// a word-wise move right stops after each of them, and one left from the end starts after it.
TEST_F(InputFieldTest, WordMovesStopAfterEachOfTheNamedSeparators)
{
    // The class is initialised before its static field is read, since the pointer behind the
    // static address is expected to be set by then.
    torvic_class_init(TorvicClassOf<InputField>());
    // The lookup is by name, so renaming the field breaks this test and any other code that finds
    // it the same way.
    const TorvicField* named = torvic_class_get_field_from_name(TorvicClassOf<InputField>(), "wordSeparators");
    ASSERT_NE(named, nullptr);
    // The static address is where the array pointer is stored, not the array itself, hence the
    // extra dereference.
    auto* separators = *static_cast<TorvicArrayOf<char16_t>**>(named->staticAddress);
    ASSERT_NE(separators, nullptr);
    // The loop below runs over whatever the array holds, so the count is pinned here; an emptied
    // array would otherwise pass without a single check.
    ASSERT_EQ(TorvicArrayLength(separators), 6);

    InputField* field = MakeField();
    // Line breaks stay in the text only in a multi-line field.
    field->set_lineMode(LineMode::LinesNewlineOnEnter);
    for (int32_t i = 0; i < TorvicArrayLength(separators); ++i)
    {
        const char16_t separator = TorvicArrayAt(separators, i);
        // The separator sits at index 2 between two-letter words, and the text is five long. Both
        // moves must therefore meet at 3: from 0 to the right and from 5 to the left.
        field->set_text(StringOf(std::u16string(u"ab") + separator + u"cd"));
        field->set_cursorIndex(0);
        Press(field, 275, 0, kControl);
        EXPECT_EQ(field->get_cursorIndex(), 3) << "right past separator " << int(separator);
        field->set_cursorIndex(5);
        Press(field, 276, 0, kControl);
        EXPECT_EQ(field->get_cursorIndex(), 3) << "left to after separator " << int(separator);
    }
}

// In "ab\ncdef\ng" the lines start at 0, 3 and 8, and the text ends at 9. From 5, column 2 of the
// middle line, up lands on 2, just before the line feed, and down would pass the single g, so it
// stops at 9.
TEST_F(InputFieldTest, UpAndDownKeepTheColumnAcrossLines)
{
    const struct
    {
        LineMode line;
        int32_t key;
        int32_t from;
        int32_t to;
    } cases[] = {
        {LineMode::LinesNewlineOnEnter, 273, 5, 2}, // to the end of a shorter line above
        {LineMode::LinesNewlineOnEnter, 274, 5, 9}, // to the end of a shorter line below
        {LineMode::LinesNewlineOnEnter, 274, 1, 4}, // the same column
        {LineMode::LinesNewlineOnEnter, 273, 1, 0}, // the first line goes to the start
        {LineMode::LinesNewlineOnEnter, 274, 8, 9}, // the last line goes to the end
        {LineMode::OneLine, 273, 5, 0},
        {LineMode::OneLine, 274, 2, 7},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField();
        field->set_lineMode(c.line);
        // A one-line field has no line above or below, so there up goes to the start and down to
        // 7, the end of "abcdefg".
        field->set_text(StringOf(c.line == LineMode::OneLine ? u"abcdefg" : u"ab\ncdef\ng"));
        field->set_cursorIndex(c.from);
        Press(field, c.key);
        EXPECT_EQ(field->get_cursorIndex(), c.to) << c.key << " from " << c.from;
        EXPECT_EQ(field->get_selectionOrigin(), c.to) << "without shift both ends move";
    }
}

// The shown lines start at 0, 3 and 6 and the text ends at 8. From 4, before the d, up finds the b
// at 1 and down the f at 7.
TEST_F(InputFieldTest, UpAndDownFollowTheWrappedLinesOfTheShownText)
{
    // Wrapped at 30 units, "ab cd ef" shows as "ab ", "cd ", "ef": no line feed separates them.
    const struct
    {
        int32_t key;
        int32_t modifiers;
        // For the row from 2 down, the end of the middle line is 5, before its trailing space,
        // because 6 already belongs to the line "ef".
        int32_t from;
        int32_t to;
        // Equal to the target without shift, where both ends move together, and equal to the
        // starting index with shift, where the origin stays behind.
        int32_t origin;
    } cases[] = {
        {273, 0, 4, 1, 1},      // the character at the same x on the line above
        {274, 0, 4, 7, 7},      // and below
        {273, 0, 6, 3, 3},      // from a line's start to the start of the one above
        {274, 0, 2, 5, 5},      // right of every character below: that line's end
        {273, 0, 8, 5, 5},      // from the end of the text
        {273, 0, 2, 0, 0},      // the first line goes to the start
        {274, 0, 7, 8, 8},      // the last line goes to the end
        {274, kShift, 1, 4, 1}, // shift moves the focus end only
        {273, kShift, 7, 4, 7},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField(30.0f, 100.0f);
        // The mode of many lines is what turns wrapping on; in a one-line field the narrow width
        // would not break the text.
        field->set_lineMode(LineMode::LinesNewlineOnEnter);
        field->set_text(StringOf(u"ab cd ef"));
        // The indices in the table hold only for breaks at 3 and 6, so a different line count
        // stops the test before they are compared with anything.
        ASSERT_EQ(field->displayGenerator->get_lineCount(), 3) << "the text did not wrap into three lines";
        field->set_cursorIndex(c.from);
        Press(field, c.key, 0, c.modifiers);
        EXPECT_EQ(field->get_cursorIndex(), c.to) << c.key << " from " << c.from;
        EXPECT_EQ(field->get_selectionOrigin(), c.origin) << c.key << " from " << c.from;
    }
}

// Two bounds on typing: the cap is checked against the length before a character is added, the
// limit against the length it would reach. A paste runs through both character by character.
TEST_F(InputFieldTest, TypingStopsPastTheCapAndAtTheLimit)
{
    // Pasted, so no glyphs are asked for; without a view nothing is generated for the long text.
    InputField* field = MakeField();
    field->set_textView(nullptr);
    // Exactly at the cap, so the b is still taken and makes the text one longer; the c then meets
    // a text past the cap and is refused.
    field->set_text(StringOf(std::u16string(InputField::kTypingCap, u'a')));
    field->MoveToEnd(false);
    g_CopyBuffer = u"bc";
    Press(field, 118, u'v', kControl);
    EXPECT_EQ(field->get_text()->length, InputField::kTypingCap + 1) << "typed while not longer than the cap";
    field->set_text(StringOf(u"ab"));
    // The limit of 3 leaves room for one character after "ab", so of the pasted "bc" just the b
    // fits.
    field->set_maxLength(3);
    field->MoveToEnd(false);
    Press(field, 118, u'v', kControl);
    EXPECT_EQ(UnitsOf(field->get_text()), u"abb");
}

// The queue holds two letters and an ending key, and a single update call must drain it in order.
// Since the whole text is selected at the start, the x replaces "start" and the y follows it,
// giving "xy" before the last key counts.
TEST_F(InputFieldTest, ReturnAndEscapeEndAnEditInPlace)
{
    const struct
    {
        LineMode line;
        int32_t key;
        // False only for the field of many lines that takes Return as a new line. It stores the
        // queued carriage return as a line feed and goes on editing.
        bool ends;
        bool cancelled;
        std::u16string stored;
    } cases[] = {
        {LineMode::OneLine, 13, true, false, u"xy"},
        {LineMode::LinesSubmitOnEnter, 271, true, false, u"xy"},
        {LineMode::LinesNewlineOnEnter, 13, false, false, u"xy\n"},
        {LineMode::OneLine, 27, true, true, u"start"},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField();
        field->set_text(StringOf(u"start"));
        field->set_lineMode(c.line);
        StartEditing(field);
        EXPECT_EQ(field->get_selectionOrigin(), 5) << "in place the whole text is selected";
        EXPECT_EQ(field->get_selectionEnd(), 0);
        // Emptied before the keys, so that the size checked below counts only an end caused by
        // them.
        Ends().clear();
        QueueKey(0, u'x');
        QueueKey(0, u'y');
        // The escape row queues no character with its key, while the Return rows carry a carriage
        // return.
        QueueKey(c.key, c.key == 27 ? 0 : u'\r');
        field->HandleSelectedUpdate(nullptr);
        EXPECT_EQ(field->get_isEditing(), !c.ends) << c.key;
        EXPECT_EQ(field->get_cancelled(), c.cancelled) << c.key;
        EXPECT_EQ(UnitsOf(field->get_text()), c.stored) << c.key;
        EXPECT_EQ(Ends().size(), c.ends ? 1u : 0u) << c.key;
        // Calling back() on an empty list is undefined, so the reported text is read only where an
        // end is expected.
        if (c.ends)
        {
            EXPECT_EQ(Ends().back(), c.stored);
        }
        // Deselecting also closes the edit that the new-line row leaves open, so each row starts
        // with nothing selected.
        m_System->SelectObject(nullptr);
    }
}

// A submit only notes a request, and the next late update carries it out, which is why the field
// is not yet editing right after the submit.
TEST_F(InputFieldTest, SubmitStartsAnIdleFieldOnTheNextFrame)
{
    InputField* field = MakeField();
    field->set_text(StringOf(u"abc"));
    field->HandleSubmit(nullptr);
    EXPECT_FALSE(field->get_isEditing());
    field->LateUpdate();
    EXPECT_TRUE(field->get_isEditing());
    // Starting again would select the whole "abc" and put the origin at 3, so an origin still at 1
    // shows that the second submit was ignored.
    field->set_selectionOrigin(1);
    field->HandleSubmit(nullptr);
    field->LateUpdate();
    EXPECT_EQ(field->get_selectionOrigin(), 1) << "an editing field does not start again";

    // A field whose canvas groups forbid interaction starts no edit by submit or request.
    InputField* forbidden = MakeField();
    // Both ways of requesting an edit check this on their own, so both are tried before the one
    // late update.
    forbidden->parentGroupsAllow = false;
    forbidden->HandleSubmit(nullptr);
    forbidden->StartEditing();
    forbidden->LateUpdate();
    EXPECT_FALSE(forbidden->get_isEditing());
}

// Each seed is a script of bytes that sets up a field and acts on it; running it must report no
// broken rule. The last part breaks the rules on purpose to show that the checks notice.
TEST_F(InputFieldTest, FuzzSeedsRunWithinTheRules)
{
    using Managed::InputFieldFuzz::Script;
    namespace Fuzz = Managed::InputFieldFuzz;
    // Key indices into the fuzz target's key table.
    enum : uint16_t
    {
        // These must match the order of the key table in the fuzz target. An entry inserted there
        // would silently make the seeds press other keys.
        kBackspaceKey = 0,
        kCopyKey = 5,
        kCutKey = 7,
        kUpKey = 10,
        kReturnKey = 12,
        kCharacter = 15,
    };
    // One code point but two UTF-16 units, so a limit of 3 after "ab" falls in its middle.
    const std::u16string pair = u"\U0001F600";
    const struct
    {
        const char* name;
        Script script;
    } seeds[] = {
        {"integer-typed", Script(2, 0, 0, 0, 0).Key(kCharacter, u'1').Key(kCharacter, u'a').Key(kCharacter, u'-')},
        {"limit-cuts-a-pair", Script(0, 0, 0, 3, 0).Text(u"ab" + pair + u"c")},
        {"by-character-limit", Script(9, 1, 0, 3, 0).Text(u"12ab34")},
        {"person-name-pasted", Script(5, 0, 0, 0, 0).Paste(u"bLUE  sKY'o'")},
        {"email-pasted", Script(6, 0, 0, 0, 0).Paste(u"a@b@c..d")},
        {"decimal-selection", Script(3, 0, 0, 0, 0).Text(u"-1.5").Select(0, 2).Key(kCharacter, u'.')},
        {"lines-up-and-back", Script(0, 0, 2, 0, 0).Text(u"ab\ncd").Select(4, 4).Key(kUpKey, 0).Key(kBackspaceKey, 0)},
        {"password-copy-cut",
         Script(7, 0, 0, 0, 0).Text(u"secret").Select(0, 3).Key(kCopyKey, u'c', 2).Key(kCutKey, u'x', 2)},
        {"queued-return", Script(0, 0, 0, 0, 0).Queued({{kCharacter, u'z'}, {kReturnKey, u'\r'}})},
        {"keyboard-integer", Script(2, 0, 0, 0, Fuzz::kOnKeyboard).KeyboardText(u"1a2")},
        {"keyboard-limit-cuts-a-pair", Script(0, 0, 0, 3, Fuzz::kOnKeyboard).KeyboardText(u"ab" + pair)},
        {"keyboard-cancel", Script(0, 0, 0, 0, Fuzz::kOnKeyboard).KeyboardText(u"x").KeyboardState(2, 0, 0)},
        {"keyboard-line-feed-submits", Script(0, 0, 1, 0, Fuzz::kOnKeyboard).KeyboardText(u"ab\ncd")},
        {"keyboard-read-only", Script(0, 0, 0, 0, Fuzz::kOnKeyboard | Fuzz::kReadOnly).KeyboardText(u"zz")},
        {"keyboard-selection",
         Script(0, 0, 0, 0, Fuzz::kOnKeyboard | Fuzz::kKeyboardSelection).KeyboardText(u"abc").KeyboardState(0, 1, -5)},
    };
    // Null when the variable is not set. The seeds then run without being written anywhere.
    const char* seedFolder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    for (const auto& seed : seeds)
    {
        if (seedFolder != nullptr)
            seed.script.Write(seedFolder, seed.name);
        InputField* field = MakeField();
        const char* fault = Fuzz::Run(field, seed.script.bytes.data(), seed.script.bytes.size());
        // Run returns null when no rule was broken. The message replaces a null by an empty
        // string, because streaming a null character pointer is undefined.
        EXPECT_EQ(fault, nullptr) << seed.name << ": " << (fault != nullptr ? fault : "");
    }

    // The checks see a broken rule.
    InputField* field = MakeField();
    field->set_text(StringOf(u"abc"));
    // Written directly, because the setter would clamp the value to 3, the length of "abc", and
    // the broken state could not arise.
    field->focusIndex = 4;
    EXPECT_STREQ(Fuzz::Fault(field, 0, CharFilter::None), "a selection end outside the text");
    // Put back inside the text, so that the next check reports the limit and not the selection
    // again: three characters against a limit of 2.
    field->focusIndex = 0;
    EXPECT_STREQ(Fuzz::Fault(field, 2, CharFilter::None), "longer than the limit");
    EXPECT_STREQ(Fuzz::Fault(field, 0, CharFilter::Integer), "a character the filter refuses");
    // The first half of a pair with no second half after it is not valid UTF-16.
    EXPECT_FALSE(Fuzz::WellFormed(u"a\xD83D"));
    EXPECT_TRUE(Fuzz::WellFormed(pair));
}
} // namespace UIInputFieldEditingTests
