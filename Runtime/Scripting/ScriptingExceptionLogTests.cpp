#include "Runtime/Scripting/ScriptingExceptionLog.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Managed::BridgeTests::LegacyStackTraceUtility;

class ScriptingExceptionLogTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        LogCapture quiet;
        InitCoreScriptingClasses();
        m_Saved = *GetCoreScriptingClasses();
    }
    void TearDown() override { *GetCoreScriptingClasses() = m_Saved; }

    CoreScriptingClasses m_Saved;
};

TEST_F(ScriptingExceptionLogTest, TheEntryCarriesTheManagedMessageThePrefixAndTheFixedPosition)
{
    const struct
    {
        const char* prefix;
        const char* managedMessage;
        const char* message;
    } cases[] = {
        {nullptr, "boom", "InvalidOperationException: boom"},
        {"Sprite Atlas : ", "boom", "Sprite Atlas : InvalidOperationException: boom"},
        {nullptr, "d\xC3\xA9j\xC3\xA0", "InvalidOperationException: d\xC3\xA9j\xC3\xA0"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        LogScriptingException(CreateInvalidOperationException("%s", c.managedMessage), 88, c.prefix, true);
        ASSERT_EQ(log.GetCount(), 1u);
        const CapturedLogEntry entry = log.GetEntries()[0];
        EXPECT_EQ(entry.message, c.message);
        EXPECT_EQ(entry.instanceID, 88);
        EXPECT_EQ(entry.mode, 0x420100);
    }

    ScriptingExceptionText text;
    ExtractScriptingExceptionText(CreateInvalidOperationException("boom"), text);
    EXPECT_STREQ(text.file.c_str(), "currently not available on torvic");
    EXPECT_EQ(text.line, -1);
    EXPECT_EQ(text.errorNum, 0);
}

TEST_F(ScriptingExceptionLogTest, MissingManagedHelpersStillWriteTheEntry)
{
    GetCoreScriptingClasses()->StackTraceUtility_ExtractStringFromExceptionInternal = nullptr;
    GetCoreScriptingClasses()->StackTraceUtility_PostprocessStacktrace = nullptr;
    LogCapture forwarded;
    LogScriptingException(CreateInvalidOperationException("boom"), 0, "p:", true);
    ASSERT_EQ(forwarded.GetCount(), 1u);
    EXPECT_EQ(forwarded.GetEntries()[0].message, "p:");
}

TEST_F(ScriptingExceptionLogTest, AnExceptionWhileExtractingIsReportedAndTheFirstStillLogged)
{
    GetCoreScriptingClasses()->StackTraceUtility_ExtractStringFromExceptionInternal =
        BridgeTestMethod("Target", "Throws");
    LogCapture log;
    LogScriptingException(CreateNullReferenceException("first"), 5, nullptr, true);
    ASSERT_EQ(log.GetCount(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Couldn't extract exception string from exception (another exception of "
                                           "class 'InvalidOperationException' was thrown while processing the stack "
                                           "trace)");
    EXPECT_EQ(log.GetEntries()[1].message, "");
    EXPECT_EQ(log.GetEntries()[1].instanceID, 5);
}

TEST_F(ScriptingExceptionLogTest, AFailingPostprocessLeavesTheTextAndTellsTheConsole)
{
    GetCoreScriptingClasses()->StackTraceUtility_PostprocessStacktrace = BridgeTestMethod("Target", "Throws");
    ConsoleCapture console;
    EngineString out("unchanged");
    PostprocessScriptingStackTrace("trace", out);
    EXPECT_STREQ(out.c_str(), "unchanged");
    EXPECT_EQ(console.GetText(), "Failed to postprocess stacktrace\n");
}

TEST_F(ScriptingExceptionLogTest, LogEntriesGetTheManagedStackAndTheirPositionUnlessTheModeSaysOtherwise)
{
    const struct
    {
        int32_t mode;
        const char* trace;
        const char* stripped;
    } cases[] = {
        {0, "at Game.Update()\n[Game.cs line 12]", "Game.Update()\n[Game.cs line 12]\n"},
        {0x4000, "at Game.Update()", "Game.Update()\n"},
        {0x40000, "", ""},
    };
    for (const auto& c : cases)
    {
        EngineString stripped;
        EngineString trace;
        EngineString file("Game.cs");
        int32_t line = 12;
        ExtractStackTraceForLogEntry(EngineString("m"), stripped, trace, 0, file, line, c.mode, 0);
        EXPECT_STREQ(trace.c_str(), c.trace) << c.mode;
        EXPECT_STREQ(stripped.c_str(), c.stripped) << c.mode;
    }
}

TEST_F(ScriptingExceptionLogTest, AThreadNotAttachedToTheRuntimeGetsNoManagedStack)
{
    const int32_t callsBefore = LegacyStackTraceUtility::s_Calls;
    EngineString trace;
    std::thread(
        [&]
        {
            ConsoleCapture console;
            EngineString stripped;
            EngineString file;
            int32_t line = 0;
            ExtractStackTraceForLogEntry(EngineString("m"), stripped, trace, 0, file, line, 0, 0);
            EXPECT_EQ(console.GetText(), "");
        })
        .join();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(LegacyStackTraceUtility::s_Calls, callsBefore);
}
} // namespace
