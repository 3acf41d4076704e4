/*
 * Turns device operations into a readable call log and keeps enough state in CPU memory for engine
 * code to run on top of it. Overrides that log do so through Record, then run the base body, act
 * on in-memory buffers or just return. The dynamic buffer is a member of the device and writes its
 * chunk draws into the same log. A chunk goes through allocation, commit and draw in that order,
 * because the draw reads the counts that the commit stored.
 */
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ComputeShaderResources.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

void* RecordingDynamicVBO::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    // Refused before StorageFor is reached, so a failed request creates no chunk entry.
    if (m_RefuseChunks)
        return nullptr;
    Storage& storage = StorageFor(handle);
    // Replaces what the storage held with zeros, so bytes the engine leaves unwritten read as 0.
    // The pointer lasts until this storage is assigned again or NewFrame clears the chunks.
    storage.vertices.assign(bytes, 0);
    return storage.vertices.data();
}

void* RecordingDynamicVBO::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    if (m_RefuseChunks)
        return nullptr;
    Storage& storage = StorageFor(handle);
    storage.indices.assign(bytes, 0);
    return storage.indices.data();
}

// The entry is created on first use, so the vertex and index memory of one chunk share a Storage
// whichever is requested first. A std::map keeps references to its entries valid while other
// chunks are added.
RecordingDynamicVBO::Storage& RecordingDynamicVBO::StorageFor(const DynamicVBOChunkHandle& handle)
{
    // Without keeping drawn bytes one storage serves every chunk, so long runs stay small.
    return m_Chunks[m_KeepDrawnBytes ? handle.chunkId : 0];
}

void RecordingDynamicVBO::CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    // The committed counts may be smaller than what was allocated; DrawChunkRanges copies only
    // this much, so a draw before the commit would see stale or zero counts.
    Storage& storage = StorageFor(handle);
    storage.vertexCount = vertexCount;
    storage.indexCount = indexCount;
    ++releasedCount;
}

void RecordingDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                                          const GfxDrawRange* ranges, int32_t rangeCount, uint32_t vertexStride,
                                          uint32_t indexStride)
{
    ++drawnCount;
    const Storage& storage = StorageFor(handle);
    // The log entry and the kept chunk take their topology from the first range, so rangeCount has
    // to be at least 1.
    const int32_t topology = ranges[0].topology;
    m_Device.Record("DrawChunk", std::tie(topology, storage.vertexCount, storage.indexCount));
    if (!m_KeepDrawnBytes)
        return;
    DrawnChunk chunk{topology, vertexStride, storage.vertexCount, storage.indexCount, {}, {}, {}};
    chunk.ranges.assign(ranges, ranges + rangeCount);
    // Copied because the storage is reused or cleared later. Ten committed vertices with a stride
    // of 12 keep 120 bytes, however large the allocation was.
    chunk.vertexBytes.assign(storage.vertices.begin(),
                             storage.vertices.begin() + static_cast<size_t>(storage.vertexCount) * vertexStride);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(storage.indices.data());
    // Only 16-bit indices are kept. With another stride or a null index pointer the list stays
    // empty, while indexCount still gives the committed number.
    if (indexStride == 2 && indices != nullptr)
        chunk.indices.assign(indices, indices + storage.indexCount);
    drawn.push_back(std::move(chunk));
}

void RecordingDynamicVBO::NewFrame(uint32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    // Ends the life of the pointers handed out by the allocate methods. The entries in drawn own
    // their bytes and survive.
    m_Chunks.clear();
}

VertexDeclaration* RecordingVertexDeclarationCache::CreateDeclaration(const VertexChannelLayout& layout)
{
    // created minus destroyed is the number of declarations still alive.
    ++created;
    return new VertexDeclaration(layout);
}

void RecordingVertexDeclarationCache::DestroyDeclaration(VertexDeclaration* declaration)
{
    ++destroyed;
    delete declaration;
}

