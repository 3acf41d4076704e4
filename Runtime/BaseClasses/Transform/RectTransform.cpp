/*
 * Keeps two descriptions of a UI rectangle in step: the layout fields (anchors, anchored position,
 * size delta, pivot) and the transform's local position. Setters go from layout to position: they
 * store a field, then UpdateRect writes local x and y and the rectangle, and children follow if
 * the rectangle changed. SyncFromLocalPosition and UpdateAllRectTransforms go the other way,
 * turning marked position writes into an anchored position. The shared g_UpdateDepth lets the
 * outermost operation sync and keeps nested ones from doing so. InitializeClass has to register
 * the change system first, because both return at once while its index is negative.
 */
#include "Runtime/BaseClasses/Transform/RectTransform.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/RectTransformAnimationBinding.h"
#include "Runtime/BaseClasses/Transform/RectTransformLayout.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_OBJECT_CLASS_FULL(RectTransform, Transform, "RectTransform", "UI", "Core", 224, kClassFlagsNone,
                            (TypeCallbacks{&RectTransform::InitializeClass, nullptr, &RectTransform::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(RectTransform, Transform, TransferRectTransformLayout)

const char* const kRectTransformLayoutFieldNames[5] = {"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition",
                                                       "m_SizeDelta", "m_Pivot"};

namespace
{
int32_t g_RectSystem = -1;
int32_t g_RectHierarchySystem = -1;
// Above 1 a rect transform operation is already running; syncing then waits.
int32_t g_UpdateDepth = 0;
ReapplyDrivenPropertiesSender g_ReapplyDrivenPropertiesSender = nullptr;

// Entry points open a scope before they sync: the outermost one sees depth 1 and syncs, a nested
// one sees 2 or more and skips it.
class UpdateDepthScope
{
  public:
    UpdateDepthScope() { ++g_UpdateDepth; }
    ~UpdateDepthScope() { --g_UpdateDepth; }
};

constexpr int32_t kMaxUlps = 10;
constexpr int32_t kManagerContextScriptingManager = 5;

// Values of different sign are equal only when equal as floats.
bool DiffersByMoreThanUlps(float a, float b)
{
    // Catches +0 against -0, which are equal as floats although their sign bits differ.
    if (a == b)
        return false;
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    if ((ia < 0) != (ib < 0))
        return true;
    // With equal signs, neighbouring floats have neighbouring bit patterns, so the difference
    // counts representable steps. Near 200 a step is about 0.000015, so 200 and 200.0001 are about
    // 7 steps apart and count as equal.
    return std::llabs(int64_t(ia) - int64_t(ib)) > kMaxUlps;
}

bool IsExactlyRectTransform(const Transform* transform)
{
    // Compares the descriptor itself, so a derived type does not match.
    return transform != nullptr && transform->GetTypeDescriptor() == RectTransform::GetClassType();
}

// Gives null both for a null transform and for one of another type, so callers test only the
// result.
RectTransform* AsRectTransform(Transform* transform)
{
    return transform != nullptr && transform->Is(RectTransform::GetClassType()) ? static_cast<RectTransform*>(transform)
                                                                                : nullptr;
}

// Anchors refer to the parent's rectangle, so each reparented rect derives its position and
// rectangle again under the new parent.
void OnReparented(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (RectTransform* rect = AsRectTransform(accesses[i].hierarchy->transforms[accesses[i].index]))
        {
            // Handlers of the dimensions message run inside this scope, so a GetRect they call
            // reaches depth 2 and does not start a sync in the middle of the update.
            UpdateDepthScope depth;
            rect->UpdateRectAndChildren(true, nullptr);
        }
    }
}

// An anchored position is relative to the parent's anchor points, so pending position writes have
// to be converted while the old parent still applies.
void OnBeforeParentChanged(Object*, int32_t, MessageData&) { RectTransform::UpdateAllRectTransforms(); }
} // namespace

void RectTransform::InitializeClass()
{
    RegisterRenamedField("RectTransform", kRectTransformFormerAnchoredPositionName, kRectTransformLayoutFieldNames[2]);
    // The returned index is also the bit number of this system in a hierarchy's change masks.
    g_RectSystem = GetTransformChangeDispatch().RegisterSystemForType(GetClassType(), kChangeWorldPosition);
    g_RectHierarchySystem =
        GetTransformHierarchyChangeDispatch().RegisterSystem(kHierarchyChangeReparented, &OnReparented);
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnBeforeTransformParentChanged, &OnBeforeParentChanged,
                                           nullptr);
    RegisterRectTransformAnimationBinding();
}

