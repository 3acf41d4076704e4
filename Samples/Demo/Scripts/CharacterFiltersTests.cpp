// The app's character filters plugged into a real rich-text input field, typed into character by
// character.
#include "Samples/Demo/Scripts/CharacterFilters.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Managed/UI/TestSupport/UIInputFieldStandIns.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
using Managed::Quillo::QLR_InputField;

// Fixture for an input field on a canvas whose character rule is Validator, so that a typed
// character is handed to the filter set with Use. A test can go in through the field
// (AppendCharacter) or call the filter itself with its own text and caret.
class CharacterFiltersTest : public TextScriptTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first: the label and the object made below hang on what it sets
        // up, such as m_CanvasObject.
        TextScriptTest::SetUp();
        InputFieldStandIns::Install();
        Quillo::QLR_CanvasText* label = CanvasLabel("Field Text");
        GameObject& object = MakeObject("Field", m_CanvasObject);
        m_Field = AddScript<QLR_InputField>(object);
        m_Field->m_TextLabel = label;
        // Use only sets the validator; this rule is what makes the field ask it about each
        // character.
        m_Field->set_characterRule(QLR_InputField::CharacterRule::Validator);
    }
    void TearDown() override
    {
        // Finalised while the field is still there, before the base fixture takes the objects
        // down.
        m_Field->m_PendingEvent->Finalize();
        TextScriptTest::TearDown();
    }
    void Use(Quillo::QLR_InputValidator* filter) { m_Field->set_validator(filter); }
    std::u16string Text() { return UnitsOf(m_Field->get_text()); }

    QLR_InputField* m_Field = nullptr;
};

// Two ways in: digits typed through the field, then single calls on texts that typing does not
// produce, such as "(123" without its closing mark.
TEST_F(CharacterFiltersTest, ThePhoneFilterShapesTenDigitsIntoFourteenCharactersAndIgnoresMore)
{
    Use(NewAsset<PhoneNumberFilter>("Phone"));
    struct Step
    {
        char16_t typed;
        const char16_t* text;
        int32_t caret;
    };
    // The third digit brings its ") " along and takes the text from 3 to 6 characters, and the
    // sixth brings the dash, from 8 to 10. Typing therefore never meets a text of 4, 5 or 9
    // characters.
    const Step steps[] = {
        {u'1', u"(1", 2},
        {u'2', u"(12", 3},
        {u'3', u"(123) ", 6},
        {u'4', u"(123) 4", 7},
        {u'5', u"(123) 45", 8},
        {u'6', u"(123) 456-", 10},
        {u'7', u"(123) 456-7", 11},
        {u'8', u"(123) 456-78", 12},
        {u'9', u"(123) 456-789", 13},
        {u'0', u"(123) 456-7890", 14},
        // Accepted, and changes nothing; letters pass too.
        {u'5', u"(123) 456-7890", 14},
        {u'x', u"(123) 456-7890", 14},
    };
    LogCapture log;
    for (const Step& step : steps)
    {
        m_Field->AppendCharacter(step.typed);
        EXPECT_EQ(Text(), step.text) << static_cast<char>(step.typed);
        EXPECT_EQ(m_Field->get_stringAnchor(), step.caret) << static_cast<char>(step.typed);
    }
    EXPECT_EQ(Text().size(), size_t{PhoneNumberFilter::kFullLength});
    // The filter logs before it looks at the length, so the two characters typed into the full
    // text count as well: 12 steps, 12 lines.
    EXPECT_EQ(log.GetCount(), std::size(steps)) << "one log line a call";

    // The rows that add a missing mark: a letter is taken like a digit, and a five-character
    // text gets the space before the exchange.
    struct Row
    {
        const char16_t* before;
        char16_t typed;
        const char16_t* after;
    };
    const Row rows[] = {
        {u"", u'a', u"(a"},
        {u"(", u'7', u"(7"},
        {u"(123", u'4', u"(123) 4"},
        {u"(123)", u'4', u"(123) 4"},
        {u"(123) 45", u'6', u"(123) 456-"},
        {u"(123) 456", u'7', u"(123) 456-7"},
    };
    auto* filter = NewAsset<PhoneNumberFilter>("Phone rows");
    for (const Row& row : rows)
    {
        TorvicString* text = AppText(row.before);
        // The caret goes in as 0 even for a text that is not empty. The filter appends at the end
        // whatever the caret says and hands back the new length.
        int32_t caret = 0;
        EXPECT_EQ(filter->Validate(text, caret, row.typed), row.typed);
        EXPECT_EQ(UnitsOf(text), row.after);
        EXPECT_EQ(caret, static_cast<int32_t>(UnitsOf(text).size()));
    }
}

// Each character is first put to the filter directly, to see its return value and caret, and then
// typed into the field, to see what the field keeps.
TEST_F(CharacterFiltersTest, TheDigitFilterTakesDigitsAtTheCaretOnly)
{
    Use(NewAsset<DigitOnlyFilter>("Digits"));
    struct Step
    {
        char16_t typed;
        bool taken;
        const char16_t* text;
    };
    // '/' and ':' are the neighbours of '0' and '9' in the character table, so they catch a range
    // check that is off by one at either end.
    const Step steps[] = {
        {u'4', true, u"4"},  {u'a', false, u"4"}, {u' ', false, u"4"}, {u'-', false, u"4"},  {u'+', false, u"4"},
        {u'/', false, u"4"}, {u':', false, u"4"}, {u'0', true, u"40"}, {u'9', true, u"409"},
    };
    for (const Step& step : steps)
    {
        // Local copies of the text pointer and the caret: the filter changes these two, and the
        // field stays as it was until AppendCharacter below.
        TorvicString* before = m_Field->get_text();
        int32_t caret = m_Field->get_stringAnchor();
        const char16_t result =
            TorvicCallVirtual<&Quillo::QLR_InputValidator::Validate>(m_Field->m_Validator, before, caret, step.typed);
        EXPECT_EQ(result, step.taken ? step.typed : 0) << static_cast<char>(step.typed);
        // Has to stand before AppendCharacter, which moves the field's own anchor. A digit puts
        // the local caret one ahead of it, a refused character leaves both equal.
        EXPECT_EQ(caret, m_Field->get_stringAnchor() + (step.taken ? 1 : 0));
        m_Field->AppendCharacter(step.typed);
        EXPECT_EQ(Text(), step.text) << static_cast<char>(step.typed);
        EXPECT_EQ(m_Field->get_stringAnchor(), static_cast<int32_t>(Text().size()));
    }
    // In the middle of the text.
    TorvicString* text = AppText(u"1234");
    int32_t caret = 2;
    // The 7 goes in at index 2, between the 2 and the 3, and the caret ends just behind it at 3.
    EXPECT_EQ(TorvicCallVirtual<&Quillo::QLR_InputValidator::Validate>(m_Field->m_Validator, text, caret, u'7'), u'7');
    EXPECT_EQ(UnitsOf(text), u"12734");
    EXPECT_EQ(caret, 3);
}
} // namespace
