#pragma once
// The component that roots a tree of UI elements: its render mode, sorting, scale and extra
// vertex channels, with the values its nested canvases take through the parent chain. A
// registered canvas sits either in the canvas manager's root list or in exactly one parent's
// nested list. Main thread.
#include "Modules/UI/Canvas/CanvasBatchData.h"
#include "Modules/UI/Canvas/CanvasBatchOutput.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/RendererScene/AssetUser.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"

class Camera;
class MessageIdentifier;
class Transform;
class TypeRegistry;

namespace UI
{
class CanvasRenderer;

class Canvas : public Behaviour
{
    DECLARE_OBJECT_CLASS(Canvas)
  public:
    static constexpr PersistentTypeID kClassID = 223;
    static constexpr int32_t kVersion = 3;

    enum RenderMode : int32_t
    {
        kScreenSpaceOverlay = 0,
        kScreenSpaceCamera = 1,
        kWorldSpace = 2,
    };
    // Rebuild flag bits.
    enum : uint16_t
    {
        kRebuildBatches = 2,
        kRecollectInstructions = 4,
    };

    Canvas(MemLabelId label, ObjectCreationMode mode);
    ~Canvas() override;
    DECLARE_TRANSFER_FIELDS();

    static void InitializeClass();
    static void CleanupClass();

    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void CleanupOnMainThread() override;
    void OnBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Drops the batch output and asks for a full rebuild.
    virtual void ReleaseBatchResources();

