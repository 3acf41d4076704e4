#include "Classes/KeyboardNotifications.h"

#include "Classes/Services/Keyboard.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIKeyboardInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
void Play(const char* script)
{
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents(script, events, error)) << error;
    for (const ShellEvent& event : events)
        EXPECT_TRUE(DeliverKeyboardEvent(event));
}

// The keyboard lines of the event file move the input above the frame they give, and hide it.
TEST(KeyboardNotifications, TheEventFilesFramesPlaceAndHideTheInput)
{
    UIView view{CGRect{{0, 0}, {320, 480}}};
    VorunKeyboardDestroyView();
    KeyboardDelegate::SetEngineView(&view);
    VorunObserveKeyboardNotifications();
    VorunObserveKeyboardNotifications();
    VorunKeyboardCreate(0, true, false, false, false, "hi", nullptr, 0);
    VorunKeyboardShow();
    KeyboardDelegate& keyboard = *KeyboardDelegate::Instance();

    Play("1 keyboard-frame 0 200 320 280\n");
    EXPECT_EQ(keyboard.FieldToolbar().GetFrame(), (CGRect{{0, 160}, {320, 40}}));
    EXPECT_EQ(keyboard.QueryArea(), (CGRect{{0, 160}, {320, 320}}));
    Play("2 keyboard-hide\n");
    EXPECT_EQ(keyboard.QueryArea(), CGRect()) << "the system's hide clears the area";
    EXPECT_TRUE(keyboard.FieldToolbar().hidden);
    EXPECT_FALSE(VorunKeyboardIsActive()) << "a one-line request's edit view, its toolbar, holds no focus";

    // A text view edits in place and keeps the focus through the system's hide.
    VorunKeyboardCreate(0, true, true, false, false, "hi", nullptr, 0);
    VorunKeyboardShow();
    Play("3 keyboard-hide\n");
    EXPECT_TRUE(VorunKeyboardIsActive()) << "the text view keeps the focus";

    // Without the observers the lines reach nothing.
    VorunStopObservingKeyboardNotifications();
    Play("4 keyboard-frame 0 100 320 380\n");
    EXPECT_EQ(keyboard.QueryArea(), CGRect());
    VorunKeyboardDestroyView();
    KeyboardDelegate::SetEngineView(nullptr);
}

// A field's end of editing finishes the request as Done does, unless it had finished already: the
// field gives the focus up only in the delayed hide, after the engine's hide or a Cancel set the
// status. The multi-line view ends nothing.
TEST(KeyboardNotifications, AFieldsEndOfEditingIsDoneUnlessTheRequestHadFinished)
{
    struct Case
    {
        const char* name;
        bool multiline;
        std::function<void()> finish;
        int32_t statusBeforeTheHide;
        int32_t statusAfterTheHide;
    };
    UITextField other{CGRect{{0, 0}, {10, 10}}};
    const Case cases[] = {
        {"the engine's hide", false, [] { VorunKeyboardHide(); }, kKeyboardLostFocus, kKeyboardLostFocus},
        {"cancel", false, [] { KeyboardDelegate::Instance()->TextInputCancel(); }, kKeyboardCanceled,
         kKeyboardCanceled},
        {"done", false, [] { KeyboardDelegate::Instance()->TextInputDone(); }, kKeyboardDone, kKeyboardDone},
        {"another field taking the focus", false, [&other] { other.BecomeFirstResponder(); }, kKeyboardDone,
         kKeyboardDone},
        {"the engine's hide of a text view", true, [] { VorunKeyboardHide(); }, kKeyboardLostFocus, kKeyboardLostFocus},
        {"another field taking a text view's focus", true, [&other] { other.BecomeFirstResponder(); }, kKeyboardVisible,
         kKeyboardVisible},
    };
    UIView view{CGRect{{0, 0}, {320, 480}}};
    std::vector<std::function<void()>> delayed;
    UIPostTextFieldEndEditing();
    VorunObserveKeyboardNotifications();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        VorunKeyboardDestroyView();
        KeyboardDelegate::SetEngineView(&view);
        KeyboardDelegate::SetScheduler([&delayed](double, std::function<void()> task)
                                       { delayed.push_back(std::move(task)); });
        VorunKeyboardCreate(0, true, test.multiline, false, false, "start", nullptr, 0);
        VorunKeyboardShow();
        test.finish();
        EXPECT_EQ(VorunKeyboardGetStatus(), test.statusBeforeTheHide);
        // The delayed hides, with those the end of editing asks for.
        for (int round = 0; round < 3 && !delayed.empty(); ++round)
        {
            std::vector<std::function<void()>> due;
            due.swap(delayed);
            for (auto& task : due)
                task();
        }
        EXPECT_TRUE(delayed.empty()) << "the hides come to an end";
        EXPECT_EQ(VorunKeyboardGetStatus(), test.statusAfterTheHide);
        EXPECT_STREQ(VorunKeyboardGetText(), "start");
        other.ResignFirstResponder();
    }

    // Without the observers a field's end of editing reaches nothing.
    VorunStopObservingKeyboardNotifications();
    VorunKeyboardCreate(0, true, false, false, false, "again", nullptr, 0);
    VorunKeyboardShow();
    other.BecomeFirstResponder();
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardVisible);
    other.ResignFirstResponder();
    VorunKeyboardDestroyView();
    KeyboardDelegate::SetEngineView(nullptr);
    KeyboardDelegate::SetScheduler(nullptr);
    UITextInputView::SetEndEditingHandler(nullptr);
}
} // namespace
