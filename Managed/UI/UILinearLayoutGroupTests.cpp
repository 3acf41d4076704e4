// The horizontal and vertical layout groups over real rectangles: totals, main-axis sharing,
// block alignment, cross-axis sizing, children left out, and dirty marking.
#include "Managed/UI/UIHorizontalLayoutGroup.h"
#include "Managed/UI/UILayoutGroupTestFixture.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UILayoutSizeQuery.h"
#include "Managed/UI/UIVerticalLayoutGroup.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

namespace Managed::LinearLayoutTests
{
// Changes the group's spacing while the registry runs its layout pass.
struct SpacingChanger : VorunEngine::UIEvents::UIComponentBase
{
    VorunEngine::UI::LinearLayoutGroup* group;
    float spacing;
    void ApplyHorizontalLayout() { group->set_spacing(spacing); }
    void ApplyVerticalLayout() {}
};
TORVIC_CLASS("LinearLayoutTests.dll", SpacingChanger, VorunEngine::UIEvents::UIComponentBase, "LinearLayoutTests",
             "SpacingChanger", kTorvicTypePublic)
{
    Implements<VorunEngine::UI::ISelfSizingLayout>();
    Virtual<&SpacingChanger::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    Virtual<&SpacingChanger::ApplyVerticalLayout>("ApplyVerticalLayout");
}
} // namespace Managed::LinearLayoutTests

