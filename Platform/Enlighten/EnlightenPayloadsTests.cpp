/*
 * Builds a small valid set of system records, damages one thing at a time and expects
 * ViewSystemInputs to refuse the result. The undamaged records are checked first. The damage is
 * written straight into the payload bytes, so the cases depend on the layouts in
 * EnlightenPayloads.h and on the sizes chosen in TwoPoints.
 */
#include "Platform/Enlighten/EnlightenPayloads.h"

#include "Platform/Enlighten/EnlightenSystem.h"
#include "Platform/Enlighten/EnlightenTestSupport.h"
#include "Tools/DataWriter/GIData/GIPrecomputedRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Enlighten
{
namespace
{
using namespace Testing;
using namespace GIDataFileWriter;

// Two points facing up the y axis, each lit only by the other: point 0 takes 0.5 of point 1, and
// point 1 takes 0.25 of point 0. Each fills one texel of a 2 x 1 output.
SystemDescription TwoPoints()
{
    SystemDescription d;
    d.points = {{{0, 0, 0}, {0, 1, 0}, {255, 0, 0, 255}}, {{1, 0, 0}, {0, 1, 0}, {0, 255, 0, 255}}};
    d.formFactors = {{{1, 0.5f}}, {{0, 0.25f}}};
    d.outputWidth = 2;
    d.outputHeight = 1;
    d.outputTexels = {0, 1};
    return d;
}

// Rewrites one 32-bit word of a block's payload.
void Poke(DataBlock& block, size_t offset, uint32_t value)
{
    // The offset is in bytes from the start of the payload, header included, and must leave four
    // bytes inside the block, as nothing checks it.
    std::memcpy(static_cast<uint8_t*>(block.m_Data) + offset, &value, 4);
}

TEST(EnlightenPayloads, SystemRecordsAreRefusedWhenAnyPayloadIsInconsistent)
{
    ScopedKitAllocator allocator;
    {
        SystemRecords good(TwoPoints());
        SystemViews views;
        // Stops the test when the untouched records are refused, since the refusals below would
        // then prove nothing.
        ASSERT_TRUE(ViewSystemInputs(good.Inputs(), views));
        EXPECT_EQ(views.m_Points.m_Count, 2u);
        EXPECT_EQ(views.m_FormFactors.m_EntryCount, 2u);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::function<void(SystemRecords&)> spoil;
    };
    // In the form factor block of two points the count is at byte 0, the three offsets at 16, 20
    // and 24, and the entries start at 32. Setting byte 20 to 3 turns the offsets 0, 1, 2 into 0,
    // 3, 2: both ends are still right, so only the check for decreasing offsets can refuse it.
    const Case cases[] = {
        {"point count beyond the block", [](SystemRecords& r) { Poke(r.m_Workspace.m_Points, 0, 3); }},
        {"point count overflowing", [](SystemRecords& r) { Poke(r.m_Workspace.m_Points, 0, 0xFFFFFFFFu); }},
        {"block shorter than its header", [](SystemRecords& r) { r.m_Workspace.m_Points.m_Length = 8; }},
        {"negative length", [](SystemRecords& r) { r.m_Core.m_FormFactors.m_Length = -1; }},
        {"wrong block type", [](SystemRecords& r) { r.m_Core.m_FormFactors.m_Type = kBlockInputPoints; }},
        {"header point count differs", [](SystemRecords& r) { r.m_Core.m_Header.m_InputPointCount = 1; }},
        {"identifiers differ",
         [](SystemRecords& r) {
             r.m_Core.m_Header.m_SystemId = {5, 5};
         }},
        {"form factor source out of range", [](SystemRecords& r) { Poke(r.m_Core.m_FormFactors, 32, 2); }},
        {"offsets decreasing", [](SystemRecords& r) { Poke(r.m_Core.m_FormFactors, 20, 3); }},
        {"last offset not the entry count", [](SystemRecords& r) { Poke(r.m_Core.m_FormFactors, 24, 1); }},
        {"entry count beyond the block", [](SystemRecords& r) { Poke(r.m_Core.m_FormFactors, 0, 1000); }},
        {"negative weight",
         [](SystemRecords& r)
         {
             float w = -1.0f;
             // Byte 36 is the weight of the first entry, four bytes after its source.
             std::memcpy(static_cast<uint8_t*>(r.m_Core.m_FormFactors.m_Data) + 36, &w, 4);
         }},
        {"position not finite",
         [nan](SystemRecords& r) { std::memcpy(static_cast<uint8_t*>(r.m_Workspace.m_Points.m_Data) + 16, &nan, 4); }},
        {"output texel names a missing point", [](SystemRecords& r) { Poke(r.m_Core.m_OutputTexels, 4, 2); }},
        {"output texel below -1", [](SystemRecords& r) { Poke(r.m_Core.m_OutputTexels, 0, uint32_t(-2)); }},
        {"output larger than its texels", [](SystemRecords& r) { r.m_Core.m_Header.m_OutputHeight = 2; }},
        {"output size overflowing",
         [](SystemRecords& r)
         {
             // 2^30 x 2^30 is 2^60, which would be 0 in 32 bits and seem to fit any block.
             r.m_Core.m_Header.m_OutputWidth = 0x40000000;
             r.m_Core.m_Header.m_OutputHeight = 0x40000000;
         }},
        {"negative output size", [](SystemRecords& r) { r.m_Core.m_Header.m_OutputWidth = -2; }},
        {"visibility count differs",
         [](SystemRecords& r)
         {
             // A count of 1 still fits in the block, so only the comparison with the two points
             // can refuse it.
             const uint32_t one = 1;
             std::memcpy(r.m_Visibility.m_Data, &one, 4);
         }},
        {"visibility above one",
         [](SystemRecords& r)
         {
             float v = 2.0f;
             std::memcpy(static_cast<uint8_t*>(r.m_Visibility.m_Data) + 16, &v, 4);
         }},
        {"visibility cut short", [](SystemRecords& r) { r.m_Visibility.m_Length = 20; }},
        {"no visibility", [](SystemRecords& r) { r.m_Visibility.m_Length = 0; }},
    };
    for (const Case& c : cases)
    {
        // Fresh records for each case, so that the damage does not add up.
        SystemRecords records(TwoPoints());
        c.spoil(records);
        SystemViews views;
        EXPECT_FALSE(ViewSystemInputs(records.Inputs(), views)) << c.name;
    }
    SystemRecords records(TwoPoints());
    SystemViews views;
    RadSystemInputs missing = records.Inputs();
    // The records are intact here, which leaves the null pointer as the only reason to refuse.
    missing.m_Core = nullptr;
    EXPECT_FALSE(ViewSystemInputs(missing, views));
}
} // namespace
} // namespace Enlighten
