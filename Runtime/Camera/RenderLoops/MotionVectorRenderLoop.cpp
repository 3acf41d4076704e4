/*
 * Draws a camera's motion vectors into a two-channel half-float texture and publishes it to
 * shaders. RenderMotionVectors first fills the texture with a full-screen quad for the camera's
 * own movement, then selects the opaque objects that need a draw of their own, sorts them in a job
 * and draws them in ranges through the device's asynchronous jobs. Each selected object is a
 * record that starts as a copy of one prototype holding the frame's matrices and the built-in
 * material. The loop object is shared by the jobs and must outlive them, while each job writes
 * shader properties only in its own scratch copy. The camera's current matrices are stored last,
 * after the previous ones have been read.
 */
#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopIntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceProjections.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/VRDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kDepthTextureModeMotionVectors = 1u << 2;
// Both bits must be set on the camera; asking for motion vectors without depth draws nothing.
constexpr uint32_t kMotionVectorCameraModes = kDepthTextureModeDepth | kDepthTextureModeMotionVectors;
constexpr int32_t kMotionVectorBuiltinTexture = 15;
constexpr int32_t kDefaultColorSpace = 0;
// The quad uses pass index 1 or 2, so a sub-shader with fewer than three passes is refused before
// either index is used.
constexpr int32_t kMinimumMotionVectorPasses = 3;
constexpr int32_t kOwnDepthPass = 2;
constexpr int32_t kSharedDepthPass = 1;
// Eyes 0 and 1 are the stereo eyes; 2 stands for the camera without stereo.
constexpr int32_t kMonoEye = 2;
constexpr float kStaticTolerance = 1e-5f;
constexpr float kDynamicBatchingDepthBias = -0.001f;
constexpr uint32_t kRendererHasLastPositions = 1u << 9;
// Mode 0 leaves an object out altogether. This mode always gets a record, even for an object at
// rest, and sets _ForceNoMotion for its draw.
constexpr uint32_t kMotionVectorModeForceNoMotion = 2;

// Cached between frames. RenderMotionVectors requests it through GetOrCreateMaterial and still
// tests it for null afterwards.
Material* g_MotionVectorMaterial = nullptr;

// The object model frees the hidden material with every other object at shutdown; the cache only
// forgets it.
RegisterRuntimeInitializeAndCleanup g_MotionVectorMaterialLifetime(nullptr,
                                                                   [](void*) { ForgetMotionVectorMaterial(); });

struct MotionVectorNames
{
    FastPropertyName texture{"_CameraMotionVectorsTexture"};
    FastPropertyName previousVP{"_PreviousVP"};
    FastPropertyName nonJitteredVP{"_NonJitteredVP"};
    FastPropertyName stereoPreviousVP{"_StereoPreviousVP"};
    FastPropertyName stereoNonJitteredVP{"_StereoNonJitteredVP"};
    FastPropertyName previousM{"_PreviousM"};
    FastPropertyName hasLastPositionData{"_HasLastPositionData"};
    FastPropertyName forceNoMotion{"_ForceNoMotion"};
    FastPropertyName depthBias{"_MotionVectorDepthBias"};
};

const MotionVectorNames& GetMotionVectorNames()
{
    // Built on first use, not at program start. RenderMotionVectors asks for it before the draw
    // jobs start, so the jobs only read names that already exist.
    static const MotionVectorNames s_Names;
    return s_Names;
}

uint32_t MotionVectorMode(const RenderNode& node)
{
    return (node.rendererFlags & kRendererMotionVectorsMask) >> kRendererMotionVectorsShift;
}

bool HasLastPositions(const RenderNode& node) { return (node.rendererFlags & kRendererHasLastPositions) != 0; }

const Qarn::SubShader* ActiveSubShader(const Shader* shader)
{
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return nullptr;
    const int32_t index = shader->GetActiveSubShaderIndex();
    // The index is checked on both sides, so a shader without a valid active sub-shader gives null
    // and not an out-of-range read.
    if (index < 0 || size_t(index) >= runtime->m_SubShaders.size())
        return nullptr;
    return runtime->m_SubShaders[size_t(index)];
}

