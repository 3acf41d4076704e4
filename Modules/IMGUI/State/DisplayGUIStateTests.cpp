/*
 * Checks DisplayGUIState with hand-made ControlIDLists and events. The tests of id replay and
 * tabbing go through RunPass, which plays one OnGUI call with a chosen event type; the others call
 * the state directly. The tab tests run a layout pass to allocate ids, then a key-down pass to
 * gather tab stops, and only then cycle the focus. The fixture is built anew for each test, so ids
 * start at 1 and can be checked as plain numbers.
 */
#include "Modules/IMGUI/State/DisplayGUIState.h"

#include "Modules/IMGUI/State/ControlIDList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32_t kLayout = 8;
constexpr int32_t kHintA = 11;
constexpr int32_t kHintB = 22;
constexpr int32_t kHintC = 33;
// The two focus types fall on either side of GetControlID's test: 1 is focusable, 2 is not.
constexpr int32_t kKeyboardFocus = 1;
constexpr int32_t kPassive = 2;

struct DisplayGUIStateTest : testing::Test
{
    // The ids one OnGUI call of the list gets for the hints, with the event of the given type.
    std::vector<int32_t> RunPass(ControlIDList& list, int32_t type, const std::vector<int32_t>& hints,
                                 int32_t focusType = kPassive)
    {
        // The state's own record is the current event, as no test installs another. The type must
        // be set before ids are asked for, since GetControlID reads it.
        state.event.type = type;
        state.BeginOnGUI(list);
        std::vector<int32_t> ids;
        for (int32_t hint : hints)
            ids.push_back(state.GetControlID(hint, focusType, nullptr));
        state.EndOnGUI();
        return ids;
    }

    GUISharedState shared;
    DisplayGUIState state{3, shared};
};

TEST_F(DisplayGUIStateTest, ControlIDsReplayByHintAndAHintWithNoLaterEntryGetsANewID)
{
    // With no list installed each call takes a new id, even for the same hint.
    EXPECT_EQ(1, state.GetControlID(kHintA, kPassive, nullptr));
    EXPECT_EQ(2, state.GetControlID(kHintA, kPassive, nullptr));

    ControlIDList list;
    EXPECT_EQ((std::vector<int32_t>{3, 4, 5}), RunPass(list, kLayout, {kHintA, kHintB, kHintC}));
    // Hint 33 is found past the skipped entry for 22 and keeps its id 5.
    EXPECT_EQ((std::vector<int32_t>{3, 5}), RunPass(list, GUIEvent::kRepaint, {kHintA, kHintC}));
    // Hint 33 moves the cursor past all three entries, so 11 finds no later one and becomes a
    // fourth entry with id 6.
    EXPECT_EQ((std::vector<int32_t>{5, 6}), RunPass(list, GUIEvent::kRepaint, {kHintC, kHintA}));
    // The appended entry now answers the second 11, because the first call has moved the cursor
    // past entry 0.
    EXPECT_EQ((std::vector<int32_t>{3, 4, 5, 6}), RunPass(list, kLayout, {kHintA, kHintB, kHintC, kHintA}));
    EXPECT_EQ(4u, list.entries.size());
    EXPECT_EQ(7, shared.nextPermanentId);

    EXPECT_EQ((std::vector<int32_t>{-1, -1}), RunPass(list, GUIEvent::kUsed, {kHintA, kHintB}));
    EXPECT_EQ(4u, list.entries.size());
    EXPECT_EQ(0, state.nestingDepth);
}

