// The grid layout group over real rectangles: column and row totals, cell counts by rule, the
// first corner, fill order and block alignment, and a padding a script set to null.
#include "Managed/UI/UIGridLayoutGroup.h"
#include "Managed/UI/UILayoutGroupTestFixture.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace UIGridLayoutGroupTests
{
namespace Api = Managed::VorunEngine;
using Api::TextAnchor;
using Api::UI::GridCorner;
using Api::UI::GridCountRule;
using Api::UI::GridFillAxis;
using Api::UI::GridLayoutGroup;

// The stream prints a whole float without decimals, 100.0f as 100, which lets the insets be
// compared with short texts.
std::string Number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

using GridLayoutGroupTest = LayoutGroupTest;

// Runs the full rebuild for each row of the table and compares totals, child sizes and positions.
// Every grid has a 250 x 500 rectangle without padding or spacing, so the numbers follow from the
// cells alone.
TEST_F(GridLayoutGroupTest, CellsFollowTheCountRuleCornerFillAxisAndAnchor)
{
    constexpr auto kFree = GridCountRule::Free;
    constexpr auto kColumns = GridCountRule::FixedColumns;
    constexpr auto kRows = GridCountRule::FixedRows;
    constexpr auto kTopLeft = GridCorner::TopLeft;
    constexpr auto kByRows = GridFillAxis::Horizontal;
    constexpr auto kUpperLeft = TextAnchor::UpperLeft;
    // Insets as "left,top" per child in order.
    const struct
    {
        const char* what;
        int32_t children;
        GridCountRule rule;
        // Has no influence in the free cases, where the counts come from the rectangle.
        int32_t fixed;
        GridCorner corner;
        GridFillAxis fill;
        TextAnchor anchor;
        float cellWidth;
        // In the first case the minimum is one column, the preferred width is the three columns of
        // a near square for 5 children, and the height is that of the three rows which two real
        // columns need. Preferred and placed columns may therefore differ.
        float minWidth, preferredWidth, height;
        // With two fixed rows filled by columns, the third child starts the second column at 100,0
        // and the fifth stands alone at 200,0.
        const char* insets;
    } cases[] = {
        {"free: two columns fit 250", 5, kFree, 2, kTopLeft, kByRows, kUpperLeft, 100, 100, 300, 300,
         "0,0 100,0 0,100 100,100 0,200"},
        {"from the bottom right of the used block", 5, kFree, 2, GridCorner::BottomRight, kByRows, kUpperLeft, 100, 100,
         300, 300, "100,200 0,200 100,100 0,100 100,0"},
        {"the 200 x 300 block centred in 250 x 500", 5, kFree, 2, kTopLeft, kByRows, TextAnchor::MiddleCenter, 100, 100,
         300, 300, "25,100 125,100 25,200 125,200 25,300"},
        {"filling columns first", 5, kRows, 2, kTopLeft, GridFillAxis::Vertical, kUpperLeft, 100, 300, 300, 200,
         "0,0 0,100 100,0 100,100 200,0"},
        {"three fixed columns, six children: two rows", 6, kColumns, 3, kTopLeft, kByRows, kUpperLeft, 100, 300, 300,
         200, "0,0 100,0 200,0 0,100 100,100 200,100"},
        {"seven children: three rows", 7, kColumns, 3, kTopLeft, kByRows, kUpperLeft, 100, 300, 300, 300,
         "0,0 100,0 200,0 0,100 100,100 200,100 0,200"},
        {"a zero cell width: one unbounded row", 4, kFree, 2, kTopLeft, kByRows, kUpperLeft, 0, 0, 0, 100,
         "0,0 0,0 0,0 0,0"},
    };
    for (const auto& c : cases)
    {
        // A new grid for each case, so no setting or child carries over.
        GameObject& object = MakeRect(c.what, 250, 500);
        auto* grid = AddGroup<GridLayoutGroup>(object);
        grid->set_countRule(c.rule);
        grid->set_fixedCount(c.fixed);
        grid->set_firstCorner(c.corner);
        grid->set_fillAxis(c.fill);
        grid->set_childAnchor(c.anchor);
        grid->set_cellDimensions({c.cellWidth, 100});
        std::vector<GameObject*> children;
        // The children start at 10 x 10, so the size checks below pass only if the group has
        // resized them.
        for (int32_t i = 0; i < c.children; ++i)
            children.push_back(&MakeRect("cell", 10, 10, &object));
        Api::UI::LayoutRebuildPass::RebuildLayoutNow(Rect(object));
        EXPECT_EQ(grid->GetTotalMin(0), c.minWidth) << c.what;
        EXPECT_EQ(grid->GetTotalPreferred(0), c.preferredWidth) << c.what;
        EXPECT_EQ(grid->GetTotalMin(1), c.height) << c.what;
        EXPECT_EQ(grid->GetTotalPreferred(1), c.height) << c.what;
        // The value -1 is how the group says that it has no flexible size on an axis.
        EXPECT_EQ(grid->GetTotalFlexible(0), -1.0f) << c.what;
        EXPECT_EQ(grid->GetTotalFlexible(1), -1.0f) << c.what;
        std::string insets;
        for (GameObject* child : children)
        {
            // The insets are joined in child order, so one comparison covers the positions and the
            // fill order and shows the whole grid on failure.
            insets += (insets.empty() ? "" : " ") + Number(Inset(*child, 0)) + "," + Number(Inset(*child, 1));
            EXPECT_EQ(Size(*child, 0), c.cellWidth) << c.what;
            EXPECT_EQ(Size(*child, 1), 100.0f) << c.what;
        }
        EXPECT_EQ(insets, c.insets) << c.what;
    }
}

// Left, right and top are given different values, and so are the two spacings, so that a mixed-up
// side or axis changes a result.
TEST_F(GridLayoutGroupTest, PaddingAndSpacingEnterTheTotalsAndTheFixedCountIsAtLeastOne)
{
    GameObject& object = MakeRect("grid", 250, 500);
    auto* grid = AddGroup<GridLayoutGroup>(object);
    Api::RectOffset* padding = grid->get_padding();
    padding->set_left(5);
    padding->set_right(7);
    padding->set_top(3);
    grid->set_spacing({10, 20});
    grid->set_countRule(GridCountRule::FixedColumns);
    // The setter raises 0 to 1, which is checked before the count used by the layout is set.
    grid->set_fixedCount(0);
    EXPECT_EQ(grid->get_fixedCount(), 1);
    grid->set_fixedCount(2);
    GameObject& first = MakeRect("first", 10, 10, &object);
    MakeRect("second", 10, 10, &object);
    GameObject& third = MakeRect("third", 10, 10, &object);
    Api::UI::LayoutRebuildPass::RebuildLayoutNow(Rect(object));
    // Padding of 12, two columns of 100 + 10, less the spacing after the last one: 222.
    EXPECT_EQ(grid->GetTotalPreferred(0), 5 + 7 + 110 * 2 - 10.0f);
    // Three children in two columns take two rows: 3 + 240 - 20 = 223. The bottom padding was not
    // set and adds nothing.
    EXPECT_EQ(grid->GetTotalPreferred(1), 3 + 120 * 2 - 20.0f);
    EXPECT_EQ(Inset(first, 0), 5.0f);
    EXPECT_EQ(Inset(first, 1), 3.0f);
    // The third child opens the second row, one cell and one spacing below the top padding: 3 +
    // 100 + 20.
    EXPECT_EQ(Inset(third, 1), 123.0f);
}

// Stored data can hold a count that the setter would refuse. With 0 or -2 the line length is
// raised to 1, so three children stand in three lines; only their positions are checked.
TEST_F(GridLayoutGroupTest, AStoredFixedCountBelowOnePlacesOneCellPerLine)
{
    const struct
    {
        GridCountRule rule;
        GridFillAxis fill;
        int32_t fixed;
        const char* insets;
    } cases[] = {
        {GridCountRule::FixedColumns, GridFillAxis::Horizontal, 0, "0,0 0,100 0,200"},
        {GridCountRule::FixedRows, GridFillAxis::Vertical, 0, "0,0 100,0 200,0"},
        {GridCountRule::FixedColumns, GridFillAxis::Horizontal, -2, "0,0 0,100 0,200"},
    };
    for (const auto& c : cases)
    {
        GameObject& object = MakeRect("grid", 250, 500);
        auto* grid = AddGroup<GridLayoutGroup>(object);
        grid->set_countRule(c.rule);
        // The fill axis matches the fixed count, by rows for columns and by columns for rows, so
        // that the bad count is the one that becomes the line length.
        grid->set_fillAxis(c.fill);
        // As loaded: the setter's floor does not apply.
        grid->m_FixedCount = c.fixed;
        std::vector<GameObject*> children;
        for (int32_t i = 0; i < 3; ++i)
            children.push_back(&MakeRect("cell", 10, 10, &object));
        Api::UI::LayoutRebuildPass::RebuildLayoutNow(Rect(object));
        std::string insets;
        for (GameObject* child : children)
            insets += (insets.empty() ? "" : " ") + Number(Inset(*child, 0)) + "," + Number(Inset(*child, 1));
        EXPECT_EQ(insets, c.insets) << c.fixed;
    }
}
} // namespace UIGridLayoutGroupTests

