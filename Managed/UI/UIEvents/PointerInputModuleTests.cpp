// The pointer module base: touches and the mouse read into records with their raycast, the drag
// step, the pointer-over query, resets, and the event system's query of every raycaster.
#include "Managed/UI/UIEvents/PointerInputModuleBase.h"

#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PointerInputModuleTests
{
namespace Api = Managed::VorunEngine;
using Api::Vector2;
using Api::UIEvents::PointerEventInfo;
using Api::UIEvents::PointerInputModuleBase;
using Api::UIEvents::PressTransition;
using Api::UIEvents::RaycastResult;
using Managed::InputTestSupport::g_Calls;
using Managed::InputTestSupport::g_Input;
using Managed::InputTestSupport::MakeTouch;
using Calls = std::vector<std::string>;

// kMoved stands for a phase that by itself neither presses nor releases.
constexpr int32_t kBegan = 0;
constexpr int32_t kMoved = 1;
constexpr int32_t kEnded = 3;
constexpr int32_t kCancelled = 4;

class PointerInputModuleTest : public PointerInputTest
{
  protected:
    // The lock state belongs to the global screen manager and would carry over into later tests,
    // so it is released here before the base fixture is torn down.
    void TearDown() override
    {
        GetScreenManager().SetCursorLockState(0);
        PointerInputTest::TearDown();
    }
};

// Calls ReadTouch alone, without the press cycle, so no record is forgotten when its finger ends
// or cancels.
TEST_F(PointerInputModuleTest, TouchesArePressedReleasedAndRaycastByTheirPhase)
{
    ApiObject* button = Recorded("button");
    RaycasterOver({button});
    struct Case
    {
        const char* name;
        int32_t finger;
        Vector2 position;
        int32_t phase;
        bool pressed, released;
        Vector2 delta;
        ApiObject* hit;
    };
    // The rows run in order on one module, and finger 1 carries its position from row to row. (10,
    // 10) to (13, 14) gives (3, 4); the new began phase reports zero but still stores (20, 20), so
    // the cancel at (21, 20) gives (1, 0). Reordering the rows changes the expected deltas.
    const Case cases[] = {
        // A finger seen for the first time counts as pressed whatever its phase.
        {"new and ended in one frame", 0, {5, 5}, kEnded, true, true, {0, 0}, button},
        {"new finger", 1, {10, 10}, kMoved, true, false, {0, 0}, button},
        {"moved", 1, {13, 14}, kMoved, false, false, {3, 4}, button},
        {"began again zeroes the delta", 1, {20, 20}, kBegan, true, false, {0, 0}, button},
        {"cancelled gets an empty raycast", 1, {21, 20}, kCancelled, false, true, {1, 0}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool pressed = false;
        bool released = false;
        PointerEventInfo* info = m_Module->ReadTouch(MakeTouch(c.finger, c.position, c.phase), pressed, released);
        EXPECT_EQ(info->pointerId, c.finger);
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(released, c.released);
        EXPECT_FLOAT_EQ(info->delta.x, c.delta.x);
        EXPECT_FLOAT_EQ(info->delta.y, c.delta.y);
        EXPECT_FLOAT_EQ(info->position.x, c.position.x);
        EXPECT_EQ(info->pointerCurrentRaycast.m_GameObject, c.hit);
        // Hits left in the shared scratch list would show up here after the first row.
        EXPECT_EQ(m_Module->m_RaycastScratch->get_Count(), 0);
    }
}

// The first read only places the record at (30, 40); the second one, at (33, 44), yields the delta
// that is checked.
TEST_F(PointerInputModuleTest, TheMouseButtonsShareTheLeftRecordsPositionAndRaycast)
{
    ApiObject* button = Recorded("button");
    RaycasterOver({button});
    g_Input.mousePosition = Vector2{30, 40};
    m_Module->ReadMouse();
    g_Input.mousePosition = Vector2{33, 44};
    // The edges differ per button, so a transition stored in the wrong slot fails: left has both,
    // right only up, middle only down.
    g_Input.buttonDown[0] = true;
    g_Input.buttonUp[0] = true;
    g_Input.buttonUp[1] = true;
    g_Input.buttonDown[2] = true;
    Api::UIEvents::MouseSnapshot* snapshot = m_Module->ReadMouse();
    struct Case
    {
        Api::UIEvents::PointerButton button;
        int32_t pointerId;
        PressTransition transition;
    };
    const Case cases[] = {
        {Api::UIEvents::PointerButton::Left, -1, PressTransition::PressedAndReleased},
        {Api::UIEvents::PointerButton::Right, -2, PressTransition::Released},
        {Api::UIEvents::PointerButton::Middle, -3, PressTransition::Pressed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pointerId);
        Api::UIEvents::ButtonFrameState* state = snapshot->SlotFor(c.button)->get_frameState();
        EXPECT_EQ(state->transition, c.transition);
        EXPECT_EQ(state->pointer->pointerId, c.pointerId);
        EXPECT_EQ(state->pointer->button, c.button);
        // For right and middle these values can only come from the copy of the left record, where
        // 33 is the new x and 4 is 44 minus 40.
        EXPECT_FLOAT_EQ(state->pointer->position.x, 33);
        EXPECT_FLOAT_EQ(state->pointer->delta.y, 4);
        EXPECT_EQ(state->pointer->pointerCurrentRaycast.m_GameObject, button);
    }
    // The snapshot answers for its buttons together, and here more than one of them has each kind
    // of edge.
    EXPECT_TRUE(snapshot->AnyPressed());
    EXPECT_TRUE(snapshot->AnyReleased());
}

TEST_F(PointerInputModuleTest, ALockedCursorSitsAtMinusOneWithoutHoverOrDrag)
{
    ApiObject* button = Recorded("button");
    RaycasterOver({button});
    g_Input.mousePosition = Vector2{30, 40};
    // The pointer stays good across the later reads, because the left record is found again by its
    // id and not made anew.
    PointerEventInfo* left =
        m_Module->ReadMouse()->SlotFor(Api::UIEvents::PointerButton::Left)->get_frameState()->pointer;
    // A hover has to exist before the lock, or there would be no exit to observe afterwards.
    m_Module->ProcessHover(left);
    EXPECT_EQ(left->hoverTarget, button);

    // State 1 is the one CursorLocked reports as locked; TearDown sets it back to 0.
    GetScreenManager().SetCursorLockState(1);
    g_Input.mousePosition = Vector2{50, 60};
    m_Module->ReadMouse();
    EXPECT_FLOAT_EQ(left->position.x, -1);
    EXPECT_FLOAT_EQ(left->position.y, -1);
    EXPECT_FALSE(left->HasPointerDelta());
    // Drops the calls recorded by the first hover, so only the exit remains to compare.
    g_Calls.clear();
    m_Module->ProcessHover(left);
    EXPECT_EQ(left->hoverTarget, nullptr);
    EXPECT_EQ(g_Calls, (Calls{"HandlePointerExit button"}));

    // Even with a delta and a drag target, a locked cursor drags nothing.
    left->delta = Vector2{20, 0};
    // A zero delta or a missing drag target would stop the drag by itself. Both are filled in so
    // that the lock is the only thing left to prevent it.
    left->dragTarget = button;
    g_Calls.clear();
    m_Module->ProcessDragging(left);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_FALSE(left->isDragging);
}

// Goes through the event system, which passes the question to its current module.
TEST_F(PointerInputModuleTest, PointerOverObjectAsksTheCurrentModuleAndCreatesNoRecord)
{
    EXPECT_FALSE(m_System->IsPointerOverObject()) << "no current module";
    m_System->SwitchModule(m_Module);
    EXPECT_FALSE(m_System->IsPointerOverObject());
    EXPECT_FALSE(m_System->IsPointerOverObject(-1));
    EXPECT_EQ(m_Module->LastPointerInfo(-1), nullptr) << "the query made no record";

    ApiObject* button = Recorded("button");
    RaycasterOver({button});
    PointerEventInfo* left =
        m_Module->ReadMouse()->SlotFor(Api::UIEvents::PointerButton::Left)->get_frameState()->pointer;
    // Reading the mouse fills the raycast only; the hover target that the query looks at is set by
    // ProcessHover.
    EXPECT_FALSE(m_System->IsPointerOverObject(-1)) << "no hover yet";
    m_Module->ProcessHover(left);
    EXPECT_TRUE(m_System->IsPointerOverObject());
    // Id 0 is a finger that has not touched, so it has no record, whatever the mouse hovers.
    EXPECT_FALSE(m_System->IsPointerOverObject(0));
}

// The raycaster with the lower depth is made first, so finding "high" in front shows sorting and
// not creation order.
TEST_F(PointerInputModuleTest, RaycastingAllModulesAsksTheActiveRaycastersAndSortsTheirHits)
{
    ApiObject* low = Recorded("low");
    ApiObject* high = Recorded("high");
    ApiObject* hidden = Recorded("hidden");
    RaycasterOver({low})->topDepth = 1;
    RaycasterOver({high})->topDepth = 5;
    RaycasterOver({hidden})->set_enabled(false);
    auto* results = PointerInputModuleBase::ResultList::New();
    // An entry already in the list must be gone afterwards. Keeping it would make the count 3, as
    // would asking the disabled raycaster.
    RaycastResult stale{};
    results->Add(stale);
    PointerEventInfo* info = nullptr;
    m_Module->FindOrCreatePointer(0, info, true);
    m_System->RaycastAllModules(info, results);
    ASSERT_EQ(results->get_Count(), 2);
    EXPECT_EQ(results->get_Item(0).m_GameObject, high);
    EXPECT_EQ(results->get_Item(1).m_GameObject, low);
}

// The press is set up by hand, without PointerPressCycle, so only the drag step can record calls.
TEST_F(PointerInputModuleTest, ADragBeginsPastTheThresholdAndReleasesAnotherPressedObject)
{
    ApiObject* list = Recorded("list");
    ApiObject* item = Recorded("item", list);
    PointerEventInfo* info = nullptr;
    m_Module->FindOrCreatePointer(0, info, true);
    info->pressPosition = Vector2{0, 0};
    info->set_pressTarget(item);
    info->dragTarget = list;
    // Starts as true so that the check for false at the end shows that the drag cleared it.
    info->clickEligible = true;
    struct Step
    {
        const char* name;
        Vector2 position;
        Vector2 delta;
        Calls expected;
        bool dragging;
    };
    // The steps share one record and depend on their order. (6, 6) is 72 against a squared
    // threshold of 100. (10, 0) reaches 100 exactly, yet a zero delta returns before the threshold
    // is looked at, so the drag begins only in the third step. By the fourth the press target is
    // null and no second pointer-up is recorded.
    const Step steps[] = {
        {"below the threshold of 10", {6, 6}, {6, 6}, {}, false},
        {"no movement, no drag even past the threshold", {10, 0}, {0, 0}, {}, false},
        {"past it: begin, release the item, drag",
         {10, 0},
         {4, -6},
         {"HandleBeginDrag list", "HandlePointerUp item", "HandleDrag list"},
         true},
        {"dragging on", {12, 0}, {2, 0}, {"HandleDrag list"}, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        g_Calls.clear();
        info->position = step.position;
        info->delta = step.delta;
        m_Module->ProcessDragging(info);
        EXPECT_EQ(g_Calls, step.expected);
        EXPECT_EQ(info->isDragging, step.dragging);
    }
    // Clearing the press moved the item into lastPressTarget, which the next press compares
    // against when it counts clicks.
    EXPECT_EQ(info->get_pressTarget(), nullptr);
    EXPECT_EQ(info->lastPressTarget, item);
    EXPECT_FALSE(info->clickEligible);
    // A distance of 1 is far below 10, but passes because the threshold is switched off.
    EXPECT_TRUE(PointerInputModuleBase::PassesDragThreshold(Vector2{0, 0}, Vector2{1, 0}, 10, false));
}

// Object "a" is both hovered and selected, so it shows the two kinds of call apart.
TEST_F(PointerInputModuleTest, ResetExitsEveryHoverDropsTheRecordsAndClearsTheSelection)
{
    ApiObject* a = Recorded("a");
    ApiObject* b = Recorded("b");
    PointerEventInfo* first = nullptr;
    PointerEventInfo* second = nullptr;
    m_Module->FindOrCreatePointer(0, first, true);
    m_Module->FindOrCreatePointer(3, second, true);
    m_Module->UpdateHoverTarget(first, a);
    m_Module->UpdateHoverTarget(second, b);
    m_System->SelectObject(a);
    // The hovers and the selection above have recorded calls of their own, which are dropped here.
    g_Calls.clear();
    m_Module->ResetPointers();
    // Pins the order as well: exits in the order the records were made, then the deselect.
    EXPECT_EQ(g_Calls, (Calls{"HandlePointerExit a", "HandlePointerExit b", "HandleDeselect a"}));
    EXPECT_EQ(m_Module->LastPointerInfo(0), nullptr);
    EXPECT_EQ(m_Module->LastPointerInfo(3), nullptr);
    EXPECT_EQ(m_System->get_selectedObject(), nullptr);
}

TEST_F(PointerInputModuleTest, APressElsewhereDropsTheSelectionButAPressOnItKeepsIt)
{
    ApiObject* selected = Recorded("selected");
    // Neither of these receives selections itself.
    ApiObject* inside = WrapperOf<ApiObject>(MakeObject("inside", &NativeObject(selected)));
    // Has no parent, so the upward search finds no select receiver, and that differs from the
    // current selection.
    ApiObject* plain = WrapperOf<ApiObject>(MakeObject("plain"));
    m_System->SelectObject(selected);
    m_Module->DropSelectionIfElsewhere(inside, m_Module->PrepareBaseInfo());
    EXPECT_EQ(m_System->get_selectedObject(), selected) << "the nearest selectable up from the press";
    m_Module->DropSelectionIfElsewhere(plain, m_Module->PrepareBaseInfo());
    EXPECT_EQ(m_System->get_selectedObject(), nullptr);
}

TEST_F(PointerInputModuleTest, FindingAPointerCreatesOnlyWhenAskedAndForgettingDropsIt)
{
    PointerEventInfo* info = nullptr;
    // A failed lookup and a found record both return false, so the null check on the next line is
    // what tells them apart.
    EXPECT_FALSE(m_Module->FindOrCreatePointer(7, info, false));
    EXPECT_EQ(info, nullptr);
    EXPECT_TRUE(m_Module->FindOrCreatePointer(7, info, true));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->pointerId, 7);
    EXPECT_EQ(info->eventSystem, m_System);
    PointerEventInfo* again = nullptr;
    // The second request must return the same record, or the press state of a held pointer would
    // be lost.
    EXPECT_FALSE(m_Module->FindOrCreatePointer(7, again, true));
    EXPECT_EQ(again, info);
    m_Module->ForgetPointer(info);
    EXPECT_EQ(m_Module->LastPointerInfo(7), nullptr);
}
} // namespace PointerInputModuleTests
