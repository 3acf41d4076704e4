// The input module base: move classes, the hover walk to the common ancestor, the reused records
// the choice of input source, and hovered objects a script set to null.
#include "Managed/UI/UIEvents/InputModuleBase.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Managed/UI/UIEvents/StandaloneInputModule.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace InputModuleBaseTests
{
namespace Api = Managed::VorunEngine;
using Api::UIEvents::AxisDirection;
using Api::UIEvents::InputModuleBase;
using Api::UIEvents::PointerEventInfo;
using Api::UIEvents::UIInputSource;
using Managed::InputTestSupport::g_Calls;
using Calls = std::vector<std::string>;

using InputModuleBaseTest = PointerInputTest;

TEST(InputModuleMoves, MovesAreClassifiedByTheirLongerComponentOutsideTheDeadZone)
{
    struct Case
    {
        float x, y, deadZone;
        AxisDirection expected;
    };
    const Case cases[] = {
        {0.3f, 0.3f, 0.6f, AxisDirection::None}, // 0.18 is below 0.36
        {0.5f, 0.5f, 0.6f, AxisDirection::Up},   // equal magnitudes take the vertical test
        {-0.5f, 0.4f, 0.6f, AxisDirection::Left},
        {0.6f, 0.0f, 0.6f, AxisDirection::Right}, // exactly the dead zone counts as a move
        {0.0f, -0.7f, 0.6f, AxisDirection::Down},
        {0.0f, 0.0f, 0.0f, AxisDirection::Down},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " dead zone " + std::to_string(c.deadZone));
        EXPECT_EQ(InputModuleBase::ClassifyMove(c.x, c.y, c.deadZone), c.expected);
        if (c.deadZone == 0.6f)
        {
            EXPECT_EQ(InputModuleBase::ClassifyMove(c.x, c.y), c.expected);
        }
    }
}

