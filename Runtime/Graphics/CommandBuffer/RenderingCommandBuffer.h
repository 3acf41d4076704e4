#pragma once
// A recorded list of rendering commands that scripts build once and render loops replay at
// camera and light events. Recording appends a command id and a fixed-layout record to one
// growable byte stream; objects a command refers to are kept as instance ids in per-kind tables
// and the record holds the table index, so a buffer never holds a pointer to an unloaded object.
// Execution resolves the tables once, then walks the stream. Main thread; only the reference
// count is atomic (the last release, from any owner, destroys the buffer).
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/CommandBuffer/RenderCommandRecords.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class RenderNodeQueue;
class RenderTexture;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
struct GPUFenceRecord;
struct ShaderPassContext;

// What a renderer or mesh draw refers to; execution turns each entry into one render node.
struct RenderCommandDrawEntry
{
    InstanceID renderer;
    InstanceID mesh;
    uint32_t materialIndex;
    // Bit 0: the draw is instanced.
    uint8_t flags;
};

struct TempRenderTargetPair
{
    int32_t nameID;
    RenderTexture* texture;
};

using TempRenderTargetList = dynamic_array<TempRenderTargetPair>;

class RenderCommandStream
{
  public:
    static constexpr size_t kInitialCapacity = 256;
    static constexpr size_t kGrowthStep = 8192;

    explicit RenderCommandStream(MemLabelId label);
    ~RenderCommandStream();
    RenderCommandStream(const RenderCommandStream&) = delete;
    RenderCommandStream& operator=(const RenderCommandStream&) = delete;
    void CopyFrom(const RenderCommandStream& other);

    // Rounds the write position up to the alignment, then appends the bytes.
    void Write(const void* bytes, size_t size, size_t alignment);
    void Clear() { m_Size = 0; }
    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    size_t GetCapacity() const { return m_Capacity; }

  private:
    MemLabelId m_Label;
    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Size = 0;
};

class RenderingCommandBuffer
{
  public:
    // Execute's flags: leave the device state as the commands left it.
    static constexpr uint32_t kExecuteKeepState = 1;
    static constexpr int32_t kGraphicsQueue = 3;
    static constexpr int32_t kBuiltinTargetCount = 20;

    // Fills the rendering camera's built-in render texture of each type 0-19 and returns its
    // per-type memoryless bytes; returns null, leaving the textures null, when no camera renders.
    // Installed by the camera rendering, which sits above the command buffers.
    using BuiltinTargetsSource = uint8_t* (*)(RenderTexture* (&targets)[kBuiltinTargetCount]);
    static void SetBuiltinTargetsSource(BuiltinTargetsSource source);

    // One reference (the creator's), named "Unnamed command buffer".
    static RenderingCommandBuffer* Create(MemLabelId label = kMemRenderer);
    // A new buffer with one reference that shares the property sheets; queue type 3.
    RenderingCommandBuffer* Copy() const;
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference destroys the buffer.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    // Empties the stream (keeping its memory) and every table.
    void Clear();

