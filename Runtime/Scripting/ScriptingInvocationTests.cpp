#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using Managed::BridgeTests::Counter;
using Managed::BridgeTests::Target;

class ScriptingInvocationTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }

    static ScriptingObjectPtr NewTarget(int32_t offset)
    {
        ScriptingObjectPtr object = ScriptingObjectNew(BridgeTestClass("Target"));
        reinterpret_cast<Target*>(object)->offset = offset;
        return object;
    }
};

TEST_F(ScriptingInvocationTest, ConstructorsFindTheirMethod)
{
    ScriptingObjectPtr target = NewTarget(0);
    ScriptingMethodPtr echo = BridgeTestMethod("Target", "Echo");
    EXPECT_EQ(ScriptingInvocation(echo).method, echo);
    EXPECT_EQ(ScriptingInvocation(target, echo).object, target);
    EXPECT_EQ(ScriptingInvocation(target, "Echo").method, echo);
    EXPECT_EQ(ScriptingInvocation(BridgeTestClass("Target"), "Echo").method, echo);
    EXPECT_EQ(ScriptingInvocation(kBridgeTestAssembly, kBridgeTestNamespace, "Target", "Echo").method, echo);
    EXPECT_EQ(ScriptingInvocation(target, "Missing").method, nullptr);
    EXPECT_EQ(ScriptingInvocation(static_cast<ScriptingObjectPtr>(nullptr), "Echo").method, nullptr);

    ScriptingInvocation defaults(echo);
    EXPECT_EQ(defaults.logContext, 0);
    EXPECT_TRUE(defaults.logException);
    EXPECT_EQ(defaults.structTarget, nullptr);
    EXPECT_EQ(defaults.arguments.GetCount(), 0);
}

TEST_F(ScriptingInvocationTest, InvokeReturnsBoxedResultsAndClearsTheExceptionSlot)
{
    ScriptingInvocation echo(NewTarget(100), BridgeTestMethod("Target", "Echo"));
    echo.arguments.AddInt(23);
    ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(0x1);
    EXPECT_EQ(echo.InvokeInt(&exception), 123);
    EXPECT_EQ(exception, nullptr);

    ScriptingInvocation add(BridgeTestMethod("Target", "Add"));
    add.arguments.AddInt(2);
    add.arguments.AddInt(40);
    EXPECT_EQ(add.InvokeInt(&exception, false), 42);

    ScriptingInvocation yes(BridgeTestMethod("Target", "ReturnsTrue"));
    EXPECT_TRUE(yes.InvokeBool(&exception));

    TorvicString* written = nullptr;
    ScriptingInvocation out(BridgeTestMethod("Target", "WriteOut"));
    out.arguments.AddOutArgument(&written);
    EXPECT_EQ(out.InvokeObject(&exception), nullptr);
    EXPECT_STREQ(ScriptingStringToCore(written).c_str(), "written");
}

TEST_F(ScriptingInvocationTest, AValueTypeMethodRunsOnTheStructTarget)
{
    Counter counter{41};
    ScriptingInvocation next(BridgeTestMethod("Counter", "Next"));
    next.structTarget = &counter;
    ScriptingObjectPtr exception = nullptr;
    EXPECT_EQ(next.InvokeInt(&exception), 42);
    EXPECT_EQ(counter.count, 42);
}

TEST_F(ScriptingInvocationTest, AnExceptionIsStoredAndLoggedOnceWithTheLogContext)
{
    const struct
    {
        bool logException;
        size_t entries;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases)
    {
        LogCapture log;
        ScriptingInvocation throws(BridgeTestMethod("Target", "Throws"));
        throws.logContext = -1234;
        throws.logException = c.logException;
        ScriptingObjectPtr exception = nullptr;
        EXPECT_EQ(throws.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ManagedExceptionClassName(exception), "System.InvalidOperationException");
        ASSERT_EQ(log.GetCount(), c.entries);
        if (c.entries == 1)
        {
            const CapturedLogEntry entry = log.GetEntries()[0];
            EXPECT_EQ(entry.instanceID, -1234);
            EXPECT_EQ(entry.mode, kScriptingExceptionLogMode);
        }
    }
}

TEST_F(ScriptingInvocationTest, TypedInvokesGiveEmptyResultsAfterAnException)
{
    LogCapture log;
    ScriptingObjectPtr exception = nullptr;
    ScriptingInvocation boolean(BridgeTestMethod("Target", "ThrowsBeforeTrue"));
    EXPECT_FALSE(boolean.InvokeBool(&exception));
    EXPECT_NE(exception, nullptr);
    ScriptingInvocation integer(BridgeTestMethod("Target", "Throws"));
    EXPECT_EQ(integer.InvokeInt(&exception), 0);
    EXPECT_NE(exception, nullptr);
    ScriptingInvocation string(BridgeTestMethod("Target", "Throws"));
    EXPECT_EQ(string.InvokeString(&exception), nullptr);
    // A void method has no boxed result to read.
    ScriptingInvocation empty(ScriptingObjectNew(BridgeTestClass("Target")), BridgeTestMethod("Target", "Empty"));
    EXPECT_FALSE(empty.InvokeBool(&exception));
    EXPECT_EQ(exception, nullptr);
}

TEST_F(ScriptingInvocationTest, CheckRefusesANullMethodAndAMismatchedArgumentCount)
{
    const struct
    {
        const char* method;
        int arguments;
        bool passes;
        size_t messages;
    } cases[] = {
        {nullptr, 0, false, 1},
        {"Echo", 0, false, 0},
        {"Echo", 2, false, 0},
        {"Echo", 1, true, 0},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        ScriptingInvocation invocation(NewTarget(1),
                                       c.method != nullptr ? BridgeTestMethod("Target", c.method) : nullptr);
        for (int i = 0; i < c.arguments; ++i)
            invocation.arguments.AddInt(5);
        EXPECT_EQ(invocation.Check(), c.passes);
        ScriptingObjectPtr result = invocation.InvokeChecked();
        EXPECT_EQ(result != nullptr, c.passes);
        EXPECT_EQ(log.CountMessage("Failed to call function because it was null"), 2 * c.messages);
        EXPECT_EQ(log.GetCount(), 2 * c.messages);
    }
}

TEST_F(ScriptingInvocationTest, InvokingANullMethodIsRefusedNotCalled)
{
    LogCapture log;
    ScriptingInvocation invocation(static_cast<ScriptingMethodPtr>(nullptr));
    ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(0x1);
    EXPECT_EQ(invocation.Invoke(&exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_FALSE(invocation.InvokeBool(&exception));
    EXPECT_EQ(log.CountMessage("Failed to call function because it was null"), 2u);
}

TEST_F(ScriptingInvocationTest, AdjustArgumentCountDropsArgumentsTheMethodDoesNotTake)
{
    ScriptingInvocation invocation(NewTarget(0), BridgeTestMethod("Target", "Echo"));
    invocation.arguments.AddInt(8);
    invocation.arguments.AddInt(9);
    EXPECT_EQ(invocation.AdjustArgumentCount(), 1);
    ScriptingObjectPtr exception = nullptr;
    EXPECT_EQ(invocation.InvokeInt(&exception), 8);
}
} // namespace
