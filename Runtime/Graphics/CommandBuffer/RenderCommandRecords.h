/*
 * Defines the ids and in-memory shapes of the rendering commands, plus the lookup that lets a
 * reader step through a stream of them. A reader takes the id, fetches its layout, aligns to the
 * record and skips its size together with the counted tail, if the kind has one. Field order and
 * width therefore are the stream format. The asserts pin the sizes of the larger records, and the
 * table in the matching source file must stay in step with the enum.
 */
#pragma once
// The argument records of the rendering command stream: one fixed layout per command kind, stored
// right after the kind's 4-byte id, 4-byte aligned or 8-aligned for the records that hold
// pointers. Kinds 6 and 30-32 carry a counted tail of values after their record. Plain data.
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>

// Ids are dense from 0 because they index kRenderCommandLayouts directly. The fixed int32_t base
// keeps an id at 4 bytes, and kRenderCommandCount must stay one above the last kind.
enum RenderCommandType : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandDrawMeshInstanced = 4,
    kRenderCommandDrawMeshInstancedIndirect = 5,
    kRenderCommandSetComputeValue = 6,
    kRenderCommandSetComputeTexture = 7,
    kRenderCommandSetComputeBuffer = 8,
    kRenderCommandDispatchCompute = 9,
    kRenderCommandCopyBufferCounter = 10,
    kRenderCommandSetRenderTarget = 11,
    kRenderCommandSetRenderTargets = 12,
    kRenderCommandSetRandomWriteTexture = 13,
    kRenderCommandSetRandomWriteBuffer = 14,
    kRenderCommandClearRandomWriteTargets = 15,
    kRenderCommandSetViewport = 16,
    kRenderCommandEnableScissor = 17,
    kRenderCommandDisableScissor = 18,
    kRenderCommandCopyTexture = 19,
    kRenderCommandConvertTexture = 20,
    kRenderCommandBlit = 21,
    kRenderCommandClearRenderTarget = 22,
    kRenderCommandGetTemporaryRT = 23,
    kRenderCommandReleaseTemporaryRT = 24,
    kRenderCommandSetGlobalFloat = 25,
    kRenderCommandSetGlobalVector = 26,
    kRenderCommandSetGlobalMatrix = 27,
    kRenderCommandSetGlobalTexture = 28,
    kRenderCommandSetGlobalBuffer = 29,
    kRenderCommandSetGlobalFloatArray = 30,
    kRenderCommandSetGlobalVectorArray = 31,
    kRenderCommandSetGlobalMatrixArray = 32,
    kRenderCommandSetShaderKeyword = 33,
    kRenderCommandSetViewProjectionMatrices = 34,
    kRenderCommandSetGlobalDepthBias = 35,
    kRenderCommandSetShadowSamplingMode = 36,
    kRenderCommandIssuePluginEvent = 37,
    kRenderCommandBeginSample = 38,
    kRenderCommandEndSample = 39,
    kRenderCommandSignalFence = 40,
    kRenderCommandWaitOnFence = 41,
    kRenderCommandGenerateMips = 42,
    kRenderCommandIssuePluginEventAndData = 43,
    kRenderCommandIssuePluginCustomBlit = 44,
    kRenderCommandIssuePluginTextureUpdate = 45,
    kRenderCommandCount = 46,
};

// A render-target identifier as most records hold it; the table index comes beside it.
struct RenderCommandTarget
{
    int32_t type;
    int32_t nameID;
};

// Carries the instance id inside the target, so it takes 12 bytes where RenderCommandTarget takes
// 8.
struct RenderCommandFullTarget
{
    int32_t type;
    int32_t nameID;
    int32_t instanceID;
};

