/*
 * Tests how an asynchronous operation counts its references and what it does on completion: resume
 * a waiting coroutine, run its cleanup, then raise the managed event. TestOperation reports its
 * destruction through an outside counter, while Resume, ReleaseContinuation and the managed action
 * write step names into one shared log. A fixture test attaches a continuation, a wrapper or both,
 * completes the operation and compares that log. Tests that give up the operation or the owner
 * themselves set the fixture's pointer to null, so that TearDown leaves it alone.
 */
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"

#include "Managed/EngineApi/core/AsyncOperationTestCallbacks.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/TestSupport/TrackedLabel.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The object that started a coroutine waiting on an operation.
class CoroutineOwner : public EditorExtension
{
    DECLARE_OBJECT_CLASS(CoroutineOwner)
  public:
    CoroutineOwner(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};
IMPLEMENT_OBJECT_CLASS(CoroutineOwner, EditorExtension, "Core", 920000, kClassFlagsNone)

namespace
{
using Managed::AsyncOperationTests::CompletionAction;
using Managed::AsyncOperationTests::NewCompletionCallback;
using ManagedAsyncOperation = Managed::VorunEngine::AsyncOperation;

class AsyncOperationObjectModel : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel([](TypeRegistry& registry) { REGISTER_CLASS(CoroutineOwner); });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// GoogleTest owns the environment once it is added and deletes it itself, so nothing here may.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new AsyncOperationObjectModel);

constexpr int kReleasingThreads = 4;

class TestOperation : public AsyncOperation
{
  public:
    // The caller holds the first reference, so one Release without an AddRef destroys the
    // operation.
    static TestOperation* Create(MemLabelId label, std::atomic<int>* destructions = nullptr)
    {
        return VORUN_NEW(TestOperation, label)(label, destructions);
    }
    TestOperation(MemLabelId label, std::atomic<int>* destructions)
        : AsyncOperation(label), m_Destructions(destructions)
    {
    }
    ~TestOperation() override
    {
        // Reads what the releasing threads wrote before their release.
        for (int written : threadWrites)
            writeSum += written;
        // Adds 1 for the destruction plus the sum of the thread slots: 1 in the single-threaded
        // tests, 1 + 4 = 5 when four threads each wrote 1. Relaxed order is enough because the
        // threaded test loads the counter only after joining the threads.
        if (m_Destructions != nullptr)
            m_Destructions->fetch_add(1 + writeSum, std::memory_order_relaxed);
    }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

    // Plain ints, one slot per thread: writers never share an element, and the destructor's read
    // relies on the reference count to order it after the writes.
    std::array<int, kReleasingThreads> threadWrites{};
    int writeSum = 0;

  private:
    std::atomic<int>* m_Destructions;
};

// A coroutine's record as the continuation sees it.
struct Continuation
{
    explicit Continuation(std::vector<std::string>* log) : log(log) {}

    std::vector<std::string>* log;
    // Runs inside Resume when set; tests use it to detach the coroutine or drop a reference in the
    // middle of completion.
    std::function<void()> duringResume;
    Object* resumedWith = nullptr;
};

int32_t Resume(Object* owner, void* userData)
{
    auto& continuation = *static_cast<Continuation*>(userData);
    continuation.log->push_back("resume");
    continuation.resumedWith = owner;
    if (continuation.duringResume)
        continuation.duringResume();
    return 1;
}

// Only logs: the record is a member of the fixture, so there is nothing to free.
void ReleaseContinuation(void* userData) { static_cast<Continuation*>(userData)->log->push_back("cleanup"); }

// Public: the table of cases arranges the fixture from outside.
class AsyncOperationTest : public testing::Test
{
  public:
    // Also called by hand between the rows of the table test. It makes a new owner and operation
    // but leaves the log, the continuation record and the destruction counter as they were.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        m_Owner = static_cast<CoroutineOwner*>(
            Object::Produce(nullptr, CoroutineOwner::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Operation = TestOperation::Create(kMemDefault, &m_Destructions);
        // The action is reached through a shared reference and captures this fixture, so TearDown
        // has to clear it before the fixture dies.
        CompletionAction() = [this](ManagedAsyncOperation*) { m_Log.push_back("managed"); };
    }
    void TearDown() override
    {
        CompletionAction() = nullptr;
        // Null when a test has already given up its reference; a second Release would touch a
        // destroyed object.
        if (m_Operation != nullptr)
            m_Operation->Release();
        if (m_Owner != nullptr)
            DestroySingleObject(m_Owner);
    }

