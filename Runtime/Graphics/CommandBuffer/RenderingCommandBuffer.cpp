/*
 * Records rendering commands into a byte stream and keeps what they refer to in side tables. A
 * recorder first adds ids, sheets or draw entries to the tables, then writes a record holding
 * their indexes, so stream and tables are only valid together and are copied and cleared together.
 * At execution, targets are resolved from the state set up for that run: the built-in textures and
 * the active list of temporary targets. CleanupAfterExecution drops that state and leaves the
 * recording intact for the next replay.
 */
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GPUFenceRecord.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogMessageOnce.h"

#include <algorithm>
#include <cstring>

namespace
{
// Write aligns offsets, not addresses. A base aligned to 64 makes an offset aligned to 64 or less
// an equally aligned address, so every allocation and reallocation has to pass this value.
constexpr size_t kStreamAlignment = 64;

// Alignments are powers of two.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Missing targets could be reported every frame: once per distinct text.
void WarnOnce(const EngineString& text) { LogMessageOnce(text.c_str(), kLogModeWarning); }
} // namespace

// Allocates at once, so the data pointer is set before the first write and later growth is a plain
// reallocation.
RenderCommandStream::RenderCommandStream(MemLabelId label) : m_Label(label)
{
    m_Data = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(m_Label, kInitialCapacity, kStreamAlignment));
    m_Capacity = kInitialCapacity;
}

RenderCommandStream::~RenderCommandStream() { VORUN_FREE(m_Label, m_Data); }

// Takes over the other's capacity, not just its size, and never shrinks. A stream of 256 bytes
// copying one with capacity 8448 and 300 bytes used grows to 8448 and copies 300.
void RenderCommandStream::CopyFrom(const RenderCommandStream& other)
{
    if (m_Capacity < other.m_Capacity)
    {
        m_Data = static_cast<uint8_t*>(VORUN_REALLOC_ALIGNED(m_Label, m_Data, other.m_Capacity, kStreamAlignment));
        m_Capacity = other.m_Capacity;
    }
    std::memcpy(m_Data, other.m_Data, other.m_Size);
    m_Size = other.m_Size;
}

void RenderCommandStream::Write(const void* bytes, size_t size, size_t alignment)
{
    const size_t position = AlignUp(m_Size, alignment);
    // Growth adds at least kGrowthStep. With capacity 256, 250 bytes used and 100 bytes to write
    // at alignment 4, the position is 252 and the end 352, so the capacity becomes 256 + 8192 =
    // 8448. A larger write adds its own size plus the padding.
    if (m_Capacity < position + size)
    {
        // Zero-filled padding keeps the stream's bytes defined.
        const size_t capacity = m_Capacity + std::max(size + (position - m_Size), kGrowthStep);
        // The block may move here, so a pointer from GetData must not be kept across a write.
        m_Data = static_cast<uint8_t*>(VORUN_REALLOC_ALIGNED(m_Label, m_Data, capacity, kStreamAlignment));
        m_Capacity = capacity;
    }
    std::memset(m_Data + m_Size, 0, position - m_Size);
    // An empty write may come with a null pointer, which memcpy does not allow; the padding still
    // counts towards the size.
    if (size != 0)
        std::memcpy(m_Data + position, bytes, size);
    m_Size = position + size;
}

RenderingCommandBuffer::RenderingCommandBuffer(MemLabelId label)
    : m_Label(label), m_Stream(label), m_PropertySheets(label), m_Fences(kMemDynamicArray), m_DrawEntries(label),
      m_MaterialData(label), m_Shaders(label), m_EntryNodes(label), m_OwnTempRTs(kMemDynamicArray), m_TextureIDs(label),
      m_MaterialIDs(label), m_TargetIDs(label), m_Name(label)
{
    m_Name = "Unnamed command buffer";
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    // Clear does not touch the material data acquired by an execution, so those references are
    // given back separately.
    ReleaseMaterialData();
    Clear();
}

RenderingCommandBuffer* RenderingCommandBuffer::Create(MemLabelId label)
{
    return VORUN_NEW(RenderingCommandBuffer, label)(label);
}