    // Effective values (through the parent chain).
    int32_t GetRenderMode() const;
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    Canvas& GetSortingRoot();
    const Canvas& GetSortingRoot() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    // The branch alpha of the canvas groups from this canvas up to its parent canvas, times the
    // parent canvas's inherited alpha (defined beside the groups).
    float GetInheritedAlpha() const;
    float GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
    float GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }
    // Null when the root's reference does not resolve to a camera.
    Camera* GetCamera() const;
    InstanceID GetWorldCameraID() const { return GetRootCanvas().m_Camera; }
    int32_t GetTargetDisplay() const { return GetRootCanvas().m_TargetDisplay; }
    int32_t GetSortingOrder() const { return GetSortingRoot().m_SortingOrder; }
    int32_t GetSortingLayerID() const { return GetSortingRoot().m_SortingLayerID; }
    int32_t GetSortingLayerValue() const { return GetSortingRoot().m_SortingLayerValue; }
    bool GetPixelPerfect() const;
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    int32_t GetAdditionalShaderChannels() const { return m_AdditionalShaderChannelsFlag; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    int32_t GetOwnRenderMode() const { return m_RenderMode; }
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }
    const dynamic_array<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    uint16_t GetRebuildFlags() const { return m_RebuildFlags; }
    void SetRebuildFlags(uint16_t flags) { m_RebuildFlags |= flags; }
    void ClearRebuildFlags() { m_RebuildFlags = 0; }
    bool IsDestroying() const { return m_Destroying != 0; }

    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);
    void SetWorldCamera(InstanceID camera);
    void SetSortingLayerID(int32_t id);
    void SetSortingOrder(int32_t order);
    void SetOverrideSorting(bool value);
    void SetAdditionalShaderChannels(int32_t flags);
    // Field writes without the rules, for an editing caller that then reports mode 4.
    void SetFieldsForEditing(int32_t renderMode, float planeDistance, bool pixelPerfect, bool overrideSorting,
                             float sortingBucketNormalizedSize);

    // Hierarchy bookkeeping.
    void UpdateParentCanvas();
    void OnHierarchyMessage();
    void OnOverrideSortingChanged();
    void UpdateRootMatrix();
    // When this canvas's transform moved: every moved canvas takes its root matrix and asks for a
    // full rebuild.
    void UpdateMovedRootMatrices();
    const Matrix4x4f& GetRootMatrix() const { return m_RootMatrix; }
    void UpdateCanvasRectTransform(bool placeInFrontOfCamera);
    void PlaceInFrontOfCamera();
    // Width and height of the overlay area of the canvas's target display.
    Vector2f GetTargetArea() const;
    // Of display n when 0 < n < display count, else of the screen.
    static Vector2f GetTargetArea(int32_t display);
    int32_t GetSortingCellSize() const;
    float GetOrderIndex() const { return m_OrderIndex; }
    void SetOrderIndex(float index) { m_OrderIndex = index; }

    // The renderers whose canvas this is (kept by CanvasRenderer::SetCanvas); they are let go
    // when the canvas goes.
    void AttachRenderer(CanvasRenderer& renderer) { m_AttachedRenderers.push_back(&renderer); }
    void DetachRenderer(CanvasRenderer& renderer);
    const dynamic_array<CanvasRenderer*>& GetAttachedRenderers() const { return m_AttachedRenderers; }

    // The per-frame step: lay out when asked, collect, take in the dirty renderers and, with rebuild
    // flag 2, schedule the batch build; then the same for every nested canvas. Main thread.
    void UpdateBatches(bool layOut);
    // Completes this canvas's batch jobs; every main-thread reader or writer of the instructions or
    // the batch output calls it first.
    void WaitForBatches() { m_BatchOutput.Wait(); }
    void ReleaseBatchOutput() { m_BatchOutput.Release(); }
    const CanvasBatchOutput& GetBatchOutput() const { return m_BatchOutput; }
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    const CanvasBatchData& GetBatchData() const { return m_BatchData; }
    // Reordered canvas transforms first have their parents collect again. With rebuild flag 4:
    // the instruction list again from the hierarchy, the nested list in
    // drawing order and the absolute depths from the sorting root; then only flag 2 is left.
    void CollectInstructions();
    // Numbers the slots of this canvas and of the nested canvases drawn inside it.
    void AssignAbsoluteDepths(uint32_t& counter);
    // Nested list order: layer and sorting order (screen overlay: sorting order), then the position
    // the last collection met the canvas, canvases not met last.
    static bool CompareNested(const Canvas* a, const Canvas* b);

    // The first canvas on the transform's game object or above it.
    static Canvas* FindCanvasAtOrAbove(Transform* transform);

    // Drawing (main thread; each waits for the batches first). Emit queues the canvas's runs as
    // batch renderers for the camera, numbering them from `counter`; unless forced, nothing is
    // queued for a camera that is not registered with its manager.
    void Emit(Camera& camera, uint32_t& counter, bool forced);
    void EmitRun(const CanvasDrawRun& run, const Matrix4x4f& rootToWorld, int32_t layer, Camera* camera,
                 uint32_t counter);
    // Draws the canvas straight onto the current target with the overlay matrices.
    void DrawOverlay();
    void SetOverlayMatrices() const;
    void DrawRun(const CanvasDrawRun& run) const;
    bool RunUsesClipRect(const CanvasDrawRun& run) const;
    // The batch bounds of this canvas and its nested canvases, cached until a build or a move
    // of the hierarchy makes them stale.
    const MinMaxAABB& GetGeometryBounds();
    // The batch renderers that draw this canvas's buffers; told when the buffers go.
    AssetUserList& GetBatchUsers() { return m_BatchUsers; }

    static void AddNestedCanvas(Canvas& parent, Canvas& child);
    static void RemoveNestedCanvas(Canvas& parent, Canvas& child);

  private:
    template <typename TransferFunction> friend void TransferCanvasLayout(Canvas&, TransferFunction&);

    void BroadcastToHierarchy(const MessageIdentifier& message);
    static void TakeReorderedCanvases();
    void CollectFromTransform(Transform& transform, int32_t& counter);
    void LeavePlace();
    void EnterPlace();
    void MarkBoundsStaleUpChain();
    void RefreshSortingLayerValue();
    void OnPlaneDistanceChanged();
    void ApplyLayoutAndBroadcastDimensions();

    int32_t m_RenderMode = kWorldSpace;
    InstanceID m_Camera = kInstanceIDNone;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    float m_SortingBucketNormalizedSize = 0.0f;
    int32_t m_AdditionalShaderChannelsFlag = 0;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;

    // Run time.
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    Canvas* m_ParentCanvas = nullptr;
    dynamic_array<Canvas*> m_NestedCanvases;
    dynamic_array<CanvasRenderer*> m_AttachedRenderers;
    // Before the batch data: the destructor waits for the jobs, then the instructions go.
    CanvasBatchOutput m_BatchOutput;
    CanvasBatchData m_BatchData{*this};
    float m_OrderIndex = -1.0f;
    int16_t m_SortingLayerValue = 0;
    uint16_t m_RebuildFlags = kRebuildBatches | kRecollectInstructions;
    Matrix4x4f m_RootMatrix;
    MinMaxAABB m_GeometryBounds;
    AssetUserList m_BatchUsers;
    uint8_t m_BoundsStale = 1;
    uint8_t m_Destroying = 0;
    float m_PreviousPlaneDistance = 100.0f;
    bool m_PreviousPixelPerfect = false;
    bool m_PreviousOverrideSorting = false;
    float m_PreviousSortingBucketNormalizedSize = 0.0f;
};
} // namespace UI

void RegisterCanvasClass(TypeRegistry& registry);
