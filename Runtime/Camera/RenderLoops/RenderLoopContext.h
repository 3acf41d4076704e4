#pragma once
// What every render loop of one camera render shares: the camera's sort parameters, copies of
// its culling and shadow-culling data, the render-node data with its queue and per-node lighting,
// and the opaque and transparent render-object lists. Created for each camera render and held by
// the camera's render-loop holder; render jobs that use it take a reference. Reference changes
// are atomic (jobs release on worker threads); everything else is main-thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

#include <atomic>
#include <cstdint>

class Camera;
class CameraStackRenderingState;
class RenderNodeQueue;
class Shader;
class ShadowMapCache;
struct PerNodeLighting;
struct RenderLoopContext;
struct RenderNodeData;

enum TransparencySortMode : int32_t
{
    kTransparencySortDefault = 0,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
    kTransparencySortCustomAxis = 3,
};

// One per camera, made on its first render and kept on the camera as its attachment: the context
// of the render in progress and the camera's image filters.
struct RenderLoopHolder final : public CameraAttachment
{
    static RenderLoopHolder* Create();
    // Drops a context still held, then frees the holder with its filter lists.
    static void Destroy(RenderLoopHolder* holder);
    void Destroy() override { Destroy(this); }
    bool HasImageFilters() const override { return !imageFilters.IsEmpty(); }
    void AddImageFilter(const ImageFilter& filter) override { imageFilters.AddImageFilter(filter); }
    void RemoveImageFilter(const ImageFilter& filter) override { imageFilters.RemoveImageFilter(filter); }
    // Lets a camera make its holder when a filter is added before its first render.
    static void InstallAsCameraMaker();
    // The camera's holder, null before its first render.
    static RenderLoopHolder* Of(const Camera& camera);
    // The camera's holder, made and attached when it has none.
    static RenderLoopHolder& Attach(Camera& camera);
    // Returns the frame's grab textures to the pool, then drops the holder's reference on its
    // context and forgets it.
    static void ReleaseContext(RenderLoopHolder& holder);

    RenderLoopContext* context = nullptr;
    ImageFilters imageFilters;
};

struct RenderLoopContext
{
    // A context with one reference, stored in the holder (which holds none yet); it takes a
    // reference on the render-node data.
    static RenderLoopContext* Create(Camera& camera, RenderNodeData& renderNodeData, RenderLoopHolder& holder);

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release drops the render-node data and frees the lists and the context.
    void Release();

    // View matrix, camera position, render rectangle and camera type from the camera; the sort
    // mode and axis from the graphics settings or the camera; mode 0 becomes 1 (2 for an
    // orthographic camera).
    void SetupSortParameters(int32_t flag, bool replacement);

    MemLabelId label{kMemTempJobAlloc};
    std::atomic<int32_t> refCount{1};
    Camera* camera = nullptr;
    ShadowCullData shadowCullData;
    SceneCullingParameters cullingParameters;
    ShadowMapCache* shadowCache = nullptr;
    Matrix4x4f viewMatrix;
    RectInt renderRectangle;
    Vector3f cameraPosition{0.0f, 0.0f, 0.0f};
    Vector3f transparencySortAxis{0.0f, 0.0f, 1.0f};
    int32_t cameraType = 0;
    int32_t transparencySortMode = kTransparencySortDefault;
    // Handed on by the perform-render function (0 for the default one).
    int32_t performFunctionFlag = 0;
    bool replacementActive = false;
    // The render manager's camera-stack state when the render began.
    CameraStackRenderingState* cameraStackState = nullptr;
    RenderNodeData* renderNodeData = nullptr;
    RenderNodeQueue* renderNodeQueue = nullptr;
    PerNodeLighting* perNodeLighting = nullptr;
    RenderObjectList opaqueObjects;
    RenderObjectList transparentObjects;
    // The replacement shader and tag id of the depth completion step.
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    RenderLoopHolder* holder = nullptr;

  private:
    RenderLoopContext() = default;
    ~RenderLoopContext() = default;
};

struct SortDistance
{
    float sortDistance;
    float cameraDepth;
};

// The transparency sort value of a point with a sorting bias, and its view-space z:
// perspective -(squared distance, biased), orthographic z - bias, custom axis
// -(dot(p, axis) + bias).
SortDistance CalculateSortDistance(const RenderLoopContext& context, const Vector3f& position, float bias);
