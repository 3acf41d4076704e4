/*
 * Writes and reads VertexData through one templated Transfer that picks its branch at compile
 * time. Writing emits the members as they stand. Reading first settles the channel records,
 * converting version 1 data to the current numbering, then derives the layout from them and only
 * then accepts the bytes, because the layout tells how many are needed. Both directions must keep
 * the same order: count, channels, alignment, byte size, bytes.
 */
#pragma once
// The serialized form of VertexData, version 2: the vertex count, all twelve channel records and
// the vertex bytes as typeless data. Reading also takes version 1 data (six channels in another
// order, or only a channel mask) and refuses channel records and byte counts that do not describe
// a layout this class can hold: the vertex data is then left empty, with an error.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/Mesh/VertexData/ConvertVertexChannels.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

// One function serves both directions, since the fields are passed by reference. The order of the
// four calls is part of the serialized form.
template <> struct SerializeTraits<ChannelInfo>
{
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <typename TransferFunction> static void Transfer(ChannelInfo& info, TransferFunction& transfer)
    {
        transfer.Transfer("stream", info.stream);
        transfer.Transfer("offset", info.offset);
        transfer.Transfer("format", info.format);
        transfer.Transfer("dimension", info.dimension);
    }
};

namespace VertexDataTransferDetail
{
// Version 1 numbered six channels: position, normal, colour, texcoord 0, texcoord 1, tangent.
constexpr int kVersion1ToCurrent[6] = {0, 1, 3, 4, 5, 2};

// Six records from a version 1 channel mask, packed in one running offset.
inline void BuildVersion1Records(uint32_t mask, dynamic_array<ChannelInfo>& records)
{
    // All six records exist even for an empty mask, absent ones with dimension 0. Transfer maps
    // the old numbering only for more than five records, and the mapping takes the tangent from
    // the last one.
    records.resize_initialized(6, ChannelInfo{});
    uint32_t running = 0;
    for (int k = 0; k < 6; ++k)
    {
        if ((mask & (1u << k)) == 0)
            continue;
        const VertexChannelFormatDimension& format = kDefaultVertexChannelFormats[kVersion1ToCurrent[k]];
        // Offsets follow the old numbering. A mask with bits 0, 3 and 5 puts the position at 0,
        // texcoord 0 at 12 and the tangent at 20, behind the texture coordinates.
        records[k] = ChannelInfo{0, static_cast<uint8_t>(running), format.format, format.dimension};
        running += VertexChannelSize(format.format, format.dimension);
    }
}

// Version 1 records into the current numbering: the last old record is the tangent.
inline void MapVersion1Records(const dynamic_array<ChannelInfo>& old, VertexChannelLayout& out)
{
    // Slots that receive no old record stay absent. The old array must not be empty, as its first
    // two and last records are read unconditionally; the caller's size test ensures that.
    out = VertexChannelLayout{};
    const size_t count = old.size();
    out[0] = old[0];
    out[1] = old[1];
    out[2] = old[count - 1];
    for (size_t j = 0; j <= 8; ++j)
    {
        if (3 + j < count - 1)
            out[static_cast<int>(3 + j)] = old[2 + j];
    }
    // A present colour in this format counts as four components whatever dimension was stored. An
    // absent one keeps 0, or it would become present.
    if (out[kVertexChannelColor].format == kVertexFormatColor && out[kVertexChannelColor].dimension != 0)
        out[kVertexChannelColor].dimension = 4;
}
} // namespace VertexDataTransferDetail

