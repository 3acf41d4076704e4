/*
 * Turns a choice of particle vertex streams into the vertex format that carries them.
 * SelectParticleStreams picks the id list, custom or default; BuildParticleVertexLayout walks it,
 * giving fixed channels to position, normal, tangent and colour and packing the other floats into
 * texture coordinates. For instanced meshes the later streams stay out of the vertex, and
 * ParticleInstanceRecordSize sizes the per-instance record instead. Lists end at
 * kParticleStreamEnd, and the code that counts, walks or hashes them relies on
 * ParticleStreamList::Assign having set that end and cleared the rest.
 */
#include "Modules/ParticleSystem/Renderer/ParticleVertexLayout.h"

#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Utilities/LogAssert.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kLastTexCoordSet = kVertexChannelTexCoord7 - kVertexChannelTexCoord0;

// Float counts of ids 8-44.
constexpr uint8_t kStreamFloats[kParticleStreamEnd] = {
    0, 0, 0, 0, 2, 2, 2, 2,                         // 0-7
    1, 1, 3, 1, 1, 2, 3, 1, 3, 1, 3, 3, 1, 1, 1, 1, // 8-23
    2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4,    // 24-38
    1, 2, 3, 1, 2, 3,                               // 39-44
};

// Ids of each bit of the old stream mask, 0-terminated after the first entry.
struct MaskStreams
{
    uint8_t count;
    uint8_t ids[3];
};
// Indexed by mask bit, so the order of entries is fixed by existing masks. Bits past the last
// entry are ignored.
constexpr MaskStreams kMaskStreams[] = {
    {1, {0}},      {1, {1}},      {1, {2}},      {1, {3}},      {2, {4, 5}}, {3, {5, 8, 9}}, {2, {10, 11}},
    {2, {14, 12}}, {2, {16, 15}}, {2, {19, 31}}, {2, {21, 22}}, {1, {34}},   {1, {38}},      {2, {25, 27}},
};

void ReportUnexpectedStream(uint32_t id)
{
    char message[64];
    std::snprintf(message, sizeof(message), "Unexpected Particle System vertex stream (%d)", static_cast<int>(id));
    ErrorString(message);
}

// Highest texture-coordinate set of a channel mask, -1 for none.
int HighestTexCoordSet(uint32_t channels)
{
    // Searches from the top, so the first hit is the highest. The -1 for none lets callers add 1
    // to get a set count of 0, or loop up to it without a pass.
    for (int set = kLastTexCoordSet; set >= 0; --set)
    {
        if ((channels & (1u << (kVertexChannelTexCoord0 + set))) != 0)
            return set;
    }
    return -1;
}

// Describing a channel again replaces its format and dimension, while its mask bit simply stays
// set.
void Describe(ParticleVertexLayout& layout, int channel, uint8_t format, uint8_t dimension)
{
    layout.channels[channel] = {format, dimension};
    layout.channelMask |= 1u << channel;
}
} // namespace

// Ids past the table yield 0 instead of reading beyond it.
int32_t ParticleStreamFloatCount(uint32_t id) { return id < kParticleStreamEnd ? kStreamFloats[id] : 0; }

int32_t ParticleStreamInstanceBytes(uint32_t id)
{
    if (id == kParticleStreamPosition)
        return 48;
    if (id == kParticleStreamColor)
        return 4;
    // Apart from position and colour, ids below the frame blend stream add nothing to an instance.
    // Later ones take 4 bytes per float, so a 3-float stream takes 12.
    if (id < kParticleStreamFrameBlend || id >= kParticleStreamEnd)
        return 0;
    return 4 * kStreamFloats[id];
}

int32_t ParticleStreamList::Count() const
{
    // The search covers only the stream slots. A full list has its terminator one entry further
    // on, so finding none means the maximum count.
    const void* marker = std::memchr(ids, kParticleStreamEnd, kParticleMaxVertexStreams);
    return marker != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(marker) - ids)
                             : kParticleMaxVertexStreams;
}

