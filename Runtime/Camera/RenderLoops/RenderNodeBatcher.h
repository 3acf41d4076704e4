#pragma once
// The batching context of one render job: remembers the shader pass applied last, collects
// consecutive draws that can share one submission (dynamic batching through the node's batch draw
// function, or GPU instancing with per-instance data copied from the device's built-in block) and
// submits a draw at once when it cannot join. It lives on the job's stack and is used by that job's
// thread only; nothing survives the job.
//
// Calling order: for each state change Flush, then ApplyPass; for each draw Add; at the end Flush.
// Loops must Flush before changing device state a pending batch depends on (the per-draw setters do
// so themselves). DrawSingle draws one object at once, outside any batch.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Shaders/ShaderAsset/PassState.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdint>

class GfxDevice;
class GfxDeviceAsyncCommandArg;
class Shader;
class SharedMaterialData;
struct BuiltinParamValues;
struct ShaderPassContext;
namespace Qarn
{
class Pass;
}

// Bits of the first batch-key word (the node mode word) that permit batching.
enum RenderNodeBatchPermission : int32_t
{
    kRenderNodeAllowsDynamicBatching = 1 << 0,
    kRenderNodeAllowsInstancing = 1 << 1,
    kRenderNodeAllowsProceduralInstancing = 1 << 2,
};

enum RenderNodeBatcherPassFlags : uint32_t
{
    kBatcherPassBatchable = 1u << 0,
    kBatcherPassMultiPass = 1u << 1,
    // The shader's "DisableBatching" mode: 0 false, 1 true, 2 when LOD fading.
    kBatcherPassDisableBatchingShift = 2,
    kBatcherPassDisableBatchingMask = 3u << 2,
};

enum RenderNodeBatcherFlags : uint32_t
{
    kBatcherInstancing = 1u << 0,
    kBatcherProceduralInstancing = 1u << 1,
    kBatcherFlagBit2 = 1u << 2,
    // Probe occlusion is set outside the per-instance data.
    kBatcherProbeOcclusionOutside = 1u << 3,
    // The node's instancing permissions (batch-key bits 1-2).
    kBatcherNodePermissionsShift = 4,
    kBatcherNodePermissionsMask = 3u << 4,
    // The first instance's property block needs no application of its own.
    kBatcherFirstBlockInInstances = 1u << 6,
};

// Bits of the flags argument of DrawSingle.
enum RenderNodeDrawSingleFlags : uint32_t
{
    // Byte 1: draw through the node's custom draw function when it has one.
    kDrawSingleCustomDrawMask = 0xFF00,
};

class RenderNodeBatcher
{
  public:
    // ownerData: the job's per-draw state record; wantInstancing asks for the device's instancing.
    // Draws go to the calling thread's device.
    RenderNodeBatcher(void* ownerData, RenderNodeQueue& queue, bool dynamicBatchingAllowed, bool wantInstancing);
    // In a render job: the job's argument is the owner data and its device takes the draws.
    RenderNodeBatcher(GfxDeviceAsyncCommandArg& job, RenderNodeQueue& queue, bool dynamicBatchingAllowed,
                      bool wantInstancing);
    ~RenderNodeBatcher();
    RenderNodeBatcher(const RenderNodeBatcher&) = delete;
    RenderNodeBatcher& operator=(const RenderNodeBatcher&) = delete;

    // Applies the pass for the next draws; returns the pass's vertex channels, -1 when it failed
    // (the draws added until the next successful application are dropped). nodeBatchKey is the
    // mode word of the node about to be drawn; probeFlag says the loop sets probe occlusion itself.
    int32_t ApplyPass(ShaderPassContext& passContext, const SharedMaterialData& material, Shader* shader,
                      Qarn::Pass& pass, int32_t passIndex, int32_t nodeBatchKey, bool multiPass, bool probeFlag,
                      const void* lightmapData, void* extra);
    void Add(const BatchItem& item, bool forceImmediate);
    // Draws the pending items as one submission and empties the list; nothing when empty.
    void Flush();
    // items: BatchItem cells, or for an instanced batch the instance list (count in 8-byte cells).
    void DrawItems(const BatchItem* items, uint32_t count, int32_t passResult, bool useCustomDraw);
    void DrawSingle(ShaderPassContext& passContext, const SharedMaterialData& material, Shader* shader,
                    Qarn::Pass& pass, int32_t passIndex, uint32_t nodeIndex, uint32_t subMesh, const void* lightmapData,
                    uint32_t flags);

    GfxDevice& GetDevice() const { return *m_Device; }
    BuiltinParamValues& GetDeviceBlock() const { return *m_DeviceBlock; }
    // The per-draw property overrides applied to the device before the next draw.
    DynamicPropertySheet& GetPendingProperties() { return m_PendingProperties; }
    bool HasPendingItems() const { return !m_PendingItems.empty(); }
    uint32_t GetPendingCellCount() const { return uint32_t(m_PendingItems.size()); }
    // True while the pending batch is drawn instanced.
    bool IsInstancing() const { return m_InstancingLayout.GetMaxInstances() != InstancingProps::kNoInstanceLimit; }
    const InstancingProps& GetInstancingLayout() const { return m_InstancingLayout; }
    // The built-ins the current batch supplies per instance (0 when not instancing).
    uint32_t GetInstancedBuiltins() const { return IsInstancing() ? m_InstancingLayout.GetBuiltinMask() : 0; }
    int32_t GetAppliedPass() const { return m_AppliedPass; }
    uint32_t GetPassFlags() const { return m_PassFlags; }
    uint32_t GetBatchFlags() const { return m_BatchFlags; }
    uint32_t GetFirstPropertyHash() const { return m_FirstPropertyHash; }
    bool IsInstancingSupported() const { return m_InstancingSupported; }
    void* GetOwnerData() const { return m_OwnerData; }
    RenderNodeQueue& GetQueue() const { return m_Queue; }

  private:
    RenderNodeBatcher(GfxDevice& device, void* ownerData, RenderNodeQueue& queue, bool dynamicBatchingAllowed,
                      bool wantInstancing);
    struct BatchKey
    {
        RenderNodeDrawCallback draw = nullptr;
        RenderNodeBatchDrawCallback batchDraw = nullptr;
        int32_t modeWord = 0;
    };

    void ApplyPendingProperties();
    void ForgetPrograms();
    void AppendInstanceData();

    GfxDevice* m_Device;
    BuiltinParamValues* m_DeviceBlock;
    DynamicPropertySheet m_PendingProperties;
    dynamic_array<uint64_t> m_PendingItems;
    bool m_DynamicBatchingAllowed;
    bool m_InstancingSupported;
    void* m_OwnerData;
    RenderNodeQueue& m_Queue;
    BatchKey m_BatchKey;
    int32_t m_AppliedPass = -1;
    uint32_t m_PassFlags = 0;
    uint32_t m_FirstPropertyHash = 0;
    Qarn::SubProgram* m_Programs[Qarn::kPassStageCount] = {};
    InstancingProps m_InstancingLayout;
    bool m_FirstBlockEmpty = true;
    uint32_t m_BatchFlags = 0;
};
