/*
 * Keeps each canvas in its place among the others and passes changes on to whatever depends on it.
 * A canvas is either in the manager's list, when it is a root or overrides sorting, or in the
 * nested list of its parent canvas, and parent changes move it between the two. Scale, render mode
 * and camera are read from the root, while sorting is read from the nearest overriding canvas.
 * Changes mostly end in rebuild flags for a later pass or in a broadcast down the transform
 * hierarchy. Transform moves and reorderings are gathered by dispatch systems that are registered
 * once for the class.
 */
#include "Modules/UI/Canvas/Canvas.h"

#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Modules/UI/Canvas/ChangedTransformComponents.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
// The lowest value the scale and pixels-per-unit setters store. CheckConsistency uses the larger
// limit below for the scale.
constexpr float kMinimumScale = 0.0001f;
constexpr float kConsistentMinimumScale = 0.001f;
// Second texture coordinates, normals and tangents: what canvases of version 2 and older carried.
constexpr int32_t kFormerShaderChannels = 25;
} // namespace

namespace UI
{
// A single layout function serves every kind of transfer. The order of the fields and the Align
// call are part of the stored format, so a change to them needs a new version and handling for the
// old one.
template <typename TransferFunction> void TransferCanvasLayout(Canvas& canvas, TransferFunction& transfer)
{
    // Remapping concerns references to other objects only, and the camera is the only one here.
    if constexpr (TransferFunction::IsRemapping())
    {
        transfer.TransferObjectReference("m_Camera", "PPtr<Camera>", canvas.m_Camera);
    }
    else
    {
        transfer.SetVersion(Canvas::kVersion);
        transfer.Transfer("m_RenderMode", canvas.m_RenderMode);
        transfer.TransferObjectReference("m_Camera", "PPtr<Camera>", canvas.m_Camera);
        transfer.Transfer("m_PlaneDistance", canvas.m_PlaneDistance);
        transfer.Transfer("m_PixelPerfect", canvas.m_PixelPerfect);
        transfer.Transfer("m_ReceivesEvents", canvas.m_ReceivesEvents);
        transfer.Transfer("m_OverrideSorting", canvas.m_OverrideSorting);
        transfer.Transfer("m_OverridePixelPerfect", canvas.m_OverridePixelPerfect);
        transfer.Transfer("m_SortingBucketNormalizedSize", canvas.m_SortingBucketNormalizedSize);
        transfer.Transfer("m_AdditionalShaderChannelsFlag", canvas.m_AdditionalShaderChannelsFlag);
        transfer.Align();
        transfer.Transfer("m_SortingLayerID", canvas.m_SortingLayerID, kTransferMetaObjectReferenceField);
        transfer.Transfer("m_SortingOrder", canvas.m_SortingOrder, kTransferMetaHideInEditor);
        transfer.Transfer("m_TargetDisplay", canvas.m_TargetDisplay, kTransferMetaHideInEditor);
        // Only this reader is asked for the stored version. Version 2 and older get 25 = 1 + 8 +
        // 16, whatever the field held after the transfer above.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            if (transfer.StoredVersionAtMost(2))
                canvas.m_AdditionalShaderChannelsFlag = kFormerShaderChannels;
        }
    }
}
} // namespace UI