// Either dispatch may already be gone at this point; the pointer getters allow for that and its
// system is then skipped.
void RectTransform::CleanupClass()
{
    UnregisterRectTransformAnimationBinding();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->UnregisterSystem(g_RectSystem);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
        dispatch->UnregisterSystem(g_RectHierarchySystem);
}

int32_t RectTransform::GetChangeSystem() { return g_RectSystem; }

int32_t RectTransform::GetHierarchySystem() { return g_RectHierarchySystem; }

RectTransform::RectTransform(MemLabelId label, ObjectCreationMode mode) : Transform(label, mode) {}

void RectTransform::ResetLayoutValues()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    // The fields are written without the setters, so nothing is recomputed here. The next GetRect,
    // or a child asking for its anchor points, brings the rectangle up to date.
    m_RectDirty = 1;
}

// Unlike ResetLayoutValues, this leaves m_AnchoredPosition as it is.
void RectTransform::OnReplacedTransform()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_RectDirty = 1;
}

void RectTransform::Reset()
{
    Transform::Reset();
    ResetLayoutValues();
}

// Finds the two anchors in the parent's local space. For a parent rectangle of (-50, -50, 100,
// 100), anchors (0, 0) and (1, 1) give (-50, -50) and (50, 50). Without a rect transform as parent
// the rectangle is empty and both points fall on the origin.
void RectTransform::GetParentAnchorPoints(Vector2f& minPoint, Vector2f& maxPoint)
{
    Rectf parentRect(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* parent = AsRectTransform(GetParent()))
    {
        // A dirty parent is updated first, and its own update asks its parent the same way, so the
        // refresh climbs as far as dirty rects follow each other.
        if (parent->m_RectDirty)
            parent->UpdateRectAndChildren(false, nullptr);
        parentRect = parent->m_Rect;
    }
    minPoint =
        Vector2f(parentRect.x + parentRect.width * m_AnchorMin.x, parentRect.y + parentRect.height * m_AnchorMin.y);
    maxPoint =
        Vector2f(parentRect.x + parentRect.width * m_AnchorMax.x, parentRect.y + parentRect.height * m_AnchorMax.y);
}

// The reference point lies between the anchor points at the pivot's fraction, and the anchored
// position is added to it. With anchor points at -50 and 50, pivot x 0 and anchored x 10, local x
// is -50 + 10 + 0 = -40. Layout has no depth, so z is kept.
Vector3f RectTransform::ComputeLayoutLocalPosition()
{
    UpdateDepthScope depth;
    Vector2f minPoint, maxPoint;
    GetParentAnchorPoints(minPoint, maxPoint);
    const Vector3f current = GetLocalPosition();
    return Vector3f(minPoint.x + m_AnchoredPosition.x + (maxPoint.x - minPoint.x) * m_Pivot.x,
                    minPoint.y + m_AnchoredPosition.y + (maxPoint.y - minPoint.y) * m_Pivot.y, current.z);
}

uint32_t RectTransform::UpdateRect()
{
    uint32_t result = 0;
    const Vector3f local = ComputeLayoutLocalPosition();
    if (!(local == GetLocalPosition()))
    {
        // Leaves out this system's own change bit; otherwise the write would come back as a
        // foreign one and be turned into an anchored position again.
        SetLocalPositionExcluding(local, g_RectSystem >= 0 ? uint64_t(1) << g_RectSystem : 0);
        QueueChanges();
        result |= kLocalPositionChanged;
    }
    Vector2f minPoint, maxPoint;
    GetParentAnchorPoints(minPoint, maxPoint);
    // The size delta is added to the distance between the anchors: a span of 100 with a delta of
    // -20 gives 80, and with anchors together the delta is the whole size.
    const Vector2f size(m_SizeDelta.x + (maxPoint.x - minPoint.x), m_SizeDelta.y + (maxPoint.y - minPoint.y));
    // The rectangle is relative to the pivot, which sits at the local origin: height 110 with
    // pivot y 1 starts at -110.
    const Rectf rect(-size.x * m_Pivot.x, -size.y * m_Pivot.y, size.x, size.y);
    if (rect != m_Rect)
    {
        m_Rect = rect;
        result |= kRectChanged;
    }
    // Cleared before the caller visits the children, so a child asking for its anchor points does
    // not start this update again.
    m_RectDirty = 0;
    return result;
}