// Copies the recording, not the execution state. Records hold table indexes, so each table has to
// be rebuilt in the same order in the empty copy.
RenderingCommandBuffer* RenderingCommandBuffer::Copy() const
{
    RenderingCommandBuffer* copy = Create(m_Label);
    copy->m_Stream.CopyFrom(m_Stream);
    // Null sheets are added as well; skipping one would shift the indexes of those after it.
    for (ShaderPropertySheet* sheet : m_PropertySheets)
        copy->AddPropertySheet(sheet);
    // The copied stream contains the raw fence pointers, so the copy needs references of its own
    // to keep them valid after the source is cleared.
    for (GPUFenceRecord* fence : m_Fences)
        copy->AddFence(fence);
    copy->m_DrawEntries = m_DrawEntries;
    copy->m_TextureIDs = m_TextureIDs;
    copy->m_MaterialIDs = m_MaterialIDs;
    copy->m_TargetIDs = m_TargetIDs;
    copy->m_Name = m_Name;
    // Only the pointer is copied: the copy looks names up in the same list as the source, while
    // its own list stays empty and it owns none of those targets.
    copy->m_ActiveTempRTs = m_ActiveTempRTs;
    // The source's queue type is not carried over; the copy of a buffer set to another queue is a
    // graphics one.
    copy->m_QueueType = kGraphicsQueue;
    return copy;
}

void RenderingCommandBuffer::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last owner. The
    // acquire-release order makes the other owners' earlier writes visible to the thread that
    // destroys the buffer.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Copied out first, because the member dies with the object whose memory is freed under this
    // label.
    const MemLabelId label = m_Label;
    RenderingCommandBuffer* self = this;
    VORUN_DELETE(self, label);
}

// The stream and the tables its indexes point into go together. Name, queue type and execution
// state stay as they are.
void RenderingCommandBuffer::Clear()
{
    m_Stream.Clear();
    for (ShaderPropertySheet*& sheet : m_PropertySheets)
    {
        // AddPropertySheet stores null sheets too, so a slot can be empty.
        if (sheet != nullptr)
            sheet->Release();
        sheet = nullptr;
    }
    m_PropertySheets.clear_dealloc();
    for (GPUFenceRecord* fence : m_Fences)
        ReleaseGPUFenceRecord(fence);
    m_Fences.clear_dealloc();
    m_DrawEntries.clear_dealloc();
    m_TextureIDs.clear_dealloc();
    m_MaterialIDs.clear_dealloc();
    m_TargetIDs.clear_dealloc();
}

// Ids are not searched for duplicates: adding the same id twice to an empty table returns 0, then
// 1.
int32_t RenderingCommandBuffer::AddTextureID(InstanceID id)
{
    m_TextureIDs.push_back(id);
    return int32_t(m_TextureIDs.size() - 1);
}

int32_t RenderingCommandBuffer::AddTargetID(InstanceID id)
{
    m_TargetIDs.push_back(id);
    return int32_t(m_TargetIDs.size() - 1);
}

// Materials follow the same rule, so each draw or blit gets a slot of its own even when it repeats
// a material.
int32_t RenderingCommandBuffer::AddMaterialID(InstanceID id)
{
    m_MaterialIDs.push_back(id);
    return int32_t(m_MaterialIDs.size() - 1);
}

// A null sheet takes a slot without a reference and still gets a valid index. The reference taken
// for a real one is given back by Clear.
int32_t RenderingCommandBuffer::AddPropertySheet(ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->AddRef();
    m_PropertySheets.push_back(sheet);
    return int32_t(m_PropertySheets.size() - 1);
}

void RenderingCommandBuffer::AddFence(GPUFenceRecord* fence)
{
    RetainGPUFenceRecord(fence);
    m_Fences.push_back(fence);
}

int32_t RenderingCommandBuffer::AddDrawEntry(const RenderCommandDrawEntry& entry)
{
    m_DrawEntries.push_back(entry);
    return int32_t(m_DrawEntries.size() - 1);
}

// The record starts at its kind's alignment, not directly behind the id. At the start of the
// stream, the id fills bytes 0 to 3 and a record of alignment 8 begins at 8. A reader has to round
// the same way, and size has to be that of the kind's record.
void RenderingCommandBuffer::AddCommand(int32_t command, const void* record, size_t size)
{
    m_Stream.Write(&command, sizeof(command), 4);
    m_Stream.Write(record, size, GetRenderCommandLayout(command).alignment);
}

