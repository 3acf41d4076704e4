/*
 * Drives the keyboard through the engine's VorunKeyboard* calls and reads the outcome back from
 * the delegate's views, status and area. The fixture supplies the engine view, a task queue in
 * place of the run loop and a density query. It drops the singleton before and after each test,
 * because the keyboard and these hooks are process-wide. A delayed hide runs when a test drains
 * the queue, so a test can look at the state on both sides of the delay.
 */
#include "Classes/Services/Keyboard.h"

#include "Platform/Foundation/Assertions/NSAssertionHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A keyboard in an engine view of 320 x 480 points whose delayed tasks wait for the test.
class KeyboardTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        VorunKeyboardDestroyView();
        // Left and right insets differ (10 and 6), so swapping them would show: the text view must
        // start at x = 10 and be 320 - 16 = 304 points wide.
        m_View.SetSafeAreaInsets({0, 10, 0, 6});
        KeyboardDelegate::SetEngineView(&m_View);
        // The scheduler and the density query capture this fixture, so TearDown has to clear both
        // before the fixture goes away.
        KeyboardDelegate::SetScheduler(
            [this](double delay, std::function<void()> task)
            {
                EXPECT_DOUBLE_EQ(delay, KeyboardDelegate::kHideDelay);
                m_Delayed.push_back(std::move(task));
            });
        KeyboardDelegate::SetScreenDPIQuery([this] { return m_Dpi; });
    }
    void TearDown() override
    {
        // The keyboard goes first, while its engine view and scheduler are still in place; the
        // pointers to the fixture are cleared after it.
        VorunKeyboardDestroyView();
        KeyboardDelegate::SetEngineView(nullptr);
        KeyboardDelegate::SetScheduler(nullptr);
        KeyboardDelegate::SetScreenDPIQuery(nullptr);
    }
    // The delayed hides that are due.
    void RunDelayed()
    {
        std::vector<std::function<void()>> due;
        // Swapping first means that a task which schedules another adds to the emptied m_Delayed,
        // not to the vector being walked.
        due.swap(m_Delayed);
        for (auto& task : due)
            task();
    }
    // The reference ends with the singleton, so call this again after VorunKeyboardDestroyView.
    KeyboardDelegate& Keyboard() { return *KeyboardDelegate::Instance(); }

    UIView m_View{CGRect{{0, 0}, {320, 480}}};
    std::vector<std::function<void()>> m_Delayed;
    float m_Dpi = 326.0f;
};

TEST_F(KeyboardTest, WithoutAKeyboardEveryQueryAnswersItsDefault)
{
    VorunKeyboardShow();
    VorunKeyboardHide();
    EXPECT_FALSE(KeyboardDelegate::Exists());
    EXPECT_FALSE(VorunKeyboardIsActive());
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardCanceled);
    EXPECT_FALSE(VorunKeyboardCanGetSelection());
    // Non-zero starting values prove that the query writes the zeros itself.
    int32_t start = 5;
    int32_t length = 5;
    VorunKeyboardGetSelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    // Text and limit make the keyboard.
    VorunKeyboardSetCharacterLimit(3);
    EXPECT_TRUE(KeyboardDelegate::Exists());
}

