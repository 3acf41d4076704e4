/*
 * Checks that the engine can find the completion event and that raising it runs the callback at
 * most once. The event is invoked through the method slot of the core table, as the engine does
 * it, and not as a direct C++ call. The callback tests put a lambda into CompletionAction, attach
 * a delegate to a new operation and raise the event twice.
 */
#include "Managed/EngineApi/core/AsyncOperationTestCallbacks.h"
#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace CoreModuleAsyncOperationTests
{
using Managed::VorunEngine::AsyncOperation;
using namespace Managed::AsyncOperationTests;

class ManagedAsyncOperationTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
    // The lambdas capture locals of their test by reference, so none may stay behind once that
    // test has returned.
    void TearDown() override { CompletionAction() = nullptr; }

    static AsyncOperation* NewOperation()
    {
        return reinterpret_cast<AsyncOperation*>(ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation));
    }
    // As the engine calls it: through the core table's method slot; the exception, or null.
    static ScriptingObjectPtr InvokeCompletionEvent(AsyncOperation* operation)
    {
        ScriptingInvocation invocation(reinterpret_cast<ScriptingObjectPtr>(operation),
                                       GetCoreScriptingClasses()->AsyncOperation_InvokeCompletionEvent);
        // The exception is handed back through the pointer given to Invoke, so it need not be
        // logged too.
        invocation.logException = false;
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        return exception;
    }
};

TEST_F(ManagedAsyncOperationTest, TheCoreTableFindsTheCompletionEventAndTheRequestDerivesFromTheOperation)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    EXPECT_EQ(core->AsyncOperation_InvokeCompletionEvent, TorvicMethodOf<&AsyncOperation::InvokeCompletionEvent>());
    EXPECT_EQ(ScriptingClassGetParent(core->AsyncOperation), core->YieldInstruction);
    // Any depth of inheritance will do here, whereas the line above asks for the direct parent.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(core->ResourceRequest, core->AsyncOperation));
}

TEST_F(ManagedAsyncOperationTest, TheCompletionCallbackRunsOnceWithTheOperation)
{
    std::vector<AsyncOperation*> calls;
    CompletionAction() = [&](AsyncOperation* operation) { calls.push_back(operation); };
    AsyncOperation* operation = NewOperation();
    operation->completionCallback = NewCompletionCallback();

    EXPECT_EQ(InvokeCompletionEvent(operation), nullptr);
    EXPECT_EQ(calls, std::vector<AsyncOperation*>{operation});
    EXPECT_EQ(operation->completionCallback, nullptr);
    // The first call has cleared the field, so this one returns early and the count stays at 1.
    EXPECT_EQ(InvokeCompletionEvent(operation), nullptr);
    EXPECT_EQ(calls.size(), 1u);

    // Without a callback nothing runs.
    EXPECT_EQ(InvokeCompletionEvent(NewOperation()), nullptr);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ManagedAsyncOperationTest, AThrowingCallbackReachesTheEngineAndIsClearedAllTheSame)
{
    int calls = 0;
    CompletionAction() = [&](AsyncOperation*)
    {
        // Counted before the throw, so a failed run is still seen as a run.
        ++calls;
        TorvicThrow(TorvicClassOf<Managed::System::InvalidOperationException>(), "handler failed");
    };
    AsyncOperation* operation = NewOperation();
    operation->completionCallback = NewCompletionCallback();

    ScriptingObjectPtr exception = InvokeCompletionEvent(operation);
    EXPECT_EQ(ManagedExceptionMessage(exception), "handler failed");
    // The field is nulled before the exception is rethrown, so the second call finds no callback
    // and reports no exception.
    EXPECT_EQ(operation->completionCallback, nullptr);
    EXPECT_EQ(InvokeCompletionEvent(operation), nullptr);
    EXPECT_EQ(calls, 1);
}
} // namespace CoreModuleAsyncOperationTests
