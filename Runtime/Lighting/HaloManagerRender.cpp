// Drawing the halo list: the visible entries are copied into batches of 64, one geometry job per
// batch writes their fans into one dynamic-vertex-buffer chunk, and one draw with the halo
// material shows them all.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenVertexLayout.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr float kCentreDepthOffset = 0.333f;
// The ring's corners in fan order: L, BL, B, BR, R, TR, T, TL, as (right, up) steps.
constexpr float kRing[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
// Matches kRing entry by entry as (step + 1) / 2: the corner (-1, 0) gets (0, 0.5). Change both
// tables together.
constexpr float kRingUV[8][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}};
// The draw range's value for the chunk's 16-bit index width (no indices are written).
constexpr uint32_t kHaloRangeIndexValue = 2;

// Filled by the first RenderHalos that gets past its early checks and reused afterwards.
Material* g_HaloMaterial = nullptr;

uint8_t ToLinearByte(uint8_t value)
{
    const float linear = GammaToLinearSpace(float(value) / 255.0f);
    return NormalizedFloatToByte(linear);
}

// The basis of a world-space fan facing the camera.
void FacingBasis(const Vector3f& position, const Vector3f& cameraPosition, Vector3f& right, Vector3f& up,
                 Vector3f& forward)
{
    forward = cameraPosition - position;
    Vector3f worldUp = Vector3f::yAxis;
    // Directly above or below the halo the cross product with the y axis vanishes, so x stands in
    // as up. A camera 5 above gives forward y, right z and up x. This must be tested before
    // forward is normalised, because a zero vector is replaced by z there.
    if (Magnitude(forward) < 1e-5f || Magnitude(Cross(worldUp, forward)) < 1e-5f)
        worldUp = Vector3f::xAxis;
    forward = NormalizeSafe(forward, Vector3f::zAxis);
    right = NormalizeSafe(Cross(worldUp, forward), Vector3f::xAxis);
    // Needs no normalising, as forward and right are perpendicular unit vectors.
    up = Cross(forward, right);
}

void FillHaloVertices(const HaloEntry& entry, const HaloRenderBatch& batch, bool linear, HaloVertex* out)
{
    ColorRGBA32 color = entry.color;
    // At twice the size or further the factor would be 256, which changes nothing, so the call is
    // skipped. This also keeps a size of 0 from reaching the division: such an entry passes
    // culling only with z <= 0.
    if (entry.viewPosition.z > -2.0f * entry.size)
        color = FadeHaloColor(color, entry.viewPosition.z, entry.size);
    // Runs after the fade, so the fade scales the stored colour values. Alpha is not converted.
    if (linear)
        color = ColorRGBA32(ToLinearByte(color.r), ToLinearByte(color.g), ToLinearByte(color.b), color.a);
    const float s = entry.size;
    Vector3f centre;
    Vector3f ring[8];
    // View-space fans are drawn with an identity view matrix, world-space ones with the device's
    // own. RenderHalos must use the same choice as the batch.
    if (batch.worldSpaceGeometry)
    {
        Vector3f right, up, forward;
        FacingBasis(entry.position, batch.cameraPosition, right, up, forward);
        centre = entry.position - kCentreDepthOffset * s * forward;
        for (int i = 0; i < 8; ++i)
            ring[i] = entry.position + (kRing[i][0] * s) * right + (kRing[i][1] * s) * up;
    }
    else
    {
        const Vector3f& v = entry.viewPosition;
        centre = Vector3f(v.x, v.y, v.z + kCentreDepthOffset * s);
        for (int i = 0; i < 8; ++i)
            ring[i] = Vector3f(v.x + kRing[i][0] * s, v.y + kRing[i][1] * s, v.z);
    }
    auto put = [&](int index, const Vector3f& position, float u, float v) {
        out[index] = HaloVertex{position, color, {u, v}};
    };
    // centre, centre, then each ring point followed by the centre, the first ring point again
    // and a closing centre: a strip around the centre with degenerate triangles between.
    put(0, centre, 0.5f, 0.5f);
    // Nine turns for eight corners: the last wraps to corner 0 and closes the ring. It writes
    // indices 17 and 18, so the two closing centres land on 19 and 20 and fill kHaloVertexCount
    // exactly. The doubled centres at both ends keep neighbouring halos in one strip from being
    // joined by a visible triangle.
    for (int i = 0; i < 9; ++i)
    {
        const int r = i % 8;
        put(1 + 2 * i, centre, 0.5f, 0.5f);
        put(2 + 2 * i, ring[r], kRingUV[r][0], kRingUV[r][1]);
    }
    put(19, centre, 0.5f, 0.5f);
    put(20, centre, 0.5f, 0.5f);
}