template <typename TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    using namespace VertexDataTransferDetail;
    transfer.SetVersion(2);
    // A remapping transfer gets nothing from this type beyond the version.
    if constexpr (TransferFunction::IsRemapping())
    {
        return;
    }
    else if constexpr (!TransferFunction::IsReading())
    {
        transfer.Transfer("m_VertexCount", m_VertexCount);
        dynamic_array<ChannelInfo> records(kMemTempAlloc);
        records.assign(m_Channels.channels, m_Channels.channels + kShaderChannelCount);
        transfer.Transfer("m_Channels", records);
        transfer.Align();
        // A layout can exist without a block, for instance after SetLayout alone. The size is then
        // written as 0, not as what the layout would need.
        int32_t size = m_Data != nullptr ? static_cast<int32_t>(m_DataSize) : 0;
        transfer.TransferTypelessSize("m_DataSize", size);
        // No bytes: a valid pointer all the same, which the byte writers hand to memcpy.
        uint8_t none = 0;
        transfer.TransferTypelessBytes(size, m_Data != nullptr ? m_Data : &none);
    }
    else
    {
        // Saved before the layout is rebuilt, because the fallback below clears m_CurrentChannels
        // and still needs the old set.
        const uint32_t previousChannels = m_CurrentChannels;
        uint32_t vertexCount = m_VertexCount;
        transfer.Transfer("m_VertexCount", vertexCount);
        dynamic_array<ChannelInfo> records(kMemTempAlloc);
        const bool foundChannels = transfer.Transfer("m_Channels", records);
        transfer.Align();
        bool version1 = false;
        // Only the type-tree reader is asked for the stored version; every other reader takes the
        // data as current.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
            version1 = transfer.StoredVersionAtMost(1);
        if (version1 && !foundChannels)
        {
            uint32_t oldMask = 0;
            transfer.Transfer("m_CurrentChannels", oldMask);
            BuildVersion1Records(oldMask, records);
        }
        VertexChannelLayout read{};
        if (version1 && records.size() > 5)
            MapVersion1Records(records, read);
        else
        {
            // Missing records leave their channels absent and records beyond the channel count are
            // ignored.
            for (size_t i = 0; i < records.size() && i < kShaderChannelCount; ++i)
                read[static_cast<int>(i)] = records[i];
        }
        // Only the low four bits count as the dimension: a stored 0x34 becomes 4, and 0x30 becomes
        // an absent channel.
        for (ChannelInfo& info : read.channels)
            info.dimension &= 0xF;
        // The members are set before the check because ReadChannelsAreValid takes no arguments and
        // looks at the object itself.
        m_Channels = read;
        m_VertexCount = vertexCount;
        bool valid = ReadChannelsAreValid();
        if (!valid)
            ErrorString("Vertex data has a channel with an invalid format, stream or offset; its vertices are dropped");
        bool anyChannel = false;
        for (const ChannelInfo& info : m_Channels.channels)
            anyChannel = anyChannel || info.dimension != 0;
        if (!valid)
            m_Channels = VertexChannelLayout{};
        // Usable records keep their stored offsets and streams, and UpdateStreams derives the rest
        // from them. Otherwise SetLayout builds the layout, with no vertices if the records were
        // refused.
        if (anyChannel && valid)
            UpdateStreams();
        else
        {
            VertexStreamMasks streams{kVertexChannelMaskAll, 0, 0, 0};
            m_CurrentChannels = 0;
            SetLayout(valid ? vertexCount : 0, valid ? previousChannels : 0, ~0u, streams,
                      kDefaultVertexChannelFormats);
        }

        int32_t size = 0;
        transfer.TransferTypelessSize("m_DataSize", size);
        FreeOwnedBlock();
        // m_DataSize still holds what the layout needs. Ten vertices with only a position need 120
        // bytes: 100 stored bytes are refused, 128 are accepted and become the data size.
        if (valid && static_cast<uint64_t>(size) < m_DataSize)
        {
            ErrorString(FormatString("Vertex data holds %d bytes where its layout needs %llu; its vertices are dropped",
                                     size, static_cast<unsigned long long>(m_DataSize))
                            .c_str());
            valid = false;
        }
        if (!valid)
        {
            // The byte transfer is made even for refused data, so the sequence of calls on the
            // transfer is the same on both paths.
            transfer.TransferTypelessBytes(size, nullptr);
            Clear();
            return;
        }
        m_DataSize = static_cast<uint64_t>(size);
        m_Data = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(kMemVertexData, static_cast<size_t>(m_DataSize) + 16, 32));
        // The read fills only the first m_DataSize bytes; this is what zeroes the 16 bytes of
        // padding.
        std::memset(m_Data, 0, static_cast<size_t>(m_DataSize) + 16);
        transfer.TransferTypelessBytes(size, m_Data);

        // Version 1 data can have its tangent behind the texture coordinates. The copy keeps
        // channels, streams and formats but packs the offsets anew in the current order, with the
        // tangent ahead of them. After the swap the temporary owns the old block and frees it on
        // leaving the scope.
        if (version1 && HasChannel(kVertexChannelTangent))
        {
            VertexChannelFormats formats;
            GetChannelFormats(formats);
            VertexData relaid(*this, m_CurrentChannels, GetStreamMasks(), formats);
            Swap(relaid);
        }
    }
}
