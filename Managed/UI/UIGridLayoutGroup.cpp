/*
 * Sizes and places the children of a grid and reports the room the grid needs. The steps run in
 * the order horizontal sizes, horizontal layout, vertical sizes, vertical layout, because the row
 * count of a free grid depends on the width the rectangle has by then. The base step called first
 * in the horizontal sizes precedes every use of the child list, which the later steps read again.
 * The horizontal layout only sizes the children; the vertical one works out columns and rows
 * together and positions both axes. The rest registers the enums and the component with the
 * managed runtime.
 */
#include "Managed/UI/UIGridLayoutGroup.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <limits>

namespace Managed::VorunEngine::UI
{
// The group's own defaults are written before the base constructor runs, in the order C# uses for
// field initialisers.
void GridLayoutGroup::Construct()
{
    m_CellDimensions = {100.0f, 100.0f};
    m_FixedCount = 2;
    LayoutGroupBase::Construct();
}

// The floor is applied before the comparison, so setting 0 on a group that already holds 1 marks
// nothing.
void GridLayoutGroup::set_fixedCount(int32_t value) { AssignAndMarkDirty(m_FixedCount, Mathf::Max(1, value)); }

int32_t GridLayoutGroup::LinesFor(int32_t n, int32_t count)
{
    // 7 children at 3 per line give 2.333 and so 3 lines; 6 give 2 - 0.001 and so 2. The small
    // subtraction keeps a quotient that rounding pushed just above a whole number from adding an
    // empty line.
    return Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(count) - 0.001f);
}

int32_t GridLayoutGroup::CellsThatFit(int32_t axis, float size)
{
    // A step of 0 would divide by zero and a negative one would give a negative count. The huge
    // result is harmless to PlaceCells, which clamps it to the children or lines in use.
    if (m_CellDimensions.get_Item(axis) + m_Spacing.get_Item(axis) <= 0.0f)
        return std::numeric_limits<int32_t>::max();
    return CellsOnSize(axis, size);
}

int32_t GridLayoutGroup::CellsOnSize(int32_t axis, float size)
{
    const float step = m_CellDimensions.get_Item(axis) + m_Spacing.get_Item(axis);
    // k cells take k * cell + (k - 1) * spacing, so one spacing is added to the room before
    // dividing. With cells of 100 and a spacing of 10, a width of 210 gives 220.001 / 110, thus 2
    // cells; the 0.001 absorbs rounding at such exact fits. The floor of 1 also keeps the row
    // count's division valid.
    return Mathf::Max(1, Mathf::FloorToInt((size - PaddingSum(axis) + m_Spacing.get_Item(axis) + 0.001f) / step));
}

void GridLayoutGroup::ComputeHorizontalSizes()
{
    // Must come before the child count is read below.
    LayoutGroupBase::ComputeHorizontalSizes();
    const int32_t n = m_LaidOutChildren->get_Count();
    int32_t minColumns, preferredColumns;
    if (m_CountRule == GridCountRule::FixedColumns)
        minColumns = preferredColumns = m_FixedCount;
    else if (m_CountRule == GridCountRule::FixedRows)
        minColumns = preferredColumns = LinesFor(n, m_FixedCount);
    else
    {
        // A free grid can shrink to one column but prefers a roughly square shape: 5 children give
        // the root 2.236, so 3 columns.
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(Mathf::Sqrt(static_cast<float>(n)));
    }
    // The last column has no spacing after it, hence the subtraction. Two columns of 100 with a
    // spacing of 10 and a padding of 12 take 12 + 220 - 10 = 222.
    auto width = [this](int32_t columns)
    { return PaddingSum(0) + (m_CellDimensions.x + m_Spacing.x) * static_cast<float>(columns) - m_Spacing.x; };
    SetTotals(width(minColumns), width(preferredColumns), -1.0f, 0);
}

