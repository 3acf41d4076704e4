#include "Modules/ParticleSystem/Renderer/ParticleTriangleIndices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
template <typename Out, typename In> void ExpectCopy(uint32_t base, const std::vector<uint32_t>& expected)
{
    const std::vector<In> source = {0, 1, 2, 3, 4, 5, 6};
    // Output slots start stale; every slot up to the count is written.
    std::vector<Out> output(source.size() + 1, Out(0xBEEF));
    Out* end = CopyTriangleIndices(output.data(), source.data(), source.size(), base);
    EXPECT_EQ(end, output.data() + source.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(uint32_t(output[i]), expected[i]) << i;
    EXPECT_EQ(output.back(), Out(0xBEEF));
}

TEST(ParticleTriangleIndicesTest, CopiesWholeTrianglesWithTheBaseInEveryWidth)
{
    // Seven indices: two whole triangles, the last slot holds the base.
    const std::vector<uint32_t> expected = {10, 11, 12, 13, 14, 15, 10};
    ExpectCopy<uint32_t, uint32_t>(10, expected);
    ExpectCopy<uint16_t, uint32_t>(10, expected);
    ExpectCopy<uint32_t, uint16_t>(10, expected);
    ExpectCopy<uint16_t, uint16_t>(10, expected);
    // A 16-bit output keeps the low 16 bits.
    ExpectCopy<uint16_t, uint32_t>(0x1FFFE, {0xFFFE, 0xFFFF, 0, 1, 2, 3, 0xFFFE});
    // A 32-bit output of a 16-bit source does not wrap.
    ExpectCopy<uint32_t, uint16_t>(0x1FFFE, {0x1FFFE, 0x1FFFF, 0x20000, 0x20001, 0x20002, 0x20003, 0x1FFFE});
}
} // namespace
