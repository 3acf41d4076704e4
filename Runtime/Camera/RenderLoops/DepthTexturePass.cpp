/*
 * Draws scene objects into a camera's depth and depth-normals textures. A Prepare call turns
 * render nodes, or the objects of a list, into flat entries with sort keys, and Perform sorts
 * these in a job and hands ranges of them to render jobs that issue the draws. The view matrix has
 * to be in the pass before Prepare runs, because both the sort depth and the jobs use it. The
 * entries must then stay untouched until the sort fence completes, since the sort works on the
 * array in place. ChooseDepthTextures decides which textures are wanted, and CompleteDepthTextures
 * binds the targets and runs the passes for the objects of a list.
 */
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/LightmapBindings.h"
#include "Runtime/Lighting/ShadowKeywords.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kDirectionalLight = 1;
constexpr int32_t kHardShadows = 1;

// Multiplies the third row of the view matrix with the point, taking w as 1, so just the z of the
// transformed point is computed. Points in front of the camera come out negative: with the
// identity matrix, (0, 0, -5) gives -5.
float ViewZ(const Matrix4x4f& view, const Vector3f& p)
{
    return view.Get(2, 0) * p.x + view.Get(2, 1) * p.y + view.Get(2, 2) * p.z + view.Get(2, 3);
}

// Without build settings dynamic batching counts as enabled.
bool EnableDynamicBatchingSetting()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings == nullptr || settings->enableDynamicBatching;
}

// The slot's custom queue wins when it is 0 or more; a negative value such as -1 falls back to the
// queue of the material's own shader. The shared data and its shader are dereferenced without a
// test, so call this after SlotMaterial has accepted the slot.
int32_t MaterialQueue(const RenderNodeMaterial& material)
{
    if (material.customRenderQueue >= 0)
        return material.customRenderQueue;
    const Qarn::RuntimeShader* runtime = material.sharedMaterialData->shader->GetRuntimeShader();
    return runtime != nullptr ? runtime->m_Queue : 2000;
}

// The material slot's usable shared data, or null.
const SharedMaterialData* SlotMaterial(const RenderNode& node, int32_t slot)
{
    if (node.materials == nullptr || slot < 0 || uint32_t(slot) >= node.materialCount)
        return nullptr;
    const SharedMaterialData* shared = node.materials[slot].sharedMaterialData;
    // Both the shader asset and its runtime shader are tested here, so callers may dereference
    // GetRuntimeShader() of a returned material without a further check.
    if (shared == nullptr || shared->shader == nullptr || shared->shader->GetRuntimeShader() == nullptr)
        return nullptr;
    return shared;
}

// Appends one entry for a material slot, or nothing when one of the filters rejects it. Everything
// DepthJob dereferences without checks (material, runtime shader, sub-shader index, caster pass
// index) is validated here.
void AddDepthEntry(DepthPass& pass, const RenderNode& node, int32_t nodeIndex, int32_t slot, float viewZ,
                   Shader* replacement, int32_t tag)
{
    const SharedMaterialData* shared = SlotMaterial(node, slot);
    // The queue comes from the object's own material even with a replacement shader, so a
    // transparent object stays out of the depth texture whatever shader would draw it. The null
    // test has to come first because MaterialQueue dereferences the shared data.
    if (shared == nullptr || MaterialQueue(node.materials[slot]) > kLastOpaqueRenderQueue)
        return;
    const Qarn::RuntimeShader* replacementRuntime = replacement != nullptr ? replacement->GetRuntimeShader() : nullptr;
    if (replacement != nullptr && replacementRuntime == nullptr)
        return;
    const int32_t subShader =
        FindReplacementSubShader(*shared->shader->GetRuntimeShader(), replacementRuntime, tag, shared->tagMap);
    // The sub-shader index refers to the shader that will draw, so the range check and the caster
    // lookup below use the replacement when there is one, not the material's shader.
    Shader* shader = replacement != nullptr ? replacement : shared->shader;
    const Qarn::RuntimeShader& runtime = *shader->GetRuntimeShader();
    if (subShader < 0 || size_t(subShader) >= runtime.m_SubShaders.size() ||
        runtime.m_SubShaders[size_t(subShader)]->m_ShadowCasterPassIndex < 0)
        return;
    DepthPassEntry& entry = pass.entries.emplace_back();
    entry.sortKey = MakeDepthSortKey(node, shared->stateHash, viewZ, subShader);
    entry.nodeIndex = nodeIndex;
    entry.subShaderIndex = subShader;
    entry.shader = shader;
    entry.materialIndex = slot;
}

