#pragma once
// The records that cross the device interface. Several are copied byte for byte into the
// threaded command stream and hashed as bytes by the state caches, so their layouts are fixed and
// every padding byte is zero in a value-initialised record.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Renderer numbers: 8 OpenGL ES 2, 11 OpenGL ES 3, 16 Metal; 4 has no device.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6,
};

struct TextureID
{
    int32_t m_ID = 0;

    constexpr TextureID() = default;
    constexpr explicit TextureID(int32_t id) : m_ID(id) {}
    constexpr bool IsValid() const { return m_ID != 0; }
    constexpr bool operator==(const TextureID& other) const { return m_ID == other.m_ID; }
    constexpr bool operator!=(const TextureID& other) const { return m_ID != other.m_ID; }
};
static_assert(sizeof(TextureID) == 4);

struct GfxBlendTarget
{
    uint8_t writeMask; // red 8, green 4, blue 2, alpha 1
    uint8_t srcBlend;
    uint8_t dstBlend;
    uint8_t srcBlendAlpha;
    uint8_t dstBlendAlpha;
    uint8_t blendOp;
    uint8_t blendOpAlpha;
    uint8_t unused;
};

struct GfxBlendState
{
    GfxBlendTarget targets[8];
    uint8_t separateMRTBlend; // 0: entry 0 applies to every target
    uint8_t reserved[3];
};

struct GfxDepthState
{
    uint8_t depthWrite;
    uint8_t depthFunc;
};

struct GfxStencilState
{
    uint8_t stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t unused;
    uint8_t stencilFuncFront;
    uint8_t stencilPassOpFront;
    uint8_t stencilFailOpFront;
    uint8_t stencilZFailOpFront;
    uint8_t stencilFuncBack;
    uint8_t stencilPassOpBack;
    uint8_t stencilFailOpBack;
    uint8_t stencilZFailOpBack;
};

struct GfxRasterState
{
    int32_t cullMode;
    int32_t depthBias;
    float slopeScaledDepthBias;
    uint8_t depthClip;
    uint8_t reserved[3];
};

static_assert(sizeof(GfxBlendState) == 68 && sizeof(GfxDepthState) == 2);
static_assert(sizeof(GfxStencilState) == 12 && sizeof(GfxRasterState) == 16);

// Device state objects start with a copy of their descriptor; devices may append native values.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

struct GfxTextureBinding
{
    int32_t textureSlot;
    int32_t samplerSlot; // negative: the texture has no sampler of its own
    int32_t writerFlag;
    TextureID texture;
};
static_assert(sizeof(GfxTextureBinding) == 16);

// The sampler parameters of one texture, as GLTextureSettings::Apply sends them.
struct GfxTextureSamplingParams
{
    int32_t dimension;
    int32_t filterMode; // 0 point, 1 bilinear, 2 trilinear
    int32_t wrapU;      // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t wrapV;
    int32_t wrapW;
    int32_t anisoLevel;
    float mipBias;
    bool hasMips;
    int32_t colorSpace;
    int32_t shadowSamplingMode;
};

class GfxBuffer;

struct GfxDrawRange
{
    int32_t topology;
    uint32_t firstIndexByte;
    uint32_t indexCount;
    int32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t instanceCount; // 0 draws one instance
    uint32_t firstInstance;
};
static_assert(sizeof(GfxDrawRange) == 32);

struct GfxVertexStream
{
    GfxBuffer* buffer;
    uint32_t stride;
    uint32_t unused;
};
static_assert(sizeof(GfxVertexStream) == 16);

// The vertex stream GPU skinning reads: its buffer, then 8 bytes the device interprets.
struct VertexStreamSource
{
    GfxBuffer* buffer;
    uint32_t stride;
    uint32_t offset;
};
static_assert(sizeof(VertexStreamSource) == 16);

enum RenderSurfaceFlags : int32_t
{
    kSurfaceCreateFailed = 0x40,
    kSurfaceDynamicallyScaled = 0x100,
    kSurfaceExcludeFromScaling = 0x1000,
    kSurfaceContentsNeverNeeded = 0x2000,
    kSurfaceFlippedOrigin = 0x8000,
};