IMPLEMENT_OBJECT_CLASS_FULL(UI::Canvas, Behaviour, "Canvas", "UI", "UI", UI::Canvas::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&UI::Canvas::InitializeClass, nullptr, &UI::Canvas::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(UI::Canvas, Behaviour, UI::TransferCanvasLayout)

void RegisterCanvasClass(TypeRegistry& registry) { REGISTER_CLASS(UI::Canvas); }

namespace UI
{
namespace
{
// The canvas hierarchy-change system: registered canvases' transforms that were re-parented,
// with their children.
int32_t g_CanvasHierarchySystem = -1;
// Canvas transforms that moved (their root matrices follow) and that changed sibling order (their
// parent canvas collects again).
int32_t g_CanvasMovedSystem = -1;
// The three handles are -1 until InitializeClass registers their systems, and a negative handle
// makes the functions that test it return early.
int32_t g_CanvasOrderSystem = -1;

// Registered for the Canvas type, which is what makes the cast valid.
void OnCanvasHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnHierarchyMessage();
}

void OnCanvasTransformsReparented(const TransformAccess* accesses, uint32_t count)
{
    ForEachComponentOfChanged<Canvas>(accesses, count, [](Canvas& canvas) { canvas.UpdateParentCanvas(); });
}

// Does nothing for a missing transform or before the system is registered, so callers need not
// check either.
void SetHierarchyInterest(Transform* transform, bool interested)
{
    if (transform == nullptr || g_CanvasHierarchySystem < 0)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, g_CanvasHierarchySystem,
                                                              interested);
}

void SetMoveAndOrderInterest(Transform* transform, bool interested)
{
    if (transform != nullptr)
        SetChangeSystemsInterest(*transform, {g_CanvasMovedSystem, g_CanvasOrderSystem}, interested);
}

// Null when the component has no game object. Callers test for it or pass it on to functions that
// do.
Transform* TransformOf(const Vorun::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

} // namespace

// The search includes the given transform, so a canvas that looks for its parent must start one
// level higher. Activity is not considered; UpdateParentCanvas filters the result itself.
Canvas* Canvas::FindCanvasAtOrAbove(Transform* transform)
{
    for (; transform != nullptr; transform = transform->GetParent())
        if (Canvas* canvas = transform->GetGameObject().QueryComponent<Canvas>())
            return canvas;
    return nullptr;
}

// Moves and sibling order get separate systems because they are collected at different places and
// have different effects. Reparenting is delivered through a callback instead of being polled.
void Canvas::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnCanvasHierarchyChanged, &OnCanvasHierarchyChanged,
                                           nullptr);
    CanvasManager::Create();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    g_CanvasMovedSystem = dispatch.RegisterSystem(kChangeWorldPosition | kChangeWorldRotation | kChangeWorldScale);
    g_CanvasOrderSystem = dispatch.RegisterSystem(kChangeSiblingOrder);
    g_CanvasHierarchySystem =
        GetTransformHierarchyChangeDispatch().RegisterSystem(kHierarchyChangeReparented, &OnCanvasTransformsReparented);
}

void Canvas::CleanupClass()
{
    CanvasManager::Destroy();
    // The pointer getters are used because a dispatcher may already be gone at this point.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
    {
        dispatch->UnregisterSystem(g_CanvasMovedSystem);
        dispatch->UnregisterSystem(g_CanvasOrderSystem);
    }
    g_CanvasMovedSystem = -1;
    g_CanvasOrderSystem = -1;
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
        dispatch->UnregisterSystem(g_CanvasHierarchySystem);
}

// Returns early unless this canvas's own transform has moved. If it has, the call takes the
// pending moves of all canvases, not just its own.
void Canvas::UpdateMovedRootMatrices()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    Transform* own = TransformOf(*this);
    if (dispatch == nullptr || g_CanvasMovedSystem < 0 || own == nullptr)
        return;
    const TransformAccess access = own->GetTransformAccess();
    // Each system owns one bit of the transform's 64-bit change mask: handle 5, for example, is
    // tested with 1 << 5 = 32.
    if (access.hierarchy == nullptr ||
        (access.hierarchy->changeMask[access.index] & (uint64_t(1) << g_CanvasMovedSystem)) == 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // Fetching also clears the changes, so every canvas in the result must be handled now; the
    // next call will not report it again.
    dispatch->GetAndClearChangedTransforms(g_CanvasMovedSystem, changed);
    ForEachComponentOfChanged<Canvas>(changed.data(), changed.size(),
                                      [](Canvas& canvas)
                                      {
                                          canvas.UpdateRootMatrix();
                                          canvas.SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
                                      });
}