// Like AddDepthEntry but without the queue and shadow-caster filters: a usable material and a
// sub-shader found in the replacement are enough. A material for which no sub-shader is found adds
// no entry.
void AddReplacementEntry(ReplacementPass& pass, const RenderNode& node, int32_t nodeIndex, int32_t slot, float viewZ,
                         Shader& replacement, int32_t tag)
{
    const SharedMaterialData* shared = SlotMaterial(node, slot);
    const Qarn::RuntimeShader* replacementRuntime = replacement.GetRuntimeShader();
    if (shared == nullptr || replacementRuntime == nullptr)
        return;
    const int32_t subShader =
        FindReplacementSubShader(*shared->shader->GetRuntimeShader(), replacementRuntime, tag, shared->tagMap);
    if (subShader < 0 || size_t(subShader) >= replacementRuntime->m_SubShaders.size())
        return;
    ReplacementPassEntry& entry = pass.entries.emplace_back();
    entry.sortKey = MakeDepthSortKey(node, shared->stateHash, viewZ, subShader);
    entry.nodeIndex = nodeIndex;
    entry.subShaderIndex = subShader;
    entry.shader = &replacement;
    entry.materialIndex = slot;
    entry.lodFade = node.lodFade;
    // The sorting fields are copied from the node because the comparison function sees two entries
    // and has no access to the queue.
    entry.sortingKey = node.sortingKey;
    entry.sortingGroupWord = node.sortingGroupWord;
    entry.canvasBatchValue = node.canvasBatchValue;
}

// One render job's part of the entries, with its own pass context.
class DepthOrReplacementPassScratch : public GfxDeviceAsyncCommandArg
{
  public:
    // The context is copied because the jobs switch keywords in it while they draw; with a shared
    // one, jobs running at the same time would change each other's shader variants.
    explicit DepthOrReplacementPassScratch(const ShaderPassContext& shared) : passContext(shared)
    {
        passContext.executingCommandBuffer = 0;
    }
    void OnComplete() override { done = 1; }

    ShaderPassContext passContext;
    uint8_t done = 0;
    uint32_t firstEntry = 0;
    uint32_t entryCount = 0;
};

// Strict ordering as std::sort needs it. Entries with equal keys are ordered by material slot;
// entries equal in both may end up in either order, as std::sort is not stable.
bool DepthEntryLess(const DepthPassEntry& a, const DepthPassEntry& b)
{
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.materialIndex < b.materialIndex;
}

// The node's sorting key outranks the packed depth key, so explicit sorting decides before
// sub-shader, mesh and depth do. The last tie-break is descending: a canvasBatchValue of 7 comes
// before 3.
bool ReplacementEntryLess(const ReplacementPassEntry& a, const ReplacementPassEntry& b)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.canvasBatchValue > b.canvasBatchValue;
}

// The sort job's data, freed by the job when it is done.
template <typename Entry> struct SortJobData
{
    // Points into the pass's own array, which must not grow or be destroyed before the sort fence
    // has completed.
    Entry* entries;
    size_t count;
    bool (*less)(const Entry&, const Entry&);
};

// Sorts the range in place and frees the SortJobData that Perform allocated; ownership moves to
// the job when it is scheduled.
template <typename Entry> void SortEntriesJob(void* userData)
{
    auto* data = static_cast<SortJobData<Entry>*>(userData);
    std::sort(data->entries, data->entries + data->count, data->less);
    delete data;
}