enum RenderLoadAction : uint8_t
{
    kLoadActionLoad = 0,
    kLoadActionClear = 1,
    kLoadActionDontCare = 2,
};

enum RenderStoreAction : uint8_t
{
    kStoreActionStore = 0,
    kStoreActionResolve = 1,
    kStoreActionStoreAndResolve = 2,
    kStoreActionDontCare = 3,
};

struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t volumeDepth;
    int32_t samples;
    int32_t flags;
    int32_t dim;
    uint8_t loadAction;
    uint8_t storeAction;
    uint8_t colorSurface;
    uint8_t backBuffer;
    RenderSurfaceBase* resolveSurface;
};
static_assert(sizeof(RenderSurfaceBase) == 40 && offsetof(RenderSurfaceBase, resolveSurface) == 32);

struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;

    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* surface) : object(surface) {}
    bool IsValid() const { return object != nullptr; }
};

enum RenderTargetSetupFlags : int32_t
{
    kRenderTargetFromRenderPass = 0x20,
    kRenderTargetReadOnlyDepth = 0x40,
};

struct GfxRenderTargetSetup
{
    RenderSurfaceBase* color[8];
    RenderSurfaceBase* depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubemapFace; // -1: not a cubemap face
    int32_t depthSlice;  // -1: every slice
    int32_t flags;
    uint8_t colorLoadAction[8];
    uint8_t colorStoreAction[8];
    uint8_t depthLoadAction;
    uint8_t depthStoreAction;
};
static_assert(sizeof(GfxRenderTargetSetup) == 112);

// One colour surface (colour count 0 when null), the depth surface, mip 0, cube face -1, slice 0,
// flags and load and store actions 0.
void InitRenderTargetSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Depth slice in bits 0-19, mip level in bits 20-27, cube face in bits 28-31, each signed.
struct PackedRenderTarget
{
    static int32_t DepthSlice(int32_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word) << 12) >> 12; }
    static int32_t MipLevel(int32_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word) << 4) >> 24; }
    static int32_t CubeFace(int32_t word) { return word >> 28; }
    static int32_t Pack(int32_t depthSlice, int32_t mipLevel, int32_t cubeFace)
    {
        return static_cast<int32_t>((static_cast<uint32_t>(depthSlice) & 0xFFFFFu) |
                                    ((static_cast<uint32_t>(mipLevel) & 0xFFu) << 20) |
                                    (static_cast<uint32_t>(cubeFace) << 28));
    }
};

struct RenderPassAttachment
{
    RenderSurfaceBase* surface;
    int32_t loadAction;
    int32_t storeAction;
    // Colour: four floats. Depth: the clear depth, then the clear stencil as an int32.
    float clearValue[4];
    int32_t packedTarget;
    int32_t reserved;
};
static_assert(sizeof(RenderPassAttachment) == 40);

struct RenderPassSubPass
{
    // Its arrays own their storage by pointer, so the record moves as bytes.
    using is_trivially_relocatable = std::true_type;

    dynamic_array<int32_t> inputs;
    dynamic_array<int32_t> colors;
    uint8_t readOnlyDepth = 0;
};

struct RenderPassSetup
{
    dynamic_array<RenderPassSubPass> subPasses;
    dynamic_array<RenderPassAttachment> attachments;
    int32_t depthAttachmentIndex = -1;
};

enum GfxBufferTarget : int32_t
{
    kGfxBufferTargetVertex = 1,
    kGfxBufferTargetIndex = 2,
    kGfxBufferTargetStructured = 4,
};

struct GfxBufferDesc
{
    uint64_t size;
    int32_t target;
    int32_t dynamicUsage;
    int32_t usageMode;
    int32_t stride;
    int32_t bufferID;
    int32_t reserved;
};
static_assert(sizeof(GfxBufferDesc) == 32);

// Base of every device buffer; the device keeps each live one in its circular list.
class GfxBuffer
{
  public:
    GfxBuffer() = default;
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    GfxBuffer* m_Prev = nullptr;
    GfxBuffer* m_Next = nullptr;
};