void RectTransform::UpdateRectAndChildren(bool notify, const Rectf* explicitRect)
{
    // An explicit rectangle replaces the computed one without touching the layout fields or the
    // local position.
    if (explicitRect != nullptr)
    {
        if (*explicitRect == m_Rect)
            return;
        m_Rect = *explicitRect;
    }
    else if ((UpdateRect() & kRectChanged) == 0)
    {
        // A mere move ends here: the children's anchors lie in this rect's own space, which moving
        // it does not alter.
        return;
    }
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        if (RectTransform* child = AsRectTransform(&GetChild(i)))
            child->UpdateRectAndChildren(notify, nullptr);
    }
    if (notify && GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        GameObject::SendMessageAny(GetGameObject(), kOnRectTransformDimensionsChange, data);
    }
}

// Syncs before looking at the dirty flag, since a pending position write may change the layout.
// The lazy update itself sends no dimensions message.
Rectf RectTransform::GetRect()
{
    UpdateDepthScope depth;
    SyncFromLocalPosition(true);
    if (m_RectDirty)
        UpdateRectAndChildren(false, nullptr);
    return m_Rect;
}

// The inverse of ComputeLayoutLocalPosition: subtracts the reference point from the local
// position. With anchor points at -50 and 50 and pivot x 0, local x 20 becomes anchored x 70.
void RectTransform::RecomputeAnchoredPosition(bool notify)
{
    Vector3f local = GetLocalPosition();
    // During OnCreatedOrLoaded the layout wins over the stored position, so local x and y are
    // derived first and the subtraction gives back the anchored position.
    if (m_RederiveLocalPosition)
    {
        local = ComputeLayoutLocalPosition();
        SetLocalPositionExcluding(local, g_RectSystem >= 0 ? uint64_t(1) << g_RectSystem : 0);
        m_RederiveLocalPosition = 0;
    }
    Vector2f minPoint, maxPoint;
    GetParentAnchorPoints(minPoint, maxPoint);
    const Vector2f anchored(local.x - (minPoint.x + (maxPoint.x - minPoint.x) * m_Pivot.x),
                            local.y - (minPoint.y + (maxPoint.y - minPoint.y) * m_Pivot.y));
    // The setter ignores differences within rounding and refreshes the rectangle; the quiet path
    // only stores the value.
    if (notify)
        SetAnchoredPosition(anchored);
    else
        m_AnchoredPosition = anchored;
}

void RectTransform::SyncFromLocalPosition(bool notify)
{
    if (g_UpdateDepth > 1 || g_RectSystem < 0)
        return;
    const uint64_t bit = uint64_t(1) << g_RectSystem;
    const TransformAccess access = GetTransformAccess();
    TransformHierarchy& h = *access.hierarchy;
    int32_t top = int32_t(access.index);
    // Climbs while the parent is marked too, so that marked ancestors are handled in the same
    // walk. It stops at the first unmarked parent, even if one further up is marked.
    while (h.parentIndex[top] != -1 && (h.changeMask[h.parentIndex[top]] & bit) != 0)
        top = h.parentIndex[top];
    int32_t slot = top;
    const uint32_t count = h.subtreeSize[top];
    for (uint32_t i = 0; i < count; ++i, slot = h.nextIndex[slot])
    {
        const bool wasSet = (h.changeMask[slot] & bit) != 0;
        // The bit is cleared on the whole subtree, but only nodes that had it are recomputed; a
        // plain transform just loses it.
        h.changeMask[slot] &= ~bit;
        Transform* transform = h.transforms[slot];
        if (wasSet && IsExactlyRectTransform(transform))
            static_cast<RectTransform*>(transform)->RecomputeAnchoredPosition(notify);
    }
    GetTransformChangeDispatch().QueueHierarchyChanges(h);
}