struct RenderCommandDrawRenderer
{
    int32_t materialIndex;
    // Two 16-bit fields share one 4-byte word, which keeps the record at 4 + 2 + 2 + 4 = 12 bytes.
    // Values must fit in -32768..32767.
    int16_t subMesh;
    int16_t pass;
    int32_t entryIndex;
};
// The matrix takes 64 bytes and the remaining fields 16, giving the asserted 80 without padding.
struct RenderCommandDrawMesh
{
    Matrix4x4f matrix;
    int32_t materialIndex;
    int16_t subMesh;
    int16_t pass;
    int32_t sheetIndex;
    int32_t entryIndex;
};
struct RenderCommandDrawProcedural
{
    Matrix4x4f matrix;
    int32_t materialIndex;
    // A full 32-bit value here, unlike the 16-bit pass of the mesh records, since there is no
    // subMesh to share the word with.
    int32_t pass;
    int32_t topology;
    int32_t vertexCount;
    int32_t instanceCount;
    int32_t sheetIndex;
};
// Same 88 bytes as the direct form: argumentBuffer and argumentOffset stand where vertexCount and
// instanceCount are, so the two records must not be read as each other.
struct RenderCommandDrawProceduralIndirect
{
    Matrix4x4f matrix;
    int32_t materialIndex;
    int32_t pass;
    int32_t topology;
    int32_t argumentBuffer;
    int32_t argumentOffset;
    int32_t sheetIndex;
};
// Holds no matrix and no instance count, so neither can be taken from this record alone.
struct RenderCommandDrawMeshInstanced
{
    int32_t materialIndex;
    int16_t subMesh;
    int16_t pass;
    int32_t sheetIndex;
    int32_t entryIndex;
};
struct RenderCommandDrawMeshInstancedIndirect
{
    int32_t materialIndex;
    int16_t subMesh;
    int16_t pass;
    int32_t argumentBuffer;
    int32_t argumentOffset;
    int32_t sheetIndex;
    int32_t entryIndex;
};
// Followed by byteCount bytes.
struct RenderCommandSetComputeValue
{
    int32_t computeShader;
    int32_t nameID;
    // Read through tailCountOffset as the tail's element count, with elements of one byte. A value
    // of 16 makes record and tail 12 + 16 = 28 bytes.
    int32_t byteCount;
};
struct RenderCommandSetComputeTexture
{
    int32_t computeShader;
    int32_t kernel;
    int32_t nameID;
    int32_t texture;
    int32_t targetType;
    int32_t targetNameID;
};
struct RenderCommandSetComputeBuffer
{
    int32_t computeShader;
    int32_t kernel;
    int32_t nameID;
    int32_t buffer;
};
// Has room for both direct group counts and an indirect buffer with its offset, so its size is 28
// bytes whichever form is recorded.
struct RenderCommandDispatchCompute
{
    int32_t computeShader;
    int32_t kernel;
    int32_t groupsX;
    int32_t groupsY;
    int32_t groupsZ;
    int32_t indirectBuffer;
    int32_t indirectOffset;
};
// The pointers force 8-byte alignment: 8 + 8 + 4 = 20 bytes of fields are padded to 24.
struct RenderCommandCopyBufferCounter
{
    void* source;
    void* destination;
    int32_t destinationOffset;
};
struct RenderCommandSetRenderTarget
{
    int32_t targetIndex;
    RenderCommandTarget target;
    int32_t mipLevel;
    int32_t cubeFace;
    int32_t depthSlice;
};
// Colour target i is spread over colorIndices[i], colorTypes[i] and colorNameIDs[i]. All eight
// places are stored whatever colorCount says, so the size stays 4 + 96 + 24 = 124 bytes;
// colorCount must not exceed 8.
struct RenderCommandSetRenderTargets
{
    int32_t colorCount;
    int32_t colorIndices[8];
    int32_t colorTypes[8];
    int32_t colorNameIDs[8];
    int32_t depthIndex;
    int32_t depthType;
    int32_t depthNameID;
    int32_t mipLevel;
    int32_t cubeFace;
    int32_t depthSlice;
};
struct RenderCommandSetRandomWriteTexture
{
    int32_t slot;
    int32_t targetIndex;
};
struct RenderCommandSetRandomWriteBuffer
{
    int32_t slot;
    // Three padding bytes follow, which bring the pointer to offset 8.
    uint8_t keepCounter;
    void* buffer;
};
struct RenderCommandRect
{
    int32_t x, y, width, height;
};
// Only the source has a width and height; the destination gives just a position, so one extent
// serves both sides.
struct RenderCommandCopyTexture
{
    int32_t sourceIndex;
    RenderCommandTarget source;
    int32_t sourceElement, sourceMip, sourceX, sourceY, sourceWidth, sourceHeight;
    int32_t destinationIndex;
    RenderCommandTarget destination;
    int32_t destinationElement, destinationMip, destinationX, destinationY;
    int32_t mode;
};
struct RenderCommandConvertTexture
{
    int32_t sourceIndex;
    int32_t sourceElement;
    int32_t destinationIndex;
    int32_t destinationElement;
};
struct RenderCommandBlit
{
    int32_t sourceIndex;
    RenderCommandTarget source;
    int32_t destinationIndex;
    RenderCommandTarget destination;
    int32_t materialIndex;
    // Two padding bytes follow this field and put scaleX at offset 32, which an assert below
    // checks.
    int16_t pass;
    float scaleX, scaleY;
    float offsetX, offsetY;
};
struct RenderCommandClearRenderTarget
{
    float color[4];
    uint32_t clearFlags;
    float depth;
    int32_t stencil;
};
struct RenderCommandGetTemporaryRT
{
    int32_t nameID;
    // Embedded by value, so a change in the size of RenderTextureDesc changes this record and
    // trips the 60-byte assert below.
    RenderTextureDesc desc;
    int32_t filterMode;
    uint8_t useDeviceStereo;
};
struct RenderCommandNameID
{
    int32_t nameID;
};
struct RenderCommandSetGlobalFloat
{
    int32_t nameID;
    float value;
};
struct RenderCommandSetGlobalVector
{
    int32_t nameID;
    Vector4f value;
};
struct RenderCommandSetGlobalMatrix
{
    int32_t nameID;
    Matrix4x4f value;
};
struct RenderCommandSetGlobalTexture
{
    int32_t nameID;
    int32_t textureIndex;
    RenderCommandTarget target;
};
struct RenderCommandSetGlobalBuffer
{
    int32_t nameID;
    int32_t buffer;
};
// Followed by count values of the kind's element (float, Vector4f, Matrix4x4f).
struct RenderCommandSetGlobalArray
{
    int32_t nameID;
    // Counts elements, not bytes. Three floats make 8 + 3 * 4 = 20 bytes with the record, two
    // matrices 8 + 2 * 64 = 136.
    int32_t count;
};
struct RenderCommandSetShaderKeyword
{
    int32_t keyword;
    uint8_t enable;
};
// Both matrices are stored whatever the flags say: 128 bytes, two flag bytes and two of padding
// make 132.
struct RenderCommandSetViewProjection
{
    Matrix4x4f projection;
    Matrix4x4f view;
    uint8_t setProjection;
    uint8_t setView;
};
struct RenderCommandSetGlobalDepthBias
{
    float bias;
    float slopeBias;
};
struct RenderCommandSetShadowSamplingMode
{
    int32_t targetIndex;
    RenderCommandTarget target;
    int32_t mode;
};
struct RenderCommandPluginEvent
{
    void* callback;
    int32_t eventID;
};
// Shared by the begin and end sample kinds; only the id tells them apart.
struct RenderCommandMarker
{
    void* marker;
};
// Shared by the signal and wait kinds, so the id decides what is done with the fence.
struct RenderCommandFence
{
    void* fence;
    int32_t stage;
};
struct RenderCommandGenerateMips
{
    int32_t renderTexture;
};
// The int between two pointers is followed by 4 padding bytes, so data sits at offset 16 and the
// record takes 24 bytes.
struct RenderCommandPluginEventAndData
{
    void* callback;
    int32_t eventID;
    void* data;
};
// The fields add up to 8 + 4 + 12 + 12 + 4 + 4 = 44 bytes, rounded up to 48 by the pointer's
// alignment.
struct RenderCommandPluginCustomBlit
{
    void* callback;
    int32_t command;
    RenderCommandFullTarget source;
    RenderCommandFullTarget destination;
    int32_t firstArgument;
    int32_t secondArgument;
};
struct RenderCommandPluginTextureUpdate
{
    void* callback;
    int32_t textureID;
    int32_t userData;
};

