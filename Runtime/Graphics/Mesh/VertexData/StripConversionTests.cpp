/*
 * Checks strip conversion for winding, dropped joins and strips too short for a triangle.
 */
#include "Runtime/Graphics/Mesh/VertexData/StripConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint32_t> List(const std::vector<uint16_t>& strip)
{
    dynamic_array<uint32_t> list(kMemTempAlloc);
    // With an entry already present, the triangles must start at index 1.
    list.push_back(99);
    AppendStripAsTriangleList(strip.data(), strip.size(), list);
    return std::vector<uint32_t>(list.begin() + 1, list.end());
}

TEST(StripConversion, OddWindowsSwapAndDegenerateOnesDrop)
{
    EXPECT_EQ(List({0, 1, 2, 3}), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    // Windows 1 and 2 repeat index 2; window 3 is odd, so 2, 3, 4 becomes 3, 2, 4.
    EXPECT_EQ(List({0, 1, 2, 2, 3, 4}), (std::vector<uint32_t>{0, 1, 2, 3, 2, 4}));
    EXPECT_TRUE(List({0, 1}).empty());
    const uint32_t strip[6] = {0, 1, 2, 2, 3, 4};
    EXPECT_EQ(CountTrianglesInStrip(strip, 6), 2u);
}
} // namespace