// Tasks and batches share an index. PrepareHaloJobs records the tasks without an output address,
// and one that still has none is skipped.
void FillHaloJob(void* data, uint32_t taskIndex)
{
    const HaloJobBlock& block = *static_cast<const HaloJobBlock*>(data);
    const DynamicVBOGeometryJobTask& task = block.tasks[taskIndex];
    if (task.vertexData != nullptr)
        FillHaloBatchVertices(block.batches[taskIndex], block.linear, static_cast<HaloVertex*>(task.vertexData));
}

} // namespace

ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float viewZ, float size)
{
    // At z = -size this is floor(255 - 255 + 0.5) + 1 = 1, at -1.5 size it is 129, and at -2 size
    // it is 256.
    const float scaled = std::floor(viewZ * -255.0f / size - 255.0f + 0.5f) + 1.0f;
    const uint32_t k = SaturatingTruncate<uint32_t>(std::clamp(scaled, 1.0f, 256.0f));
    uint32_t word;
    std::memcpy(&word, &color, sizeof(word));
    // Scales two channels in one multiplication. With k at most 256 a product is at most 65280,
    // which fits in 16 bits and cannot spill into its neighbour. For k = 129 a channel of 200
    // becomes 25800 >> 8 = 100.
    const uint32_t low = ((word & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    // The other two channels are shifted down first, so their products already end in the right
    // bytes and need no shift back. Alpha fades along with the colour.
    const uint32_t high = (((word >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
    word = low | high;
    std::memcpy(&color, &word, sizeof(word));
    return color;
}

// `out` must have room for count * 21 vertices.
void FillHaloBatchVertices(const HaloRenderBatch& batch, bool linear, HaloVertex* out)
{
    for (int32_t i = 0; i < batch.count; ++i)
        FillHaloVertices(batch.entries[i], batch, linear, out + i * kHaloVertexCount);
}

HaloJobBlock* HaloManager::PrepareHaloJobs(HaloList& list, const Matrix4x4f& viewMatrix, uint32_t cullingMask,
                                           const Vector3f& cameraPosition, bool worldSpaceGeometry, bool linear)
{
    // Rounded up and taken before culling, so it is an upper bound: 65 entries reserve two batches
    // even if only one is visible.
    const size_t batchCount = (list.entries.size() + kHalosPerBatch - 1) / kHalosPerBatch;
    if (batchCount == 0)
        return nullptr;
    // Offsets are rounded up to 16 bytes to keep the arrays aligned, so 40 would become 48.
    const size_t tasksOffset = (sizeof(HaloJobBlock) + 15) / 16 * 16;
    const size_t batchesOffset = (tasksOffset + batchCount * sizeof(DynamicVBOGeometryJobTask) + 15) / 16 * 16;
    // Block, tasks and batches share one allocation, so a single free releases them. No
    // destructors run, so nothing placed here may own a resource.
    auto* memory = static_cast<uint8_t*>(
        VORUN_MALLOC_ALIGNED(kMemTempJobAlloc, batchesOffset + batchCount * sizeof(HaloRenderBatch), 16));
    auto* block = new (memory) HaloJobBlock{reinterpret_cast<DynamicVBOGeometryJobTask*>(memory + tasksOffset),
                                            reinterpret_cast<HaloRenderBatch*>(memory + batchesOffset), 0, 0, linear};
    for (size_t i = 0; i < batchCount; ++i)
    {
        HaloRenderBatch* batch = new (&block->batches[i]) HaloRenderBatch();
        batch->cameraPosition = cameraPosition;
        batch->worldSpaceGeometry = worldSpaceGeometry;
    }
    // Closes the batch being filled. Raising taskCount also makes the next batch current, because
    // the loop below fills batches[taskCount].
    auto recordTask = [block](int32_t vertices)
    {
        block->tasks[block->taskCount++] =
            DynamicVBOGeometryJobTask{nullptr, nullptr, vertices, 0, int32_t(sizeof(HaloVertex)), 2};
        block->vertexCount += vertices;
    };
    for (HaloEntry& entry : list.entries)
    {
        // An entry without a transform keeps the position it already has.
        if (entry.transform != nullptr)
            entry.position = entry.transform->GetPosition();
        entry.viewPosition = viewMatrix.MultiplyPoint3(entry.position);
        // Written as a negated comparison so that a NaN depth is culled too.
        if (!(entry.viewPosition.z <= -entry.size) || (entry.layerMask & cullingMask) == 0)
            continue;
        HaloRenderBatch& batch = block->batches[block->taskCount];
        batch.entries[batch.count++] = entry;
        if (batch.count == kHalosPerBatch)
            recordTask(kHalosPerBatch * kHaloVertexCount);
    }
    // Records the partly filled last batch. The size test must come first: when 64 of 64 entries
    // are visible, taskCount equals batchCount and batches[taskCount] lies past the end.
    if (size_t(block->taskCount) < batchCount && block->batches[block->taskCount].count > 0)
        recordTask(block->batches[block->taskCount].count * kHaloVertexCount);
    if (block->taskCount == 0)
    {
        // The caller gets null and could not release the block itself.
        FreeHaloJobs(block);
        return nullptr;
    }
    return block;
}

void HaloManager::FreeHaloJobs(void* block) { VORUN_FREE(kMemTempJobAlloc, block); }

void HaloManager::RenderHalos(HaloList* list, const CullResults* results, ShaderPassContext& passContext,
                              const Matrix4x4f& viewMatrix)
{
    // Also rules out a null list, which is dereferenced further down.
    if (!HasHalosToRender(list, results))
        return;
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return;
    settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).GetOrCreateMaterial(g_HaloMaterial, 1);
    Shader* shader = g_HaloMaterial != nullptr ? g_HaloMaterial->GetShader() : nullptr;
    if (shader == nullptr)
        return;
    const int32_t subshader = shader->GetActiveSubShaderIndex();
    RenderManager* manager = GetRenderManager();
    // Without a current Camera the halos are drawn with the origin as camera position, with no
    // layer culled and in view space.
    Camera* camera = manager != nullptr ? dynamic_cast<Camera*>(manager->GetCurrentCamera()) : nullptr;
    const Vector3f cameraPosition = camera != nullptr ? camera->GetPosition() : Vector3f::zero;
    const uint32_t cullingMask = camera != nullptr ? camera->GetCullingMask() : ~0u;
    const bool worldSpace = camera != nullptr && camera->GetStereoEnabled();

    HaloJobBlock* block = PrepareHaloJobs(*list, viewMatrix, cullingMask, cameraPosition, worldSpace,
                                          GetActiveColorSpace() == kLinearColorSpace);
    if (block == nullptr)
        return;

    // The jobs' free function may release the block before the draw.
    const uint32_t vertexCount = uint32_t(block->vertexCount);
    GfxDevice& device = GetGfxDevice();
    DynamicVBOChunkHandle chunk;
    // From here on the block belongs to the jobs and their free function, so do not read or free
    // it below.
    device.ScheduleDynamicVBOGeometryJobs(&FillHaloJob, &HaloManager::FreeHaloJobs, nullptr, block, block->taskCount,
                                          kPrimitiveTriangleStrip, &chunk);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // View-space vertices already include the view transform, so the device must not apply it
    // again. World-space fans keep the device's view matrix.
    if (!worldSpace)
        device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    g_HaloMaterial->SetPass(0, passContext, subshader);
    // The jobs write the vertices the draw reads, so they must have finished before DrawChunk.
    device.EndAllGeometryJobs();
    // One range covers the vertices of all batches, so 70 visible halos make two tasks but one
    // draw of 1470 vertices.
    const DynamicVBOChunkRange range{sizeof(HaloVertex), 0, vertexCount, kHaloRangeIndexValue, 0, 0};
    device.GetCachedDynamicVBO().DrawChunk(chunk, device.GetVertexDeclarationFromCache(MakePositionColorUVLayout(), 1),
                                           &range, 1);
    // Restores the view matrix under the same condition that replaced it, so that later draws see
    // the caller's matrices.
    if (!worldSpace)
        device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
