// The before-render queue as the engine runs it each frame, with callbacks bound as compiled
// scripts bind them; the list's lock is checked from a second thread.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleBeforeRenderQueue.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/ClassLibrary/CorlibMonitor.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Managed::BeforeRenderQueueTests
{
using VorunEngine::BeforeRenderQueue;
// The callbacks append to this log in the order they run, so a test can compare a whole pass at
// once; SetUp empties it.
std::vector<std::string> g_Calls;

// Whether another thread could take the queue's lock at this moment.
bool OtherThreadCanLock()
{
    bool entered = false;
    std::thread thread(
        [&]
        {
            // The thread is attached to the runtime before it uses the monitor, and detached again
            // before it ends.
            TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
            // TryEnter answers at once instead of waiting. A blocking Enter would deadlock when a
            // callback asks, since the pass holds the lock and its thread is waiting in join.
            // Asking on that same thread would prove nothing, because monitors are reentrant.
            entered = System::Threading::Monitor::TryEnter(BeforeRenderQueue::entries);
            if (entered)
                System::Threading::Monitor::Exit(BeforeRenderQueue::entries);
            torvic_thread_detach(attached);
        });
    // The join must come before entered is read, as the thread writes it through a reference.
    thread.join();
    return entered;
}

struct Callbacks : System::Object
{
    static inline VorunEngine::Events::ListenerDelegate* s_Late = nullptr;

    static void First() { g_Calls.push_back(std::string("first") + (OtherThreadCanLock() ? " unlocked" : " locked")); }
    static void AddsLate()
    {
        g_Calls.push_back("adds late");
        // Appends to the list while Invoke is walking it. The pass already holds the lock on this
        // thread.
        BeforeRenderQueue::entries->Add({0, s_Late});
    }
    static void Late() { g_Calls.push_back("late"); }
    static void Raises()
    {
        g_Calls.push_back("raises");
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "before render");
    }
};

TORVIC_CLASS("BeforeRenderQueueTests.dll", Callbacks, System::Object, "BeforeRenderQueueTests", "Callbacks",
             kTorvicTypePublic)
{
    Method<&Callbacks::First>("First");
    Method<&Callbacks::AddsLate>("AddsLate");
    Method<&Callbacks::Late>("Late");
    Method<&Callbacks::Raises>("Raises");
}
} // namespace Managed::BeforeRenderQueueTests

namespace CoreModuleBeforeRenderQueueTests
{
using namespace Managed::VorunEngine;
using namespace Managed::BeforeRenderQueueTests;
using namespace CoreModuleValueTests;

class BeforeRenderQueueTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The class constructor makes the list, so it has to run before entries is used on the
        // next line.
        torvic_class_init(TorvicClassOf<BeforeRenderQueue>());
        // The list is static and shared by the tests, so entries left by one would run in the
        // next. Setting the size to 0 drops them.
        BeforeRenderQueue::entries->_size = 0;
        g_Calls.clear();
        Callbacks::s_Late = Bind<&Callbacks::Late>();
    }
    void TearDown() override { BeforeRenderQueue::entries->_size = 0; }

    // Makes a delegate for a static callback by setting its method alone; no target object is set.
    template <auto F> static Events::ListenerDelegate* Bind()
    {
        auto* bound =
            reinterpret_cast<Events::ListenerDelegate*>(torvic_object_new(TorvicClassOf<Events::ListenerDelegate>()));
        bound->method = TorvicMethodOf<F>();
        return bound;
    }
    static void Add(int32_t order, Events::ListenerDelegate* callback)
    {
        BeforeRenderQueue::entries->Add({order, callback});
    }
    // Runs one pass through Application's entry point by a runtime invoke, which hands back a
    // raised exception instead of letting it escape. The result is the exception's class name, or
    // an empty string when nothing was raised.
    static std::string RunFrame()
    {
        TorvicObject* exception = nullptr;
        torvic_runtime_invoke_api(TorvicMethodOf<&Application::InvokeOnBeforeRender>(), nullptr, nullptr, &exception);
        return exception != nullptr ? exception->klass->name : "";
    }
};

TEST_F(BeforeRenderQueueTest, RunsTheEntriesInListOrderUnderTheListsLock)
{
    EXPECT_EQ(RunFrame(), "");
    EXPECT_TRUE(g_Calls.empty());

    // List order, not the order field; null callbacks are skipped; entries added during the pass
    // run in the same pass.
    Add(5, Bind<&Callbacks::First>());
    Add(-3, nullptr);
    Add(1, Bind<&Callbacks::AddsLate>());
    EXPECT_EQ(RunFrame(), "");
    // The list starts with three entries. AddsLate, at index 2, appends Late at index 3, and the
    // count read for the next step is 4, so Late still runs.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"first locked", "adds late", "late"}));
    EXPECT_TRUE(OtherThreadCanLock());
}

TEST_F(BeforeRenderQueueTest, ARaisingCallbackEndsThePassAndLeavesTheLock)
{
    Add(0, Bind<&Callbacks::Raises>());
    // This entry would log "late" if the pass went on after the exception.
    Add(0, Callbacks::s_Late);
    EXPECT_EQ(RunFrame(), "InvalidOperationException");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"raises"}));
    EXPECT_TRUE(OtherThreadCanLock());
    // Asks about the test's own thread, which ran the pass, while the check above asks from
    // another one.
    EXPECT_FALSE(Managed::System::Threading::Monitor::IsEntered(BeforeRenderQueue::entries));
}
} // namespace CoreModuleBeforeRenderQueueTests