TEST_F(InputModuleBaseTest, HoverExitsAndEntersUpToTheirNearestCommonAncestor)
{
    ApiObject* root = Recorded("root");
    ApiObject* panel = Recorded("panel", root);
    ApiObject* left = Recorded("left", panel);
    ApiObject* right = Recorded("right", panel);
    ApiObject* other = Recorded("other");
    ApiObject* otherChild = Recorded("otherChild", other);
    EXPECT_EQ(InputModuleBase::NearestCommonAncestor(left, right), panel);
    EXPECT_EQ(InputModuleBase::NearestCommonAncestor(left, panel), panel);
    EXPECT_EQ(InputModuleBase::NearestCommonAncestor(left, otherChild), nullptr);
    EXPECT_EQ(InputModuleBase::NearestCommonAncestor(left, nullptr), nullptr);

    PointerEventInfo* info = nullptr;
    m_Module->FindOrCreatePointer(0, info, true);
    struct Step
    {
        const char* name;
        ApiObject* target;
        Calls expected;
        std::vector<ApiObject*> hovered;
    };
    const Step steps[] = {
        {"first hover enters the whole chain, deepest first",
         left,
         {"HandlePointerEnter left", "HandlePointerEnter panel", "HandlePointerEnter root"},
         {left, panel, root}},
        {"the same target again sends nothing", left, {}, {left, panel, root}},
        {"to the sibling: the common parent keeps its hover",
         right,
         {"HandlePointerExit left", "HandlePointerEnter right"},
         {panel, root, right}},
        {"up to an ancestor: only what lies below it exits", panel, {"HandlePointerExit right"}, {panel, root}},
        {"another hierarchy exits and enters the whole chains",
         otherChild,
         {"HandlePointerExit panel", "HandlePointerExit root", "HandlePointerEnter otherChild",
          "HandlePointerEnter other"},
         {otherChild, other}},
        {"nothing: every hovered object exits",
         nullptr,
         {"HandlePointerExit otherChild", "HandlePointerExit other"},
         {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        g_Calls.clear();
        m_Module->UpdateHoverTarget(info, step.target);
        EXPECT_EQ(g_Calls, step.expected);
        EXPECT_EQ(info->hoverTarget, step.target);
        std::vector<ApiObject*> hovered;
        for (int32_t i = 0; i < info->hoveredObjects->get_Count(); ++i)
            hovered.push_back(info->hoveredObjects->get_Item(i));
        EXPECT_EQ(hovered, step.hovered);
    }
}

TEST_F(InputModuleBaseTest, TheAxisAndBaseRecordsAreMadeOnceAndResetOnEachUse)
{
    Api::UIEvents::AxisEventInfo* axis = m_Module->PrepareAxisInfo(1.0f, 0.0f, 0.6f);
    EXPECT_EQ(axis->moveDirection, AxisDirection::Right);
    EXPECT_EQ(axis->eventSystem, m_System);
    axis->Use();
    EXPECT_EQ(m_Module->PrepareAxisInfo(0.1f, 0.0f, 0.6f), axis);
    EXPECT_FALSE(axis->get_used());
    EXPECT_EQ(axis->moveDirection, AxisDirection::None);
    EXPECT_FLOAT_EQ(axis->moveVector.x, 0.1f);

    Api::UIEvents::EventInfoBase* base = m_Module->PrepareBaseInfo();
    base->Use();
    EXPECT_EQ(m_Module->PrepareBaseInfo(), base);
    EXPECT_FALSE(base->get_used());
}

TEST_F(InputModuleBaseTest, TheInputIsTheLiveOverrideElseTheObjectsOwnPlainSource)
{
    EXPECT_EQ(m_Module->get_input(), m_Source);
    // Without the override, the scripted source (a subtype) does not qualify; the plain one does.
    m_Module->set_inputSourceOverride(nullptr);
    UIInputSource* plain = AddScript<UIInputSource>(*m_ModuleObject);
    EXPECT_EQ(m_Module->get_input(), plain);
    EXPECT_EQ(m_Module->get_input(), plain) << "cached";
}

TEST_F(InputModuleBaseTest, TheFirstValidRaycastSkipsResultsWithoutAnObject)
{
    ApiObject* hit = Recorded("hit");
    auto* results = InputModuleBase::ResultList::New();
    Api::UIEvents::RaycastResult empty{};
    Api::UIEvents::RaycastResult found{};
    found.m_GameObject = hit;
    found.depth = 4;
    EXPECT_EQ(InputModuleBase::FirstValidRaycast(results).m_GameObject, nullptr);
    results->Add(empty);
    results->Add(found);
    EXPECT_EQ(InputModuleBase::FirstValidRaycast(results).m_GameObject, hit);
    EXPECT_EQ(InputModuleBase::FirstValidRaycast(results).depth, 4);
}

TEST_F(InputModuleBaseTest, EveryInputModuleRequiresAnEventSystemOnItsObject)
{
    auto* required =
        Api::AttributeHelperEngine::GetRequiredComponents(Api::TypeOf<Api::UIEvents::StandaloneInputModule>());
    ASSERT_NE(required, nullptr);
    ASSERT_EQ(TorvicArrayLength(required), 1);
    EXPECT_EQ(TorvicArrayAt(required, 0), Api::TypeOf<Api::UIEvents::EventSystem>());
}
} // namespace InputModuleBaseTests

namespace InputModuleBaseTests
{
TEST_F(InputModuleBaseTest, HoveredObjectsAScriptSetToNullRaiseANullReferenceOnTheNextHoverChange)
{
    ApiObject* panel = Recorded("panel");
    ApiObject* button = Recorded("button", panel);
    const struct
    {
        const char* name;
        ApiObject* before;
        ApiObject* target;
    } cases[] = {
        {"entering", nullptr, button},
        {"leaving for nothing", button, nullptr},
        {"moving up to the parent", button, panel},
    };
    for (const auto& c : cases)
    {
        PointerEventInfo* info = nullptr;
        m_Module->FindOrCreatePointer(static_cast<int32_t>(&c - cases), info, true);
        m_Module->UpdateHoverTarget(info, c.before);
        PointerEventInfo::GameObjectList* hovered = info->hoveredObjects;
        info->hoveredObjects = nullptr;
        EXPECT_EQ(CorlibRaisedClassName([&] { m_Module->UpdateHoverTarget(info, c.target); }), "NullReferenceException")
            << c.name;
        info->hoveredObjects = hovered;
    }
}
} // namespace InputModuleBaseTests
