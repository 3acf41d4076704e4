#pragma once
// The base component of everything that draws a game object. It owns the material slots, the
// optional property blocks, the stored render settings and the renderer's membership in the
// renderer scene: registered exactly while enabled, visible-flagged and active. Cameras drive its
// "OnBecameVisible"/"OnBecameInvisible" messages; it fills its part of a render node. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"

#include <cstdint>

struct FastPropertyName;
class GameObject;
class LODGroup;
class Material;
class ShaderPropertySheet;
class Transform;

class Renderer : public Vorun::Component, public BaseRenderer
{
    DECLARE_OBJECT_CLASS(Renderer)
  public:
    static constexpr PersistentTypeID kClassID = 25;

    Renderer(MemLabelId label, ObjectCreationMode mode, uint32_t rendererType);
    ~Renderer() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void ContextualReset() override;
    void OnHandledMessagesChanged(uint32_t mask) override;
    void Deactivate(int32_t deactivationMode) override;
    bool HasEnabledFlag() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // The renderer's own slots.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void RendererWillRender() override;
    virtual void RegisterProbeAnchor();
    virtual void UnregisterProbeAnchor();
    // Adds a node and fills the renderer's part of it; the node's index.
    int32_t FillRenderNode(RenderNodeQueue& queue) override;
    int32_t GetLayer() const override;
    int32_t GetMaterialCount() const override { return static_cast<int32_t>(m_Materials.size()); }
    InstanceID GetMaterial(int32_t index) const override { return m_Materials[index]; }
    void SetVisible(bool visible);
    bool GetVisible() const { return m_Visible != 0; }
    // Renderer kinds that keep last frame's output swap it here too.
    virtual void StorePreviousWorldMatrix() { m_WorldData->previousWorldMatrix = m_WorldData->worldMatrix; }
    void OnSortingChanged();

    // Scene registration.
    void UpdateRendererSceneRegistration();
    bool IsRegistered() const { return m_SceneHandle != -1; }
    // When registered, the scene node takes the game object's scene culling mask.
    void UpdateSceneCullingMask();
    // A hierarchy joined a scene: the registered renderers of the game object and of everything
    // below it take their scene's culling mask.
    static void OnHierarchyAttachedToScene(GameObject& gameObject);

    // Materials.
    void SetMaterialCount(int32_t count);
    // Writes a slot without notification; the caller has sized the list.
    void StoreMaterial(InstanceID material, int32_t index) { m_Materials[index] = material; }
    Material* GetInstantiatedMaterial(int32_t index);
    // Per-material sheets: empty or one entry (possibly null) per material slot.
    void SetPerMaterialPropertySheet(int32_t index, const ShaderPropertySheet* sheet);
    const ShaderPropertySheet* GetPerMaterialPropertySheet(int32_t index) const;
    bool HasPerMaterialPropertySheets() const { return !m_PerMaterialSheets.empty(); }

    // The renderer-wide property block.
    void SetPropertyBlock(const ShaderPropertySheet& sheet);
    ShaderPropertySheet& GetOrCreatePropertyBlock();
    // The block for writing: created when absent, and first copied when others (render nodes)
    // hold it too, so that what they hold does not change under them.
    ShaderPropertySheet& GetWritablePropertyBlock();
    void ClearPropertyBlock();
    const ShaderPropertySheet* GetPropertyBlock() const { return m_PropertyBlock; }

    // Settings.
    void SetCastShadows(int32_t mode);
    int32_t GetCastShadows() const { return static_cast<int32_t>((m_RendererFlags & kRendererShadowCastingMask) >> 6); }
    void SetReceiveShadows(bool receive);
    bool GetReceiveShadows() const { return (m_RendererFlags & kRendererReceiveShadows) != 0; }
    uint32_t GetMotionVectors() const
    {
        return (m_RendererFlags & kRendererMotionVectorsMask) >> kRendererMotionVectorsShift;
    }
    uint32_t GetLightProbeUsage() const
    {
        return (m_RendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift;
    }
    uint32_t GetReflectionProbeUsage() const
    {
        return (m_RendererFlags & kRendererReflectionProbeMask) >> kRendererReflectionProbeShift;
    }
    bool GetDynamicOccludee() const { return (m_RendererFlags & kRendererDynamicOccludee) != 0; }
    void SetSortingLayerID(int32_t id);
    int32_t GetSortingLayerID() const;
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayer() const { return m_SortingLayer; }
    uint32_t GetRenderingLayerMask() const { return m_RenderingLayerMask; }
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; }
    const Vector4f& GetLightmapScaleOffset() const { return m_LightmapTilingOffset; }
    InstanceID GetProbeAnchor() const override { return m_ProbeAnchor; }
    void SetProbeAnchor(InstanceID anchor);
    InstanceID GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    InstanceID GetLightProbeVolumeOverride() const { return m_LightProbeVolumeOverride; }
    void SetLightProbeVolumeOverride(InstanceID gameObject) { m_LightProbeVolumeOverride = gameObject; }

