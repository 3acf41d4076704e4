// The dispatch of GUI events over behaviours that stand in for scripts: the layout pass and the
// event pass in depth order, what leaves the queue, keyboard focus on clicks and tab keys, and a
// locked cursor.
#include "Modules/IMGUI/Module/GUIEventDispatcher.h"

#include "Modules/IMGUI/State/ControlIDList.h"
#include "Runtime/Input/GUIEventManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The dispatcher reaches its behaviours through plain function pointers that carry no user data,
// so the static callbacks find the running fixture through this pointer. SetUp sets it and
// TearDown clears it.
class GUIEventDispatcherTest;
GUIEventDispatcherTest* g_Test = nullptr;
// Tests send this type when a fake has to set the keyboard control from inside its GUI, because it
// is neither a click nor a tab key and so moves no focus by itself.
constexpr int32_t kKeyUp = 5;

struct FakeBehaviour
{
    std::string name;
    int32_t instanceID = 0;
    // One bit per display: 1 takes part on display 0, while 2 is left out there.
    int32_t displayMask = 1;
    bool useGUILayout = true;
    // Reported to the dispatcher only during the layout event, so a change takes effect with the
    // next layout.
    int32_t depth = 1;
    bool alive = true;
    // Focus types of the controls its GUI asks ids for, in order.
    std::vector<int32_t> controls;
    // Uses the event of these types.
    std::vector<int32_t> usesTypes;
    // Runs after the control ids are handed out and before the event can be marked as used, so it
    // sees the event as it arrived.
    std::function<void(DisplayGUIState&)> extra;
    ControlIDList list;
    // Refilled on each run, so it holds the ids of the latest pass only.
    std::vector<int32_t> ids;
    BehaviourListNode node{nullptr};
};

