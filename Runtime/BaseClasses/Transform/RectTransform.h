#pragma once
// A UI element's rectangle inside its parent's: anchors (fractions of the parent rectangle), an
// anchored position (pivot offset from the anchor reference point), a size delta and a pivot.
// From them and the parent rectangle it derives its local x and y and its own rectangle; local
// positions written by others come back through the change dispatch and are turned into an
// anchored position on the next access or in the per-frame update. Size changes reach the child
// rectangles before "OnRectTransformDimensionsChange" is sent. Main thread.
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class RectTransform;
// The engine's call of the managed "SendReapplyDrivenProperties", installed by the scripting
// bindings (main thread); without one, or without the scripting manager, nothing is sent.
using ReapplyDrivenPropertiesSender = void (*)(RectTransform& driven);
void SetReapplyDrivenPropertiesSender(ReapplyDrivenPropertiesSender sender);

class RectTransform : public Transform
{
    DECLARE_OBJECT_CLASS(RectTransform)
  public:
    // UpdateRect result bits.
    enum : uint32_t
    {
        kLocalPositionChanged = 1,
        kRectChanged = 2,
    };

    RectTransform(MemLabelId label, ObjectCreationMode mode);
    DECLARE_TRANSFER_FIELDS();

    void Reset() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void Deactivate(int32_t operation) override;

    static void InitializeClass();
    static void CleanupClass();
    static int32_t GetChangeSystem();
    static int32_t GetHierarchySystem();
    // The per-frame pass: absorbs local-position writes made by other systems.
    static void UpdateAllRectTransforms();

    Rectf GetRect();
    void UpdateRectAndChildren(bool notify, const Rectf* explicitRect);
    uint32_t UpdateRect();
    void SyncFromLocalPosition(bool notify);
    void RecomputeAnchoredPosition(bool notify);
    void GetParentAnchorPoints(Vector2f& minPoint, Vector2f& maxPoint);
    void CaptureWorldRect(Vector2f& size, Vector3f& worldPosition);
    void RestoreWorldRect(const Vector3f& worldPosition, const Vector2f& size, bool notify);
    void SendReapplyDrivenProperties();

    // Layout properties; each setter stores only a value that differs by more than 10 units in
    // the last place and then updates this rectangle and its children.
    Vector2f GetAnchoredPosition();
    void SetAnchoredPosition(const Vector2f& value);
    void SetAnchoredPositionDirect(const Vector2f& value) { m_AnchoredPosition = value; }
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(const Vector2f& value);
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(const Vector2f& value);
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(const Vector2f& value);
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector2f& value);

    // For loading: the fields without any update; the rectangle becomes dirty.
    // In serialized order.
    void GetLayoutFieldsForTransfer(Vector2f* (&fields)[5])
    {
        fields[0] = &m_AnchorMin;
        fields[1] = &m_AnchorMax;
        fields[2] = &m_AnchoredPosition;
        fields[3] = &m_SizeDelta;
        fields[4] = &m_Pivot;
    }
    void MarkRectDirty() { m_RectDirty = 1; }

    // Anchors and pivot back to the centre, the size to 100 by 100.
    void OnReplacedTransform() override;

  protected:
    void CaptureLayoutBeforeReparent() override;
    void RestoreLayoutAfterReparent() override;

  private:
    void ResetLayoutValues();
    Vector3f ComputeLayoutLocalPosition();
    void SetLayoutValue(Vector2f& field, const Vector2f& value);

    Rectf m_Rect{0.0f, 0.0f, 0.0f, 0.0f};
    // Serialized in this order.
    Vector2f m_AnchorMin{0.5f, 0.5f};
    Vector2f m_AnchorMax{0.5f, 0.5f};
    Vector2f m_AnchoredPosition{0.0f, 0.0f};
    Vector2f m_SizeDelta{100.0f, 100.0f};
    Vector2f m_Pivot{0.5f, 0.5f};
    uint8_t m_RederiveLocalPosition = 0;
    uint8_t m_RectDirty = 1;
    // Captured by a keep-world reparent.
    Vector2f m_SavedSize{0.0f, 0.0f};
    Vector3f m_SavedWorldPosition{0.0f, 0.0f, 0.0f};
};

// Layout property names, in serialized order.
extern const char* const kRectTransformLayoutFieldNames[5];
