#pragma once
// The geometry asset: vertex channels, one index buffer divided into sub-meshes, bone weights and
// bind poses, blend shapes and local bounds. The geometry lives in a reference-counted
// SharedMeshData that render jobs and the device may hold on other threads; every change first
// makes the record private (copy-on-write), so those holders keep what they read. Components that
// use the mesh register as object users and receive "OnDidModifyMesh", "OnDidModifyMeshBounds"
// and "OnDidModifyMeshDelete". Main thread.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/CollisionMeshData.h"
#include "Runtime/Graphics/Mesh/MeshGpuData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;
class MessageIdentifier;
struct DrawBuffersRange;
struct MeshDrawBuffers;

// Objects told about the mesh's end and its bounds.
class MeshListener
{
  public:
    virtual void OnMeshReleased(class Mesh& mesh) = 0;
    virtual void OnMeshBoundsChanged(class Mesh& mesh) = 0;

  protected:
    ~MeshListener() = default;
};

enum MeshStateFlags : uint8_t
{
    kMeshVertexDataDirty = 1 << 0,
    kMeshIndexDataDirty = 1 << 1,
    kMeshDynamic = 1 << 2,
    kMeshTransient = 1 << 3,
};

enum SetIndicesOptions : uint32_t
{
    kSetIndices32Bit = 1 << 0,
    kSetIndicesDontRecalculateBounds = 1 << 1,
};

