// The application's events as the engine raises them through its callbacks, with handlers bound
// as compiled scripts bind them, over recording internal calls.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace Managed::ApplicationTests
{
// The handlers below append to this in the order they run, so comparing one vector checks both
// order and count. It has no lock: in the threaded test only the worker writes to it, and the main
// thread reads it after the join.
std::vector<std::string> g_Calls;

// The object a bound delegate calls into. Several instances share the same methods, so each entry
// starts with the instance's name to show which one ran.
struct Handlers : System::Object
{
    TorvicString* name;

    std::string Name() { return TorvicStringToUtf8(name); }
    // The type is written as its number: a Warning with the text "main" on the target "first"
    // gives "first main 2". The stack trace is left out of the entry.
    void OnLog(TorvicString* message, TorvicString*, VorunEngine::LogType type)
    {
        g_Calls.push_back(Name() + " " + TorvicStringToUtf8(message) + " " +
                          std::to_string(static_cast<int32_t>(type)));
    }
    bool Allow()
    {
        g_Calls.push_back(Name() + " allows");
        return true;
    }
    bool Refuse()
    {
        g_Calls.push_back(Name() + " refuses");
        return false;
    }
    // Recorded before the throw, so the list shows that the handler was reached even though it
    // never gives an answer.
    bool Raise()
    {
        g_Calls.push_back(Name() + " raises");
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "no answer");
    }
};

// Bind and Target depend on this registration: they ask the runtime for these methods and for the
// class itself.
TORVIC_CLASS("ApplicationTests.dll", Handlers, System::Object, "ApplicationTests", "Handlers", kTorvicTypePublic)
{
    Field("name", &Handlers::name);
    Method<&Handlers::OnLog>("OnLog");
    Method<&Handlers::Allow>("Allow");
    Method<&Handlers::Refuse>("Refuse");
    Method<&Handlers::Raise>("Raise");
}
} // namespace Managed::ApplicationTests

namespace CoreModuleApplicationTests
{
using namespace Managed::VorunEngine;
using namespace Managed::ApplicationTests;
using namespace CoreModuleValueTests;

int g_LogCallbackDefinitions = 0;
// Only a call with true raises the count; a call with false leaves it as it is.
void CountLogCallbackDefinition(bool defined) { g_LogCallbackDefinitions += defined ? 1 : 0; }

class CoreModuleApplicationTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The runtime has to be there before internal calls can be registered with it.
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.Application::SetLogCallbackDefined",
                                 reinterpret_cast<const void*>(&CountLogCallbackDefinition));
        // Exceptions that the quit callback logs are recorded instead, and the quit test counts
        // them in g_LoggedExceptions.
        torvic_add_internal_call("VorunEngine.DebugLogHandler::Internal_LogException",
                                 reinterpret_cast<const void*>(&RecordLoggedException));
        g_Calls.clear();
        g_LoggedExceptions.clear();
        g_LogCallbackDefinitions = 0;
    }
    void TearDown() override
    {
        // The events are static fields and outlive the fixture, so a handler left in one would
        // also run in the next test. These three are the ones the tests set.
        Application::logMessageHandler = nullptr;
        Application::threadedLogMessageHandler = nullptr;
        Application::quitRequested = nullptr;
    }

    static Handlers* Target(const char* name)
    {
        auto* target = reinterpret_cast<Handlers*>(torvic_object_new(TorvicClassOf<Handlers>()));
        target->name = torvic_string_new_utf8(name, std::strlen(name));
        return target;
    }
    // Fills in a delegate by hand from a method and the instance it is called on. D is only the
    // C++ view of the object; klass decides its runtime type, which lets a case below bind a bool
    // handler as a System.Action.
    template <auto F, class D> static D* Bind(TorvicClass* klass, Handlers* target)
    {
        auto* bound = reinterpret_cast<D*>(torvic_object_new(klass));
        bound->method = TorvicMethodOf<F>();
        bound->m_target = target;
        return bound;
    }
    static Application::LogMessageHandler* LogHandler(Handlers* target)
    {
        return Bind<&Handlers::OnLog, Application::LogMessageHandler>(TorvicClassOf<Application::LogMessageHandler>(),
                                                                      target);
    }
    template <auto F> static Managed::System::Delegate* QuitHandler(Handlers* target)
    {
        // Func_1 is generic, so it is inflated with bool to get the closed class that quit
        // handlers must have.
        TorvicClass* argument = TorvicClassOf<bool>();
        return Bind<F, Managed::System::Delegate>(
            torvic_class_inflate(TorvicClassOf<Managed::System::Func_1>(), &argument, 1), target);
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
};

