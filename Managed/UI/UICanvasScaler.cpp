/*
 * Works out a scale factor and a reference pixels-per-unit value for a root canvas and hands them
 * to it. OnEnable finds the canvas and applies the settings at once; Update repeats the
 * calculation, so a changed screen size, dpi or setting takes effect without a notification.
 * UpdateScale chooses one of four Apply methods, and each of them ends in the two Push methods,
 * which touch the canvas only when a value differs from the last one sent. OnDisable pushes 1 and
 * 100, the same values a new scaler takes as already applied.
 */
#include "Managed/UI/UICanvasScaler.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleDisplay.h"
#include "Managed/EngineApi/core/CoreModuleRanges.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Managed::VorunEngine::UI
{
namespace
{
// The value of Canvas.renderMode that UpdateScale treats as world space.
constexpr int32_t kScalerWorldSpace = 2;
// Smallest magnitude allowed for a component of the reference resolution, which is used as a
// divisor.
constexpr float kTinyResolution = 0.00001f;

// How many of the unit make up one inch. ApplyPhysicalSize divides the dpi by it, so it must not
// be 0.
float UnitsPerInch(PhysicalUnit unit)
{
    switch (unit)
    {
    case PhysicalUnit::Centimeters: return 2.54f;
    case PhysicalUnit::Millimeters: return 25.4f;
    case PhysicalUnit::Inches: return 1.0f;
    case PhysicalUnit::Points: return 72.0f;
    case PhysicalUnit::Picas: return 6.0f;
    }
    // A value outside the enum is treated as inches.
    return 1.0f;
}

// Keeps the sign while moving a value out of the band around zero: -0.000001 becomes -0.00001, and
// 0 becomes +0.00001. Values outside the band, such as 800, come back unchanged.
float AwayFromZero(float component)
{
    if (component > -kTinyResolution && component < kTinyResolution)
        return component < 0.0f ? -kTinyResolution : kTinyResolution;
    return component;
}

// Computed in double and then narrowed. A ratio of 2 gives 1, and 0.5 gives -1.
float Log2(float ratio) { return static_cast<float>(std::log2(static_cast<double>(ratio))); }

// The screen's size, or that of the canvas's target display when it is a connected one other than
// the first.
Vector2 TargetSize(Canvas* canvas)
{
    Vector2 size{static_cast<float>(Screen::get_width()), static_cast<float>(Screen::get_height())};
    const int32_t display = canvas->get_targetDisplay();
    // The display array is a static of the Display class, so the class must be initialised before
    // the array is read.
    torvic_class_init(TorvicClassOf<Display>());
    // Index 0 keeps the screen size read above. With two displays connected, target 1 is looked
    // up, while target 2 is out of range and falls back to the screen size.
    if (display >= 1 && display < TorvicArrayLength(Display::s_Displays))
    {
        int32_t width = 0;
        int32_t height = 0;
        Display::GetRenderingExtImpl(TorvicArrayAt(Display::s_Displays, display)->nativeDisplay, width, height);
        size = Vector2{static_cast<float>(width), static_cast<float>(height)};
    }
    return size;
}

// Returns a callback that fills in the attribute when it is invoked. It keeps the pointer and not
// the characters, so the text must live on, as string literals do.
auto Tooltip(const char* text)
{
    return [text](InspectorTooltipAttribute* attribute)
    { attribute->Construct(torvic_string_new_utf8(text, std::strlen(text))); };
}
} // namespace

void CanvasScaler::Construct()
{
    UIComponentBase::Construct();
    // Defaults for a new component: a fixed scale of 1, and an 800 x 600 reference in case the
    // mode is switched to screen scaling.
    m_ScaleMode = CanvasScaleMode::FixedPixelSize;
    m_ReferencePixelsPerUnit = 100.0f;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = Vector2{800.0f, 600.0f};
    m_ScreenMatchMode = ScreenMatchMode::LogBlend;
    // 0 follows the width ratio alone, 1 the height ratio alone.
    m_WidthHeightBlend = 0.0f;
    m_PhysicalUnit = PhysicalUnit::Points;
    m_FallbackDpi = 96.0f;
    m_SpriteDpi = 96.0f;
    m_BitmapPixelsPerUnit = 1.0f;
    // These two stand for what the canvas is taken to have already. With the default settings the
    // first update finds both equal and sets nothing, so they have to match the canvas's own
    // starting values.
    m_LastScaleFactor = 1.0f;
    m_LastReferencePixelsPerUnit = 100.0f;
}

// Keeps the factor above zero: 0 and negative values become 0.01. NaN does too, because std::max
// returns its first argument when the comparison fails.
void CanvasScaler::set_scaleFactor(float value) { m_ScaleFactor = std::max(0.01f, value); }

void CanvasScaler::set_referenceResolution(Vector2 value)
{
    // Each component is treated separately, so a zero width does not disturb a valid height.
    m_ReferenceResolution = Vector2{AwayFromZero(value.x), AwayFromZero(value.y)};
}

// The sprite dpi is a divisor in ApplyPhysicalSize, so it is held at 1 or more.
void CanvasScaler::set_spriteDpi(float value) { m_SpriteDpi = std::max(1.0f, value); }

void CanvasScaler::OnEnable()
{
    // Looked up on each enable and cached; Update relies on this pointer and does not search
    // again.
    m_Canvas = CastTo<Canvas>(GetComponent(TypeOf<Canvas>()));
    // Applied here as well as in Update, so the canvas has its scale without waiting for the next
    // frame.
    TorvicCallVirtual<&CanvasScaler::UpdateScale>(this);
}

// Runs the whole calculation each time; the comparison in the Push methods keeps an unchanged
// result from reaching the canvas.
void CanvasScaler::Update() { TorvicCallVirtual<&CanvasScaler::UpdateScale>(this); }

void CanvasScaler::OnDisable()
{
    // Goes through the Push methods, so the remembered values are reset too and a later enable
    // sends the scaled values again.
    PushScaleFactor(1.0f);
    PushReferencePixelsPerUnit(100.0f);
}

void CanvasScaler::UpdateScale()
{
    // The engine's equality also covers a destroyed canvas. A nested canvas is left alone and
    // keeps the values it has.
    if (Object::op_Equality(m_Canvas, nullptr) || !m_Canvas->get_isRootCanvas())
        return;
    // World space takes precedence: m_ScaleMode is not looked at for such a canvas.
    if (m_Canvas->get_renderMode() == kScalerWorldSpace)
    {
        TorvicCallVirtual<&CanvasScaler::ApplyWorldSpace>(this);
        return;
    }
    // The Apply methods are called virtually, so a derived class can replace one mode and keep
    // this selection.
    switch (m_ScaleMode)
    {
    case CanvasScaleMode::FixedPixelSize: TorvicCallVirtual<&CanvasScaler::ApplyFixedPixelSize>(this); break;
    case CanvasScaleMode::ScaleWithScreen: TorvicCallVirtual<&CanvasScaler::ApplyScreenScaling>(this); break;
    case CanvasScaleMode::FixedPhysicalSize: TorvicCallVirtual<&CanvasScaler::ApplyPhysicalSize>(this); break;
    }
}

void CanvasScaler::ApplyWorldSpace()
{
    // In world space the scale factor comes from the bitmap density setting; m_ScaleFactor plays
    // no part.
    PushScaleFactor(m_BitmapPixelsPerUnit);
    PushReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyFixedPixelSize()
{
    // The one mode that uses m_ScaleFactor. Screen size and dpi have no influence.
    PushScaleFactor(m_ScaleFactor);
    PushReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

// Compares the target size with the reference resolution on each axis and merges the two ratios
// into one factor, so both axes are scaled alike.
void CanvasScaler::ApplyScreenScaling()
{
    const Vector2 screen = TargetSize(m_Canvas);
    // On a 1600 x 600 screen with the 800 x 600 reference, the width ratio is 2 and the height
    // ratio 1. The cases below use these numbers.
    const float widthRatio = screen.x / m_ReferenceResolution.x;
    const float heightRatio = screen.y / m_ReferenceResolution.y;
    float factor = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::LogBlend:
    {
        // Geometric: halfway between 2x and 0.5x is 1x.
        const float widthLog = Log2(widthRatio);
        // Here widthLog is 1 and heightLog is 0.
        const float heightLog = Log2(heightRatio);
        // Limited here as well, so the exponent stays between the two logarithms whatever the
        // field holds.
        const float blend = std::clamp(m_WidthHeightBlend, 0.0f, 1.0f);
        // Blend 0 gives 2, blend 1 gives 1, and blend 0.5 gives 2 to the power 0.5, about 1.41,
        // where a plain average of the ratios would give 1.5.
        factor = std::pow(2.0f, widthLog + (heightLog - widthLog) * blend);
        break;
    }
    // Gives 1 in the example: the whole reference area fits, with width to spare (1600 units
    // against 800).
    case ScreenMatchMode::UseSmallerScale: factor = std::min(widthRatio, heightRatio); break;
    // Gives 2 in the example: the width is filled exactly, but only 300 of the 600 reference units
    // of height remain.
    case ScreenMatchMode::UseLargerScale: factor = std::max(widthRatio, heightRatio); break;
    }
    PushScaleFactor(factor);
    PushReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyPhysicalSize()
{
    float dpi = Screen::get_dpi();
    // A dpi of 0 is taken as not known.
    if (dpi == 0.0f)
        dpi = m_FallbackDpi;
    const float perInch = UnitsPerInch(m_PhysicalUnit);
    // Pixels per chosen unit: at 96 dpi a point is 96 / 72, about 1.33 pixels, and an inch is 96.
    PushScaleFactor(dpi / perInch);
    // Adjusted for unit and sprite density: with the defaults, 100 * 72 / 96 gives 75.
    PushReferencePixelsPerUnit(m_ReferencePixelsPerUnit * perInch / m_SpriteDpi);
}

// Compares against the last value sent, not against the canvas. If other code changes the canvas's
// scale factor, the change stays until the computed factor itself differs.
void CanvasScaler::PushScaleFactor(float factor)
{
    // Exact comparison is enough, since the same inputs produce the same float each time.
    // Returning here also means that m_Canvas is not touched.
    if (factor == m_LastScaleFactor)
        return;
    m_Canvas->set_scaleFactor(factor);
    // Recorded after the setter, so the value is not noted as sent if the setter throws.
    m_LastScaleFactor = factor;
}

// Remembers its own last value, apart from the scale factor, so one of the two can be sent without
// the other.
void CanvasScaler::PushReferencePixelsPerUnit(float pixelsPerUnit)
{
    if (pixelsPerUnit == m_LastReferencePixelsPerUnit)
        return;
    m_Canvas->set_referencePixelsPerUnit(pixelsPerUnit);
    m_LastReferencePixelsPerUnit = pixelsPerUnit;
}

// Makes the enum known to the runtime by name and value; m_ScaleMode is a stored field of this
// type.
TORVIC_CLASS(kUIAssembly, CanvasScaleMode, System::Enum, "VorunEngine.UI", "CanvasScaleMode",
             kUIClass | kTorvicTypeSealed)
{
    Value("FixedPixelSize", CanvasScaleMode::FixedPixelSize);
    Value("ScaleWithScreen", CanvasScaleMode::ScaleWithScreen);
    Value("FixedPhysicalSize", CanvasScaleMode::FixedPhysicalSize);
}

TORVIC_CLASS(kUIAssembly, ScreenMatchMode, System::Enum, "VorunEngine.UI", "ScreenMatchMode",
             kUIClass | kTorvicTypeSealed)
{
    Value("LogBlend", ScreenMatchMode::LogBlend);
    Value("UseSmallerScale", ScreenMatchMode::UseSmallerScale);
    Value("UseLargerScale", ScreenMatchMode::UseLargerScale);
}

TORVIC_CLASS(kUIAssembly, PhysicalUnit, System::Enum, "VorunEngine.UI", "PhysicalUnit", kUIClass | kTorvicTypeSealed)
{
    Value("Centimeters", PhysicalUnit::Centimeters);
    Value("Millimeters", PhysicalUnit::Millimeters);
    Value("Inches", PhysicalUnit::Inches);
    Value("Points", PhysicalUnit::Points);
    Value("Picas", PhysicalUnit::Picas);
}

// The settings are stored (written scenes carry them); the canvas and the last applied values are not.
TORVIC_CLASS(kUIAssembly, CanvasScaler, UIEvents::UIComponentBase, "VorunEngine.UI", "CanvasScaler", kUIClass)
{
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Layout/Canvas Scaler", 20), 101); });
    // Names Canvas as the component this one depends on, the one OnEnable looks up.
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<Canvas>()); });
    Field("m_ScaleMode", &CanvasScaler::m_ScaleMode, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(Tooltip("Determines how UI elements in the Canvas are scaled."));
    // Used in every mode; only the physical one converts it before passing it on.
    Field("m_ReferencePixelsPerUnit", &CanvasScaler::m_ReferencePixelsPerUnit, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(Tooltip("If a sprite has this 'Pixels Per Unit' setting, then one pixel "
                                                      "in the sprite will cover one unit in the UI."));
    Field("m_ScaleFactor", &CanvasScaler::m_ScaleFactor, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(Tooltip("Scales all UI elements in the Canvas by this factor."));
    // Read in screen scaling mode only, like the match mode and the blend below.
    Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(
            Tooltip("The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be "
                    "scaled up, and if it's smaller, the UI will be scaled down. This is done in accordance with the "
                    "Screen Match Mode."));
    Field("m_ScreenMatchMode", &CanvasScaler::m_ScreenMatchMode, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(Tooltip("A mode used to scale the canvas area if the aspect ratio of "
                                                      "the current resolution doesn't fit the reference resolution."));
    Field("m_WidthHeightBlend", &CanvasScaler::m_WidthHeightBlend, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(
            Tooltip("Determines if the scaling is using the width or height as reference, or a mix in between."))
        .Attribute<ValueRangeAttribute>([](ValueRangeAttribute* attribute) { attribute->Construct(0.0f, 1.0f); });
    Field("m_PhysicalUnit", &CanvasScaler::m_PhysicalUnit, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(Tooltip("The physical unit to specify positions and sizes in."));
    // Used only when the screen reports a dpi of 0.
    Field("m_FallbackDpi", &CanvasScaler::m_FallbackDpi, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(Tooltip("The DPI to assume if the screen DPI is not known."));
    Field("m_SpriteDpi", &CanvasScaler::m_SpriteDpi, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(Tooltip("The pixels per inch to use for sprites that have a 'Pixels Per "
                                                      "Unit' setting that matches the 'Reference Pixels Per Unit' "
                                                      "setting."));
    // Read only for world space canvases, where it becomes the scale factor.
    Field("m_BitmapPixelsPerUnit", &CanvasScaler::m_BitmapPixelsPerUnit, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<InspectorTooltipAttribute>(Tooltip("The amount of pixels per unit to use for dynamically created "
                                                      "bitmaps in the UI, such as Text."));
    // From here on the fields carry no SerializeField: the canvas is looked up on enable, and the
    // last values start from Construct.
    Field("m_Canvas", &CanvasScaler::m_Canvas, kTorvicFieldPrivate);
    Field("m_LastScaleFactor", &CanvasScaler::m_LastScaleFactor, kTorvicFieldPrivate);
    Field("m_LastReferencePixelsPerUnit", &CanvasScaler::m_LastReferencePixelsPerUnit, kTorvicFieldPrivate);
    Constructor<&CanvasScaler::Construct>();
    Method<&CanvasScaler::get_scaleMode>("get_scaleMode");
    Method<&CanvasScaler::set_scaleMode>("set_scaleMode");
    Method<&CanvasScaler::get_referencePixelsPerUnit>("get_referencePixelsPerUnit");
    Method<&CanvasScaler::set_referencePixelsPerUnit>("set_referencePixelsPerUnit");
    Method<&CanvasScaler::get_scaleFactor>("get_scaleFactor");
    Method<&CanvasScaler::set_scaleFactor>("set_scaleFactor");
    Method<&CanvasScaler::get_referenceResolution>("get_referenceResolution");
    Method<&CanvasScaler::set_referenceResolution>("set_referenceResolution");
    Method<&CanvasScaler::get_screenMatchMode>("get_screenMatchMode");
    Method<&CanvasScaler::set_screenMatchMode>("set_screenMatchMode");
    Method<&CanvasScaler::get_widthHeightBlend>("get_widthHeightBlend");
    Method<&CanvasScaler::set_widthHeightBlend>("set_widthHeightBlend");
    Method<&CanvasScaler::get_physicalUnit>("get_physicalUnit");
    Method<&CanvasScaler::set_physicalUnit>("set_physicalUnit");
    Method<&CanvasScaler::get_fallbackDpi>("get_fallbackDpi");
    Method<&CanvasScaler::set_fallbackDpi>("set_fallbackDpi");
    Method<&CanvasScaler::get_spriteDpi>("get_spriteDpi");
    Method<&CanvasScaler::set_spriteDpi>("set_spriteDpi");
    Method<&CanvasScaler::get_bitmapPixelsPerUnit>("get_bitmapPixelsPerUnit");
    Method<&CanvasScaler::set_bitmapPixelsPerUnit>("set_bitmapPixelsPerUnit");
    // Registered as virtuals, matching the TorvicCallVirtual calls above; the two Push methods at
    // the end are plain methods and are called directly.
    Virtual<&CanvasScaler::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&CanvasScaler::Update>("Update", kTorvicMethodFamily);
    Virtual<&CanvasScaler::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&CanvasScaler::UpdateScale>("UpdateScale", kTorvicMethodFamily);
    Virtual<&CanvasScaler::ApplyWorldSpace>("ApplyWorldSpace", kTorvicMethodFamily);
    Virtual<&CanvasScaler::ApplyFixedPixelSize>("ApplyFixedPixelSize", kTorvicMethodFamily);
    Virtual<&CanvasScaler::ApplyScreenScaling>("ApplyScreenScaling", kTorvicMethodFamily);
    Virtual<&CanvasScaler::ApplyPhysicalSize>("ApplyPhysicalSize", kTorvicMethodFamily);
    Method<&CanvasScaler::PushScaleFactor>("PushScaleFactor", kTorvicMethodFamily);
    Method<&CanvasScaler::PushReferencePixelsPerUnit>("PushReferencePixelsPerUnit", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