namespace UILinearLayoutGroupTests
{
namespace Api = Managed::VorunEngine;
using Api::TextAnchor;
using Api::UI::HorizontalLayoutGroup;
using Api::UI::LayoutElement;
using Api::UI::LayoutRebuildPass;
using Api::UI::LayoutSizeQuery;
using Api::UI::LinearLayoutGroup;
using Api::UI::VerticalLayoutGroup;

class LinearLayoutGroupTest : public LayoutGroupTest
{
  protected:
    // A 300 x 300 rectangle with padding 10 all round and spacing 5.
    LinearLayoutGroup* MakeGroup(GameObject& object, bool vertical)
    {
        LinearLayoutGroup* group = vertical ? static_cast<LinearLayoutGroup*>(AddGroup<VerticalLayoutGroup>(object))
                                            : AddGroup<HorizontalLayoutGroup>(object);
        Api::RectOffset* padding = group->get_padding();
        padding->set_left(10);
        padding->set_right(10);
        padding->set_top(10);
        padding->set_bottom(10);
        group->set_spacing(5.0f);
        return group;
    }
    void Layout(GameObject& object) { LayoutRebuildPass::RebuildLayoutNow(Rect(object)); }
    // The item's own layout element asks to be left out.
    static void Excluding(GameObject& item)
    {
        WrapperOf<LayoutElement>(*item.QueryComponent<MonoBehaviour>())->set_excludeFromLayout(true);
    }
};

TEST_F(LinearLayoutGroupTest, TheMainAxisSharesSpaceByPreferredThenFlexibleSizesAndAlignsAFixedRow)
{
    const struct
    {
        const char* what;
        float size;
        TextAnchor anchor;
        bool expand;
        float width, first, second;
    } cases[] = {
        {"preferred sizes, upper left", 300, TextAnchor::UpperLeft, false, 50, 10, 65},
        {"a fixed row is aligned as one block", 300, TextAnchor::UpperCenter, false, 50, 97.5f, 152.5f},
        {"the far end", 300, TextAnchor::LowerRight, false, 50, 185, 240},
        {"expansion shares the rest equally", 300, TextAnchor::UpperLeft, true, 137.5f, 10, 152.5f},
        {"a flexible row ignores the anchor", 300, TextAnchor::MiddleCenter, true, 137.5f, 10, 152.5f},
        {"between min and preferred", 95, TextAnchor::UpperLeft, false, 35, 10, 50},
        {"below min every child keeps its min", 40, TextAnchor::UpperLeft, false, 20, 10, 35},
    };
    for (bool vertical : {false, true})
        for (const auto& c : cases)
        {
            const int32_t axis = vertical ? 1 : 0;
            const char* what = vertical ? "vertical" : "horizontal";
            GameObject& object = MakeRect(c.what, vertical ? 300.0f : c.size, vertical ? c.size : 300.0f);
            LinearLayoutGroup* group = MakeGroup(object, vertical);
            // The vertical group's anchor is the same case turned by the axes.
            const auto anchor = static_cast<int32_t>(c.anchor);
            group->set_childAnchor(vertical ? static_cast<TextAnchor>(anchor % 3 * 3 + anchor / 3) : c.anchor);
            group->set_expandChildWidth(!vertical && c.expand);
            group->set_expandChildHeight(vertical && c.expand);
            GameObject& first = MakeItem(object, 20, 50);
            GameObject& second = MakeItem(object, 20, 50);
            Layout(object);
            EXPECT_EQ(Size(first, axis), c.width) << c.what << ", " << what;
            EXPECT_EQ(Size(second, axis), c.width) << c.what << ", " << what;
            EXPECT_FLOAT_EQ(Inset(first, axis), c.first) << c.what << ", " << what;
            EXPECT_FLOAT_EQ(Inset(second, axis), c.second) << c.what << ", " << what;
            EXPECT_EQ(group->GetTotalMin(axis), 65.0f) << "the trailing spacing is removed, " << what;
            EXPECT_EQ(group->GetTotalPreferred(axis), 125.0f) << what;
            EXPECT_EQ(group->GetTotalFlexible(axis), c.expand ? 2.0f : 0.0f) << what;
            EXPECT_EQ(LayoutSizeQuery::GetPreferredSize(Rect(object), axis), 125.0f) << "groups nest, " << what;
        }
}

TEST_F(LinearLayoutGroupTest, TheCrossAxisFillsThePaddedAreaWithinEachChildsBounds)
{
    const struct
    {
        const char* what;
        TextAnchor anchor;
        bool expand;
        float preferred, flexible;
        float size, inset;
    } cases[] = {
        {"a flexible child gets the inner size", TextAnchor::LowerLeft, true, -1, 1, 80, 10},
        {"a fixed child keeps its preferred, upper", TextAnchor::UpperLeft, false, 30, 0, 30, 10},
        {"middle", TextAnchor::MiddleLeft, false, 30, 0, 30, 35},
        {"lower", TextAnchor::LowerLeft, false, 30, 0, 30, 60},
        {"a preferred beyond the inner size is cut to it", TextAnchor::UpperLeft, false, 95, 0, 80, 10},
    };
    for (const auto& c : cases)
    {
        GameObject& object = MakeRect(c.what, 300, 100);
        LinearLayoutGroup* group = MakeGroup(object, false);
        group->set_childAnchor(c.anchor);
        group->set_expandChildHeight(c.expand);
        GameObject& child = MakeItem(object, 10, c.preferred, c.flexible);
        Layout(object);
        EXPECT_EQ(Size(child, 1), c.size) << c.what;
        EXPECT_EQ(Inset(child, 1), c.inset) << c.what;
        EXPECT_EQ(group->GetTotalMin(1), 30.0f) << c.what;
    }

    GameObject& object = MakeRect("vertical", 100, 300);
    LinearLayoutGroup* group = MakeGroup(object, true);
    group->set_childAnchor(TextAnchor::UpperRight);
    group->set_expandChildWidth(false);
    GameObject& child = MakeItem(object, 10, 30, 0);
    Layout(object);
    EXPECT_EQ(Size(child, 0), 30.0f) << "the vertical group's cross axis is the width";
    EXPECT_EQ(Inset(child, 0), 60.0f);
}

TEST_F(LinearLayoutGroupTest, WithoutSizeControlTheCurrentSizeCountsAndIsNeverWritten)
{
    GameObject& object = MakeRect("group", 300, 100);
    LinearLayoutGroup* group = MakeGroup(object, false);
    group->set_controlChildWidth(false);
    group->set_controlChildHeight(false);
    group->set_expandChildWidth(false);
    group->set_childAnchor(TextAnchor::MiddleCenter);
    GameObject& first = MakeRect("first", 40, 20, &object);
    AddScript<LayoutElement>(first)->set_preferredWidth(90);
    GameObject& second = MakeRect("second", 60, 20, &object);
    Layout(object);
    EXPECT_EQ(group->GetTotalPreferred(0), 125.0f) << "10 + 40 + 5 + 60 + 10";
    EXPECT_EQ(Size(first, 0), 40.0f);
    EXPECT_EQ(Size(second, 0), 60.0f);
    EXPECT_FLOAT_EQ(Inset(first, 0), 97.5f);
    EXPECT_FLOAT_EQ(Inset(second, 0), 142.5f);
    EXPECT_EQ(Size(first, 1), 20.0f);
    EXPECT_EQ(Inset(first, 1), 40.0f) << "centred in the cross axis by its own height";
}

TEST_F(LinearLayoutGroupTest, InactiveAndExcludedChildrenTakeNoSpaceAndStayWhereTheyAre)
{
    GameObject& object = MakeRect("group", 300, 100);
    LinearLayoutGroup* group = MakeGroup(object, false);
    group->set_expandChildWidth(false);
    GameObject& first = MakeItem(object, 20, 50);
    GameObject& inactive = MakeItem(object, 20, 50);
    inactive.SetActive(false);
    GameObject& excluded = MakeItem(object, 20, 50);
    Excluding(excluded);
    GameObject& mixed = MakeItem(object, 20, 50);
    AddScript<LayoutElement>(mixed)->set_excludeFromLayout(true);
    for (GameObject* left : {&inactive, &excluded})
        Rect(*left)->set_anchoredPosition({7, 7});
    Layout(object);
    EXPECT_EQ(group->get_laidOutChildren()->get_Count(), 2);
    EXPECT_EQ(Inset(first, 0), 10.0f);
    EXPECT_EQ(Inset(mixed, 0), 65.0f) << "one exclusion component that keeps it in is enough";
    EXPECT_EQ(group->GetTotalPreferred(0), 125.0f);
    for (GameObject* left : {&inactive, &excluded})
    {
        EXPECT_EQ(Rect(*left)->get_anchoredPosition().x, 7.0f) << left->GetName();
        EXPECT_EQ(Size(*left, 0), 0.0f) << left->GetName();
    }
}

TEST_F(LinearLayoutGroupTest, AChangeMarksTheRootAtOnceOrDuringTheLayoutPassOneFrameLater)
{
    GameObject& object = MakeRect("group", 300, 100);
    LinearLayoutGroup* group = MakeGroup(object, false);
    GameObject& nested = MakeRect("nested", 100, 50, &object);
    LinearLayoutGroup* inner = MakeGroup(nested, true);
    Run();
    EXPECT_TRUE(group->get_isRootGroup());
    EXPECT_FALSE(inner->get_isRootGroup());

    group->set_spacing(5.0f);
    EXPECT_TRUE(Queued().empty()) << "the same value is no change";
    inner->set_spacing(8.0f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"group"}) << "the root above the nested group";
    Run();
    Rect(nested)->set_sizeDelta({120, 50});
    EXPECT_TRUE(Queued().empty()) << "a nested group leaves its own size change to its parent";

    auto* changer = AddScript<Managed::LinearLayoutTests::SpacingChanger>(object);
    changer->group = group;
    changer->spacing = 9.0f;
    LayoutRebuildPass::MarkLayoutRootDirty(Rect(object));
    Run();
    EXPECT_EQ(group->get_spacing(), 9.0f);
    EXPECT_TRUE(Queued().empty()) << "not during the pass";
    NextFrame();
    EXPECT_EQ(Queued(), std::vector<std::string>{"group"}) << "one frame later";
    Run();
    NextFrame();
    EXPECT_TRUE(Queued().empty()) << "once";
}
} // namespace UILinearLayoutGroupTests
