// The rich-text input field's editing: the content kinds and set-if-changed rules, the code setter,
// the character rules, the limit, raw and laid-out deletes, the label text with mask, composition and
// end marker, the position conversions and word starts, the scrollbar range and the blink phase.
#include "Managed/Quillo/QLR_InputFieldTestFixture.h"

#include <gtest/gtest.h>

namespace QLR_InputFieldEditingTests
{
using namespace Managed::QuilloInputFieldTests;

TEST_F(QuilloInputFieldTest, ConstructionSetsTheDefaultsAndTheSevenEvents)
{
    QLR_InputField* f = m_Field;
    EXPECT_EQ(f->m_WheelSensitivity, 1.0f);
    EXPECT_EQ(f->m_MaskChar, u'*');
    EXPECT_EQ(f->m_FontSize, 14.0f);
    EXPECT_EQ(f->m_BlinkRate, 0.85f);
    EXPECT_EQ(f->m_CaretThickness, 1);
    EXPECT_EQ(f->m_DoubleClickWindow, 0.5f);
    EXPECT_TRUE(f->m_ParseTags && f->m_SelectAllOnFocus && f->m_ResetOnExit && f->m_RevertOnEscape &&
                f->m_RawIndexEditing);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(UnitsOf(f->get_pattern()), u"");
    EXPECT_FLOAT_EQ(f->m_HighlightTint.g, 206.0f / 255.0f);
    // Besides the public events the loop takes in m_PendingEvent. The cast to void* is needed
    // because the fields have different pointer types and the list must have one.
    for (void* event : {static_cast<void*>(f->m_OnEditEnd), static_cast<void*>(f->m_OnSubmitText),
                        static_cast<void*>(f->m_OnFocusGained), static_cast<void*>(f->m_OnFocusLost),
                        static_cast<void*>(f->m_OnSelectionShown), static_cast<void*>(f->m_OnSelectionCleared),
                        static_cast<void*>(f->m_OnTextEdited), static_cast<void*>(f->m_PendingEvent)})
        EXPECT_NE(event, nullptr);
    EXPECT_EQ(TorvicArrayLength(QLR_InputField::s_WordSeparators), 6);
}

TEST_F(QuilloInputFieldTest, EnablingTheFieldKeepsItsLabelFromBeingCulledByMasks)
{
    // The flag is cleared first, so a true value after OnEnable can only have been set by enabling
    // the field.
    m_Label->set_ignoreRectMaskCulling(false);
    // Reset after the setter above, so that whatever the setter did to this mark is not mistaken
    // for the work of OnEnable.
    m_Label->propertiesChanged = false;
    m_Field->OnEnable();
    EXPECT_TRUE(m_Label->ignoreMaskCulling);
    EXPECT_TRUE(m_Label->propertiesChanged);
    m_Field->OnDisable();
    // The caret the enable made for the label.
    if (m_Field->m_CaretRenderer != nullptr)
        Api::Object::DestroyImmediate(m_Field->m_CaretRenderer->get_gameObject(), false);
}

TEST_F(QuilloInputFieldTest, ContentKindsApplyTheirRowOfTheTable)
{
    // A false in the single column means the row leaves the line mode alone, not that it selects a
    // multi-line mode: the loop puts the field in MultiNewline first and expects to find it there.
    const struct
    {
        Kind kind;
        bool single;
        Entry entry;
        Layout layout;
        Rule rule;
    } cases[] = {
        {Kind::Plain, false, Entry::Standard, Layout::Default, Rule::None},
        {Kind::AutoCorrected, false, Entry::AutoCorrect, Layout::Default, Rule::None},
        {Kind::WholeNumber, true, Entry::Standard, Layout::NumberPad, Rule::WholeNumber},
        {Kind::DecimalNumber, true, Entry::Standard, Layout::NumbersAndPunctuation, Rule::DecimalNumber},
        {Kind::LettersAndDigits, true, Entry::Standard, Layout::ASCIICapable, Rule::LettersAndDigits},
        {Kind::PersonName, true, Entry::Standard, Layout::Default, Rule::PersonName},
        {Kind::EmailAddress, true, Entry::Standard, Layout::EmailAddress, Rule::EmailAddress},
        {Kind::Password, true, Entry::Secure, Layout::Default, Rule::None},
        {Kind::Pin, true, Entry::Secure, Layout::NumberPad, Rule::Digits},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // A multi-line field of the custom kind with every setting away from the row.
        m_Field->m_Kind = Kind::Custom;
        m_Field->m_Lines = Lines::MultiNewline;
        // The value 99 appears in no row, so a setting that the content kind failed to write would
        // still hold it and fail the comparison below.
        m_Field->m_Entry = static_cast<Entry>(99);
        m_Field->m_KeyboardLayout = static_cast<Layout>(99);
        m_Field->m_CharacterRule = static_cast<Rule>(99);
        // Wrapping starts on, so the single-line rows have to switch it off and the other two have
        // to leave it on.
        m_Label->set_wordWrapping(true);
        m_Field->set_contentKind(c.kind);
        EXPECT_EQ(m_Field->get_contentKind(), c.kind);
        EXPECT_EQ(m_Field->get_lineMode(), c.single ? Lines::Single : Lines::MultiNewline);
        EXPECT_EQ(m_Label->get_wordWrapping(), !c.single);
        EXPECT_EQ(m_Field->get_entryMode(), c.entry);
        EXPECT_EQ(m_Field->get_keyboardLayout(), c.layout);
        EXPECT_EQ(m_Field->get_characterRule(), c.rule);
    }
    // Custom changes nothing.
    m_Field->set_contentKind(Kind::Custom);
    // These are the values of the Pin row, the last one the loop applied, and they must survive
    // the change to Custom.
    EXPECT_EQ(m_Field->get_lineMode(), Lines::Single);
    EXPECT_EQ(m_Field->get_entryMode(), Entry::Secure);
    EXPECT_EQ(m_Field->get_keyboardLayout(), Layout::NumberPad);
    EXPECT_EQ(m_Field->get_characterRule(), Rule::Digits);
}

TEST_F(QuilloInputFieldTest, ChangedSettingsTurnAPresetKindCustomAndTheSameValueDoesNot)
{
    using Setter = void (*)(QLR_InputField*, bool same);
    // With same true a setter gets the field's current value back. Otherwise it gets one that
    // differs from the WholeNumber row, which holds standard entry, the number pad and the
    // WholeNumber rule.
    const struct
    {
        const char* name;
        Setter set;
    } setters[] = {
        {"entry mode", [](QLR_InputField* f, bool same) { f->set_entryMode(same ? f->m_Entry : Entry::Secure); }},
        {"keyboard layout", [](QLR_InputField* f, bool same)
         { f->set_keyboardLayout(same ? f->m_KeyboardLayout : Layout::EmailAddress); }},
        {"character rule",
         [](QLR_InputField* f, bool same) { f->set_characterRule(same ? f->m_CharacterRule : Rule::Pattern); }},
    };
    for (const auto& s : setters)
    {
        SCOPED_TRACE(s.name);
        // The preset is applied again for each setter, because the setter before it left the field
        // Custom and a field already Custom could not show the change.
        m_Field->set_contentKind(Kind::WholeNumber);
        s.set(m_Field, true);
        EXPECT_EQ(m_Field->get_contentKind(), Kind::WholeNumber);
        s.set(m_Field, false);
        EXPECT_EQ(m_Field->get_contentKind(), Kind::Custom);
    }
    auto* validator = NewAsset<Managed::QuilloInputFieldTests::DoublingValidator>("validator");
    m_Field->set_contentKind(Kind::WholeNumber);
    // Setting null where no validator is held counts as no change and keeps the preset. The real
    // validator that follows turns it Custom.
    m_Field->set_validator(nullptr);
    EXPECT_EQ(m_Field->get_contentKind(), Kind::WholeNumber);
    m_Field->set_validator(validator);
    EXPECT_EQ(m_Field->get_contentKind(), Kind::Custom);
    // The line mode re-checks the kind even when it is set to the current one; plain and
    // auto-corrected kinds keep theirs.
    m_Field->set_contentKind(Kind::WholeNumber);
    // WholeNumber has already made the field single-line, so this writes the value it holds and
    // still loses the preset, unlike the three setters in the table above.
    m_Field->set_lineMode(Lines::Single);
    EXPECT_EQ(m_Field->get_contentKind(), Kind::Custom);
    for (Kind kept : {Kind::Plain, Kind::AutoCorrected})
    {
        m_Field->set_contentKind(kept);
        // MultiSubmit counts as multi-line and turns the label's wrapping on, and going back to
        // Single turns it off again. The kind is read in between to show that it was kept.
        m_Field->set_lineMode(Lines::MultiSubmit);
        EXPECT_EQ(m_Field->get_contentKind(), kept);
        EXPECT_TRUE(m_Label->get_wordWrapping());
        EXPECT_TRUE(m_Field->get_isMultiLine());
        m_Field->set_lineMode(Lines::Single);
        EXPECT_FALSE(m_Label->get_wordWrapping());
    }
}

TEST_F(QuilloInputFieldTest, LimitsAndSizesAreNeverNegativeAndTheCaretFollowsTheLabelColour)
{
    // A negative limit is stored as 0, which InsertCharacter reads as no limit at all.
    m_Field->set_maxLength(-3);
    EXPECT_EQ(m_Field->get_maxLength(), 0);
    m_Field->set_maxLength(4);
    EXPECT_EQ(m_Field->get_maxLength(), 4);
    m_Field->set_fontSize(-2.0f);
    EXPECT_EQ(m_Field->get_fontSize(), 0.0f);
    EXPECT_EQ(m_Label->get_fontSize(), 0.0f);
    // NaN comes through the lower bound unchanged. It has to be tested with isnan because NaN
    // compares unequal even to itself.
    m_Field->set_fontSize(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(m_Field->get_fontSize()));
    m_Field->set_fontSize(20.0f);
    EXPECT_EQ(m_Label->get_fontSize(), 20.0f);

    const Api::Color tint{0.1f, 0.2f, 0.3f, 1.0f};
    // The tint is stored at once, but the getter goes on giving the label's colour until
    // set_useCaretTint turns the field's own tint on. The green of 0.2 read at the end shows that
    // the stored value was kept.
    m_Field->set_caretTint(tint);
    const Api::Color label = m_Label->get_color();
    EXPECT_EQ(m_Field->get_caretTint().r, label.r);
    EXPECT_EQ(m_Field->get_caretTint().g, label.g);
    m_Field->set_useCaretTint(true);
    EXPECT_EQ(m_Field->get_caretTint().g, 0.2f);
}

TEST_F(QuilloInputFieldTest, TheNativeInputIsHiddenOffTheKeyboardPlatforms)
{
    // The hidden column is what the getter must give after false was stored. In the rows marked
    // false that setting is honoured; in the others the getter answers true regardless.
    const struct
    {
        int32_t platform;
        bool hidden;
    } cases[] = {{2, true}, {7, true}, {8, false}, {11, false}, {23, false}, {31, false}, {32, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.platform);
        g_Platform = c.platform;
        m_Field->set_hidesNativeInput(false);
        EXPECT_EQ(m_Field->get_hidesNativeInput(), c.hidden);
        // With true stored the answer is true on each platform of the table, so the platform can
        // only override a false.
        m_Field->set_hidesNativeInput(true);
        EXPECT_TRUE(m_Field->get_hidesNativeInput());
    }
}

TEST_F(QuilloInputFieldTest, TheCodeSetterSendsOneEventPerChangeAndClampsTheAnchor)
{
    Hold(u"hello", 5, 5);
    // StringOf makes another string object with the same characters, so this passes the pointer
    // test in set_text and is stopped by the comparison of the text.
    m_Field->set_text(StringOf(u"hello"));
    EXPECT_TRUE(Edits().empty());
    m_Field->set_text(StringOf(u"hi"));
    EXPECT_EQ(Edits(), std::vector<std::u16string>{u"hi"});
    EXPECT_EQ(m_Field->m_StringAnchor, 2);
    EXPECT_EQ(m_Field->m_StringFocus, 2);
    EXPECT_EQ(LabelText(), std::u16string(u"hi") + kMarker);
    // Null is stored as the empty string, which differs from "hi" and so sends the second event.
    // The label then holds the end marker alone.
    m_Field->set_text(nullptr);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(Edits().size(), 2u);
    EXPECT_EQ(LabelText(), std::u16string(1, kMarker));
    // A focus past the shorter text is pulled back to its end with the anchor inside.
    Hold(u"hello", 1, 5);
    // The anchor at 1 still lies inside "hi" and stays, so the focus at 5 has to be clamped by
    // itself, to 2.
    m_Field->set_text(StringOf(u"hi"));
    EXPECT_EQ(m_Field->m_StringAnchor, 1);
    EXPECT_EQ(m_Field->m_StringFocus, 2);
    // Neither the lock, the limit nor the rule applies to code.
    m_Field->set_locked(true);
    m_Field->set_maxLength(2);
    m_Field->set_characterRule(Rule::Digits);
    // Six letters go into a locked field with limit 2 and a digits rule. Those checks sit in the
    // typing path, which set_text does not use.
    m_Field->set_text(StringOf(u"abcdef"));
    EXPECT_EQ(Text(), u"abcdef");
}

TEST_F(QuilloInputFieldTest, CharacterRulesAcceptRefuseAndRecase)
{
    // The position is handed to CheckCharacter directly and an expected 0 stands for a refusal.
    // Rows where ch and expected differ without a 0 are the ones in which PersonName changes the
    // case.
    const struct
    {
        Rule rule;
        std::u16string text;
        int32_t pos;
        char16_t ch;
        char16_t expected;
    } cases[] = {
        {Rule::Digits, u"", 0, u'7', u'7'},
        {Rule::Digits, u"", 0, u'a', 0},
        {Rule::Digits, u"", 0, u'-', 0},
        {Rule::Digits, u"", 0, 0x0663, 0}, // digits are ASCII ones
        {Rule::WholeNumber, u"12", 0, u'-', u'-'},
        {Rule::WholeNumber, u"-12", 0, u'5', 0}, // nothing before a leading minus
        {Rule::WholeNumber, u"-12", 3, u'5', u'5'},
        {Rule::WholeNumber, u"12", 2, u'.', 0},
        {Rule::WholeNumber, u"12", 2, u'-', 0},
        {Rule::DecimalNumber, u"12", 2, u'.', u'.'},
        {Rule::DecimalNumber, u"1.2", 3, u'.', 0},
        {Rule::DecimalNumber, u"12", 1, u'x', 0},
        {Rule::LettersAndDigits, u"", 0, u'Q', u'Q'},
        {Rule::LettersAndDigits, u"", 0, u'q', u'q'},
        {Rule::LettersAndDigits, u"", 0, 0x00E9, 0},
        {Rule::LettersAndDigits, u"", 0, u' ', 0},
        {Rule::PersonName, u"", 0, u'j', u'J'},        // prev defaults to a space
        {Rule::PersonName, u"ann ", 4, u'b', u'B'},    // at the end prev is the last character
        {Rule::PersonName, u"ann", 3, u'B', u'b'},     // upper after a letter
        {Rule::PersonName, u"o'", 2, u'N', u'N'},      // upper after an apostrophe stays
        {Rule::PersonName, u"ann", 3, 0x00C9, 0x00E9}, // any script's letters
        {Rule::PersonName, u"ann", 3, u' ', u' '},
        {Rule::PersonName, u"ann ", 4, u' ', 0},
        {Rule::PersonName, u"", 0, u' ', 0},
        {Rule::PersonName, u"ann", 3, u'\'', u'\''},
        {Rule::PersonName, u"o'n", 3, u'\'', 0}, // one apostrophe only
        {Rule::PersonName, u"ann", 3, u'3', 0},
        {Rule::EmailAddress, u"a", 1, u'@', u'@'},
        {Rule::EmailAddress, u"a@b", 3, u'@', 0},
        {Rule::EmailAddress, u"a", 1, u'.', u'.'},
        {Rule::EmailAddress, u"a.", 2, u'.', 0}, // no two periods in a row
        {Rule::EmailAddress, u"a", 1, u'_', u'_'},
        {Rule::EmailAddress, u"a", 1, u' ', 0},
        {Rule::EmailAddress, u"a", 1, u',', 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(c.rule) << " length " << c.text.size() << " pos "
                                        << c.pos << " ch " << static_cast<int>(c.ch));
        // The field is written directly rather than through set_characterRule, so that the rule is
        // the one thing that changes from row to row.
        m_Field->m_CharacterRule = c.rule;
        // The string positions away from 0 so that only pos admits a minus.
        Hold(c.text, static_cast<int32_t>(c.text.size()), static_cast<int32_t>(c.text.size()));
        // Holding an empty text puts both positions at 0, which the number rules take as leave for
        // a minus, so they are moved to 1 by hand.
        if (c.text.empty())
            m_Field->m_StringAnchor = m_Field->m_StringFocus = 1;
        EXPECT_EQ(m_Field->CheckCharacter(StringOf(c.text), c.pos, c.ch), c.expected);
    }
    // A minus is also accepted where either effective position is 0.
    m_Field->m_CharacterRule = Rule::WholeNumber;
    // The position passed below is 2, where a minus in "12" is refused as the table shows. Here
    // the anchor at 0 lets it in, as it would for a selection that reaches the start.
    Hold(u"12", 0, 2);
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 2, u'-'), u'-');
    // A disabled field checks nothing.
    m_Field->set_enabled(false);
    // The WholeNumber rule is still set and would refuse an x, so getting it back unchanged shows
    // that the enabled test comes first.
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 2, u'x'), u'x');
}

