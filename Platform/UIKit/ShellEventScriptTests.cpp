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
                                 "5 terminate",
                                 events, error))
        << error;
    ASSERT_EQ(events.size(), 8u);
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
    EXPECT_EQ(events[6].url, "vorun://open?a=1 b");
    EXPECT_EQ(events[7].kind, ShellEventKind::Terminate);
    EXPECT_DOUBLE_EQ(events[7].time, 5.0);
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
    };
    for (const auto& entry : cases)
    {
        std::vector<ShellEvent> events = {ShellEvent()};
        std::string error;
        EXPECT_FALSE(ParseShellEvents(entry.text, events, error)) << entry.text;
        EXPECT_EQ(error, entry.error) << entry.text;
        EXPECT_EQ(events.size(), 1u) << "the caller's list is untouched";
    }
    std::vector<ShellEvent> events;
    std::string error;
    EXPECT_FALSE(ParseShellEvents(std::string(kMaxShellEventLineLength + 1, ' '), events, error));
    EXPECT_EQ(error, "line 1: the line is longer than 4096 characters");
    EXPECT_FALSE(ParseShellEvents(std::string("1 terminate\0", 12), events, error));
    EXPECT_EQ(error, "line 1: the line holds a NUL character");
}
} // namespace