// Draws one job's range of sorted entries. Neighbouring entries that share a draw key and have
// compatible property blocks are collected in the batcher and drawn under a single ApplyPass,
// which is why the sort puts similar entries side by side.
void DepthJob(GfxDeviceAsyncCommandArg* arg, const void* userData)
{
    auto& scratch = *static_cast<DepthOrReplacementPassScratch*>(arg);
    const DepthPass& pass = *static_cast<const DepthPass*>(userData);
    RenderNodeQueue& queue = pass.renderNodeData->queue;
    RenderNodeBatcher batcher(scratch, queue, pass.dynamicBatching, pass.instancing);
    LODFadeCache lodFade(batcher);
    GfxDevice& device = batcher.GetDevice();
    device.SetViewMatrix(pass.viewMatrix);
    // The shadow-caster pass is reused to write camera depth, so the bias is zeroed; a bias left
    // from shadow rendering would shift the stored depth.
    SetBuiltinVector(batcher.GetDeviceBlock(), "vorun_LightShadowBias", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    SetShadowKeywords(scratch.passContext, kDirectionalLight, kHardShadows, pass.shadowProjection, false, true);

    DrawKey last;
    bool haveLast = false;
    PropertyBlockBatchState blockState;
    for (uint32_t i = scratch.firstEntry; i < scratch.firstEntry + scratch.entryCount; ++i)
    {
        const DepthPassEntry& entry = pass.entries[i];
        const RenderNode& node = queue.GetNode(uint32_t(entry.nodeIndex));
        const SharedMaterialData& material = *node.materials[entry.materialIndex].sharedMaterialData;
        const Qarn::SubShader& subShader =
            *entry.shader->GetRuntimeShader()->m_SubShaders[size_t(entry.subShaderIndex)];
        const int32_t passIndex = subShader.m_ShadowCasterPassIndex;
        Qarn::Pass& shaderPass = *subShader.m_Passes[size_t(passIndex)];
        const DrawKey key = MakeNodeDrawKey(node, &material, entry.shader, &shaderPass, entry.subShaderIndex);
        lodFade.Set(node.lodFade);
        // The first entry has no key to compare with and always applies its pass. Property blocks
        // are compared just when the keys match, since a different key already ends the batch.
        bool changed = !haveLast || CompareDrawKeys(key, last) != 0;
        if (!changed)
        {
            const RenderNodeCustomProps* props = node.FindCustomProps(uint32_t(entry.materialIndex));
            changed = CheckPropertyBlockCompatible(blockState, props != nullptr ? *props : kNoRenderNodeCustomProps,
                                                   node.nodeModeWord) != 0;
        }
        if (changed)
        {
            // The collected items belong to the previous state and must be drawn before keywords,
            // winding and pass change; flushing later would draw them with the new entry's
            // material.
            batcher.Flush();
            last = key;
            haveLast = true;
            SetLODFadeKeywords(scratch.passContext, GetLODFadeKeywordMode(node.lodFade));
            SetWorldTransformSign(device, (key.flags & kDrawKeyMirroredWinding) != 0);
            batcher.ApplyPass(scratch.passContext, material, entry.shader, shaderPass, passIndex, node.nodeModeWord,
                              false, false, nullptr, nullptr);
        }
        batcher.Add(BatchItem{uint32_t(entry.nodeIndex), SubMeshOfSlot(node, uint32_t(entry.materialIndex))}, false);
    }
    // The last batch has no following change to flush it, so without this call its items would not
    // be drawn.
    batcher.Flush();
    device.SetBackfaceMode(false);
}

// Draws each entry by itself, running through the passes of its sub-shader in order before the
// next entry starts. Entries are not merged as in DepthJob, so the order given by
// ReplacementEntryLess is also the draw order within the job.
void ReplacementJob(GfxDeviceAsyncCommandArg* arg, const void* userData)
{
    auto& scratch = *static_cast<DepthOrReplacementPassScratch*>(arg);
    const ReplacementPass& pass = *static_cast<const ReplacementPass*>(userData);
    RenderNodeQueue& queue = pass.renderNodeData->queue;
    RenderNodeBatcher batcher(scratch, queue, pass.dynamicBatching, true);
    GfxDevice& device = batcher.GetDevice();
    device.SetViewMatrix(pass.viewMatrix);
    for (uint32_t i = scratch.firstEntry; i < scratch.firstEntry + scratch.entryCount; ++i)
    {
        const ReplacementPassEntry& entry = pass.entries[i];
        const RenderNode& node = queue.GetNode(uint32_t(entry.nodeIndex));
        const SharedMaterialData& material = *node.materials[entry.materialIndex].sharedMaterialData;
        const Qarn::SubShader& subShader =
            *entry.shader->GetRuntimeShader()->m_SubShaders[size_t(entry.subShaderIndex)];
        // An odd number of negative scale axes mirrors the mesh and reverses its triangle winding,
        // so the sign is set for every entry before its passes are drawn.
        SetWorldTransformSign(device, (node.transformType & kRenderNodeOddNegativeScale) != 0);
        const uint32_t subMesh = SubMeshOfSlot(node, uint32_t(entry.materialIndex));
        for (size_t p = 0; p < subShader.m_Passes.size(); ++p)
            batcher.DrawSingle(scratch.passContext, material, entry.shader, *subShader.m_Passes[p], int32_t(p),
                               uint32_t(entry.nodeIndex), subMesh, nullptr, 0);
    }
    device.SetBackfaceMode(false);
}

// Splits `count` entries over the render jobs and runs them once the sort is done.
void RunJobs(int32_t count, GfxDeviceAsyncCommandFunction job, const void* pass, JobFence& sortFence,
             ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    // The count is at least 1 here because Perform returns on an empty list. The job count is then
    // never above the entry count, so perJob is at least 1.
    const int32_t jobCount = DepthPassJobCount(device.GetRenderJobCount(count), count);
    const int32_t perJob = count / jobCount;
    dynamic_array<GfxDeviceAsyncCommandArg*> args{MemLabelId(kMemTempJobAlloc)};
    args.resize_uninitialized(size_t(jobCount));
    for (int32_t j = 0; j < jobCount; ++j)
    {
        auto* scratch = new DepthOrReplacementPassScratch(passContext);
        scratch->firstEntry = uint32_t(j * perJob);
        // The last job also takes the remainder of the division: 1001 entries in 3 jobs give 333,
        // 333 and 335.
        scratch->entryCount = uint32_t(j == jobCount - 1 ? count - j * perJob : perJob);
        args[size_t(j)] = scratch;
    }
    // The sort fence goes along with the draw jobs because they read the entries in sorted order.
    // Completing it afterwards makes sure that the sort no longer touches the array when this
    // function returns.
    device.ExecuteAsync(jobCount, job, args.data(), pass, sortFence);
    CompleteFence(sortFence);
    for (GfxDeviceAsyncCommandArg* arg : args)
        device.ReleaseAsyncCommandArg(arg);
}
} // namespace