void GridLayoutGroup::ComputeVerticalSizes()
{
    const int32_t n = m_LaidOutChildren->get_Count();
    int32_t minRows;
    if (m_CountRule == GridCountRule::FixedRows)
        minRows = m_FixedCount;
    else if (m_CountRule == GridCountRule::FixedColumns)
        minRows = LinesFor(n, m_FixedCount);
    else
    {
        // Uses the width the rectangle has now, not the preferred one, so the horizontal layout
        // must already be applied. At 250 wide with cells of 100 there are 2 columns, and 5
        // children need 3 rows.
        const int32_t columns = CellsOnSize(0, get_rectTransform()->get_rect().width);
        minRows = Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(columns));
    }
    const float height = PaddingSum(1) + (m_CellDimensions.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    // Minimum and preferred height are the same, because the column count is settled by this time
    // and leaves no choice.
    SetTotals(height, height, -1.0f, 1);
}

// Axis 0 gives the children their size; axis 1 computes the block of used cells, aligns it in the
// rectangle and puts every child into its cell.
void GridLayoutGroup::PlaceCells(int32_t axis)
{
    const int32_t n = m_LaidOutChildren->get_Count();
    if (axis == 0)
    {
        // Sizes only; the vertical step positions.
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform* child = m_LaidOutChildren->get_Item(i);
            // Both anchors go to the parent's upper left corner. With the anchors in one point the
            // size delta is the size itself, whatever the parent measures.
            child->set_anchorMin({0.0f, 1.0f});
            child->set_anchorMax({0.0f, 1.0f});
            child->set_sizeDelta(m_CellDimensions);
        }
        return;
    }
    int32_t cellsX, cellsY;
    if (m_CountRule == GridCountRule::FixedColumns)
    {
        cellsX = m_FixedCount;
        cellsY = LinesFor(n, cellsX);
    }
    else if (m_CountRule == GridCountRule::FixedRows)
    {
        cellsY = m_FixedCount;
        cellsX = LinesFor(n, cellsY);
    }
    else
    {
        const Rect rect = get_rectTransform()->get_rect();
        cellsX = CellsThatFit(0, rect.width);
        cellsY = CellsThatFit(1, rect.height);
    }
    // The corner's number holds two choices: the remainder says right, the quotient says bottom.
    // BottomRight is 3 and gives 1 and 1; BottomLeft is 2 and gives 0 and 1.
    const int32_t cornerX = static_cast<int32_t>(m_FirstCorner) % 2;
    const int32_t cornerY = static_cast<int32_t>(m_FirstCorner) / 2;
    const bool byRows = m_FillAxis == GridFillAxis::Horizontal;
    // A fixed count below 1 only arrives with stored data; a line then holds one cell.
    const int32_t perLine = Mathf::Max(1, byRows ? cellsX : cellsY);
    const int32_t lines = Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(perLine));
    // Only cells that hold children count for the alignment. Five children filling 250 x 500 by
    // rows with cells of 100 have room for 2 x 5 cells but use 2 x 3, so a 200 x 300 block is
    // aligned.
    const int32_t usedX = byRows ? Mathf::Clamp(cellsX, 1, n) : Mathf::Clamp(cellsX, 1, lines);
    const int32_t usedY = byRows ? Mathf::Clamp(cellsY, 1, lines) : Mathf::Clamp(cellsY, 1, n);
    const Vector2 cell = m_CellDimensions;
    const float startX =
        GetAlignedStart(0, static_cast<float>(usedX) * cell.x + static_cast<float>(usedX - 1) * m_Spacing.x);
    const float startY =
        GetAlignedStart(1, static_cast<float>(usedY) * cell.y + static_cast<float>(usedY - 1) * m_Spacing.y);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t column = byRows ? i % perLine : i / perLine;
        int32_t row = byRows ? i / perLine : i % perLine;
        // Mirroring is done inside the used block, not the whole rectangle. In the 2 x 3 block the
        // fifth child has column 0 and row 2; from the bottom right it lands in column 1 and row
        // 0.
        if (cornerX == 1)
            column = usedX - 1 - column;
        if (cornerY == 1)
            row = usedY - 1 - row;
        RectTransform* child = m_LaidOutChildren->get_Item(i);
        PlaceChildSized(child, 0, startX + (cell.x + m_Spacing.x) * static_cast<float>(column), cell.x);
        PlaceChildSized(child, 1, startY + (cell.y + m_Spacing.y) * static_cast<float>(row), cell.y);
    }
}

