/*
 * Turns the argument table of a tween into start and end values before its steps are applied.
 * PrepareTargets maps the kind to a case number, finds the row for the mode, runs that row's
 * generator and binds the matching apply function through BindApply. Outside waypoint paths, slot
 * 0 of a work array is the start and slot 1 the end or, for jitter and kick, the amount. Later
 * slots hold extras such as the starting angles or are left unfilled here. Generators that support
 * velocity call ApplyVelocity last, because it needs the distance between both ends.
 */
#pragma once
// Target preparation: the kind table and the dispatch to one generator per kind and mode, and the
// generators that fill the work arrays once per tween (the apply functions that write each step's
// eased value are TweenEngineApply.h). Included by TweenEngine.cpp only. Main thread.
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/PluginScripts/TweenEngineRun.h"

namespace Managed
{
namespace TweenKeys
{
// Some of these words play several parts: tint is a kind, a mode of freevalue and a key of the
// table, so changing its text changes all three.
inline TweenKey tint{"tint", nullptr};
inline TweenKey sound{"sound", nullptr};
inline TweenKey travel{"travel", nullptr};
inline TweenKey resize{"resize", nullptr};
inline TweenKey turn{"turn", nullptr};
inline TweenKey jitter{"jitter", nullptr};
inline TweenKey kick{"kick", nullptr};
inline TweenKey face{"face", nullptr};
// A mode for most kinds, and also the key that holds the end value of a freevalue tween.
inline TweenKey toward{"toward", nullptr};
inline TweenKey relative{"relative", nullptr};
inline TweenKey additive{"additive", nullptr};
inline TweenKey scalar{"scalar", nullptr};
inline TweenKey vectorthree{"vectorthree", nullptr};
inline TweenKey startvalue{"startvalue", nullptr};
inline TweenKey velocity{"velocity", nullptr};
// Both a key of the travel tables and a mode of jitter and kick, like resize and orientation.
inline TweenKey location{"location", nullptr};
inline TweenKey xaxis{"xaxis", nullptr};
inline TweenKey yaxis{"yaxis", nullptr};
inline TweenKey zaxis{"zaxis", nullptr};
inline TweenKey facepath{"facepath", nullptr};
inline TweenKey lookpoint{"lookpoint", nullptr};
inline TweenKey lookahead{"lookahead", nullptr};
inline TweenKey waypoints{"waypoints", nullptr};
inline TweenKey fromcurrent{"fromcurrent", nullptr};
// Its type depends on the kind: a Vector3 for ReadMagnitude, a single float for the alpha of a
// tint.
inline TweenKey magnitude{"magnitude", nullptr};
inline TweenKey orientation{"orientation", nullptr};
inline TweenKey upvector{"upvector", nullptr};
inline TweenKey lockaxis{"lockaxis", nullptr};
inline TweenKey rectangle{"rectangle", nullptr};
inline TweenKey red{"red", nullptr};
inline TweenKey green{"green", nullptr};
inline TweenKey blue{"blue", nullptr};
inline TweenKey opacity{"opacity", nullptr};
inline TweenKey fade{"fade", nullptr};
inline TweenKey soundsource{"soundsource", nullptr};
inline TweenKey soundclip{"soundclip", nullptr};
inline TweenKey loudness{"loudness", nullptr};
inline TweenKey playspeed{"playspeed", nullptr};
inline TweenKey vectortwo{"vectortwo", nullptr};
} // namespace TweenKeys

namespace TweenArguments
{
// Of the angles `reached`, only the axis named by the text keeps its new value; other text none.
inline VorunEngine::Vector3 LockToAxis(VorunEngine::Vector3 reached, VorunEngine::Vector3 before, TorvicString* axis)
{
    // With reached (12, 26, 31) and before (10, 20, 30), xaxis gives (12, 20, 30). Text that names
    // no axis returns all of reached.
    if (SameText(axis, TweenKeys::xaxis))
        return {reached.x, before.y, before.z};
    if (SameText(axis, TweenKeys::yaxis))
        return {before.x, reached.y, before.z};
    if (SameText(axis, TweenKeys::zaxis))
        return {before.x, before.y, reached.z};
    return reached;
}

} // namespace TweenArguments

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTargets()
{
    using namespace TweenArguments;
    using Generator = void (TweenEngineOf::*)();
    // Without a kind no generator runs and applyFunction is left as it was.
    if (kind == nullptr)
        return;
    if (kindTable == nullptr)
    {
        // The position in this list is the case number, so travel is 3 and face is 8. The rows and
        // the tests for 2, 3 and 9 below depend on this order.
        TweenKey* const kinds[] = {&TweenKeys::freevalue, &TweenKeys::tint,   &TweenKeys::sound,  &TweenKeys::travel,
                                   &TweenKeys::resize,    &TweenKeys::turn,   &TweenKeys::jitter, &TweenKeys::kick,
                                   &TweenKeys::face,      &TweenKeys::oneshot};
        System::Collections::Hashtable* table = NewTable(10);
        for (int32_t i = 0; i < 10; ++i)
            table->Add(kinds[i]->Get(), Box(i));
        // Assigned only when all ten entries are in, so an exception while filling leaves the
        // field null and the next call starts over.
        kindTable = table;
    }
    // An unknown kind finds no entry and ends quietly.
    System::Object* found = kindTable->get_Item(AsObject(kind));
    if (found == nullptr)
        return;
    struct Row
    {
        // Case number from the kinds list above.
        int32_t kindCase;
        // Text the mode must equal for the row to apply.
        TweenKey* mode;
        // Fills the work arrays; null marks the one row whose choice depends on the table.
        Generator generator;
        // Writes the values this generator prepares, so the two must agree on the array and its
        // slots.
        const TorvicMethod* apply;
    };
    // The rows whose generators this class has, in the dispatch order of each kind.
    const Row rows[] = {
        {0, &TweenKeys::scalar, &TweenEngineOf::PrepareFreeValueScalar,
         TorvicMethodOf<&TweenEngineOf::ApplyFreeValueScalar>()},
        {0, &TweenKeys::vectorthree, &TweenEngineOf::PrepareFreeValueVectorThree,
         TorvicMethodOf<&TweenEngineOf::ApplyFreeValueVectorThree>()},
        {0, &TweenKeys::vectortwo, &TweenEngineOf::PrepareFreeValueVectorTwo,
         TorvicMethodOf<&TweenEngineOf::ApplyFreeValueVectorTwo>()},
        {3, &TweenKeys::toward, nullptr, nullptr},
        {3, &TweenKeys::relative, &TweenEngineOf::PrepareTravelRelative,
         TorvicMethodOf<&TweenEngineOf::ApplyTravelRelative>()},
        {3, &TweenKeys::additive, &TweenEngineOf::PrepareTravelRelative,
         TorvicMethodOf<&TweenEngineOf::ApplyTravelRelative>()},
        {4, &TweenKeys::toward, &TweenEngineOf::PrepareResizeToward, TorvicMethodOf<&TweenEngineOf::ApplyResize>()},
        {4, &TweenKeys::relative, &TweenEngineOf::PrepareResizeRelative, TorvicMethodOf<&TweenEngineOf::ApplyResize>()},
        {4, &TweenKeys::additive, &TweenEngineOf::PrepareResizeAdditive, TorvicMethodOf<&TweenEngineOf::ApplyResize>()},
        {0, &TweenKeys::tint, &TweenEngineOf::PrepareFreeValueTint,
         TorvicMethodOf<&TweenEngineOf::ApplyFreeValueTint>()},
        {0, &TweenKeys::rectangle, &TweenEngineOf::PrepareFreeValueRectangle,
         TorvicMethodOf<&TweenEngineOf::ApplyFreeValueRectangle>()},
        {1, &TweenKeys::toward, &TweenEngineOf::PrepareTintToward, TorvicMethodOf<&TweenEngineOf::ApplyTint>()},
        {2, &TweenKeys::toward, &TweenEngineOf::PrepareSoundToward, TorvicMethodOf<&TweenEngineOf::ApplySound>()},
        {5, &TweenKeys::toward, &TweenEngineOf::PrepareTurnToward, TorvicMethodOf<&TweenEngineOf::ApplyTurnToward>()},
        {5, &TweenKeys::additive, &TweenEngineOf::PrepareTurnAdditive,
         TorvicMethodOf<&TweenEngineOf::ApplyTurnRelative>()},
        {5, &TweenKeys::relative, &TweenEngineOf::PrepareTurnRelative,
         TorvicMethodOf<&TweenEngineOf::ApplyTurnRelative>()},
        {6, &TweenKeys::orientation, &TweenEngineOf::PrepareJitterOrientation,
         TorvicMethodOf<&TweenEngineOf::ApplyJitterOrientation>()},
        {7, &TweenKeys::orientation, &TweenEngineOf::PrepareKickOrientation,
         TorvicMethodOf<&TweenEngineOf::ApplyKickOrientation>()},
        {8, &TweenKeys::toward, &TweenEngineOf::PrepareFaceToward, TorvicMethodOf<&TweenEngineOf::ApplyFace>()},
        {6, &TweenKeys::location, &TweenEngineOf::PrepareJitterLocation,
         TorvicMethodOf<&TweenEngineOf::ApplyJitterLocation>()},
        {6, &TweenKeys::resize, &TweenEngineOf::PrepareJitterResize,
         TorvicMethodOf<&TweenEngineOf::ApplyJitterResize>()},
        {7, &TweenKeys::location, &TweenEngineOf::PrepareKickLocation,
         TorvicMethodOf<&TweenEngineOf::ApplyKickLocation>()},
        {7, &TweenKeys::resize, &TweenEngineOf::PrepareKickResize, TorvicMethodOf<&TweenEngineOf::ApplyKickResize>()},
    };
    const int32_t kindCase = Read<int32_t>(found);
    if (kindCase == 9) // oneshot: whatever the mode holds
    {
        PrepareOneShot();
        BindApply(TorvicMethodOf<&TweenEngineOf::ApplyOneShot>());
        return;
    }
    // All kinds except oneshot need a mode, which is why this test comes after that case.
    if (mode == nullptr)
        return;
    for (const Row& row : rows)
    {
        // The first row that fits is the only one used; a mode the kind does not have falls out of
        // the loop with nothing bound.
        if (row.kindCase != kindCase || !SameText(mode, *row.mode))
            continue;
        Generator generator = row.generator;
        const TorvicMethod* apply = row.apply;
        if (generator == nullptr) // travel toward: along waypoints when the table has them
        {
            // Waypoints win over location: with both in the table, location is not read.
            const bool alongPath = Args()->Contains(TweenKeys::waypoints.Get());
            generator = alongPath ? &TweenEngineOf::PrepareTravelWaypoints : &TweenEngineOf::PrepareTravelToward;
            apply = alongPath ? TorvicMethodOf<&TweenEngineOf::ApplyTravelWaypoints>()
                              : TorvicMethodOf<&TweenEngineOf::ApplyTravelToward>();
        }
        (this->*generator)();
        // A waypoint travel without any waypoint made no path: nothing to apply.
        if (apply == nullptr ||
            (kindCase == 3 && generator == &TweenEngineOf::PrepareTravelWaypoints && pathSpline == nullptr))
            return;
        // A sound tween without an audio source was discarded and its start abandoned.
        if (kindCase == 2 && soundSource == nullptr)
            return;
        // Bound only after the generator has run, because the generator may have given up on the
        // tween.
        BindApply(apply);
        return;
    }
}

template <TweenEngineClass C> void TweenEngineOf<C>::BindApply(const TorvicMethod* apply)
{
    auto* step = reinterpret_cast<ApplyStep*>(torvic_object_new(TorvicClassOf<ApplyStep>()));
    if (step == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The fields are set directly in place of a constructor call. The method pointer says what to
    // run, and the target makes it run on this tween.
    step->method = apply;
    step->m_target = this;
    applyFunction = step;
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyVelocity(float distance)
{
    using namespace TweenArguments;
    // Speed replaces time: a distance of 10 at a velocity of 5 sets the duration to 2. Without the
    // key the duration stays, so callers may call this unconditionally.
    if (Args()->Contains(TweenKeys::velocity.Get()))
        duration = distance / Read<float>(Args()->get_Item(TweenKeys::velocity.Get()));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareFreeValueScalar()
{
    using namespace TweenArguments;
    scalars = System::Collections::Generic::TorvicNewArrayOf<float>(3);
    // The start comes from the table and not from an object, as a free value has no property to
    // read it from.
    TorvicArrayAt(scalars, 0) = Read<float>(Args()->get_Item(TweenKeys::startvalue.Get()));
    TorvicArrayAt(scalars, 1) = Read<float>(Args()->get_Item(TweenKeys::toward.Get()));
    // The absolute value keeps the duration positive when counting down: from 8 to 2 the distance
    // is 6.
    ApplyVelocity(std::fabs(TorvicArrayAt(scalars, 1) - TorvicArrayAt(scalars, 0)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareFreeValueVectorThree()
{
    using namespace TweenArguments;
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(3);
    TorvicArrayAt(points3, 0) = Read<Vector3>(Args()->get_Item(TweenKeys::startvalue.Get()));
    TorvicArrayAt(points3, 1) = Read<Vector3>(Args()->get_Item(TweenKeys::toward.Get()));
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ReadAxes(Vector3& value, bool add)
{
    using namespace TweenArguments;
    // keys and components are matched by index, so their order must stay the same.
    TweenKey* const keys[] = {&TweenKeys::xaxis, &TweenKeys::yaxis, &TweenKeys::zaxis};
    float* const components[] = {&value.x, &value.y, &value.z};
    // With x at 4 and an xaxis of 3, adding gives 7 and replacing gives 3. Axes that are not in
    // the table keep their value, so the caller chooses the default by what it passes in.
    for (int32_t i = 0; i < 3; ++i)
        if (Args()->Contains(keys[i]->Get()))
        {
            const float given = Read<float>(Args()->get_Item(keys[i]->Get()));
            *components[i] = add ? *components[i] + given : given;
        }
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTravelToward()
{
    using namespace TweenArguments;
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(3);
    const Vector3 current = useLocal ? ownTransform->get_localPosition() : ownTransform->get_position();
    TorvicArrayAt(points3, 0) = current;
    // The end begins as a copy of the start, so axes that are not given stay still, and so does a
    // location of an unsupported type.
    TorvicArrayAt(points3, 1) = current;
    if (Args()->Contains(TweenKeys::location.Get()))
    {
        System::Object* end = Args()->get_Item(TweenKeys::location.Get());
        // Exact types: a class derived from Transform does not count.
        if (end != nullptr && end->klass == TorvicClassOf<Transform>())
            TorvicArrayAt(points3, 1) = reinterpret_cast<Transform*>(end)->get_position();
        else if (end != nullptr && end->klass == TorvicClassOf<Vector3>())
            TorvicArrayAt(points3, 1) = Read<Vector3>(end);
    }
    else
        ReadAxes(TorvicArrayAt(points3, 1), false);
    // The end point becomes the lookpoint, which LateUpdate then reads to turn the moving object.
    if (Args()->Contains(TweenKeys::facepath.Get()) && Read<bool>(Args()->get_Item(TweenKeys::facepath.Get())))
        Args()->set_Item(TweenKeys::lookpoint.Get(), Box(TorvicArrayAt(points3, 1)));
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

template <TweenEngineClass C>
TorvicArrayOf<typename TweenEngineOf<C>::Vector3>* TweenEngineOf<C>::WaypointArray(System::Object* given)
{
    // Array classes are compared for identity too; one of Vector3 is copied, so the tween does not
    // share the caller's array.
    if (given != nullptr && given->klass == torvic_array_class_get(TorvicClassOf<Vector3>(), 1))
    {
        auto* source = reinterpret_cast<TorvicArrayOf<Vector3>*>(given);
        auto* copy = System::Collections::Generic::TorvicNewArrayOf<Vector3>(TorvicArrayLength(source));
        for (int32_t i = 0; i < TorvicArrayLength(source); ++i)
            TorvicArrayAt(copy, i) = TorvicArrayAt(source, i);
        return copy;
    }
    // Anything that is not an array of Vector3 goes through the cast to an array of Transform,
    // whose world positions are then taken.
    TorvicClass* transforms = torvic_array_class_get(TorvicClassOf<Transform>(), 1);
    return WorldPositions(reinterpret_cast<TorvicArrayOf<Transform*>*>(VorunEngine::CastToClass(given, transforms)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTravelWaypoints()
{
    using namespace TweenArguments;
    TorvicArrayOf<Vector3>* waypointsGiven = WaypointArray(Args()->get_Item(TweenKeys::waypoints.Get()));
    const int32_t count = TorvicArrayLength(waypointsGiven);
    // A single waypoint is also reported and discarded but goes on from here. The array below then
    // has at least three elements, which keeps all the indices used in range.
    if (count <= 1)
    {
        LogText(&VorunEngine::Debug::LogError, "A path tween needs at least two waypoints; the tween is removed.");
        Discard();
        // No point to read: nothing more is prepared.
        if (count == 0)
            return;
    }
    const Vector3 here = ownTransform->get_position();
    bool prepend = false;
    // The present position is never added when it already equals the first waypoint, as that would
    // double the point. Otherwise it is added unless fromcurrent says no.
    if (Vector3::op_Inequality(here, TorvicArrayAt(waypointsGiven, 0)))
        prepend = Args()->Contains(TweenKeys::fromcurrent.Get())
                      ? Read<bool>(Args()->get_Item(TweenKeys::fromcurrent.Get()))
                      : true;
    // Two extra elements hold the control points before the first and after the last real point.
    // Three waypoints plus the present position need 3 + 2 + 1 = 6.
    const int32_t n = count + 2 + (prepend ? 1 : 0);
    auto* points = System::Collections::Generic::TorvicNewArrayOf<Vector3>(n);
    // Index 0 is kept free for the leading control point, and n - 1 stays free after the loop.
    int32_t next = 1;
    if (prepend)
        TorvicArrayAt(points, next++) = here;
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(points, next++) = TorvicArrayAt(waypointsGiven, i);
    auto at = [&](int32_t k) -> Vector3& { return TorvicArrayAt(points, k); };
    // Each control point mirrors the neighbour of the path's end: with points at x 0 and 1, the
    // one in front lies at -1. They shape the curve at its ends, and both need the real points in
    // place.
    at(0) = Vector3::op_Addition(at(1), Vector3::op_Subtraction(at(1), at(2)));
    at(n - 1) = Vector3::op_Addition(at(n - 2), Vector3::op_Subtraction(at(n - 2), at(n - 3)));
    // For a closed path the control points come from the other end, so the curve runs on smoothly
    // through the joint. For A, B, C, A in slots 1 to 4, slot 0 becomes C and slot 5 becomes B.
    if (Vector3::op_Equality(at(1), at(n - 2)))
    {
        at(0) = at(n - 3);
        at(n - 1) = at(2);
    }
    points3 = points;
    auto* path = reinterpret_cast<SplinePath*>(torvic_object_new(TorvicClassOf<SplinePath>()));
    path->Construct(points);
    // PrepareTargets tests this field to see whether a path was made.
    pathSpline = path;
    // ApplyVelocity makes the same test, but asking here first avoids measuring the path when no
    // velocity is given. The length is along the curve and not straight from start to end.
    if (Args()->Contains(TweenKeys::velocity.Get()))
        ApplyVelocity(GetPathLength(points3));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareResizeToward()
{
    using namespace TweenArguments;
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(3);
    const Vector3 scale = ownTransform->get_localScale();
    TorvicArrayAt(points3, 0) = scale;
    // Axes that are not given keep the present scale as their end.
    TorvicArrayAt(points3, 1) = scale;
    if (Args()->Contains(TweenKeys::resize.Get()))
    {
        // A Transform under the key lends its local scale, and a Vector3 is taken as it is. Other
        // types leave the end at the present scale.
        System::Object* end = Args()->get_Item(TweenKeys::resize.Get());
        if (end != nullptr && end->klass == TorvicClassOf<Transform>())
            TorvicArrayAt(points3, 1) = reinterpret_cast<Transform*>(end)->get_localScale();
        else if (end != nullptr && end->klass == TorvicClassOf<Vector3>())
            TorvicArrayAt(points3, 1) = Read<Vector3>(end);
    }
    else
        ReadAxes(TorvicArrayAt(points3, 1), false);
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareFreeValueVectorTwo()
{
    using namespace TweenArguments;
    points2 = System::Collections::Generic::TorvicNewArrayOf<Vector2>(3);
    const Vector2 from = Read<Vector2>(Args()->get_Item(TweenKeys::startvalue.Get()));
    const Vector2 to = Read<Vector2>(Args()->get_Item(TweenKeys::toward.Get()));
    TorvicArrayAt(points2, 0) = from;
    TorvicArrayAt(points2, 1) = to;
    // The distance function takes Vector3, and a z of 0 on both sides adds nothing: (0, 0) to (3,
    // 4) is 5.
    ApplyVelocity(Vector3::Distance(Vector3{from.x, from.y, 0.0f}, Vector3{to.x, to.y, 0.0f}));
}

template <TweenEngineClass C> bool TweenEngineOf<C>::ReadMagnitude(Vector3& value)
{
    using namespace TweenArguments;
    // On false the value is untouched, and callers then fall back to the single axes.
    if (!Args()->Contains(TweenKeys::magnitude.Get()))
        return false;
    value = Read<Vector3>(Args()->get_Item(TweenKeys::magnitude.Get()));
    return true;
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTravelRelative()
{
    using namespace TweenArguments;
    // Slot 3 holds a second copy of the starting position and slot 4 the starting angles; slot 2
    // is not filled here.
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(5);
    TorvicArrayAt(points3, 4) = ownTransform->get_eulerAngles();
    const Vector3 here = ownTransform->get_position();
    TorvicArrayAt(points3, 0) = here;
    TorvicArrayAt(points3, 1) = here;
    TorvicArrayAt(points3, 3) = here;
    Vector3 offset{};
    // The offset is added in world axes: from (1, 2, 3) a magnitude of (0, 5, 0) ends at (1, 7,
    // 3). The single axes are used only without a magnitude.
    if (ReadMagnitude(offset))
        TorvicArrayAt(points3, 1) = Vector3::op_Addition(here, offset);
    else
        ReadAxes(TorvicArrayAt(points3, 1), true);
    // Must follow the computation of the end, which is what gets stored as the lookpoint.
    if (Args()->Contains(TweenKeys::facepath.Get()) && Read<bool>(Args()->get_Item(TweenKeys::facepath.Get())))
        Args()->set_Item(TweenKeys::lookpoint.Get(), Box(TorvicArrayAt(points3, 1)));
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareResizeRelative()
{
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(3);
    const Vector3 scale = ownTransform->get_localScale();
    TorvicArrayAt(points3, 0) = scale;
    Vector3 end = scale;
    Vector3 factor{};
    if (ReadMagnitude(factor))
        end = Vector3::Scale(end, factor);
    else
    {
        // Ones and not zeros, so an axis that is not given keeps its size: a scale of (2, 2, 2)
        // with only xaxis at 3 ends at (6, 2, 2).
        Vector3 axes{1.0f, 1.0f, 1.0f};
        ReadAxes(axes, false);
        end = Vector3::Scale(end, axes);
    }
    TorvicArrayAt(points3, 1) = end;
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareResizeAdditive()
{
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(3);
    const Vector3 scale = ownTransform->get_localScale();
    TorvicArrayAt(points3, 0) = scale;
    TorvicArrayAt(points3, 1) = scale;
    Vector3 offset{};
    // Here the value is added and not multiplied: a scale of 2 with 3 ends at 5, where the
    // relative mode gives 6.
    if (ReadMagnitude(offset))
        TorvicArrayAt(points3, 1) = Vector3::op_Addition(scale, offset);
    else
        ReadAxes(TorvicArrayAt(points3, 1), true);
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ReadAmount()
{
    // Axes that are not given count as 0, meaning no movement along them.
    Vector3 amount{};
    if (!ReadMagnitude(amount))
        ReadAxes(amount, false);
    // Slot 1 holds an amount here and not an end value. The array must already exist, so
    // PrepareAmount allocates before it calls this.
    TorvicArrayAt(points3, 1) = amount;
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareAmount(int32_t count, Vector3 start, int32_t anglesAt)
{
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(count);
    TorvicArrayAt(points3, 0) = start;
    // Slot 0 is the start, so an anglesAt of 0 can mean that no angles are wanted. Any other value
    // must be below count.
    if (anglesAt > 0)
        TorvicArrayAt(points3, anglesAt) = ownTransform->get_eulerAngles();
    ReadAmount();
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareJitterLocation()
{
    // Slot 3, the last of four, keeps the angles from before the tween.
    PrepareAmount(4, ownTransform->get_position(), 3);
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareJitterResize()
{
    PrepareAmount(3, ownTransform->get_localScale(), 0);
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareKickLocation()
{
    // One slot more than for a jitter, so the angles sit in slot 4.
    PrepareAmount(5, ownTransform->get_position(), 4);
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareKickResize()
{
    // A scale tween keeps no angles, hence the 0.
    PrepareAmount(3, ownTransform->get_localScale(), 0);
}

template <TweenEngineClass C> VorunEngine::Color& TweenEngineOf<C>::ColorAt(int32_t row, int32_t column)
{
    // The rows lie one after another in a flat array with three colours each: row 2, column 1 is
    // element 7. Column 0 is the start and column 1 the end.
    return TorvicArrayAt(reinterpret_cast<TorvicArrayOf<VorunEngine::Color>*>(colorSets), row * 3 + column);
}

template <TweenEngineClass C> int32_t TweenEngineOf<C>::ColorRows()
{
    // Must divide by the same three that NewColorRows multiplies by.
    return TorvicArrayLength(reinterpret_cast<TorvicArrayOf<VorunEngine::Color>*>(colorSets)) / 3;
}

template <TweenEngineClass C> void TweenEngineOf<C>::NewColorRows(int32_t rows)
{
    colorSets =
        reinterpret_cast<TorvicArray*>(System::Collections::Generic::TorvicNewArrayOf<VorunEngine::Color>(rows * 3));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareFreeValueTint()
{
    using namespace TweenArguments;
    NewColorRows(1);
    // No velocity is read for this kind, so the duration stays as it was; the same holds for
    // rectangles.
    ColorAt(0, 0) = Read<VorunEngine::Color>(Args()->get_Item(TweenKeys::startvalue.Get()));
    ColorAt(0, 1) = Read<VorunEngine::Color>(Args()->get_Item(TweenKeys::toward.Get()));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareFreeValueRectangle()
{
    using namespace TweenArguments;
    rectSet = System::Collections::Generic::TorvicNewArrayOf<VorunEngine::Rect>(3);
    TorvicArrayAt(rectSet, 0) = Read<VorunEngine::Rect>(Args()->get_Item(TweenKeys::startvalue.Get()));
    TorvicArrayAt(rectSet, 1) = Read<VorunEngine::Rect>(Args()->get_Item(TweenKeys::toward.Get()));
}

template <TweenEngineClass C> TorvicString* TweenEngineOf<C>::ColorPropertyName()
{
    // The name of the enum value is used as the material's property name, so the members of
    // ColorProperty must be spelled exactly like the properties.
    return TorvicCallVirtual<&System::Object::ToString>(TweenArguments::Box(static_cast<ColorProperty>(colorProperty)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTintToward()
{
    using namespace TweenArguments;
    using VorunEngine::Color;
    auto* renderer =
        VorunEngine::CastTo<VorunEngine::Renderer>(GetComponent(VorunEngine::TypeOf<VorunEngine::Renderer>()));
    auto* light = VorunEngine::CastTo<VorunEngine::Light>(GetComponent(VorunEngine::TypeOf<VorunEngine::Light>()));
    // The renderer is tried first, so a light on the same object is ignored, as in ColorStep.
    if (VorunEngine::Object::op_Implicit(renderer))
    {
        TorvicArrayOf<VorunEngine::Material*>* materials = renderer->get_materials();
        // One row per material, so each starts from its own colour even though all get the same
        // given values.
        NewColorRows(TorvicArrayLength(materials));
        for (int32_t i = 0; i < TorvicArrayLength(materials); ++i)
        {
            VorunEngine::Material* material = TorvicArrayAt(materials, i);
            if (material == nullptr)
                TorvicRaiseNullReference();
            // Start and end are set alike, so channels that are not given do not change.
            ColorAt(i, 0) = ColorAt(i, 1) = material->GetColor(ColorPropertyName());
        }
    }
    else if (VorunEngine::Object::op_Implicit(light))
    {
        NewColorRows(1);
        ColorAt(0, 0) = ColorAt(0, 1) = light->get_color();
    }
    else
        NewColorRows(1);
    // Without a renderer or a light there is still one row, so this loop and ColorAt have
    // something to work on. A renderer without materials has no rows and the loop is skipped.
    for (int32_t r = 0; r < ColorRows(); ++r)
    {
        Color& end = ColorAt(r, 1);
        if (Args()->Contains(TweenKeys::tint.Get()))
            end = Read<Color>(Args()->get_Item(TweenKeys::tint.Get()));
        else
        {
            // Keys and channels are matched by index. They are read only without a tint, which
            // sets all four channels at once.
            TweenKey* const keys[] = {&TweenKeys::red, &TweenKeys::green, &TweenKeys::blue, &TweenKeys::opacity};
            float* const channels[] = {&end.r, &end.g, &end.b, &end.a};
            for (int32_t k = 0; k < 4; ++k)
                if (Args()->Contains(keys[k]->Get()))
                    *channels[k] = Read<float>(Args()->get_Item(keys[k]->Get()));
        }
        // Comes after the colour because it overrides its alpha: with opacity 0.2 and magnitude
        // 0.5 the end alpha is 0.5. When both are given, magnitude beats fade.
        if (Args()->Contains(TweenKeys::magnitude.Get()))
            end.a = Read<float>(Args()->get_Item(TweenKeys::magnitude.Get()));
        else if (Args()->Contains(TweenKeys::fade.Get()))
            end.a = Read<float>(Args()->get_Item(TweenKeys::fade.Get()));
    }
}

template <TweenEngineClass C> VorunEngine::AudioSource* TweenEngineOf<C>::FindSoundSource()
{
    using namespace TweenArguments;
    if (Args()->Contains(TweenKeys::soundsource.Get()))
    {
        auto* given = Read<VorunEngine::AudioSource*>(Args()->get_Item(TweenKeys::soundsource.Get()));
        // A soundsource key that holds nothing raises the null reference; it does not fall back to
        // the object's own source.
        if (given == nullptr)
            TorvicRaiseNullReference();
        return given;
    }
    auto* own =
        VorunEngine::CastTo<VorunEngine::AudioSource>(GetComponent(VorunEngine::TypeOf<VorunEngine::AudioSource>()));
    // Turns a component that is missing or no longer alive into a plain null, which callers can
    // compare directly.
    return VorunEngine::Object::op_Implicit(own) ? own : nullptr;
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareSoundToward()
{
    using namespace TweenArguments;
    points2 = System::Collections::Generic::TorvicNewArrayOf<Vector2>(3);
    // Set even when nothing is found, because PrepareTargets reads the null as the sign not to
    // bind an apply function.
    soundSource = FindSoundSource();
    if (soundSource == nullptr)
    {
        LogText(&VorunEngine::Debug::LogError,
                "A sound tween needs an audio source on its game object or under soundsource; the tween is removed.");
        Discard();
        return;
    }
    // x is the volume and y the pitch, the same order as in AudioStep.
    const Vector2 now{soundSource->get_volume(), soundSource->get_pitch()};
    TorvicArrayAt(points2, 0) = now;
    TorvicArrayAt(points2, 1) = now;
    if (Args()->Contains(TweenKeys::loudness.Get()))
        TorvicArrayAt(points2, 1).x = Read<float>(Args()->get_Item(TweenKeys::loudness.Get()));
    if (Args()->Contains(TweenKeys::playspeed.Get()))
        TorvicArrayAt(points2, 1).y = Read<float>(Args()->get_Item(TweenKeys::playspeed.Get()));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareOneShot()
{
    using namespace TweenArguments;
    VorunEngine::AudioSource* source = FindSoundSource();
    // Unlike a sound tween, a one-shot makes its own source when none is found, and that source
    // stays on the game object.
    if (source == nullptr)
    {
        source = VorunEngine::CastTo<VorunEngine::AudioSource>(
            get_gameObject()->AddComponent(VorunEngine::TypeOf<VorunEngine::AudioSource>()));
        if (source == nullptr)
            TorvicRaiseNullReference();
        // Keeps the new source from starting to play by itself.
        source->set_playOnAwake(false);
    }
    soundSource = source;
    source->set_clip(Read<VorunEngine::AudioClip*>(Args()->get_Item(TweenKeys::soundclip.Get())));
    if (Args()->Contains(TweenKeys::playspeed.Get()))
        source->set_pitch(Read<float>(Args()->get_Item(TweenKeys::playspeed.Get())));
    if (Args()->Contains(TweenKeys::loudness.Get()))
        source->set_volume(Read<float>(Args()->get_Item(TweenKeys::loudness.Get())));
    // Read back from the source; without a clip there is no length, and the null reference is
    // raised.
    VorunEngine::AudioClip* clip = source->get_clip();
    if (clip == nullptr)
        TorvicRaiseNullReference();
    // The pitch must be set before this, as it changes the playing time: a clip of 3 seconds at
    // pitch 1.5 lasts 2.
    duration = clip->get_length() / source->get_pitch();
}

template <TweenEngineClass C> VorunEngine::Vector3 TweenEngineOf<C>::ShortestWay(Vector3 from, Vector3 to)
{
    // At fraction 1 the lerp gives its end angle for each axis. Callers store that as their end,
    // so later steps and the distance use the short way round.
    return Vector3{ShortestAngleLerp(from.x, to.x, 1.0f), ShortestAngleLerp(from.y, to.y, 1.0f),
                   ShortestAngleLerp(from.z, to.z, 1.0f)};
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTurnToward()
{
    using namespace TweenArguments;
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(3);
    // Start angles are read in the space chosen by useLocal.
    const Vector3 now = useLocal ? ownTransform->get_localEulerAngles() : ownTransform->get_eulerAngles();
    TorvicArrayAt(points3, 0) = now;
    TorvicArrayAt(points3, 1) = now;
    if (Args()->Contains(TweenKeys::orientation.Get()))
    {
        System::Object* end = Args()->get_Item(TweenKeys::orientation.Get());
        if (end != nullptr && end->klass == TorvicClassOf<Transform>())
            TorvicArrayAt(points3, 1) = reinterpret_cast<Transform*>(end)->get_eulerAngles();
        else if (end != nullptr && end->klass == TorvicClassOf<Vector3>())
            TorvicArrayAt(points3, 1) = Read<Vector3>(end);
    }
    else
        ReadAxes(TorvicArrayAt(points3, 1), false);
    // Must come before ApplyVelocity, or the speed would be measured over the long way round.
    TorvicArrayAt(points3, 1) = ShortestWay(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1));
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTurnBy(float unit)
{
    // Slot 3 holds a second copy of the starting angles; slot 2 is not filled here.
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(4);
    const Vector3 now = ownTransform->get_eulerAngles();
    TorvicArrayAt(points3, 0) = now;
    TorvicArrayAt(points3, 3) = now;
    Vector3 amount{};
    if (!ReadMagnitude(amount))
        ReadAxes(amount, false);
    // ShortestWay is left out on purpose of the range: an amount of 2 with unit 360 stays a turn
    // of 720 degrees and is not shortened.
    TorvicArrayAt(points3, 1) = Vector3::op_Addition(now, Vector3::op_Multiply(amount, unit));
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

// The amount is in degrees: 90 turns by a quarter.
template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTurnAdditive() { PrepareTurnBy(1.0f); }

// The amount is in whole turns: 0.25 * 360 turns by 90 degrees.
template <TweenEngineClass C> void TweenEngineOf<C>::PrepareTurnRelative() { PrepareTurnBy(360.0f); }

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareFaceToward()
{
    using namespace TweenArguments;
    points3 = System::Collections::Generic::TorvicNewArrayOf<Vector3>(3);
    const Vector3 start = ownTransform->get_eulerAngles();
    TorvicArrayAt(points3, 0) = start;
    if (Args()->Contains(TweenKeys::lookpoint.Get()))
    {
        torvic_class_init(TorvicClassOf<DefaultValues>());
        Vector3 up = DefaultValues::defaultUp;
        // The up vector must be settled before LookAt, which takes it along with the point.
        if (System::Object* given = Args()->get_Item(TweenKeys::upvector.Get()); given != nullptr)
            up = Read<Vector3>(given);
        System::Object* target = Args()->get_Item(TweenKeys::lookpoint.Get());
        if (target != nullptr && target->klass == TorvicClassOf<Transform>())
            ownTransform->LookAt(reinterpret_cast<Transform*>(target), up);
        else if (target != nullptr && target->klass == TorvicClassOf<Vector3>())
            ownTransform->LookAt(Read<Vector3>(target), up);
    }
    else
    {
        LogText(&VorunEngine::Debug::LogError, "A face tween needs a lookpoint; the tween is removed.");
        Discard();
    }
    // The look was a trial to learn the end angles.
    Vector3 end = ownTransform->get_eulerAngles();
    // Without this the object would already show its final direction before the first step.
    ownTransform->set_eulerAngles(start);
    // The axes that are not named go back to their start angle, so the later distance counts only
    // the named one.
    if (Args()->Contains(TweenKeys::lockaxis.Get()))
        end = LockToAxis(end, start, Read<TorvicString*>(Args()->get_Item(TweenKeys::lockaxis.Get())));
    TorvicArrayAt(points3, 1) = ShortestWay(start, end);
    ApplyVelocity(Vector3::Distance(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareJitterOrientation()
{
    // The start angles are already in slot 0, so no further slot is asked for them.
    PrepareAmount(3, ownTransform->get_eulerAngles(), 0);
}

template <TweenEngineClass C> void TweenEngineOf<C>::PrepareKickOrientation()
{
    // One slot more than the jitter, left unfilled here.
    PrepareAmount(4, ownTransform->get_eulerAngles(), 0);
}
} // namespace Managed