void Canvas::TakeReorderedCanvases()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr || g_CanvasOrderSystem < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetAndClearChangedTransforms(g_CanvasOrderSystem, changed);
    ForEachComponentOfChanged<Canvas>(changed.data(), changed.size(),
                                      [](Canvas& canvas)
                                      {
                                          // A canvas without a parent canvas is skipped, as no
                                          // nested list depends on its place among its siblings.
                                          if (canvas.m_ParentCanvas != nullptr)
                                              canvas.m_ParentCanvas->SetRebuildFlags(kRecollectInstructions);
                                      });
}

// The matrix stays at identity until UpdateRootMatrix first finds a transform.
Canvas::Canvas(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) { m_RootMatrix.SetIdentity(); }

// Batch work must have finished before the members it works on are destroyed.
Canvas::~Canvas() { WaitForBatches(); }

// Follows the cached parent links, not the transforms, so the answer is only as current as the
// last UpdateParentCanvas.
const Canvas& Canvas::GetRootCanvas() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

Canvas& Canvas::GetRootCanvas() { return const_cast<Canvas&>(std::as_const(*this).GetRootCanvas()); }

// Stops at the first canvas that overrides sorting. With Root > A (overriding) > B, the sorting
// root of B is A, while its root canvas is Root.
const Canvas& Canvas::GetSortingRoot() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

Canvas& Canvas::GetSortingRoot() { return const_cast<Canvas&>(std::as_const(*this).GetSortingRoot()); }

Camera* Canvas::GetCamera() const
{
    Object* object = ResolvePPtr(GetRootCanvas().m_Camera);
    // The stored ID may resolve to nothing or to an object of another type, and both count as
    // having no camera.
    return object != nullptr && object->Is(Camera::GetClassType()) ? static_cast<Camera*>(object) : nullptr;
}

// Gives the effective mode, which can differ from the stored one: a camera canvas whose camera
// does not resolve is treated as an overlay.
int32_t Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == kScreenSpaceCamera && root.GetCamera() == nullptr)
        return kScreenSpaceOverlay;
    return root.m_RenderMode;
}

// The same walk as for the sorting root, but stopped by the pixel perfect override, so the two
// settings can come from different canvases.
bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

void Canvas::BroadcastToHierarchy(const MessageIdentifier& message)
{
    if (Transform* transform = TransformOf(*this))
    {
        MessageData data;
        transform->BroadcastMessageAny(message, data);
    }
}

