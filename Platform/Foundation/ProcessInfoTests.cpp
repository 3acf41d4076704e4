#include "Platform/Foundation/ProcessInfo.h"

#include <gtest/gtest.h>

namespace
{
TEST(ProcessInfo, TheTracerLineOfTheStatusTextTellsWhetherADebuggerIsAttached)
{
    const struct
    {
        const char* text;
        bool traced;
    } cases[] = {
        {"Name:\tplayer\nTracerPid:\t0\nUid:\t0\n", false},
        {"Name:\tplayer\nTracerPid:\t4711\nUid:\t0\n", true},
        {"Name:\tplayer\nUid:\t0\n", false},
        {"TracerPid:\tnone\n", false},
        {"", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(StatusTextShowsTracer(entry.text), entry.traced) << entry.text;
}
} // namespace