bool IsSingleMatrixStatic(const Matrix4x4f& current, const Matrix4x4f& previous)
{
    for (int i = 0; i < 16; ++i)
    {
        // The tolerance applies to each element, translation included: a shift of 0.00002 on one
        // axis already counts as movement, one of 0.000005 does not.
        if (std::fabs(current.m_Data[i] - previous.m_Data[i]) > kStaticTolerance)
            return false;
    }
    return true;
}

uint32_t TopBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // Keeps the sign and the upper seven exponent bits, which sorts distances into coarse bands.
    // For example, 2.0 and 7.9 both give 0x40, while 8.0 gives 0x41; a negative value has the top
    // bit set, so -3.0 gives 0xC0.
    return bits >> 24;
}

float FadeSign(float fade) { return fade > 0.0f ? 1.0f : fade < 0.0f ? -1.0f : 0.0f; }

bool IsSinglePassStereo() { return GetGfxDevice().GetSinglePassStereo() != 0; }
} // namespace

Material* GetMotionVectorMaterial() { return g_MotionVectorMaterial; }
void ForgetMotionVectorMaterial() { g_MotionVectorMaterial = nullptr; }

MotionVectorRenderLoop* MotionVectorRenderLoop::Create(RenderLoopContext& context, SharedMaterialData* materialData)
{
    auto* loop = new MotionVectorRenderLoop();
    // The loop takes its own reference on the context, but takes over the caller's reference on
    // the material data without adding one. The caller must therefore not release the material
    // data after this call.
    context.AddRef();
    loop->context = &context;
    loop->materialData = materialData;
    return loop;
}

void MotionVectorRenderLoop::Release()
{
    // Only the call that drops the last reference goes on. The acquire-release order makes the
    // writes of other holders visible before the members are released and the object is deleted.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (materialData != nullptr)
        materialData->Release();
    context->Release();
    delete this;
}

MotionVectorRenderLoopScratch::MotionVectorRenderLoopScratch(RenderLoopContext& renderContext,
                                                             const ShaderPassContext& shared, uint32_t firstRecord,
                                                             uint32_t endRecord)
    : passContext(shared), context(&renderContext), first(firstRecord), end(endRecord)
{
    // The job works on a copy of the shared pass context, so properties set for one job's objects
    // do not show up in another's. The copy starts with no executing command buffer.
    passContext.executingCommandBuffer = 0;
    context->AddRef();
}

MotionVectorRenderLoopScratch::~MotionVectorRenderLoopScratch()
{
    if (context != nullptr)
        context->Release();
}

void MotionVectorRenderLoopScratch::OnComplete()
{
    if (context != nullptr)
        context->Release();
    // Cleared so that the destructor, which releases the context too, does not release it twice.
    context = nullptr;
}

MotionVectorJobSplit ComputeMotionVectorJobSplit(int32_t recordCount, int32_t workerCount)
{
    const int32_t jobs = std::max(workerCount, 1);
    // The added 1 rounds the share up, so the ranges cover every record. With 100 records and 4
    // workers the share is 26, if the minimum is no larger, and the ranges are 0-26, 26-52, 52-78
    // and 78-100.
    const int32_t perJob = std::max(recordCount / jobs + 1, kMotionVectorMinimumObjectsPerJob);
    // Rounds up, and never gives less than one job: with no records there is a single job with an
    // empty range. A large minimum share lowers the job count below the worker count.
    const int32_t count = std::max(1, (recordCount + perJob - 1) / perJob);
    return {perJob, count};
}

bool MotionVectorsSupported()
{
    // Needs both the enabled, supported built-in shader and a device that can render to the
    // two-channel half-float format.
    const Shader* shader = GetBuiltinShaderIfEnabled(kBuiltinShaderMotionVectors);
    return shader != nullptr && shader->IsSupported() &&
           CanRenderRenderTextureFormat(GetGraphicsCaps(), kRTFormatRGHalf);
}

Matrix4x4f CalculateNonJitteredViewProjection(Camera& camera, int32_t eye)
{
    if (eye == kMonoEye)
        return CalculateDeviceViewProjection(camera.GetNonJitteredProjectionMatrix(), camera.GetWorldToCameraMatrix());
    return CalculateDeviceViewProjection(camera.GetStereoProjectionMatrix(eye), camera.GetStereoViewMatrix(eye));
}

namespace
{
// In multi-pass stereo the pass draws the eye the stereo device is rendering.
int32_t RenderingEye()
{
    const VRDevice* device = GetVRDevice();
    // Without a stereo device the first eye is taken.
    return device != nullptr ? device->GetRenderingEye() : 0;
}
} // namespace