void Canvas::ApplyLayoutAndBroadcastDimensions()
{
    // The rectangle is updated before the broadcast, so that receivers already see the new size.
    UpdateCanvasRectTransform(true);
    BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetScaleFactor(float value)
{
    Canvas& root = GetRootCanvas();
    // NaN has to be caught here. std::max would return it, and since NaN equals nothing, the
    // comparison below would let it be stored.
    if (std::isnan(value))
        return;
    value = std::max(value, kMinimumScale);
    if (value == root.m_ScaleFactor)
        return;
    // Stored on the root even when called on a nested canvas, so the whole tree shares one scale.
    root.m_ScaleFactor = value;
    root.ApplyLayoutAndBroadcastDimensions();
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas& root = GetRootCanvas();
    if (value < kMinimumScale)
        value = kMinimumScale;
    if (value == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = value;
    // Only the message goes out; unlike a scale change, this does not update the canvas's own
    // rectangle.
    root.BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetWorldCamera(InstanceID camera)
{
    Canvas& root = GetRootCanvas();
    if (camera == root.m_Camera)
        return;
    root.m_Camera = camera;
    // Tests the stored mode, not GetRenderMode. After the camera is set to none the latter reports
    // overlay, and the needed layout update would be skipped.
    if (root.m_RenderMode == kScreenSpaceCamera)
        root.ApplyLayoutAndBroadcastDimensions();
}

void Canvas::SetSortingLayerID(int32_t id)
{
    // Overlay canvases have no use for a sorting layer, and a nested canvas without override takes
    // its sorting from above, so the call is ignored for both.
    if (GetRenderMode() == kScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    TagManager* tags = GetTagManager();
    // An ID that is unknown, or that cannot be checked without a tag manager, becomes 0. 0 itself
    // is accepted without a check.
    if (id != 0 && (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(static_cast<uint32_t>(id))))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RefreshSortingLayerValue();
}

// Ignored on a nested canvas that does not override sorting. Otherwise only the low 16 bits are
// kept, so 40000 is stored as -25536.
void Canvas::SetSortingOrder(int32_t order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = static_cast<int16_t>(order);
    // Only overlay canvases need the manager to sort again at once.
    if (GetRenderMode() == kScreenSpaceOverlay)
        GetCanvasManager().SortCanvases();
}

void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting == value)
        return;
    // The field is set first, because OnOverrideSortingChanged decides by its new value which list
    // the canvas goes to.
    m_OverrideSorting = value;
    OnOverrideSortingChanged();
}

void Canvas::SetAdditionalShaderChannels(int32_t flags)
{
    if (flags == m_AdditionalShaderChannelsFlag)
        return;
    m_AdditionalShaderChannelsFlag = flags;
    SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
}

// Stores the values as they are, with no clamping, layout, sorting or rebuild flags. Differences
// from the remembered previous values are acted on when OnCreatedOrLoaded runs with bit 4 set in
// its mode.
void Canvas::SetFieldsForEditing(int32_t renderMode, float planeDistance, bool pixelPerfect, bool overrideSorting,
                                 float sortingBucketNormalizedSize)
{
    m_RenderMode = renderMode;
    m_PlaneDistance = planeDistance;
    m_PixelPerfect = pixelPerfect;
    m_OverrideSorting = overrideSorting;
    m_SortingBucketNormalizedSize = sortingBucketNormalizedSize;
}

// Translates the layer's ID into its sorting value and keeps it in 16 bits. This has to run again
// whenever the ID changes; without a tag manager the value is 0.
void Canvas::RefreshSortingLayerValue()
{
    TagManager* tags = GetTagManager();
    m_SortingLayerValue = static_cast<int16_t>(
        tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(m_SortingLayerID)) : 0);
}

// Adding twice is harmless, since the list holds a child at most once. The child's own parent link
// is not touched and stays the caller's task.
void Canvas::AddNestedCanvas(Canvas& parent, Canvas& child)
{
    if (std::find(parent.m_NestedCanvases.begin(), parent.m_NestedCanvases.end(), &child) ==
        parent.m_NestedCanvases.end())
        parent.m_NestedCanvases.push_back(&child);
    parent.SetRebuildFlags(kRecollectInstructions);
}

// A child that is not in the list is tolerated. The parent collects again either way, and the
// manager is told to forget the child.
void Canvas::RemoveNestedCanvas(Canvas& parent, Canvas& child)
{
    auto it = std::find(parent.m_NestedCanvases.begin(), parent.m_NestedCanvases.end(), &child);
    if (it != parent.m_NestedCanvases.end())
        parent.m_NestedCanvases.erase(it);
    parent.SetRebuildFlags(kRecollectInstructions);
    GetCanvasManager().ForgetCanvas(child);
}

// Chooses the list from the current parent and override flag, so it must run before either of them
// changes.
void Canvas::LeavePlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
        GetCanvasManager().RemoveCanvas(*this);
    else
        RemoveNestedCanvas(*m_ParentCanvas, *this);
}

// The counterpart of LeavePlace, to be called once the new parent is set.
void Canvas::EnterPlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
        GetCanvasManager().AddCanvas(*this);
    else
        AddNestedCanvas(*m_ParentCanvas, *this);
}

void Canvas::MarkBoundsStaleUpChain()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsStale = 1;
}

