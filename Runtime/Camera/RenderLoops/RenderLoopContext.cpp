/*
 * Manages the lifetime of the data shared during one camera render and computes the values that
 * order transparent objects. A holder attached to the camera owns one reference to the current
 * context, and jobs may own more, so a context can outlive its place in the holder.
 * SetupSortParameters must run before CalculateSortDistance, which reads the view matrix,
 * position, mode and axis it stores.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Shaders/GrabPass/GrabPass.h"

#include <cmath>
#include <new>

RenderLoopHolder* RenderLoopHolder::Create() { return VORUN_NEW(RenderLoopHolder, kMemRenderer)(); }

void RenderLoopHolder::Destroy(RenderLoopHolder* holder)
{
    if (holder == nullptr)
        return;
    ReleaseContext(*holder);
    VORUN_DELETE(holder, kMemRenderer);
}

RenderLoopHolder* RenderLoopHolder::Of(const Camera& camera)
{
    // The cast is unchecked, so this slot may hold nothing but a RenderLoopHolder.
    return static_cast<RenderLoopHolder*>(camera.GetAttachment(kCameraRenderLoopSlot));
}

RenderLoopHolder& RenderLoopHolder::Attach(Camera& camera)
{
    RenderLoopHolder* holder = Of(camera);
    if (holder == nullptr)
    {
        holder = Create();
        camera.SetAttachment(kCameraRenderLoopSlot, holder);
    }
    return *holder;
}

void RenderLoopHolder::InstallAsCameraMaker()
{
    Camera::SetRenderLoopHolderMaker([]() -> CameraAttachment* { return Create(); });
}

void RenderLoopHolder::ReleaseContext(RenderLoopHolder& holder)
{
    if (holder.context == nullptr)
        return;
    ReleaseGrabTextures();
    RenderLoopContext* context = holder.context;
    // Forgotten before the release, so the holder never points at a freed context. A job with its
    // own reference keeps the context alive.
    holder.context = nullptr;
    context->Release();
}

RenderLoopContext* RenderLoopContext::Create(Camera& camera, RenderNodeData& renderNodeData, RenderLoopHolder& holder)
{
    void* memory = VORUN_MALLOC_ALIGNED(MemLabelId(kMemTempJobAlloc), sizeof(RenderLoopContext), 16);
    // Placement new on separately allocated memory; Release matches it with an explicit destructor
    // call and a free.
    RenderLoopContext* context = new (memory) RenderLoopContext();
    context->camera = &camera;
    context->holder = &holder;
    renderNodeData.AddRef();
    context->renderNodeData = &renderNodeData;
    context->renderNodeQueue = &renderNodeData.queue;
    context->perNodeLighting = &renderNodeData.perNodeLighting;
    if (const RenderManager* manager = GetRenderManager())
        context->cameraStackState = manager->GetCurrentStackState();
    // A context still held is dropped only after the new one has its reference on the node data,
    // so data shared by both can't reach zero in between.
    RenderLoopHolder::ReleaseContext(holder);
    holder.context = context;
    return context;
}

void RenderLoopContext::Release()
{
    // fetch_sub returns the count before the decrement: with two references the first caller sees
    // 2 and leaves, the second sees 1 and frees.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (renderNodeData != nullptr)
        renderNodeData->Release();
    // The label is a member, so it is copied out before the destructor ends its lifetime.
    const MemLabelId memoryLabel = label;
    this->~RenderLoopContext();
    VORUN_FREE(memoryLabel, this);
}

void RenderLoopContext::SetupSortParameters(int32_t flag, bool replacement)
{
    performFunctionFlag = flag;
    replacementActive = replacement;
    viewMatrix = camera->GetWorldToCameraMatrix();
    cameraPosition = camera->GetPosition();
    renderRectangle = CameraTargets::GetRenderRectangle(*camera);
    cameraType = camera->GetCameraType();
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (camera->GetUseGraphicsSettingsSort() && settings != nullptr)
    {
        transparencySortMode = settings->GetTransparencySortMode();
        transparencySortAxis = settings->GetTransparencySortAxis();
    }
    else
    {
        transparencySortMode = camera->GetTransparencySortMode();
        transparencySortAxis = camera->GetTransparencySortAxis();
    }
    // Resolved here so that the default mode never reaches the distance calculation.
    if (transparencySortMode == kTransparencySortDefault)
        transparencySortMode = camera->GetOrthographic() ? kTransparencySortOrthographic : kTransparencySortPerspective;
}

SortDistance CalculateSortDistance(const RenderLoopContext& context, const Vector3f& position, float bias)
{
    const Matrix4x4f& view = context.viewMatrix;
    // The third row of the view matrix applied to the point, giving its view-space z. It is
    // returned unbiased as the camera depth in every mode.
    const float z =
        view.Get(2, 0) * position.x + view.Get(2, 1) * position.y + view.Get(2, 2) * position.z + view.Get(2, 3);
    SortDistance result{0.0f, z};
    switch (context.transparencySortMode)
    {
    case kTransparencySortOrthographic: result.sortDistance = z - bias; break;
    case kTransparencySortCustomAxis:
        result.sortDistance = -(Dot(position, context.transparencySortAxis) + bias);
        break;
    default:
    {
        float d = SqrMagnitude(position - context.cameraPosition);
        // The bias applies to the distance, not to its square, so the root is taken only when
        // there is one. A squared distance of 25 with bias 2 gives 7 * 7 = 49 and a sort value of
        // -49.
        if (bias != 0.0f)
        {
            const float s = std::sqrt(d) + bias;
            // Keeps the sign that squaring would lose: distance 5 with bias -6 gives -1 and a sort
            // value of 1, distinct from the -1 of a biased distance of +1.
            d = s < 0.0f ? -(s * s) : s * s;
        }
        result.sortDistance = -d;
        break;
    }
    }
    return result;
}