    // Static batching.
    void SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount, InstanceID root);
    void ClearStaticBatchInfo();
    // Subclasses call it after their local bounds change: a renderer in the scene is queued for the
    // renderer update manager's next update.
    void MarkTransformChanged();
    void SetLocalBounds(const AABB& bounds) { m_WorldData->localBounds = bounds; }

    // The transform whose matrix draws the renderer: its own, or for a static batch the batch
    // root's, else the hidden identity transform.
    Transform& GetRenderingTransform() const;
    Matrix4x4f GetRenderingLocalToWorld() const;
    static Transform& GetIdentityTransform();
    // Bring the renderer up to date first.
    const AABB& GetWorldAABB();
    const AABB& GetLocalAABB();
    const Matrix4x4f& GetLocalToWorldMatrix();

    // The renderer update manager's frame stamp; -1 when the renderer entered the scene.
    int32_t GetUpdateStamp() const { return m_WorldData->updateStamp; }
    void SetUpdateStamp(int32_t stamp) { m_WorldData->updateStamp = stamp; }
    // The transform the renderer update manager filed the renderer under while it is in the
    // scene; null otherwise.
    const Transform* GetUpdateTransform() const { return m_UpdateTransform; }
    void SetUpdateTransform(const Transform* transform) { m_UpdateTransform = transform; }
    // 1 + the update manager's table entry for the renderer while it is filed; 0 otherwise.
    uint32_t GetUpdateEntry() const { return m_UpdateEntry; }
    void SetUpdateEntry(uint32_t entry) { m_UpdateEntry = entry; }

    // The LOD group that lists the renderer, set by the group with its record index and the
    // renderer's LOD mask (null, 0, 0: none); the scene node takes both. A renderer that goes
    // leaves its group.
    void SetLODGroup(LODGroup* group, uint32_t groupIndex, uint8_t lodMask);
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    uint32_t GetLODGroupIndex() const { return m_LODGroup != nullptr ? m_LODGroupIndex : 0; }
    uint8_t GetLODMask() const { return m_LODGroup != nullptr ? m_LODMask : 0; }
    // How many renderers of the game object are in the scene.
    static int32_t GetRegisteredRendererCount(InstanceID gameObject);

    // "_EmissionColor", which the renderer's animation bindings drive.
    static const FastPropertyName& GetEmissionColorPropertyName();

    static void InitializeClass();
    static void CleanupClass();
    // The material-slot and property bindings, handed to the animation module when it exists.
    static void RegisterAnimationBindings();
    static void DestroyAnimationBindings();

  protected:
    // Steps 1-7 of a node: LOD mask, base part, property sheets, probes, materials; no callbacks.
    // Side records come from `frame`. On a job (`onJob`) nothing is loaded or built: false when
    // the node needs the main thread (its references are then dropped again).
    bool FillRendererPartOfNode(RenderNodeFrameAllocator& frame, RenderNode& node, float lodFade, bool onJob = false);

  private:
    template <typename Transfer> friend void TransferRendererLayout(Renderer& renderer, Transfer& transfer);
    // The lightmap settings' view of the indices: low 16 bits baked, high 16 bits realtime.
    static uint32_t GetPackedLightmapIndices(const Object& renderer);
    static void SetPackedLightmapIndices(Object& renderer, uint32_t packed);

    void AddToScene();
    void RemoveFromScene();
    void ResyncWithScene();
    void CopyShadowSettingsToSceneNode();
    void ReleasePropertySheets();
    // The light-probe proxy volume of a renderer of light-probe usage 2; 0xFFFF for none.
    uint16_t GetProxyVolumeIndex() const;
    void ClampStaticBatchToMaterials();

    dynamic_array<InstanceID> m_Materials;
    dynamic_array<const ShaderPropertySheet*> m_PerMaterialSheets;
    ShaderPropertySheet* m_PropertyBlock = nullptr;
    InstanceID m_StaticBatchRoot = kInstanceIDNone;
    InstanceID m_ProbeAnchor = kInstanceIDNone;
    InstanceID m_PreviousProbeAnchor = kInstanceIDNone;
    InstanceID m_LightProbeVolumeOverride = kInstanceIDNone;
    LODGroup* m_LODGroup = nullptr;
    uint32_t m_LODGroupIndex = 0;
    uint8_t m_LODMask = 0;
    uint8_t m_Enabled = 1;
    uint8_t m_Visible = 1;
    const Transform* m_UpdateTransform = nullptr;
    uint32_t m_UpdateEntry = 0;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;
};

// The Renderer class with the type registry (the player's and the tools' class lists).
void RegisterRendererClass(TypeRegistry& registry);
