#pragma once
// The renderer that draws the mesh named by the game object's mesh filter, one draw per material
// slot, optionally with a second mesh of additional vertex streams. It keeps its local bounds
// from the mesh, registers as renderer type 1 with the update manager (world matrix and bounds
// in job batches) and fills render nodes that carry a MeshRenderingData. Main thread, except the
// transform update.
#include "Runtime/Graphics/Renderer/Renderer.h"

#include <cstdint>

class Mesh;
struct RenderNodeJobRecord;
struct SceneNode;

class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer)
  public:
    static constexpr PersistentTypeID kClassID = 23;

    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~MeshRenderer() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void RegisterProbeAnchor() override;
    void UnregisterProbeAnchor() override;
    // The node's index, or -1 when no mesh is cached.
    int32_t FillRenderNode(RenderNodeQueue& queue) override;
    InstanceID GetStaticBatchMeshID() const override;

    void SetSharedMesh(InstanceID mesh);
    InstanceID GetSharedMeshID() const { return m_MeshID; }
    void SetAdditionalVertexStreams(InstanceID mesh);
    InstanceID GetAdditionalVertexStreamsID() const { return m_AdditionalVertexStreams; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedAdditionalVertexStreams() const { return m_CachedAdditionalMesh; }

    // The filter's copy of the mesh id, without resolving.
    void SetMeshIDFromFilter(InstanceID mesh) { m_MeshID = mesh; }
    void UpdateCachedMesh();
    void UpdateLocalAABB();

    // The render-node builders of renderer type 1, registered with the node preparation: from
    // the record's position, the run of mesh renderers up to its end, one node each at the output
    // position (none for a renderer without a mesh or pending removal). The job builder loads,
    // uploads and builds nothing: a renderer that needs it is deferred to the main thread.
    static void BuildRenderNodesOnMainThread(RenderNodeJobRecord& record);
    static void BuildRenderNodesOnJob(RenderNodeJobRecord& record);

    // Mesh renderers in the renderer scene.
    static int32_t GetSceneMeshRendererCount();

    static void InitializeClass();
    static void CleanupClass();

  private:
    template <typename Transfer> friend void TransferMeshRendererLayout(MeshRenderer& renderer, Transfer& transfer);
    struct MeshReferenceBatch;
    static void BuildRenderNodes(RenderNodeJobRecord& record, bool onJob);
    // The node at the record's output position; false when a job must defer the renderer.
    bool FillPreparedNode(RenderNodeJobRecord& record, const SceneNode& sceneNode, bool onJob,
                          MeshReferenceBatch& batch);
    // With a batch, a node of the same meshes as the batch's copies its record and leaves its
    // references to the batch.
    void FinishMeshNode(RenderNode& node, RenderNodeFrameAllocator& frame, MeshReferenceBatch* batch = nullptr);
    void OnMeshDeleted();

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedAdditionalMesh = nullptr;
    InstanceID m_MeshID = kInstanceIDNone;
    InstanceID m_AdditionalVertexStreams = kInstanceIDNone;
};

void RegisterMeshRendererClass(TypeRegistry& registry);