TEST_F(QuilloInputFieldTest, ThePatternRuleMatchesEachCharacterAndABadPatternRaises)
{
    m_Field->m_CharacterRule = Rule::Pattern;
    m_Field->set_pattern(StringOf(u"[a-c]"));
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 0, u'b'), u'b');
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 0, u'd'), 0);
    // The unclosed set is accepted by the setter and raises when the first character is matched.
    // The setter stands outside the try block, so an exception from it would fail the test.
    m_Field->set_pattern(StringOf(u"[a-"));
    try
    {
        m_Field->CheckCharacter(m_Field->get_text(), 0, u'a');
        // Reached only if the call above returns, so a bad pattern that was quietly accepted fails
        // the test instead of passing it.
        ADD_FAILURE() << "no exception";
    }
    catch (const TorvicManagedException& e)
    {
        // Comparing the class pointers asks for exactly ArgumentException; an exception of a
        // derived class would not be equal.
        EXPECT_EQ(e.GetObject()->klass, TorvicClassOf<Managed::System::ArgumentException>());
    }
}

TEST_F(QuilloInputFieldTest, TypedCharactersGoThroughTheFilterTheRuleAndTheLimit)
{
    // Control characters other than tab, line feed and carriage return are dropped.
    Hold(u"", 0, 0);
    // The literal is split because a hex escape takes in all the hex digits after it: written in
    // one piece, the b would be read as part of \x01. The 0x7F passes the filter in AppendText,
    // which drops only characters below 32.
    m_Field->AppendText(StringOf(u"a\x01"
                                 u"b\tc\x7F"));
    EXPECT_EQ(Text(), u"ab\tc\x7F");
    EXPECT_EQ(m_Field->m_StringAnchor, 5);

    // The rule: a whole number typed as 12a345 into a field of limit 4 holds 1234.
    m_Field->set_contentKind(Kind::WholeNumber);
    // With limit 4 the input below loses its a to the rule and its 5 to the limit. Four characters
    // are inserted, which is why four events are expected.
    m_Field->set_maxLength(4);
    Hold(u"", 0, 0);
    m_Field->AppendText(StringOf(u"12a345"));
    EXPECT_EQ(Text(), u"1234");
    EXPECT_EQ(Edits().size(), 4u);

    // A selection typed over is deleted first; a text still at the limit then (code may set a
    // longer one) takes nothing and sends no event.
    Hold(u"1234", 1, 3);
    // Removing 1 to 3 from "1234" leaves "14", which is under the limit of 4, so the 9 goes in at
    // 1.
    m_Field->AppendCharacter(u'9');
    EXPECT_EQ(Text(), u"194");
    // Removing the 2 leaves five characters, still over the limit of 4, so the 9 is turned away.
    // The selection is gone all the same and no event is sent for it.
    Hold(u"123456", 1, 2);
    m_Field->AppendCharacter(u'9');
    EXPECT_EQ(Text(), u"13456");
    EXPECT_TRUE(Edits().empty());

    // A filter replaces the rule.
    auto* filter = reinterpret_cast<QLR_InputFieldCharacterFilterHandler*>(
        torvic_object_new(TorvicClassOf<QLR_InputFieldCharacterFilterHandler>()));
    // Shift moves a to b and b to c and refuses the x, so "axb" comes out as "bc". The WholeNumber
    // rule is still set and would have refused these letters, which shows that it is not asked.
    filter->method = TorvicMethodOf<&EditRecorder::Shift>();
    m_Field->set_characterFilter(filter);
    // A limit of 0 switches the limit off, so the x can be missing from the result only because
    // the filter refused it.
    m_Field->set_maxLength(0);
    Hold(u"", 0, 0);
    m_Field->AppendText(StringOf(u"axb"));
    EXPECT_EQ(Text(), u"bc");
}

