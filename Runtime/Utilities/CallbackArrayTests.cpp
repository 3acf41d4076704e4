/*
 * Drives a FixedCallbackList<int> through registration, removal and invocation and checks the
 * exact sequence of calls. Participants are handed to the list as user data of the one callback
 * Record, which logs to their shared Recorder and then, on a participant's first call, may change
 * or re-invoke the list. A logged number therefore tells both who was called and with what: 2001
 * is participant 2 with argument 1. CountPlainCall covers entries without user data through a
 * global counter, which a test resets before relying on it.
 */
#include "Runtime/Utilities/CallbackArray.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using List = FixedCallbackList<int>;

// Each callback appends "id * 1000 + argument" to the calls of the recorder it is given.
struct Recorder
{
    List* list = nullptr;
    std::vector<int> calls;
};

// One entry of the list and the single change it makes while being called. Giving only recorder
// and id yields an entry that just logs.
struct Participant
{
    Recorder* recorder;
    int id;
    // What the participant does to the list on its first call.
    enum Action
    {
        kNothing,
        kUnregisterSelf,
        kUnregisterNext,
        kRegisterNext,
        kInvokeAgain,
    } action = kNothing;
    // Read only by kUnregisterNext and kRegisterNext. Despite those names it may be any
    // participant: in the last table case participant 3 removes participant 1.
    Participant* other = nullptr;
    bool acted = false;
};

void Record(const void* userData, int argument)
{
    // User data arrives as const. Casting that away is valid because the participants are
    // themselves non-const objects.
    Participant* p = static_cast<Participant*>(const_cast<void*>(userData));
    p->recorder->calls.push_back(p->id * 1000 + argument);
    if (p->acted)
        return;
    // Set before the action runs: kInvokeAgain reaches this same participant again in the nested
    // pass, which would recurse without end if the flag were still false.
    p->acted = true;
    List& list = *p->recorder->list;
    switch (p->action)
    {
    case Participant::kUnregisterSelf: list.Unregister(&Record, p); break;
    case Participant::kUnregisterNext: list.Unregister(&Record, p->other); break;
    case Participant::kRegisterNext: list.Register(&Record, p->other); break;
    case Participant::kInvokeAgain: list.Invoke(argument + 1); break;
    case Participant::kNothing: break;
    }
}

int g_PlainCalls = 0;
void CountPlainCall(int) { ++g_PlainCalls; }

TEST(FixedCallbackList, InvokesInRegistrationOrderWithOrWithoutUserData)
{
    List list;
    Recorder recorder{&list, {}};
    Participant first{&recorder, 1};
    Participant second{&recorder, 2};
    // The counter is shared by the tests of this process, so calls from an earlier test must not
    // leak into this one.
    g_PlainCalls = 0;

    EXPECT_TRUE(list.Register(&Record, &first));
    EXPECT_TRUE(list.Register(&CountPlainCall));
    EXPECT_TRUE(list.Register(&Record, &second));
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetEntry(1).hasUserData, 0);
    EXPECT_EQ(list.GetEntry(2).hasUserData, 1);

    list.Invoke(7);
    // The plain entry runs between these two but leaves no number here; its call shows only in
    // g_PlainCalls.
    EXPECT_EQ(recorder.calls, (std::vector<int>{1007, 2007}));
    EXPECT_EQ(g_PlainCalls, 1);
    EXPECT_FALSE(list.IsInvoking());

    // Duplicates are kept: the same function and data register twice and run twice.
    list.Register(&Record, &first);
    recorder.calls.clear();
    list.Invoke(0);
    EXPECT_EQ(recorder.calls, (std::vector<int>{1000, 2000, 1000}));
}

TEST(FixedCallbackList, UnregisterMatchesFunctionAndUserDataAndKeepsOrder)
{
    List list;
    Recorder recorder{&list, {}};
    Participant a{&recorder, 1}, b{&recorder, 2}, c{&recorder, 3};
    list.Register(&Record, &a);
    list.Register(&Record, &b);
    list.Register(&Record, &c);

    // Neither call matches an entry, so both must be without effect: Record is registered, but
    // only with the participants as user data.
    list.Unregister(&Record, &recorder); // same function, other user data
    list.Unregister(&CountPlainCall);    // never registered
    EXPECT_EQ(list.GetCount(), 3u);

    list.Unregister(&Record, &b);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_FALSE(list.IsRegistered(&Record, &b));
    list.Invoke(0);
    EXPECT_EQ(recorder.calls, (std::vector<int>{1000, 3000}));
}

