// The message log over a real rich-text input field and log text: each submitted line is appended
// with the local time, and the field is emptied and focused again.
#include "Samples/Demo/Scripts/MessageLog.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Managed/UI/TestSupport/UIInputFieldStandIns.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Managed;
using namespace Managed::Demo;

class MessageLogTest : public TextScriptTest
{
  protected:
    void SetUp() override
    {
        TextScriptTest::SetUp();
        InputFieldStandIns::Install();
        m_Log = Script<MessageLog>("Message Log", true);
        m_Log->log = CanvasLabel("Log Text");
        m_Log->scrollbar = NewScrollbar();
        m_Field = AddScript<Quillo::QLR_InputField>(MakeObject("Line Field", m_CanvasObject));
        m_Field->m_TextLabel = CanvasLabel("Line Text");
        m_Log->input = m_Field;
        Wake(m_Log);
    }
    void TearDown() override
    {
        m_Field->m_PendingEvent->Finalize();
        TextScriptTest::TearDown();
    }
    void Submit(const char16_t* line)
    {
        m_Field->set_text(AppText(line));
        m_Log->scrollbar->set_value(0.5f);
        m_Field->get_onSubmitText()->Invoke(m_Field->get_text());
    }
    // "[hh:mm:ss] " of the local time.
    static std::u16string Stamp(System::DateTime now)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "[%02d:%02d:%02d] ", now.get_Hour(), now.get_Minute(), now.get_Second());
        return std::u16string(text, text + std::strlen(text));
    }

    MessageLog* m_Log = nullptr;
    Quillo::QLR_InputField* m_Field = nullptr;
};

TEST_F(MessageLogTest, EachSubmittedLineIsAppendedWithItsTimeAndTheFieldIsReadyAgain)
{
    const char16_t* lines[] = {u"hello", u"", u"a b"};
    std::u16string expected;
    for (const char16_t* line : lines)
    {
        const System::DateTime before = System::DateTime::get_Now();
        Submit(line);
        const System::DateTime after = System::DateTime::get_Now();
        const std::u16string shown = UnitsOf(m_Log->log->get_text());
        // The second may turn between the reads; the stamp is one of the two.
        const bool matches =
            shown == expected + Stamp(before) + line + u"\n" || shown == expected + Stamp(after) + line + u"\n";
        EXPECT_TRUE(matches) << TorvicStringToUtf8(m_Log->log->get_text());
        expected = shown;
        EXPECT_EQ(UnitsOf(m_Field->get_text()), u"");
        EXPECT_TRUE(m_Field->m_ActivatePending) << "focused again";
        EXPECT_EQ(m_Log->scrollbar->get_value(), 0.0f);
    }

    // Disabled, it hears no more submissions; enabled again, it does, once.
    m_Log->set_enabled(false);
    Submit(u"unheard");
    EXPECT_EQ(UnitsOf(m_Log->log->get_text()), expected);
    m_Log->set_enabled(true);
    Submit(u"heard");
    const std::u16string shown = UnitsOf(m_Log->log->get_text());
    EXPECT_EQ(shown.find(u"heard"), shown.size() - 6);
    EXPECT_EQ(shown.find(u"heard\n"), shown.rfind(u"heard\n"));

    // Without a scrollbar the line is logged, then the submission raises the managed null reference.
    m_Log->scrollbar = nullptr;
    m_Field->set_text(AppText(u"last"));
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Field->get_onSubmitText()->Invoke(m_Field->get_text()); }),
              "NullReferenceException");
    const std::u16string last = UnitsOf(m_Log->log->get_text());
    EXPECT_EQ(last.rfind(u"] last\n"), last.size() - 7);

    // Without a log the field is emptied, then the submission raises; without a field so do the
    // subscriptions.
    Quillo::QLR_Text* shownLog = m_Log->log;
    m_Log->log = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Log->OnSubmitted(AppText(u"lost")); }), "NullReferenceException");
    EXPECT_EQ(UnitsOf(m_Field->get_text()), u"");
    EXPECT_EQ(UnitsOf(shownLog->get_text()), last);
    m_Log->input = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Log->OnDisable(); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Log->OnSubmitted(AppText(u"lost")); }), "NullReferenceException");
    m_Log->input = m_Field;
    m_Log->log = shownLog;
}
} // namespace
