/*
 * Feeds short scripts to ParseShellEvents and checks the events or the error that come back.
 * Accepted scripts are checked field by field, including how blanks, line ends and optional words
 * are treated. Refused ones are mostly compared with the full message, line number included, so
 * rewording a reason in the parser means changing it here too. The tests share no state; each
 * makes its own list and error string.
 */
#include "Platform/UIKit/ShellEventScript.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShellEventScript, EveryEventParsesWithItsArguments)
{
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("# a session\n"
                                 "0.5 tap 0.5 0.6\n"
                                 "\n"
                                 "2 resign-active\r\n"
                                 "2 enter-background\n"
                                 "3 enter-foreground\n"
                                 "3.25 become-active\n"
                                 "4 memory-warning\n"
                                 "4.5 url  vorun://open?a=1 b \n"
                                 "4.75 local-notification Come back! \n"
                                 "5 terminate",
                                 events, error))
        << error;
    // Eleven lines give nine events, because the comment and the empty line add none. The script
    // also covers a CRLF line end, two events at the same time, and a last line without a newline.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].kind, ShellEventKind::Tap);
    EXPECT_DOUBLE_EQ(events[0].time, 0.5);
    EXPECT_FLOAT_EQ(events[0].x, 0.5f);
    EXPECT_FLOAT_EQ(events[0].y, 0.6f);
    EXPECT_EQ(events[1].kind, ShellEventKind::ResignActive);
    EXPECT_EQ(events[2].kind, ShellEventKind::EnterBackground);
    EXPECT_EQ(events[3].kind, ShellEventKind::EnterForeground);
    EXPECT_EQ(events[4].kind, ShellEventKind::BecomeActive);
    EXPECT_EQ(events[5].kind, ShellEventKind::MemoryWarning);
    EXPECT_EQ(events[6].kind, ShellEventKind::OpenURL);
    // The two blanks after the name and the one at the end are dropped, while the blank inside the
    // text stays.
    EXPECT_EQ(events[6].url, "vorun://open?a=1 b");
    EXPECT_EQ(events[7].kind, ShellEventKind::LocalNotification);
    EXPECT_EQ(events[7].url, "Come back!");
    EXPECT_EQ(events[8].kind, ShellEventKind::Terminate);
    EXPECT_DOUBLE_EQ(events[8].time, 5.0);
}

TEST(ShellEventScript, TouchSensorControllerAndAlertLinesParseWithTheirArguments)
{
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("1 touch-down 3 0.25 1\n"
                                 "1 touch-cancel 1000000\n"
                                 "1 accelerometer 0.5 -0.25 -1\n"
                                 "2 controller-attach 2 standard\n"
                                 "2 controller-attach 5 extended unanswered-motion\n"
                                 "2 controller-stick 5 dpad -1 0.5\n"
                                 "2 controller-button 5 r2 0.75\n"
                                 "2 controller-acceleration 5 0 1 2\n"
                                 "3 alert-tap Ok go\n",
                                 events, error))
        << error;
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].kind, ShellEventKind::TouchDown);
    EXPECT_EQ(events[0].id, 3);
    EXPECT_FLOAT_EQ(events[0].x, 0.25f);
    // Fractions include both ends, so 1 is accepted; the next check does the same for the highest
    // ID, 1000000.
    EXPECT_FLOAT_EQ(events[0].y, 1.0f);
    EXPECT_EQ(events[1].id, 1000000);
    EXPECT_EQ(events[2].kind, ShellEventKind::Accelerometer);
    EXPECT_FLOAT_EQ(events[2].z, -1.0f);
    EXPECT_EQ(events[3].element, "standard");
    // With no third word on the line the motion is empty, not an error.
    EXPECT_EQ(events[3].motion, "");
    EXPECT_EQ(events[4].motion, "unanswered-motion");
    EXPECT_EQ(events[5].element, "dpad");
    EXPECT_FLOAT_EQ(events[5].x, -1.0f);
    EXPECT_EQ(events[6].element, "r2");
    EXPECT_FLOAT_EQ(events[6].x, 0.75f);
    EXPECT_EQ(events[7].kind, ShellEventKind::ControllerAcceleration);
    EXPECT_EQ(events[8].kind, ShellEventKind::AlertTap);
    EXPECT_EQ(events[8].url, "Ok go");
}