// What a plug-in's custom blit callback receives as its data (event id 6): the source's device
// texture id (0 for none), the destination's colour surface (null for none), the command and its
// two arguments.
struct RenderCommandCustomBlitParams
{
    int32_t sourceTextureID;
    void* destinationColor;
    int32_t command;
    int32_t firstArgument;
    int32_t secondArgument;
};
// This layout is shared with plug-in code built separately, so fields can't be moved or resized
// freely. The numbers hold only with 8-byte pointers: the pointer starts at 8, command at 16, and
// 28 bytes round up to 32.
static_assert(sizeof(RenderCommandCustomBlitParams) == 32 && offsetof(RenderCommandCustomBlitParams, command) == 16);

// These checks turn an accidental change of field, packing or member type into a build error
// instead of a misread stream. A deliberate change must update the numbers along with whatever
// writes and reads the record.
static_assert(sizeof(RenderCommandDrawRenderer) == 12 && sizeof(RenderCommandDrawMesh) == 80);
static_assert(sizeof(RenderCommandDrawProcedural) == 88 && sizeof(RenderCommandDrawProceduralIndirect) == 88);
static_assert(sizeof(RenderCommandSetRenderTarget) == 24 && sizeof(RenderCommandSetRenderTargets) == 124);
static_assert(sizeof(RenderCommandBlit) == 48 && offsetof(RenderCommandBlit, scaleX) == 32);
static_assert(sizeof(RenderCommandClearRenderTarget) == 28 && sizeof(RenderCommandGetTemporaryRT) == 60);
static_assert(sizeof(RenderCommandCopyTexture) == 68 && sizeof(RenderCommandSetViewProjection) == 132);
static_assert(sizeof(RenderCommandPluginCustomBlit) == 48 && alignof(RenderCommandPluginCustomBlit) == 8);

// All that is needed to step over a command without knowing its type.
struct RenderCommandLayout
{
    // Bytes of the record alone, without the id before it or the tail after it; 0 for kinds with
    // no arguments.
    uint32_t size;
    uint32_t alignment;
    // Bytes of one element of the counted tail (0: no tail); its count is the record's int32 at
    // tailCountOffset.
    uint32_t tailElementSize;
    // Means something only when tailElementSize is not 0; kinds without a tail also hold 0 here,
    // which would otherwise point at their first field.
    uint32_t tailCountOffset;
};

// The layout of each kind, by id (0..kRenderCommandCount-1); read per executed command, so inline.
extern const RenderCommandLayout kRenderCommandLayouts[kRenderCommandCount];
// Does no range check: an id below 0 or from 46 up reads outside the table, so the caller must
// have a valid id.
inline const RenderCommandLayout& GetRenderCommandLayout(int32_t command) { return kRenderCommandLayouts[command]; }
// Kinds fit for an asynchronous compute queue.
bool IsRenderCommandAsyncComputeFit(int32_t command);