    const EngineString& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }
    int32_t GetQueueType() const { return m_QueueType; }
    void SetQueueType(int32_t type) { m_QueueType = type; }
    const RenderCommandStream& GetStream() const { return m_Stream; }

    // Table entries; each call adds one, returning its index.
    int32_t AddTextureID(InstanceID id);
    int32_t AddTargetID(InstanceID id);
    int32_t AddMaterialID(InstanceID id);
    // Holds one reference of the sheet.
    int32_t AddPropertySheet(ShaderPropertySheet* sheet);
    // Holds one reference of the fence record.
    void AddFence(GPUFenceRecord* fence);
    int32_t AddDrawEntry(const RenderCommandDrawEntry& entry);
    const dynamic_array<RenderCommandDrawEntry>& GetDrawEntries() const { return m_DrawEntries; }
    size_t GetFenceCount() const { return m_Fences.size(); }
    const dynamic_array<InstanceID>& GetTextureIDs() const { return m_TextureIDs; }
    const dynamic_array<InstanceID>& GetTargetIDs() const { return m_TargetIDs; }
    const dynamic_array<InstanceID>& GetMaterialIDs() const { return m_MaterialIDs; }
    size_t GetPropertySheetCount() const { return m_PropertySheets.size(); }

    // Appends the command id and its record as the kind's layout says.
    void AddCommand(int32_t command, const void* record, size_t size);
    // The same, then the kind's counted tail (tailBytes of values; the record holds their count).
    void AddCommandWithTail(int32_t command, const void* record, size_t size, const void* tail, size_t tailBytes);
    template <typename Record> void AddCommand(int32_t command, const Record& record)
    {
        AddCommand(command, &record, sizeof(Record));
    }
    // Recorders.
    void AddBlit(InstanceID source, const RenderCommandFullTarget& destination, InstanceID material, int32_t pass,
                 const Vector2f& scale, const Vector2f& offset);
    void RecordSetRenderTarget(const RenderCommandFullTarget& target, int32_t mipLevel, int32_t cubeFace,
                               int32_t depthSlice);
    void RecordClearRenderTarget(bool clearDepth, bool clearColor, const float (&color)[4], float depth);
    void RecordGetTemporaryRT(int32_t nameID, const RenderTextureDesc& desc, int32_t filterMode);
    void RecordReleaseTemporaryRT(int32_t nameID);
    void RecordSetGlobalFloat(int32_t nameID, float value);
    void RecordSetGlobalVector(int32_t nameID, const Vector4f& value);
    void RecordGenerateMips(InstanceID renderTexture);
    // Draws: a null sheet records none; pass -1 draws every pass.
    void RecordDrawRenderer(InstanceID renderer, InstanceID material, int32_t subMesh, int32_t pass);
    void RecordDrawMesh(InstanceID mesh, const Matrix4x4f& matrix, InstanceID material, int32_t subMesh, int32_t pass,
                        ShaderPropertySheet* sheet);
    void RecordDrawMeshInstanced(InstanceID mesh, int32_t subMesh, InstanceID material, int32_t pass,
                                 ShaderPropertySheet* sheet);
    void RecordDrawMeshInstancedIndirect(InstanceID mesh, int32_t subMesh, InstanceID material, int32_t pass,
                                         int32_t argumentBuffer, int32_t argumentOffset, ShaderPropertySheet* sheet);
    void RecordDrawProcedural(const Matrix4x4f& matrix, InstanceID material, int32_t pass, int32_t topology,
                              int32_t vertexCount, int32_t instanceCount, ShaderPropertySheet* sheet);
    // Signal (wait false) or wait for the fence at the stage; the buffer keeps a reference.
    void RecordFence(GPUFenceRecord* fence, int32_t stage, bool wait);

    // The first pair of that name among the running execution's temporary targets; outside an
    // execution an error and null.
    TempRenderTargetPair* FindTempRTPair(int32_t nameID);
    // A target identifier resolved into `texture` (which holds the table's object on entry).
    bool ResolveTarget(int32_t type, int32_t nameID, const char* context, RenderTexture*& texture);
    const TempRenderTargetList& GetOwnTempRTs() const { return m_OwnTempRTs; }

    // Replays the stream on the main device; renderer and mesh draws append their nodes to the
    // queue. tempRTs null uses the buffer's own list.
    void Execute(ShaderPassContext& context, RenderNodeQueue& queue, uint32_t flags, TempRenderTargetList* tempRTs,
                 int32_t queueType, RenderTexture* cameraTargetOverride);
    // After the camera finished: the temporary targets go back to the pool and the resolved
    // tables and acquired material data are dropped.
    void CleanupAfterExecution();

    // Only Release destroys a buffer; public for the allocator's delete.
    ~RenderingCommandBuffer();

  private:
    explicit RenderingCommandBuffer(MemLabelId label);
    RenderingCommandBuffer(const RenderingCommandBuffer&) = delete;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    friend class RenderCommandExecutor;
    void ReleaseMaterialData();

    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
    RenderCommandStream m_Stream;
    dynamic_array<ShaderPropertySheet*> m_PropertySheets;
    dynamic_array<GPUFenceRecord*> m_Fences;
    dynamic_array<RenderCommandDrawEntry> m_DrawEntries;
    // Filled at execution, dropped by the clean-up.
    dynamic_array<SharedMaterialData*> m_MaterialData;
    dynamic_array<Shader*> m_Shaders;
    dynamic_array<uint32_t> m_EntryNodes;
    RenderTexture* m_BuiltinTargets[kBuiltinTargetCount] = {};
    uint8_t* m_CameraTargetFlags = nullptr;
    TempRenderTargetList m_OwnTempRTs;
    TempRenderTargetList* m_ActiveTempRTs = nullptr;
    dynamic_array<InstanceID> m_TextureIDs;
    dynamic_array<InstanceID> m_MaterialIDs;
    dynamic_array<InstanceID> m_TargetIDs;
    EngineString m_Name;
    int32_t m_QueueType = kGraphicsQueue;
};
