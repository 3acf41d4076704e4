#pragma once
// VorunEngine.SliderHandler: the worker behind sliders and scroll bars, built per call from the
// control's rectangle, value, thumb size, range (either direction), styles and orientation; Handle
// gives the value after the current event. Between calls a control keeps only its SliderState and
// the GUI's shared page-scroll timer and trough side. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUIStyle;

struct SliderState : System::Object
{
    // The mouse along the axis and the value when the drag began.
    float grabMouse;
    float grabValue;
    bool dragging;

    void Construct() {}
};

struct SliderHandler
{
    Rect position;
    float value;
    // The thumb in value units; 0 for a plain slider.
    float size;
    float start;
    float end;
    GUIStyle* slider;
    GUIStyle* thumb;
    bool horizontal;
    int32_t controlId;

    void Construct(Rect inPosition, float inValue, float inSize, float inStart, float inEnd, GUIStyle* inSlider,
                   GUIStyle* inThumb, bool inHorizontal, int32_t inControlId);
    float Handle();

    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();

    float ClampValue(float v);
    float MouseAlongAxis();
    float ThumbSize();
    // Negative for reversed ranges.
    float PixelsPerValue();
    Rect ThumbRect();
    // ThumbRect widened to at least 12 on each axis about its centre.
    Rect ThumbHitRect();
    float ValueForMouse();
    float ThumbFarEdge();
    int32_t TroughSide();
    bool UsesPageSteps();
    float PageStepValue();
    void StartDragging(float v);
    SliderState* State();
};
} // namespace Managed::VorunEngine
