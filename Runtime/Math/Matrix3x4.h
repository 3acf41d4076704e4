#pragma once
// A 3-row, 4-column float matrix (an affine map of a point to three values), kept column by
// column: element (row, column) at m_Data[row + 3 * column].
struct Matrix3x4f
{
    float m_Data[12] = {};

    float& Get(int row, int column) { return m_Data[row + 3 * column]; }
    float Get(int row, int column) const { return m_Data[row + 3 * column]; }
};
