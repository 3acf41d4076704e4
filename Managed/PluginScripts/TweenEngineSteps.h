/*
 * Moves a property of a target a little nearer to a goal on each call. A table form reads the
 * present value, works out the goal from the table, damps one towards the other in a small work
 * array and writes the result back; the short forms pack their arguments with ShortTable and call
 * it. CleanStepArgs has to run before the numbers are read, since they are read as float. MoveStep
 * and RotateStep hand their result to a rigidbody if the target has one. LookStep is also used by
 * MoveStep and, for running tweens with a lookpoint, by LateUpdate.
 */
#pragma once
// Immediate steps: one damped step of a property towards a value per call, with no component, no
// registration and no state between calls. Keys are matched as the caller wrote them (only the
// numbers of the table are converted). Included by TweenEngine.cpp only. Main thread.
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/PluginScripts/TweenEngineTargets.h"

namespace Managed
{
namespace TweenKeys
{
inline TweenKey withchildren{"withchildren", nullptr};
// Used by LookStep alone, where it takes precedence over duration.
inline TweenKey lookduration{"lookduration", nullptr};
} // namespace TweenKeys

namespace TweenArguments
{
// The game object of every direct child of the transform, in the engine's child order.
template <class F> void ForEachChild(VorunEngine::Transform* parent, F&& visit)
{
    if (parent == nullptr)
        TorvicRaiseNullReference();
    auto* children = reinterpret_cast<VorunEngine::TransformChildEnumerator*>(parent->GetEnumerator());
    // Deeper levels are not visited here; ColorStep reaches them by calling itself for each child.
    while (children->MoveNext())
    {
        auto* child = Read<VorunEngine::Transform*>(children->get_Current());
        if (child == nullptr)
            TorvicRaiseNullReference();
        visit(child->get_gameObject());
    }
}

// The value under the key, read as T when present.
template <class T> bool ReadIf(System::Collections::Hashtable* table, TweenKey& key, T& out)
{
    // An absent key leaves out untouched, so callers put the default there first and may then
    // ignore the result.
    if (!table->Contains(key.Get()))
        return false;
    out = Read<T>(table->get_Item(key.Get()));
    return true;
}

// These three are passed as function pointers to pick which part of a Transform serves as the
// goal: position for MoveStep, angles for RotateStep, scale for ScaleStep.
inline VorunEngine::Vector3 WorldPosition(VorunEngine::Transform* t) { return t->get_position(); }
inline VorunEngine::Vector3 WorldAngles(VorunEngine::Transform* t) { return t->get_eulerAngles(); }
inline VorunEngine::Vector3 LocalScale(VorunEngine::Transform* t) { return t->get_localScale(); }

// By the exact class of the value: a Transform through `fromTransform`, a boxed Vector3 itself,
// anything else the fallback; none raises the null reference.
inline VorunEngine::Vector3 VectorFrom(System::Object* value, VorunEngine::Vector3 fallback,
                                       VorunEngine::Vector3 (*fromTransform)(VorunEngine::Transform*))
{
    if (value == nullptr)
        TorvicRaiseNullReference();
    // The classes are compared for identity, so an object of a class derived from Transform ends
    // at the fallback.
    if (value->klass == TorvicClassOf<VorunEngine::Transform>())
        return fromTransform(reinterpret_cast<VorunEngine::Transform*>(value));
    if (value->klass == TorvicClassOf<VorunEngine::Vector3>())
        return Read<VorunEngine::Vector3>(value);
    return fallback;
}

inline VorunEngine::Transform* TransformOf(VorunEngine::GameObject* target)
{
    if (target == nullptr)
        TorvicRaiseNullReference();
    return target->get_transform();
}

template <class T> T* ComponentOf(VorunEngine::GameObject* target)
{
    if (target == nullptr)
        TorvicRaiseNullReference();
    // The target may have no such component, so callers test the result with op_Implicit or
    // op_Inequality before they use it.
    return VorunEngine::CastTo<T>(target->GetComponent(VorunEngine::TypeOf<T>()));
}

// `soundsource` (none raises the null reference), else the target's own live audio source; without
// one, the error is logged and the result is none.
inline VorunEngine::AudioSource* SourceFor(VorunEngine::GameObject* target, System::Collections::Hashtable* table,
                                           const char* missing)
{
    if (table->Contains(TweenKeys::soundsource.Get()))
    {
        auto* source = Read<VorunEngine::AudioSource*>(table->get_Item(TweenKeys::soundsource.Get()));
        if (source == nullptr)
            TorvicRaiseNullReference();
        return source;
    }
    auto* source = ComponentOf<VorunEngine::AudioSource>(target);
    if (VorunEngine::Object::op_Implicit(source))
        return source;
    LogText(&VorunEngine::Debug::LogError, missing);
    return nullptr;
}
} // namespace TweenArguments

template <TweenEngineClass C> float TweenEngineOf<C>::StepSmoothing(System::Collections::Hashtable* table)
{
    // DefaultValues must be initialised before its static fields are read.
    torvic_class_init(TorvicClassOf<DefaultValues>());
    float given = 0.0f;
    // Only a given duration is scaled: 2 becomes 2 * stepTimeFactor, while the default stepTime is
    // returned as it stands.
    if (TweenArguments::ReadIf(table, TweenKeys::duration, given))
        return given * DefaultValues::stepTimeFactor;
    return DefaultValues::stepTime;
}

template <TweenEngineClass C> void TweenEngineOf<C>::CleanStepArgs(System::Collections::Hashtable* table)
{
    // NormalizeArgs with its lower-cased copy dropped: only the conversion in place counts, and the
    // copy is made only when it could fail (keys that are not text, or that lower-casing changes
    // and so might make two of them one).
    if (table == nullptr)
        TorvicRaiseNullReference();
    if (!ConvertPlainNumbers(table))
        LowerCasedCopy(table);
}

template <TweenEngineClass C> bool TweenEngineOf<C>::StepUsesLocal(System::Collections::Hashtable* table)
{
    torvic_class_init(TorvicClassOf<DefaultValues>());
    bool local = DefaultValues::defaultUseLocal;
    // The default stays in local when the key is absent.
    TweenArguments::ReadIf(table, TweenKeys::uselocal, local);
    return local;
}

template <TweenEngineClass C>
typename TweenEngineOf<C>::Vector3 TweenEngineOf<C>::DampVector(TorvicArrayOf<Vector3>* work, float smoothing,
                                                                bool angles)
{
    // Euler angles take the angle variant, positions and scales the plain one. The casts fix one
    // four-argument signature, so both fit the same pointer.
    auto damp = angles ? static_cast<float (*)(float, float, float&, float)>(&VorunEngine::Mathf::DampAngleTowards)
                       : static_cast<float (*)(float, float, float&, float)>(&VorunEngine::Mathf::DampTowards);
    // All callers share this layout: 0 the present value, 1 the goal, 2 the velocity, 3 the
    // result. They fill 0 and 1 and must pass at least four elements.
    const Vector3 current = TorvicArrayAt(work, 0);
    const Vector3 goal = TorvicArrayAt(work, 1);
    // Passed by reference to the damping, but the array belongs to one step, so no speed carries
    // over to the next call.
    Vector3& velocity = TorvicArrayAt(work, 2);
    Vector3& result = TorvicArrayAt(work, 3);
    result.x = damp(current.x, goal.x, velocity.x, smoothing);
    result.y = damp(current.y, goal.y, velocity.y, smoothing);
    result.z = damp(current.z, goal.z, velocity.z, smoothing);
    return result;
}

template <TweenEngineClass C> void TweenEngineOf<C>::FadeStep(GameObject* target, System::Collections::Hashtable* table)
{
    if (table == nullptr)
        TorvicRaiseNullReference();
    // This writes into the caller's table. ColorStep looks at opacity only when there is no tint,
    // so a table holding both fade and tint follows the tint's alpha.
    table->set_Item(TweenKeys::opacity.Get(), table->get_Item(TweenKeys::fade.Get()));
    ColorStep(target, table);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::ColorStep(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    using VorunEngine::Color;
    // Runs again for each child with the same table, which by then has already been converted.
    CleanStepArgs(table);
    if (target == nullptr)
        TorvicRaiseNullReference();
    // Children are included unless the table says otherwise. As the same table goes down, one
    // withchildren of false stops at the target, and otherwise the whole subtree is stepped,
    // children before their parent.
    bool withChildren = true;
    ReadIf(table, TweenKeys::withchildren, withChildren);
    if (withChildren)
        ForEachChild(target->get_transform(), [&](GameObject* child) { ColorStep(child, table); });
    const float smoothing = StepSmoothing(table);
    auto* work = System::Collections::Generic::TorvicNewArrayOf<Color>(4);
    auto* renderer = ComponentOf<VorunEngine::Renderer>(target);
    auto* light = ComponentOf<VorunEngine::Light>(target);
    // A renderer wins over a light on the same object, so at most one of the two is read and
    // written.
    const bool hasRenderer = VorunEngine::Object::op_Implicit(renderer);
    const bool hasLight = !hasRenderer && VorunEngine::Object::op_Implicit(light);
    Color& current = TorvicArrayAt(work, 0);
    Color& goal = TorvicArrayAt(work, 1);
    Color& velocity = TorvicArrayAt(work, 2);
    Color& result = TorvicArrayAt(work, 3);
    if (hasRenderer)
        current = renderer->get_material()->get_color();
    else if (hasLight)
        current = light->get_color();
    // Starting the goal at the present colour means a channel that is not given has nowhere to go.
    // With only red at 1, green, blue and alpha keep their present values as goals.
    goal = current;
    // A tint replaces all four channels at once, and the single channels are then not read.
    if (!ReadIf(table, TweenKeys::tint, goal))
    {
        ReadIf(table, TweenKeys::red, goal.r);
        ReadIf(table, TweenKeys::green, goal.g);
        ReadIf(table, TweenKeys::blue, goal.b);
        ReadIf(table, TweenKeys::opacity, goal.a);
    }
    using VorunEngine::Mathf;
    result.r = Mathf::DampTowards(current.r, goal.r, velocity.r, smoothing);
    result.g = Mathf::DampTowards(current.g, goal.g, velocity.g, smoothing);
    result.b = Mathf::DampTowards(current.b, goal.b, velocity.b, smoothing);
    result.a = Mathf::DampTowards(current.a, goal.a, velocity.a, smoothing);
    // The same component that gave the present colour gets the result. A target with neither still
    // passes through here, after its children, and nothing is written to it.
    if (hasRenderer)
        renderer->get_material()->set_color(result);
    else if (hasLight)
        light->set_color(result);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::AudioStep(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    CleanStepArgs(table);
    const float smoothing = StepSmoothing(table);
    auto* work = System::Collections::Generic::TorvicNewArrayOf<Vector2>(4);
    VorunEngine::AudioSource* source =
        SourceFor(target, table, "The audio step needs an audio source on its target or under soundsource.");
    // SourceFor has already logged the error, so the step just ends.
    if (source == nullptr)
        return;
    Vector2& current = TorvicArrayAt(work, 0);
    Vector2& goal = TorvicArrayAt(work, 1);
    Vector2& velocity = TorvicArrayAt(work, 2);
    Vector2& result = TorvicArrayAt(work, 3);
    // Two separate numbers share a vector for the work array: x is the volume, y the pitch.
    current = Vector2{source->get_volume(), source->get_pitch()};
    goal = current;
    ReadIf(table, TweenKeys::loudness, goal.x);
    ReadIf(table, TweenKeys::playspeed, goal.y);
    result.x = VorunEngine::Mathf::DampAngleTowards(current.x, goal.x, velocity.x, smoothing);
    result.y = VorunEngine::Mathf::DampAngleTowards(current.y, goal.y, velocity.y, smoothing);
    source->set_volume(result.x);
    source->set_pitch(result.y);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::RotateStep(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    CleanStepArgs(table);
    Transform* own = TransformOf(target);
    // World angles before the step, kept even for a local turn, because the rigidbody branch puts
    // them back.
    const Vector3 saved = own->get_eulerAngles();
    const float smoothing = StepSmoothing(table);
    const bool local = StepUsesLocal(table);
    auto* work = System::Collections::Generic::TorvicNewArrayOf<Vector3>(4);
    // The present angles are read in the same space the result is written in below.
    TorvicArrayAt(work, 0) = local ? own->get_localEulerAngles() : own->get_eulerAngles();
    if (table->Contains(TweenKeys::orientation.Get()))
        TorvicArrayAt(work, 1) = VectorFrom(table->get_Item(TweenKeys::orientation.Get()), Vector3{}, &WorldAngles);
    const Vector3 result = DampVector(work, smoothing, true);
    if (local)
        own->set_localEulerAngles(result);
    else
        own->set_eulerAngles(result);
    auto* body = ComponentOf<VorunEngine::Rigidbody>(target);
    // The transform was set first so that a local result can be read back as world angles. It then
    // returns to where it was, and the body makes the turn itself.
    if (VorunEngine::Object::op_Inequality(body, nullptr))
    {
        const Vector3 reached = own->get_eulerAngles();
        own->set_eulerAngles(saved);
        body->MoveRotation(VorunEngine::Quaternion::Euler(reached.x, reached.y, reached.z));
    }
}

template <TweenEngineClass C>
void TweenEngineOf<C>::ScaleStep(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    CleanStepArgs(table);
    Transform* own = TransformOf(target);
    const float smoothing = StepSmoothing(table);
    auto* work = System::Collections::Generic::TorvicNewArrayOf<Vector3>(4);
    TorvicArrayAt(work, 0) = own->get_localScale();
    // The present scale is the fallback, so axes that are not given keep their size.
    TorvicArrayAt(work, 1) = GivenVector(table, TweenKeys::resize, TorvicArrayAt(work, 0), &LocalScale);
    own->set_localScale(DampVector(work, smoothing, false));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ReadStepAxes(System::Collections::Hashtable* table, Vector3& value)
{
    // Each given axis replaces its component: with (1, 2, 3) and only yaxis at 9, the value
    // becomes (1, 9, 3).
    TweenArguments::ReadIf(table, TweenKeys::xaxis, value.x);
    TweenArguments::ReadIf(table, TweenKeys::yaxis, value.y);
    TweenArguments::ReadIf(table, TweenKeys::zaxis, value.z);
}

template <TweenEngineClass C>
typename TweenEngineOf<C>::Vector3 TweenEngineOf<C>::GivenVector(System::Collections::Hashtable* table, TweenKey& key,
                                                                 Vector3 present, Vector3 (*fromTransform)(Transform*))
{
    // A value under the main key wins and the single axes are then ignored. As present is a copy,
    // changing it here leaves the caller's work array alone.
    if (!table->Contains(key.Get()))
    {
        ReadStepAxes(table, present);
        return present;
    }
    return TweenArguments::VectorFrom(table->get_Item(key.Get()), present, fromTransform);
}

template <TweenEngineClass C> void TweenEngineOf<C>::MoveStep(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    CleanStepArgs(table);
    Transform* own = TransformOf(target);
    // World position before the step. It doubles as the present value of a world move and is what
    // the rigidbody branch restores.
    const Vector3 saved = own->get_position();
    const float smoothing = StepSmoothing(table);
    const bool local = StepUsesLocal(table);
    auto* work = System::Collections::Generic::TorvicNewArrayOf<Vector3>(4);
    // Local or world is chosen once and must match the setter used for the result below.
    TorvicArrayAt(work, 0) = local ? own->get_localPosition() : saved;
    TorvicArrayAt(work, 1) = GivenVector(table, TweenKeys::location, TorvicArrayAt(work, 0), &WorldPosition);
    const Vector3 result = DampVector(work, smoothing, false);
    bool facePath = false;
    // This replaces a lookpoint the caller gave and stays in the caller's table after the step.
    if (ReadIf(table, TweenKeys::facepath, facePath) && facePath)
        table->set_Item(TweenKeys::lookpoint.Get(), Box(result));
    // Turned before the move, towards where the object is about to be.
    if (table->Contains(TweenKeys::lookpoint.Get()))
        LookStep(target, table);
    if (local)
        own->set_localPosition(result);
    else
        own->set_position(result);
    auto* body = ComponentOf<VorunEngine::Rigidbody>(target);
    // Setting the transform turned a local result into a world position, which is read back here.
    // The old position is restored so that the body covers the distance through MovePosition.
    if (VorunEngine::Object::op_Inequality(body, nullptr))
    {
        const Vector3 reached = own->get_position();
        own->set_position(saved);
        body->MovePosition(reached);
    }
}

template <TweenEngineClass C> void TweenEngineOf<C>::LookStep(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    CleanStepArgs(table);
    if (target == nullptr)
        TorvicRaiseNullReference();
    torvic_class_init(TorvicClassOf<DefaultValues>());
    // Smoothing comes from lookduration, else from 0.15 of duration, else from stepTime. A
    // duration of 2 thus counts as 0.3 before stepTimeFactor, so the object turns faster than it
    // moves.
    float smoothing = DefaultValues::stepTime;
    float given = 0.0f;
    if (ReadIf(table, TweenKeys::lookduration, given))
        smoothing = given * DefaultValues::stepTimeFactor;
    else if (ReadIf(table, TweenKeys::duration, given))
        smoothing = given * 0.15f * DefaultValues::stepTimeFactor;
    Transform* own = target->get_transform();
    // One element more than the other steps use: slot 4 holds the angles while an axis is locked.
    auto* work = System::Collections::Generic::TorvicNewArrayOf<Vector3>(5);
    const Vector3 current = own->get_eulerAngles();
    TorvicArrayAt(work, 0) = current;
    // Tested before the transform is touched, so a missing lookpoint leaves the rotation as it
    // was.
    if (!table->Contains(TweenKeys::lookpoint.Get()))
    {
        LogText(&VorunEngine::Debug::LogError, "The look step needs a lookpoint.");
        return;
    }
    System::Object* point = table->get_Item(TweenKeys::lookpoint.Get());
    if (point == nullptr)
        TorvicRaiseNullReference();
    const bool isTransform = point->klass == TorvicClassOf<Transform>();
    const bool isVector = point->klass == TorvicClassOf<Vector3>();
    Vector3 up = DefaultValues::defaultUp;
    // upvector is looked up only for a lookpoint that can be used; without one the default up
    // remains.
    if (isTransform || isVector)
        if (System::Object* given = table->get_Item(TweenKeys::upvector.Get()); given != nullptr)
            up = Read<Vector3>(given);
    // LookAt turns the object fully, only to learn the goal angles. A lookpoint of another type
    // turns nothing, and the goal read next equals the present angles.
    if (isTransform)
        own->LookAt(reinterpret_cast<Transform*>(point), up);
    else if (isVector)
        own->LookAt(Read<Vector3>(point), up);
    TorvicArrayAt(work, 1) = own->get_eulerAngles();
    // The full turn is undone first, then only the damped part of it is applied.
    own->set_eulerAngles(current);
    own->set_eulerAngles(DampVector(work, smoothing, true));
    if (!table->Contains(TweenKeys::lockaxis.Get()))
        return;
    // Only the named axis keeps its step. From (10, 20, 30) damped to (12, 26, 31), a lockaxis of
    // yaxis gives (10, 26, 30).
    Vector3& locked = TorvicArrayAt(work, 4);
    locked = own->get_eulerAngles();
    locked = LockToAxis(locked, current, Read<TorvicString*>(table->get_Item(TweenKeys::lockaxis.Get())));
    own->set_eulerAngles(locked);
}

template <TweenEngineClass C> void TweenEngineOf<C>::LateUpdate()
{
    // Cheap tests first, as this is called each frame; a tween without arguments or without a
    // lookpoint has nothing to turn towards.
    if (!isRunning || args == nullptr || !args->Contains(TweenKeys::lookpoint.Get()))
        return;
    // Only these three kinds are turned here. Travel gets its lookpoint from the caller or from
    // facepath, which PrepareTravelToward and PrepareTravelRelative turn into one.
    if (TweenArguments::SameText(kind, TweenKeys::travel) || TweenArguments::SameText(kind, TweenKeys::jitter) ||
        TweenArguments::SameText(kind, TweenKeys::kick))
        LookStep(get_gameObject(), args);
}

// Short forms: the values under their keys, in order, through Hash.
template <TweenEngineClass C>
template <class... Pairs>
System::Collections::Hashtable* TweenEngineOf<C>::ShortTable(Pairs... pairs)
{
    // Arguments alternate key and value, and this order must hold in every call.
    System::Object* const items[] = {pairs...};
    auto* array = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(sizeof...(Pairs));
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof...(Pairs)); ++i)
        TorvicArrayAt(array, i) = items[i];
    return Hash(array);
}

template <TweenEngineClass C> void TweenEngineOf<C>::FadeStep(GameObject* target, float alpha, float time)
{
    using TweenArguments::Box;
    // The alpha goes under fade, and the table form then copies it to opacity.
    FadeStep(target, ShortTable(TweenKeys::fade.Get(), Box(alpha), TweenKeys::duration.Get(), Box(time)));
}

template <TweenEngineClass C>
void TweenEngineOf<C>::ColorStep(GameObject* target, VorunEngine::Color colour, float time)
{
    using TweenArguments::Box;
    // A whole colour is given, so all four channels including alpha move towards it.
    ColorStep(target, ShortTable(TweenKeys::tint.Get(), Box(colour), TweenKeys::duration.Get(), Box(time)));
}

template <TweenEngineClass C>
void TweenEngineOf<C>::AudioStep(GameObject* target, float volume, float pitch, float time)
{
    using TweenArguments::Box;
    AudioStep(target, ShortTable(TweenKeys::loudness.Get(), Box(volume), TweenKeys::playspeed.Get(), Box(pitch),
                                 TweenKeys::duration.Get(), Box(time)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::RotateStep(GameObject* target, Vector3 angles, float time)
{
    using TweenArguments::Box;
    RotateStep(target, ShortTable(TweenKeys::orientation.Get(), Box(angles), TweenKeys::duration.Get(), Box(time)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ScaleStep(GameObject* target, Vector3 scale, float time)
{
    using TweenArguments::Box;
    ScaleStep(target, ShortTable(TweenKeys::resize.Get(), Box(scale), TweenKeys::duration.Get(), Box(time)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::MoveStep(GameObject* target, Vector3 position, float time)
{
    using TweenArguments::Box;
    MoveStep(target, ShortTable(TweenKeys::location.Get(), Box(position), TweenKeys::duration.Get(), Box(time)));
}

template <TweenEngineClass C> void TweenEngineOf<C>::LookStep(GameObject* target, Vector3 point, float time)
{
    using TweenArguments::Box;
    // The time is stored under duration and not lookduration, so LookStep uses 0.15 of it.
    LookStep(target, ShortTable(TweenKeys::lookpoint.Get(), Box(point), TweenKeys::duration.Get(), Box(time)));
}
} // namespace Managed