void ParticleStreamList::Assign(const uint8_t* source, int32_t count)
{
    // A negative count becomes an empty list and an excess is cut off. The terminator goes to
    // ids[kept], so the array needs one entry more than kParticleMaxVertexStreams.
    const int32_t kept = std::clamp(count, 0, kParticleMaxVertexStreams);
    // Clears the whole array because the layout hash covers all of it; stale bytes behind the
    // terminator would give equal lists different hashes. The source must not be this list's own
    // ids, since they are wiped before the copy.
    std::memset(ids, 0, sizeof(ids));
    if (kept > 0)
        std::memcpy(ids, source, static_cast<size_t>(kept));
    ids[kept] = kParticleStreamEnd;
}

ParticleStreamList ConvertParticleStreamMask(uint32_t mask)
{
    uint8_t ids[kParticleMaxVertexStreams];
    int32_t count = 0;
    // Ids come out in bit order: mask 0x12 has bits 1 and 4 and gives 1, 4, 5. All bits together
    // give 23 ids, which the local array has to hold.
    for (uint32_t bit = 0; bit < sizeof(kMaskStreams) / sizeof(kMaskStreams[0]); ++bit)
    {
        if ((mask & (1u << bit)) == 0)
            continue;
        for (uint8_t i = 0; i < kMaskStreams[bit].count; ++i)
            ids[count++] = kMaskStreams[bit].ids[i];
    }
    ParticleStreamList list;
    list.Assign(ids, count);
    return list;
}

ParticleStreamList SelectParticleStreams(const ParticleLayoutInputs& inputs)
{
    ParticleStreamList list;
    // Custom streams win over every default, whatever the render mode. Without them, mesh mode
    // with no mesh falls through all the branches and yields an empty list.
    if (inputs.useCustomStreams && inputs.customStreams != nullptr)
    {
        list.Assign(inputs.customStreams->ids, inputs.customStreams->Count());
        return list;
    }
    uint8_t ids[kParticleMaxVertexStreams];
    int32_t count = 0;
    if (!inputs.meshMode)
    {
        for (uint8_t id : {kParticleStreamPosition, kParticleStreamNormal, kParticleStreamColor, kParticleStreamUV0})
            ids[count++] = id;
    }
    else if (inputs.hasMesh && inputs.instancing)
    {
        for (uint8_t id : {kParticleStreamPosition, kParticleStreamColor, kParticleStreamFrameNumber})
            ids[count++] = id;
    }
    else if (inputs.hasMesh)
    {
        ids[count++] = kParticleStreamPosition;
        if ((inputs.meshChannels & (1u << kVertexChannelNormal)) != 0)
            ids[count++] = kParticleStreamNormal;
        if ((inputs.meshChannels & (1u << kVertexChannelTangent)) != 0)
            ids[count++] = kParticleStreamTangent;
        ids[count++] = kParticleStreamColor;
        const int highest = HighestTexCoordSet(inputs.meshChannels);
        // Sets below the highest are included even if the mesh lacks them: channels with sets 0
        // and 2 give three streams, so set numbers and stream positions stay in step.
        for (int set = 0; set <= highest; ++set)
            ids[count++] = static_cast<uint8_t>(kParticleStreamUV0 + set);
    }
    list.Assign(ids, count);
    return list;
}

