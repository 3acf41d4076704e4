/*
 * Follows a native operation and its managed wrapper from creation through completion to
 * finalisation. The fixture makes an operation that counts its own destruction, Wrap passes its
 * reference to a wrapper, and Call runs managed methods and returns what they raise. Every test
 * ends with the last reference dropped, by the finaliser or by a direct Release, and then reads
 * the counter.
 */
#include "Runtime/Export/AsyncOperationBindings.h"

#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace
{
using ManagedAsyncOperation = Managed::VorunEngine::AsyncOperation;

// An operation that is complete when the test sets done. The counter lives in the fixture, so it
// can be read after the operation is gone.
class LoadingOperation : public AsyncOperation
{
  public:
    LoadingOperation(MemLabelId label, int* destructions) : AsyncOperation(label), m_Destructions(destructions) {}
    ~LoadingOperation() override { ++*m_Destructions; }
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.5f; }

    bool done = false;

  private:
    int* m_Destructions;
};

class AsyncOperationBindingsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
        // Starts with one reference, owned by the test until Wrap hands it over or the test
        // releases it.
        m_Operation = VORUN_NEW(LoadingOperation, kMemDefault)(kMemDefault, &m_Destructions);
    }

    // The wrapper takes over the creator's reference.
    ManagedAsyncOperation* Wrap()
    {
        return reinterpret_cast<ManagedAsyncOperation*>(
            CreateScriptingAsyncOperation(*m_Operation, GetCoreScriptingClasses()->AsyncOperation));
    }
    // Runs a managed method of the wrapper as managed code would; the exception, or null.
    template <auto F> static ScriptingObjectPtr Call(ManagedAsyncOperation* wrapper, bool* result = nullptr)
    {
        ScriptingInvocation invocation(reinterpret_cast<ScriptingObjectPtr>(wrapper), TorvicMethodOf<F>());
        // The exception goes back to the test, which inspects it, so it is not logged as well.
        invocation.logException = false;
        ScriptingObjectPtr exception = nullptr;
        // Without a result pointer a plain Invoke is used, which suits void methods and tests that
        // care only about the exception.
        if (result != nullptr)
            *result = invocation.InvokeBool(&exception);
        else
            invocation.Invoke(&exception);
        return exception;
    }
    // Running the finaliser by hand fixes the moment of destruction, with no need to wait for a
    // garbage collection.
    static ScriptingObjectPtr Finalize(ManagedAsyncOperation* wrapper)
    {
        return Call<&ManagedAsyncOperation::Finalize>(wrapper);
    }

    int m_Destructions = 0;
    LoadingOperation* m_Operation = nullptr;
};

TEST_F(AsyncOperationBindingsTest, TheWrapperPointsAtTheOperationWhichHoldsItUntilCompletion)
{
    ManagedAsyncOperation* wrapper = Wrap();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->nativeOperation, m_Operation);
    EXPECT_EQ(m_Operation->GetScriptingObjectHandle().GetWeakness(), kGCHandleStrong);
    EXPECT_EQ(m_Operation->GetScriptingObjectHandle().Resolve(), reinterpret_cast<ScriptingObjectPtr>(wrapper));
    // Still one: the wrapper took over the existing reference and did not add its own.
    EXPECT_EQ(m_Operation->GetRefCount(), 1);

    // Starts as the opposite of the expected answer, so the false below must come from the call.
    bool isDone = true;
    EXPECT_EQ(Call<&ManagedAsyncOperation::get_isDone>(wrapper, &isDone), nullptr);
    EXPECT_FALSE(isDone);
    m_Operation->done = true;
    EXPECT_EQ(Call<&ManagedAsyncOperation::get_isDone>(wrapper, &isDone), nullptr);
    EXPECT_TRUE(isDone);

    // The finaliser of a wrapper whose operation never completed lets go of both sides.
    EXPECT_EQ(Finalize(wrapper), nullptr);
    EXPECT_EQ(m_Destructions, 1);
    EXPECT_EQ(wrapper->nativeOperation, nullptr);
}

TEST_F(AsyncOperationBindingsTest, AFinalisedWrapperDestroysTheOperationOnlyWhenNothingElseHoldsIt)
{
    ManagedAsyncOperation* wrapper = Wrap();
    // A queue's reference.
    m_Operation->AddRef();
    // Completion drops the operation's hold on the wrapper, but not the wrapper's reference to the
    // operation.
    m_Operation->InvokeCompletionEvent();
    EXPECT_FALSE(m_Operation->GetScriptingObjectHandle().HasTarget());

    EXPECT_EQ(Finalize(wrapper), nullptr);
    EXPECT_EQ(m_Destructions, 0);
    // Two references, the wrapper's and the queue's, less the one the finaliser gave back.
    EXPECT_EQ(m_Operation->GetRefCount(), 1);
    // A second destroy finds no operation and releases nothing.
    EXPECT_EQ(Finalize(wrapper), nullptr);
    EXPECT_EQ(m_Operation->GetRefCount(), 1);

    m_Operation->Release();
    EXPECT_EQ(m_Destructions, 1);
}

TEST_F(AsyncOperationBindingsTest, AWrapperWithoutItsOperationRaisesGetRefAndDestroysNothing)
{
    // Made without CreateScriptingAsyncOperation, so no operation was ever attached to it.
    auto* wrapper =
        reinterpret_cast<ManagedAsyncOperation*>(ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation));
    ScriptingObjectPtr exception = Call<&ManagedAsyncOperation::get_isDone>(wrapper);
    EXPECT_EQ(ManagedExceptionClassName(exception), "System.NullReferenceException");
    EXPECT_EQ(ManagedExceptionMessage(exception), "GetRef");
    EXPECT_EQ(Finalize(wrapper), nullptr);
    AsyncOperationInternalDestroy(nullptr);

    // No class, no wrapper: the creator keeps its reference and no handle is taken.
    EXPECT_EQ(CreateScriptingAsyncOperation(*m_Operation, nullptr), nullptr);
    EXPECT_FALSE(m_Operation->GetScriptingObjectHandle().HasTarget());
    // No wrapper took the reference over, so the test has to give it back itself.
    m_Operation->Release();
    EXPECT_EQ(m_Destructions, 1);
}
} // namespace
