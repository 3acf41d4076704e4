// The handler lists and the hub: idempotent subscription, the walk a raise makes while handlers
// change the list, failures, and which hub list each raise reaches.
#include "Managed/Quillo/QLR_EventHub.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::QuilloTests
{
using Quillo::QLR_EventList;
using Quillo::QLR_EventListOf;
using ObjectList = QLR_EventListOf<System::Object*>;

// What a listener does when called, after noting its name.
enum class Reaction : int32_t
{
    Note,
    // Unlinks the very entry the raise is standing on.
    RemoveItself,
    RemoveOther,
    AddOther,
    Fail,
};

// A scripted handler that logs its call and then changes the list in the middle of the raise. The
// reaction and the delegates it works on are set by the test beforehand.
struct EventListener : System::Object
{
    // One log for all listeners, so the string shows who was called and in which order.
    static inline std::string s_Calls;

    char name;
    Reaction reaction;
    ObjectList* list;
    // The delegate that was subscribed for this listener; the list is keyed by delegates, so the
    // listener needs it to remove itself.
    System::MulticastDelegate* self;
    // Set by the test, and read only by RemoveOther and AddOther.
    System::MulticastDelegate* other;

    void OnChanged(System::Object* argument)
    {
        // Logged before the reaction, so a listener that fails still appears. A '*' follows the
        // name when an argument arrived: 'c' called with an object adds "c*".
        s_Calls += name;
        if (argument != nullptr)
            s_Calls += '*';
        switch (reaction)
        {
        case Reaction::Note: break;
        case Reaction::RemoveItself: list->Unsubscribe(self); break;
        case Reaction::RemoveOther: list->Unsubscribe(other); break;
        case Reaction::AddOther: list->Subscribe(other); break;
        case Reaction::Fail: TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "listener failed");
        }
    }
    // Logs the flag in place of the name, which shows that the bool came through the call
    // unchanged.
    void OnFlag(bool flag, System::Object*) { s_Calls += flag ? 'T' : 'F'; }
    void OnNothing() { s_Calls += name; }
};

struct ListenerCallback : System::MulticastDelegate
{
};

TORVIC_CLASS("QuilloTests.dll", EventListener, System::Object, "QuilloTests", "EventListener", kTorvicTypePublic)
{
    Method<&EventListener::OnChanged>("OnChanged");
    Method<&EventListener::OnFlag>("OnFlag");
    Method<&EventListener::OnNothing>("OnNothing");
}
TORVIC_CLASS("QuilloTests.dll", ListenerCallback, System::MulticastDelegate, "QuilloTests", "ListenerCallback",
             kTorvicTypePublic | kTorvicTypeSealed)
{
}
} // namespace Managed::QuilloTests

namespace
{
using namespace Managed;
using namespace Managed::QuilloTests;
using Managed::Quillo::QLR_EventHub;

// Bind makes delegates, Listener makes a target with its own delegate, and Raise returns the calls
// of one raise as a string.
class QLR_EventListTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        EventListener::s_Calls.clear();
    }

    // Each call makes a new delegate object, so two bindings of one method and target are equal
    // but not identical.
    template <auto F> static System::MulticastDelegate* Bind(EventListener* target)
    {
        auto* callback = reinterpret_cast<ListenerCallback*>(torvic_object_new(TorvicClassOf<ListenerCallback>()));
        callback->method = TorvicMethodOf<F>();
        callback->m_target = target;
        return callback;
    }
    // The list may be null for a listener that only notes its calls, since no other reaction is
    // then run.
    static EventListener* Listener(char name, ObjectList* list, Reaction reaction = Reaction::Note)
    {
        auto* listener = reinterpret_cast<EventListener*>(torvic_object_new(TorvicClassOf<EventListener>()));
        listener->name = name;
        listener->reaction = reaction;
        listener->list = list;
        listener->self = Bind<&EventListener::OnChanged>(listener);
        return listener;
    }
    // Raises with null, so the names come without a '*'.
    static std::string Raise(ObjectList* list)
    {
        EventListener::s_Calls.clear();
        list->Raise(nullptr);
        return EventListener::s_Calls;
    }
};