void FillMotionVectorMatrices(Camera& camera, MotionVectorRenderObject& record)
{
    // Single-pass stereo draws both eyes at once, so both array entries are filled and the single
    // matrices are left as they were. The draw code makes the same choice when it sets the
    // properties.
    if (IsSinglePassStereo())
    {
        for (int32_t eye = 0; eye < 2; ++eye)
        {
            record.stereoPreviousViewProjection[eye] = camera.GetPreviousStereoViewProjection(eye);
            record.stereoNonJitteredViewProjection[eye] = CalculateNonJitteredViewProjection(camera, eye);
        }
        return;
    }
    if (camera.GetStereoEnabled())
    {
        // In multi-pass stereo each call handles one eye, so the history read here must belong to
        // the eye now being rendered.
        const int32_t eye = RenderingEye();
        record.previousViewProjection = camera.GetPreviousStereoViewProjection(eye);
        record.nonJitteredViewProjection = CalculateNonJitteredViewProjection(camera, eye);
        return;
    }
    record.previousViewProjection = camera.GetPreviousViewProjection();
    record.nonJitteredViewProjection = CalculateNonJitteredViewProjection(camera, kMonoEye);
}

void StoreMotionVectorMatrices(Camera& camera, const MotionVectorRenderObject& record)
{
    // Writes the matrices this frame used to where the next frame's previous ones come from. They
    // are taken from the record and not computed again, so the history matches what was drawn.
    if (!camera.GetStereoEnabled())
        camera.SetCurrentViewProjection(record.nonJitteredViewProjection);
    else if (IsSinglePassStereo())
    {
        for (int32_t eye = 0; eye < 2; ++eye)
            camera.SetCurrentStereoViewProjection(eye, record.stereoNonJitteredViewProjection[eye]);
    }
    else
        camera.SetCurrentStereoViewProjection(RenderingEye(), record.nonJitteredViewProjection);
}

Qarn::Pass* FindMotionVectorPass(const Shader* shader, int32_t& passIndex)
{
    const Qarn::SubShader* subShader = ActiveSubShader(shader);
    if (subShader == nullptr)
        return nullptr;
    for (size_t i = 0; i < subShader->m_Passes.size(); ++i)
    {
        // The first pass with the motion vector light mode wins. passIndex is written only on
        // success, so callers set it to -1 beforehand.
        if (subShader->m_Passes[i]->m_State.m_LightModeIndex == kMotionVectorsLightMode)
        {
            passIndex = int32_t(i);
            return subShader->m_Passes[i];
        }
    }
    return nullptr;
}

bool CompareMotionVectorObjects(const MotionVectorRenderLoop& loop, const MotionVectorRenderObject& a,
                                const MotionVectorRenderObject& b)
{
    const RenderObjectData& x = loop.objects[size_t(a.objectIndex)];
    const RenderObjectData& y = loop.objects[size_t(b.objectIndex)];
    // The keys are compared from the broadest to the finest, and each step is reached only when
    // all earlier ones are equal.
    if (x.sortingKey != y.sortingKey)
        return x.sortingKey < y.sortingKey;
    if (x.renderQueue != y.renderQueue)
        return x.renderQueue < y.renderQueue;
    // Coarse distance bands come before the instancing key, so objects with equal keys can stay
    // together within a band without overturning the rough depth order. For negative distances the
    // band nearer zero goes first: -1 (0xBF) before -3 (0xC0).
    if (TopBits(x.sortDistance) != TopBits(y.sortDistance))
        return TopBits(x.sortDistance) < TopBits(y.sortDistance);
    if (x.instancingKey != y.instancingKey)
        return x.instancingKey > y.instancingKey;
    // The exact distance decides only within a band and with equal instancing keys; the larger
    // value goes first, so -3 comes before -5.
    if (x.sortDistance != y.sortDistance)
        return x.sortDistance > y.sortDistance;
    const RenderNodeQueue& queue = *loop.context->renderNodeQueue;
    const uint16_t xOrder = queue.GetNode(uint32_t(x.nodeIndex)).canvasBatchValue;
    const uint16_t yOrder = queue.GetNode(uint32_t(y.nodeIndex)).canvasBatchValue;
    if (xOrder != yOrder)
        return xOrder > yOrder;
    // Object indices are unique among the records, so no two compare equal and the result does not
    // depend on how the sort treats ties.
    return a.objectIndex < b.objectIndex;
}