TEST_F(QuilloInputFieldTest, LockedFieldsAndKeyboardPlatformsRefuseTypedInput)
{
    Hold(u"ab", 1, 1);
    m_Field->set_locked(true);
    m_Field->AppendText(StringOf(u"x"));
    // InsertCharacter and the two deletes are called directly because they test the lock
    // themselves and do not depend on AppendText to stop them.
    m_Field->InsertCharacter(u'x');
    m_Field->DeleteBackward();
    m_Field->DeleteForward();
    EXPECT_EQ(Text(), u"ab");
    m_Field->set_locked(false);
    // On this platform the on-screen keyboard counts as supported, which makes AppendText and
    // AppendCharacter return at once. The field is unlocked again first, so the refusal cannot
    // come from the lock.
    g_Platform = kThisPlayer;
    m_Field->AppendText(StringOf(u"x"));
    m_Field->AppendCharacter(u'y');
    EXPECT_EQ(Text(), u"ab");
    EXPECT_TRUE(Edits().empty());
}

TEST_F(QuilloInputFieldTest, TheValidatorRuleLetsTheValidatorEditTheText)
{
    m_Field->set_validator(NewAsset<Managed::QuilloInputFieldTests::DoublingValidator>("validator"));
    m_Field->set_characterRule(Rule::Validator);
    Hold(u"ab", 1, 1);
    // The validator puts the 7 in twice, turning "ab" at 1 into "a77b" at 3. AppendCharacter must
    // add nothing of its own after that and sends a single event for the pair.
    m_Field->AppendCharacter(u'7');
    EXPECT_EQ(Text(), u"a77b");
    EXPECT_EQ(m_Field->m_StringAnchor, 3);
    EXPECT_EQ(Edits(), std::vector<std::u16string>{u"a77b"});
    EXPECT_EQ(LabelText(), std::u16string(u"a77b") + kMarker);
    // A refusal leaves the text as the validator left it, without an event.
    Edits().clear();
    // The validator refuses the z but adds a question mark to the text. CheckCharacter stores that
    // text whatever the result, and the returned 0 holds back the event.
    m_Field->AppendCharacter(u'z');
    EXPECT_EQ(Text(), u"a77b?");
    EXPECT_TRUE(Edits().empty());
    // Without a validator the rule refuses everything.
    m_Field->m_Validator = nullptr;
    // The validator was taken away directly, so the rule is still Validator and even a digit gets
    // 0.
    EXPECT_EQ(m_Field->CheckCharacter(m_Field->get_text(), 0, u'1'), 0);
}