// Finds the nearest usable canvas above this one and moves this one there. With Root > Middle >
// this and Middle being destroyed, Middle is passed over and Root becomes the parent.
void Canvas::UpdateParentCanvas()
{
    Transform* own = TransformOf(*this);
    Canvas* found = nullptr;
    // Starts at the parent transform, since a search from its own would find this canvas itself.
    Transform* from = own != nullptr ? own->GetParent() : nullptr;
    while (from != nullptr)
    {
        Canvas* candidate = FindCanvasAtOrAbove(from);
        if (candidate == nullptr)
            break;
        // An inactive canvas that is still registered remains acceptable, but one that is being
        // destroyed never is.
        if ((candidate->GetGameObject().IsActive() || candidate->IsManagerRegistered()) && !candidate->IsDestroying())
        {
            found = candidate;
            break;
        }
        // Goes on above the rejected canvas; starting again from the same transform would find it
        // once more.
        from = candidate->GetGameObject().QueryTransform()->GetParent();
    }
    if (found == m_ParentCanvas)
        return;
    // The bounds of the old chain and of the new one both change. The old chain has to be marked
    // while m_ParentCanvas still points to it.
    m_BoundsStale = 1;
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkBoundsStaleUpChain();
    if (found != nullptr)
        found->MarkBoundsStaleUpChain();
    // The order is fixed: leaving needs the old parent and entering needs the new one.
    LeavePlace();
    m_ParentCanvas = found;
    EnterPlace();
}

void Canvas::OnHierarchyMessage()
{
    SetRebuildFlags(kRecollectInstructions);
    // An unregistered canvas only notes that it must collect again and does not look for a parent.
    if (!IsManagerRegistered())
        return;
    UpdateParentCanvas();
    // Comes after the parent update, because the matrix belongs to the root that this update may
    // have changed.
    UpdateRootMatrix();
    SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
}

void Canvas::OnOverrideSortingChanged()
{
    if (m_ParentCanvas == nullptr)
        return;
    // Remembering the value here keeps OnCreatedOrLoaded from treating the same change as new
    // later.
    m_PreviousOverrideSorting = m_OverrideSorting;
    if (m_OverrideSorting)
    {
        // LeavePlace cannot be used here: the flag already has its new value, so it would pick the
        // list the canvas is going to, not the one it is in.
        RemoveNestedCanvas(*m_ParentCanvas, *this);
        GetCanvasManager().AddCanvas(*this);
    }
    else
    {
        AddNestedCanvas(*m_ParentCanvas, *this);
        GetCanvasManager().RemoveCanvas(*this);
    }
    BroadcastToHierarchy(kOnCanvasHierarchyChanged);
    UpdateRootMatrix();
    SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
}

// Nested canvases store the world-to-local matrix of the root, not their own, so all canvases of a
// tree work in one space.
void Canvas::UpdateRootMatrix()
{
    if (Transform* rootTransform = TransformOf(GetRootCanvas()))
        m_RootMatrix = rootTransform->GetWorldToLocalMatrix();
}

void Canvas::OnPlaneDistanceChanged()
{
    m_PreviousPlaneDistance = m_PlaneDistance;
    // Only a root canvas has a distance that counts, so a nested one just remembers the value.
    if (m_ParentCanvas != nullptr)
        return;
    GetCanvasManager().SortCanvases();
    SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
}