void RectTransform::UpdateAllRectTransforms()
{
    if (g_RectSystem < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // The changed list is taken out before a rect is touched, so the loop runs over its own array
    // while the recomputations write to the hierarchy.
    GetTransformChangeDispatch().GetAndClearChangedTransforms(g_RectSystem, changed);
    for (const TransformAccess& access : changed)
    {
        if (RectTransform* rect = AsRectTransform(access.hierarchy->transforms[access.index]))
        {
            rect->RecomputeAnchoredPosition(true);
            rect->QueueChanges();
        }
    }
}

Vector2f RectTransform::GetAnchoredPosition()
{
    UpdateDepthScope depth;
    SyncFromLocalPosition(true);
    return m_AnchoredPosition;
}

void RectTransform::SetLayoutValue(Vector2f& field, const Vector2f& value)
{
    UpdateDepthScope depth;
    // Must come before the comparison: a pending position write may change m_AnchoredPosition,
    // which can be the very field compared and would otherwise be judged by an outdated value.
    SyncFromLocalPosition(true);
    if (!DiffersByMoreThanUlps(field.x, value.x) && !DiffersByMoreThanUlps(field.y, value.y))
        return;
    field = value;
    UpdateRectAndChildren(true, nullptr);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value) { SetLayoutValue(m_AnchoredPosition, value); }

void RectTransform::SetAnchorMin(const Vector2f& value) { SetLayoutValue(m_AnchorMin, value); }

void RectTransform::SetAnchorMax(const Vector2f& value) { SetLayoutValue(m_AnchorMax, value); }

void RectTransform::SetSizeDelta(const Vector2f& value) { SetLayoutValue(m_SizeDelta, value); }

void RectTransform::SetPivot(const Vector2f& value) { SetLayoutValue(m_Pivot, value); }

void RectTransform::CaptureWorldRect(Vector2f& size, Vector3f& worldPosition)
{
    UpdateDepthScope depth;
    SyncFromLocalPosition(true);
    // GetRect is nested here and will not sync, which is why the sync is done explicitly above.
    const Rectf rect = GetRect();
    size = Vector2f(rect.width, rect.height);
    worldPosition = GetPosition();
}

// Corrects the size first, then the position, because the offset can only be measured once the
// rect stands where the current parent's layout puts it.
void RectTransform::RestoreWorldRect(const Vector3f& worldPosition, const Vector2f& size, bool notify)
{
    UpdateDepthScope depth;
    SyncFromLocalPosition(true);
    Vector2f minPoint, maxPoint;
    GetParentAnchorPoints(minPoint, maxPoint);
    const Vector2f current(m_SizeDelta.x + (maxPoint.x - minPoint.x), m_SizeDelta.y + (maxPoint.y - minPoint.y));
    // A wanted width of 100 under anchors 400 apart with delta 0 is 300 too wide now, so the delta
    // becomes -300.
    m_SizeDelta += Vector2f(size.x - current.x, size.y - current.y);
    UpdateRect();
    const Vector3f d = worldPosition - GetPosition();
    Transform* space = GetParent() != nullptr ? GetParent() : this;
    const Matrix4x4f m = space->GetWorldToLocalMatrix();
    // Anchored positions are measured in the parent's axes, so the world offset is turned into
    // them as a direction, without the matrix's translation. The z part of the result is dropped.
    m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    UpdateRectAndChildren(notify, nullptr);
}

void RectTransform::CaptureLayoutBeforeReparent()
{
    if (IsExactlyRectTransform(this))
        CaptureWorldRect(m_SavedSize, m_SavedWorldPosition);
}

void RectTransform::RestoreLayoutAfterReparent()
{
    // Relies on the values saved by CaptureLayoutBeforeReparent, so that call has to come first.
    if (IsExactlyRectTransform(this))
        RestoreWorldRect(m_SavedWorldPosition, m_SavedSize, true);
}

void RectTransform::OnCreatedOrLoaded(int32_t mode)
{
    Transform::OnCreatedOrLoaded(mode);
    UpdateDepthScope depth;
    if ((mode & 8) != 0)
        SyncFromLocalPosition(true);
    // Raised only after the sync above; earlier, the sync would derive the position from the
    // layout and lose the write it is meant to absorb.
    m_RederiveLocalPosition = 1;
    const bool quiet = (mode & (1 | 4 | 8)) != 0;
    // With the flag set, the first recomputation derives the local position from the layout.
    m_RectDirty = 1;
    UpdateRectAndChildren(!quiet, nullptr);
    // From here on, local position writes are turned into anchored positions again.
    m_RederiveLocalPosition = 0;
    // Mode 16 is not quiet and sends; mode 8 sends although it is quiet; 1, 4 or a combination
    // such as 9 does not.
    if (mode == 8 || !quiet)
        SendReapplyDrivenProperties();
}

void RectTransform::Deactivate(int32_t operation)
{
    // Only operation 1 announces the removal; the request to reapply driven properties goes out
    // for every operation.
    if (operation == 1)
    {
        MessageData data;
        BroadcastMessageAny(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

void SetReapplyDrivenPropertiesSender(ReapplyDrivenPropertiesSender sender)
{
    g_ReapplyDrivenPropertiesSender = sender;
}

void RectTransform::SendReapplyDrivenProperties()
{
    // The managed side runs only while the scripting manager exists.
    if (g_ReapplyDrivenPropertiesSender == nullptr ||
        GetManagerPtrFromContext(kManagerContextScriptingManager) == nullptr)
        return;
    g_ReapplyDrivenPropertiesSender(*this);
}
