// The event trigger on a real object, reached through the dispatcher: which entries run, in what
// order, and entries added, removed or failing while a dispatch runs.
#include "Managed/UI/UIEvents/EventTrigger.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include "Managed/UI/UIComponentTestFixture.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::EventTriggerTests
{
using namespace VorunEngine::UIEvents;

// Names of the listeners that ran, in order; cleared by SetUp and between the steps of a test.
inline std::vector<std::string> g_Runs;
// Listeners are plain managed objects without access to the fixture, so they reach the trigger
// under test through this pointer, which SetUp renews for each test.
inline EventTrigger* g_Trigger = nullptr;
// The entry a callback adds.
inline TriggerEntry* g_Pending = nullptr;

// What a listener does to the running dispatch after noting its name.
enum class Action : int32_t
{
    None,
    AddClickEntry,
    RemoveFirstEntry,
    Throw,
};

// Notes its name when its entry runs, then does its action on the trigger.
struct TriggerListener : System::Object
{
    TorvicString* name;
    Action action;

    void Run(EventInfoBase*)
    {
        // Noted before the action, so that a listener that throws still appears in g_Runs.
        g_Runs.push_back(TorvicStringToUtf8(name));
        if (action == Action::AddClickEntry)
            g_Trigger->get_triggers()->Add(g_Pending);
        // Index 0 is the running entry itself when the listener belongs to the first entry, as in
        // the removal case below.
        if (action == Action::RemoveFirstEntry)
            g_Trigger->get_triggers()->RemoveAt(0);
        if (action == Action::Throw)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "callback failed");
    }
};

// Registered so that Entry can create listeners and bind a delegate to Run through the runtime's
// method record.
TORVIC_CLASS("EventTriggerTests.dll", TriggerListener, System::Object, "EventTriggerTests", "TriggerListener",
             kTorvicTypePublic)
{
    Field("name", &TriggerListener::name);
    Field("action", &TriggerListener::action);
    Method<&TriggerListener::Run>("Run");
}
} // namespace Managed::EventTriggerTests

namespace EventTriggerTests
{
namespace Api = Managed::VorunEngine;
using namespace Api::UIEvents;
using Managed::EventTriggerTests::Action;
using Managed::EventTriggerTests::g_Runs;
using Managed::EventTriggerTests::TriggerListener;
using Runs = std::vector<std::string>;

// Gives each test a fresh trigger on its own object, helpers that build entries with a recording
// listener, and two ways to send an event through the dispatcher.
class EventTriggerTest : public UIComponentTest
{
  protected:
    void SetUp() override
    {
        // The base comes first; MakeObject and AddScript below rely on what it sets up.
        UIComponentTest::SetUp();
        g_Runs.clear();
        m_Trigger = AddScript<EventTrigger>(MakeObject("trigger"));
        Managed::EventTriggerTests::g_Trigger = m_Trigger;
        m_Info = Managed::InputTestSupport::NewRecord<PointerEventInfo>(nullptr);
    }
    // A new entry of the kind whose callback notes the name and then acts.
    TriggerEntry* Entry(TriggerEventKind kind, const char* name, Action action = Action::None, bool add = true)
    {
        auto* entry = reinterpret_cast<TriggerEntry*>(torvic_object_new(TorvicClassOf<TriggerEntry>()));
        entry->Construct();
        // Set after Construct, which would overwrite it with PointerClick.
        entry->eventKind = kind;
        auto* listener = reinterpret_cast<TriggerListener*>(torvic_object_new(TorvicClassOf<TriggerListener>()));
        listener->name = torvic_string_new_utf8(name, std::strlen(name));
        listener->action = action;
        using Listener = Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;
        // The listener delegate is generic and is closed over EventInfoBase, the same argument the
        // trigger's callback event is closed over.
        TorvicClass* record = TorvicClassOf<EventInfoBase>();
        auto* callback =
            reinterpret_cast<Listener*>(torvic_object_new(torvic_class_inflate(TorvicClassOf<Listener>(), &record, 1)));
        // The delegate is bound by hand: the target is the listener and the method is Run, so
        // invoking the entry's callback runs that listener.
        callback->m_target = reinterpret_cast<Managed::System::Object*>(listener);
        callback->method = TorvicMethodOf<&TriggerListener::Run>();
        entry->callback->AddListener(callback);
        // With add false the entry is returned ready but detached, so that a callback can add it
        // later during a dispatch.
        if (add)
            m_Trigger->get_triggers()->Add(entry);
        return entry;
    }
    // Sent through the dispatcher rather than straight to the trigger, because the dispatcher is
    // what logs a failing callback. The result tells that the trigger received the event, not that
    // an entry ran or succeeded.
    bool Click()
    {
        return EventDispatch::Execute<IPointerClickReceiver>(m_Trigger->get_gameObject(), m_Info,
                                                             EventDispatch::get_pointerClickCall());
    }
    bool Select()
    {
        return EventDispatch::Execute<ISelectReceiver>(m_Trigger->get_gameObject(), m_Info,
                                                       EventDispatch::get_selectCall());
    }

