/*
 * Calls the script log binding by its managed signature and checks the one engine log entry that a
 * call posts. A table of log types runs first, with a fresh LogCapture in each round so that
 * entries of one round can't count in the next; a final call then passes null for both the message
 * and the context.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace DebugLogHandlerBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;
using DebugLogHandlerBindingsTest = BindingTest;

TEST_F(DebugLogHandlerBindingsTest, LogCallsCarryTheirTypesModeFlagsFileLineAndContext)
{
    GameObject& context = MakeChild("context", nullptr);
    auto log = Icall<void(int32_t, ScriptingStringPtr, Obj)>(
        "VorunEngine.DebugLogHandler::Internal_Log(VorunEngine.LogType,System.String,VorunEngine.Object)");
    // Types 9 and -1 lie outside the binding's five-entry mode table (indices 0 to 4), so both get
    // the fallback 2097152, the same mode as type 1. The scripting flag is or-ed into each row:
    // type 2 gives 512 | 16384 = 16896.
    const struct
    {
        int32_t type;
        int32_t mode;
    } cases[] = {{0, 256 | 16384},    {1, 2097152 | 16384}, {2, 512 | 16384},     {3, 1024 | 16384},
                 {4, 131072 | 16384}, {9, 2097152 | 16384}, {-1, 2097152 | 16384}};
    for (const auto& c : cases)
    {
        LogCapture capture;
        log(c.type, ScriptingStringNew("from script"), Wrapper(context));
        const std::vector<CapturedLogEntry> entries = capture.GetEntries();
        ASSERT_EQ(entries.size(), 1u) << c.type;
        EXPECT_EQ(entries[0].message, "from script");
        EXPECT_EQ(entries[0].mode, c.mode) << c.type;
        EXPECT_EQ(entries[0].file, "Runtime/Export/Debug.bindings");
        EXPECT_EQ(entries[0].instanceID, context.GetInstanceID());
    }
    // A null message logs as empty; a missing context names no object.
    LogCapture capture;
    log(3, nullptr, nullptr);
    ASSERT_EQ(capture.GetCount(), 1u);
    EXPECT_EQ(capture.GetEntries()[0].message, "");
    EXPECT_EQ(capture.GetEntries()[0].instanceID, 0);
}
} // namespace

} // namespace DebugLogHandlerBindingsTests