TEST_F(QuilloInputFieldTest, DeletesInRawAndLaidOutMode)
{
    enum Op
    {
        Backward,
        Forward,
        Selection
    };
    // The position is expected of both anchor and focus, since each delete must leave them
    // together. The events column separates the calls that announce an edit from DeleteSelection,
    // which leaves that to its callers.
    const struct
    {
        bool raw;
        Op op;
        std::u16string text;
        int32_t anchor;
        int32_t focus;
        std::u16string after;
        int32_t position;
        size_t events;
    } cases[] = {
        {true, Backward, u"abc", 2, 2, u"ac", 1, 1},
        {true, Backward, u"abc", 0, 0, u"abc", 0, 0}, // nothing before: no event
        {false, Backward, u"abc", 2, 2, u"ac", 1, 1},
        {false, Backward, u"abc", 0, 0, u"abc", 0, 1}, // the event although nothing went
        {true, Forward, u"abc", 1, 1, u"ac", 1, 1},
        {true, Forward, u"abc", 3, 3, u"abc", 3, 0},
        {false, Forward, u"abc", 1, 1, u"ac", 1, 1},
        {false, Forward, u"abc", 3, 3, u"abc", 3, 0}, // the end marker stays
        {true, Backward, u"abcd", 3, 1, u"ad", 1, 1}, // a selection goes whole
        {false, Forward, u"abcd", 1, 3, u"ad", 1, 1},
        {true, Selection, u"abcd", 1, 3, u"ad", 1, 0},
        {false, Selection, u"abcd", 3, 1, u"ad", 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.raw ? "raw " : "laid-out ") << c.op << " at " << c.anchor << ","
                                        << c.focus);
        // The mode is chosen before the text and positions are laid down. In laid-out mode the
        // deletes read the character positions, so Hold has to set those as well as the string
        // positions.
        m_Field->set_rawIndexEditing(c.raw);
        Hold(c.text, c.anchor, c.focus);
        if (c.op == Backward)
            m_Field->DeleteBackward();
        else if (c.op == Forward)
            m_Field->DeleteForward();
        else
            m_Field->DeleteSelection();
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(m_Field->m_StringAnchor, c.position);
        EXPECT_EQ(m_Field->m_StringFocus, c.position);
        EXPECT_EQ(Edits().size(), c.events);
    }
}

