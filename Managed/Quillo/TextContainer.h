#pragma once
// Quillo.TextContainer: the obsolete layout component describing the rectangle a text is laid out
// in (a size, a pivot or one of nine named anchors, and four margins). Every change recomputes the
// rectangle's local corners, pushes size and pivot to the object's rect transform once that is
// cached, and hands the margins to the text component of the object. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/Quillo/TextAnchorPosition.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_Text;

struct TextContainer : VorunEngine::UIEvents::UIComponentBase
{
    using Vector2 = VorunEngine::Vector2;
    using Vector3 = VorunEngine::Vector3;
    using Vector4 = VorunEngine::Vector4;
    using Rect = VorunEngine::Rect;
    using RectTransform = VorunEngine::RectTransform;

    bool hasChanged;
    Vector2 pivot;
    TextAnchorPosition anchorPosition;
    Rect rect;
    bool usesDefaultWidth;
    bool usesDefaultHeight;
    bool autoFit;
    TorvicArrayOf<Vector3>* corners;
    TorvicArrayOf<Vector3>* worldCorners;
    Vector4 margins;
    RectTransform* cachedRectTransform;
    QLR_Text* cachedTextComponent;

    // The size a rect transform has when nothing set it, (100, 100); ReadRectTransform keeps the
    // container's own size then.
    static inline Vector2 s_DefaultSize{};
    static void StaticConstruct();

    void Construct();

    bool get_hasChanged() { return hasChanged; }
    void set_hasChanged(bool value) { hasChanged = value; }
    Vector2 get_pivot() { return pivot; }
    // A different pivot also names its anchor (Custom when none matches).
    void set_pivot(Vector2 value);
    TextAnchorPosition get_anchorPosition() { return anchorPosition; }
    // A different anchor also sets its pivot ((0, 0) for Custom).
    void set_anchorPosition(TextAnchorPosition value);
    Rect get_rect() { return rect; }
    void set_rect(Rect value);
    Vector2 get_size() { return Vector2{rect.width, rect.height}; }
    void set_size(Vector2 value);
    float get_width() { return rect.width; }
    // Always applied, even to the same width.
    void set_width(float value);
    float get_height() { return rect.height; }
    void set_height(float value);
    bool get_usesDefaultWidth() { return usesDefaultWidth; }
    bool get_usesDefaultHeight() { return usesDefaultHeight; }
    bool get_autoFit() { return autoFit; }
    void set_autoFit(bool value) { autoFit = value; }
    TorvicArrayOf<Vector3>* get_corners() { return corners; }
    TorvicArrayOf<Vector3>* get_worldCorners() { return worldCorners; }
    Vector4 get_margins() { return margins; }
    void set_margins(Vector4 value);
    // The object's rect transform, fetched again when the cached one is missing or destroyed.
    RectTransform* get_rectTransform();
    // The object's text component, fetched the same way; null when it has none.
    QLR_Text* get_textComponent();

    void OnContainerChanged();
    // Bottom-left, top-left, top-right, bottom-right around the pivot.
    void UpdateCorners();
    static TextAnchorPosition AnchorForPivot(Vector2 value);
    static Vector2 PivotForAnchor(TextAnchorPosition anchor);

    // Warns that the component is obsolete, naming its object.
    void Awake();
    void OnEnable() { OnContainerChanged(); }
    void OnDisable() {}
    // Takes size and pivot from the rect transform, adding one when the object has none.
    void OnRectTransformDimensionsChange() { ReadRectTransform(); }
    void ReadRectTransform();
};
} // namespace Managed::Quillo