// What a texture upload slot receives: the source data (every face, slice and level one after
// another) and its size, the size in texels, the format, the mip count and the flags.
struct TextureUploadDesc
{
    const uint8_t* data = nullptr;
    int32_t dataSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Volume depth, array slices or cubes; 1 for plain 2D textures.
    int32_t depth = 1;
    int32_t format = 0;
    int32_t mipCount = 1;
    uint32_t uploadFlags = 0;
    int32_t usage = 0;
    // 1: the data is in sRGB colour space.
    int32_t colorSpace = 0;
};

class GfxAsyncReadbackData
{
  public:
    virtual ~GfxAsyncReadbackData() = default;
    int32_t status = 2147483647;
};

// The texture-update record a plug-in fills: the device sets every field but the data.
struct VorunRenderingExtTextureUpdateParams
{
    void* texData;
    uint32_t userData;
    TextureID textureID;
    int32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t bpp;
};

// What an asynchronous readback asks for: a rectangle of one mip of a texture.
struct AsyncReadbackRequest
{
    TextureID texture;
    int32_t mipLevel;
    RectInt region;
};

using VorunRenderingEvent = void (*)(int32_t eventId);
using VorunRenderingEventAndData = void (*)(int32_t eventId, void* data);

struct SparseTextureInfo
{
    int32_t tileWidth;
    int32_t tileHeight;
};

// Frame and draw statistics. The draw part is what SaveDrawStats and RestoreDrawStats move.
struct GfxFrameDrawStats
{
    int32_t drawCalls;
    int32_t batchedDrawCalls;
    uint64_t triangles;
    uint64_t vertices;
    int32_t dynamicBatches;
    int32_t dynamicBatchedMeshes;
    uint64_t dynamicBatchedTriangles;
    uint64_t dynamicBatchedVertices;
    uint64_t dynamicBatchingTicks;
    uint64_t setPassCalls;
    // Shadow-caster draws listed by the shadow-map passes.
    uint64_t shadowCasters;
    double frameStartTime;
    float frameTime;
    float renderThreadFrameTime;
    uint8_t timingActive;
};

struct GfxFrameScreenStats
{
    int32_t width = 64;
    int32_t height = 64;
    int32_t colorBytesPerPixel = 4;
    int32_t depthBytesPerPixel = 4;
    int32_t aaBytesPerPixel = 4;
    int64_t screenBytes = 49152;
    int64_t renderTextureBytes = 0;
};

// Buffers uploaded and their bytes, of one kind of buffer data.
struct GfxBufferUploadStats
{
    int32_t count = 0;
    uint64_t bytes = 0;
};

struct GfxFrameStats
{
    GfxFrameDrawStats draw{};
    GfxFrameScreenStats screen;
    // Upload counters kept for the device back-ends.
    GfxBufferUploadStats vertexBufferUploads;
    GfxBufferUploadStats indexBufferUploads;
    uint64_t uploadedTextureBytes = 0;
    int32_t textureUploads = 0;
    // Copies of the active target into render textures this frame.
    int32_t renderTextureGrabs = 0;
    // Render-target set-ups the device switched to since it started.
    int32_t renderTargetChanges = 0;

    int32_t GetBufferUploadCount() const { return vertexBufferUploads.count + indexBufferUploads.count; }
};

// The upload of `bytes` into a buffer whose target flags are `flags`: bit 0x1 (vertex data) counts
// it among the vertex buffers, bit 0x2 (index data) among the index buffers. Shared by the devices.
inline void AddBufferMemoryStats(GfxFrameStats& stats, uint32_t flags, uint64_t bytes)
{
    if ((flags & 0x1) != 0)
    {
        ++stats.vertexBufferUploads.count;
        stats.vertexBufferUploads.bytes += bytes;
    }
    if ((flags & 0x2) != 0)
    {
        ++stats.indexBufferUploads.count;
        stats.indexBufferUploads.bytes += bytes;
    }
}
