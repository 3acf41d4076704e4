/*
 * Checks that a keyboard frame survives being written as text and read back, and that frame and
 * hide events reach observers. The second test runs event text through ParseShellEvents and
 * DeliverKeyboardEvent, then compares what the observers recorded, in order. Neither test puts a
 * text input in focus.
 */
#include "Platform/UIKit/UIKeyboardInput.h"

#include "Platform/Foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(UIKeyboardInput, FrameStringsReadBack)
{
    const CGRect frame{{0.0, 264.5}, {320.0, 216.0}};
    EXPECT_EQ(KeyboardFrameString(frame), "{{0, 264.5}, {320, 216}}");
    CGRect read;
    ASSERT_TRUE(ParseKeyboardFrameString(KeyboardFrameString(frame), read));
    EXPECT_EQ(read.origin.y, 264.5);
    EXPECT_EQ(read.size.width, 320.0);
    EXPECT_EQ(read.size.height, 216.0);
    // The second text has three numbers. The third converts all four, but its match ends after 16
    // of 21 characters. The last converts too and fails only because nan is not finite.
    for (const char* bad : {"", "{{0, 1}, {2}}", "{{0, 1}, {2, 3}} more", "{{nan, 1}, {2, 3}}"})
        EXPECT_FALSE(ParseKeyboardFrameString(bad, read)) << bad;
}

// The frame and hide lines post the keyboard's notifications without a focused input.
TEST(UIKeyboardInput, FrameAndHideLinesPostTheKeyboardNotifications)
{
    std::vector<std::string> posted;
    NSNotificationCenter& center = NSNotificationCenter::DefaultCenter();
    std::vector<int> tokens;
    for (const char* name :
         {kUIKeyboardDidChangeFrameNotification, kUIKeyboardDidShowNotification, kUIKeyboardWillHideNotification})
        tokens.push_back(center.AddObserver(
            name,
            [&posted](const NSNotification& notification)
            {
                const auto frame = notification.userInfo.find(kUIKeyboardFrameEndUserInfoKey);
                posted.push_back(notification.name + " " +
                                 (frame != notification.userInfo.end() ? frame->second : std::string("-")));
            }));
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("1 keyboard-frame 0 264 320 216\n2 keyboard-hide\n", events, error)) << error;
    for (const ShellEvent& event : events)
        EXPECT_TRUE(DeliverKeyboardEvent(event));
    // The observers hold a reference to the local posted, so they must leave the shared center
    // before the test returns.
    for (int token : tokens)
        center.RemoveObserver(token);
    // One frame event posts twice, the change of frame before the showing; the hide event carries
    // no frame, hence the dash.
    const std::vector<std::string> expected = {
        "UIKeyboardDidChangeFrameNotification {{0, 264}, {320, 216}}",
        "UIKeyboardDidShowNotification {{0, 264}, {320, 216}}",
        "UIKeyboardWillHideNotification -",
    };
    EXPECT_EQ(posted, expected);
}
} // namespace