TEST_F(KeyboardTest, MapsTheEngineParameters)
{
    struct Case
    {
        int32_t engineType;
        int64_t keyboardType;
        int64_t capitalization;
    };
    // Capitalization is 2 for types 0, 4 and 8 and 0 for types 3, 7 and 10. Type 8 is the row
    // whose number is not passed through: it becomes keyboard type 0.
    for (const Case& c : {Case{0, 0, 2}, Case{3, 3, 0}, Case{4, 4, 2}, Case{7, 7, 0}, Case{8, 0, 2}, Case{10, 10, 0}})
    {
        VorunKeyboardCreate(c.engineType, true, false, true, false, "x", "hint", 0);
        const UITextInputTraits& traits = Keyboard().TextField().traits;
        EXPECT_EQ(traits.keyboardType, c.keyboardType) << c.engineType;
        EXPECT_EQ(traits.autocapitalizationType, c.capitalization) << c.engineType;
        // The trait is not a copy of the flag: autocorrection on gives 0, and off gives 1, as the
        // multi-line case below shows.
        EXPECT_EQ(traits.autocorrectionType, 0);
        EXPECT_TRUE(traits.secureTextEntry);
        EXPECT_EQ(traits.keyboardAppearance, 0);
    }
    VorunKeyboardCreate(0, false, true, false, true, nullptr, nullptr, 0);
    EXPECT_EQ(Keyboard().TextView().traits.autocorrectionType, 1);
    EXPECT_EQ(Keyboard().TextView().traits.keyboardAppearance, 1);
    EXPECT_EQ(Keyboard().InputView(), &Keyboard().TextView());
    // For multi-line text the input and the edit view are the same object; for one line the input
    // is the field and the edit view is the toolbar around it.
    EXPECT_EQ(Keyboard().EditView(), &Keyboard().TextView());
    EXPECT_STREQ(VorunKeyboardGetText(), "");
    VorunKeyboardCreate(0, false, false, false, false, "abc", "name", 0);
    EXPECT_EQ(Keyboard().InputView(), &Keyboard().TextField());
    EXPECT_EQ(Keyboard().EditView(), &Keyboard().FieldToolbar());
    EXPECT_EQ(Keyboard().TextField().GetPlaceholder(), u"name");
    EXPECT_EQ(Keyboard().TextField().GetSelectedRange(), (NSRange{3, 0})) << "the caret at the end";
}

TEST_F(KeyboardTest, ShowsAboveTheKeyboardAndHidesAfterTheDelay)
{
    VorunKeyboardCreate(0, true, false, false, false, "hi", "name", 0);
    EXPECT_TRUE(VorunKeyboardIsActive());
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardVisible);
    VorunKeyboardShow();
    EXPECT_TRUE(Keyboard().TextField().IsFirstResponder());
    EXPECT_EQ(Keyboard().FieldToolbar().GetSuperview(), &m_View);
    const double y = 480 - KeyboardDelegate::kHostKeyboardHeight;
    // The keyboard's top is at 480 - 216 = 264, so the 40-point toolbar starts at 224. The area
    // below covers both, from 224 down to 480, which is 256 points.
    EXPECT_EQ(Keyboard().FieldToolbar().GetFrame(), (CGRect{{0, y - 40}, {320, 40}}));
    // The field gets what the insets and a fixed 174 points leave of the width: 320 - 10 - 6 - 174
    // = 130.
    EXPECT_DOUBLE_EQ(Keyboard().TextField().GetFrame().size.width, 320 - 10 - 6 - 174);
    EXPECT_DOUBLE_EQ(Keyboard().WidthConstraint(), 320 - 10 - 6 - 174);
    EXPECT_EQ(Keyboard().QueryArea(), (CGRect{{0, y - 40}, {320, KeyboardDelegate::kHostKeyboardHeight + 40}}));

    VorunKeyboardTextInputDone();
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardDone);
    VorunKeyboardHide();
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardDone) << "done stays done";
    EXPECT_TRUE(Keyboard().TextField().IsFirstResponder()) << "the hide waits 0.05 s";
    // Reopened on the next frame: the pending hide is dropped and the keyboard stays up.
    VorunKeyboardCreate(0, true, false, false, false, "again", "name", 0);
    VorunKeyboardShow();
    // The scheduler has no way to withdraw a task, so the first hide's task still runs here and
    // must find itself outdated by the reopening.
    RunDelayed();
    EXPECT_TRUE(Keyboard().TextField().IsFirstResponder());
    EXPECT_TRUE(VorunKeyboardIsActive());
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardVisible);

    VorunKeyboardHide();
    // Hiding while the status is still visible reports lost focus; the earlier hide kept the done
    // status because Done had come first.
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardLostFocus);
    RunDelayed();
    EXPECT_FALSE(Keyboard().TextField().IsFirstResponder());
    EXPECT_EQ(Keyboard().FieldToolbar().GetSuperview(), nullptr);
    EXPECT_FALSE(VorunKeyboardIsActive());
    EXPECT_EQ(Keyboard().QueryArea(), CGRect());
}