// Checks that an entry is found by equality and not by identity, and that the raise order is the
// order of the latest subscriptions.
TEST_F(QLR_EventListTest, SubscriptionIsIdempotentAndOrderSurvivesRemovals)
{
    ObjectList* list = ObjectList::New();
    EXPECT_EQ(Raise(list), "") << "no handlers";
    EventListener* a = Listener('a', list);
    EventListener* b = Listener('b', list);
    EventListener* c = Listener('c', list);
    list->Subscribe(a->self);
    list->Subscribe(Bind<&EventListener::OnChanged>(a)); // the same handler, bound anew
    EXPECT_EQ(Raise(list), "a");
    list->Unsubscribe(a->self);
    EXPECT_EQ(Raise(list), "") << "one unsubscribe removes a handler subscribed twice";

    list->Unsubscribe(b->self);
    EXPECT_EQ(list->handlers->get_Count(), 0) << "a handler never subscribed changes nothing";
    for (EventListener* listener : {a, b, c})
        list->Subscribe(listener->self);
    // From a, b, c, taking b out and adding it again gives a, c, b; doing the same with a gives c,
    // b, a.
    list->Unsubscribe(b->self);
    list->Subscribe(b->self);
    list->Unsubscribe(a->self);
    list->Subscribe(a->self);
    EXPECT_EQ(Raise(list), "cba");
    // The linked list and the index must hold the same handlers: a stale index entry would block a
    // new subscription, a missing one would allow a duplicate.
    EXPECT_EQ(list->handlers->get_Count(), 3);
    EXPECT_EQ(list->handlerIndex->get_Count(), 3);

    EventListener::s_Calls.clear();
    list->Raise(a);
    EXPECT_EQ(EventListener::s_Calls, "c*b*a*") << "every handler gets the argument";
}

// Each case raises twice: the first string shows the walk while b changes the list, the second
// what the list holds afterwards.
TEST_F(QLR_EventListTest, ARaiseFollowsTheListAsHandlersChangeIt)
{
    // When b removes itself, its unlinked entry has no next one, so c is missed: "ab", then "ac".
    // Removing a changes nothing in the running walk, as a was already called: "abc", then "bc".
    // An added d is reached at once, and the second raise finds it already subscribed: "abcd"
    // twice.
    const struct
    {
        const char* what;
        Reaction reactionOfB;
        char otherOfB; // the listener b adds or removes
        const char* firstRaise;
        const char* secondRaise;
    } cases[] = {
        {"b removes itself: the walk ends", Reaction::RemoveItself, 'a', "ab", "ac"},
        {"b removes the later c", Reaction::RemoveOther, 'c', "ab", "ab"},
        {"b removes the earlier a", Reaction::RemoveOther, 'a', "abc", "bc"},
        {"b adds d at the end: reached", Reaction::AddOther, 'd', "abcd", "abcd"},
        {"b adds a again: no second entry", Reaction::AddOther, 'a', "abc", "abc"},
    };
    for (const auto& c : cases)
    {
        ObjectList* list = ObjectList::New();
        EventListener* listeners[] = {Listener('a', list), Listener('b', list, c.reactionOfB), Listener('c', list),
                                      Listener('d', list)};
        // Turns the letter into an index: 'd' - 'a' is 3, the listener the loop below leaves
        // unsubscribed so that b can add it. A listener that removes itself does not read this
        // field.
        listeners[1]->other = listeners[c.otherOfB - 'a']->self;
        for (int i = 0; i < 3; ++i)
            list->Subscribe(listeners[i]->self);
        EXPECT_EQ(Raise(list), c.firstRaise) << c.what;
        EXPECT_EQ(Raise(list), c.secondRaise) << c.what;
    }
}

// An exception from a handler or a null argument must leave the entries and their order intact.
TEST_F(QLR_EventListTest, FailuresLeaveTheListAsItWas)
{
    ObjectList* list = ObjectList::New();
    EventListener* a = Listener('a', list);
    EventListener* failing = Listener('f', list, Reaction::Fail);
    EventListener* c = Listener('c', list);
    for (EventListener* listener : {a, failing, c})
        list->Subscribe(listener->self);
    // The list is raised directly here; the log is still empty from SetUp, so it holds exactly the
    // calls made before the exception.
    EXPECT_EQ(CorlibRaisedClassName([&] { list->Raise(nullptr); }), "InvalidOperationException");
    EXPECT_EQ(EventListener::s_Calls, "af") << "the handlers after the failing one are not called";

    EXPECT_EQ(CorlibRaisedClassName([&] { list->Subscribe(nullptr); }), "ArgumentNullException");
    EXPECT_EQ(CorlibRaisedClassName([&] { list->Unsubscribe(nullptr); }), "ArgumentNullException");
    list->Unsubscribe(failing->self);
    EXPECT_EQ(Raise(list), "ac");
    EXPECT_EQ(list->handlers->get_Count(), 2);
}