    void AttachContinuation()
    {
        m_Operation->SetCoroutineCallback(Resume, m_Owner, &m_Continuation, ReleaseContinuation);
    }
    // A wrapper with a completion callback that logs "managed". Its native pointer stays null:
    // the operation never reads it, and the wrapper's finaliser then releases nothing.
    ManagedAsyncOperation* BindWrapper()
    {
        auto* wrapper =
            reinterpret_cast<ManagedAsyncOperation*>(ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation));
        wrapper->completionCallback = NewCompletionCallback();
        m_Operation->SetScriptingObject(reinterpret_cast<ScriptingObjectPtr>(wrapper));
        return wrapper;
    }

    std::vector<std::string> m_Log;
    Continuation m_Continuation{&m_Log};
    std::atomic<int> m_Destructions{0};
    CoroutineOwner* m_Owner = nullptr;
    TestOperation* m_Operation = nullptr;
};

TEST(AsyncOperationReferences, CountFromOneAndTheLastReleaseDestroysUnderTheLabel)
{
    TrackedLabel label;
    std::atomic<int> destructions{0};
    TestOperation* operation = TestOperation::Create(label, &destructions);
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_EQ(operation->GetMemoryLabel(), label.label());
    EXPECT_EQ(label.live_blocks(), 1);

    operation->AddRef();
    operation->Release();
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_EQ(destructions.load(), 0);
    operation->Release();
    EXPECT_EQ(destructions.load(), 1);
    // The block count shows that the memory went back to the label, not just that the destructor
    // ran.
    EXPECT_EQ(label.live_blocks(), 0);
}

TEST(AsyncOperationReferences, ThreadsThatShareAnOperationDestroyItOnceAfterAllTheirWrites)
{
    constexpr int kRounds = 2000;
    std::atomic<int> destructions{0};
    TestOperation* operation = TestOperation::Create(kMemDefault, &destructions);
    // One reference per thread; the creator's becomes the first thread's.
    for (int i = 1; i < kReleasingThreads; ++i)
        operation->AddRef();
    // Holds the threads until all four have arrived, so that their rounds overlap.
    std::latch start(kReleasingThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kReleasingThreads; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                start.arrive_and_wait();
                // Each thread keeps its own reference through the rounds, so the count starts at 4
                // and cannot reach zero before the final releases.
                for (int round = 0; round < kRounds; ++round)
                {
                    operation->AddRef();
                    operation->Release();
                }
                // The write comes before the thread gives up its reference; afterwards another
                // thread may already have destroyed the operation.
                operation->threadWrites[i] = 1;
                operation->Release();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    // One destruction that saw every thread's write.
    EXPECT_EQ(destructions.load(), 1 + kReleasingThreads);
}

TEST_F(AsyncOperationTest, TheContinuationRunsBeforeTheManagedEventAndTheWrapperIsLetGo)
{
    AttachContinuation();
    BindWrapper();
    m_Operation->InvokeCompletionEvent();
    EXPECT_EQ(m_Log, (std::vector<std::string>{"resume", "cleanup", "managed"}));
    EXPECT_EQ(m_Continuation.resumedWith, m_Owner);
    EXPECT_FALSE(m_Operation->HasCoroutineCallback());
    EXPECT_FALSE(m_Operation->GetScriptingObjectHandle().HasTarget());

    m_Operation->InvokeCompletionEvent();
    EXPECT_EQ(m_Log.size(), 3u);
}

TEST_F(AsyncOperationTest, CompletionRunsWhatIsStillAttachedOnceAndNothingTheSecondTime)
{
    const struct
    {
        const char* what;
        std::function<void(AsyncOperationTest&)> arrange;
        std::vector<std::string> steps;
    } cases[] = {
        {"nothing attached", [](AsyncOperationTest&) {}, {}},
        {"continuation only", [](AsyncOperationTest& t) { t.AttachContinuation(); }, {"resume", "cleanup"}},
        {"wrapper only", [](AsyncOperationTest& t) { t.BindWrapper(); }, {"managed"}},
        {"owner destroyed before completion",
         [](AsyncOperationTest& t)
         {
             t.AttachContinuation();
             DestroySingleObject(t.m_Owner);
             // TearDown would otherwise destroy the owner a second time.
             t.m_Owner = nullptr;
         },
         {"cleanup"}},
        {"continuation without an owner",
         [](AsyncOperationTest& t)
         { t.m_Operation->SetCoroutineCallback(Resume, nullptr, &t.m_Continuation, ReleaseContinuation); },
         {"cleanup"}},
        {"coroutine detached",
         [](AsyncOperationTest& t)
         {
             t.AttachContinuation();
             // Four nulls drop the callback without running its cleanup, unlike
             // ClearCoroutineCallback, so the expected log is empty.
             t.m_Operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
         },
         {}},
        {"continuation that detaches itself",
         [](AsyncOperationTest& t)
         {
             t.AttachContinuation();
             // The callback is already gone when Resume returns, so no cleanup follows it.
             t.m_Continuation.duringResume = [&t]
             { t.m_Operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr); };
         },
         {"resume"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Undoes the SetUp that ran before: GoogleTest's own for the first row, the previous
        // pass's for later ones. The last pass leaves its objects to GoogleTest's final TearDown.
        TearDown();
        m_Log.clear();
        // Drops any hook that an earlier row left in duringResume.
        m_Continuation = Continuation(&m_Log);
        SetUp();
        c.arrange(*this);
        m_Operation->InvokeCompletionEvent();
        EXPECT_EQ(m_Log, c.steps);
        m_Operation->InvokeCompletionEvent();
        EXPECT_EQ(m_Log, c.steps);
    }
}

TEST_F(AsyncOperationTest, AManagedExceptionIsLoggedAndTheWrapperIsStillLetGo)
{
    // Replaces the action from SetUp, so "managed" is never logged here.
    CompletionAction() = [](ManagedAsyncOperation*)
    { TorvicThrow(TorvicClassOf<Managed::System::InvalidOperationException>(), "completion handler failed"); };
    AttachContinuation();
    BindWrapper();
    LogCapture log;
    m_Operation->InvokeCompletionEvent();
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("completion handler failed"), std::string::npos);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"resume", "cleanup"}));
    EXPECT_FALSE(m_Operation->GetScriptingObjectHandle().HasTarget());
}