TEST(ShellEventScript, ABadLineIsNamedAndNothingIsKept)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 tap 0.5\n", "line 1: tap takes X and Y, fractions of the view from 0 to 1"},
        {"1 tap 0.5 1.5\n", "line 1: tap takes X and Y, fractions of the view from 0 to 1"},
        {"1 resign-active\nsoon become-active\n", "line 2: the time is not a number of seconds (0 or more)"},
        {"-1 terminate\n", "line 1: the time is not a number of seconds (0 or more)"},
        {"nan terminate\n", "line 1: the time is not a number of seconds (0 or more)"},
        {"2 resign-active\n1 become-active\n", "line 2: the time is earlier than the line before"},
        {"1 jump\n", "line 1: unknown event 'jump'"},
        {"1 terminate now\n", "line 1: unexpected text after the event"},
        {"1 url\n", "line 1: url takes the URL"},
        {"1 tap 0.5 0.5\n\n# fine\n1e999 terminate\n", "line 4: the time is not a number of seconds (0 or more)"},
        {"1e308 terminate\n", "line 1: the time is later than 1000000000 seconds"},
        {"1 touch-down 1 0.5\n", "line 1: a touch takes ID (0 to 1000000), X and Y, fractions of the view from 0 to 1"},
        {"1 touch-move -1 0.5 0.5\n",
         "line 1: a touch takes ID (0 to 1000000), X and Y, fractions of the view from 0 to 1"},
        {"1 touch-up 1000001 0.5 0.5\n",
         "line 1: a touch takes ID (0 to 1000000), X and Y, fractions of the view from 0 to 1"},
        {"1 touch-cancel 1.5\n", "line 1: the event takes ID, a whole number from 0 to 1000000"},
        {"1 accelerometer 0 0 65\n", "line 1: accelerometer takes X, Y and Z, in g from -64 to 64"},
        {"1 controller-attach 1 joystick\n", "line 1: controller-attach takes ID, extended or standard, and "
                                             "optionally motion, gravity-motion or unanswered-motion"},
        {"1 controller-stick 1 middle 0 0\n",
         "line 1: controller-stick takes ID, left, right or dpad, and X and Y from -1 to 1"},
        {"1 controller-button 1 a 2\n",
         "line 1: controller-button takes ID, a, b, x, y, l1, r1, l2 or r2, and a value from 0 to 1"},
        {"1 controller-gravity 1 0 0\n",
         "line 1: the controller's motion takes ID and X, Y and Z, in g from -64 to 64"},
        {"1 alert-tap   \n", "line 1: alert-tap takes the action's title"},
        {"1 local-notification \n", "line 1: local-notification takes the alert body"},
        {"1 touch-cancel 1 2\n", "line 1: unexpected text after the event"},
    };
    for (const auto& entry : cases)
    {
        // The list starts with one event so that the size check below can tell an untouched list
        // from one that was cleared.
        std::vector<ShellEvent> events = {ShellEvent()};
        std::string error;
        EXPECT_FALSE(ParseShellEvents(entry.text, events, error)) << entry.text;
        EXPECT_EQ(error, entry.error) << entry.text;
        EXPECT_EQ(events.size(), 1u) << "the caller's list is untouched";
    }
    std::vector<ShellEvent> events;
    std::string error;
    // One blank more than the limit. Trimmed, the line would be empty and skipped, so this shows
    // that the length is tested first.
    EXPECT_FALSE(ParseShellEvents(std::string(kMaxShellEventLineLength + 1, ' '), events, error));
    EXPECT_EQ(error, "line 1: the line is longer than 4096 characters");
    // The length is given because a string built from the literal alone would end at the NUL: "1
    // terminate" is 11 characters, and the NUL makes 12.
    EXPECT_FALSE(ParseShellEvents(std::string("1 terminate\0", 12), events, error));
    EXPECT_EQ(error, "line 1: the line holds a NUL character");
}
} // namespace