// Each bit group of the mode selects a step. Mode 1 updates the layout if registered, refreshes
// the layer, remembers the current values and returns. Mode 16 skips these steps and instead
// compares the fields with the remembered values and reacts to each difference.
void Canvas::OnCreatedOrLoaded(int32_t mode)
{
    Behaviour::OnCreatedOrLoaded(mode);
    SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
    if ((mode & 0b101) != 0 && IsManagerRegistered())
    {
        UpdateCanvasRectTransform(true);
        BroadcastToHierarchy(kOnCanvasHierarchyChanged);
    }
    if ((mode & 0b1101) != 0)
        RefreshSortingLayerValue();
    // These become the base for later comparisons, so values that were just loaded do not count as
    // changes.
    if ((mode & 0b11) != 0)
    {
        m_PreviousOverrideSorting = m_OverrideSorting;
        m_PreviousPixelPerfect = m_PixelPerfect;
        m_PreviousPlaneDistance = m_PlaneDistance;
        m_PreviousSortingBucketNormalizedSize = m_SortingBucketNormalizedSize;
    }
    if ((mode & 0b10000) == 0)
        return;
    if (m_PlaneDistance != m_PreviousPlaneDistance)
        OnPlaneDistanceChanged();
    if (m_PixelPerfect != m_PreviousPixelPerfect)
    {
        m_PreviousPixelPerfect = m_PixelPerfect;
        BroadcastToHierarchy(kOnCanvasHierarchyChanged);
    }
    if (m_OverrideSorting != m_PreviousOverrideSorting)
        OnOverrideSortingChanged();
    if (m_SortingBucketNormalizedSize != m_PreviousSortingBucketNormalizedSize)
    {
        // The clamped value is compared once more: with 1 remembered, an entered 1.5 becomes 1 and
        // causes no rebuild.
        m_SortingBucketNormalizedSize = std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
        if (m_SortingBucketNormalizedSize != m_PreviousSortingBucketNormalizedSize)
        {
            m_PreviousSortingBucketNormalizedSize = m_SortingBucketNormalizedSize;
            SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
        }
    }
}

// Repairs state that was set without the setters: a scale that is too small, a canvas in the wrong
// list for its override flag, and a missing RectTransform.
void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_ScaleFactor < kConsistentMinimumScale)
        m_ScaleFactor = kConsistentMinimumScale;
    if (m_ParentCanvas != nullptr)
    {
        const dynamic_array<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        const bool listed = std::find(nested.begin(), nested.end(), this) != nested.end();
        // A listed canvas that overrides belongs to the manager, and an unlisted one that does not
        // belongs to its parent. The other two combinations are already right.
        if (listed && m_OverrideSorting)
        {
            RemoveNestedCanvas(*m_ParentCanvas, *this);
            GetCanvasManager().AddCanvas(*this);
        }
        else if (!listed && !m_OverrideSorting)
        {
            GetCanvasManager().RemoveCanvas(*this);
            AddNestedCanvas(*m_ParentCanvas, *this);
        }
    }
    if (GetRenderMode() == kScreenSpaceOverlay)
        GetCanvasManager().SortCanvases();
    if (GameObject* gameObject = GetGameObjectPtr();
        gameObject != nullptr && !gameObject->QueryComponent<RectTransform>())
        AddComponentUnchecked(*gameObject, RectTransform::GetClassType());
    SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
}

void Canvas::AddToManager()
{
    // Interest is registered first, so that transform changes from here on are recorded for this
    // canvas.
    SetHierarchyInterest(TransformOf(*this), true);
    SetMoveAndOrderInterest(TransformOf(*this), true);
    GetCanvasManager().AddCanvas(*this);
    // Must be cleared before the broadcast, because canvases below pass over a parent that is
    // marked as being destroyed.
    m_Destroying = 0;
    BroadcastToHierarchy(kOnCanvasHierarchyChanged);
    UpdateCanvasRectTransform(true);
    UpdateRootMatrix();
    SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
    // The parent's collected instructions do not include this canvas yet.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
}

