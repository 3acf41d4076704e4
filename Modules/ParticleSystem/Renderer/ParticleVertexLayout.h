#pragma once
// The vertex streams a particle renderer writes: the stream list with its end marker, the
// conversion of the stream bit mask of older files, and the layout built from an active list
// (strides, the packing of the streams into texture-coordinate channels, the channel layout and
// the layout hash that enters the render node's batch key). Pure functions; main thread.
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"

#include <cstdint>

class MeshVertexFormat;

// Stream ids; the ones between are single values of the particle (see ParticleStreamFloatCount).
enum ParticleSystemVertexStream : uint8_t
{
    kParticleStreamPosition = 0,
    kParticleStreamNormal = 1,
    kParticleStreamTangent = 2,
    kParticleStreamColor = 3,
    kParticleStreamUV0 = 4,
    kParticleStreamUV1 = 5,
    kParticleStreamUV2 = 6,
    kParticleStreamUV3 = 7,
    kParticleStreamFrameBlend = 8,
    kParticleStreamFrameNumber = 9,
    kParticleStreamCenter = 10,
    kParticleStreamVertexIndex = 11,
    kParticleStreamVelocity = 19,
    kParticleStreamSpeed = 20,
    kParticleStreamNoiseSumX = 39,
    kParticleStreamNoiseSumXYZ = 41,
    kParticleStreamNoiseX = 42,
    kParticleStreamNoiseXYZ = 44,
    // Ends a list; never a stream.
    kParticleStreamEnd = 45,
};

constexpr int32_t kParticleMaxVertexStreams = 45;
// The stream mask that files without one stand for: position, normal, colour, UV0.
constexpr uint32_t kParticleDefaultStreamMask = 27;
constexpr uint32_t kParticleLayoutHashSeed = 0x8f37154b;

// Floats of a stream id 4-44 (0 for other ids).
int32_t ParticleStreamFloatCount(uint32_t id);
// Bytes of a stream id in a mesh particle's instance record: the 3 x 4 matrix for the position,
// nothing for what the mesh supplies.
int32_t ParticleStreamInstanceBytes(uint32_t id);

// A stream list: up to 45 ids, then the end marker, the rest zero. Hashed as its 46 bytes.
struct ParticleStreamList
{
    uint8_t ids[kParticleMaxVertexStreams + 1] = {};

    // Entries before the marker, at most 45.
    int32_t Count() const;
    // Takes at most 45 entries and stores the marker after them; zeroes the rest.
    void Assign(const uint8_t* source, int32_t count);
};

// The list of the old stream bit mask.
ParticleStreamList ConvertParticleStreamMask(uint32_t mask);

// What the active list is chosen from.
struct ParticleLayoutInputs
{
    bool useCustomStreams = false;
    const ParticleStreamList* customStreams = nullptr;
    bool meshMode = false;
    // Mesh mode: whether a mesh is cached, and the first one's channels (bit per vertex channel).
    bool hasMesh = false;
    uint32_t meshChannels = 0;
    bool instancing = false;
};

struct ParticleVertexLayout
{
    ParticleStreamList active;
    uint16_t vertexStride = 0;
    // Bytes of the streams packed into texture coordinates.
    uint16_t customStride = 0;
    uint16_t uvSetCount = 0;
    bool hasNoiseSumStreams = false;
    bool hasNoiseStreams = false;
    VertexChannelFormatDimension channels[kShaderChannelCount] = {};
    uint32_t channelMask = 0;
    // One vertex stream, channels in channel order.
    VertexChannelLayout channelLayout = {};
    // Null until a device's format cache provides one.
    MeshVertexFormat* vertexFormat = nullptr;
    // 0 = must be rebuilt.
    uint32_t hash = 0;
};

// The active list for the inputs.
ParticleStreamList SelectParticleStreams(const ParticleLayoutInputs& inputs);
// Lays out the active list; every id outside 0-44 is reported and skipped. Leaves the format.
void BuildParticleVertexLayout(const ParticleLayoutInputs& inputs, ParticleVertexLayout& layout);
// The size of a mesh particle's instance record for an active list.
uint32_t ParticleInstanceRecordSize(const ParticleStreamList& active);