RecordingGfxDevice::RecordingGfxDevice() : GfxThreadableDevice(kMemGfxDevice), m_DynamicVBO(*this)
{
    // Element 0 is marked as the color surface and element 1 serves as depth. Both use the 64 by
    // 64 size that m_Viewport also starts with.
    m_BackBufferSurfaces[0].colorSurface = 1;
    m_BackBufferSurfaces[0].samples = 1;
    m_BackBufferSurfaces[0].width = m_BackBufferSurfaces[1].width = 64;
    m_BackBufferSurfaces[0].height = m_BackBufferSurfaces[1].height = 64;
    m_BackBufferSurfaces[1].samples = 1;
    SetBackBufferColorDepthSurface(&m_BackBufferSurfaces[0], &m_BackBufferSurfaces[1]);
    // Drops whatever the set-up above may have logged, so a new device starts with an empty call
    // list.
    m_Calls.clear();
}

GfxDevice* RecordingGfxDevice::CreateForRenderer(GfxDeviceRenderer renderer)
{
    auto* device = VORUN_NEW(RecordingGfxDevice, kMemGfxDevice)();
    device->SetRendererKind(renderer);
    // The stage flags start cleared, so without this IsShaderActive would answer false for the
    // vertex stage.
    device->SetShaderActive(kShaderVertex, true);
    return device;
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // Geometry jobs write into mapped buffer memory, so they have to end before the buffers are
    // deleted.
    EndAllGeometryJobs();
    ReleaseDeviceBuffers();
    // Buffers the test left behind.
    GfxBuffer* head = GetLiveBufferListHead();
    // The list is circular with a head that is no buffer itself: it is empty once the head's next
    // is the head. Each buffer is unlinked before it is deleted, or the loop would come back to
    // freed memory.
    while (head->m_Next != head)
    {
        GfxBuffer* buffer = head->m_Next;
        UnlinkDeviceBuffer(*this, *buffer);
        delete buffer;
    }
    // The dynamic buffer is a member, destroyed before the base destructor runs, so the base must
    // not find a pointer to it.
    m_CachedDynamicVBO = nullptr;
}

void RecordingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams,
                                     int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount,
                                     VertexDeclaration* declaration)
{
    // Each range reads as count@first: 4 instances from 0 and 2 from 4 give "4@0 2@4".
    std::string instancing;
    for (int32_t i = 0; i < rangeCount; ++i)
        AppendFormatted(instancing, "%s%u@%u", i == 0 ? "" : " ", ranges[i].instanceCount, ranges[i].firstInstance);
    // Handed over as a const char* because a std::string would match the generic AppendArgument
    // and read as "{}". It is a named local since std::tie binds only lvalues. The other methods
    // that build text do the same.
    const char* instances = instancing.c_str();
    Record("DrawBuffers", std::tie(indexBuffer, indexStride, streamCount, rangeCount, instances));
    if (m_Logging)
    {
        // A draw with three ranges adds three entries that repeat the same stream 0. Without
        // streams the buffer is null and the stride 0.
        for (int32_t i = 0; i < rangeCount; ++i)
            m_DrawnRanges.push_back(DrawnRange{ranges[i], streamCount > 0 ? streams[0].buffer : nullptr,
                                               streamCount > 0 ? streams[0].stride : 0u});
    }
}

int32_t RecordingGfxDevice::GetRenderJobCount(int32_t nodeCount) const
{
    // A positive count set by SetRenderJobSplit wins whatever nodeCount is.
    return m_RenderJobCount > 0 ? m_RenderJobCount : GfxThreadableDevice::GetRenderJobCount(nodeCount);
}

int32_t RecordingGfxDevice::GetMinRenderNodesPerJob() const
{
    return m_MinRenderNodesPerJob > 0 ? m_MinRenderNodesPerJob : GfxThreadableDevice::GetMinRenderNodesPerJob();
}