// The log is not cleared between the raises, so "nTF" covers all three in order: the call without
// arguments, then the two flags.
TEST_F(QLR_EventListTest, TheOtherFormsPassTheirArguments)
{
    EventListener* listener = Listener('n', nullptr);
    QLR_EventList* none = QLR_EventList::New();
    none->Subscribe(Bind<&EventListener::OnNothing>(listener));
    none->Raise();
    auto* flagged = QLR_EventListOf<bool, System::Object*>::New();
    flagged->Subscribe(Bind<&EventListener::OnFlag>(listener));
    flagged->Raise(true, nullptr);
    flagged->Raise(false, listener);
    EXPECT_EQ(EventListener::s_Calls, "nTF");
    EXPECT_EQ(none->klass, TorvicClassOf<QLR_EventList>());
    // The number after the backtick counts the type arguments; the bool instance keeps the name of
    // its definition.
    EXPECT_STREQ(flagged->klass->name, "QLR_EventList`2");
}

// The hub's lists outlive the test, so every handler added here is taken out again at the end.
TEST_F(QLR_EventListTest, EachHubRaiseReachesItsOwnList)
{
    EventListener* listener = Listener('x', nullptr);
    System::MulticastDelegate* onObject = Bind<&EventListener::OnChanged>(listener);
    System::MulticastDelegate* onFlag = Bind<&EventListener::OnFlag>(listener);
    System::MulticastDelegate* onNothing = Bind<&EventListener::OnNothing>(listener);
    // This has to come first: TextChanged() runs the class initialiser, while the lines below read
    // the static fields directly and would otherwise find null.
    QLR_EventHub::TextChanged()->Subscribe(onObject);
    QLR_EventHub::s_List7->Subscribe(onObject);
    QLR_EventHub::s_List8->Subscribe(onNothing);
    for (auto* list : {QLR_EventHub::s_List1, QLR_EventHub::s_List2, QLR_EventHub::s_List3, QLR_EventHub::s_List4,
                       QLR_EventHub::s_List9})
        list->Subscribe(onFlag);
    struct Case
    {
        const char* what;
        void (*raise)(System::Object*);
        const char* calls;
    };
    // Lists 0, 5, 6 and 10 get no handler, so their empty strings show that those raises do not
    // end up in a subscribed list. A raise that reached two subscribed lists would log more than
    // its one call.
    const Case cases[] = {
        {"textChanged", [](System::Object* o) { QLR_EventHub::RaiseTextChanged(o); }, "x*"},
        {"0", [](System::Object*) { QLR_EventHub::Raise0(true, nullptr); }, ""},
        {"1", [](System::Object* o) { QLR_EventHub::Raise1(true, o); }, "T"},
        {"2", [](System::Object* o) { QLR_EventHub::Raise2(false, o); }, "F"},
        {"3", [](System::Object* o) { QLR_EventHub::Raise3(true, o); }, "T"},
        {"4", [](System::Object* o) { QLR_EventHub::Raise4(false, o); }, "F"},
        {"5", [](System::Object*) { QLR_EventHub::Raise5(nullptr, nullptr, nullptr); }, ""},
        {"6", [](System::Object*) { QLR_EventHub::Raise6(true); }, ""},
        {"7", [](System::Object* o) { QLR_EventHub::Raise7(o); }, "x*"},
        {"8", [](System::Object*) { QLR_EventHub::Raise8(); }, "x"},
        {"9", [](System::Object* o) { QLR_EventHub::Raise9(true, o); }, "T"},
        {"10", [](System::Object*) { QLR_EventHub::Raise10(); }, ""},
    };
    for (const Case& c : cases)
    {
        EventListener::s_Calls.clear();
        // The listener doubles as the argument, so a call that passes an object on logs "x*".
        c.raise(listener);
        EXPECT_EQ(EventListener::s_Calls, c.calls) << c.what;
    }
    QLR_EventHub::TextChanged()->Unsubscribe(onObject);
    QLR_EventHub::s_List7->Unsubscribe(onObject);
    QLR_EventHub::s_List8->Unsubscribe(onNothing);
    for (auto* list : {QLR_EventHub::s_List1, QLR_EventHub::s_List2, QLR_EventHub::s_List3, QLR_EventHub::s_List4,
                       QLR_EventHub::s_List9})
        list->Unsubscribe(onFlag);
    // Zero shows that the handler is gone and that no other one was left in the list.
    EXPECT_EQ(QLR_EventHub::s_TextChanged->handlers->get_Count(), 0);
}
} // namespace