TORVIC_CLASS(kUIAssembly, GridCorner, System::Enum, "", "GridCorner", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<GridLayoutGroup>();
    // PlaceCells does arithmetic on these four numbers, so their values and order must not change.
    Value("TopLeft", GridCorner::TopLeft);
    Value("TopRight", GridCorner::TopRight);
    Value("BottomLeft", GridCorner::BottomLeft);
    Value("BottomRight", GridCorner::BottomRight);
}

TORVIC_CLASS(kUIAssembly, GridFillAxis, System::Enum, "", "GridFillAxis", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<GridLayoutGroup>();
    Value("Horizontal", GridFillAxis::Horizontal);
    Value("Vertical", GridFillAxis::Vertical);
}

TORVIC_CLASS(kUIAssembly, GridCountRule, System::Enum, "", "GridCountRule", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<GridLayoutGroup>();
    Value("Free", GridCountRule::Free);
    Value("FixedColumns", GridCountRule::FixedColumns);
    Value("FixedRows", GridCountRule::FixedRows);
}

TORVIC_CLASS(kUIAssembly, GridLayoutGroup, LayoutGroupBase, "VorunEngine.UI", "GridLayoutGroup", kUIClass)
{
    // The number after the text is its length in bytes and has to follow every change of the text.
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Layout/Grid Layout Group", 24), 152); });
    // These fields are filled from stored data without passing the setters, so the layout steps
    // cannot rely on the setters' limits. The registered names are the keys of that data.
    Field("m_FirstCorner", &GridLayoutGroup::m_FirstCorner, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_FillAxis", &GridLayoutGroup::m_FillAxis, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_CellDimensions", &GridLayoutGroup::m_CellDimensions, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_Spacing", &GridLayoutGroup::m_Spacing, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_CountRule", &GridLayoutGroup::m_CountRule, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_FixedCount", &GridLayoutGroup::m_FixedCount, kTorvicFieldFamily).Attribute<SerializeField>();
    Constructor<&GridLayoutGroup::Construct>();
    Method<&GridLayoutGroup::get_firstCorner>("get_firstCorner");
    Method<&GridLayoutGroup::set_firstCorner>("set_firstCorner");
    Method<&GridLayoutGroup::get_fillAxis>("get_fillAxis");
    Method<&GridLayoutGroup::set_fillAxis>("set_fillAxis");
    Method<&GridLayoutGroup::get_cellDimensions>("get_cellDimensions");
    Method<&GridLayoutGroup::set_cellDimensions>("set_cellDimensions");
    Method<&GridLayoutGroup::get_spacing>("get_spacing");
    Method<&GridLayoutGroup::set_spacing>("set_spacing");
    Method<&GridLayoutGroup::get_countRule>("get_countRule");
    Method<&GridLayoutGroup::set_countRule>("set_countRule");
    Method<&GridLayoutGroup::get_fixedCount>("get_fixedCount");
    Method<&GridLayoutGroup::set_fixedCount>("set_fixedCount");
    Virtual<&GridLayoutGroup::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&GridLayoutGroup::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&GridLayoutGroup::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    Virtual<&GridLayoutGroup::ApplyVerticalLayout>("ApplyVerticalLayout");
    Method<&GridLayoutGroup::PlaceCells>("PlaceCells", kTorvicMethodPrivate);
    Method<&GridLayoutGroup::CellsThatFit>("CellsThatFit", kTorvicMethodPrivate);
    Method<&GridLayoutGroup::CellsOnSize>("CellsOnSize", kTorvicMethodPrivate);
    Method<&GridLayoutGroup::LinesFor>("LinesFor", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