void RecordingGfxDevice::ExecuteAsync(int32_t count, GfxDeviceAsyncCommandFunction function,
                                      GfxDeviceAsyncCommandArg** args, const void* userData, JobFence& fence)
{
    // Logged before the base body, so the calls that the async function makes on this device
    // follow this entry.
    Record("ExecuteAsync", std::tie(count));
    GfxThreadableDevice::ExecuteAsync(count, function, args, userData, fence);
}

void RecordingGfxDevice::UpdateConstantBuffer(int32_t bufferId, const void* data, int32_t size)
{
    Record("UpdateConstantBuffer", std::tie(bufferId, size));
    if (!m_Logging)
        return;
    // A buffer announced without data keeps no bytes.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Null data or a negative size gives a count of 0, so the copied range is empty and valid. The
    // call log still shows the size as it was passed.
    const size_t count = bytes != nullptr ? static_cast<size_t>(std::max<int32_t>(size, 0)) : 0;
    m_ConstantBufferUploads.push_back(ConstantBufferUpload{bufferId, std::vector<uint8_t>(bytes, bytes + count)});
}

void RecordingGfxDevice::UpdateConstantBufferSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count,
                                                   int32_t instanceCount)
{
    std::string sizes;
    // The upper 32 bits of a key are read as the size and logged as old>new: 0x0000009000000001
    // and 0x0000012000000001 give "144>288". The lower halves don't reach the log.
    for (int32_t i = 0; i < count; ++i)
        AppendFormatted(sizes, "%s%llu>%llu", i == 0 ? "" : " ", static_cast<unsigned long long>(currentKeys[i] >> 32),
                        static_cast<unsigned long long>(newKeys[i] >> 32));
    const char* resized = sizes.c_str();
    Record("UpdateConstantBufferSizes", std::tie(count, instanceCount, resized));
}

void RecordingGfxDevice::AllocateTempConstantBuffers(void** outBlocks, int32_t count, const int32_t* sizes)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        AppendFormatted(text, "%s%d", i == 0 ? "" : " ", sizes[i]);
    const char* sized = text.c_str();
    Record("AllocateTempConstantBuffers", std::tie(count, sized));
    // The blocks come from the base body; this override adds only the log entry.
    GfxThreadableDevice::AllocateTempConstantBuffers(outBlocks, count, sizes);
}

void RecordingGfxDevice::AppendArgument(std::string& out, const ShaderPropertySheet& sheet)
{
    out += '{';
    // Properties lie grouped by type, so the floats end where the vectors begin. A sheet with one
    // float reads like "{_Glow=0.5}", and one without floats as "{}".
    for (int32_t i = sheet.GetTypeBound(kShaderPropFloat); i < sheet.GetTypeBound(kShaderPropVector); ++i)
    {
        FastPropertyName name;
        name.index = sheet.GetNameId(i);
        float value;
        std::memcpy(&value, sheet.GetValueBytes(i), sizeof(value));
        AppendFormatted(out, "%s%s=%g", i == 0 ? "" : " ", name.GetName(), value);
    }
    // Record cuts the last character off the joined arguments, so each AppendArgument overload has
    // to end with a comma.
    out += "},";
}

// Overwrites single entries of the snapshot that SetShadersThreadable took, so the values last
// until the next bind. It can be const because the snapshot is mutable.
void RecordingGfxDevice::KeepPerDrawBuiltinVectors(const ShaderPropertySheet& sheet) const
{
    for (int32_t i = sheet.GetTypeBound(kShaderPropVector); i < sheet.GetTypeBound(kShaderPropMatrix); ++i)
    {
        const int32_t name = sheet.GetNameId(i);
        const int32_t index = name & ~FastPropertyName::kBuiltinVectorTag;
        // The tag decides whether the remaining bits are a built-in vector index at all; the range
        // test then keeps the write inside the array. Other vectors of the sheet are skipped.
        if ((name & FastPropertyName::kTagMask) == FastPropertyName::kBuiltinVectorTag && index < kBuiltinVectorCount)
            std::memcpy(&m_BoundBuiltinVectors[index], sheet.GetValueBytes(i), sizeof(Vector4f));
    }
}