void RenderingCommandBuffer::AddCommandWithTail(int32_t command, const void* record, size_t size, const void* tail,
                                                size_t tailBytes)
{
    AddCommand(command, record, size);
    // Alignment 1 puts the tail directly behind the record. The next command's id realigns itself:
    // a tail ending at 46 is followed by an id at 48.
    m_Stream.Write(tail, tailBytes, 1);
}

void RenderingCommandBuffer::AddBlit(InstanceID source, const RenderCommandFullTarget& destination, InstanceID material,
                                     int32_t pass, const Vector2f& scale, const Vector2f& offset)
{
    RenderCommandBlit record{};
    record.sourceIndex = AddTextureID(source);
    // Type 20 lies past the built-in range and -1 names no temporary target, so ResolveTarget
    // leaves the texture found through sourceIndex as it is.
    record.source = {20, -1};
    // The id gets a slot even when the destination is a built-in or named target; type and name
    // decide at execution whether it is used.
    record.destinationIndex = AddTargetID(destination.instanceID);
    record.destination = {destination.type, destination.nameID};
    record.materialIndex = AddMaterialID(material);
    // Narrowed to 16 bits, which keeps -1, the value for every pass, intact.
    record.pass = int16_t(pass);
    record.scaleX = scale.x;
    record.scaleY = scale.y;
    record.offsetX = offset.x;
    record.offsetY = offset.y;
    AddCommand(kRenderCommandBlit, record);
}

void RenderingCommandBuffer::RecordSetRenderTarget(const RenderCommandFullTarget& target, int32_t mipLevel,
                                                   int32_t cubeFace, int32_t depthSlice)
{
    RenderCommandSetRenderTarget record{};
    record.targetIndex = AddTargetID(target.instanceID);
    record.target = {target.type, target.nameID};
    record.mipLevel = mipLevel;
    record.cubeFace = cubeFace;
    record.depthSlice = depthSlice;
    AddCommand(kRenderCommandSetRenderTarget, record);
}

// Depth and stencil are cleared together, stencil to 0. Colour alone gives flags 1, depth alone 2
// + 4 = 6, both 7; with neither, a command with flags 0 is still recorded.
void RenderingCommandBuffer::RecordClearRenderTarget(bool clearDepth, bool clearColor, const float (&color)[4],
                                                     float depth)
{
    RenderCommandClearRenderTarget record{};
    std::memcpy(record.color, color, sizeof(record.color));
    // The device's clear flags: 1 colour, 2 depth, 4 stencil.
    record.clearFlags = (clearColor ? 1u : 0u) | (clearDepth ? 6u : 0u);
    record.depth = depth;
    record.stencil = 0;
    AddCommand(kRenderCommandClearRenderTarget, record);
}

// Nothing is taken from the pool while recording; the description is stored by value for the
// replay.
void RenderingCommandBuffer::RecordGetTemporaryRT(int32_t nameID, const RenderTextureDesc& desc, int32_t filterMode)
{
    RenderCommandGetTemporaryRT record{};
    record.nameID = nameID;
    record.desc = desc;
    record.filterMode = filterMode;
    AddCommand(kRenderCommandGetTemporaryRT, record);
}

void RenderingCommandBuffer::RecordReleaseTemporaryRT(int32_t nameID)
{
    AddCommand(kRenderCommandReleaseTemporaryRT, RenderCommandNameID{nameID});
}

void RenderingCommandBuffer::RecordSetGlobalFloat(int32_t nameID, float value)
{
    AddCommand(kRenderCommandSetGlobalFloat, RenderCommandSetGlobalFloat{nameID, value});
}

void RenderingCommandBuffer::RecordSetGlobalVector(int32_t nameID, const Vector4f& value)
{
    AddCommand(kRenderCommandSetGlobalVector, RenderCommandSetGlobalVector{nameID, value});
}

