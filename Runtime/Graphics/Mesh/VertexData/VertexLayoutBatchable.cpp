/*
 * Walks the channel records in two groups, position to tangent and then colour onwards, and
 * returns false at the first present channel that breaks the pattern. Absent channels are skipped,
 * so a layout without any channel passes.
 */
#include "Runtime/Graphics/Mesh/VertexData/VertexLayoutBatchable.h"

#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"

bool IsVertexLayoutBatchable(const VertexChannelLayout& layout)
{
    constexpr uint8_t kDimensions[3] = {3, 3, 4};
    int previous = -1;
    for (int channel = 0; channel < 3; ++channel)
    {
        const ChannelInfo& info = layout[channel];
        if (!info.IsValid())
            continue;
        if (info.format != kVertexFormatFloat32 || info.GetDimension() != kDimensions[channel] || info.stream != 0)
            return false;
        // The first present channel must start at 0 and each later one where the one before ends:
        // a tangent after a position alone is expected at 12.
        const int expected =
            previous < 0 ? 0
                         : layout[previous].offset + VertexChannelSize(layout[previous].format, kDimensions[previous]);
        if (info.offset != expected)
            return false;
        previous = channel;
    }
    int previousOther = -1;
    uint32_t otherSize = 0;
    for (int channel = kVertexChannelColor; channel < kVertexChannelCount; ++channel)
    {
        const ChannelInfo& info = layout[channel];
        if (!info.IsValid())
            continue;
        if (info.stream != 0)
            return false;
        // The first present channel of this group has no predecessor to be measured against.
        if (previousOther >= 0)
        {
            const ChannelInfo& before = layout[previousOther];
            if (info.offset != before.offset + VertexChannelSize(before.format, before.dimension))
                return false;
        }
        otherSize += VertexChannelSize(info.format, info.dimension);
        previousOther = channel;
    }
    // A colour of 4 bytes and two floats give 12 and pass; three halves alone give 6 and fail.
    return otherSize % 4 == 0;
}
