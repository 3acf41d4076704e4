/*
 * Compares text layout requests and describes their types to the managed type system. Equals is
 * what TextGenerator relies on to decide whether a request repeats the last one, so a field left
 * out of it can change without causing a new layout. It hands colours and vectors to the two
 * helpers, which apply Mathf's tolerance to each component. The class blocks below give the two
 * enums, the settings struct and its methods their managed names.
 */
#include "Managed/EngineApi/textrendering/TextRenderingGenerationSettings.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/textrendering/TextRenderingAssembly.h"

namespace Managed::VorunEngine
{
bool TextGenerationSettings::ColorsApproximatelyEqual(Color left, Color right)
{
    // Each channel must pass by itself; a large difference in alpha is not offset by equal red,
    // green and blue.
    return Mathf::Approximately(left.r, right.r) && Mathf::Approximately(left.g, right.g) &&
           Mathf::Approximately(left.b, right.b) && Mathf::Approximately(left.a, right.a);
}

bool TextGenerationSettings::Vector2sApproximatelyEqual(Vector2 left, Vector2 right)
{
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

bool TextGenerationSettings::Equals(TextGenerationSettings other)
{
    // Integers, flags and enums compare exactly, so a font size of 12 against 13 always differs,
    // while a tiny rounding difference in the scale factor does not. The chain stops at the first
    // mismatch, and the font comparison through Object comes last.
    return ColorsApproximatelyEqual(color, other.color) && fontSize == other.fontSize &&
           Mathf::Approximately(scaleFactor, other.scaleFactor) && bestFitMinSize == other.bestFitMinSize &&
           bestFitMaxSize == other.bestFitMaxSize && Mathf::Approximately(lineSpacing, other.lineSpacing) &&
           fontStyle == other.fontStyle && markup == other.markup && anchor == other.anchor &&
           alignToGlyphGeometry == other.alignToGlyphGeometry && bestFit == other.bestFit &&
           computeBounds == other.computeBounds && horizontalOverflow == other.horizontalOverflow &&
           verticalOverflow == other.verticalOverflow && Vector2sApproximatelyEqual(extents, other.extents) &&
           Vector2sApproximatelyEqual(pivot, other.pivot) && Object::op_Equality(font, other.font);
}

TORVIC_CLASS(kTextRenderingAssembly, TextAnchor, System::Enum, "VorunEngine", "TextAnchor",
             kTextRenderingClass | kTorvicTypeSealed)
{
    Value("UpperLeft", TextAnchor::UpperLeft);
    Value("UpperCenter", TextAnchor::UpperCenter);
    Value("UpperRight", TextAnchor::UpperRight);
    Value("MiddleLeft", TextAnchor::MiddleLeft);
    Value("MiddleCenter", TextAnchor::MiddleCenter);
    Value("MiddleRight", TextAnchor::MiddleRight);
    Value("LowerLeft", TextAnchor::LowerLeft);
    Value("LowerCenter", TextAnchor::LowerCenter);
    Value("LowerRight", TextAnchor::LowerRight);
}

// The values are separate bits and can be combined: a result of 3 is SizeIgnored and StyleIgnored
// together and equals none of the named values.
TORVIC_CLASS(kTextRenderingAssembly, TextGenerationFault, System::Enum, "VorunEngine", "TextGenerationFault",
             kTextRenderingClass | kTorvicTypeSealed)
{
    Value("None", TextGenerationFault::None);
    Value("SizeIgnored", TextGenerationFault::SizeIgnored);
    Value("StyleIgnored", TextGenerationFault::StyleIgnored);
    Value("NoFont", TextGenerationFault::NoFont);
}

TORVIC_CLASS(kTextRenderingAssembly, TextGenerationSettings, System::ValueType, "VorunEngine", "TextGenerationSettings",
             kTextRenderingStruct)
{
    using S = TextGenerationSettings;
    // The fields are registered in the order in which the struct declares them; keep the two lists
    // in step when adding one.
    Field("font", &S::font);
    Field("color", &S::color);
    Field("fontSize", &S::fontSize);
    Field("lineSpacing", &S::lineSpacing);
    Field("markup", &S::markup);
    Field("scaleFactor", &S::scaleFactor);
    Field("fontStyle", &S::fontStyle);
    Field("anchor", &S::anchor);
    Field("alignToGlyphGeometry", &S::alignToGlyphGeometry);
    Field("bestFit", &S::bestFit);
    Field("bestFitMinSize", &S::bestFitMinSize);
    Field("bestFitMaxSize", &S::bestFitMaxSize);
    Field("computeBounds", &S::computeBounds);
    Field("verticalOverflow", &S::verticalOverflow);
    Field("horizontalOverflow", &S::horizontalOverflow);
    Field("extents", &S::extents);
    Field("pivot", &S::pivot);
    Field("keepOutOfBoundsGlyphs", &S::keepOutOfBoundsGlyphs);
    Method<&S::Equals>("Equals");
    // Both helpers are registered as private, although the C++ struct leaves them public.
    Method<&S::ColorsApproximatelyEqual>("ColorsApproximatelyEqual", kTorvicMethodPrivate);
    Method<&S::Vector2sApproximatelyEqual>("Vector2sApproximatelyEqual", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