// Seen as one number, the key orders by sub-shader first, then mesh bits, then coarse depth, and
// last by material, sub-mesh and mesh key. Grouping by sub-shader and static mesh thus outranks
// depth, and the low half brings batchable draws together inside a depth bucket.
uint64_t MakeDepthSortKey(const RenderNode& node, uint32_t materialKey, float viewZ, int32_t subShader)
{
    const uint32_t meshKey = uint32_t(node.batchingKey);
    const uint32_t low =
        (meshKey & 0xFFFFu) | ((uint32_t(node.firstSubMesh) & 0xFFu) << 16) | (((materialKey >> 1) & 0xFFu) << 24);
    uint32_t zBits = 0;
    // Copies the raw float bits. Among negative values a larger magnitude gives a larger integer,
    // so nearer objects sort first: -1 yields 766 and -5 yields 770 after the shift by 22. The ten
    // bits kept are the sign, the exponent and one mantissa bit, which makes two buckets per power
    // of two.
    std::memcpy(&zBits, &viewZ, sizeof(zBits));
    // Nodes without static batch sub-meshes all get the same mesh bits, so depth decides between
    // them. Nodes with sub-meshes are grouped by mesh before depth is looked at.
    const uint32_t meshBits = node.staticBatchSubMeshCount != 0 ? (meshKey & 0x3FFFu) : 0x3FFFu;
    const uint32_t high = (zBits >> 22) | (meshBits << 10) | ((uint32_t(subShader) & 0xFFu) << 24);
    return (uint64_t(high) << 32) | low;
}