TEST_F(QuilloInputFieldTest, LaidOutDeletesStepOverMarkupThatMakesNoCharacter)
{
    // "<b>ab</b>" shows two characters at string indices 3 and 4, then the marker at 9.
    m_Field->set_rawIndexEditing(false);
    Hold(u"<b>ab</b>", 0, 0);
    Lay(m_Label, {std::u16string(u"ab") + kMarker});
    // Three records stand for the a, the b and the end marker. Their indices are then set by hand
    // to the places in the marked-up string: the opening tag fills 0 to 2 and the closing one 5 to
    // 8.
    m_Label->textInfo->characterCount = 3;
    TorvicArrayAt(m_Label->textInfo->characterInfo, 0).index = 3;
    TorvicArrayAt(m_Label->textInfo->characterInfo, 1).index = 4;
    TorvicArrayAt(m_Label->textInfo->characterInfo, 2).index = 9;
    EXPECT_EQ(m_Field->StringIndexFromChar(1), 4);
    EXPECT_EQ(m_Field->StringIndexFromChar(7), 9); // clamped to the marker
    EXPECT_EQ(m_Field->StringIndexFromChar(-2), 3);
    // The result is the first record at or after the string index. Index 0 lies in the opening tag
    // and gives character 0, 5 lies in the closing tag and gives the marker's record, and 10 is
    // past them all and gives the count, 3.
    EXPECT_EQ(m_Field->CharIndexFromString(0), 0);
    EXPECT_EQ(m_Field->CharIndexFromString(5), 2);
    EXPECT_EQ(m_Field->CharIndexFromString(10), 3);

    // The caret stands behind the b. The delete looks up character 1, finds string index 4 and
    // cuts there, so both tags stay whole.
    m_Field->m_CharAnchor = m_Field->m_CharFocus = 2;
    m_Field->DeleteBackward();
    EXPECT_EQ(Text(), u"<b>a</b>");
    EXPECT_EQ(m_Field->m_CharAnchor, 1);
    EXPECT_EQ(m_Field->m_StringAnchor, 4); // the record of character 1 still says 4
}

