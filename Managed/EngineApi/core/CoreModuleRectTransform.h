#pragma once
// VorunEngine.RectTransform: the transform of a UI element. The layout values forward to the
// engine's rect transform; the corner points, corner offsets, edge placement and sizing along one
// axis are computed here over those calls, each value read and written through its own call.
// Main thread, except the event accessors (compare-and-swap).
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct RectTransform;

// RectTransform/ReapplyDrivenPropertiesHandler: (RectTransform) -> void.
struct RectTransformReapplyDrivenPropertiesHandler : System::MulticastDelegate
{
};

// RectTransform/ParentEdge.
enum class RectTransformParentEdge : int32_t
{
    Left = 0,
    Right = 1,
    Top = 2,
    Bottom = 3,
};

// RectTransform/SizeAxis.
enum class RectTransformSizeAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

struct RectTransform : Transform
{
    static inline RectTransformReapplyDrivenPropertiesHandler* reapplyDrivenProperties = nullptr;

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // Clockwise from the bottom left, z = 0; elements past 3 are left alone. A null array or one
    // shorter than 4 logs an error and writes nothing.
    void GetLocalCorners(TorvicArrayOf<Vector3>* corners);
    void GetWorldCorners(TorvicArrayOf<Vector3>* corners);
    void set_minCornerOffset(Vector2 value);
    void set_maxCornerOffset(Vector2 value);
    // Any edge other than Right, Top or Bottom places like Left.
    void PlaceAtParentEdge(RectTransformParentEdge edge, float inset, float size);
    // An axis other than 0 or 1 raises the vector indexer's System.IndexOutOfRangeException.
    void SetSizeKeepingAnchors(RectTransformSizeAxis axis, float size);
    // The size of an exact, live RectTransform parent's rect; zero otherwise.
    Vector2 GetParentRectSize();

    static void add_reapplyDrivenProperties(RectTransformReapplyDrivenPropertiesHandler* value);
    static void remove_reapplyDrivenProperties(RectTransformReapplyDrivenPropertiesHandler* value);
    // Called by the engine after a rect transform is created, loaded or deactivated.
    static void SendReapplyDrivenProperties(RectTransform* driven);
};
} // namespace Managed::VorunEngine