namespace UIGridLayoutGroupTests
{
TEST_F(GridLayoutGroupTest, APaddingAScriptSetToNullRaisesANullReferenceAtEachStepThatReadsIt)
{
    GameObject& object = MakeRect("grid", 250, 500);
    auto* grid = AddGroup<GridLayoutGroup>(object);
    MakeRect("cell", 10, 10, &object);
    // One complete pass first, so that the steps called below work on a child list that holds the
    // cell.
    Api::UI::LayoutRebuildPass::RebuildLayoutNow(Rect(object));
    // Kept so that the same padding can be put back at the end.
    Api::RectOffset* padding = grid->get_padding();
    grid->set_padding(nullptr);
    const struct
    {
        const char* name;
        // The steps are called directly as members, which lets each one raise its own error
        // instead of the first one ending a whole pass. The horizontal placing is not listed, as
        // it only sizes the children and does not read the padding.
        void (GridLayoutGroup::*step)();
    } steps[] = {
        {"horizontal sizes", &GridLayoutGroup::ComputeHorizontalSizes},
        {"vertical sizes", &GridLayoutGroup::ComputeVerticalSizes},
        {"vertical placing", &GridLayoutGroup::ApplyVerticalLayout},
    };
    for (const auto& s : steps)
        EXPECT_EQ(CorlibRaisedClassName([&] { (grid->*s.step)(); }), "NullReferenceException") << s.name;
    grid->set_padding(padding);
    Api::UI::LayoutRebuildPass::RebuildLayoutNow(Rect(object));
    // One child gives one preferred column of the default width of 100.
    EXPECT_EQ(grid->GetTotalPreferred(0), 100.0f) << "laid out again once the padding is back";
}
} // namespace UIGridLayoutGroupTests