void Canvas::RemoveFromManager()
{
    // Comes first, because it needs the parent link that is cleared below to find the right list.
    LeavePlace();
    BroadcastToHierarchy(kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    m_BatchData.ClearInstructions();
    SetHierarchyInterest(TransformOf(*this), false);
    SetMoveAndOrderInterest(TransformOf(*this), false);
}

void Canvas::OnBeforeDestroy()
{
    // Set before the broadcast, so that nested canvases that search again no longer choose this
    // one.
    m_Destroying = 1;
    BroadcastToHierarchy(kOnCanvasHierarchyChanged);
}

void Canvas::CleanupOnMainThread()
{
    // Renderers below let go of it and nested canvases find another parent first; then nothing
    // may keep pointing at a canvas that goes.
    m_Destroying = 1;
    BroadcastToHierarchy(kOnCanvasHierarchyChanged);
    // Both places are cleared without asking which of them holds the canvas, as a leftover pointer
    // in either would dangle.
    GetCanvasManager().RemoveCanvas(*this);
    if (m_ParentCanvas != nullptr)
        RemoveNestedCanvas(*m_ParentCanvas, *this);
    m_ParentCanvas = nullptr;
    // Iterates over a copy, because a child that changes its parent removes itself from
    // m_NestedCanvases during the loop.
    const dynamic_array<Canvas*> nested(m_NestedCanvases);
    for (Canvas* child : nested)
        if (child->m_ParentCanvas == this)
            child->UpdateParentCanvas();
    m_NestedCanvases.clear();
    m_BatchData.ClearInstructions();
    ReleaseBatchOutput();
    // Batch renderers still queued drop their references to the buffers and sheets.
    m_BatchUsers.NotifyAssetGoesAway();
    m_BatchUsers.Clear();
    // Renderers outside its hierarchy that have not yet looked for their canvas again.
    while (!m_AttachedRenderers.empty())
        m_AttachedRenderers.back()->SetCanvas(nullptr);
    Behaviour::CleanupOnMainThread();
}

// A renderer that is not attached is ignored. The loop at the end of CleanupOnMainThread finishes
// only when every renderer has been taken off this list.
void Canvas::DetachRenderer(CanvasRenderer& renderer)
{
    auto it = std::find(m_AttachedRenderers.begin(), m_AttachedRenderers.end(), &renderer);
    if (it != m_AttachedRenderers.end())
        m_AttachedRenderers.erase(it);
}

void Canvas::ReleaseBatchResources()
{
    // Users are told before the output is released, so that none keeps a reference to it. The
    // flags then have it built again.
    m_BatchUsers.NotifyAssetGoesAway();
    ReleaseBatchOutput();
    SetRebuildFlags(kRebuildBatches | kRecollectInstructions);
}

Vector2f Canvas::GetTargetArea() const { return GetTargetArea(GetTargetDisplay()); }

Vector2f Canvas::GetTargetArea(int32_t display)
{
    // Only displays from 1 up to the count have a rectangle of their own here. With two displays,
    // 1 gives its rectangle, while 0, 2 and -1 give the main screen's size.
    if (display > 0 && display < VorunDisplayCount())
    {
        const Rectf rect = GetScreenManager().GetDisplayRect(display);
        return Vector2f(rect.width, rect.height);
    }
    return Vector2f(static_cast<float>(GetScreenManager().GetWidth()),
                    static_cast<float>(GetScreenManager().GetHeight()));
}

// Derives the size from the longer side of the rectangle and the root's bucket fraction, where 0
// stands for 0.1. A rectangle of 800 x 600 gives 80 by default and 200 with a bucket of 0.25.
int32_t Canvas::GetSortingCellSize() const
{
    GameObject* gameObject = GetGameObjectPtr();
    RectTransform* rect = gameObject != nullptr ? gameObject->QueryComponent<RectTransform>() : nullptr;
    if (rect == nullptr)
        return 120;
    const Rectf area = rect->GetRect();
    const float bucket = GetRootCanvas().m_SortingBucketNormalizedSize;
    float size = std::fabs(std::max(area.width, area.height)) * (bucket == 0.0f ? 0.1f : bucket);
    // This is the largest float below 2 to the power of 31, so the conversion to int32_t at the
    // end cannot overflow.
    size = std::min(size, 2147483520.0f);
    // Also catches NaN from a degenerate rectangle.
    if (!(size >= 1.0f))
        return 1;
    return static_cast<int32_t>(size);
}
} // namespace UI
