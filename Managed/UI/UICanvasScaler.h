#pragma once
// VorunEngine.UI.CanvasScaler: on the object of a root canvas, decides once on enable and then
// every frame the canvas's scale factor and reference pixels per unit: a fixed factor, one from the
// screen against a design resolution, or one that keeps sizes in a physical unit from the screen's
// dots per inch; world-space canvases take their own fixed factor. Writes to the canvas only what
// changed since its last write. Main thread.
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
enum class CanvasScaleMode : int32_t
{
    FixedPixelSize = 0,
    ScaleWithScreen = 1,
    FixedPhysicalSize = 2,
};

enum class ScreenMatchMode : int32_t
{
    LogBlend = 0,
    UseSmallerScale = 1,
    UseLargerScale = 2,
};

enum class PhysicalUnit : int32_t
{
    Centimeters = 0,
    Millimeters = 1,
    Inches = 2,
    Points = 3,
    Picas = 4,
};

struct CanvasScaler : UIEvents::UIComponentBase
{
    CanvasScaleMode m_ScaleMode;
    float m_ReferencePixelsPerUnit;
    float m_ScaleFactor;
    Vector2 m_ReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode;
    float m_WidthHeightBlend;
    PhysicalUnit m_PhysicalUnit;
    float m_FallbackDpi;
    float m_SpriteDpi;
    float m_BitmapPixelsPerUnit;
    Canvas* m_Canvas;
    float m_LastScaleFactor;
    float m_LastReferencePixelsPerUnit;

    void Construct();

    CanvasScaleMode get_scaleMode() { return m_ScaleMode; }
    void set_scaleMode(CanvasScaleMode value) { m_ScaleMode = value; }
    float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() { return m_ScaleFactor; }
    // At least 0.01.
    void set_scaleFactor(float value);
    Vector2 get_referenceResolution() { return m_ReferenceResolution; }
    // A component within 0.00001 of zero becomes 0.00001 with its sign (zero counts as positive).
    void set_referenceResolution(Vector2 value);
    ScreenMatchMode get_screenMatchMode() { return m_ScreenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    // Clamped to 0..1 where it is used.
    float get_widthHeightBlend() { return m_WidthHeightBlend; }
    void set_widthHeightBlend(float value) { m_WidthHeightBlend = value; }
    PhysicalUnit get_physicalUnit() { return m_PhysicalUnit; }
    void set_physicalUnit(PhysicalUnit value) { m_PhysicalUnit = value; }
    float get_fallbackDpi() { return m_FallbackDpi; }
    void set_fallbackDpi(float value) { m_FallbackDpi = value; }
    float get_spriteDpi() { return m_SpriteDpi; }
    // At least 1.
    void set_spriteDpi(float value);
    float get_bitmapPixelsPerUnit() { return m_BitmapPixelsPerUnit; }
    void set_bitmapPixelsPerUnit(float value) { m_BitmapPixelsPerUnit = value; }

    void OnEnable();
    void Update();
    // Back to the canvas defaults, 1 and 100.
    void OnDisable();

    // Nothing without a live root canvas: nested canvases take their root's scale.
    void UpdateScale();
    void ApplyWorldSpace();
    void ApplyFixedPixelSize();
    void ApplyScreenScaling();
    void ApplyPhysicalSize();
    void PushScaleFactor(float factor);
    void PushReferencePixelsPerUnit(float pixelsPerUnit);
};
} // namespace Managed::VorunEngine::UI