void SelectMotionVectorObjects(MotionVectorRenderLoop& loop, const RenderNodeQueue& queue,
                               const MotionVectorRenderObject& prototype)
{
    for (size_t i = 0; i < loop.objects.size(); ++i)
    {
        const RenderObjectData& object = loop.objects[i];
        const RenderNode& node = queue.GetNode(uint32_t(object.nodeIndex));
        const uint32_t mode = MotionVectorMode(node);
        if (mode == 0)
            continue;
        int32_t ownPassIndex = -1;
        Qarn::Pass* ownPass = FindMotionVectorPass(object.shader, ownPassIndex);
        // An object at rest can be left to the full-screen quad, whose camera motion already
        // covers it. It still needs a draw if it has last positions, a motion vector pass of its
        // own or the force-no-motion mode, as the quad knows nothing of these.
        if (!HasLastPositions(node) && ownPass == nullptr && mode != kMotionVectorModeForceNoMotion &&
            IsSingleMatrixStatic(node.worldMatrix, node.secondMatrix))
            continue;
        // The copy brings the frame's matrices and the built-in material, shader and pass; only
        // what differs for this object is written over it.
        MotionVectorRenderObject& record = loop.records.emplace_back(prototype);
        record.objectIndex = int32_t(i);
        record.previousModel = node.secondMatrix;
        // The material index is checked before it is used on the node's array. When it is out of
        // range, the record keeps the built-in material, shader and pass together, so the three
        // still match.
        if (ownPass != nullptr && size_t(object.materialIndex) < node.materialCount)
        {
            record.materialData = node.materials[object.materialIndex].sharedMaterialData;
            record.shader = object.shader;
            record.pass = ownPass;
            record.passIndex = ownPassIndex;
        }
    }
}

namespace
{
void SortRecords(void* userData)
{
    MotionVectorRenderLoop& loop = *static_cast<MotionVectorRenderLoop*>(userData);
    // Only the records move. They refer to objects by index, so the object array must keep its
    // order while the sort runs.
    IntroSort(loop.records.begin(), loop.records.end(),
              [&loop](const MotionVectorRenderObject& a, const MotionVectorRenderObject& b)
              { return CompareMotionVectorObjects(loop, a, b); });
}
} // namespace

void ExecuteMotionVectorJobs(MotionVectorRenderLoop& loop, JobFence& sortFence)
{
    GfxDevice& device = GetGfxDevice();
    const int32_t count = int32_t(loop.records.size());
    const MotionVectorJobSplit split = ComputeMotionVectorJobSplit(count, GetJobWorkerCount());
    dynamic_array<GfxDeviceAsyncCommandArg*> args{MemLabelId(kMemTempJobAlloc)};
    for (int32_t j = 0; j < split.jobCount; ++j)
    {
        // Both ends are clamped to the record count, so the last range may be short and an empty
        // list gives the range 0 to 0.
        const int32_t first = std::min(count, j * split.perJob);
        const int32_t end = std::min(count, first + split.perJob);
        args.push_back(new MotionVectorRenderLoopScratch(*loop.context, GetGlobalShaderPassContext(), uint32_t(first),
                                                         uint32_t(end)));
    }
    // The sort fence is handed over with the jobs because they read the records in sorted order.
    device.ExecuteAsync(split.jobCount, &DrawMotionVectorObjects, args.data(), &loop, sortFence);
    // Completed before the arguments are released and before the caller drops its reference to the
    // loop, both of which the jobs use.
    CompleteFence(sortFence);
    for (GfxDeviceAsyncCommandArg* arg : args)
        device.ReleaseAsyncCommandArg(arg);
}

