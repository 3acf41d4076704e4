// A canvas's built runs on their way to the screen: queued as batch renderers for cameras, or
// drawn directly as an overlay. Main thread.
#include "Modules/UI/Canvas/Canvas.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene/CanvasBatchIntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>

namespace UI
{
namespace
{
// Shader keyword that DrawRun switches on a material to match what the run needs, then puts back.
constexpr char kClipRectKeyword[] = "VORUN_UI_CLIP_RECT";
// Canvas indices are 16-bit; declarations of canvas geometry live in the device's cache 2.
constexpr uint32_t kCanvasIndexStride = 2;
constexpr int kCanvasDeclarationCache = 2;
// Fills bits 44 to 63 and leaves the rest zero, so the layer (bits 16 to 31) and the order (bits 0
// to 15) can be OR-ed in without overlapping it.
constexpr uint64_t kCanvasSortingHighBits = 0xFFFFF00000000000ull;

// Takes the transform of the root canvas, not of the canvas passed in, so a nested canvas is drawn
// with the same matrix as its root. Without a game object or transform the result is the identity.
Matrix4x4f RootToWorld(const Canvas& canvas)
{
    const GameObject* gameObject = canvas.GetRootCanvas().GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (transform == nullptr)
        return Matrix4x4f::identity;
    return transform->GetLocalToWorldMatrix();
}

// Empty means that on every axis the minimum is still +infinity or the maximum still -infinity.
// One axis with neither is enough to count as not empty.
bool IsEmptyBounds(const MinMaxAABB& bounds)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(bounds.GetMin()[axis] == INFINITY || bounds.GetMax()[axis] == -INFINITY))
            return false;
    }
    return true;
}

// Gives null for id 0, for an id that no longer resolves and for an object of another type, so the
// cast is made on real materials only.
Material* ResolveMaterial(uint32_t id)
{
    Object* object = id == 0 ? nullptr : ResolvePPtr(InstanceID(id));
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// Shifts a signed 16-bit value so that unsigned comparison keeps its order: -3 becomes 0x7FFD, 0
// becomes 0x8000 and 5 becomes 0x8005. The order holds for -32768 to 32767; the mask wraps values
// beyond that.
uint16_t OffsetSortingValue(int32_t value) { return uint16_t(uint32_t(value + 0x8000) & 0xFFFFu); }
} // namespace

// Joins the bounds of this canvas's batches with those of its nested canvases, recursively, and
// caches the result until m_BoundsStale is set again. The returned reference is to the cached
// member, so a later recalculation changes what it shows.
const MinMaxAABB& Canvas::GetGeometryBounds()
{
    if (m_BoundsStale == 0)
        return m_GeometryBounds;
    // The batch output has to be complete before its bounds are read.
    WaitForBatches();
    MinMaxAABB bounds = m_BatchOutput.GetBounds();
    for (Canvas* nested : m_NestedCanvases)
    {
        const MinMaxAABB& inner = nested->GetGeometryBounds();
        bounds.m_Min = Min(bounds.m_Min, inner.m_Min);
        bounds.m_Max = Max(bounds.m_Max, inner.m_Max);
    }
    m_GeometryBounds = bounds;
    m_BoundsStale = 0;
    return m_GeometryBounds;
}

// One batch with a non-zero _UseClipRect float makes the whole run count as clipped, since the
// keyword is set per run. Batches without a sheet, or whose sheet lacks the float, count as not
// clipped.
bool Canvas::RunUsesClipRect(const CanvasDrawRun& run) const
{
    static const FastPropertyName useClipRect("_UseClipRect");
    const dynamic_array<CanvasBatch>& batches = m_BatchOutput.GetBatches();
    // The second condition stops at the end of the batch array even if the run's range reaches
    // past it.
    for (uint32_t b = run.firstBatch; b < run.firstBatch + run.batchCount && b < batches.size(); ++b)
    {
        const ShaderPropertySheet* sheet = batches[b].sheet;
        if (sheet == nullptr)
            continue;
        const int32_t index = sheet->FindFloat(useClipRect);
        if (index >= 0 && sheet->GetFloat(index) != 0.0f)
            return true;
    }
    return false;
}

// Walks the runs in drawing order, queueing a renderer for each run of its own and recursing where
// a nested canvas takes its turn. The counter is shared by reference with the nested canvases, so
// the numbers keep rising across the whole tree.
void Canvas::Emit(Camera& camera, uint32_t& counter, bool forced)
{
    WaitForBatches();
    // Unforced emission skips cameras that are not registered with the manager; a forced call, as
    // for an on-demand render, goes ahead.
    if (!forced && !camera.IsManagerRegistered())
        return;
    const GameObject* gameObject = GetGameObjectPtr();
    const int32_t layer = gameObject != nullptr ? int32_t(gameObject->GetLayer()) : 0;
    const Matrix4x4f rootToWorld = RootToWorld(*this);
    const dynamic_array<CanvasDrawRun>& runs = m_BatchOutput.GetRuns();
    size_t nextNested = 0;
    for (const CanvasDrawRun& run : runs)
    {
        // Such a run has no geometry to draw here: it marks where the next nested canvas belongs.
        // Markers and m_NestedCanvases are matched by position, so both must be in the same order.
        if (run.nestedCanvas != 0)
        {
            if (nextNested < m_NestedCanvases.size())
                m_NestedCanvases[nextNested++]->Emit(camera, counter, forced);
            continue;
        }
        // Raised before use, so the first run of a pass gets 1.
        ++counter;
        EmitRun(run, rootToWorld, layer, &camera, counter);
    }
    // Without runs there are no markers either, and the nested canvases would otherwise never be
    // reached.
    if (runs.empty())
    {
        for (Canvas* nested : m_NestedCanvases)
            nested->Emit(camera, counter, forced);
    }
}