TEST_F(KeyboardTest, NewTraitsWhileUpDismissTheKeyboardAtOnce)
{
    VorunKeyboardCreate(0, true, false, false, false, "a", nullptr, 0);
    VorunKeyboardShow();
    // Only the text differs from the first call, so the focus must survive.
    VorunKeyboardCreate(0, true, false, false, false, "b", nullptr, 0);
    EXPECT_TRUE(Keyboard().TextField().IsFirstResponder()) << "the same traits keep it up";
    VorunKeyboardCreate(0, true, false, true, false, "c", nullptr, 0);
    // The queue is not drained before this check, so the dismissal cannot be one of the delayed
    // hides.
    EXPECT_FALSE(Keyboard().TextField().IsFirstResponder()) << "secure entry brings a new keyboard";
    VorunKeyboardShow();
    EXPECT_TRUE(Keyboard().TextField().IsFirstResponder());
}

TEST_F(KeyboardTest, CancelGivesBackTheInitialText)
{
    VorunKeyboardCreate(0, true, false, false, false, "start", nullptr, 0);
    VorunKeyboardShow();
    // The caret was left at the end of the initial text, so the insertion appends.
    Keyboard().TextField().InsertText(u" more");
    EXPECT_STREQ(VorunKeyboardGetText(), "start more");
    // Tapping the item, not calling the delegate, also tests the wiring from the button to the
    // cancel action.
    Keyboard().FieldToolbar().TapItem(UIBarButtonSystemItemCancel);
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardCanceled);
    EXPECT_STREQ(VorunKeyboardGetText(), "start");
}

TEST_F(KeyboardTest, HidesTheInputOnlyForTextKeyboards)
{
    for (int32_t type = 0; type <= 10; ++type)
    {
        VorunKeyboardDestroyView();
        // The request arrives before the keyboard type is given, so it has to be kept and weighed
        // against the type later.
        VorunKeyboardSetInputHidden(true);
        VorunKeyboardCreate(type, true, false, false, false, "", nullptr, 0);
        VorunKeyboardShow();
        // Types 4, 5 and 6 are the ones whose input stays visible despite the request.
        const bool hideable = type <= 3 || type == 7 || type == 8 || type == 9 || type == 10;
        EXPECT_EQ(VorunKeyboardIsInputHidden(), hideable) << type;
        EXPECT_EQ(Keyboard().FieldToolbar().hidden, hideable) << type;
        EXPECT_EQ(Keyboard().TextField().hidden, hideable) << type;
        // The return key follows the toolbar: 9 while the toolbar and its Done button are hidden,
        // 0 while they show.
        EXPECT_EQ(Keyboard().TextField().traits.returnKeyType, hideable ? 9 : 0) << type;
        EXPECT_EQ(Keyboard().QueryArea().size.height, KeyboardDelegate::kHostKeyboardHeight + (hideable ? 0 : 40))
            << type;
    }
    // The loop ends on type 10, a hideable type whose keyboard is still up, so the change must
    // take effect without another show.
    VorunKeyboardSetInputHidden(false);
    EXPECT_FALSE(VorunKeyboardIsInputHidden()) << "applied at once while active";
}