TEST(ShellEventScript, ReadsKeyboardLines)
{
    std::vector<ShellEvent> events;
    std::string error;
    // \xC3\xA9 is one accented letter in UTF-8. The parser handles text byte by byte and must pass
    // both bytes on unchanged.
    ASSERT_TRUE(ParseShellEvents("1 keyboard-type h\xC3\xA9llo world \n2 keyboard-return\n3 keyboard-toolbar cancel\n",
                                 events, error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ShellEventKind::KeyboardType);
    // The blank before the newline is gone: trailing blanks are trimmed from typed text, unlike
    // leading ones.
    EXPECT_EQ(events[0].url, "h\xC3\xA9llo world");
    EXPECT_EQ(events[1].kind, ShellEventKind::KeyboardReturn);
    EXPECT_EQ(events[2].element, "cancel");
    // The second script fails like the first, because its only blank is trimmed with the line's
    // end and no text remains. The third has a word that the toolbar doesn't accept.
    for (const char* bad : {"1 keyboard-type\n", "1 keyboard-type \n", "1 keyboard-toolbar ok\n"})
        EXPECT_FALSE(ParseShellEvents(bad, events, error)) << bad;
    // Only the blank after the name separates: a space typed at the start stays.
    ASSERT_TRUE(ParseShellEvents("1 keyboard-type  world\r\n", events, error)) << error;
    // Of the two blanks after the name, the first separates and the second is typed text. The
    // carriage return is not kept.
    EXPECT_EQ(events[0].url, " world");
}

TEST(ShellEventScript, ReadsTheGameKitLines)
{
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("1 gamekit-sign-in\n2 gamekit-sign-in-cancel\n3 gamekit-dismiss\n", events, error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ShellEventKind::GameKitSignIn);
    EXPECT_EQ(events[1].kind, ShellEventKind::GameKitSignInCancel);
    EXPECT_EQ(events[2].kind, ShellEventKind::GameKitDismiss);
    // These events read no arguments, so the extra word is caught by the check for leftover text.
    ASSERT_FALSE(ParseShellEvents("1 gamekit-dismiss now\n", events, error));
    EXPECT_EQ(error, "line 1: unexpected text after the event");
}

TEST(ShellEventScript, ReadsReachabilityLinesOfZeroOneOrTwo)
{
    // One row of the table. The expected number also tells whether the line should parse at all,
    // so a refused line needs a negative value, which no accepted line can produce.
    struct Case
    {
        const char* line;
        int64_t reachability; // -1: refused with the error
        const char* error;
    };
    constexpr char kRange[] = "line 1: reachability takes 0, 1 or 2";
    // "2 2" gets a different message from the other refused lines: its first word is in range, so
    // the failure comes from the word left over. "-1" and "1.5" already fail as IDs, while 3 is a
    // valid ID that fails the narrower range.
    const Case cases[] = {
        {"1 reachability 0\n", 0, ""},       {"1 reachability 1\n", 1, ""},
        {"1 reachability 2\n", 2, ""},       {"1 reachability 3\n", -1, kRange},
        {"1 reachability -1\n", -1, kRange}, {"1 reachability 1.5\n", -1, kRange},
        {"1 reachability\n", -1, kRange},    {"1 reachability 2 2\n", -1, "line 1: unexpected text after the event"},
    };
    for (const Case& c : cases)
    {
        std::vector<ShellEvent> events;
        std::string error;
        const bool parsed = ParseShellEvents(c.line, events, error);
        // Derives the expected result from the sign of the number. Being an ASSERT, a mismatch
        // ends the test at this row, before the branches below rely on `parsed`.
        ASSERT_EQ(parsed, c.reachability >= 0) << c.line;
        if (parsed)
        {
            // Must stop the test on failure, since the next lines index the first element.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, ShellEventKind::Reachability);
            EXPECT_EQ(events[0].id, c.reachability);
        }
        else
            EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ShellEventScript, ReadsKeyboardFramesAndHides)
{
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("1 keyboard-frame 0 264 320 216\n2 keyboard-hide\n", events, error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ShellEventKind::KeyboardFrame);
    // Exact comparison is fine here, because whole numbers of this size have an exact float form.
    EXPECT_EQ(events[0].x, 0.0f);
    EXPECT_EQ(events[0].y, 264.0f);
    EXPECT_EQ(events[0].width, 320.0f);
    EXPECT_EQ(events[0].height, 216.0f);
    EXPECT_EQ(events[1].kind, ShellEventKind::KeyboardHide);
    // In order: a missing height, a Y below 0, a width just past the limit of 100000, and an
    // argument given to an event that takes none.
    for (const char* bad : {"1 keyboard-frame 0 264 320\n", "1 keyboard-frame 0 -1 320 216\n",
                            "1 keyboard-frame 0 0 100001 216\n", "1 keyboard-hide now\n"})
        EXPECT_FALSE(ParseShellEvents(bad, events, error)) << bad;
    // One message covers a missing number and one out of range, so it names all four values and
    // their limits.
    ASSERT_FALSE(ParseShellEvents("1 keyboard-frame 0 264 320\n", events, error));
    EXPECT_EQ(error, "line 1: keyboard-frame takes X, Y, W and H, in points from 0 to 100000");
}
