#pragma once
// The motion-vector pass of a camera: after the opaque geometry and the skybox, a camera-sized
// texture of two half channels receives the screen-space motion the camera causes (a full-screen
// pass of the built-in motion-vector shader) and then that of the opaque objects that move or ask
// for it (drawn again with a MOTIONVECTORS pass and their previous model matrix); the texture is
// published as "_CameraMotionVectorsTexture" and this frame's view-projection is stored in the
// camera for the next frame. Main thread; the object draws run as device jobs on private copies.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <atomic>
#include <cstdint>

class Camera;
class Material;
class RenderNodeQueue;
class Shader;
class SharedMaterialData;
struct RenderLoopContext;
namespace Qarn
{
class Pass;
}

// The pass type of MOTIONVECTORS passes.
constexpr int32_t kMotionVectorsLightMode = 12;
// Objects per draw job, at the least.
constexpr int32_t kMotionVectorMinimumObjectsPerJob = 128;

struct MotionVectorRenderObject
{
    SharedMaterialData* materialData;
    Shader* shader;
    Qarn::Pass* pass;
    int32_t passIndex;
    int32_t objectIndex;
    Matrix4x4f previousViewProjection;
    Matrix4x4f previousModel;
    Matrix4x4f nonJitteredViewProjection;
    Matrix4x4f stereoPreviousViewProjection[2];
    Matrix4x4f stereoNonJitteredViewProjection[2];
};

// What the object stage's jobs read: a copy of the opaque objects and the records to draw.
struct MotionVectorRenderLoop
{
    // One reference; takes one of the context and keeps the material data's reference.
    static MotionVectorRenderLoop* Create(RenderLoopContext& context, SharedMaterialData* materialData);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    std::atomic<int32_t> refCount{1};
    RenderLoopContext* context = nullptr;
    RenderObjectList objects;
    dynamic_array<MotionVectorRenderObject> records{MemLabelId(kMemTempJobAlloc)};
    SharedMaterialData* materialData = nullptr;
    float depthBias = 0.0f;
};

// One draw job's range of records with its own pass context.
class MotionVectorRenderLoopScratch : public GfxDeviceAsyncCommandArg
{
  public:
    MotionVectorRenderLoopScratch(RenderLoopContext& context, const ShaderPassContext& shared, uint32_t first,
                                  uint32_t end);
    ~MotionVectorRenderLoopScratch() override;
    // Drops the context reference once the job ran.
    void OnComplete() override;

    ShaderPassContext passContext;
    RenderLoopContext* context;
    uint32_t first;
    uint32_t end;
};

// The jobs' split: each takes `perJob` consecutive records (the last the rest); at least one job.
struct MotionVectorJobSplit
{
    int32_t perJob;
    int32_t jobCount;
};
MotionVectorJobSplit ComputeMotionVectorJobSplit(int32_t recordCount, int32_t workerCount);

bool MotionVectorsSupported();
// Eye 2 is mono; the projection is the device's form of the non-jittered one.
Matrix4x4f CalculateNonJitteredViewProjection(Camera& camera, int32_t eye);
void FillMotionVectorMatrices(Camera& camera, MotionVectorRenderObject& record);
void StoreMotionVectorMatrices(Camera& camera, const MotionVectorRenderObject& record);
// The first MOTIONVECTORS pass of the shader's active subshader (its index in passIndex), or null.
Qarn::Pass* FindMotionVectorPass(const Shader* shader, int32_t& passIndex);
// The strict order of the object stage.
bool CompareMotionVectorObjects(const MotionVectorRenderLoop& loop, const MotionVectorRenderObject& a,
                                const MotionVectorRenderObject& b);
// Step 10: the records of the loop's objects that get an object pass, in object order.
void SelectMotionVectorObjects(MotionVectorRenderLoop& loop, const RenderNodeQueue& queue,
                               const MotionVectorRenderObject& prototype);
void ExecuteMotionVectorJobs(MotionVectorRenderLoop& loop, JobFence& sortFence);
void DrawMotionVectorObjects(GfxDeviceAsyncCommandArg* scratch, const void* loop);

// The process-wide built-in material, made on first use; at shutdown it is forgotten (the
// object model frees it).
Material* GetMotionVectorMaterial();
void ForgetMotionVectorMaterial();

// The pass; returns at once for a camera that does not ask for motion vectors.
void RenderMotionVectors(RenderLoopContext& context);
