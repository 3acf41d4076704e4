#pragma once
// The renderer that draws the mesh named by the game object's mesh filter, one draw per material
// slot, optionally with a second mesh of additional vertex streams. It keeps its local bounds
// from the mesh, registers as renderer type 1 with the update manager (world matrix and bounds
// in job batches) and fills render nodes that carry a MeshRenderingData. Main thread, except the
// transform update.
#include "Runtime/Graphics/Renderer.h"

#include <cstdint>

class Mesh;
class RendererScene;
struct CameraLODs;

class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer)
  public:
    static constexpr PersistentTypeID kClassID = 23;

    explicit MeshRenderer(MemLabelId label);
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

    // The node-preparation step of culling for a run of visible renderers of type 1, from the
    // start of `handles` up to the first renderer of another type; the count consumed. The
    // job variant loads and uploads nothing: an entry that would need it goes to `mainThread`.
    // `cameraLODs` (one per LOD manager index, or null) gives the nodes of fading LOD groups
    // their fade.
    enum PrepareVariant
    {
        kPrepareOnMainThread,
        kPrepareOnJob,
    };
    static uint32_t PrepareRenderNodes(PrepareVariant variant, RendererScene& scene, const int32_t* handles,
                                       uint32_t count, RenderNodeQueue& queue, dynamic_array<int32_t>* mainThread,
                                       const CameraLODs* cameraLODs = nullptr, size_t cameraLODCount = 0);

    // Mesh renderers in the renderer scene.
    static int32_t GetSceneMeshRendererCount();

    static void InitializeClass();
    static void CleanupClass();

  private:
    template <typename Transfer> friend void TransferMeshRendererLayout(MeshRenderer& renderer, Transfer& transfer);
    void FinishMeshNode(RenderNode& node, RenderNodeQueue& queue);
    void OnMeshDeleted();

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedAdditionalMesh = nullptr;
    InstanceID m_MeshID = kInstanceIDNone;
    InstanceID m_AdditionalVertexStreams = kInstanceIDNone;
};

void RegisterMeshRendererClass(TypeRegistry& registry);
