/*
 * Turns a call naming a target and a table of arguments into a tween component on that target. The
 * table is the only channel to the component: whatever an entry decides must be written there
 * before Attach, which comes last. The "From" entries read the target's present value, put the
 * target at the given start at once, and store the present value as the destination, so they run
 * as ordinary "toward" tweens. Tint entries first repeat themselves on the target's children with
 * copies of the table. The short forms build a small table and call the table form of the same
 * name.
 */
#pragma once
// The entry points: each normalises the caller's table, does its own work on the copy, writes its
// kind and mode and attaches; the short forms build their table with Hash from their values in
// order. Included by TweenEngine.cpp only. Main thread.
#include "Managed/PluginScripts/TweenEngineSteps.h"

namespace Managed
{
namespace TweenArguments
{
// The default for sound, value and tint tweens whose table has no easing. It is cast to the
// class's own EaseKind, so the number has to stay in step with that enumeration.
inline constexpr int32_t kEasingCircularOut = 21;
// Forced on every kick table, replacing an easing the caller gave, unlike the default above, which
// yields to it.
inline constexpr int32_t kEasingImpulse = 32;

// Written as a value of the class's own easing enumeration.
template <class EaseKind> void AddEasingWhenAbsent(System::Collections::Hashtable* args, int32_t easing)
{
    // Only the key's presence counts: an easing entry holding null is taken as given and stays.
    if (!args->Contains(TweenKeys::easing.Get()))
        args->set_Item(TweenKeys::easing.Get(), Box(static_cast<EaseKind>(easing)));
}

// Only the table is new; keys and values are the same objects as in the source. Entries set on the
// copy therefore don't show in the source, but a change inside a shared value would show in both.
// The source's keys are distinct, so Add meets no duplicate.
inline System::Collections::Hashtable* ShallowCopy(System::Collections::Hashtable* table)
{
    System::Collections::Hashtable* copy = NewTable(table->get_Count());
    ForEachEntry(table, [&](System::Object* key, System::Object* value) { copy->Add(key, value); });
    return copy;
}

// The value under `key`, required for its class test: none raises the null reference.
inline System::Object* ClassTested(System::Collections::Hashtable* args, TweenKey& key)
{
    // A missing key and a key holding null both read as null here, so both raise. Callers can read
    // the result's klass without a further test.
    System::Object* value = args->get_Item(key.Get());
    if (value == nullptr)
        TorvicRaiseNullReference();
    return value;
}
} // namespace TweenArguments

// Overwrites a kind the caller put in the table, and a mode too when modeKey is given; with a null
// modeKey the mode entry is left as it was. The key strings double as values: JitterLocation
// stores the text of TweenKeys::jitter under kind and that of TweenKeys::location under mode.
template <TweenEngineClass C>
void TweenEngineOf<C>::Launch(GameObject* target, System::Collections::Hashtable* args, TweenKey& kindKey,
                              TweenKey* modeKey)
{
    args->set_Item(TweenKeys::kind.Get(), kindKey.Get());
    if (modeKey != nullptr)
        args->set_Item(TweenKeys::mode.Get(), modeKey->Get());
    // Has to follow the writes above: the component adopts this table when it is added, so entries
    // written later could come too late for it.
    Attach(target, args);
}

// Lets a caller give another object's Transform where a vector would do. The values go under
// location, orientation and, if asked, resize, whichever key held the Transform: TravelTo with a
// Transform under location gains that object's angles and scale in its table as well. A missing
// key changes nothing; a key holding null raises the null reference.
template <TweenEngineClass C>
void TweenEngineOf<C>::CopyTransform(System::Collections::Hashtable* args, TweenKey& key, bool withScale)
{
    using namespace TweenArguments;
    if (!args->Contains(key.Get()))
        return;
    System::Object* value = ClassTested(args, key);
    // An exact class comparison. Anything else, such as a boxed Vector3, stays in the table
    // untouched.
    if (value->klass != TorvicClassOf<Transform>())
        return;
    // Taken out before the writes below, because one of them may replace the very entry that holds
    // the Transform, as location does for TravelTo and orientation for TurnTo.
    auto* other = reinterpret_cast<Transform*>(value);
    // Position and angles are copied in world space, the scale in local space.
    args->set_Item(TweenKeys::location.Get(), Box(other->get_position()));
    args->set_Item(TweenKeys::orientation.Get(), Box(other->get_eulerAngles()));
    if (withScale)
        args->set_Item(TweenKeys::resize.Get(), Box(other->get_localScale()));
}

// Table forms of the entry points without own work.
#define VORUN_TWEEN_PLAIN_ENTRY(Name, KindKey, ModeKey)                                                                \
    template <TweenEngineClass C>                                                                                      \
    void TweenEngineOf<C>::Name(GameObject* target, System::Collections::Hashtable* table)                             \
    {                                                                                                                  \
        Launch(target, NormalizeArgs(table), TweenKeys::KindKey, &TweenKeys::ModeKey);                                 \
    }
// Each use defines the table form of one entry; its short form comes from the macro further down.
// These entries add no easing of their own, so a table without one reaches Attach without one.
VORUN_TWEEN_PLAIN_ENTRY(TravelAdditive, travel, additive)
VORUN_TWEEN_PLAIN_ENTRY(TravelRelative, travel, relative)
VORUN_TWEEN_PLAIN_ENTRY(ResizeAdditive, resize, additive)
VORUN_TWEEN_PLAIN_ENTRY(ResizeRelative, resize, relative)
VORUN_TWEEN_PLAIN_ENTRY(TurnAdditive, turn, additive)
VORUN_TWEEN_PLAIN_ENTRY(TurnRelative, turn, relative)
VORUN_TWEEN_PLAIN_ENTRY(JitterLocation, jitter, location)
VORUN_TWEEN_PLAIN_ENTRY(JitterResize, jitter, resize)
VORUN_TWEEN_PLAIN_ENTRY(JitterOrientation, jitter, orientation)
#undef VORUN_TWEEN_PLAIN_ENTRY

// Kick tweens compute their own impulse: easing 32 binds no curve.
#define VORUN_TWEEN_KICK_ENTRY(Name, ModeKey)                                                                          \
    template <TweenEngineClass C>                                                                                      \
    void TweenEngineOf<C>::Name(GameObject* target, System::Collections::Hashtable* table)                             \
    {                                                                                                                  \
        System::Collections::Hashtable* args = NormalizeArgs(table);                                                   \
        args->set_Item(TweenKeys::kind.Get(), TweenKeys::kick.Get());                                                  \
        args->set_Item(TweenKeys::mode.Get(), TweenKeys::ModeKey.Get());                                               \
        args->set_Item(TweenKeys::easing.Get(),                                                                        \
                       TweenArguments::Box(static_cast<EaseKind>(TweenArguments::kEasingImpulse)));                    \
        Attach(target, args);                                                                                          \
    }
VORUN_TWEEN_KICK_ENTRY(KickLocation, location)
VORUN_TWEEN_KICK_ENTRY(KickOrientation, orientation)
VORUN_TWEEN_KICK_ENTRY(KickResize, resize)
#undef VORUN_TWEEN_KICK_ENTRY

// The Transform copy: values read now, so later moves of the other object change nothing.
#define VORUN_TWEEN_COPY_ENTRY(Name, CopyKey, KindKey)                                                                 \
    template <TweenEngineClass C>                                                                                      \
    void TweenEngineOf<C>::Name(GameObject* target, System::Collections::Hashtable* table)                             \
    {                                                                                                                  \
        System::Collections::Hashtable* args = NormalizeArgs(table);                                                   \
        CopyTransform(args, TweenKeys::CopyKey, true);                                                                 \
        Launch(target, args, TweenKeys::KindKey, &TweenKeys::toward);                                                  \
    }
VORUN_TWEEN_COPY_ENTRY(TravelTo, location, travel)
VORUN_TWEEN_COPY_ENTRY(ResizeTo, resize, resize)
VORUN_TWEEN_COPY_ENTRY(TurnTo, orientation, turn)
#undef VORUN_TWEEN_COPY_ENTRY

template <TweenEngineClass C> void TweenEngineOf<C>::FaceTo(GameObject* target, System::Collections::Hashtable* table)
{
    System::Collections::Hashtable* args = NormalizeArgs(table);
    // The Transform stays under lookpoint: the face preparation reads it when the run starts.
    CopyTransform(args, TweenKeys::lookpoint, false);
    // With a Transform given, the table now carries its location and orientation beside the
    // Transform itself, but no resize.
    Launch(target, args, TweenKeys::face, &TweenKeys::toward);
}

template <TweenEngineClass C> void TweenEngineOf<C>::SoundTo(GameObject* target, System::Collections::Hashtable* table)
{
    System::Collections::Hashtable* args = NormalizeArgs(table);
    // Added before Launch, since Launch attaches and the default must already be in the table.
    TweenArguments::AddEasingWhenAbsent<EaseKind>(args, TweenArguments::kEasingCircularOut);
    Launch(target, args, TweenKeys::sound, &TweenKeys::toward);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::SoundOneShot(GameObject* target, System::Collections::Hashtable* table)
{
    // The null mode key means that no mode is written: the kind alone describes a one-shot.
    Launch(target, NormalizeArgs(table), TweenKeys::oneshot, nullptr);
}

// The class of startvalue alone picks the mode; the class of toward isn't looked at here. A boxed
// 0.5f gives scalar and a boxed Vector3 gives vectorthree, while a boxed integer matches nothing.
// Both failures log an error and return before Attach, so no component is added and nothing is
// raised.
template <TweenEngineClass C>
void TweenEngineOf<C>::AnimateValue(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    System::Collections::Hashtable* args = NormalizeArgs(table);
    // Tests presence only. A startvalue key holding null passes here and is caught below, where
    // its null type matches no mode.
    if (!args->Contains(TweenKeys::onstep.Get()) || !args->Contains(TweenKeys::startvalue.Get()) ||
        !args->Contains(TweenKeys::toward.Get()))
    {
        LogText(&VorunEngine::Debug::LogError, "A value tween needs onstep, startvalue and toward; none was started.");
        return;
    }
    System::Object* start = args->get_Item(TweenKeys::startvalue.Get());
    const TorvicClass* type = start != nullptr ? start->klass : nullptr;
    TweenKey* modeKey = nullptr;
    if (type == TorvicClassOf<Vector2>())
        modeKey = &TweenKeys::vectortwo;
    else if (type == TorvicClassOf<Vector3>())
        modeKey = &TweenKeys::vectorthree;
    else if (type == TorvicClassOf<VorunEngine::Rect>())
        modeKey = &TweenKeys::rectangle;
    else if (type == TorvicClassOf<float>())
        modeKey = &TweenKeys::scalar;
    else if (type == TorvicClassOf<VorunEngine::Color>())
        modeKey = &TweenKeys::tint;
    args->set_Item(TweenKeys::kind.Get(), TweenKeys::freevalue.Get());
    if (modeKey == nullptr)
    {
        LogText(&VorunEngine::Debug::LogError, "A value tween's startvalue must be a float, Vector2, Vector3, Color "
                                               "or Rect; none was started.");
        return;
    }
    args->set_Item(TweenKeys::mode.Get(), modeKey->Get());
    AddEasingWhenAbsent<EaseKind>(args, kEasingCircularOut);
    Attach(target, args);
}

// The function passed in is the calling entry itself, so each child's launch comes back here for
// that child's own children, and the tween spreads down the hierarchy. It stops at an object
// without children or where withchildren reads false.
template <TweenEngineClass C>
void TweenEngineOf<C>::LaunchOnChildren(GameObject* target, System::Collections::Hashtable* args,
                                        void (*launch)(GameObject*, System::Collections::Hashtable*))
{
    using namespace TweenArguments;
    // Children are included unless the table says otherwise: ReadIf leaves this value alone when
    // the key is absent.
    bool withChildren = true;
    ReadIf(args, TweenKeys::withchildren, withChildren);
    if (!withChildren)
        return;
    // Comes after the withchildren test, so a null target raises here only when children are
    // wanted.
    if (target == nullptr)
        TorvicRaiseNullReference();
    ForEachChild(target->get_transform(),
                 [&](GameObject* child)
                 {
                     // A fresh copy for each child keeps the childcopy mark out of the parent's
                     // table, which the caller goes on to launch with.
                     System::Collections::Hashtable* copy = ShallowCopy(args);
                     copy->set_Item(TweenKeys::childcopy.Get(), Box(true));
                     launch(child, copy);
                 });
}

template <TweenEngineClass C> void TweenEngineOf<C>::TintTo(GameObject* target, System::Collections::Hashtable* table)
{
    System::Collections::Hashtable* args = NormalizeArgs(table);
    // Runs before the parent's easing, kind and mode are written, so the children start from the
    // normalised arguments and add those entries themselves. The cast names the table overload, as
    // TintTo also has a colour-and-seconds form.
    LaunchOnChildren(target, args, static_cast<void (*)(GameObject*, System::Collections::Hashtable*)>(&TintTo));
    TweenArguments::AddEasingWhenAbsent<EaseKind>(args, TweenArguments::kEasingCircularOut);
    Launch(target, args, TweenKeys::tint, &TweenKeys::toward);
}

// Besides the colour, reports where it came from: at most one of renderer and light comes back
// non-null, and the renderer wins when the target has both. With neither, both are null and the
// colour is black with zero opacity.
template <TweenEngineClass C>
VorunEngine::Color TweenEngineOf<C>::PresentColor(GameObject* target, VorunEngine::Renderer*& renderer,
                                                  VorunEngine::Light*& light)
{
    using namespace TweenArguments;
    renderer = ComponentOf<VorunEngine::Renderer>(target);
    // op_Implicit is the engine's own validity test and can fail for a pointer that isn't null.
    // Turning that case into nullptr lets this method and its callers use plain pointer tests
    // afterwards.
    if (!VorunEngine::Object::op_Implicit(renderer))
        renderer = nullptr;
    light = renderer == nullptr ? ComponentOf<VorunEngine::Light>(target) : nullptr;
    if (!VorunEngine::Object::op_Implicit(light))
        light = nullptr;
    if (renderer != nullptr)
        return renderer->get_material()->get_color();
    if (light != nullptr)
        return light->get_color();
    return VorunEngine::Color{0.0f, 0.0f, 0.0f, 0.0f};
}

// The given colour is applied now and the present one becomes the destination. With a white
// material and only red = 0 in the table, start is (0, 1, 1, 1); the material takes it at once,
// tint is stored as (1, 1, 1, 1), and the tween brings red back to 1.
template <TweenEngineClass C> void TweenEngineOf<C>::TintFrom(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    System::Collections::Hashtable* args = NormalizeArgs(table);
    // Must come before tint is overwritten below: the children need the caller's start colour, and
    // each then reads its own present colour as its destination. Later, they would receive the
    // parent's present colour as their start.
    LaunchOnChildren(target, args, static_cast<void (*)(GameObject*, System::Collections::Hashtable*)>(&TintFrom));
    AddEasingWhenAbsent<EaseKind>(args, kEasingCircularOut);
    VorunEngine::Renderer* renderer = nullptr;
    VorunEngine::Light* light = nullptr;
    const VorunEngine::Color present = PresentColor(target, renderer, light);
    VorunEngine::Color start = present;
    // A whole colour under tint wins; the separate channels are read only without it, and a
    // channel left out keeps its present value.
    if (!ReadIf(args, TweenKeys::tint, start))
    {
        ReadIf(args, TweenKeys::red, start.r);
        ReadIf(args, TweenKeys::green, start.g);
        ReadIf(args, TweenKeys::blue, start.b);
        ReadIf(args, TweenKeys::opacity, start.a);
    }
    // An opacity under magnitude, or failing that under fade, replaces the start's alpha however
    // the rest was given. The key read is then removed, because it described the start, while the
    // table from here on describes the destination.
    if (ReadIf(args, TweenKeys::magnitude, start.a))
        args->Remove(TweenKeys::magnitude.Get());
    else if (ReadIf(args, TweenKeys::fade, start.a))
        args->Remove(TweenKeys::fade.Get());
    // Writes to the same source PresentColor read from. With neither a renderer nor a light
    // nothing is set, though the tween is still launched.
    if (renderer != nullptr)
        renderer->get_material()->set_color(start);
    else if (light != nullptr)
        light->set_color(start);
    args->set_Item(TweenKeys::tint.Get(), Box(present));
    Launch(target, args, TweenKeys::tint, &TweenKeys::toward);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::FadeToLevel(GameObject* target, System::Collections::Hashtable* table)
{
    // A fade is a tint whose table holds an opacity instead of a colour; the short form stores its
    // level under fade. Children are therefore included here too.
    TintTo(target, table);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::FadeFromLevel(GameObject* target, System::Collections::Hashtable* table)
{
    // TintFrom reads the level as the starting opacity: a level of 0 on a target at opacity 1
    // makes it transparent at once and brings it back to 1.
    TintFrom(target, table);
}

template <TweenEngineClass C> void TweenEngineOf<C>::Prime(GameObject* target)
{
    // Launches a real tween through the short form, with a zero magnitude and a duration of zero,
    // so the target gets a component without being moved.
    TravelRelative(target, Vector3{0.0f, 0.0f, 0.0f}, 0.0f);
}

// Swaps start and destination. A source at volume 0.8 and pitch 1 with loudness = 0 in the table
// drops to volume 0 at once, and the table then holds loudness 0.8 and playspeed 1. The pitch, not
// given, starts and ends at 1.
template <TweenEngineClass C>
void TweenEngineOf<C>::SoundFrom(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    System::Collections::Hashtable* args = NormalizeArgs(table);
    VorunEngine::AudioSource* source = SourceFor(
        target, args, "A sound tween needs an audio source on its target or under soundsource; none was started.");
    // Returns before any change, so neither a source nor a component is touched.
    if (source == nullptr)
        return;
    const float volume = source->get_volume();
    const float pitch = source->get_pitch();
    // Starting from the present values means an omitted key leaves that property where it is.
    float startVolume = volume;
    float startPitch = pitch;
    ReadIf(args, TweenKeys::loudness, startVolume);
    ReadIf(args, TweenKeys::playspeed, startPitch);
    source->set_volume(startVolume);
    source->set_pitch(startPitch);
    args->set_Item(TweenKeys::loudness.Get(), Box(volume));
    args->set_Item(TweenKeys::playspeed.Get(), Box(pitch));
    AddEasingWhenAbsent<EaseKind>(args, kEasingCircularOut);
    Launch(target, args, TweenKeys::sound, &TweenKeys::toward);
}

// Launched as a turn, not a face tween: the target looks at the point immediately, and what
// remains is a turn back to the angles it had before.
template <TweenEngineClass C> void TweenEngineOf<C>::FaceFrom(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    System::Collections::Hashtable* args = NormalizeArgs(table);
    Transform* own = TransformOf(target);
    const Vector3 before = own->get_eulerAngles();
    System::Object* point = args->get_Item(TweenKeys::lookpoint.Get());
    // A missing lookpoint raises before the target is turned. A value that is neither a Transform
    // nor a Vector3 only skips the look, so the turn starts from the present angles.
    if (point == nullptr)
        TorvicRaiseNullReference();
    const bool isTransform = point->klass == TorvicClassOf<Transform>();
    if (isTransform || point->klass == TorvicClassOf<Vector3>())
    {
        // The class initialiser has to have run before the static defaultUp is read on the next
        // line. An upvector in the table then takes its place.
        torvic_class_init(TorvicClassOf<DefaultValues>());
        Vector3 up = DefaultValues::defaultUp;
        if (System::Object* given = args->get_Item(TweenKeys::upvector.Get()); given != nullptr)
            up = Read<Vector3>(given);
        if (isTransform)
            own->LookAt(reinterpret_cast<Transform*>(point), up);
        else
            own->LookAt(Read<Vector3>(point), up);
    }
    // Works on the result of the look and needs the earlier angles as well, which is why they were
    // read before LookAt changed them.
    if (args->Contains(TweenKeys::lockaxis.Get()))
        own->set_eulerAngles(
            LockToAxis(own->get_eulerAngles(), before, Read<TorvicString*>(args->get_Item(TweenKeys::lockaxis.Get()))));
    args->set_Item(TweenKeys::orientation.Get(), Box(before));
    Launch(target, args, TweenKeys::turn, &TweenKeys::toward);
}

// Puts the target at the start and sends it back to where it was. With waypoints, the first one is
// the start and the present position closes the path; otherwise location gives the start. A target
// at (5, 0, 0) with location (1, 0, 0) jumps to x = 1, location is rewritten to (5, 0, 0), and the
// tween runs from 1 to 5.
template <TweenEngineClass C>
void TweenEngineOf<C>::TravelFrom(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    System::Collections::Hashtable* args = NormalizeArgs(table);
    Transform* own = TransformOf(target);
    const bool local = StepUsesLocal(args);
    auto place = [&](Vector3 position)
    {
        if (local)
            own->set_localPosition(position);
        else
            own->set_position(position);
    };
    if (args->Contains(TweenKeys::waypoints.Get()))
    {
        System::Object* given = ClassTested(args, TweenKeys::waypoints);
        TorvicArrayOf<Vector3>* points = WaypointArray(given);
        const int32_t count = TorvicArrayLength(points);
        // An empty path has no first or last point to read, so it raises before the target is
        // moved.
        if (count == 0)
            TorvicThrow(TorvicClassOf<System::IndexOutOfRangeException>(), nullptr);
        // The present position is appended only when the path doesn't already end there. For a
        // target at (5, 0, 0) and points (0, 0, 0), (2, 0, 0), the new array has three points and
        // ends at (5, 0, 0); a path ending at (5, 0, 0) is used as given.
        if (Vector3::op_Inequality(TorvicArrayAt(points, count - 1), own->get_position()))
        {
            // Arrays have a fixed length, so one more point needs a new array. The caller's array
            // keeps its contents.
            auto* longer = System::Collections::Generic::TorvicNewArrayOf<Vector3>(count + 1);
            for (int32_t i = 0; i < count; ++i)
                TorvicArrayAt(longer, i) = TorvicArrayAt(points, i);
            TorvicArrayAt(longer, count) = local ? own->get_localPosition() : own->get_position();
            points = longer;
        }
        // Must follow the append above: once the target stands on the first point, its former
        // position can no longer be read.
        place(TorvicArrayAt(points, 0));
        args->set_Item(TweenKeys::waypoints.Get(), reinterpret_cast<System::Object*>(points));
    }
    else
    {
        // Read before place moves the target, in the same space that place writes to.
        const Vector3 before = local ? own->get_localPosition() : own->get_position();
        place(GivenVector(args, TweenKeys::location, before, &WorldPosition));
        args->set_Item(TweenKeys::location.Get(), Box(before));
    }
    Launch(target, args, TweenKeys::travel, &TweenKeys::toward);
}

// Scale is read and written in local space throughout, so there is no choice of space here. A
// target at scale 1 given resize 0 shrinks at once and grows back to 1.
template <TweenEngineClass C>
void TweenEngineOf<C>::ResizeFrom(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    System::Collections::Hashtable* args = NormalizeArgs(table);
    Transform* own = TransformOf(target);
    const Vector3 before = own->get_localScale();
    own->set_localScale(GivenVector(args, TweenKeys::resize, before, &LocalScale));
    args->set_Item(TweenKeys::resize.Get(), Box(before));
    Launch(target, args, TweenKeys::resize, &TweenKeys::toward);
}

template <TweenEngineClass C> void TweenEngineOf<C>::TurnFrom(GameObject* target, System::Collections::Hashtable* table)
{
    using namespace TweenArguments;
    System::Collections::Hashtable* args = NormalizeArgs(table);
    Transform* own = TransformOf(target);
    const bool local = StepUsesLocal(args);
    // The angles are read in the space they are later set in, so the destination stored under
    // orientation belongs to the space that StepUsesLocal chose.
    const Vector3 before = local ? own->get_localEulerAngles() : own->get_eulerAngles();
    const Vector3 start = GivenVector(args, TweenKeys::orientation, before, &WorldAngles);
    if (local)
        own->set_localEulerAngles(start);
    else
        own->set_eulerAngles(start);
    args->set_Item(TweenKeys::orientation.Get(), Box(before));
    Launch(target, args, TweenKeys::turn, &TweenKeys::toward);
}

// Short forms: (target, vector or colour, seconds) under the entry's two keys.
#define VORUN_TWEEN_SHORT_ENTRY(Name, Value, FirstKey)                                                                 \
    template <TweenEngineClass C> void TweenEngineOf<C>::Name(GameObject* target, Value value, float seconds)          \
    {                                                                                                                  \
        using TweenArguments::Box;                                                                                     \
        Name(target, ShortTable(TweenKeys::FirstKey.Get(), Box(value), TweenKeys::duration.Get(), Box(seconds)));      \
    }
// Each use adds a three-argument overload that calls the table form of the same name, so these
// calls are normalised like the others. TravelTo(target, (1, 2, 3), 2) becomes a table with
// location (1, 2, 3) and duration 2. The additive, relative, jitter and kick forms store their
// vector under magnitude.
VORUN_TWEEN_SHORT_ENTRY(TintTo, VorunEngine::Color, tint)
VORUN_TWEEN_SHORT_ENTRY(TintFrom, VorunEngine::Color, tint)
VORUN_TWEEN_SHORT_ENTRY(FadeToLevel, float, fade)
VORUN_TWEEN_SHORT_ENTRY(FadeFromLevel, float, fade)
VORUN_TWEEN_SHORT_ENTRY(FaceTo, Vector3, lookpoint)
VORUN_TWEEN_SHORT_ENTRY(FaceFrom, Vector3, lookpoint)
VORUN_TWEEN_SHORT_ENTRY(TravelTo, Vector3, location)
VORUN_TWEEN_SHORT_ENTRY(TravelFrom, Vector3, location)
VORUN_TWEEN_SHORT_ENTRY(TravelAdditive, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(TravelRelative, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(ResizeTo, Vector3, resize)
VORUN_TWEEN_SHORT_ENTRY(ResizeFrom, Vector3, resize)
VORUN_TWEEN_SHORT_ENTRY(ResizeAdditive, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(ResizeRelative, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(TurnTo, Vector3, orientation)
VORUN_TWEEN_SHORT_ENTRY(TurnFrom, Vector3, orientation)
VORUN_TWEEN_SHORT_ENTRY(TurnAdditive, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(TurnRelative, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(JitterLocation, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(JitterResize, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(JitterOrientation, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(KickLocation, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(KickOrientation, Vector3, magnitude)
VORUN_TWEEN_SHORT_ENTRY(KickResize, Vector3, magnitude)
#undef VORUN_TWEEN_SHORT_ENTRY

// A one-shot's length is its clip's: the seconds are a start delay.
template <TweenEngineClass C>
void TweenEngineOf<C>::SoundOneShot(GameObject* target, VorunEngine::AudioClip* clip, float delay)
{
    // The clip is already an object and goes in by a cast; only the float needs boxing.
    SoundOneShot(target, ShortTable(TweenKeys::soundclip.Get(), reinterpret_cast<System::Object*>(clip),
                                    TweenKeys::startdelay.Get(), TweenArguments::Box(delay)));
}

template <TweenEngineClass C>
void TweenEngineOf<C>::SoundTo(GameObject* target, float volume, float pitch, float seconds)
{
    using TweenArguments::Box;
    // Volume and pitch are destinations here, reached after the given seconds.
    SoundTo(target, ShortTable(TweenKeys::loudness.Get(), Box(volume), TweenKeys::playspeed.Get(), Box(pitch),
                               TweenKeys::duration.Get(), Box(seconds)));
}

template <TweenEngineClass C>
void TweenEngineOf<C>::SoundFrom(GameObject* target, float volume, float pitch, float seconds)
{
    using TweenArguments::Box;
    // The same keys as SoundTo, but the table form reads them as the start; the destinations are
    // the source's present volume and pitch.
    SoundFrom(target, ShortTable(TweenKeys::loudness.Get(), Box(volume), TweenKeys::playspeed.Get(), Box(pitch),
                                 TweenKeys::duration.Get(), Box(seconds)));
}
} // namespace Managed
