/*
 * Tests that the exception record is filled before the fatal call, and that the fatal call ends
 * the process when no hook is set.
 */
#include "Classes/Services/CrashReport.h"

#include "Classes/Services/VorunCrashNow.h"

#include <gtest/gtest.h>

namespace
{
struct FatalHookCalled
{
};

int g_FatalCalls = 0;
// A hook that may not return leaves by throwing, which lets the test go on and read the record.
[[noreturn]] void ThrowingFatalHook()
{
    ++g_FatalCalls;
    throw FatalHookCalled{};
}

TEST(CrashReportTest, AnUnhandledExceptionIsRecordedBeforeTheProcessEnds)
{
    SetVorunFatalHook(&ThrowingFatalHook);
    g_FatalCalls = 0;
    EXPECT_THROW(RecordUnhandledManagedException("System.Exception", "boom", nullptr), FatalHookCalled);
    SetVorunFatalHook(nullptr);

    EXPECT_EQ(g_FatalCalls, 1);
    const CrashReportRecord& record = GetCrashReportRecord();
    EXPECT_TRUE(record.hasException);
    EXPECT_EQ(record.exceptionType, "System.Exception");
    EXPECT_EQ(record.exceptionMessage, "boom");
    EXPECT_EQ(record.exceptionStackTrace, "");
}

TEST(CrashReportDeathTest, WithoutAHookTheProcessEndsInATrap)
{
    // This style runs the death test in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(VorunCrashNow(), "");
}
} // namespace