// Drives a real dispatcher over real display states; only the behaviours are faked. RunGUI and
// MakeMasterEventCurrent append to one log, which tests read through Calls() to check the exact
// order.
class GUIEventDispatcherTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Test = this;
        DisplayGUIState* states[GUIEventDispatcher::kDisplayCount];
        for (int32_t i = 0; i < GUIEventDispatcher::kDisplayCount; ++i)
        {
            m_States[i] = std::make_unique<DisplayGUIState>(i, m_Shared);
            states[i] = m_States[i].get();
        }
        m_Dispatcher = std::make_unique<GUIEventDispatcher>(states, kCalls);
    }
    void TearDown() override
    {
        // The dispatcher goes first, while g_Test and the linked nodes still exist.
        m_Dispatcher.reset();
        g_Test = nullptr;
    }

    FakeBehaviour& Add(const std::string& name, int32_t depth = 1)
    {
        // Each fake has its own heap allocation, so references returned earlier stay valid when
        // the vector grows.
        auto& fake = *m_Fakes.emplace_back(std::make_unique<FakeBehaviour>());
        fake.name = name;
        // The size already counts the new fake: the first gets 2, the second 4. No fake gets 0,
        // and the ids differ from the positions in the vector.
        fake.instanceID = static_cast<int32_t>(m_Fakes.size()) * 2;
        fake.depth = depth;
        m_Dispatcher->AddGUIBehaviour(fake.node);
        return fake;
    }
    FakeBehaviour* Find(int32_t instanceID)
    {
        for (auto& fake : m_Fakes)
            if (fake->instanceID == instanceID)
                return fake.get();
        return nullptr;
    }
    // Returns the event as the dispatch left it, so a test can see whether its type became kUsed.
    // Repaints are sent with isInput false.
    GUIEvent Dispatch(int32_t type, bool isInput = true, int32_t character = 0, int32_t modifiers = 0)
    {
        GUIEvent event;
        event.type = type;
        event.character = static_cast<uint16_t>(character);
        event.modifiers = modifiers;
        event.mousePosition = Vector2f(5.0f, 6.0f);
        m_Dispatcher->DispatchGUIEvent(event, isInput);
        return event;
    }
    // Joins the log with spaces and empties it, so each check covers only the calls made since the
    // previous one.
    std::string Calls()
    {
        std::string all;
        for (const std::string& call : m_Calls)
            all += (all.empty() ? "" : " ") + call;
        m_Calls.clear();
        return all;
    }

    static GUIBehaviourInfo Describe(BehaviourListNode& node)
    {
        for (auto& fake : g_Test->m_Fakes)
            if (&fake->node == &node)
                return GUIBehaviourInfo{fake->instanceID, fake->displayMask, fake->useGUILayout};
        return GUIBehaviourInfo{};
    }
    static bool IsAlive(int32_t instanceID)
    {
        FakeBehaviour* fake = g_Test->Find(instanceID);
        return fake != nullptr && fake->alive;
    }
    // Plays one OnGUI call. The log entry is written first and shows the type on arrival: "back:8"
    // is a layout and "plain:4/0" a key press run with layout mode 0. The id must belong to a
    // known fake, since the lookup is not checked for null.
    static bool RunGUI(int32_t instanceID, int32_t layoutMode, int32_t, int32_t displayIndex)
    {
        FakeBehaviour& fake = *g_Test->Find(instanceID);
        DisplayGUIState& state = *g_Test->m_States[displayIndex];
        g_Test->m_Calls.push_back(fake.name + ":" + std::to_string(state.CurrentEvent().type) +
                                  (layoutMode == 0 ? "/0" : ""));
        // Ids are asked for between BeginOnGUI and EndOnGUI, against the fake's own list. The hint
        // is 7 for every control, so controls differ only by focus type and by the order of
        // asking.
        state.BeginOnGUI(fake.list);
        fake.ids.clear();
        for (int32_t focusType : fake.controls)
            fake.ids.push_back(state.GetControlID(7, focusType, nullptr));
        if (fake.extra)
            fake.extra(state);
        for (int32_t type : fake.usesTypes)
            if (state.CurrentEvent().type == type)
                state.CurrentEvent().type = GUIEvent::kUsed;
        // Type 8 is the layout event. The depth given here decides the order of the event pass
        // that follows.
        if (state.CurrentEvent().type == 8)
            state.depthKey = fake.depth;
        state.EndOnGUI();
        // True tells the dispatcher that the event was used, which ends an input pass.
        return state.CurrentEvent().type == GUIEvent::kUsed;
    }
    static bool LoadIDList(int32_t instanceID, ControlIDList& list)
    {
        // Hands out a copy, so whatever is done with the loaded list leaves the fake's own list as
        // it was.
        list = ControlIDList(g_Test->Find(instanceID)->list);
        return true;
    }
    static void MakeMasterEventCurrent(int32_t displayIndex)
    {
        g_Test->m_Calls.push_back("master" + std::to_string(displayIndex));
    }
    static void SetMouseMoved() { ++g_Test->m_MouseMoved; }
    static int32_t CursorLockMode() { return g_Test->m_CursorLock; }

    // The pointers are matched to the fields by position, so their order has to follow
    // GUIBehaviourCalls.
    static constexpr GUIBehaviourCalls kCalls{
        &Describe, &IsAlive, &RunGUI, &LoadIDList, &MakeMasterEventCurrent, &SetMouseMoved, &CursorLockMode};

    // Declared before the states that are built with it, so it is destroyed after them.
    GUISharedState m_Shared;
    std::unique_ptr<DisplayGUIState> m_States[GUIEventDispatcher::kDisplayCount];
    std::vector<std::unique_ptr<FakeBehaviour>> m_Fakes;
    std::unique_ptr<GUIEventDispatcher> m_Dispatcher;
    std::vector<std::string> m_Calls;
    int32_t m_MouseMoved = 0;
    int32_t m_CursorLock = 0;
};

// With an empty list not even the master event is made current, and the event comes back
// unchanged.
TEST_F(GUIEventDispatcherTest, WithoutBehavioursNothingRuns)
{
    EXPECT_EQ(Dispatch(GUIEvent::kMouseDown).type, GUIEvent::kMouseDown);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(m_Dispatcher->GetMouseUsed());
}