TEST_F(QuilloInputFieldTest, ALaidOutForwardDeleteUnderACompositionStaysWithinTheText)
{
    // The label shows "xyzab": its records count the composition, the text does not.
    m_Field->set_rawIndexEditing(false);
    // The composition goes in at anchor 0, so the label's records carry string indices up to 5
    // while the text itself is only two units long.
    Hold(u"ab", 0, 0);
    g_Composition = u"xyz";
    LayLabel();
    m_Field->m_CharAnchor = m_Field->m_CharFocus = 1;
    m_Field->DeleteForward();
    // The checks ask only that both positions lie within the text, not where exactly. A record
    // index taken over unclamped could lie past its end.
    EXPECT_LE(m_Field->m_StringAnchor, m_Field->get_text()->length);
    EXPECT_LE(m_Field->m_StringFocus, m_Field->get_text()->length);
    // The composition is a global shared by the tests, and left set it would shift the effective
    // positions in those that run later.
    g_Composition.clear();
}

TEST_F(QuilloInputFieldTest, SelectAllDeletesRawlyOnceInLaidOutMode)
{
    m_Field->set_rawIndexEditing(false);
    Hold(u"abc", 1, 1);
    // The call changes the string positions and leaves the character positions at 1,1, so the flag
    // is what tells the delete to take the whole text.
    m_Field->SelectAllText();
    EXPECT_EQ(UnitsOf(m_Field->get_selectedText()), u"abc");
    EXPECT_TRUE(m_Field->m_AllSelected);
    // Typing over the selection goes through DeleteSelection, which takes the raw branch because
    // of the flag, empties the text and clears the flag, so the next delete follows the laid-out
    // mode again.
    m_Field->AppendCharacter(u'z');
    EXPECT_EQ(Text(), u"z");
    EXPECT_FALSE(m_Field->m_AllSelected);
    // The anchor lies behind the focus here, and the selected text still comes out in reading
    // order.
    Hold(u"abcd", 3, 1);
    EXPECT_EQ(UnitsOf(m_Field->get_selectedText()), u"bc");
    Hold(u"abcd", 2, 2);
    EXPECT_EQ(UnitsOf(m_Field->get_selectedText()), u"");
}