// The outer max keeps one job even when the device allows none. A second job starts at 256
// entries: 255 / 256 + 1 is 1 and 256 / 256 + 1 is 2.
int32_t DepthPassJobCount(int32_t allowedJobs, int32_t count)
{
    return std::max(1, std::min(allowedJobs, count / 256 + 1));
}

// Collects from all nodes of the queue, with one candidate for each material slot. Entries are
// appended and the array is not cleared, so a pass object is meant for one Prepare.
void DepthPass::Prepare(RenderNodeData& data, Shader* replacement, int32_t tag, bool allowDynamicBatching)
{
    renderNodeData = &data;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    dynamicBatching = allowDynamicBatching && EnableDynamicBatchingSetting();
    instancing = true;
    const RenderNodeQueue& queue = data.queue;
    // Reserves one entry per node; nodes with several material slots can make the array grow
    // beyond that.
    entries.reserve(queue.GetNodeCount());
    for (uint32_t n = 0; n < queue.GetNodeCount(); ++n)
    {
        const RenderNode& node = queue.GetNode(n);
        if (IsShadowsOnly(node) || node.materials == nullptr)
            continue;
        // All slots of a node share the depth of its bounds centre, so its materials fall into the
        // same depth bucket.
        const float z = ViewZ(viewMatrix, node.worldBounds.GetCenter());
        for (uint32_t j = 0; j < node.materialCount; ++j)
            AddDepthEntry(*this, node, int32_t(n), int32_t(j), z, replacement, tag);
    }
}

// Takes the node and material slot of each listed object instead of walking all slots. The view
// matrix does not enter the keys here, but DepthJob still draws with it.
void DepthPass::Prepare(const RenderObjectList& objects, RenderNodeData& data, Shader* replacement, int32_t tag,
                        bool allowDynamicBatching)
{
    renderNodeData = &data;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    dynamicBatching = allowDynamicBatching && EnableDynamicBatchingSetting();
    instancing = true;
    entries.reserve(objects.size());
    for (const RenderObjectData& object : objects)
    {
        const RenderNode& node = data.queue.GetNode(uint32_t(object.nodeIndex));
        if (IsShadowsOnly(node))
            continue;
        // The list holds depth as a positive distance in front of the camera, so it is negated to
        // match ViewZ and give the same sort keys as the overload over all nodes.
        AddDepthEntry(*this, node, object.nodeIndex, object.materialIndex, -object.cameraDepth, replacement, tag);
    }
}

// Shadows-only nodes are kept, unlike in DepthPass::Prepare, and there is no caller's consent for
// dynamic batching: the build setting alone decides.
void ReplacementPass::Prepare(RenderNodeData& data, Shader& replacement, int32_t tag)
{
    renderNodeData = &data;
    dynamicBatching = EnableDynamicBatchingSetting();
    const RenderNodeQueue& queue = data.queue;
    entries.reserve(queue.GetNodeCount());
    for (uint32_t n = 0; n < queue.GetNodeCount(); ++n)
    {
        const RenderNode& node = queue.GetNode(n);
        if (node.materials == nullptr)
            continue;
        const float z = ViewZ(viewMatrix, node.worldBounds.GetCenter());
        for (uint32_t j = 0; j < node.materialCount; ++j)
            AddReplacementEntry(*this, node, int32_t(n), int32_t(j), z, replacement, tag);
    }
}