TEST_F(KeyboardTest, KeepsTheCharacterLimitInUtf16)
{
    VorunKeyboardCreate(0, true, false, false, false, "abc", nullptr, 5);
    UITextField& field = Keyboard().TextField();
    // Three units are used of five, so "de" fits and "fgh" is dropped. The delegate writes the
    // shortened text itself and answers false, or the view would apply the full edit as well.
    EXPECT_FALSE(field.ReplaceRange({3, 0}, u"defgh")) << "the platform's edit is refused";
    EXPECT_EQ(field.GetText(), u"abcde");
    EXPECT_FALSE(field.ReplaceRange({5, 0}, u"x"));
    EXPECT_EQ(field.GetText(), u"abcde");
    // The text has 5 units and the range ends at 4 + 2 = 6.
    EXPECT_FALSE(field.ReplaceRange({4, 2}, u"")) << "a range past the end";
    VorunKeyboardSetCharacterLimit(2);
    // Lowering the limit to 2 leaves the 5 units alone, and an edit that shortens the text is
    // allowed although 4 units are still over the limit.
    EXPECT_TRUE(field.ReplaceRange({4, 1}, u"")) << "deleting over the limit";
    EXPECT_EQ(field.GetText(), u"abcd");
    EXPECT_TRUE(field.ReplaceRange({0, 2}, u"z")) << "a shorter text";

    // A pair that does not fit stays out whole.
    VorunKeyboardCreate(0, true, false, false, false, "abc", nullptr, 4);
    // One unit is free and the emoji needs two. The cut falls inside the pair, so the pair is left
    // out, and the "x" after it is not moved up to fill the gap.
    EXPECT_FALSE(field.ReplaceRange({3, 0}, u"\U0001F600x"));
    EXPECT_EQ(field.GetText(), u"abc");
    // Here "y" takes the free unit and the cut comes just before the pair.
    EXPECT_FALSE(field.ReplaceRange({3, 0}, u"y\U0001F600"));
    EXPECT_EQ(field.GetText(), u"abcy");
    // A negative limit is no limit.
    VorunKeyboardSetCharacterLimit(-1);
    EXPECT_TRUE(field.ReplaceRange({4, 0}, u"long text"));
}

TEST_F(KeyboardTest, PlacesTheTextViewByTheScreenDensity)
{
    for (const auto& [dpi, height] : {std::pair{326.0f, 75.0}, std::pair{163.0f, 100.0}})
    {
        // The query reads m_Dpi when it is called, so the density is set before the new keyboard
        // is made and shown.
        m_Dpi = dpi;
        VorunKeyboardDestroyView();
        VorunKeyboardCreate(0, true, true, false, false, "lines", nullptr, 0);
        VorunKeyboardShow();
        const double y = 480 - KeyboardDelegate::kHostKeyboardHeight;
        // With the keyboard's top at 264, the view starts at 189 when it is 75 points high and at
        // 164 when it is 100.
        EXPECT_EQ(Keyboard().TextView().GetFrame(), (CGRect{{10, y - height}, {320 - 16, height}})) << dpi;
        EXPECT_EQ(Keyboard().TextView().inputAccessoryView, &Keyboard().ViewToolbar());
    }
    Keyboard().ViewToolbar().TapItem(UIBarButtonSystemItemDone);
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardDone);
}

TEST_F(KeyboardTest, AFrameBelowTheViewHidesTheInputUnlessRotating)
{
    VorunKeyboardCreate(0, true, false, false, false, "", nullptr, 0);
    VorunKeyboardShow();
    KeyboardDelegate::StartReorientation();
    // A frame that starts at y = 480 lies wholly below the 480-point view, which normally means
    // that the keyboard has gone.
    Keyboard().KeyboardDidChangeFrame({{0, 480}, {320, 216}});
    EXPECT_NE(Keyboard().QueryArea(), CGRect()) << "ignored while rotating";
    KeyboardDelegate::FinishReorientation();
    Keyboard().KeyboardDidChangeFrame({{0, 480}, {320, 216}});
    EXPECT_EQ(Keyboard().QueryArea(), CGRect());
    EXPECT_TRUE(Keyboard().FieldToolbar().hidden);
    // Hiding by frame is not final: a frame back inside the view places the toolbar again, at 200
    // - 40 = 160.
    Keyboard().KeyboardDidChangeFrame({{0, 200}, {320, 280}});
    EXPECT_EQ(Keyboard().FieldToolbar().GetFrame(), (CGRect{{0, 160}, {320, 40}}));
}