bool RecordingGfxDevice::IsValidState()
{
    Record("IsValidState", std::tie());
    return m_Valid;
}

bool RecordingGfxDevice::HandleInvalidState()
{
    Record("HandleInvalidState", std::tie());
    // With recovery on, the next IsValidState answers true; with it off, the device stays invalid.
    if (m_Recovers)
        m_Valid = true;
    return m_Recovers;
}

bool RecordingGfxDevice::SetActiveDisplay(uint32_t displayIndex)
{
    Record("SetActiveDisplay", std::tie(displayIndex));
    return true;
}

ComputeProgramHandle RecordingGfxDevice::CreateComputeProgram(const char* name, const uint8_t* code, size_t codeSize)
{
    // Only the address matters, as a non-null handle. Kernels with code all share it, so their
    // handles can't be told apart.
    static char s_ComputeProgram;
    return ComputeProgramHandle{code != nullptr && codeSize != 0 ? &s_ComputeProgram : nullptr};
}

void RecordingGfxDevice::ResetActiveTargetsContentState() { Record("ResetActiveTargetsContentState", std::tie()); }

void RecordingGfxDevice::UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload)
{
    Record("UploadTexture2DArray", std::tie(texture, upload));
}

void RecordingGfxDevice::UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload)
{
    Record("UploadTextureCubeArray", std::tie(texture, upload));
}

void RecordingGfxDevice::UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mipLevel,
                                                 const uint8_t* source, int32_t dataSize, int32_t value)
{
    Record("UploadSparseTextureTile", std::tie(texture, tileX, tileY, mipLevel, source, dataSize, value));
}

void RecordingGfxDevice::DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                                uint32_t groupsZ)
{
    Record("DispatchComputeProgram", std::tie(groupsX, groupsY, groupsZ));
}

void RecordingGfxDevice::SetComputeBufferData(GfxBuffer* buffer, const void* data, size_t size, size_t offset)
{
    Record("SetComputeBufferData", std::tie(size, offset));
    auto* recording = static_cast<RecordingGfxBuffer*>(buffer);
    // The offset is tested first, so the unsigned subtraction can't wrap, and no sum is formed
    // that could overflow. In a 64-byte buffer, offset 48 takes 16 bytes; 17 are dropped as a
    // whole, though the call is already logged.
    if (recording != nullptr && data != nullptr && offset <= recording->bytes.size() &&
        size <= recording->bytes.size() - offset)
        std::memcpy(recording->bytes.data() + offset, data, size);
}

void RecordingGfxDevice::SetComputeBufferCounterValue(GfxBuffer* buffer, uint32_t value)
{
    Record("SetComputeBufferCounterValue", std::tie(value));
    // Kept apart from the buffer's bytes; CopyComputeBufferCount is what writes it into a buffer.
    if (buffer != nullptr)
        static_cast<RecordingGfxBuffer*>(buffer)->counter = value;
}

void RecordingGfxDevice::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset)
{
    Record("CopyComputeBufferCount", std::tie(destinationOffset));
    auto* to = static_cast<RecordingGfxBuffer*>(destination);
    // The counter takes four bytes: in a 16-byte destination offset 12 is the last that fits, and
    // 13 leaves the bytes as they were.
    if (source == nullptr || to == nullptr || destinationOffset > to->bytes.size() ||
        to->bytes.size() - destinationOffset < sizeof(uint32_t))
        return;
    std::memcpy(to->bytes.data() + destinationOffset, &static_cast<RecordingGfxBuffer*>(source)->counter,
                sizeof(uint32_t));
}

