/*
 * Lays out the fixed arguments of commands, so that the client's writes and the worker's reads
 * agree byte for byte. A record follows the 32-bit command id: one with a pointer or 64-bit member
 * starts at the next multiple of 8, one of 32-bit members comes straight after the id. Where
 * variable data follows, the counts and sizes in the record tell the reader how much to take. The
 * size checks stop the build when a member grows, but two members of equal size can trade places
 * unnoticed, so the order has to be kept by hand.
 */
#pragma once
// The fixed argument records of the commands, as they lie in the stream after the command id; the
// client writes them and the worker reads them, so both take them from here.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"

#include <cstdint>

namespace GfxCommandRecords
{
// The real device is handed at most this many compute constant buffers at once.
inline constexpr int32_t kMaxComputeConstantBuffers = 16;

// No member needs 8-byte alignment, so there is no padding: 4 + 16 + 4 + 4 = 28 bytes.
struct ClearArgs
{
    uint32_t flags;
    ColorRGBAf color;
    float depth;
    int32_t stencil;
};
static_assert(sizeof(ClearArgs) == 28);

// Both arrays are indexed by shader type. The 96 bytes are 2 arrays of 6 pointers of 8 bytes, so
// adding a shader type changes the layout and trips the size check.
struct ShaderStageArgs
{
    const GpuProgram* programs[kShaderTypeCount];
    const GpuProgramParameters* parameters[kShaderTypeCount];
};
static_assert(sizeof(ShaderStageArgs) == 96);

struct ConstantBufferArgs
{
    uint64_t bufferId;
    uint64_t size;
};

struct FenceAndCount
{
    JobFence fence;
    uint64_t count;
};
static_assert(sizeof(FenceAndCount) == 24);

// The three ids end at byte 12, but size needs an 8-aligned offset, so it lies at 16 and the
// record ends at 24.
struct LinkStereoArgs
{
    int32_t leftNameId;
    int32_t rightNameId;
    int32_t combinedNameId;
    uint64_t size;
};
static_assert(sizeof(LinkStereoArgs) == 24);

// Padding after stride puts declaration at byte 16. The last member ends at 44, and the record's
// 8-byte alignment rounds that up to 48.
struct DynamicBatchingArgs
{
    uint32_t channels;
    uint32_t secondArgument;
    uint32_t stride;
    VertexDeclaration* declaration;
    uint64_t maxVertices;
    uint64_t maxIndices;
    uint32_t topology;
};
static_assert(sizeof(DynamicBatchingArgs) == 48);

// The matrix travels by value, while vertexData and indices are bare addresses: the memory behind
// them has to stay valid until the worker has run the command.
struct DynamicBatchMeshArgs
{
    Matrix4x4f matrix;
    const uint8_t* vertexData;
    uint32_t firstVertex;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    uint32_t channels;
    uint32_t channelsHigh;
    uint32_t stride;
    uint32_t reserved;
};
static_assert(sizeof(DynamicBatchMeshArgs) == 112);

struct SurfaceFlagsArgs
{
    ClientDeviceRenderSurface* surface;
    uint32_t flags;
};
static_assert(sizeof(SurfaceFlagsArgs) == 16);

struct SurfacePairArgs
{
    ClientDeviceRenderSurface* source;
    ClientDeviceRenderSurface* destination;
};

struct NativeTextureArgs
{
    uint32_t texture;
    uint64_t nativeTexture;
    int32_t dimension;
};
static_assert(sizeof(NativeTextureArgs) == 24);

// The uploads of whole textures: the upload's fields after its data pointer. dataSize bytes
// follow: by pointer when bit 0 of the upload flags lends them, else copied.
struct TextureUploadArgs
{
    uint32_t texture;
    int32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t usage;
    int32_t colorSpace;
};
static_assert(sizeof(TextureUploadArgs) == 40);

// The rectangle's rows are tightly packed, so 4 by 2 pixels of 4 bytes each give a dataSize of 32.
struct SubDataArgs
{
    uint32_t texture;
    int32_t dataSize;
    int32_t mip;
    RectInt rect;
    int32_t format;
};
static_assert(sizeof(SubDataArgs) == 32);

// The result pointer may refer to the caller's own storage, because CreateSparseTexture waits for
// the render thread before it returns.
struct SparseTextureArgs
{
    uint32_t texture;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
    SparseTextureInfo* result;
};
static_assert(sizeof(SparseTextureArgs) == 32);

// A dataSize of 0 means that no bytes follow and the tile is released.
struct SparseTileArgs
{
    uint32_t texture;
    int32_t tileX;
    int32_t tileY;
    int32_t mip;
    int32_t dataSize;
    int32_t value;
};

// The one-byte signal is padded to 4, which puts parameter at byte 4 and frameNumber at 8.
struct PresentArgs
{
    uint8_t signal;
    int32_t parameter;
    int32_t frameNumber;
};
static_assert(sizeof(PresentArgs) == 12);

// Both pointers are addresses in the caller's memory, so the record has a meaning only while that
// caller waits for the worker.
struct ScreenshotArgs
{
    uint32_t x, y, width, height;
    uint8_t* destination;
    uint8_t* result;
};
static_assert(sizeof(ScreenshotArgs) == 32);

struct ReadbackImageArgs
{
    ImageReference* image;
    uint32_t values[6];
    uint8_t* result;
};
static_assert(sizeof(ReadbackImageArgs) == 40);

struct GrabArgs
{
    ClientDeviceRenderSurface* color;
    ClientDeviceRenderSurface* depth;
    uint32_t rect[4];
};
static_assert(sizeof(GrabArgs) == 32);

struct UpdateBufferArgs
{
    ThreadedBuffer* buffer;
    uint32_t flags;
    uint32_t hasData;
};
static_assert(sizeof(UpdateBufferArgs) == 16);

struct BufferWriteArgs
{
    ThreadedBuffer* buffer;
    uint64_t offset;
    uint64_t size;
};
static_assert(sizeof(BufferWriteArgs) == 24);

// The three 32-bit members end at byte 20, so declaration moves up to 24 and the record takes 32
// bytes.
struct DrawBuffersArgs
{
    ThreadedBuffer* indexBuffer;
    uint32_t indexStride;
    uint32_t streamCount;
    uint32_t rangeCount;
    VertexDeclaration* declaration;
};
static_assert(sizeof(DrawBuffersArgs) == 32);

struct DrawIndirectArgs
{
    ThreadedBuffer* indexBuffer;
    uint32_t streamCount;
    VertexDeclaration* declaration;
    uint32_t topology;
    uint32_t argumentOffset;
    // A proxy like every other buffer of a draw.
    ThreadedBuffer* argumentBuffer;
};
static_assert(sizeof(DrawIndirectArgs) == 40);

// The length counts the terminating zero: a two-letter name gives 3, and its characters then
// occupy a 4-byte cell.
struct NamedRecordArgs
{
    void* object;
    uint32_t nameLength;
};
static_assert(sizeof(NamedRecordArgs) == 16);

// The last member ends at byte 53 and the record is rounded up to 56.
struct SkinOnGPUArgs
{
    VertexStreamSource source;
    ThreadedBuffer* skinBuffer;
    ThreadedGPUSkinPoseBuffer* poseBuffer;
    ThreadedBuffer* destination;
    int32_t vertexCount;
    int32_t bonesPerVertex;
    int32_t channels;
    uint8_t lastThisFrame;
};
static_assert(sizeof(SkinOnGPUArgs) == 56);

struct ComputeProgramArgs
{
    ClientComputeProgram* program;
    uint64_t nameLength;
    uint64_t codeSize;
};
static_assert(sizeof(ComputeProgramArgs) == 24);

struct ReflectArgs
{
    ClientComputeProgram* program;
    uint64_t kernel;
    void* parameters;
    uint64_t constants;
    uint8_t flags;
};
static_assert(sizeof(ReflectArgs) == 40);

struct PluginEventRecord
{
    uint64_t first;
    ClientDeviceRenderSurface* surface;
    uint64_t rest[2];
};
static_assert(sizeof(PluginEventRecord) == 32);

// The 32 bytes after the surface travel as raw bytes; their inner layout is a matter between
// writer and reader that the size check cannot see.
struct RenderPassAttachmentArgs
{
    ClientDeviceRenderSurface* surface;
    uint8_t loadStoreAndFormat[32];
};
static_assert(sizeof(RenderPassAttachmentArgs) == 40);

struct AsyncUploadArgs
{
    AsyncUploadCommand* upload;
    uint64_t sequence;
};

// Six 32-bit members take the first 24 bytes and the chunk handle the other 24.
struct DynamicVBOReleaseArgs
{
    uint32_t vertexStride;
    uint32_t indexStride;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t renderMode;
    uint32_t reserved;
    DynamicVBOChunkHandle chunk;
};
static_assert(sizeof(DynamicVBOReleaseArgs) == 48);

struct DynamicVBODrawArgs
{
    VertexDeclaration* declaration;
    DynamicVBOChunkHandle chunk;
    uint32_t rangeCount;
    // 1: the chunk is the real buffer's own handle, not one of the client's.
    uint32_t realHandle;
};
static_assert(sizeof(DynamicVBODrawArgs) == 40);
} // namespace GfxCommandRecords