TEST_F(DisplayGUIStateTest, FocusableControlsKeepTheirRectangleOutsideLayoutAndTheFirstAndLastIDsEver)
{
    const struct
    {
        int32_t type;
        int32_t focusType;
        bool focusable;
        // A rectangle of -1s is the entry's default, meaning that none was recorded.
        Rectf stored;
    } cases[] = {
        {GUIEvent::kRepaint, kKeyboardFocus, true, Rectf(1, 2, 3, 4)},
        {GUIEvent::kRepaint, 3, true, Rectf(1, 2, 3, 4)},
        {GUIEvent::kRepaint, 0, false, Rectf(-1, -1, -1, -1)},
        {GUIEvent::kRepaint, kPassive, false, Rectf(-1, -1, -1, -1)},
        {kLayout, kKeyboardFocus, true, Rectf(-1, -1, -1, -1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.focusType);
        // The list is new for each case, so both controls are allocated and the first and last ids
        // differ.
        ControlIDList list;
        state.event.type = c.type;
        state.BeginOnGUI(list);
        const Rectf rect(1, 2, 3, 4);
        const int32_t first = state.GetControlID(kHintA, c.focusType, &rect);
        const int32_t second = state.GetControlID(kHintB, c.focusType, &rect);
        state.EndOnGUI();
        EXPECT_EQ(c.stored, list.entries[0].rect);
        EXPECT_EQ(c.focusable ? first : -1, list.firstFocusableEver);
        EXPECT_EQ(c.focusable ? second : -1, list.lastFocusableEver);
    }
}

TEST_F(DisplayGUIStateTest, ANamedControlKeepsTheLatestNameForItsID)
{
    ControlIDList list;
    state.event.type = GUIEvent::kRepaint;
    state.BeginOnGUI(list);
    state.SetNextControlName("first");
    const int32_t id = state.GetControlID(kHintA, kPassive, nullptr);
    // The second control must stay unnamed: GetControlID clears the pending name once it is
    // recorded.
    state.GetControlID(kHintB, kPassive, nullptr);
    state.EndOnGUI();
    ASSERT_EQ(1u, state.GetNamedControls().size());
    EXPECT_EQ(id, state.GetNamedControls().at("first").id);
    EXPECT_EQ(-1, state.GetNamedControls().at("first").windowId);

    // BeginOnGUI rewinds the cursor, so the hint gets the same id again, and recording "second"
    // erases "first".
    state.BeginOnGUI(list);
    state.SetNextControlName("second");
    state.GetControlID(kHintA, kPassive, nullptr);
    state.EndOnGUI();
    ASSERT_EQ(1u, state.GetNamedControls().size());
    EXPECT_EQ(id, state.GetNamedControls().at("second").id);

    // A name left unused at the end of OnGUI is dropped.
    state.BeginOnGUI(list);
    state.SetNextControlName("unused");
    state.EndOnGUI();
    state.BeginOnGUI(list);
    state.GetControlID(kHintA, kPassive, nullptr);
    state.EndOnGUI();
    EXPECT_EQ(0u, state.GetNamedControls().count("unused"));
}

TEST_F(DisplayGUIStateTest, TabCyclesThroughTheFocusableControlsOfAllListsAndWraps)
{
    // Two behaviours in depth order: the first with two focusable controls, the second with one.
    ControlIDList first;
    ControlIDList second;
    // The layout pass allocates ids 1, 2 and 3 for a, b and c; tab stops are noted only on
    // key-down events.
    const std::vector<int32_t> firstIDs = RunPass(first, kLayout, {kHintA, kHintB}, kKeyboardFocus);
    const std::vector<int32_t> secondIDs = RunPass(second, kLayout, {kHintC}, kKeyboardFocus);
    const int32_t a = firstIDs[0], b = firstIDs[1], c = secondIDs[0];

    // With a focused and going backwards, the first list has no previous stop, so the search steps
    // from index 0 to 1 and takes the second list's last stop, c. With no focus, the first step
    // lands on list 0 going forwards and on the last list going backwards.
    const struct
    {
        const char* name;
        int32_t keyboardControl;
        bool forward;
        int32_t expected;
    } cases[] = {
        {"next in the same list", a, true, b},        {"into the next list", b, true, c},
        {"wraps to the first list", c, true, a},      {"no focus, forwards", 0, true, a},
        {"previous in the same list", b, false, a},   {"backwards wraps from the first list to the last", a, false, c},
        {"back into the previous list", c, false, b}, {"no focus, backwards", 0, false, c},
    };
    for (const auto& step : cases)
    {
        SCOPED_TRACE(step.name);
        state.SetKeyboardControl(step.keyboardControl);
        // Each case needs new key-down passes after the focus is set, because neighbours are noted
        // relative to the keyboard control of that moment.
        RunPass(first, GUIEvent::kKeyDown, {kHintA, kHintB}, kKeyboardFocus);
        RunPass(second, GUIEvent::kKeyDown, {kHintC}, kKeyboardFocus);
        ControlIDList* lists[] = {&first, &second};
        state.CycleKeyboardControl(lists, 2, step.forward);
        EXPECT_EQ(step.expected, state.GetKeyboardControl());
    }
}

TEST_F(DisplayGUIStateTest, TabWithoutFocusableControlsLeavesNoKeyboardControl)
{
    ControlIDList list;
    RunPass(list, kLayout, {kHintA, kHintB});
    for (const bool forward : {true, false})
    {
        state.SetKeyboardControl(list.entries[0].id);
        RunPass(list, GUIEvent::kKeyDown, {kHintA, kHintB});
        // A control that is no tab stop still counts as holding the keyboard control. Its list has
        // no stop to offer in either direction, so the focus becomes 0.
        EXPECT_TRUE(list.hasKeyboardControl);
        ControlIDList* lists[] = {&list};
        state.CycleKeyboardControl(lists, 1, forward);
        EXPECT_EQ(0, state.GetKeyboardControl());
    }
    // With a count of 0 the list pointer is never read, so it may be null.
    state.CycleKeyboardControl(nullptr, 0, true);
    EXPECT_EQ(0, state.GetKeyboardControl());
}

TEST_F(DisplayGUIStateTest, KeyboardControlMinusOneIsStoredAsZero)
{
    // Starting from 7 shows that the 0 comes from the call and not from the initial value.
    state.SetKeyboardControl(7);
    EXPECT_EQ(7, state.GetKeyboardControl());
    state.SetKeyboardControl(-1);
    EXPECT_EQ(0, state.GetKeyboardControl());
}

TEST_F(DisplayGUIStateTest, BeginOnGUIResetsThePerCallValues)
{
    ControlIDList list;
    // The values set here differ from those BeginOnGUI must leave, so the checks below cannot pass
    // on leftovers.
    list.cursor = 5;
    list.firstFocusable = list.lastFocusable = list.previousFocusable = list.nextFocusable = 9;
    list.hasKeyboardControl = true;
    list.tabState = ControlIDList::kTabFoundNext;
    state.color = ColorRGBAf(0, 0, 0, 0);
    state.enabled = 0;
    state.changed = 1;
    state.BeginOnGUI(list);
    EXPECT_EQ(&list, state.idList);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), state.color);
    EXPECT_EQ(1, state.enabled);
    EXPECT_EQ(0, state.changed);
    EXPECT_EQ(1, state.depthKey);
    EXPECT_EQ(0u, list.cursor);
    EXPECT_EQ(-1, list.nextFocusable);
    EXPECT_FALSE(list.hasKeyboardControl);
    EXPECT_EQ(ControlIDList::kTabSearching, list.tabState);
    EXPECT_EQ(1, state.nestingDepth);
    state.EndOnGUI();
    EXPECT_EQ(nullptr, state.idList);
    EXPECT_EQ(0, state.nestingDepth);
}

