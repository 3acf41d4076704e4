/*
 * Writes small pieces of per-draw device state for render loops: built-in shader values, stencil
 * states, lightmap scale-offsets and quads that carry camera rays. Built-in values go into the
 * device's parameter block, which is then marked as changed. LightmapScaleOffsetState can also put
 * them into the batcher's pending properties, and needs Init to give it batcher and block before
 * the first Apply. DrawFullScreenQuadWithRays chooses between one quad and one per eye, and
 * DrawQuadForEye draws both kinds.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
// A scale of (1, 1) in xy and an offset of (0, 0) in zw leave lightmap coordinates as they are.
const Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);

// Indices of the built-ins looked up by name. Those who write through them test for a negative
// index first, as it must not reach the vectors array.
struct DrawHelperBuiltins
{
    int32_t worldTransformParams = BuiltinVectorIndex("vorun_WorldTransformParams");
    int32_t lightmapST = BuiltinVectorIndex("vorun_LightmapST");
    int32_t dynamicLightmapST = BuiltinVectorIndex("vorun_DynamicLightmapST");
};

const DrawHelperBuiltins& GetDrawHelperBuiltins()
{
    // Built on the first call, so the lookups by name run once; other threads arriving meanwhile
    // wait for it to finish.
    static const DrawHelperBuiltins builtins;
    return builtins;
}

// An eye of 0 or 1 draws for that eye of a stereo pair; 2 stands for a plain quad, which leaves
// the matrices and the eye mask alone and so draws with whatever the device has set.
void DrawQuadForEye(GfxDevice& device, Camera& camera, int32_t passResult, const Rectf& rect, float depth, int32_t eye)
{
    const int32_t savedEyeMask = device.GetStereoEyeMask();
    Vector3f rays[4];
    if (eye == 2)
    {
        rays[0] = camera.ViewportToCameraPoint(Vector3f(rect.x, rect.y, depth));
        rays[1] = camera.ViewportToCameraPoint(Vector3f(rect.x, rect.y + rect.height, depth));
        rays[2] = camera.ViewportToCameraPoint(Vector3f(rect.x + rect.width, rect.y + rect.height, depth));
        rays[3] = camera.ViewportToCameraPoint(Vector3f(rect.x + rect.width, rect.y, depth));
    }
    else
    {
        device.SaveStereoMatrices();
        // One bit per eye: eye 1 gives mask 2, so the quad goes to that eye alone.
        device.SetStereoEyeMask(1 << eye);
        Matrix4x4f ortho;
        // Maps 0..1 to the full view, so viewport coordinates can serve directly as vertex
        // positions.
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetStereoMatrix(eye, kShaderMatProj, ortho);
        device.SetStereoMatrix(eye, kShaderMatView, Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        camera.CalculateFrustumCorners(rect, depth, eye, rays);
    }
    // The corners must run in the same order as the rays, including those from
    // CalculateFrustumCorners; otherwise a vertex would carry the ray of another corner.
    const float corners[4][2] = {{rect.x, rect.y},
                                 {rect.x, rect.y + rect.height},
                                 {rect.x + rect.width, rect.y + rect.height},
                                 {rect.x + rect.width, rect.y}};
    device.ImmediateBegin(kPrimitiveQuads, uint32_t(passResult));
    for (int32_t i = 0; i < 4; ++i)
    {
        // The normal carries the camera ray, not a surface direction. It is set before the vertex
        // it belongs to.
        device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEnd();
    if (eye != 2)
    {
        device.RestoreStereoMatrices();
        device.SetStereoEyeMask(savedEyeMask);
    }
}
} // namespace

void SetWorldTransformSign(GfxDevice& device, bool negative)
{
    const int32_t index = GetDrawHelperBuiltins().worldTransformParams;
    BuiltinParamValues& block = device.GetBuiltinParamValuesForWrite();
    // Only w changes; the other three components keep what they held.
    if (index >= 0)
        block.vectors[index].w = negative ? -1.0f : 1.0f;
    block.changed = 1;
}

void SetBuiltinVectorByName(GfxDevice& device, const char* name, const Vector4f& value)
{
    int32_t index = -1;
    // An unknown name leaves before the block is fetched, so its changed mark stays as it was.
    if (!FindBuiltinVector(name, index))
        return;
    BuiltinParamValues& values = device.GetBuiltinParamValuesForWrite();
    values.vectors[index] = value;
    values.changed = 1;
}

void SetBuiltinMatrixByName(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int32_t index = -1;
    if (!FindBuiltinMatrix(name, index))
        return;
    BuiltinParamValues& values = device.GetBuiltinParamValuesForWrite();
    values.matrices[index] = value;
    values.changed = 1;
}

GfxStencilState MakeTwoSidedStencilState(uint8_t readMask, uint8_t writeMask, uint8_t compare, uint8_t pass,
                                         uint8_t fail, uint8_t depthFail)
{
    GfxStencilState state{};
    state.stencilEnable = 1;
    state.readMask = readMask;
    state.writeMask = writeMask;
    state.stencilFuncFront = state.stencilFuncBack = compare;
    state.stencilPassOpFront = state.stencilPassOpBack = pass;
    state.stencilFailOpFront = state.stencilFailOpBack = fail;
    state.stencilZFailOpFront = state.stencilZFailOpBack = depthFail;
    return state;
}

void SetLightmapScaleOffsets(BuiltinParamValues& block, const Vector4f& st, const Vector4f& dynamicST)
{
    const DrawHelperBuiltins& builtins = GetDrawHelperBuiltins();
    if (builtins.lightmapST >= 0)
        block.vectors[builtins.lightmapST] = st;
    if (builtins.dynamicLightmapST >= 0)
        block.vectors[builtins.dynamicLightmapST] = dynamicST;
    block.changed = 1;
}

void LightmapScaleOffsetState::Init(RenderNodeBatcher* owner, BuiltinParamValues* deviceBlock, void* data)
{
    batcher = owner;
    block = deviceBlock;
    spare = data;
    defaultsCurrent = true;
    // Makes the flag above true of the block from the start. The batcher's pending properties are
    // not touched here.
    SetLightmapScaleOffsets(*block, kDefaultScaleOffset, kDefaultScaleOffset);
}

// One lightmap of either kind is enough: index 0 with a realtime index of 0xFFFF counts as
// lightmapped. Such a node is written each time, without comparing it to the last one. The first
// node after it that needs the defaults writes them, and further ones write nothing.
void LightmapScaleOffsetState::Apply(const RenderNode& node)
{
    const bool lightmapped =
        node.lightmapIndex < kFirstReservedLightmapIndex || node.realtimeLightmapIndex < kFirstReservedLightmapIndex;
    if (lightmapped && node.staticBatchSubMeshCount == 0)
    {
        Write(node.lightmapScaleOffset, node.realtimeLightmapScaleOffset);
        defaultsCurrent = false;
        return;
    }
    if (!defaultsCurrent)
        Write(kDefaultScaleOffset, kDefaultScaleOffset);
    defaultsCurrent = true;
}

void LightmapScaleOffsetState::Write(const Vector4f& lightmapST, const Vector4f& dynamicLightmapST)
{
    const DrawHelperBuiltins& builtins = GetDrawHelperBuiltins();
    const uint32_t perInstance = (1u << kInstancingBuiltinLightmapST) | (1u << kInstancingBuiltinDynamicLightmapST);
    const bool inInstances = (batcher->GetInstancedBuiltins() & perInstance) != 0;
    // Draws already queued must go out with the old scale-offsets, so the flush has to come before
    // the block changes.
    if (!inInstances)
        batcher->Flush();
    SetLightmapScaleOffsets(*block, lightmapST, dynamicLightmapST);
    // An instanced batch that carries either scale-offset takes it per instance, so the block is
    // enough and the batch can stay pending.
    if (inInstances)
        return;
    // Fetched after the flush, so these values belong to the draws that follow and not to those
    // just sent.
    DynamicPropertySheet& sheet = batcher->GetPendingProperties();
    if (builtins.lightmapST >= 0)
        sheet.SetVector(BuiltinPropertyName(FastPropertyName::kBuiltinVectorTag, builtins.lightmapST), lightmapST);
    if (builtins.dynamicLightmapST >= 0)
        sheet.SetVector(BuiltinPropertyName(FastPropertyName::kBuiltinVectorTag, builtins.dynamicLightmapST),
                        dynamicLightmapST);
}

void DrawFullScreenQuadWithRays(GfxDevice& device, Camera& camera, int32_t passResult, const Rectf& rect, float depth)
{
    if (device.GetSinglePassStereo() != 0)
    {
        DrawQuadForEye(device, camera, passResult, rect, depth, 0);
        DrawQuadForEye(device, camera, passResult, rect, depth, 1);
        return;
    }
    DrawQuadForEye(device, camera, passResult, rect, depth, 2);
}