void ReplacementPass::Prepare(const RenderObjectList& objects, RenderNodeData& data, Shader& replacement, int32_t tag)
{
    renderNodeData = &data;
    dynamicBatching = EnableDynamicBatchingSetting();
    entries.reserve(objects.size());
    for (const RenderObjectData& object : objects)
    {
        const RenderNode& node = data.queue.GetNode(uint32_t(object.nodeIndex));
        AddReplacementEntry(*this, node, object.nodeIndex, object.materialIndex, -object.cameraDepth, replacement, tag);
    }
}

// Returns before any job is scheduled when nothing was collected; otherwise RunJobs would still
// start one job for an empty range.
void DepthPass::Perform(ShaderPassContext& passContext)
{
    if (entries.empty())
        return;
    JobFence sortFence;
    ScheduleJob(sortFence, &SortEntriesJob<DepthPassEntry>,
                new SortJobData<DepthPassEntry>{entries.data(), entries.size(), &DepthEntryLess}, 0);
    RunJobs(int32_t(entries.size()), &DepthJob, this, sortFence, passContext);
}

void ReplacementPass::Perform(ShaderPassContext& passContext)
{
    if (entries.empty())
        return;
    JobFence sortFence;
    ScheduleJob(sortFence, &SortEntriesJob<ReplacementPassEntry>,
                new SortJobData<ReplacementPassEntry>{entries.data(), entries.size(), &ReplacementEntryLess}, 0);
    RunJobs(int32_t(entries.size()), &ReplacementJob, this, sortFence, passContext);
}

// The view matrix is read from the device, so the camera's view and the render target must be set
// before the call.
void RenderDepthPass(RenderNodeData& data, Shader* replacement, int32_t tag, bool dynamicBatching,
                     ShaderPassContext& passContext)
{
    DepthPass pass;
    pass.viewMatrix = GetGfxDevice().GetViewMatrix();
    pass.Prepare(data, replacement, tag, dynamicBatching);
    pass.Perform(passContext);
}

void RenderDepthPass(const RenderObjectList& objects, RenderNodeData& data, Shader* replacement, int32_t tag,
                     bool dynamicBatching, ShaderPassContext& passContext)
{
    DepthPass pass;
    pass.viewMatrix = GetGfxDevice().GetViewMatrix();
    pass.Prepare(objects, data, replacement, tag, dynamicBatching);
    pass.Perform(passContext);
}

void RenderReplacementPass(RenderNodeData& data, Shader& replacement, const char* tagName,
                           ShaderPassContext& passContext)
{
    ReplacementPass pass;
    pass.viewMatrix = GetGfxDevice().GetViewMatrix();
    // Without a tag name the sub-shader lookup gets tag id 0.
    pass.Prepare(data, replacement, tagName != nullptr ? ShaderTagNameToID(tagName) : 0);
    pass.Perform(passContext);
}

void RenderReplacementPass(const RenderObjectList& objects, RenderNodeData& data, Shader& replacement, int32_t tag,
                           ShaderPassContext& passContext)
{
    ReplacementPass pass;
    pass.viewMatrix = GetGfxDevice().GetViewMatrix();
    pass.Prepare(objects, data, replacement, tag);
    pass.Perform(passContext);
}

