/*
 * Manages the life of a mesh's geometry, its sharing with other holders and the news of its
 * changes. The CPU geometry and the device buffers sit in two separately counted records. Code
 * that changes the geometry calls UnshareMeshData first and only then writes through Writable,
 * which itself checks nothing. Changes set dirty flags, which OnCreatedOrLoaded reads to decide on
 * an upload. SetChannelsDirty and BoundsChanged pass the news on to the registered users, and
 * CleanupOnMainThread tells users and listeners of the end before it lets go of the data.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Allocator/HandleAllocator.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(Mesh, NamedObject, "Core", Mesh::kClassID, kClassFlagsNone)

const char* const kMeshChannelNames[kVertexChannelCount] = {"vertices", "normals", "tangents", "colors", "uv",  "uv2",
                                                            "uv3",      "uv4",     "uv5",      "uv6",    "uv7", "uv8"};

void RegisterMeshClass(TypeRegistry& registry) { REGISTER_CLASS(Mesh); }

namespace
{
// The process-wide pool of internal mesh ids ("MeshIDGenerator" in the area "Mesh").
HandleAllocator* g_MeshIDGenerator = nullptr;

// The pool exists only between these two callbacks. Outside that time the pointer is null, which
// is why the code that takes or returns an id tests it first.
RegisterRuntimeInitializeAndCleanup g_MeshIDGeneratorLifetime(
    [](void*)
    {
        if (g_MeshIDGenerator == nullptr)
            g_MeshIDGenerator = VORUN_NEW(HandleAllocator, kMemResource)(kMemUtility);
    },
    [](void*)
    {
        if (g_MeshIDGenerator != nullptr)
            VORUN_DELETE(g_MeshIDGenerator, kMemResource);
        g_MeshIDGenerator = nullptr;
    });

// Bits 0 to 2: positions, normals and tangents.
constexpr uint32_t kSkinnedStream0Channels = 0x7;
} // namespace

// fetch_sub returns the count before the subtraction, so 1 means that the caller held the last
// reference and must delete the record.
void ReleaseMeshGpuData(MeshGpuData* data)
{
    if (data == nullptr || data->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The label is copied out because the delete still needs it while the record that holds it
    // goes away.
    const MemLabelId label = data->label;
    VORUN_DELETE(data, label);
}

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BoneNameHashes(label), m_CachedBonesAABB(label), m_ObjectUsers(label),
      m_MeshListeners(label)
{
    m_SharedData = VORUN_NEW(SharedMeshData, label)(label);
    // A new mesh starts with one default sub-mesh, so index 0 can be used before any indices are
    // set.
    m_SharedData->subMeshes.push_back(SubMesh());
    m_GpuData = VORUN_NEW(MeshGpuData, label)(label);
}

// Only drops the references. Notifying, deleting the device buffers and returning the mesh id
// happen in CleanupOnMainThread, which has to run before this.
Mesh::~Mesh()
{
    m_CollisionData.Release();
    ReleaseSharedMeshData(m_SharedData);
    ReleaseMeshGpuData(m_GpuData);
}

void Mesh::CleanupOnMainThread()
{
    // Users are told first, while the geometry and the buffers still exist.
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    m_ObjectUsers.clear();
    // The list is moved to a local one, so a listener that calls RemoveListener from
    // OnMeshReleased does not disturb the loop.
    dynamic_array<MeshListener*> listeners(std::move(m_MeshListeners));
    m_MeshListeners.clear();
    for (MeshListener* listener : listeners)
        listener->OnMeshReleased(*this);
    m_CollisionData.Release();
    DeleteGpuBuffers();
    ReleaseSkinBuffers();
    // The new records below hold nothing uploaded, so both parts count as dirty again.
    m_StateFlags |= kMeshVertexDataDirty | kMeshIndexDataDirty;
    ReleaseSharedMeshData(m_SharedData);
    // A mesh used after cleanup still finds an empty record.
    m_SharedData = VORUN_NEW(SharedMeshData, GetMemoryLabel())(GetMemoryLabel());
    ReleaseMeshGpuData(m_GpuData);
    m_GpuData = VORUN_NEW(MeshGpuData, GetMemoryLabel())(GetMemoryLabel());
    if (m_InternalMeshID != 0 && g_MeshIDGenerator != nullptr)
        g_MeshIDGenerator->Free(m_InternalMeshID);
    // 0 means no id, so a second cleanup does not free the same id twice.
    m_InternalMeshID = 0;
}

void Mesh::OnCreatedOrLoaded(int32_t mode)
{
    ClearSkinCaches();
    ConvertUnsupportedChannelFormats();
    if ((m_StateFlags & (kMeshVertexDataDirty | kMeshIndexDataDirty)) != 0)
        CreateGpuBuffers();
    // This must follow the upload above, which reads the CPU copy. A mesh with bone weights keeps
    // its vertices and indices even when it is not readable.
    if (!m_IsReadable && m_SharedData->skin.empty())
    {
        // Other holders of the record keep their geometry; only this mesh's private copy is
        // emptied.
        UnshareMeshData();
        if (!m_KeepVertices)
            Writable().vertexData.ReleaseData();
        if (!m_KeepIndices)
            Writable().indexBuffer.clear_dealloc();
    }
    if (m_InternalMeshID == 0 && g_MeshIDGenerator != nullptr)
        m_InternalMeshID = g_MeshIDGenerator->Allocate();
}

void Mesh::OnCreatedOrLoadedOnLoadingThread() { m_CollisionData.Prebuild(*this); }

// A count of 1 means that no one else holds the record, so it can be written in place. Otherwise
// m_SharedData points to a new record afterwards, and references taken earlier, as from
// GetVertexData, no longer show this mesh's data.
void Mesh::UnshareMeshData()
{
    if (m_SharedData->refCount.load(std::memory_order_acquire) == 1)
        return;
    SharedMeshData* copy = VORUN_NEW(SharedMeshData, GetMemoryLabel())(GetMemoryLabel(), *m_SharedData);
    ReleaseSharedMeshData(m_SharedData);
    m_SharedData = copy;
}

void Mesh::UnshareGpuData()
{
    if (m_GpuData->refCount.load(std::memory_order_acquire) == 1)
        return;
    MeshGpuData* copy = VORUN_NEW(MeshGpuData, GetMemoryLabel())(GetMemoryLabel());
    copy->indexBuffer = m_GpuData->indexBuffer;
    std::copy(std::begin(m_GpuData->streams), std::end(m_GpuData->streams), copy->streams);
    copy->vertexFormat = m_GpuData->vertexFormat;
    ReleaseMeshGpuData(m_GpuData);
    m_GpuData = copy;
}

// The caller owns the added reference and gives it back with ReleaseSharedMeshData. While it is
// held, the next change of the mesh pays for a full copy.
SharedMeshData* Mesh::AcquireSharedMeshData()
{
    m_SharedData->AddRef();
    return m_SharedData;
}

MeshGpuData* Mesh::AcquireGpuData()
{
    // Relaxed order is enough here because the mesh's own reference keeps the record alive; the
    // ordering that deletion needs is in ReleaseMeshGpuData.
    m_GpuData->refCount.fetch_add(1, std::memory_order_relaxed);
    return m_GpuData;
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesDirty)
{
    if (channels != 0)
        m_StateFlags |= kMeshVertexDataDirty;
    if (indicesDirty)
        m_StateFlags |= kMeshIndexDataDirty;
    // Collision data and bone bounds depend on positions (bit 0) and indices only. A change of
    // normals alone, channels = 2, sets the vertex flag and leaves both caches as they are.
    if (indicesDirty || (channels & 1u) != 0)
    {
        m_CollisionData.MarkDirty();
        m_CachedBonesAABB.clear();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.type = GetClassType();
    // The message carries the mesh's address as an integer, which the receiver casts back.
    data.data = reinterpret_cast<intptr_t>(this);
    // A user may unregister while it handles the message.
    dynamic_array<Object*> users(m_ObjectUsers);
    for (Object* user : users)
        GetMessageHandler().SendMessageToObject(user, message, data);
}

// A user is listed once however often it is added, so a single RemoveObjectUser takes it out.
// Removing one that is not listed does nothing.
void Mesh::AddObjectUser(Object& user)
{
    if (std::find(m_ObjectUsers.begin(), m_ObjectUsers.end(), &user) == m_ObjectUsers.end())
        m_ObjectUsers.push_back(&user);
}

void Mesh::RemoveObjectUser(Object& user)
{
    auto found = std::find(m_ObjectUsers.begin(), m_ObjectUsers.end(), &user);
    if (found != m_ObjectUsers.end())
        m_ObjectUsers.erase(found, found + 1);
}

void Mesh::AddListener(MeshListener& listener)
{
    if (std::find(m_MeshListeners.begin(), m_MeshListeners.end(), &listener) == m_MeshListeners.end())
        m_MeshListeners.push_back(&listener);
}

void Mesh::RemoveListener(MeshListener& listener)
{
    auto found = std::find(m_MeshListeners.begin(), m_MeshListeners.end(), &listener);
    if (found != m_MeshListeners.end())
        m_MeshListeners.erase(found, found + 1);
}

void Mesh::BoundsChanged()
{
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    // This loop runs over the live list, so OnMeshBoundsChanged must not add or remove listeners.
    for (MeshListener* listener : m_MeshListeners)
        listener->OnMeshBoundsChanged(*this);
}

const uint8_t* Mesh::GetSubMeshIndexData(uint32_t subMesh) const
{
    const SubMesh& info = m_SharedData->subMeshes[subMesh];
    // True for a sub-mesh that starts at the end of the buffer, and for all of them once the index
    // buffer has been dropped after loading.
    if (info.firstByte >= m_SharedData->indexBuffer.size())
        return nullptr;
    return m_SharedData->indexBuffer.data() + info.firstByte;
}

uint32_t Mesh::GetTotalIndexCount() const
{
    return static_cast<uint32_t>(m_SharedData->indexBuffer.size() / GetIndexSize());
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& subMesh : m_SharedData->subMeshes)
    {
        const uint32_t n = subMesh.indexCount;
        switch (subMesh.topology)
        {
        case 0: total += n / 3; break;
        // The guard keeps the unsigned subtraction from wrapping: n = 1 would give 4294967295
        // instead of 0.
        case 1: total += n >= 2 ? n - 2 : 0; break;
        // Two primitives for each whole group of four indices. With n = 10, 10 / 2 = 5 and
        // clearing the lowest bit gives 4, so the two leftover indices do not count.
        case 2: total += (n / 2) & ~1u; break;
        case 3: total += n / 2; break;
        case 4: total += n >= 1 ? n - 1 : 0; break;
        case 5: total += n; break;
        default: break;
        }
    }
    return total;
}

void Mesh::SwapIndexBytes()
{
    UnshareMeshData();
    dynamic_array<uint8_t>& bytes = Writable().indexBuffer;
    const size_t size = GetIndexSize();
    // The bound skips an incomplete index at the end of the buffer.
    for (size_t i = 0; i + size <= bytes.size(); i += size)
        std::reverse(bytes.data() + i, bytes.data() + i + size);
}

StrideIterator Mesh::GetChannelStrideIterator(int channel, uint8_t format, uint8_t minDimension) const
{
    const VertexData& data = m_SharedData->vertexData;
    const ChannelInfo& info = data.GetChannel(channel);
    // The format must match exactly while the dimension may be larger, since the stride steps over
    // the extra components.
    if (data.GetDataPtr() == nullptr || info.format != format || info.GetDimension() < minDimension || !info.IsValid())
        return {nullptr, 0};
    return data.MakeStrideIterator(channel, 0);
}

StrideIterator Mesh::GetChannelStrideIteratorEnd(int channel, uint8_t format, uint8_t minDimension) const
{
    StrideIterator it = GetChannelStrideIterator(channel, format, minDimension);
    // A null iterator stays null, so begin equals end and a loop over an absent channel runs zero
    // times.
    if (it.pointer != nullptr)
        it.pointer += static_cast<size_t>(GetVertexCount()) * it.stride;
    return it;
}

VertexStreamMasks Mesh::GetStreamsLayout() const
{
    // Skinned and blend-shape meshes get a fixed layout: positions, normals and tangents in stream
    // 0, everything else in stream 1.
    if (!m_SharedData->skin.empty() || !m_Shapes.channels.empty())
        return {kSkinnedStream0Channels, kVertexChannelMaskAll & ~kSkinnedStream0Channels, 0, 0};
    VertexStreamMasks streams = m_SharedData->vertexData.GetStreamMasks();
    // Stream 0 takes every channel that no other stream claims, including absent ones, so a
    // channel added later already has a place.
    streams[0] = kVertexChannelMaskAll & ~(streams[1] | streams[2] | streams[3]);
    return streams;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels, uint32_t forcedChannels,
                          const VertexChannelFormats& formats, const VertexStreamMasks& streams)
{
    const VertexData& current = m_SharedData->vertexData;
    // Formats and streams are not compared here. A change of format alone takes effect only when
    // the channel is named in forcedChannels.
    if (count == current.GetVertexCount() && channels == current.GetChannelMask() && forcedChannels == 0)
        return;
    UnshareMeshData();
    VertexData& data = Writable().vertexData;
    // A forced channel is in both masks, so it is removed and created anew. With channels 0x3
    // present, 0x9 wanted and 0x1 forced, add is 0x9 and remove is 0x3.
    const uint32_t add = (channels & ~data.GetChannelMask()) | forcedChannels;
    const uint32_t remove = (data.GetChannelMask() & ~channels) | forcedChannels;
    data.Resize(count, add, remove, streams, formats);
    // Weights are kept at one entry per vertex; added vertices get zero weights.
    if (!m_SharedData->skin.empty())
        Writable().skin.resize_initialized(count, BoneWeights4{});
    m_StateFlags |= kMeshVertexDataDirty;
}

void Mesh::AddChannel(int channel) { AddChannelWithFormat(channel, kDefaultVertexChannelFormats[channel]); }

void Mesh::AddChannelWithFormat(int channel, VertexChannelFormatDimension format)
{
    UnshareMeshData();
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    formats[channel] = format;
    const uint32_t bit = 1u << channel;
    VertexData& data = Writable().vertexData;
    const ChannelInfo& info = data.GetChannel(channel);
    // A channel that already has the format stays as it is.
    const bool same = info.IsValid() && info.format == format.format && info.GetDimension() == format.dimension;
    // Removing and adding the same bit replaces the channel with one of the new format.
    data.Resize(data.GetVertexCount(), bit, same ? 0 : bit, GetStreamsLayout(), formats);
}

void Mesh::RemoveChannel(int channel)
{
    UnshareMeshData();
    VertexData& data = Writable().vertexData;
    data.Resize(data.GetVertexCount(), 0, 1u << channel, GetStreamsLayout(), kDefaultVertexChannelFormats);
}

void Mesh::ClearSkinCaches()
{
    m_CachedBonesAABB.clear();
    // The test avoids copying a shared record when there is nothing to clear.
    if (!m_SharedData->twoBoneWeights.empty() || !m_SharedData->oneBoneIndices.empty())
    {
        UnshareMeshData();
        Writable().twoBoneWeights.clear();
        Writable().oneBoneIndices.clear();
    }
    m_MaxBoneIndex = -1;
    ReleaseSkinBuffers();
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    UnshareMeshData();
    Writable().bindPose.assign(poses, poses + count);
}

// The count is not compared with the vertex count, so the caller passes one entry per vertex. The
// cached forms come from the old weights and are cleared after the new ones are in place.
void Mesh::SetBoneWeights(const BoneWeights4* weights, uint32_t count)
{
    UnshareMeshData();
    Writable().skin.assign(weights, weights + count);
    ClearSkinCaches();
    m_StateFlags |= kMeshVertexDataDirty;
}

// The hashes belong to the mesh itself and not to the shared record, so nothing has to be
// unshared.
void Mesh::SetBoneNameHashes(const uint32_t* hashes, uint32_t count, uint32_t rootHash)
{
    m_BoneNameHashes.assign(hashes, hashes + count);
    m_RootBoneNameHash = rootHash;
}

// Returns the first channel with exactly this name, case included, or -1 when there is none.
int32_t Mesh::FindBlendShapeChannelByName(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < m_Shapes.channels.size(); ++i)
    {
        if (std::strcmp(m_Shapes.channels[i].name.c_str(), name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}