void Canvas::EmitRun(const CanvasDrawRun& run, const Matrix4x4f& rootToWorld, int32_t layer, Camera* camera,
                     uint32_t counter)
{
    Canvas& sortingRoot = GetSortingRoot();
    // Every run under one sorting root gets that root's full bounds, not the bounds of its own
    // batches.
    const MinMaxAABB bounds = sortingRoot.GetGeometryBounds();
    CanvasMeshBuffers* buffers = m_BatchOutput.GetGeometryBuffers();
    if (IsEmptyBounds(bounds) || buffers == nullptr)
        return;
    CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
        m_BatchUsers, *buffers, int32_t(m_BatchOutput.GetChannelMask()), rootToWorld, uint16_t(counter),
        AABB(bounds.GetCenter(), bounds.GetExtent()), InstanceID(run.materialID), layer,
        camera != nullptr ? camera->GetInstanceID() : kInstanceIDNone, RunUsesClipRect(run));
    if (renderer == nullptr)
        return;
    // Layer value 1 and order 2 give 0xFFFFF00080018002: the layer sits above the order, so the
    // order decides only between equal layers.
    const uint64_t key = kCanvasSortingHighBits |
                         (uint64_t(OffsetSortingValue(sortingRoot.GetSortingLayerValue())) << 16) |
                         uint64_t(OffsetSortingValue(sortingRoot.GetSortingOrder()));
    renderer->SetSortingData(key);
    const dynamic_array<CanvasBatch>& batches = m_BatchOutput.GetBatches();
    for (uint32_t b = run.firstBatch; b < run.firstBatch + run.batchCount && b < batches.size(); ++b)
        renderer->AddSubBatch(batches[b].range, batches[b].sheet);
}

// Follows the same walk as Emit, but draws at once instead of queueing, so the order of the runs
// is the order on screen.
void Canvas::DrawOverlay()
{
    WaitForBatches();
    const dynamic_array<CanvasDrawRun>& runs = m_BatchOutput.GetRuns();
    size_t nextNested = 0;
    for (const CanvasDrawRun& run : runs)
    {
        if (run.nestedCanvas != 0)
        {
            if (nextNested < m_NestedCanvases.size())
                m_NestedCanvases[nextNested++]->DrawOverlay();
            continue;
        }
        // Set again for each run, because a nested canvas drawn in between sets matrices of its
        // own.
        SetOverlayMatrices();
        if (m_BatchOutput.GetGeometryBuffers() != nullptr)
            DrawRun(run);
    }
    if (runs.empty())
    {
        for (Canvas* nested : m_NestedCanvases)
            nested->DrawOverlay();
    }
}

// Folds the root's transform into the projection and leaves view and world as identity, so
// vertices go from root space straight to clip space. For an 800 by 400 area, a point that the
// root matrix puts at (400, 200) lands in the centre of the screen.
void Canvas::SetOverlayMatrices() const
{
    const Vector2f area = GetTargetArea();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, area.x, 0.0f, area.y, -1000.0f, 1000.0f);
    const Matrix4x4f rootToWorld = RootToWorld(*this);
    Matrix4x4f projection;
    MultiplyMatrices4x4(&ortho, &rootToWorld, &projection);
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

void Canvas::DrawRun(const CanvasDrawRun& run) const
{
    Material* material = ResolveMaterial(run.materialID);
    const CanvasMeshBuffers* buffers = m_BatchOutput.GetGeometryBuffers();
    if (material == nullptr || buffers == nullptr)
        return;
    // The keyword is changed on the material itself, which other runs and users may share, so its
    // earlier state is remembered. Nothing between here and the restoring code at the end may
    // return early.
    const bool wasOn = material->IsKeywordEnabled(kClipRectKeyword);
    const bool needed = RunUsesClipRect(run);
    if (needed && !wasOn)
        material->EnableKeyword(kClipRectKeyword);
    else if (wasOn && !needed)
        material->DisableKeyword(kClipRectKeyword);

    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    const uint32_t channelMask = m_BatchOutput.GetChannelMask();
    const dynamic_array<CanvasBatch>& batches = m_BatchOutput.GetBatches();
    const int32_t passCount = material->GetPassCount();
    for (int32_t pass = 0; pass < passCount; ++pass)
    {
        // A result of -1 means the pass cannot be drawn; the remaining passes are still tried.
        const int32_t passChannels = material->SetPass(pass, passContext, 0);
        if (passChannels == -1)
            continue;
        // Built per pass, since passes may read different channels. The last argument holds the
        // channels the pass wants but the geometry lacks: a mask of 0b0011 and pass channels of
        // 0b0101 leave 0b0100.
        VertexChannelLayout layout{};
        const uint32_t stride =
            BuildDefaultSingleStreamLayout(layout, channelMask, uint32_t(passChannels) & ~channelMask);
        const GfxVertexStream stream{buffers->vertexBuffer, stride, 0};
        for (uint32_t b = run.firstBatch; b < run.firstBatch + run.batchCount && b < batches.size(); ++b)
        {
            // Has to come before the draw call, which uses the properties set on the device at
            // that moment.
            if (batches[b].sheet != nullptr)
                device.SetShaderPropertiesCopied(*batches[b].sheet);
            VertexDeclaration* declaration = device.GetVertexDeclarationFromCache(layout, kCanvasDeclarationCache);
            device.DrawBuffers(buffers->indexBuffer, kCanvasIndexStride, &stream, 1, &batches[b].range, 1, declaration);
        }
    }

    if (wasOn && !needed)
        material->EnableKeyword(kClipRectKeyword);
    else if (needed && !wasOn)
        material->DisableKeyword(kClipRectKeyword);
}
} // namespace UI