void DrawMotionVectorObjects(GfxDeviceAsyncCommandArg* arg, const void* userData)
{
    auto& scratch = *static_cast<MotionVectorRenderLoopScratch*>(arg);
    const MotionVectorRenderLoop& loop = *static_cast<const MotionVectorRenderLoop*>(userData);
    RenderNodeQueue& queue = *loop.context->renderNodeQueue;
    RenderNodeBatcher batcher(scratch, queue, false, false);
    GfxDevice& device = batcher.GetDevice();
    const MotionVectorNames& names = GetMotionVectorNames();
    ShaderPropertySheet& properties = scratch.passContext.properties;
    const bool stereo = device.GetSinglePassStereo() != 0;
    for (uint32_t i = scratch.first; i < scratch.end; ++i)
    {
        const MotionVectorRenderObject& record = loop.records[i];
        const RenderObjectData& object = loop.objects[size_t(record.objectIndex)];
        const RenderNode& node = queue.GetNode(uint32_t(object.nodeIndex));
        // Anything the batcher still holds is sent out before the state changes, so an earlier
        // draw cannot pick up this object's values.
        batcher.Flush();
        SetLODFadeDirect(device, scratch.passContext, FadeSign(node.lodFade));
        // An odd number of negative scale axes mirrors the mesh and reverses its triangle winding,
        // so the device is told for each object.
        SetWorldTransformSign(device, (node.transformType & kRenderNodeOddNegativeScale) != 0);
        // These properties are written for every record, both the 1 and the 0 case, because the
        // sheet keeps its values from one draw to the next.
        properties.SetFloat(names.hasLastPositionData, HasLastPositions(node) ? 1.0f : 0.0f);
        properties.SetFloat(names.forceNoMotion,
                            MotionVectorMode(node) == kMotionVectorModeForceNoMotion ? 1.0f : 0.0f);
        properties.SetFloat(names.depthBias, loop.depthBias);
        if (stereo)
        {
            properties.SetMatrixArray(names.stereoNonJitteredVP, record.stereoNonJitteredViewProjection, 2);
            properties.SetMatrixArray(names.stereoPreviousVP, record.stereoPreviousViewProjection, 2);
        }
        else
        {
            properties.SetMatrix(names.nonJitteredVP, record.nonJitteredViewProjection);
            properties.SetMatrix(names.previousVP, record.previousViewProjection);
        }
        properties.SetMatrix(names.previousM, record.previousModel);
        // The properties above must already be in the scratch context, since this draw is given
        // that context.
        batcher.DrawSingle(scratch.passContext, *record.materialData, record.shader, *record.pass, record.passIndex,
                           uint32_t(object.nodeIndex), object.subMeshIndex, nullptr,
                           HasLastPositions(node) ? 0x100u : 0u);
    }
    // Sends out the last record's draw, which no later turn of the loop would flush.
    batcher.Flush();
}