// A hotControl of 0 means that none is hot; expected is the type the control sees, kIgnore when it
// is hidden.
struct EventTypeCase
{
    int32_t type;
    bool enabled;
    bool mouseInClip;
    int32_t hotControl;
    int32_t controlID;
    int32_t expected;
};

TEST_F(DisplayGUIStateTest, ControlsSeeEventTypesByEnabledStateClipAndCapture)
{
    constexpr int32_t kIgnore = GUIEvent::kIgnore;
    constexpr int32_t kControl = 40;
    constexpr int32_t kHot = 41;
    // This is the keyboard control in every row, so a row with controlID 42 asks what the focused
    // control sees.
    constexpr int32_t kFocused = 42;
    const EventTypeCase cases[] = {
        // Disabled: only repaint, layout and used pass (without a hot control).
        {GUIEvent::kRepaint, false, true, 0, kControl, GUIEvent::kRepaint},
        {kLayout, false, true, 0, kControl, kLayout},
        {GUIEvent::kUsed, false, true, 0, kControl, GUIEvent::kUsed},
        {GUIEvent::kMouseDown, false, true, 0, kControl, kIgnore},
        {GUIEvent::kKeyDown, false, true, 0, kControl, kIgnore},
        // Enabled, mouse outside the clip: clicks and drops are hidden, drags and keys are not.
        {GUIEvent::kMouseDown, true, false, 0, kControl, kIgnore},
        {GUIEvent::kMouseUp, true, false, 0, kControl, kIgnore},
        {9, true, false, 0, kControl, kIgnore},
        {10, true, false, 0, kControl, kIgnore},
        {16, true, false, 0, kControl, kIgnore},
        {GUIEvent::kMouseDrag, true, false, 0, kControl, GUIEvent::kMouseDrag},
        {GUIEvent::kKeyDown, true, false, 0, kControl, GUIEvent::kKeyDown},
        {GUIEvent::kMouseDown, true, true, 0, kControl, GUIEvent::kMouseDown},
        // With a hot control outside the clip: mouse events reach only it, keys also the focus.
        {GUIEvent::kMouseUp, true, false, kHot, kHot, GUIEvent::kMouseUp},
        {GUIEvent::kMouseUp, true, false, kHot, kControl, kIgnore},
        {GUIEvent::kMouseUp, true, false, kHot, kFocused, kIgnore},
        {20, true, false, kHot, kControl, kIgnore},
        {GUIEvent::kKeyDown, true, false, kHot, kFocused, GUIEvent::kKeyDown},
        {GUIEvent::kScrollWheel, true, false, kHot, kHot, GUIEvent::kScrollWheel},
        {GUIEvent::kKeyDown, true, false, kHot, kControl, kIgnore},
        {GUIEvent::kMouseUp, true, true, kHot, kControl, GUIEvent::kMouseUp},
        {GUIEvent::kKeyDown, true, true, kHot, kControl, GUIEvent::kKeyDown},
        {GUIEvent::kMouseUp, false, true, kHot, kHot, kIgnore},
        {GUIEvent::kKeyDown, false, true, kHot, kFocused, kIgnore},
        // Other types pass with a hot control, even for a disabled GUI.
        {9, true, false, kHot, kControl, 9},
        {GUIEvent::kRepaint, false, false, kHot, kControl, GUIEvent::kRepaint},
    };
    for (const EventTypeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " enabled " << c.enabled << " in clip " << c.mouseInClip
                                        << " hot " << c.hotControl << " control " << c.controlID);
        state.event.type = c.type;
        // An x of 50 lies inside the 100 by 100 clip pushed below and 500 outside it; y stays
        // inside.
        state.event.mousePosition = Vector2f(c.mouseInClip ? 50.0f : 500.0f, 50.0f);
        state.clip.BeginOnGUI(state.event);
        Vector2f scroll(0, 0);
        state.clip.Push(state.event, Rectf(0, 0, 100, 100), scroll, Vector2f(0, 0), false);
        // Ends the test if the clip disagrees with the row about the mouse, as the type checks
        // would then prove nothing.
        ASSERT_EQ(c.mouseInClip, state.clip.IsMouseInClip());
        state.enabled = c.enabled ? 1 : 0;
        shared.hotControl = c.hotControl;
        state.SetKeyboardControl(kFocused);
        EXPECT_EQ(c.expected, state.GetTypeForControl(c.controlID));
        if (c.hotControl == 0)
        {
            // Without a hot control GetTypeForControl uses the same filter as GetEventType, so the
            // two must agree.
            EXPECT_EQ(c.expected, state.GetEventType());
        }
        state.clip.Pop(state.event);
    }
}

} // namespace