TEST_F(GUIEventDispatcherTest, LayoutRunsInListOrderThenRepaintLastToFirstAndInputFirstToLastUntilUsed)
{
    // Depth sorts stably: "back" and "front" keep their list order at depth 1, "top" goes first.
    FakeBehaviour& back = Add("back");
    Add("top", 0);
    FakeBehaviour& front = Add("front");
    Dispatch(GUIEvent::kRepaint, false);
    // Sorted by depth the order is top (0), back (1), front (1). The repaint walks it from the
    // end, so top is drawn last and lies over the others.
    EXPECT_EQ(Calls(), "master0 back:8 top:8 front:8 front:7 back:7 top:7");

    back.usesTypes = {GUIEvent::kMouseDown};
    front.usesTypes = {GUIEvent::kMouseDown};
    EXPECT_EQ(Dispatch(GUIEvent::kMouseDown).type, GUIEvent::kUsed);
    // top gets the click first and leaves it, back uses it, and front is never asked although it
    // would use it too.
    EXPECT_EQ(Calls(), "master0 back:8 top:8 front:8 top:0 back:0");
    EXPECT_TRUE(m_Dispatcher->GetMouseUsed());
    EXPECT_EQ(m_MouseMoved, 1);

    // A behaviour without layout runs at once with layout mode 0, and not once the event is used.
    FakeBehaviour& plain = Add("plain");
    plain.useGUILayout = false;
    plain.usesTypes = {GUIEvent::kKeyDown};
    EXPECT_EQ(Dispatch(GUIEvent::kKeyDown).type, GUIEvent::kUsed);
    // plain joined last but is logged first, because it runs during the walk over the list and the
    // layouts follow after it. They still run for the used event; only the event pass is dropped.
    EXPECT_EQ(Calls(), "master0 plain:4/0 back:8 top:8 front:8");

    // Other displays and destroyed behaviours are left out.
    back.displayMask = 2;
    front.alive = false;
    Dispatch(GUIEvent::kRepaint, false);
    EXPECT_EQ(Calls(), "master0 plain:7/0 top:8 top:7");
}

TEST_F(GUIEventDispatcherTest, BehavioursMayLeaveOrJoinDuringAPass)
{
    // The walk over the list calls behaviours without layout at once; those joining meanwhile
    // wait for the next event.
    FakeBehaviour& first = Add("first");
    first.useGUILayout = false;
    FakeBehaviour& second = Add("second");
    FakeBehaviour& third = Add("third");
    third.node.RemoveFromList();
    first.extra = [&](DisplayGUIState&)
    {
        // second has not been reached by the walk yet, so leaving now costs it both its layout and
        // its repaint.
        second.node.RemoveFromList();
        m_Dispatcher->AddGUIBehaviour(third.node);
    };
    Dispatch(GUIEvent::kRepaint, false);
    EXPECT_EQ(Calls(), "master0 first:7/0");
    // Without this the next dispatch would take second out of the list again.
    first.extra = nullptr;
    m_Dispatcher->AddGUIBehaviour(second.node);
    Dispatch(GUIEvent::kRepaint, false);
    // third joined before second was added back, so it is laid out first and, at equal depth,
    // repainted last.
    EXPECT_EQ(Calls(), "master0 first:7/0 third:8 second:8 second:7 third:7");
}

TEST_F(GUIEventDispatcherTest, OnlyUsedQueuedEventsLeaveTheQueueAndMouseMovesAreNotSent)
{
    FakeBehaviour& behaviour = Add("b");
    behaviour.usesTypes = {GUIEvent::kKeyDown};
    GUIEventManager queue;
    for (int32_t type : {GUIEvent::kMouseMove, GUIEvent::kKeyDown, GUIEvent::kMouseUp})
    {
        GUIEvent event;
        event.type = type;
        queue.QueueEvent(event);
    }
    m_Dispatcher->SendQueuedEvents(queue, 3.5f);
    // Two dispatches for three queued events: the mouse move is skipped, the key press (4) is used
    // and removed, and the mouse up (1) is sent but stays because nobody used it.
    EXPECT_EQ(Calls(), "master0 b:8 b:4 master0 b:8 b:1");
    ASSERT_EQ(queue.GetEventCount(), 2u);
    EXPECT_EQ(queue.GetEventAt(0).type, GUIEvent::kMouseMove);
    EXPECT_EQ(queue.GetEventAt(1).type, GUIEvent::kMouseUp);
    EXPECT_EQ(m_Dispatcher->GetLastInputTime(0), 3.5f);

    // The repaint is made from the display's newest queued event.
    m_Dispatcher->RepaintDisplay(0);
    EXPECT_EQ(Calls(), "master0 b:8 b:7");
}