TEST_F(QuilloInputFieldTest, TheLabelShowsMaskCompositionAndTheEndMarker)
{
    // The hint column is true only where text and composition are both empty: a single composed k
    // is enough to hide the hint although the text has no characters yet.
    const struct
    {
        Entry entry;
        std::u16string text;
        int32_t anchor;
        std::u16string composition;
        std::u16string shown;
        bool hint;
    } cases[] = {
        {Entry::Standard, u"ab", 1, u"", u"ab", false},   {Entry::Standard, u"ab", 1, u"xy", u"axyb", false},
        {Entry::Secure, u"ab", 1, u"xy", u"****", false}, // one mask per unit of text and composition
        {Entry::Secure, u"", 0, u"", u"", true},          {Entry::Standard, u"", 0, u"k", u"k", false},
    };
    Api::UI::Graphic* hint = MakeGraphic("hint");
    m_Field->set_hint(hint);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.entry) << " " << c.anchor);
        // Entry mode, content and anchor are written straight to the fields, so the label can
        // change only through the RefreshLabel call below.
        m_Field->m_Entry = c.entry;
        m_Field->m_Content = StringOf(c.text);
        m_Field->m_StringAnchor = c.anchor;
        g_Composition = c.composition;
        m_Field->RefreshLabel();
        EXPECT_EQ(LabelText(), c.shown + kMarker);
        EXPECT_EQ(hint->get_enabled(), c.hint);
    }
    // The composition moves every effective position and blocks position writes.
    g_Composition = u"xy";
    // The two units of the composition are added to the stored anchor, giving 3. The write of 0
    // that follows is ignored while the composition lasts, so the stored 1 remains.
    m_Field->m_StringAnchor = 1;
    EXPECT_EQ(m_Field->get_stringAnchor(), 3);
    m_Field->set_stringIndex(0);
    EXPECT_EQ(m_Field->m_StringAnchor, 1);
    g_Composition.clear();
    // With the composition gone, positions can be written again and are clamped to this
    // one-character text: -4 becomes 0 and 40 becomes 1.
    m_Field->m_Content = StringOf(u"a");
    m_Field->set_stringIndex(-4);
    EXPECT_EQ(m_Field->m_StringAnchor, 0);
    m_Field->set_stringFocus(40);
    EXPECT_EQ(m_Field->m_StringFocus, 1);
    // Without a font the label is left alone.
    m_Label->fontAsset = nullptr;
    // RefreshLabel returns before it reads the content when the label has no font, so the label
    // keeps the k from the last row of the table instead of showing "zz".
    m_Field->m_Content = StringOf(u"zz");
    m_Field->RefreshLabel();
    EXPECT_EQ(LabelText(), std::u16string(u"k") + kMarker);
}