TEST_F(AsyncOperationTest, AnAbandonedContinuationOnlyReleasesItsUserDataOnce)
{
    AttachContinuation();
    m_Operation->ClearCoroutineCallback();
    // The first clear runs the cleanup; this one and the completion find nothing left, and Resume
    // is never called.
    m_Operation->ClearCoroutineCallback();
    m_Operation->InvokeCompletionEvent();
    EXPECT_EQ(m_Log, std::vector<std::string>{"cleanup"});
}

TEST_F(AsyncOperationTest, AContinuationMayReleaseTheLastReferenceDuringCompletion)
{
    AttachContinuation();
    BindWrapper();
    // The coroutine holds the only reference and drops it while it resumes.
    TestOperation* operation = std::exchange(m_Operation, nullptr);
    m_Continuation.duringResume = [operation] { operation->Release(); };
    // The hook drops the last outside reference, yet cleanup and the managed event are still
    // expected after it, so the operation has to stay alive until InvokeCompletionEvent is done
    // with it. After the call the pointer is dead, and only fixture state is read.
    operation->InvokeCompletionEvent();
    EXPECT_EQ(m_Log, (std::vector<std::string>{"resume", "cleanup", "managed"}));
    EXPECT_EQ(m_Destructions.load(), 1);
}

TEST_F(AsyncOperationTest, BindingAgainLetsTheEarlierWrapperGoAndDestructionRunsNoCallback)
{
    ManagedAsyncOperation* first = BindWrapper();
    const int64_t firstHandle = m_Operation->GetScriptingObjectHandle().GetHandle();
    ManagedAsyncOperation* second = BindWrapper();
    // Passes if the old handle has no target or now leads elsewhere; only the first wrapper is
    // ruled out.
    EXPECT_NE(ScriptingGCHandleGetTarget(firstHandle), reinterpret_cast<ScriptingObjectPtr>(first));
    EXPECT_EQ(m_Operation->GetScriptingObjectHandle().Resolve(), reinterpret_cast<ScriptingObjectPtr>(second));

    AttachContinuation();
    // Destroys the operation with both callbacks attached: no resume, cleanup or managed entry may
    // appear. The exchange clears m_Operation first, so TearDown does not release it again.
    std::exchange(m_Operation, nullptr)->Release();
    EXPECT_EQ(m_Destructions.load(), 1);
    EXPECT_TRUE(m_Log.empty());
}
} // namespace
