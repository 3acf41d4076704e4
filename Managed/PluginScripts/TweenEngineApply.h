/*
 * Turns the current progress of a tween into one write to a transform, colour, sound or callback
 * argument. The work arrays share a layout: slot 0 holds the start, slot 1 the end or the amount,
 * and slot 2 receives this step's value. Targets that move or turn by offsets also keep in slot 3
 * what they have applied so far, and apply only the difference. Position and rotation steps that
 * serve a rigidbody note stepStart before they touch the transform and end in HandOverPosition or
 * HandOverRotation, which undo the direct write and let the body make the move. Progress and the
 * arrays must be set before an apply function runs.
 */
#pragma once
// The apply functions of the tween targets: each step eases between the work arrays the
// generators filled (TweenEngineTargets.h), writes the value to its property and leaves it in the
// tween's arguments for the step callback. Included by TweenEngine.cpp only. Main thread.
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/PluginScripts/TweenEngineTargets.h"

namespace Managed
{
// Gets the eased value by one of three routes: the shared delegate for this easing number, a
// single delegate whose compiled body is that same curve, or a real delegate call. The first two
// call the curve directly. The range test stands before SharedCurve and CurveOf because easing may
// hold a number that names no curve.
template <TweenEngineClass C> float TweenEngineOf<C>::Eased(float start, float end, float t)
{
    // The curve BindEasing bound, called directly: a single static delegate of this number's
    // curve needs no invoker and no boxing of its result. The shared one is known without reading
    // it.
    if (easing >= 0 && easing < kCurveCount && easeFunction != nullptr && easeFunction == SharedCurve(easing))
        return CurveOf(easing)(start, end, t);
    // Comparing the compiled body makes sure the delegate and the easing number still agree. If
    // easeFunction points to some other method, the number alone would pick the wrong curve. A
    // delegate with a list of targets is left to the invoker.
    if (easeFunction != nullptr && easeFunction->delegates == nullptr && easeFunction->method != nullptr)
        if (const Curve curve = CurveOf(easing);
            curve != nullptr && easeFunction->method->compiledBody == reinterpret_cast<const void*>(curve))
            return curve(start, end, t);
    // Reached by a delegate that matches no built-in curve under this easing number, so it has to
    // be invoked as it is.
    return System::TorvicInvokeDelegate<float>(easeFunction, start, end, t);
}

// Eases the three axes separately at the same progress. From (0, 0, 0) to (10, 0, 4), a linear
// curve at progress 0.5 leaves (5, 0, 2) in slot 2. Slots 0 and 1 stay unchanged, so each step
// starts from the same ends and no rounding builds up.
template <TweenEngineClass C> void TweenEngineOf<C>::EaseVector(TorvicArrayOf<Vector3>* points)
{
    const Vector3 from = TorvicArrayAt(points, 0);
    const Vector3 to = TorvicArrayAt(points, 1);
    // A reference, not a copy: the assignments below must land in the array, where the callers
    // read slot 2.
    Vector3& working = TorvicArrayAt(points, 2);
    working.x = Eased(from.x, to.x, progress);
    working.y = Eased(from.y, to.y, progress);
    working.z = Eased(from.z, to.z, progress);
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyFreeValueScalar()
{
    using namespace TweenArguments;
    TorvicArrayAt(scalars, 2) = Eased(TorvicArrayAt(scalars, 0), TorvicArrayAt(scalars, 1), progress);
    // Boxing makes a new object on each step, so a callback that keeps its argument does not see
    // it change later.
    Args()->set_Item(TweenKeys::onstepargument.Get(), Box(TorvicArrayAt(scalars, 2)));
    // Only a progress of exactly 1 gets the stored end value; 0.9999 keeps the eased one. The
    // replacement removes whatever rounding or offset the curve leaves at its end.
    if (progress == 1.0f)
        Args()->set_Item(TweenKeys::onstepargument.Get(), Box(TorvicArrayAt(scalars, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyFreeValueVectorThree()
{
    using namespace TweenArguments;
    EaseVector(points3);
    Args()->set_Item(TweenKeys::onstepargument.Get(), Box(TorvicArrayAt(points3, 2)));
    if (progress == 1.0f)
        Args()->set_Item(TweenKeys::onstepargument.Get(), Box(TorvicArrayAt(points3, 1)));
}

// Writes in the space useLocal selects. The points in the work array must have been given in that
// same space.
template <TweenEngineClass C> void TweenEngineOf<C>::SetPosition(Vector3 position)
{
    if (useLocal)
        ownTransform->set_localPosition(position);
    else
        ownTransform->set_position(position);
}

// Reads the world position whichever space SetPosition wrote in, because stepStart and
// MovePosition use world space too. With a rigidbody, a step from x = 2 to x = 3 puts the
// transform back at 2 and asks the body to move to 3. The caller must have set stepStart in this
// same step, or the transform returns to an old place.
template <TweenEngineClass C> void TweenEngineOf<C>::HandOverPosition()
{
    stepEnd = ownTransform->get_position();
    if (!usesRigidbody)
        return;
    ownTransform->set_position(stepStart);
    auto* body =
        VorunEngine::CastTo<VorunEngine::Rigidbody>(GetComponent(VorunEngine::TypeOf<VorunEngine::Rigidbody>()));
    // usesRigidbody was set when the component woke, so the body is looked up again and may be
    // gone by now.
    if (body == nullptr)
        TorvicRaiseNullReference();
    body->MovePosition(stepEnd);
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyTravelToward()
{
    // Must be read before SetPosition; afterwards the place to return to would be lost.
    stepStart = ownTransform->get_position();
    EaseVector(points3);
    SetPosition(TorvicArrayAt(points3, 2));
    if (progress == 1.0f)
        SetPosition(TorvicArrayAt(points3, 1));
    HandOverPosition();
}

// Eases a fraction from 0 to 1 and asks the spline for the point there, so the curve sets the
// speed along the path and not its shape. The clamp holds a curve that overshoots on the path:
// 1.08 becomes 1 and -0.05 becomes 0.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyTravelWaypoints()
{
    using namespace TweenArguments;
    using VorunEngine::Mathf;
    if (pathSpline == nullptr)
        TorvicRaiseNullReference();
    stepStart = ownTransform->get_position();
    const float along = Mathf::Clamp(Eased(0.0f, 1.0f, progress), 0.0f, 1.0f);
    SetPosition(pathSpline->PointAt(along));
    // Leaves a point further along the path in the table under the lookpoint key, for the look
    // step to turn towards. It is replaced on each step while facepath is true.
    if (Args()->Contains(TweenKeys::facepath.Get()) && Read<bool>(Args()->get_Item(TweenKeys::facepath.Get())))
    {
        // The default look-ahead is a static of this class, so the class must be initialised
        // before it is read.
        torvic_class_init(TorvicClassOf<DefaultValues>());
        const float ahead = Args()->Contains(TweenKeys::lookahead.Get())
                                ? Read<float>(Args()->get_Item(TweenKeys::lookahead.Get()))
                                : DefaultValues::lookAhead;
        // The look-ahead is added to progress before easing, so the distance it leads by varies
        // with the curve. At progress 0.98 with a look-ahead of 0.05, the sum 1.03 is cut to 1.
        const float q = Mathf::Min(1.0f, progress + ahead);
        Args()->set_Item(TweenKeys::lookpoint.Get(),
                         Box(pathSpline->PointAt(Mathf::Clamp(Eased(0.0f, 1.0f, q), 0.0f, 1.0f))));
    }
    HandOverPosition();
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyFreeValueVectorTwo()
{
    using namespace TweenArguments;
    const Vector2 from = TorvicArrayAt(points2, 0);
    const Vector2 to = TorvicArrayAt(points2, 1);
    Vector2& working = TorvicArrayAt(points2, 2);
    working.x = Eased(from.x, to.x, progress);
    working.y = Eased(from.y, to.y, progress);
    Args()->set_Item(TweenKeys::onstepargument.Get(), Box(working));
    if (progress == 1.0f)
        Args()->set_Item(TweenKeys::onstepargument.Get(), Box(to));
}

// Runs the move with the start orientation in place, then restores the orientation the object had.
// The index names the points3 slot with the start angles: 4 for the offset moves, whose slot 3
// holds the applied amount, and 3 for the jitter, which keeps no such amount. Without a lookpoint
// entry the move runs with the rotation as it is.
template <TweenEngineClass C>
template <class Move>
void TweenEngineOf<C>::HoldingLookPoint(int32_t startAngles, Move&& move)
{
    // A move along the object's own axes follows its start orientation, however the look step
    // has turned it.
    const bool hold = Args()->Contains(TweenKeys::lookpoint.Get());
    Vector3 saved{};
    if (hold)
    {
        saved = ownTransform->get_eulerAngles();
        ownTransform->set_eulerAngles(TorvicArrayAt(points3, startAngles));
    }
    move();
    if (hold)
        ownTransform->set_eulerAngles(saved);
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyTravelRelative()
{
    stepStart = ownTransform->get_position();
    HoldingLookPoint(4,
                     [&]
                     {
                         EaseVector(points3);
                         ownTransform->Translate(
                             Vector3::op_Subtraction(TorvicArrayAt(points3, 2), TorvicArrayAt(points3, 3)),
                             static_cast<VorunEngine::Space>(space));
                         // Has to follow the Translate. If slot 3 were not brought up to date, the
                         // next step would apply the earlier part again.
                         TorvicArrayAt(points3, 3) = TorvicArrayAt(points3, 2);
                     });
    HandOverPosition();
}

// Draws a random offset per axis whose range shrinks as the tween runs. An amount of 2 at progress
// 0.25 gives a range of -1.5 to 1.5; at progress 1 the range is zero, so the object comes to rest
// on its start value.
template <TweenEngineClass C> void TweenEngineOf<C>::DrawJitter()
{
    using VorunEngine::Random;
    const float f = 1.0f - progress;
    const Vector3 a = TorvicArrayAt(points3, 1);
    Vector3& working = TorvicArrayAt(points3, 2);
    working.x = Random::Range(-(f * a.x), f * a.x);
    working.y = Random::Range(-(f * a.y), f * a.y);
    working.z = Random::Range(-(f * a.z), f * a.z);
}

// Goes back to the start position before adding a new offset, so offsets do not add up from step
// to step. This also discards movement that others made since the last step.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyJitterLocation()
{
    stepStart = ownTransform->get_position();
    HoldingLookPoint(3,
                     [&]
                     {
                         SetPosition(TorvicArrayAt(points3, 0));
                         DrawJitter();
                         // Read back in the space SetPosition writes in; mixing local and world
                         // values would shift a child object by its parent's position.
                         const Vector3 back =
                             useLocal ? ownTransform->get_localPosition() : ownTransform->get_position();
                         SetPosition(Vector3::op_Addition(back, TorvicArrayAt(points3, 2)));
                     });
    HandOverPosition();
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyJitterResize()
{
    // The start scale is restored first for the same reason as in the position jitter: the offset
    // is added to what is read back.
    ownTransform->set_localScale(TorvicArrayAt(points3, 0));
    DrawJitter();
    ownTransform->set_localScale(Vector3::op_Addition(ownTransform->get_localScale(), TorvicArrayAt(points3, 2)));
}

// Gives KickImpulse positive amounts only and puts the sign back on its result, so an amount of -3
// yields the mirror image of 3. An axis with amount 0 is not written and keeps what slot 2 already
// holds.
template <TweenEngineClass C> void TweenEngineOf<C>::ComputeKick()
{
    const Vector3 a = TorvicArrayAt(points3, 1);
    Vector3& working = TorvicArrayAt(points3, 2);
    auto impulse = [&](float amount, float& out)
    {
        if (amount > 0.0f)
            out = KickImpulse(amount, progress);
        else if (amount < 0.0f)
            out = -KickImpulse(std::fabs(amount), progress);
    };
    impulse(a.x, working.x);
    impulse(a.y, working.y);
    impulse(a.z, working.z);
}

// ComputeKick yields the whole displacement for this progress, so the step moves only by the
// change since slot 3 was last stored. As the impulse swings back, that difference turns negative
// and returns the object.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyKickLocation()
{
    stepStart = ownTransform->get_position();
    HoldingLookPoint(4,
                     [&]
                     {
                         ComputeKick();
                         ownTransform->Translate(
                             Vector3::op_Subtraction(TorvicArrayAt(points3, 2), TorvicArrayAt(points3, 3)),
                             static_cast<VorunEngine::Space>(space));
                         TorvicArrayAt(points3, 3) = TorvicArrayAt(points3, 2);
                     });
    HandOverPosition();
}

// Sets the scale from the start value plus the whole impulse, so it needs no record of what was
// applied before, unlike the position and rotation kicks.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyKickResize()
{
    ComputeKick();
    ownTransform->set_localScale(Vector3::op_Addition(TorvicArrayAt(points3, 0), TorvicArrayAt(points3, 2)));
}

// Eases one row of the colour table, alpha included. Columns 0, 1 and 2 stand for start, end and
// working value, as the slots do in the other arrays.
template <TweenEngineClass C> void TweenEngineOf<C>::EaseColor(int32_t row)
{
    const VorunEngine::Color from = ColorAt(row, 0);
    const VorunEngine::Color to = ColorAt(row, 1);
    VorunEngine::Color& working = ColorAt(row, 2);
    working.r = Eased(from.r, to.r, progress);
    working.g = Eased(from.g, to.g, progress);
    working.b = Eased(from.b, to.b, progress);
    working.a = Eased(from.a, to.a, progress);
}

// A free value has no material behind it, so only row 0 is used and the colour goes to the
// callback argument alone.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyFreeValueTint()
{
    using namespace TweenArguments;
    EaseColor(0);
    Args()->set_Item(TweenKeys::onstepargument.Get(), Box(ColorAt(0, 2)));
    if (progress == 1.0f)
        Args()->set_Item(TweenKeys::onstepargument.Get(), Box(ColorAt(0, 1)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyFreeValueRectangle()
{
    using namespace TweenArguments;
    VorunEngine::Rect& from = TorvicArrayAt(rectSet, 0);
    VorunEngine::Rect& to = TorvicArrayAt(rectSet, 1);
    VorunEngine::Rect& working = TorvicArrayAt(rectSet, 2);
    working.x = Eased(from.x, to.x, progress);
    working.y = Eased(from.y, to.y, progress);
    working.width = Eased(from.width, to.width, progress);
    working.height = Eased(from.height, to.height, progress);
    // The working rectangle is boxed by value, so later steps do not alter the one already handed
    // out.
    Args()->set_Item(TweenKeys::onstepargument.Get(), Box(working));
    if (progress == 1.0f)
        Args()->set_Item(TweenKeys::onstepargument.Get(), Box(to));
}

// Writes one column of the colour table: 2 for the eased colours, 1 for the end colours. A
// renderer takes precedence; a light on the same object is coloured only when there is no
// renderer, and then from row 0.
template <TweenEngineClass C> void TweenEngineOf<C>::WriteColors(int32_t column)
{
    auto* renderer =
        VorunEngine::CastTo<VorunEngine::Renderer>(GetComponent(VorunEngine::TypeOf<VorunEngine::Renderer>()));
    if (VorunEngine::Object::op_Implicit(renderer))
    {
        for (int32_t j = 0; j < ColorRows(); ++j)
        {
            // Row j belongs to material j, so the renderer must still have at least as many
            // materials as the table has rows.
            VorunEngine::Material* material = TorvicArrayAt(renderer->get_materials(), j);
            if (material == nullptr)
                TorvicRaiseNullReference();
            material->SetColor(ColorPropertyName(), ColorAt(j, column));
        }
        return;
    }
    auto* light = VorunEngine::CastTo<VorunEngine::Light>(GetComponent(VorunEngine::TypeOf<VorunEngine::Light>()));
    if (VorunEngine::Object::op_Implicit(light))
        light->set_color(ColorAt(0, column));
}

// All rows are eased before any is written, since WriteColors passes over the whole column at
// once.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyTint()
{
    for (int32_t i = 0; i < ColorRows(); ++i)
        EaseColor(i);
    WriteColors(2);
    if (progress == 1.0f)
        WriteColors(1);
}

// Packs two values into one Vector2: x is the volume and y is the pitch, both eased with the same
// curve.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplySound()
{
    if (soundSource == nullptr)
        TorvicRaiseNullReference();
    const Vector2 from = TorvicArrayAt(points2, 0);
    const Vector2 to = TorvicArrayAt(points2, 1);
    Vector2& working = TorvicArrayAt(points2, 2);
    working.x = Eased(from.x, to.x, progress);
    working.y = Eased(from.y, to.y, progress);
    soundSource->set_volume(working.x);
    soundSource->set_pitch(working.y);
    if (progress == 1.0f)
    {
        soundSource->set_volume(to.x);
        soundSource->set_pitch(to.y);
    }
}

// The clip plays by itself from the start of the run.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyOneShot() {}

// Builds the rotation from angles in degrees and writes it in the space useLocal selects.
template <TweenEngineClass C> void TweenEngineOf<C>::SetRotation(Vector3 euler)
{
    const VorunEngine::Quaternion rotation = VorunEngine::Quaternion::Euler(euler.x, euler.y, euler.z);
    if (useLocal)
        ownTransform->set_localRotation(rotation);
    else
        ownTransform->set_rotation(rotation);
}

// The rotation twin of HandOverPosition. Here stepStart and stepEnd hold world Euler angles
// instead of positions, so a turning function must fill stepStart from get_eulerAngles.
template <TweenEngineClass C> void TweenEngineOf<C>::HandOverRotation()
{
    stepEnd = ownTransform->get_eulerAngles();
    if (!usesRigidbody)
        return;
    ownTransform->set_eulerAngles(stepStart);
    auto* body =
        VorunEngine::CastTo<VorunEngine::Rigidbody>(GetComponent(VorunEngine::TypeOf<VorunEngine::Rigidbody>()));
    if (body == nullptr)
        TorvicRaiseNullReference();
    body->MoveRotation(VorunEngine::Quaternion::Euler(stepEnd.x, stepEnd.y, stepEnd.z));
}

// Angles are eased as plain numbers. From 350 to 10 the linear midpoint is 180, the long way
// round; from 350 to 370 it is 360. The shorter way must therefore already be in slot 1.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyTurnToward()
{
    stepStart = ownTransform->get_eulerAngles();
    EaseVector(points3);
    SetRotation(TorvicArrayAt(points3, 2));
    if (progress == 1.0f)
        SetRotation(TorvicArrayAt(points3, 1));
    HandOverRotation();
}

// Rotates by the change since the last step. The running total stays in slot 3 and is not read
// back from the transform, whose angles wrap, so a total of 720 degrees makes two full turns.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyTurnRelative()
{
    stepStart = ownTransform->get_eulerAngles();
    EaseVector(points3);
    ownTransform->Rotate(Vector3::op_Subtraction(TorvicArrayAt(points3, 2), TorvicArrayAt(points3, 3)),
                         static_cast<VorunEngine::Space>(space));
    TorvicArrayAt(points3, 3) = TorvicArrayAt(points3, 2);
    HandOverRotation();
}

// Writes the rotation straight to the transform, with no stepStart and no hand-over to a
// rigidbody. The last step keeps the curve's own result.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyFace()
{
    EaseVector(points3);
    SetRotation(TorvicArrayAt(points3, 2));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ApplyJitterOrientation()
{
    stepStart = ownTransform->get_eulerAngles();
    ownTransform->set_eulerAngles(TorvicArrayAt(points3, 0));
    DrawJitter();
    // The whole offset is applied, not a difference, because the start angles were just restored.
    ownTransform->Rotate(TorvicArrayAt(points3, 2), static_cast<VorunEngine::Space>(space));
    HandOverRotation();
}

// Unlike the jitter, this does not restore the start angles, so it must subtract slot 3 before
// rotating and store the new total afterwards.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyKickOrientation()
{
    stepStart = ownTransform->get_eulerAngles();
    ComputeKick();
    ownTransform->Rotate(Vector3::op_Subtraction(TorvicArrayAt(points3, 2), TorvicArrayAt(points3, 3)),
                         static_cast<VorunEngine::Space>(space));
    TorvicArrayAt(points3, 3) = TorvicArrayAt(points3, 2);
    HandOverRotation();
}

// Scale exists only in local space and no body takes it over, so neither useLocal nor a hand-over
// plays a part.
template <TweenEngineClass C> void TweenEngineOf<C>::ApplyResize()
{
    EaseVector(points3);
    ownTransform->set_localScale(TorvicArrayAt(points3, 2));
    if (progress == 1.0f)
        ownTransform->set_localScale(TorvicArrayAt(points3, 1));
}
} // namespace Managed
