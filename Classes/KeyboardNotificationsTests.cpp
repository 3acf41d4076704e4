#include "Classes/KeyboardNotifications.h"

#include "Classes/UI/Keyboard.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIKeyboardInput.h"

#include <gtest/gtest.h>

#include <string>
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
    EXPECT_TRUE(VorunKeyboardIsActive()) << "the input keeps the focus";

    // Without the observers the lines reach nothing.
    VorunStopObservingKeyboardNotifications();
    Play("3 keyboard-frame 0 100 320 380\n");
    EXPECT_EQ(keyboard.QueryArea(), CGRect());
    VorunKeyboardDestroyView();
    KeyboardDelegate::SetEngineView(nullptr);
}
} // namespace
