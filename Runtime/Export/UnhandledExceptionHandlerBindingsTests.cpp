/*
 * Calls the handler through its registered name with a fatal hook that throws in place of ending
 * the process, so the test can see the fatal path and go on. The native handler calls std::abort
 * after recording, so the throw has to come out of the recording call that InstallShellScriptHooks
 * put in place; the crash record is filled by then and stays readable.
 */
#include "Classes/EngineHooks/ShellScriptHooks.h"
#include "Classes/Services/CrashReport.h"
#include "Classes/Services/VorunCrashNow.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace
{
struct ProcessEnded
{
};

int g_FatalCalls = 0;
[[noreturn]] void EndProcess()
{
    ++g_FatalCalls;
    throw ProcessEnded{};
}

using HandlerFunction = void(ScriptingStringPtr, ScriptingStringPtr, ScriptingStringPtr);

class UnhandledExceptionHandlerBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        InstallShellScriptHooks();
        g_FatalCalls = 0;
        SetVorunFatalHook(&EndProcess);
    }
    void TearDown() override
    {
        // The hook lives outside the fixture; left set, it would throw ProcessEnded into later
        // tests.
        SetVorunFatalHook(nullptr);
        BindingTest::TearDown();
    }
    HandlerFunction* Handler()
    {
        return Icall<HandlerFunction>("VorunEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler("
                                      "System.String,System.String,System.String)");
    }
};

TEST_F(UnhandledExceptionHandlerBindingsTest, OtherThreadsReturnAndTheMainThreadRecordsAndEndsTheProcess)
{
    HandlerFunction* handler = Handler();
    // Seen from another thread: the main thread is some other one.
    const CurrentThread::ThreadID mainThread = GetMainThreadID();
    // An id that differs from the current thread's makes IsMainThread false without starting a
    // thread.
    SetMainThreadID(mainThread + 1);
    handler(ScriptingStringNew("System.Exception"), nullptr, nullptr);
    // Restored before the checks, since the second call must take the main-thread path.
    SetMainThreadID(mainThread);
    EXPECT_EQ(g_FatalCalls, 0);
    EXPECT_FALSE(GetCrashReportRecord().hasException);

    EXPECT_THROW(handler(ScriptingStringNew("System.InvalidOperationException"), ScriptingStringNew("broken"),
                         ScriptingStringNew("at Game.Update()")),
                 ProcessEnded);
    EXPECT_EQ(g_FatalCalls, 1);
    const CrashReportRecord& record = GetCrashReportRecord();
    EXPECT_TRUE(record.hasException);
    EXPECT_EQ(record.exceptionType, "System.InvalidOperationException");
    EXPECT_EQ(record.exceptionMessage, "broken");
    EXPECT_EQ(record.exceptionStackTrace, "at Game.Update()");
}
} // namespace