// The id goes straight into the record, so this texture does not appear in the texture table.
void RenderingCommandBuffer::RecordGenerateMips(InstanceID renderTexture)
{
    AddCommand(kRenderCommandGenerateMips, RenderCommandGenerateMips{renderTexture});
}

void RenderingCommandBuffer::RecordDrawRenderer(InstanceID renderer, InstanceID material, int32_t subMesh, int32_t pass)
{
    RenderCommandDrawRenderer record{};
    // Added before the draw entry, because record and entry both store this index.
    record.materialIndex = AddMaterialID(material);
    record.subMesh = int16_t(subMesh);
    record.pass = int16_t(pass);
    record.entryIndex =
        AddDrawEntry(RenderCommandDrawEntry{renderer, kInstanceIDNone, uint32_t(record.materialIndex), 0});
    AddCommand(kRenderCommandDrawRenderer, record);
}

void RenderingCommandBuffer::RecordDrawMesh(InstanceID mesh, const Matrix4x4f& matrix, InstanceID material,
                                            int32_t subMesh, int32_t pass, ShaderPropertySheet* sheet)
{
    RenderCommandDrawMesh record{};
    record.matrix = matrix;
    record.materialIndex = AddMaterialID(material);
    record.subMesh = int16_t(subMesh);
    record.pass = int16_t(pass);
    // Here -1 stands for no sheet, and a null sheet takes no slot in the table.
    record.sheetIndex = sheet != nullptr ? AddPropertySheet(sheet) : -1;
    record.entryIndex = AddDrawEntry(RenderCommandDrawEntry{kInstanceIDNone, mesh, uint32_t(record.materialIndex), 0});
    AddCommand(kRenderCommandDrawMesh, record);
}

void RenderingCommandBuffer::RecordDrawMeshInstanced(InstanceID mesh, int32_t subMesh, InstanceID material,
                                                     int32_t pass, ShaderPropertySheet* sheet)
{
    RenderCommandDrawMeshInstanced record{};
    record.materialIndex = AddMaterialID(material);
    record.subMesh = int16_t(subMesh);
    record.pass = int16_t(pass);
    record.sheetIndex = sheet != nullptr ? AddPropertySheet(sheet) : -1;
    // The last value sets bit 0 of the flags, which marks the draw as instanced; the plain mesh
    // draw passes 0.
    record.entryIndex = AddDrawEntry(RenderCommandDrawEntry{kInstanceIDNone, mesh, uint32_t(record.materialIndex), 1});
    AddCommand(kRenderCommandDrawMeshInstanced, record);
}

void RenderingCommandBuffer::RecordDrawMeshInstancedIndirect(InstanceID mesh, int32_t subMesh, InstanceID material,
                                                             int32_t pass, int32_t argumentBuffer,
                                                             int32_t argumentOffset, ShaderPropertySheet* sheet)
{
    RenderCommandDrawMeshInstancedIndirect record{};
    record.materialIndex = AddMaterialID(material);
    record.subMesh = int16_t(subMesh);
    record.pass = int16_t(pass);
    // Stored as the plain number given: no table entry is made and no reference is taken for the
    // argument buffer.
    record.argumentBuffer = argumentBuffer;
    record.argumentOffset = argumentOffset;
    record.sheetIndex = sheet != nullptr ? AddPropertySheet(sheet) : -1;
    record.entryIndex = AddDrawEntry(RenderCommandDrawEntry{kInstanceIDNone, mesh, uint32_t(record.materialIndex), 1});
    AddCommand(kRenderCommandDrawMeshInstancedIndirect, record);
}

// Has neither renderer nor mesh, so it adds no draw entry and yields no render node. Its pass
// keeps all 32 bits, unlike in the other draws.
void RenderingCommandBuffer::RecordDrawProcedural(const Matrix4x4f& matrix, InstanceID material, int32_t pass,
                                                  int32_t topology, int32_t vertexCount, int32_t instanceCount,
                                                  ShaderPropertySheet* sheet)
{
    RenderCommandDrawProcedural record{};
    record.matrix = matrix;
    record.materialIndex = AddMaterialID(material);
    record.pass = pass;
    record.topology = topology;
    record.vertexCount = vertexCount;
    record.instanceCount = instanceCount;
    record.sheetIndex = sheet != nullptr ? AddPropertySheet(sheet) : -1;
    AddCommand(kRenderCommandDrawProcedural, record);
}

