/*
 * Turns an array of points or transforms into gizmo lines. The public calls pass on an optional
 * colour, a curve flag and a key; transforms are first reduced to their world positions, so both
 * kinds of input meet in DrawPoints. That step deals with null and empty input and settles the
 * colour, then hands over either to straight segments or to sampled pieces of the smooth path.
 * Nothing is stored here between calls, but the gizmo colour set for a drawing is not put back
 * afterwards.
 */
#pragma once
// Path and line drawing through the engine's gizmo lines, as a polyline or as the smooth path
// through the points. `nogizmo` draws nothing and logs an error per segment or piece. Included by
// TweenEngine.cpp only. Main thread.
#include "Managed/EngineApi/core/CoreModuleGizmos.h"
#include "Managed/PluginScripts/TweenEngineControl.h"

namespace Managed
{
namespace TweenKeys
{
// The drawing loops compare the method's text with these keys, and a text that matches neither
// draws nothing and logs nothing. The family macro pastes the key's name after TweenKeys::, so
// renaming a key means changing the family list as well.
inline TweenKey gizmo{"gizmo", nullptr};
inline TweenKey nogizmo{"nogizmo", nullptr};
} // namespace TweenKeys

// Joins neighbouring points, so n points give n - 1 lines: four points give three, a single point
// gives none. The last point is not joined back to the first.
template <TweenEngineClass C>
void TweenEngineOf<C>::DrawPolylineSegments(TorvicArrayOf<Vector3>* points, VorunEngine::Color colour,
                                            TorvicString* method)
{
    using namespace TweenArguments;
    VorunEngine::Gizmos::set_color(colour);
    for (int32_t i = 0; i < TorvicArrayLength(points) - 1; ++i)
    {
        if (SameText(method, TweenKeys::gizmo))
            VorunEngine::Gizmos::DrawLine(TorvicArrayAt(points, i), TorvicArrayAt(points, i + 1));
        else if (SameText(method, TweenKeys::nogizmo))
            LogText(&VorunEngine::Debug::LogError, "A polyline segment was not drawn: drawing without gizmos.");
    }
}

template <TweenEngineClass C>
void TweenEngineOf<C>::DrawCurveSamples(TorvicArrayOf<Vector3>* points, VorunEngine::Color colour, TorvicString* method)
{
    using namespace TweenArguments;
    // The control points are built once and shared by all samples below; InterpolatePath works on
    // them and not on the raw points.
    TorvicArrayOf<Vector3>* controls = BuildPathControlPoints(points);
    Vector3 previous = InterpolatePath(controls, 0.0f);
    VorunEngine::Gizmos::set_color(colour);
    // The sample count grows with the number of points: three points give 60 pieces, so the path
    // fraction advances by 1/60 per piece.
    const int32_t pieces = 20 * TorvicArrayLength(points);
    // Starts at 1 because the sample at fraction 0 is already held in previous, and includes
    // pieces itself so that the last fraction is exactly 1, the end of the path.
    for (int32_t k = 1; k <= pieces; ++k)
    {
        const Vector3 current = InterpolatePath(controls, static_cast<float>(k) / static_cast<float>(pieces));
        if (SameText(method, TweenKeys::gizmo))
            VorunEngine::Gizmos::DrawLine(current, previous);
        else if (SameText(method, TweenKeys::nogizmo))
            LogText(&VorunEngine::Debug::LogError, "A path piece was not drawn: drawing without gizmos.");
        previous = current;
    }
}

template <TweenEngineClass C>
void TweenEngineOf<C>::DrawPoints(TorvicArrayOf<Vector3>* points, const VorunEngine::Color* colour, bool curve,
                                  TweenKey& method)
{
    if (points == nullptr)
        TorvicRaiseNullReference();
    // An empty array is a quiet no-op, unlike null. Returning here also keeps DrawCurveSamples
    // from asking for a path through no points.
    if (TorvicArrayLength(points) == 0)
        return;
    // drawColor is a static of DefaultValues, so the class must be initialised before the next
    // line may read it.
    torvic_class_init(TorvicClassOf<DefaultValues>());
    const VorunEngine::Color used = colour != nullptr ? *colour : DefaultValues::drawColor;
    if (curve)
        DrawCurveSamples(points, used, method.Text());
    else
        DrawPolylineSegments(points, used, method.Text());
}

template <TweenEngineClass C>
void TweenEngineOf<C>::DrawTransforms(TorvicArrayOf<Transform*>* points, const VorunEngine::Color* colour, bool curve,
                                      TweenKey& method)
{
    // Null and empty arrays are settled before WorldPositions gets the array; DrawPoints then
    // repeats both checks on the converted one.
    if (points == nullptr)
        TorvicRaiseNullReference();
    if (TorvicArrayLength(points) == 0)
        return;
    DrawPoints(WorldPositions(points), colour, curve, method);
}

// The six families in their four forms.
#define VORUN_TWEEN_DRAW_FAMILY(Name, Curve, Method)                                                                   \
    template <TweenEngineClass C> void TweenEngineOf<C>::Name(TorvicArrayOf<Vector3>* points)                          \
    {                                                                                                                  \
        DrawPoints(points, nullptr, Curve, TweenKeys::Method);                                                         \
    }                                                                                                                  \
    template <TweenEngineClass C>                                                                                      \
    void TweenEngineOf<C>::Name(TorvicArrayOf<Vector3>* points, VorunEngine::Color colour)                             \
    {                                                                                                                  \
        DrawPoints(points, &colour, Curve, TweenKeys::Method);                                                         \
    }                                                                                                                  \
    template <TweenEngineClass C> void TweenEngineOf<C>::Name(TorvicArrayOf<Transform*>* points)                       \
    {                                                                                                                  \
        DrawTransforms(points, nullptr, Curve, TweenKeys::Method);                                                     \
    }                                                                                                                  \
    template <TweenEngineClass C>                                                                                      \
    void TweenEngineOf<C>::Name(TorvicArrayOf<Transform*>* points, VorunEngine::Color colour)                          \
    {                                                                                                                  \
        DrawTransforms(points, &colour, Curve, TweenKeys::Method);                                                     \
    }
// The plain and the Gizmo names expand to the same bodies; the NoGizmo names differ in the key. In
// the colour forms the pointer refers to the by-value parameter, which lives until the call
// returns.
VORUN_TWEEN_DRAW_FAMILY(DrawPolyline, false, gizmo)
VORUN_TWEEN_DRAW_FAMILY(DrawPolylineGizmo, false, gizmo)
VORUN_TWEEN_DRAW_FAMILY(DrawPolylineNoGizmo, false, nogizmo)
VORUN_TWEEN_DRAW_FAMILY(DrawCurve, true, gizmo)
VORUN_TWEEN_DRAW_FAMILY(DrawCurveGizmo, true, gizmo)
VORUN_TWEEN_DRAW_FAMILY(DrawCurveNoGizmo, true, nogizmo)
#undef VORUN_TWEEN_DRAW_FAMILY
} // namespace Managed