TEST_F(QuilloInputFieldTest, WordStartsFollowTheSeparators)
{
    // In "one two three" the words start at 0, 4 and 8. From 5, inside a word, the previous start
    // is that word's own, 4; from 4 it is 0. With no further word the next start is the end of the
    // text, 13. A period separates words as a space does.
    const struct
    {
        std::u16string text;
        int32_t focus;
        int32_t next;
        int32_t previous;
    } cases[] = {
        {u"one two three", 0, 4, 0},   {u"one two three", 4, 8, 0},
        {u"one two three", 5, 8, 4},   {u"one two three", 9, 13, 8},
        {u"one two three", 13, 13, 8}, {u"one", 1, 3, 0},
        {u"a.b,c", 0, 2, 0},           {u"", 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.focus);
        Hold(c.text, c.focus, c.focus);
        EXPECT_EQ(m_Field->NextWordStart(), c.next);
        EXPECT_EQ(m_Field->PreviousWordStart(), c.previous);
    }
}

TEST_F(QuilloInputFieldTest, CharacterPositionWritesClampAndMarkTheStringPositionsForUpdate)
{
    Hold(u"abc", 0, 0);
    // The index 9 is clamped to 3, the end of "abc", and moves anchor and focus together. The mark
    // records that the string positions have yet to follow the character positions.
    m_Field->set_caretIndex(9);
    EXPECT_EQ(m_Field->m_CharAnchor, 3);
    EXPECT_EQ(m_Field->m_CharFocus, 3);
    EXPECT_TRUE(m_Field->m_CharPositionsChanged);
    m_Field->set_charAnchor(-1);
    EXPECT_EQ(m_Field->get_charAnchor(), 0);
}

TEST(QuilloInputFieldScrollbar, RangeFillsTheBarWhenNothingScrolls)
{
    // The size is the viewport over the preferred height and the value is the offset over the
    // height left to scroll. For 200, 50 and 75 that is 50 / 200 = 0.25 and 75 / (200 - 50) = 0.5.
    const struct
    {
        float preferred;
        float viewport;
        float anchoredY;
        float size;
        float value;
    } cases[] = {
        {0.0f, 50.0f, 0.0f, 1.0f, 0.0f},   // no height: no division by zero
        {50.0f, 50.0f, 10.0f, 1.0f, 0.0f}, // as tall as the viewport: no empty range
        {200.0f, 50.0f, 75.0f, 0.25f, 0.5f},
        {100.0f, 50.0f, 50.0f, 0.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preferred);
        const Api::Vector2 range = QLR_InputField::ScrollbarRange(c.preferred, c.viewport, c.anchoredY);
        EXPECT_FLOAT_EQ(range.x, c.size);
        EXPECT_FLOAT_EQ(range.y, c.value);
    }
}

TEST(QuilloInputFieldBlink, ThePhaseIsShownInTheFirstHalfOfEachPeriod)
{
    // A period lasts 1 / rate seconds and its first half is shown. At rate 1 the caret goes out at
    // exactly 0.5 and is back at 1.0; at 0.85 the half is about 0.588 s, so 0.58 is shown and 0.6
    // is not.
    const struct
    {
        float rate;
        float since;
        bool shown;
    } cases[] = {
        {1.0f, 0.0f, true},   {1.0f, 0.49f, true},   {1.0f, 0.5f, false},  {1.0f, 0.99f, false},
        {1.0f, 1.0f, true},   {1.0f, 3.25f, true},   {0.85f, 0.58f, true}, // period 1 / 0.85 = 1.176 s
        {0.85f, 0.6f, false}, {0.85f, 1.17f, false}, {0.85f, 1.18f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " at " << c.since);
        // The blink starts at time 10 rather than 0, so the phase has to be counted from the start
        // time and not taken from the clock itself.
        EXPECT_EQ(QLR_InputFieldBlinkRoutine::PhaseShown(c.rate, 10.0f, 10.0f + c.since), c.shown);
    }
}
} // namespace QLR_InputFieldEditingTests