void RenderMotionVectors(RenderLoopContext& context)
{
    Camera& camera = *context.camera;
    if ((camera.GetDepthTextureMode() & kMotionVectorCameraModes) != kMotionVectorCameraModes)
        return;
    if (!MotionVectorsSupported())
        return;
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const BuiltinShaderSettings& entry = settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors);
    const Qarn::SubShader* builtinSubShader = ActiveSubShader(GetBuiltinShaderIfEnabled(kBuiltinShaderMotionVectors));
    // Tested before the material is made, so the fixed pass indices used for the quad are known to
    // exist.
    if (builtinSubShader == nullptr || int32_t(builtinSubShader->m_Passes.size()) < kMinimumMotionVectorPasses)
        return;
    entry.GetOrCreateMaterial(g_MotionVectorMaterial, kMinimumMotionVectorPasses);
    if (g_MotionVectorMaterial == nullptr || context.cameraStackState == nullptr)
        return;
    Material& material = *g_MotionVectorMaterial;
    // This reference is held until the loop takes it over, so each early return below has to
    // release it.
    SharedMaterialData* materialData = material.AcquireSharedMaterialData();
    if (materialData == nullptr)
        return;

    // Value-initialised, so matrices that the current stereo mode does not fill are zero and not
    // random.
    MotionVectorRenderObject prototype{};
    FillMotionVectorMatrices(camera, prototype);
    int32_t passIndex = -1;
    Qarn::Pass* pass = FindMotionVectorPass(material.GetShader(), passIndex);
    if (pass == nullptr)
    {
        materialData->Release();
        return;
    }
    prototype.materialData = materialData;
    prototype.shader = material.GetShader();
    prototype.pass = pass;
    prototype.passIndex = passIndex;

    // The screen and multisampled targets cannot lend their depth.
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // In these cases the texture is requested with a 24-bit depth of its own. Otherwise it has
    // none and the target's depth surface is bound beside it, which lets the object draws be
    // tested against the scene.
    const bool ownDepth = target == nullptr || target->GetAntiAliasing() >= 2;
    RenderTexture* texture = context.cameraStackState->GetTemporaryBuiltinRenderTexture(
        kMotionVectorBuiltinTexture, -1, -1, ownDepth ? kDepthFormat24 : 0, kRTFormatRGHalf, 0, kDefaultColorSpace, 1,
        0);
    if (texture == nullptr)
    {
        materialData->Release();
        return;
    }
    const bool targetBuffers = camera.GetExplicitTargetBuffers();
    // Explicit target buffers take precedence. The target is read only in the last case, where
    // ownDepth is false and the target is therefore not null.
    const RenderSurfaceHandle depth = targetBuffers ? camera.GetTargetDepthBuffer()
                                      : ownDepth    ? texture->GetDepthSurfaceHandle()
                                                    : target->GetDepthSurfaceHandle();
    const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, depth, &texture, 0, -1, 0, 0);

    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    const MotionVectorNames& names = GetMotionVectorNames();
    {
        // The scope holds the quad alone: its orthographic matrix must not reach the object draws
        // that follow.
        DeviceViewProjMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetFar());
        // The quad takes its matrices from the material, while the object draws take them from
        // their job's property sheet, so they are set in both places.
        if (IsSinglePassStereo())
        {
            material.SetMatrixArray(names.stereoPreviousVP, prototype.stereoPreviousViewProjection, 2);
            material.SetMatrixArray(names.stereoNonJitteredVP, prototype.stereoNonJitteredViewProjection, 2);
        }
        else
        {
            material.SetMatrix(names.previousVP, prototype.previousViewProjection);
            material.SetMatrix(names.nonJitteredVP, prototype.nonJitteredViewProjection);
        }
        // The choice follows ownDepth, so the pass matches the kind of depth the texture was
        // requested with.
        const int32_t passResult = material.SetPass(ownDepth ? kOwnDepthPass : kSharedDepthPass, passContext,
                                                    material.GetShader()->GetActiveSubShaderIndex());
        DrawFullScreenQuadWithRays(device, camera, passResult, Rectf(0.0f, 0.0f, 1.0f, 1.0f), camera.GetNear());
    }

    // From here the loop holds the material data reference, and the Release at the end gives it
    // back.
    MotionVectorRenderLoop* loop = MotionVectorRenderLoop::Create(context, materialData);
    // The list is copied so that the jobs read an array that belongs to the loop, and the records'
    // indices refer to this copy.
    loop->objects.Reserve(context.opaqueObjects.size());
    for (const RenderObjectData& object : context.opaqueObjects)
        loop->objects.Append() = object;
    // Each object gives at most one record, so this capacity is enough for the whole selection.
    loop->records.reserve(context.opaqueObjects.size());
    const BuildSettings* build = GetBuildSettingsPtr();
    // Without build settings, dynamic batching is assumed to be on and the bias applies; it is 0
    // only when batching is known to be off.
    loop->depthBias = build == nullptr || build->enableDynamicBatching ? kDynamicBatchingDepthBias : 0.0f;
    SelectMotionVectorObjects(*loop, *context.renderNodeQueue, prototype);
    JobFence sortFence;
    // The records must be complete before this point, as the sort may start at once on another
    // thread.
    ScheduleJobAfter(sortFence, &SortRecords, loop, JobFence(), 0);
    ExecuteMotionVectorJobs(*loop, sortFence);
    // The jobs have finished by now, so the loop can go.
    loop->Release();

    // With explicit buffers the camera's colour and depth may come from different places, so both
    // surfaces are bound again one by one; activating the target alone would lose that depth.
    if (targetBuffers)
    {
        const RenderSurfaceHandle targetColor =
            target != nullptr ? target->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
        RenderTexture::SetActiveSurfaces(1, &targetColor, depth, &target, 0, -1, 0, 0);
    }
    else
    {
        RenderTexture::SetActive(target, 0, -1, 0, 0);
    }
    // Published after the target has been switched back, so the texture is not bound for reading
    // while it is still being drawn to.
    passContext.properties.SetTexture(TexturePropertyName(names.texture), texture);
    // Comes last because the prototype's previous matrices were read from the camera at the start;
    // storing earlier would make previous and current equal and the motion zero.
    StoreMotionVectorMatrices(camera, prototype);
}
