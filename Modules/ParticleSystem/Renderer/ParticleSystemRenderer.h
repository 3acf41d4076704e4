#pragma once
// The renderer that draws the particles of the game object's particle system: its stored render
// settings (mode, sorting, size limits, stretching, alignment, pivot, vertex streams, up to four
// meshes, mask interaction), a compact cache of the meshes it draws, with triangle lists made from
// strip sub-meshes, and the state of its vertex stream layout. Renderer type 8. Main thread.
#include "Modules/ParticleSystem/Renderer/ParticleFrameParameters.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderData.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderModes.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexLayout.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class ComputeBuffer;
class Mesh;
struct RenderNodeFrameAllocator;
struct RenderNodeJobRecord;
class ParticleStore;
class UVModule;

class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer)
  public:
    static constexpr PersistentTypeID kClassID = 199;
    static constexpr int32_t kVersion = 5;
    static constexpr int32_t kMeshSlotCount = 4;

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ContextualReset() override;
    // The node draws this frame's render data through the particle callbacks of the renderer's
    // mask interaction.
    int32_t FillRenderNode(RenderNodeQueue& queue) override;
    // Then the game object's particle system culls or resumes.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    // Refreshes the mesh cache from the four references.
    void UpdateCachedMeshes();
    // Every cache slot holding the mesh is dropped; the later slots move up.
    void OnMeshDeleted(const Mesh& mesh);

    // Rebuilds the layout fields when the layout hash is 0.
    void UpdateVertexStreamLayout();
    // Whether mesh particles draw with procedural instancing: enabled, the device draws instanced
    // and material 0's shader has a pass with a procedural-instancing variant.
    bool CanUseMeshInstancing() const;
    // Instanced mesh particles of the frame: the particles of each mesh, the record stride (the
    // settings take the records' custom size), the UV shift and mesh colours, and an instance
    // buffer of at least the particle count records of that stride (kept while it fits).
    void PrepareInstancedMeshDrawInfo(ParticleMeshDrawInfo& info, const ParticleStore& store, const UVModule& uv,
                                      const ParticleFrameParameters& frame, ParticleRendererSettings& settings);
    ComputeBuffer* GetInstanceBuffer() const { return m_InstanceBuffer; }
    // Ends the render data's geometry job and drops its mesh references; then empty.
    void ReleaseRenderData();
    const ParticleVertexLayout& GetVertexLayout() const { return m_Layout; }
    uint32_t GetLayoutHash() const { return m_Layout.hash; }
    // The render node's batch key.
    uint32_t GetBatchKey() const { return m_Layout.hash ^ m_NodeKeyPart; }
    void SetNodeKeyPart(uint32_t part) { m_NodeKeyPart = part; }
    // The render node's batching word: instanced mesh particles, or dynamic batching unless mesh
    // particles draw with 32-bit indices.
    uint32_t GetNodeBatchingWord() const;
    // The settings the geometry jobs read, with the current layout.
    ParticleRendererSettings GetRendererSettings() const;
    // Where this frame's geometry jobs put the renderer's vertices; written when they are scheduled.
    ParticleRenderData& GetRenderData() { return m_RenderData; }
    const ParticleRenderData& GetRenderData() const { return m_RenderData; }

    // Settings.
    ParticleRenderMode GetRenderMode() const { return static_cast<ParticleRenderMode>(m_RenderMode); }
    void SetRenderMode(ParticleRenderMode mode);
    ParticleSortMode GetSortMode() const { return static_cast<ParticleSortMode>(m_SortMode); }
    void SetSortMode(ParticleSortMode mode) { m_SortMode = mode; }
    float GetMinParticleSize() const { return m_MinParticleSize; }
    void SetMinParticleSize(float size) { m_MinParticleSize = size; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    float GetLengthScale() const { return m_LengthScale; }
    float GetSortingFudge() const { return m_SortingFudge; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float value) { m_NormalDirection = value; }
    ParticleRenderAlignment GetRenderAlignment() const
    {
        return static_cast<ParticleRenderAlignment>(m_RenderAlignment);
    }
    void SetRenderAlignment(ParticleRenderAlignment alignment) { m_RenderAlignment = alignment; }
    const Vector3f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector3f& pivot) { m_Pivot = pivot; }
    bool GetUseCustomVertexStreams() const { return m_UseCustomVertexStreams; }
    void SetUseCustomVertexStreams(bool use);
    bool GetEnableGPUInstancing() const { return m_EnableGPUInstancing; }
    void SetEnableGPUInstancing(bool enable);
    ParticleMaskInteraction GetMaskInteraction() const
    {
        return static_cast<ParticleMaskInteraction>(m_MaskInteraction);
    }
    // Also sets the property that tells the shaders whether the particles are masked.
    void SetMaskInteraction(ParticleMaskInteraction mask);
    // "_MaskInteractionEnabled" in the renderer's property block: 1 with a mask interaction, else 0.
    void UpdateMaskInteractionProperty();
    // The custom stream list: the entries before its end marker.
    const uint8_t* GetVertexStreams() const { return m_VertexStreams.ids; }
    int32_t GetVertexStreamCount() const { return m_VertexStreams.Count(); }
    // Takes at most kParticleMaxVertexStreams entries.
    void SetVertexStreams(const uint8_t* ids, int32_t count);
    InstanceID GetMeshReference(int32_t slot) const { return m_Meshes[slot]; }
    // Stores the reference and refreshes the cache.
    void SetMeshReference(int32_t slot, InstanceID mesh);

    // The compact cache: the valid meshes of the references in order, then nulls.
    Mesh* GetCachedMesh(int32_t slot) const { return m_CachedMeshes[slot]; }
    int32_t GetCachedMeshCount() const;
    // Cache slot's triangle list of a strip sub-mesh; empty for other topologies.
    const dynamic_array<uint32_t>& GetConvertedIndices(int32_t slot) const { return m_ConvertedIndices[slot]; }
    // The cached meshes' bounds together: minimum and maximum corners, inverted when empty.
    const Vector3f& GetMeshBoundsMin() const { return m_MeshBoundsMin; }
    const Vector3f& GetMeshBoundsMax() const { return m_MeshBoundsMax; }

    static void InitializeClass();
    static void CleanupClass();
    // The render-node builder of renderer type 8 for the run of particle renderers at the
    // record's position. On the main thread materials are resolved (loaded when needed); on a job
    // only loaded ones are taken and a renderer whose material is not goes to the main thread.
    static void AddParticleRendererNodes(RenderNodeJobRecord& record, bool onJob);

  private:
    template <typename Transfer>
    friend void TransferParticleSystemRendererLayout(ParticleSystemRenderer& renderer, Transfer& transfer);
    void ResetFields();
    // The particle part of a node the common steps filled: a copy of the render data and the
    // render mode, the sorting fudge, the batch key and word, the mask interaction's callbacks.
    void FillParticlePartOfNode(RenderNode& node, RenderNodeFrameAllocator& frame) const;
    void ClearMeshBounds();
    void UnlinkMeshes();
    // Links the renderer as a user of every cached mesh and unlinks it from the meshes that left.
    void RelinkMeshes(Mesh* const (&previous)[kMeshSlotCount]);

    uint16_t m_RenderMode = kParticleRenderModeBillboard;
    uint16_t m_SortMode = kParticleSortModeNone;
    float m_MinParticleSize = 0.0f;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    int32_t m_RenderAlignment = kParticleRenderAlignmentView;
    Vector3f m_Pivot = Vector3f(0.0f, 0.0f, 0.0f);
    bool m_UseCustomVertexStreams = false;
    bool m_EnableGPUInstancing = true;
    ParticleStreamList m_VertexStreams;
    InstanceID m_Meshes[kMeshSlotCount] = {};
    int32_t m_MaskInteraction = kParticleMaskInteractionNone;

    Mesh* m_CachedMeshes[kMeshSlotCount] = {};
    // Memory label 70.
    dynamic_array<uint32_t> m_ConvertedIndices[kMeshSlotCount] = {
        dynamic_array<uint32_t>(MemLabelId(70)), dynamic_array<uint32_t>(MemLabelId(70)),
        dynamic_array<uint32_t>(MemLabelId(70)), dynamic_array<uint32_t>(MemLabelId(70))};
    Vector3f m_MeshBoundsMin;
    Vector3f m_MeshBoundsMax;
    ParticleVertexLayout m_Layout;
    uint32_t m_NodeKeyPart = 0;
    ParticleRenderData m_RenderData;
    // Memory label 19.
    ComputeBuffer* m_InstanceBuffer = nullptr;
};

void RegisterParticleSystemRendererClass(TypeRegistry& registry);