void RenderingCommandBuffer::RecordFence(GPUFenceRecord* fence, int32_t stage, bool wait)
{
    // The record carries the raw pointer, so the table's reference has to last as long as the
    // stream does. A signal and a wait on one fence take two references; a null fence is recorded
    // without any.
    if (fence != nullptr)
        AddFence(fence);
    RenderCommandFence record{};
    record.fence = fence;
    record.stage = stage;
    AddCommand(wait ? kRenderCommandWaitOnFence : kRenderCommandSignalFence, record);
}

// Searches in order, so the earliest pair wins when a name occurs twice. The result points into
// the list and must not be kept while pairs are added or removed.
TempRenderTargetPair* RenderingCommandBuffer::FindTempRTPair(int32_t nameID)
{
    if (m_ActiveTempRTs == nullptr)
    {
        FastPropertyName name;
        name.index = nameID;
        ErrorString(FormatString("CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for "
                                 "execution (m_ActiveTempRTs is NULL)",
                                 m_Name.c_str(), name.GetName())
                        .c_str());
        return nullptr;
    }
    for (TempRenderTargetPair& pair : *m_ActiveTempRTs)
        if (pair.nameID == nameID)
            return &pair;
    return nullptr;
}

// Tries the active target, then the built-in types, then a temporary target by name; for types 1
// to 19 the name is ignored. When none applies, as with type 20 and name -1, the texture passed in
// is kept. False means that a warning was given and the caller has no target.
bool RenderingCommandBuffer::ResolveTarget(int32_t type, int32_t nameID, const char* context, RenderTexture*& texture)
{
    if (type == 1)
    {
        texture = RenderTexture::GetActive(0);
        return true;
    }
    if (type >= 2 && type <= 19)
    {
        texture = m_BuiltinTargets[type];
        // Type 2 may be null and still resolves, so a caller has to expect a null texture together
        // with true.
        if (texture == nullptr && type != 2)
        {
            WarnOnce(FormatString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                                  type, m_Name.c_str(), context));
            return false;
        }
        // A command that refers to the target clears its memoryless byte. The flags are null when
        // no camera renders.
        if (texture != nullptr && m_CameraTargetFlags != nullptr)
            m_CameraTargetFlags[type] = 0;
        return true;
    }
    if (nameID != -1)
    {
        TempRenderTargetPair* pair = FindTempRTPair(nameID);
        if (pair != nullptr && pair->texture != nullptr)
        {
            texture = pair->texture;
            return true;
        }
        // Overwrites the table's object passed in, so a failed lookup by name cannot go on with an
        // unrelated texture.
        texture = nullptr;
        FastPropertyName name;
        name.index = nameID;
        WarnOnce(FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                              name.GetName(), m_Name.c_str(), context));
        return false;
    }
    return true;
}

void RenderingCommandBuffer::CleanupAfterExecution()
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
    {
        // Only the buffer's own list goes back to the pool. Targets in a list handed to Execute
        // stay with its owner; just the pointer to it is dropped below.
        for (const TempRenderTargetPair& pair : m_OwnTempRTs)
            pool->ReleaseTempBuffer(pair.texture);
    }
    m_OwnTempRTs.clear_dealloc();
    // From here on FindTempRTPair reports an error again until another execution sets a list.
    m_ActiveTempRTs = nullptr;
    // These textures are borrowed from the camera, so they are forgotten, not released.
    std::fill(std::begin(m_BuiltinTargets), std::end(m_BuiltinTargets), nullptr);
    m_CameraTargetFlags = nullptr;
    ReleaseMaterialData();
}

// Runs after an execution and again in the destructor, where it finds empty arrays if the clean-up
// came first. Only the material data carries references; shaders and node indexes are simply
// dropped.
void RenderingCommandBuffer::ReleaseMaterialData()
{
    for (SharedMaterialData* data : m_MaterialData)
        if (data != nullptr)
            data->Release();
    m_MaterialData.clear_dealloc();
    m_Shaders.clear_dealloc();
    m_EntryNodes.clear_dealloc();
}