TEST(FixedCallbackList, ChangesDuringInvocation)
{
    using A = Participant::Action;
    struct Case
    {
        const char* name;
        // What participants 1 to 3 do on their first call, and whom (1 to 4) it concerns.
        A actions[3];
        int others[3];
        std::vector<int> firstPass;
        // Checked once the outermost pass has ended, when removed entries no longer count.
        uint32_t countAfter;
        std::vector<int> secondPass;
    };
    const Case cases[] = {
        // Removed entries are skipped at once and compacted away when the pass ends.
        {"unregister self",
         {A::kUnregisterSelf, A::kNothing, A::kNothing},
         {0, 0, 0},
         {1000, 2000, 3000},
         2,
         {2000, 3000}},
        {"unregister a later entry",
         {A::kUnregisterNext, A::kNothing, A::kNothing},
         {2, 0, 0},
         {1000, 3000},
         2,
         {1000, 3000}},
        // An entry appended during the pass is called in the same pass (the count is re-read).
        {"register a further entry",
         {A::kRegisterNext, A::kNothing, A::kNothing},
         {4, 0, 0},
         {1000, 2000, 3000, 4000},
         4,
         {1000, 2000, 3000, 4000}},
        {"invoke again",
         {A::kInvokeAgain, A::kNothing, A::kNothing},
         {0, 0, 0},
         {1000, 1001, 2001, 3001, 2000, 3000},
         3,
         {1000, 2000, 3000}},
        // An entry removed in a nested pass must not shift the outer pass past entry 3.
        {"unregister an earlier entry in a nested pass",
         {A::kNothing, A::kInvokeAgain, A::kUnregisterNext},
         {0, 0, 1},
         {1000, 2000, 1001, 2001, 3001, 3000},
         2,
         {2000, 3000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        List list;
        Recorder recorder{&list, {}};
        Participant participants[4] = {{&recorder, 1}, {&recorder, 2}, {&recorder, 3}, {&recorder, 4}};
        for (int i = 0; i < 3; ++i)
        {
            participants[i].action = c.actions[i];
            // The table numbers participants from 1 so that 0 can mean none. A 4 gives
            // &participants[3], which this loop does not register; it enters the list only through
            // kRegisterNext.
            participants[i].other = c.others[i] > 0 ? &participants[c.others[i] - 1] : nullptr;
            list.Register(&Record, &participants[i]);
        }

        // In the last case participant 2 starts a nested pass with argument 1, in which
        // participant 3 removes participant 1. Were the entries compacted when that inner pass
        // ends, participant 3 would move from index 2 to 1, and the outer pass, going on at index
        // 2, would miss the 3000.
        list.Invoke(0);
        EXPECT_EQ(recorder.calls, c.firstPass);
        EXPECT_EQ(list.GetCount(), c.countAfter);
        EXPECT_FALSE(list.IsInvoking());

        // The acted flags stay true, so this pass only logs and shows what the list holds after
        // the changes.
        recorder.calls.clear();
        list.Invoke(0);
        EXPECT_EQ(recorder.calls, c.secondPass);
    }
}

TEST(FixedCallbackList, UnregisterDuringInvocationKeepsCountUntilThePassEnds)
{
    struct Probe
    {
        List* list;
        uint32_t countSeen = 0;
    };
    // Static, so that the lambda below can use it without a capture; a capturing lambda would not
    // convert to a function pointer.
    static Probe probe;
    List list;
    probe = Probe{&list};
    list.Register(
        [](const void*, int)
        {
            // The removed entry comes later in the running pass. It still counts, so countSeen is
            // 2, but it must not be called any more.
            probe.list->Unregister(&CountPlainCall);
            probe.countSeen = probe.list->GetCount();
        },
        nullptr);
    list.Register(&CountPlainCall);
    g_PlainCalls = 0;

    list.Invoke(0);
    EXPECT_EQ(probe.countSeen, 2u);
    EXPECT_EQ(g_PlainCalls, 0);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(FixedCallbackList, TheEntryPastCapacityIsReportedAndNotAdded)
{
    List list;
    // One function can fill every slot because duplicates are kept. The assertion is fatal since
    // the steps below need a full list.
    for (uint32_t i = 0; i < List::kMaxCallback; ++i)
        ASSERT_TRUE(list.Register(&CountPlainCall));

    // Created after the list is full, so the one captured entry belongs to the refused
    // registration.
    LogCapture log;
    EXPECT_FALSE(list.Register(&CountPlainCall));
    EXPECT_EQ(list.GetCount(), 128u);
    // Fatal on a mismatch, because the next statement indexes the first entry.
    ASSERT_EQ(log.GetCount(), 1u);
    const CapturedLogEntry entry = log.GetEntries()[0];
    EXPECT_EQ(entry.message, "Callback registration failed. Increase kMaxCallback.");
    EXPECT_EQ(entry.type, kLogTypeError);

    // 128 calls and not 129: the refused entry left no trace, and the earlier ones still run.
    g_PlainCalls = 0;
    list.Invoke(0);
    EXPECT_EQ(g_PlainCalls, 128);
}

} // namespace