// Settles the requested mode bits step by step, then drops everything but the two known bits. For
// example, a deferred request for depth-normals alone, without a depth texture of its own, goes
// from 2 to 3 and ends at 1.
DepthTextureChoice ChooseDepthTextures(const DepthTextureRequest& request)
{
    DepthTextureChoice choice;
    uint32_t mode = request.mode;
    // Set before the early return below, so a deferred camera keeps soft particles even when the
    // resulting mode is 0.
    if (request.deferred && request.soft)
        choice.softParticles = true;
    if (request.deferred && !request.deferredProvidesDepth)
        mode |= kDepthTextureModeDepth;
    if (!request.deferred && request.screenSpaceShadows)
        mode |= kDepthTextureModeDepth;
    if (request.deferred && request.deferredProvidesDepth)
        mode &= ~kDepthTextureModeDepth;
    if (request.deferred)
        mode &= ~kDepthTextureModeDepthNormals;
    mode &= kDepthTextureModeDepth | kDepthTextureModeDepthNormals;
    if (mode == 0 || !request.canRender)
        return choice;
    // For forward rendering soft particles depend on the depth texture really being rendered;
    // depth-normals alone does not enable them.
    if (request.soft && (mode & kDepthTextureModeDepth) != 0)
        choice.softParticles = true;
    choice.mode = mode;
    return choice;
}

// The type is checked before the static_cast because an instance id can belong to any kind of
// object.
Shader* ResolveShaderInstance(int32_t instanceID)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    Object* object = ResolvePPtr(instanceID);
    return object != nullptr && object->Is(Shader::GetClassType()) ? static_cast<Shader*>(object) : nullptr;
}

Shader* GetBuiltinShaderIfEnabled(int32_t type)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& entry = settings->GetBuiltinShaderSettings(type);
    return entry.IsEnabled() ? ResolveShaderInstance(entry.m_Shader) : nullptr;
}

// The camera and render node data of the context must be set once the list is not empty and a
// depth texture is given; they are dereferenced without a test.
void CompleteDepthTextures(RenderLoopContext& context, const RenderObjectList& objects, RenderTexture* depth,
                           RenderTexture* depthNormals, bool ownSurfaces, bool fromLeftovers)
{
    if (objects.empty() || depth == nullptr)
        return;
    Camera& camera = *context.camera;
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    RenderNodeData& data = *context.renderNodeData;
    const uint32_t setupFlags = fromLeftovers ? CameraRender::kRenderApplyViewport : 0x24u;
    CameraRender::RenderingParams params;
    CameraRender::CalculateRenderingParams(camera, params);
    RenderTexture* current = camera.GetCurrentTargetTexture();
    if (!fromLeftovers && GetGraphicsCaps().hasDepthTextures &&
        (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0)
    {
        // With its own surfaces, or when the camera has no target texture to borrow from, the
        // depth texture is bound as a whole. Otherwise its colour surface is paired with the
        // current target's depth surface, so the objects are tested against the depth already
        // drawn there.
        if (ownSurfaces || current == nullptr)
            RenderTexture::SetActive(depth, 0, -1, 0, 0);
        else
        {
            const RenderSurfaceHandle color = depth->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color, current->GetDepthSurfaceHandle(), &depth, 0, -1, 0, 0);
        }
        RenderDepthPass(objects, data, context.replacementShader, context.replacementTag, true, passContext);
        // The pass has bound another target and changed device state, so the camera is set up
        // again before anything else draws; the depth-normals pass below also reads its view
        // matrix from the device.
        CameraRender::SetupRender(camera, passContext, params, setupFlags);
    }
    // Null when the graphics settings are absent or the built-in shader is disabled or does not
    // resolve; the depth-normals texture is then skipped.
    Shader* depthNormalsShader = GetBuiltinShaderIfEnabled(kBuiltinShaderDepthNormals);
    if (depthNormals != nullptr && (camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0 &&
        depthNormalsShader != nullptr)
    {
        if (current == nullptr)
            RenderTexture::SetActive(depthNormals, 0, -1, 0, 0);
        else
        {
            const RenderSurfaceHandle color = depthNormals->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color, current->GetDepthSurfaceHandle(), &depthNormals, 0, -1, 0, 0);
        }
        RenderReplacementPass(objects, data, *depthNormalsShader, ShaderTagNameToID("RenderType"), passContext);
        CameraRender::SetupRender(camera, passContext, params, setupFlags);
    }
}