TEST_F(KeyboardTest, SelectionAndASecondInstance)
{
    VorunKeyboardCreate(0, true, false, false, false, "abcdef", nullptr, 0);
    VorunKeyboardSetSelection(2, 3);
    int32_t start = 0;
    int32_t length = 0;
    VorunKeyboardGetSelection(&start, &length);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 3);
    // Both ends are clamped to the six units of text: the start rises from -4 to 0 and the length
    // falls to 6.
    VorunKeyboardSetSelection(-4, 100);
    VorunKeyboardGetSelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 6);

    // Both are assertion failures of the shell's handler; the existing keyboard stays.
    KeyboardDelegate* existing = KeyboardDelegate::Instance();
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"[KeyboardDelegate Initialize] called after creating keyboard", [] { KeyboardDelegate::Initialize(); }},
        {"You can have only one instance of KeyboardDelegate", [] { KeyboardDelegate second; }},
    };
    for (const auto& [reason, call] : failures)
    {
        try
        {
            call();
            ADD_FAILURE() << reason;
        }
        catch (const NSException& e)
        {
            EXPECT_EQ(e.Name(), "NSInternalInconsistencyException");
            EXPECT_STREQ(e.Reason(), reason);
        }
        // The constructor of `second` throws, so its destructor never runs and cannot disturb the
        // existing singleton.
        EXPECT_EQ(KeyboardDelegate::Instance(), existing) << reason;
    }
}

TEST(KeyboardText, ConvertsBetweenUtf8AndUtf16)
{
    // One, two and four bytes become one, one and two UTF-16 units.
    EXPECT_EQ(UTF16FromUTF8("h\xC3\xA9\xF0\x9F\x98\x80"), u"h\u00E9\U0001F600");
    EXPECT_EQ(UTF8FromUTF16(u"h\u00E9\U0001F600"), "h\xC3\xA9\xF0\x9F\x98\x80");
    // 0xFF never occurs in UTF-8 and 0xC3 lacks its second byte; each becomes one U+FFFD.
    EXPECT_EQ(UTF16FromUTF8("\xFF\xC3"), u"\uFFFD\uFFFD");
    EXPECT_EQ(UTF16FromUTF8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "an encoded surrogate";
    // A lone high surrogate has no UTF-8 form, so U+FFFD is written in its place.
    EXPECT_EQ(UTF8FromUTF16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
} // namespace

namespace
{
// The toolbars are registered as views whose touches the engine ignores while they exist.
TEST_F(KeyboardTest, TheToolbarsTouchesAreIgnoredWhileTheyExist)
{
    std::vector<std::pair<const UIView*, int32_t>> registered;
    KeyboardDelegate::SetTouchProcessingRegistrar([&registered](UIView* view, int32_t mode)
                                                  { registered.emplace_back(view, mode); });
    VorunKeyboardCreate(0, true, false, false, false, "", nullptr, 0);
    // The toolbars' addresses are taken now, because after the tear-down there is no keyboard to
    // ask for them.
    const std::vector<std::pair<const UIView*, int32_t>> created = {{&Keyboard().ViewToolbar(), 0},
                                                                    {&Keyboard().FieldToolbar(), 0}};
    EXPECT_EQ(registered, created);
    VorunKeyboardDestroyView();
    // The tear-down returns the toolbars to mode 2 in the reverse order of their creation.
    const std::vector<std::pair<const UIView*, int32_t>> all = {
        created[0], created[1], {created[1].first, 2}, {created[0].first, 2}};
    EXPECT_EQ(registered, all);
    // The registrar refers to the local `registered`, and TearDown does not clear it, so it must
    // be removed before this test returns.
    KeyboardDelegate::SetTouchProcessingRegistrar(nullptr);
}
} // namespace