// The invokedOnMainThread argument alone picks the handlers here, as both kinds of entry are sent
// from the test's own thread.
TEST_F(CoreModuleApplicationTest, LogHandlersRunPerSubscriptionAndWorkerEntriesReachOnlyTheThreadedOne)
{
    Application::LogMessageHandler* first = LogHandler(Target("first"));
    Application::add_messageLogged(first);
    // The same delegate is added a second time on purpose: it counts as a second subscription and
    // runs twice for each entry.
    Application::add_messageLogged(first);
    EXPECT_EQ(g_LogCallbackDefinitions, 2) << "every addition defines the engine's listener";
    Application::threadedLogMessageHandler = LogHandler(Target("threaded"));

    // The main entry reaches both subscriptions and then the threaded handler, while the worker
    // entry reaches the threaded one alone. That makes four calls, with Warning recorded as 2 and
    // Log as 3.
    Application::CallLogCallback(Text("main"), Text(""), LogType::Warning, true);
    Application::CallLogCallback(Text("worker"), Text(""), LogType::Log, false);
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"first main 2", "first main 2", "threaded main 2", "threaded worker 3"}));

    g_Calls.clear();
    // One removal takes away one of the two equal subscriptions, so "once" reaches first a single
    // time. The second removal takes the other, and "nobody" is recorded by no one.
    Application::remove_messageLogged(first);
    Application::CallLogCallback(Text("once"), Text(""), LogType::Error, true);
    Application::remove_messageLogged(first);
    Application::threadedLogMessageHandler = nullptr;
    Application::CallLogCallback(Text("nobody"), Text(""), LogType::Error, true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"first once 0", "threaded once 0"}));
    EXPECT_EQ(g_LogCallbackDefinitions, 2) << "removing keeps the listener";

    // Neither event has a handler here, and raising it must still end without an exception.
    EXPECT_EQ(ThrownClass([] { Application::CallLowMemory(); }), "");
    EXPECT_EQ(ThrownClass([] { Application::Internal_ApplicationQuit(); }), "");
}

TEST_F(CoreModuleApplicationTest, QuitHandlersAreAskedInOrderUntilOneRefusesAndARaisingOneIsLoggedAndSkipped)
{
    // With no handler there is nobody to object, so quitting is allowed.
    EXPECT_TRUE(Application::Internal_ApplicationWantsToQuit()) << "nothing subscribed";
    using Managed::System::Delegate;
    // In the first case c is never asked, because b has already refused. In the third, an Action
    // is no Func of bool: its method is not run, one exception is logged and the walk goes on to
    // b.
    const struct
    {
        const char* what;
        std::vector<Delegate*> handlers;
        bool answer;
        std::vector<std::string> calls;
        // How many exceptions must be logged rather than passed on to the caller.
        size_t logged;
    } cases[] = {
        {"true, false, true",
         {QuitHandler<&Handlers::Allow>(Target("a")), QuitHandler<&Handlers::Refuse>(Target("b")),
          QuitHandler<&Handlers::Allow>(Target("c"))},
         false,
         {"a allows", "b refuses"},
         0},
        {"a raising one, then true",
         {QuitHandler<&Handlers::Raise>(Target("a")), QuitHandler<&Handlers::Allow>(Target("b"))},
         true,
         {"a raises", "b allows"},
         1},
        {"a handler of another delegate class, then false",
         {Bind<&Handlers::Allow, Delegate>(TorvicClassOf<Managed::System::Action>(), Target("a")),
          QuitHandler<&Handlers::Refuse>(Target("b"))},
         false,
         {"b refuses"},
         1},
    };
    for (const auto& c : cases)
    {
        // Both lists are shared by the cases and would otherwise carry entries over.
        g_Calls.clear();
        g_LoggedExceptions.clear();
        // Parts of one combined delegate, as the compiler's event accessors leave them.
        auto* combined =
            reinterpret_cast<Managed::System::MulticastDelegate*>(torvic_object_new(c.handlers.back()->klass));
        auto* parts =
            Managed::System::Collections::Generic::TorvicNewArrayOf<Delegate*>(static_cast<int32_t>(c.handlers.size()));
        for (size_t i = 0; i < c.handlers.size(); ++i)
            TorvicArrayAt(parts, static_cast<int64_t>(i)) = c.handlers[i];
        // The combined object copies class, method and target from its last part, and the array
        // holds the full order. In the third case it is therefore a Func of bool although its
        // first part is an Action.
        combined->method = c.handlers.back()->method;
        combined->m_target = c.handlers.back()->m_target;
        combined->delegates = parts;
        Application::quitRequested = reinterpret_cast<Managed::System::Func_1*>(combined);
        EXPECT_EQ(Application::Internal_ApplicationWantsToQuit(), c.answer) << c.what;
        EXPECT_EQ(g_Calls, c.calls) << c.what;
        EXPECT_EQ(g_LoggedExceptions.size(), c.logged) << c.what;
    }
}

// A worker thread attached to the runtime posts entries while the main thread subscribes and
// unsubscribes its threaded handler between them; the worker's entries never reach the main
// thread's handler.
TEST_F(CoreModuleApplicationTest, AWorkerThreadsEntryReachesOnlyTheThreadedHandler)
{
    // Stays subscribed for the whole test, so its absence from the recorded calls shows that the
    // worker's entries passed it by.
    Application::add_messageLogged(LogHandler(Target("main")));
    Application::LogMessageHandler* threaded = LogHandler(Target("threaded"));
    // Each latch opens once, which fixes the order: subscribe, first entry, unsubscribe, second
    // entry.
    std::latch subscribed(1);
    std::latch posted(1);
    std::latch unsubscribed(1);
    std::thread worker(
        [&]
        {
            // The thread attaches before it makes its first managed string and detaches as its
            // last step.
            TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
            subscribed.wait();
            Application::CallLogCallback(Text("first"), Text(""), LogType::Log, false);
            posted.count_down();
            unsubscribed.wait();
            Application::CallLogCallback(Text("second"), Text(""), LogType::Log, false);
            torvic_thread_detach(attached);
        });
    Application::threadedLogMessageHandler = threaded;
    subscribed.count_down();
    posted.wait();
    // The worker opens posted only after its first call has returned, so that call still had the
    // handler and the second finds none.
    Application::threadedLogMessageHandler = nullptr;
    unsubscribed.count_down();
    // The join comes before the read of g_Calls and before the latches, which the worker uses by
    // reference, go out of scope.
    worker.join();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"threaded first 3"}));
}
} // namespace CoreModuleApplicationTests
