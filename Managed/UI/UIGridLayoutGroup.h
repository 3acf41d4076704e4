#pragma once
// VorunEngine.UI.GridLayoutGroup: gives every laid-out child the cell size and places them in a
// grid of equal cells filled from a chosen corner by rows or by columns. The number of columns or
// rows is fixed or follows from the rectangle's size. It reports no flexible size. Main thread.
#include "Managed/UI/UILayoutGroupBase.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
enum class GridCorner : int32_t
{
    TopLeft = 0,
    TopRight = 1,
    BottomLeft = 2,
    BottomRight = 3,
};

enum class GridFillAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

enum class GridCountRule : int32_t
{
    Free = 0,
    FixedColumns = 1,
    FixedRows = 2,
};

struct GridLayoutGroup : LayoutGroupBase
{
    GridCorner m_FirstCorner;
    GridFillAxis m_FillAxis;
    Vector2 m_CellDimensions;
    Vector2 m_Spacing;
    GridCountRule m_CountRule;
    int32_t m_FixedCount;

    void Construct();

    GridCorner get_firstCorner() { return m_FirstCorner; }
    void set_firstCorner(GridCorner value) { AssignAndMarkDirty(m_FirstCorner, value); }
    GridFillAxis get_fillAxis() { return m_FillAxis; }
    void set_fillAxis(GridFillAxis value) { AssignAndMarkDirty(m_FillAxis, value); }
    Vector2 get_cellDimensions() { return m_CellDimensions; }
    void set_cellDimensions(Vector2 value) { AssignAndMarkDirty(m_CellDimensions, value); }
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value) { AssignAndMarkDirty(m_Spacing, value); }
    GridCountRule get_countRule() { return m_CountRule; }
    void set_countRule(GridCountRule value) { AssignAndMarkDirty(m_CountRule, value); }
    int32_t get_fixedCount() { return m_FixedCount; }
    // Values below 1 become 1.
    void set_fixedCount(int32_t value);

    void ComputeHorizontalSizes();
    void ComputeVerticalSizes();
    void ApplyHorizontalLayout() { PlaceCells(0); }
    void ApplyVerticalLayout() { PlaceCells(1); }

    // Internal steps, registered as private members.
    void PlaceCells(int32_t axis);
    // Cells of the axis that fit the rectangle's size, at least 1; unbounded for a cell and
    // spacing of 0 or less.
    int32_t CellsThatFit(int32_t axis, float size);
    // max(1, floor((size - padding + spacing + 0.001) / (cell + spacing))).
    int32_t CellsOnSize(int32_t axis, float size);
    // ceil(n / count - 0.001): the lines n children need at count per line.
    static int32_t LinesFor(int32_t n, int32_t count);
};
} // namespace Managed::VorunEngine::UI
