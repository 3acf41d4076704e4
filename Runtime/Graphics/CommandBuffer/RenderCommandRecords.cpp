/*
 * Builds the constant table that gives, for a command id, the byte size and alignment of its
 * record and how to size a variable tail. A second function sorts ids by whether they may run on
 * an asynchronous compute queue. Both depend on the numeric ids of RenderCommandType, so a change
 * to that enum must be carried through here too.
 */
#include "Runtime/Graphics/CommandBuffer/RenderCommandRecords.h"

#include <iterator>

namespace
{
// Reduces the record's alignment to the two steps the stream uses: 8 when the type needs 8 or
// more, as a pointer does, otherwise 4. The zero tail fields mark a record without a tail.
template <typename Record> constexpr RenderCommandLayout Fixed()
{
    return {uint32_t(sizeof(Record)), alignof(Record) >= 8 ? 8u : 4u, 0, 0};
}
// For kinds whose id says everything: no record bytes follow it.
constexpr RenderCommandLayout kEmpty = {0, 4, 0, 0};
} // namespace

// Rows are found by position, so row n must describe the kind with id n; inserting one in the
// middle shifts the layouts of all later kinds. Related kinds can share a record, as 16 and 17 do.
const RenderCommandLayout kRenderCommandLayouts[kRenderCommandCount] = {
    Fixed<RenderCommandDrawRenderer>(),
    Fixed<RenderCommandDrawMesh>(),
    Fixed<RenderCommandDrawProcedural>(),
    Fixed<RenderCommandDrawProceduralIndirect>(),
    Fixed<RenderCommandDrawMeshInstanced>(),
    Fixed<RenderCommandDrawMeshInstancedIndirect>(),
    {sizeof(RenderCommandSetComputeValue), 4, 1, offsetof(RenderCommandSetComputeValue, byteCount)},
    Fixed<RenderCommandSetComputeTexture>(),
    Fixed<RenderCommandSetComputeBuffer>(),
    Fixed<RenderCommandDispatchCompute>(),
    Fixed<RenderCommandCopyBufferCounter>(),
    Fixed<RenderCommandSetRenderTarget>(),
    Fixed<RenderCommandSetRenderTargets>(),
    Fixed<RenderCommandSetRandomWriteTexture>(),
    Fixed<RenderCommandSetRandomWriteBuffer>(),
    kEmpty,
    Fixed<RenderCommandRect>(),
    Fixed<RenderCommandRect>(),
    kEmpty,
    Fixed<RenderCommandCopyTexture>(),
    Fixed<RenderCommandConvertTexture>(),
    Fixed<RenderCommandBlit>(),
    Fixed<RenderCommandClearRenderTarget>(),
    Fixed<RenderCommandGetTemporaryRT>(),
    Fixed<RenderCommandNameID>(),
    Fixed<RenderCommandSetGlobalFloat>(),
    Fixed<RenderCommandSetGlobalVector>(),
    Fixed<RenderCommandSetGlobalMatrix>(),
    Fixed<RenderCommandSetGlobalTexture>(),
    Fixed<RenderCommandSetGlobalBuffer>(),
    {sizeof(RenderCommandSetGlobalArray), 4, sizeof(float), offsetof(RenderCommandSetGlobalArray, count)},
    {sizeof(RenderCommandSetGlobalArray), 4, sizeof(Vector4f), offsetof(RenderCommandSetGlobalArray, count)},
    {sizeof(RenderCommandSetGlobalArray), 4, sizeof(Matrix4x4f), offsetof(RenderCommandSetGlobalArray, count)},
    Fixed<RenderCommandSetShaderKeyword>(),
    Fixed<RenderCommandSetViewProjection>(),
    Fixed<RenderCommandSetGlobalDepthBias>(),
    Fixed<RenderCommandSetShadowSamplingMode>(),
    Fixed<RenderCommandPluginEvent>(),
    Fixed<RenderCommandMarker>(),
    Fixed<RenderCommandMarker>(),
    Fixed<RenderCommandFence>(),
    Fixed<RenderCommandFence>(),
    Fixed<RenderCommandGenerateMips>(),
    Fixed<RenderCommandPluginEventAndData>(),
    Fixed<RenderCommandPluginCustomBlit>(),
    Fixed<RenderCommandPluginTextureUpdate>(),
};
static_assert(std::size(kRenderCommandLayouts) == kRenderCommandCount);

// An allow-list: ids outside it, including out-of-range ones, give false. Drawing and
// render-target kinds are left out, and 37 is accepted while the other plug-in kinds 43 to 45 are
// not.
bool IsRenderCommandAsyncComputeFit(int32_t command)
{
    switch (command)
    {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 19:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41: return true;
    default: return false;
    }
}