TEST_F(GUIEventDispatcherTest, AClickOnEmptySpaceClearsTheKeyboardControl)
{
    FakeBehaviour& behaviour = Add("b");
    behaviour.extra = [](DisplayGUIState& state)
    {
        if (state.CurrentEvent().type == kKeyUp)
            state.SetKeyboardControl(42);
    };
    // Gives display 0 a focus of 42 for the clicks below to keep or clear.
    Dispatch(kKeyUp);
    EXPECT_EQ(m_Dispatcher->GetSavedState(0).keyboardControl, 42) << "kept between dispatches";

    behaviour.usesTypes = {GUIEvent::kMouseDown};
    Dispatch(GUIEvent::kMouseDown);
    EXPECT_EQ(m_Dispatcher->GetSavedState(0).keyboardControl, 42) << "a used click keeps it";
    behaviour.usesTypes = {};
    Dispatch(GUIEvent::kMouseDown);
    EXPECT_EQ(m_Dispatcher->GetSavedState(0).keyboardControl, 0);
}

TEST_F(GUIEventDispatcherTest, TabCyclesThroughTheFocusableControlsOfAllBehaviours)
{
    // Focus types 1 and 3 are focusable, 2 is not.
    FakeBehaviour& first = Add("first");
    first.controls = {1, 2, 3};
    FakeBehaviour& second = Add("second");
    second.controls = {1, 1};
    Dispatch(GUIEvent::kRepaint, false);
    // The ids are read once and compared after later dispatches, so this relies on each list
    // giving its controls the same ids every time. first.ids[1] is left out because its focus type
    // 2 takes no focus.
    const int32_t a = first.ids[0], c = first.ids[2], d = second.ids[0], e = second.ids[1];

    struct Case
    {
        const char* what;
        int32_t start;
        int32_t character;
        int32_t modifiers;
        int32_t expected;
    };
    // The focusable ids form the ring a, c, d, e. Character 9 or 25 makes the key a tab, and the
    // modifier 1 alone picks the direction. A start of 0 means that nothing has focus.
    const Case cases[] = {
        {"forward within a list", a, 9, 0, c},
        {"forward into the next list", c, 9, 0, d},
        {"forward wraps to the first list", e, 9, 0, a},
        {"25 without shift goes forward", a, 25, 0, c},
        {"backward within a list", e, 9, 1, d},
        {"backward from the first list wraps to the last", a, 9, 1, e},
        {"25 with shift goes backward", d, 25, 1, c},
        {"no focus starts at the first list", 0, 9, 0, a},
        {"no focus backwards starts at the last list", 0, 9, 1, e},
    };
    // Has no controls, so it adds no stop to the ring.
    FakeBehaviour& setter = Add("setter", 2);
    for (const Case& test : cases)
    {
        setter.extra = [&](DisplayGUIState& state)
        {
            if (state.CurrentEvent().type == kKeyUp)
                state.SetKeyboardControl(test.start);
        };
        // The key up puts the focus on the case's start; the key down after it is the tab under
        // test.
        Dispatch(kKeyUp);
        Dispatch(GUIEvent::kKeyDown, true, test.character, test.modifiers);
        EXPECT_EQ(m_Dispatcher->GetSavedState(0).keyboardControl, test.expected) << test.what;
    }

    // A used tab key and a list without focusable controls move nothing.
    setter.extra = nullptr;
    first.usesTypes = {GUIEvent::kKeyDown};
    Dispatch(GUIEvent::kKeyDown, true, 9);
    EXPECT_EQ(m_Dispatcher->GetSavedState(0).keyboardControl, e);
}

TEST_F(GUIEventDispatcherTest, TabWithoutFocusableControlsLeavesNoFocus)
{
    // Neither 2 nor 0 is a focusable type, so the ring is empty.
    Add("b").controls = {2, 0};
    Dispatch(GUIEvent::kKeyDown, true, 9);
    EXPECT_EQ(m_Dispatcher->GetSavedState(0).keyboardControl, 0);
}

TEST_F(GUIEventDispatcherTest, ALockedCursorPutsTheMouseFarAway)
{
    std::vector<Vector2f> seen;
    Add("b").extra = [&](DisplayGUIState& state) { seen.push_back(state.CurrentEvent().mousePosition); };
    Dispatch(GUIEvent::kMouseDown);
    m_CursorLock = 1;
    Dispatch(GUIEvent::kMouseDown);
    // Each dispatch calls the GUI twice, for the layout and then for the event. Entries 1 and 3
    // are therefore the event passes of the free and of the locked cursor.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], Vector2f(5.0f, 6.0f));
    EXPECT_EQ(seen[3], Vector2f(-10000.0f, -10000.0f));
}
} // namespace