void RecordingGfxDevice::UpdateComputeResources(const ComputeShaderResources& resources)
{
    std::string text;
    // The separator depends on the text and not on i, because both loops append to one list: the
    // first random write needs a space only if a buffer came before it.
    for (size_t i = 0; i < resources.buffers.size(); ++i)
        AppendFormatted(text, "%sb%x/%lld", text.empty() ? "" : " ", resources.BufferBindWord(i),
                        static_cast<long long>(resources.BufferCounter(i)));
    for (size_t i = 0; i < resources.randomWrites.size(); ++i)
        AppendFormatted(text, "%sw%x/%lld", text.empty() ? "" : " ", resources.RandomWriteBindWord(i),
                        static_cast<long long>(resources.randomWrites[i].counterEntry));
    const char* list = text.c_str();
    Record("UpdateComputeResources", std::tie(list));
}

// Here and in the forwarding overrides below, the entry is written before the base body runs, so
// anything the base logs comes after it.
void RecordingGfxDevice::DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount)
{
    Record("DrawNullGeometry", std::tie(topology, vertexCount, instanceCount));
    GfxThreadableDevice::DrawNullGeometry(topology, vertexCount, instanceCount);
}

void RecordingGfxDevice::DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams,
                                             int32_t streamCount, int32_t topology, VertexDeclaration* declaration,
                                             GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    Record("DrawBuffersIndirect", std::tie(streamCount, topology, argumentOffset));
    GfxThreadableDevice::DrawBuffersIndirect(indexBuffer, streams, streamCount, topology, declaration, argumentBuffer,
                                             argumentOffset);
}

void RecordingGfxDevice::DeleteAsyncReadbackData(GfxAsyncReadbackData* data)
{
    Record("DeleteAsyncReadbackData", std::tie(data));
    GfxThreadableDevice::DeleteAsyncReadbackData(data);
}

void RecordingGfxDevice::UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait)
{
    Record("UpdateAsyncReadbackData", std::tie(data, wait));
    GfxThreadableDevice::UpdateAsyncReadbackData(data, wait);
}

void RecordingGfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    Record("ResolveDepthIntoTexture", std::tie(source, destination));
    GfxThreadableDevice::ResolveDepthIntoTexture(source, destination);
}

void RecordingGfxDevice::CopyTexture(TextureID source, TextureID destination)
{
    // The raw ids are logged, so textures 5 and 7 read "5,7", where an upload reads "tex5".
    Record("CopyTexture", std::tie(source.m_ID, destination.m_ID));
    GfxThreadableDevice::CopyTexture(source, destination);
}

void RecordingGfxDevice::CopyTextureElement(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                            TextureID destination, int32_t destinationElement, int32_t destinationMip)
{
    Record("CopyTextureElement",
           std::tie(source.m_ID, sourceElement, sourceMip, destination.m_ID, destinationElement, destinationMip));
    GfxThreadableDevice::CopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement,
                                            destinationMip);
}

void RecordingGfxDevice::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                           const RectInt& sourceRect, TextureID destination, int32_t destinationElement,
                                           int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    // Elements and mip levels reach the base but not the log, so entries of copies that differ
    // only in these are equal.
    Record("CopyTextureRegion", std::tie(source.m_ID, sourceRect.x, sourceRect.y, sourceRect.width, sourceRect.height,
                                         destination.m_ID, destinationX, destinationY));
    GfxThreadableDevice::CopyTextureRegion(source, sourceElement, sourceMip, sourceRect, destination,
                                           destinationElement, destinationMip, destinationX, destinationY);
}

void RecordingGfxDevice::InsertGPUFenceRecord(GPUFenceRecord* fence, int32_t stage)
{
    Record("InsertGPUFenceRecord", std::tie(stage));
    GfxThreadableDevice::InsertGPUFenceRecord(fence, stage);
}

void RecordingGfxDevice::WaitOnGPUFenceRecord(GPUFenceRecord* fence, int32_t stage)
{
    Record("WaitOnGPUFenceRecord", std::tie(stage));
    GfxThreadableDevice::WaitOnGPUFenceRecord(fence, stage);
}

void RecordingGfxDevice::SetCommandQueueType(int32_t queueType) { Record("SetCommandQueueType", std::tie(queueType)); }