    EventTrigger* m_Trigger = nullptr;
    PointerEventInfo* m_Info = nullptr;
};

TEST_F(EventTriggerTest, WithoutEntriesNothingRunsAndTheListIsEmptyNotNull)
{
    // Must come before the click, since Dispatch reads the list through get_triggers and thereby
    // creates it.
    EXPECT_EQ(m_Trigger->m_Entries, nullptr);
    EXPECT_TRUE(Click()) << "the trigger receives every event";
    ASSERT_NE(m_Trigger->get_triggers(), nullptr);
    EXPECT_EQ(m_Trigger->get_triggers()->get_Count(), 0);
    EXPECT_TRUE(g_Runs.empty());
}

TEST_F(EventTriggerTest, EveryEntryOfTheEventsKindRunsInListOrder)
{
    // Built by hand instead of with Entry, which sets the kind itself and would hide the default.
    auto* fresh = reinterpret_cast<TriggerEntry*>(torvic_object_new(TorvicClassOf<TriggerEntry>()));
    fresh->Construct();
    EXPECT_EQ(fresh->eventKind, TriggerEventKind::PointerClick) << "a new entry reacts to clicks";
    EXPECT_NE(fresh->callback, nullptr);

    Entry(TriggerEventKind::Select, "first select");
    Entry(TriggerEventKind::PointerClick, "click");
    Entry(TriggerEventKind::Select, "second select");
    // This entry matches the kind but has lost its callback; it must be skipped without stopping
    // the dispatch or adding a name.
    Entry(TriggerEventKind::Select, "no callback")->callback = nullptr;
    Select();
    EXPECT_EQ(g_Runs, (Runs{"first select", "second select"}));
    g_Runs.clear();
    Click();
    EXPECT_EQ(g_Runs, (Runs{"click"}));
}

// Calls the interface operations directly, so a wrong pairing of operation and kind in the class
// registration shows up here. Four of the kinds are sampled.
TEST_F(EventTriggerTest, EachReceiverOperationRunsItsOwnKind)
{
    struct Case
    {
        TriggerEventKind kind;
        // Calls one receiver operation on the trigger. The interfaces are not C++ bases of
        // EventTrigger, hence the reinterpret_cast; the call is resolved by the runtime.
        void (*send)(EventTrigger*, EventInfoBase*);
    };
    const Case cases[] = {
        {TriggerEventKind::PointerEnter,
         [](EventTrigger* t, EventInfoBase* i)
         {
             TorvicCallVirtual<&IPointerEnterReceiver::HandlePointerEnter>(reinterpret_cast<IPointerEnterReceiver*>(t),
                                                                           static_cast<PointerEventInfo*>(i));
         }},
        {TriggerEventKind::Drop,
         [](EventTrigger* t, EventInfoBase* i)
         {
             TorvicCallVirtual<&IDropReceiver::HandleDrop>(reinterpret_cast<IDropReceiver*>(t),
                                                           static_cast<PointerEventInfo*>(i));
         }},
        {TriggerEventKind::DragCandidate,
         [](EventTrigger* t, EventInfoBase* i)
         {
             TorvicCallVirtual<&IDragCandidateReceiver::HandleDragCandidate>(
                 reinterpret_cast<IDragCandidateReceiver*>(t), static_cast<PointerEventInfo*>(i));
         }},
        {TriggerEventKind::Cancel, [](EventTrigger* t, EventInfoBase* i)
         { TorvicCallVirtual<&ICancelReceiver::HandleCancel>(reinterpret_cast<ICancelReceiver*>(t), i); }},
    };
    // All entries are in place before the first event, so each event has three entries that must
    // stay silent. An entry is named after its kind's number: Drop is 6, so sending it must leave
    // just "6".
    for (const Case& c : cases)
        Entry(c.kind, std::to_string(static_cast<int32_t>(c.kind)).c_str());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int32_t>(c.kind));
        g_Runs.clear();
        c.send(m_Trigger, m_Info);
        EXPECT_EQ(g_Runs, Runs{std::to_string(static_cast<int32_t>(c.kind))});
    }
}