void BuildParticleVertexLayout(const ParticleLayoutInputs& inputs, ParticleVertexLayout& layout)
{
    // The format pointer belongs to the caller's layout and must survive the reset. The custom
    // list must not live inside this layout, because the reset comes before it is read.
    MeshVertexFormat* const format = layout.vertexFormat;
    layout = ParticleVertexLayout();
    layout.vertexFormat = format;
    layout.active = SelectParticleStreams(inputs);
    const bool custom = inputs.useCustomStreams && inputs.customStreams != nullptr;
    const bool instanced = inputs.meshMode && inputs.instancing;
    if (!custom && inputs.meshMode && inputs.hasMesh)
    {
        // The default instanced list has no texture coordinate streams, so the count is taken from
        // the mesh here; the loop below would leave it at 0.
        if (instanced)
            layout.uvSetCount = static_cast<uint16_t>(HighestTexCoordSet(inputs.meshChannels) + 1);
        else if (HighestTexCoordSet(inputs.meshChannels) >= 1)
            layout.vertexStride = 8; // the two extra floats of texture coordinate 1
    }

    int32_t floats = 0;
    int32_t texCoord = 0;
    // Custom streams share sets: 2 floats followed by 3 make 5, so one set of 4 is described and 1
    // float carries over. Default streams count as 4 each, so every one closes a set of its own.
    // At most 3 floats carry over and a stream adds at most 4, so one set per call is enough.
    auto pack = [&](int32_t count)
    {
        floats += custom ? count : 4;
        if (floats <= 3)
            return;
        const int set = std::min(texCoord, kLastTexCoordSet);
        Describe(layout, kVertexChannelTexCoord0 + set, kVertexFormatFloat32, custom || set == 1 ? 4 : 2);
        ++texCoord;
        floats -= 4;
    };
    const int32_t count = layout.active.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t id = layout.active.ids[i];
        switch (id)
        {
        case kParticleStreamPosition:
            layout.vertexStride += 12;
            Describe(layout, kVertexChannelPosition, kVertexFormatFloat32, 3);
            continue;
        case kParticleStreamNormal:
            layout.vertexStride += 12;
            Describe(layout, kVertexChannelNormal, kVertexFormatFloat32, 3);
            continue;
        case kParticleStreamTangent:
            layout.vertexStride += 16;
            Describe(layout, kVertexChannelTangent, kVertexFormatFloat32, 4);
            continue;
        case kParticleStreamColor:
            layout.vertexStride += 4;
            Describe(layout, kVertexChannelColor, kVertexFormatColor, 4);
            continue;
        default: break;
        }
        // Count() stops at the end marker, so only ids above it get here. They are reported and
        // add nothing to the strides.
        if (id >= kParticleStreamEnd)
        {
            ReportUnexpectedStream(id);
            continue;
        }
        if (id >= kParticleStreamNoiseSumX && id <= kParticleStreamNoiseSumXYZ)
            layout.hasNoiseSumStreams = true;
        if (id >= kParticleStreamNoiseX && id <= kParticleStreamNoiseXYZ)
            layout.hasNoiseStreams = true;
        if (id <= kParticleStreamUV3)
        {
            layout.customStride += 8;
            ++layout.uvSetCount;
            pack(2);
        }
        else if (!instanced)
        {
            layout.customStride = static_cast<uint16_t>(layout.customStride + 4 * kStreamFloats[id]);
            pack(kStreamFloats[id]);
        }
    }
    // Describes the last set with just the 1 to 3 floats left over. Only custom streams leave any.
    if (floats > 0)
        Describe(layout, kVertexChannelTexCoord0 + std::min(texCoord, kLastTexCoordSet), kVertexFormatFloat32,
                 static_cast<uint8_t>(floats));
    layout.vertexStride = static_cast<uint16_t>(layout.vertexStride + layout.customStride);
    // One vertex stream, the described channels one after another in channel order.
    layout.channelLayout = VertexChannelLayout{};
    // Needs the final channels and mask, so it has to follow the loop and the leftover set.
    BuildSingleStreamLayout(layout.channelLayout, layout.channels, layout.channelMask, 0);
    // Covers the id list alone: layouts with equal ids but different mesh channels share a hash.
    layout.hash = XXH32(layout.active.ids, sizeof(layout.active.ids), kParticleLayoutHashSeed);
}

uint32_t ParticleInstanceRecordSize(const ParticleStreamList& active)
{
    uint32_t size = 0;
    const int32_t count = active.Count();
    // Position and colour alone give 48 + 4 = 52 bytes; an empty list gives 0.
    for (int32_t i = 0; i < count; ++i)
        size += static_cast<uint32_t>(ParticleStreamInstanceBytes(active.ids[i]));
    return size;
}