void RecordingGfxDevice::SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer)
{
    // Logged as a bool, so the entry reads "1,true" or "1,false" and not "ptr" or "null".
    const bool hasBuffer = buffer != nullptr;
    Record("SetRandomWriteTargetBuffer", std::tie(index, hasBuffer));
    GfxThreadableDevice::SetRandomWriteTargetBuffer(index, buffer);
}

void RecordingGfxDevice::InsertCustomMarkerCallbackAndData(VorunRenderingEventAndData callback, int32_t eventId,
                                                           void* data, int32_t dataSize)
{
    // The callback and the data pointer are passed on without being logged.
    Record("InsertCustomMarkerCallbackAndData", std::tie(eventId, dataSize));
    GfxThreadableDevice::InsertCustomMarkerCallbackAndData(callback, eventId, data, dataSize);
}

void RecordingGfxDevice::InsertPluginDataEventCallback(VorunRenderingEventAndData callback, void* data)
{
    Record("InsertPluginDataEventCallback", std::tie());
    GfxThreadableDevice::InsertPluginDataEventCallback(callback, data);
}

GpuProgram* RecordingGfxDevice::CreateGpuProgram(int32_t programType, const dynamic_array<uint8_t>& source,
                                                 GpuProgramCreationRecord& record)
{
    // Called on the render thread by the worker: the log is for the owner thread only.
    if (programType < 0)
        return nullptr;
    // The source bytes are copied into the program, but the record is kept as a pointer and may be
    // read only while the caller's record lives.
    return new RecordedGpuProgram(programType, std::string(source.begin(), source.end()), &record);
}

VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

std::vector<std::string> RecordingGfxDevice::GetCallNames() const
{
    std::vector<std::string> names;
    for (const Call& call : m_Calls)
        names.push_back(call.name);
    return names;
}

std::vector<RecordingGfxDevice::Call> RecordingGfxDevice::GetCallsNamed(const char* name) const
{
    // Holds copies, so the result stays valid after ClearCalls or further logging.
    std::vector<Call> calls;
    for (const Call& call : m_Calls)
    {
        if (call.name == name)
            calls.push_back(call);
    }
    return calls;
}

size_t RecordingGfxDevice::CountCalls(const char* name) const { return GetCallsNamed(name).size(); }

size_t RecordingGfxDevice::GetLiveBufferCount() const
{
    size_t count = 0;
    // The cast is needed because the list head has no const access here; the walk changes nothing.
    // The head isn't counted, so an empty list gives 0.
    const GfxBuffer* head = const_cast<RecordingGfxDevice*>(this)->GetLiveBufferListHead();
    for (const GfxBuffer* buffer = head->m_Next; buffer != head; buffer = buffer->m_Next)
        ++count;
    return count;
}

void RecordingGfxDevice::SetShadersThreadable(const GpuProgram* const* programs, const GpuProgramParameters* const*,
                                              const uint8_t* const* parameterBuffers)
{
    std::string stages;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // A stage with a program adds its number, and a "v" if it has a parameter buffer: stages 0
        // and 1 with a buffer only for stage 0 read "0v1".
        if (programs[stage] != nullptr)
            stages += std::to_string(stage) + (parameterBuffers[stage] != nullptr ? "v" : "");
    }
    const char* text = stages.c_str();
    Record("SetShadersThreadable", std::tie(text));
    // Copies the whole block even while logging is off. Per-draw values kept since the last bind
    // are replaced, and later changes to the block show only after another bind.
    std::copy(std::begin(GetBuiltinParamValues().vectors), std::end(GetBuiltinParamValues().vectors),
              std::begin(m_BoundBuiltinVectors));
}

void RecordingGfxDevice::CreateComputeConstantBuffers(int32_t count, const uint32_t*, int32_t* outBufferIds)
{
    Record("CreateComputeConstantBuffers", std::tie(count));
    // Ids depend only on the position, so each call starts again at 100: a count of 3 gives 100,
    // 101 and 102.
    for (int32_t i = 0; i < count; ++i)
        outBufferIds[i] = 100 + i;
}