// Each case puts "first" and "second" in the list and lets the first callback act while the
// dispatch runs.
TEST_F(EventTriggerTest, AddedEntriesWaitForTheNextDispatchRemovalsShortenItAndAFailureEndsIt)
{
    struct Case
    {
        const char* name;
        Action firstAction;
        Runs expected;
        // Number of log entries expected from the click.
        size_t logged;
    };
    // Traced through Dispatch, where count is 2 in each case. Added: the list grows to 3, but the
    // walk ends at index 2. Removed: the list shrinks to 1, so index 1 is not visited and "second"
    // does not run. Throws: the exception leaves the loop at index 0 and the dispatcher logs it
    // once.
    const Case cases[] = {
        // The count is taken at the start: the entry added at the end waits for the next dispatch.
        {"added", Action::AddClickEntry, {"first", "second"}, 0},
        // Removing the first entry shifts the second into the visited index: no out-of-range error.
        {"removed", Action::RemoveFirstEntry, {"first"}, 0},
        {"throws", Action::Throw, {"first"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Runs.clear();
        // The cases share one trigger, so the entries of the previous case have to go.
        m_Trigger->get_triggers()->Clear();
        // Built detached in every case, but only the AddClickEntry action puts it in the list.
        Managed::EventTriggerTests::g_Pending = Entry(TriggerEventKind::PointerClick, "added", Action::None, false);
        Entry(TriggerEventKind::PointerClick, "first", c.firstAction);
        Entry(TriggerEventKind::PointerClick, "second");
        // Created inside the loop, after the entries are built, so its count covers just this
        // case's click.
        LogCapture log;
        // Still true when the callback throws: the failure is logged and does not reach the
        // caller.
        EXPECT_TRUE(Click());
        EXPECT_EQ(g_Runs, c.expected);
        EXPECT_EQ(log.GetCount(), c.logged);
    }
}

// The list is "before", null, "after". Index 0 runs, index 1 raises the null access, and "after"
// is never reached.
TEST_F(EventTriggerTest, ANullEntryIsLoggedAsANullAccessAndTheEntriesBeforeItHaveRun)
{
    Entry(TriggerEventKind::PointerClick, "before");
    // Added straight to the list, since Entry can only make real entries.
    m_Trigger->get_triggers()->Add(nullptr);
    Entry(TriggerEventKind::PointerClick, "after");
    LogCapture log;
    EXPECT_TRUE(Click());
    EXPECT_EQ(g_Runs, (Runs{"before"}));
    ASSERT_EQ(log.GetCount(), 1u);
    // Looks for the exception's name within the message, so the rest of the wording may change; on
    // failure the whole message is printed.
    EXPECT_NE(log.GetEntries()[0].message.find("NullReferenceException"), std::string::npos)
        << log.GetEntries()[0].message;
}
} // namespace EventTriggerTests