class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh)
  public:
    static constexpr PersistentTypeID kClassID = 43;

    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void OnCreatedOrLoadedOnLoadingThread() override;
    bool IgnoredByUnusedAssetSweep() const override { return true; }

    // Copy-on-write: a private deep copy when another holder shares the record.
    void UnshareMeshData();
    SharedMeshData* AcquireSharedMeshData();
    MeshGpuData* AcquireGpuData();
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedData; }
    const VertexData& GetVertexData() const { return m_SharedData->vertexData; }

    void SetChannelsDirty(uint32_t channels, bool indicesDirty);
    void NotifyObjectUsers(const MessageIdentifier& message);
    void AddObjectUser(Object& user);
    void RemoveObjectUser(Object& user);
    void AddListener(MeshListener& listener);
    void RemoveListener(MeshListener& listener);

    uint32_t GetVertexCount() const { return m_SharedData->vertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_SharedData->vertexData.GetChannelMask(); }
    uint32_t GetSubMeshCount() const { return static_cast<uint32_t>(m_SharedData->subMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SharedData->subMeshes[index]; }
    int32_t GetIndexFormat() const { return m_SharedData->indexFormat; }
    uint32_t GetIndexSize() const { return m_SharedData->indexFormat == 1 ? 4 : 2; }
    const uint8_t* GetSubMeshIndexData(uint32_t subMesh) const;
    uint32_t GetTotalIndexCount() const;
    uint32_t GetPrimitiveCount() const;
    bool GetCanAccess() const { return m_IsReadable; }
    void SwapIndexBytes();
    void* GetSharedTriangleMesh() { return m_CollisionData.GetTriangleMesh(*this); }
    void* GetSharedConvexMesh() { return m_CollisionData.GetConvexMesh(*this); }
    const CollisionMeshData& GetCollisionData() const { return m_CollisionData; }

    // (pointer to vertex 0, stride) when the channel has that format and at least that dimension.
    StrideIterator GetChannelStrideIterator(int channel, uint8_t format, uint8_t minDimension) const;
    StrideIterator GetChannelStrideIteratorEnd(int channel, uint8_t format, uint8_t minDimension) const;

    VertexStreamMasks GetStreamsLayout() const;
    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t forcedChannels, const VertexChannelFormats& formats,
                        const VertexStreamMasks& streams);
    void AddChannel(int channel);
    void AddChannelWithFormat(int channel, VertexChannelFormatDimension format);
    void RemoveChannel(int channel);
    void ClearSkinCaches();
    // Device-side steps of loading: converting channels the device cannot fetch and uploading.
    void ConvertUnsupportedChannelFormats();
    // Uploads dirty geometry into the MeshGpuData buffers; nothing without a device. A mesh with
    // abnormal bounds is logged and cleared instead.
    void CreateGpuBuffers();
    // The buffers of a draw of the wanted channels (uploading first when needed); extraStreams
    // are a renderer's skinning or blend-shape output appended after the mesh's own streams.
    bool GetMeshBuffers(MeshDrawBuffers& out, uint32_t wantedChannels, const MeshGpuData* extraStreams,
                        bool appendOnly);
    // The caller clamps the index to the last sub-mesh.
    DrawBuffersRange GetSubMeshDrawRange(uint32_t subMeshIndex, bool tessellationActive) const;
    const MeshGpuData& GetGpuData() const { return *m_GpuData; }

    // Skinning data: per-vertex weights in 4-, 2- and 1-bone forms (null for other counts or
    // without weights), device buffers of them, the bone-index check and per-bone bounds.
    const void* GetBoneWeights(int bonesPerVertex);
    GfxBuffer* GetSkinBuffer(int bonesPerVertex);
    bool ValidateBoneIndices(int32_t boneCount);
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    void ReleaseSkinBuffers();

    // Vertex channels (count must match the vertex count except for positions).
    void SetVertices(const Vector3f* data, uint32_t count);
    void SetNormals(const Vector3f* data, uint32_t count);
    void SetTangents(const Vector4f* data, uint32_t count);
    void SetColors(const ColorRGBA32* data, uint32_t count);
    void SetColorsFloat(const ColorRGBAf* data, uint32_t count);
    void SetUV(int set, const float* data, int dimension, uint32_t count);
    void ExtractPositions(Vector3f* out) const;
    void ExtractUV(int set, float* out, int dimension) const;
    void ExtractColorsFloat(ColorRGBAf* out) const;
    void ExtractColors32(ColorRGBA32* out) const;
    // Any channel as dimension floats per vertex (converted); nothing written when it is absent.
    void ExtractChannelAsFloats(int channel, float* out, int dimension) const;

    // Indices and sub-meshes.
    void GetTriangles(dynamic_array<int32_t>& out, uint32_t subMesh, bool addBaseVertex) const;
    void GetAllTriangles(dynamic_array<int32_t>& out) const;
    void GetIndices(dynamic_array<int32_t>& out, uint32_t subMesh, bool addBaseVertex) const;
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int32_t topology, uint32_t options,
                    uint32_t baseVertex);
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    bool ValidateVertexCount(uint32_t count) const;
    void UpdateSubMeshVertexRange(uint32_t subMesh);

    int32_t FindBlendShapeChannelByName(const char* name) const;
    void Clear(bool keepVertexLayout);
    const AABB& GetBounds() const { return m_LocalAABB; }
    void SetBounds(const AABB& bounds);
    void RecalculateBounds();
    void RecalculateSubMeshBounds(uint32_t subMesh);
    void RecalculateNormals();
    void MarkDynamic();
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    uint8_t GetStateFlags() const { return m_StateFlags; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    uint32_t GetInternalMeshID() const { return m_InternalMeshID; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    BlendShapeData& GetWritableBlendShapeData() { return m_Shapes; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    // Skinning data set directly (the data writer and loading); the geometry is unshared first.
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    void SetBoneWeights(const BoneWeights4* weights, uint32_t count);
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count, uint32_t rootHash);

  private:
    template <typename Transfer> friend void TransferMeshLayout(Mesh& mesh, Transfer& transfer);
    friend class CompressedMesh;

    SharedMeshData& Writable() { return *m_SharedData; }
    void BoundsChanged();
    // The geometry read from outside data references only what it holds; otherwise logged and
    // cleared.
    void ValidateLoadedGeometry();
    void ClearGeometry();
    // Sets one channel from caller elements of the given format (positions excluded).
    void SetChannelData(int channel, VertexChannelFormatDimension format, const void* data, uint32_t count,
                        size_t elementSize);
    void ExtractChannel(int channel, VertexChannelFormatDimension format, void* out) const;
    void UnshareGpuData();
    // Deletes the device buffers and forgets them (the mesh's end).
    void DeleteGpuBuffers();

    SharedMeshData* m_SharedData;
    MeshGpuData* m_GpuData;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateFlags = kMeshVertexDataDirty | kMeshIndexDataDirty;
    AABB m_LocalAABB = AABB::zero;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    uint32_t m_RootBoneNameHash = 0;
    // -1 not computed, -2 a negative bone index was found.
    int32_t m_MaxBoneIndex = -1;
    GfxBuffer* m_SkinBuffers[3] = {nullptr, nullptr, nullptr};
    CollisionMeshData m_CollisionData;
    uint32_t m_MeshUsageFlags = 0;
    uint32_t m_InternalMeshID = 0;
    dynamic_array<Object*> m_ObjectUsers;
    dynamic_array<MeshListener*> m_MeshListeners;
};

// Whether the device skins with compute shaders (both capability flags set).
bool DeviceSkinsWithCompute();

// Registers the class with the type registry (the player's and the tools' class lists).
void RegisterMeshClass(TypeRegistry& registry);

// The channel names of messages: "vertices", "normals" ... "uv8".
extern const char* const kMeshChannelNames[kVertexChannelCount];
