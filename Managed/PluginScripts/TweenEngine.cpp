// The two tween classes and their nested types, described from one implementation.
#include "Managed/PluginScripts/TweenEngine.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/TweenEngineApply.h"
#include "Managed/PluginScripts/TweenEngineArguments.h"
#include "Managed/PluginScripts/TweenEngineEasing.h"
#include "Managed/PluginScripts/TweenEnginePaths.h"
#include "Managed/PluginScripts/TweenEngineScreenFade.h"
#include "Managed/PluginScripts/TweenEngineTargets.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed
{
// Runs as the static constructor that DescribeDefaultValues registers. The statics belong to each
// instantiation, so the App and the Plugin class have defaults of their own and changing one set
// leaves the other alone.
template <TweenEngineClass C> void TweenEngineOf<C>::DefaultValues::InitializeStatics()
{
    defaultDuration = 1.0f;
    defaultDelay = 0.0f;
    defaultColorProperty = 0;
    // Kept as a number, not as the enum, because easing is used as an index by CurveMethodOf.
    // SineInOut stands at 16, counting from 0, in the curve table and in the list of names further
    // down.
    defaultEasing = static_cast<int32_t>(EaseKind::SineInOut);
    defaultUseLocal = false;
    defaultSpace = static_cast<int32_t>(VorunEngine::Space::Self);
    drawColor = VorunEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Factor and step are two separate numbers that happen to start equal. Nothing here derives
    // one from the other, so changing the factor leaves stepTime at 0.05.
    stepTimeFactor = 0.05f;
    stepTime = 0.05f;
    // The field exists in a class with the screen fade alone. In a template, the branch not taken
    // is not instantiated, so the other class compiles without the member. A plain if would not.
    if constexpr (kHasScreenFade)
        screenFadeDepth = 999999;
    lookAhead = 0.05f;
    defaultUseRealTime = false;
    // The positive Y axis is up.
    defaultUp = Vector3{0.0f, 1.0f, 0.0f};
}

// Creates the empty list before other code of the class can use it, as it is registered as the
// class's static constructor. Each of the two tween classes gets a separate registry, so tweens of
// one are not listed in the other. The other described statics, kindTable and screenFadeObject,
// are not assigned here.
template <TweenEngineClass C> void TweenEngineOf<C>::InitializeStatics()
{
    registry = System::Collections::Generic::List<System::Collections::Hashtable*>::New();
}

// Keeps the reference to the caller's table, not a copy, so later changes to that table show
// through args. The base part is constructed first. A null table is stored as it is.
template <TweenEngineClass C> void TweenEngineOf<C>::Construct(System::Collections::Hashtable* table)
{
    VorunEngine::MonoBehaviour::Construct();
    args = table;
}

// Turns an easing number into the runtime's description of the matching static curve. BindEasing
// needs that description, not a C++ function pointer, because it stores it in a managed delegate.
template <TweenEngineClass C> const TorvicMethod* TweenEngineOf<C>::CurveMethodOf(int32_t easingNumber)
{
    // Valid numbers run from 0 to 31, as kCurveCount is 32. Number 32, Impulse, has no curve of
    // this kind and gives null like any number outside the range, which also keeps the array
    // access below within bounds.
    if (easingNumber < 0 || easingNumber >= kCurveCount)
        return nullptr;
    // The position is the easing number, so the order must follow EaseKind: 0 is linear, 1 spring,
    // 2 to 4 the quadratic three, 16 SineInOut, 31 ElasticInOut. A surplus entry does not compile,
    // but a missing one is silently filled with null at the end, and an entry in the wrong place
    // selects another curve without an error.
    const TorvicMethod* const methods[kCurveCount] = {
        TorvicMethodOf<&CurveLinear>(),         TorvicMethodOf<&CurveSpring>(),
        TorvicMethodOf<&CurveQuadraticIn>(),    TorvicMethodOf<&CurveQuadraticOut>(),
        TorvicMethodOf<&CurveQuadraticInOut>(), TorvicMethodOf<&CurveCubicIn>(),
        TorvicMethodOf<&CurveCubicOut>(),       TorvicMethodOf<&CurveCubicInOut>(),
        TorvicMethodOf<&CurveQuarticIn>(),      TorvicMethodOf<&CurveQuarticOut>(),
        TorvicMethodOf<&CurveQuarticInOut>(),   TorvicMethodOf<&CurveQuinticIn>(),
        TorvicMethodOf<&CurveQuinticOut>(),     TorvicMethodOf<&CurveQuinticInOut>(),
        TorvicMethodOf<&CurveSineIn>(),         TorvicMethodOf<&CurveSineOut>(),
        TorvicMethodOf<&CurveSineInOut>(),      TorvicMethodOf<&CurveExponentialIn>(),
        TorvicMethodOf<&CurveExponentialOut>(), TorvicMethodOf<&CurveExponentialInOut>(),
        TorvicMethodOf<&CurveCircularIn>(),     TorvicMethodOf<&CurveCircularOut>(),
        TorvicMethodOf<&CurveCircularInOut>(),  TorvicMethodOf<&CurveBounceIn>(),
        TorvicMethodOf<&CurveBounceOut>(),      TorvicMethodOf<&CurveBounceInOut>(),
        TorvicMethodOf<&CurveBackIn>(),         TorvicMethodOf<&CurveBackOut>(),
        TorvicMethodOf<&CurveBackInOut>(),      TorvicMethodOf<&CurveElasticIn>(),
        TorvicMethodOf<&CurveElasticOut>(),     TorvicMethodOf<&CurveElasticInOut>(),
    };
    return methods[easingNumber];
}

// Sets easeFunction from the number in easing. One delegate is made for each curve of a class on
// first demand and then shared by the tweens that choose it, so starting many tweens does not
// allocate a delegate for each.
template <TweenEngineClass C> void TweenEngineOf<C>::BindEasing()
{
    const TorvicMethod* method = CurveMethodOf(easing);
    // A number without a curve leaves easeFunction as it was; it is not reset. With easing 32
    // (Impulse) the method returns here. The test also has to come before SharedCurve, which is
    // thereby asked just for numbers from 0 to 31.
    if (method == nullptr)
        return;
    // A reference to the slot, not a copy of the pointer, so that the assignment to shared below
    // fills the cache for the next tween.
    EaseCurve*& shared = SharedCurve(easing);
    if (shared == nullptr)
    {
        auto* curve = reinterpret_cast<EaseCurve*>(torvic_object_new(TorvicClassOf<EaseCurve>()));
        // A failed allocation becomes a managed exception. The slot is still null at this point,
        // so a later call tries again.
        if (curve == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        // The method is all that is filled in here: no target object is written, as the curves
        // take none. That is what allows a single delegate to serve different tweens.
        curve->method = method;
        // Published after the method is set, so that the slot does not hold a delegate without a
        // method.
        shared = curve;
    }
    // Reached with a new or a cached delegate alike. A second tween with easing 16 gets the very
    // object that the first one caused to be made.
    easeFunction = shared;
}

// Generates the code of the App class here. An explicit instantiation covers the members whose
// definitions are visible at this point, so it has to stay below the definitions above and after
// the headers that hold the rest; a member defined further down would be left out.
template struct TweenEngineOf<TweenEngineClass::App>;
// The same for the Plugin class, from the same templates. A change to a member therefore changes
// both classes, unless it is guarded by a constant such as kHasScreenFade.
template struct TweenEngineOf<TweenEngineClass::Plugin>;

namespace
{
// Gives the runtime the fields by name. Each string has to be kept in step with its member by
// hand: the compiler checks the member pointer but not the text, so a renamed member needs its
// string changed too if the names are to agree.
template <class Engine, class Builder> void DescribeTweenEngineFields(Builder& c)
{
    c.Field("tweenId", &Engine::tweenId);
    c.Field("kind", &Engine::kind);
    c.Field("mode", &Engine::mode);
    // Described with the member's own type, an integer, although the managed enum EaseKind names
    // its values.
    c.Field("easing", &Engine::easing);
    c.Field("duration", &Engine::duration);
    c.Field("startDelay", &Engine::startDelay);
    c.Field("loopMode", &Engine::loopMode);
    c.Field("isRunning", &Engine::isRunning);
    c.Field("isPaused", &Engine::isPaused);
    c.Field("label", &Engine::label);
    c.Field("elapsed", &Engine::elapsed);
    c.Field("progress", &Engine::progress);
    c.Field("delayStartedAt", &Engine::delayStartedAt);
    c.Field("useLocal", &Engine::useLocal);
    c.Field("isLooping", &Engine::isLooping);
    c.Field("isReversed", &Engine::isReversed);
    c.Field("resumeAfterPause", &Engine::resumeAfterPause);
    c.Field("usesRigidbody", &Engine::usesRigidbody);
    // The table that the second constructor stores.
    c.Field("args", &Engine::args);
    c.Field("space", &Engine::space);
    // Holds the delegate that BindEasing shares between tweens, so it must not be altered through
    // one of them.
    c.Field("easeFunction", &Engine::easeFunction);
    c.Field("applyFunction", &Engine::applyFunction);
    c.Field("soundSource", &Engine::soundSource);
    c.Field("points3", &Engine::points3);
    c.Field("points2", &Engine::points2);
    c.Field("colorSets", &Engine::colorSets);
    c.Field("scalars", &Engine::scalars);
    c.Field("rectSet", &Engine::rectSet);
    c.Field("pathSpline", &Engine::pathSpline);
    c.Field("stepStart", &Engine::stepStart);
    c.Field("stepEnd", &Engine::stepEnd);
    c.Field("colorProperty", &Engine::colorProperty);
    c.Field("lastRealTime", &Engine::lastRealTime);
    c.Field("useRealTime", &Engine::useRealTime);
    c.Field("ownTransform", &Engine::ownTransform);
    // Static fields are registered by another call, because they have one storage for the class
    // and not an offset in each instance.
    c.StaticField("registry", &Engine::registry);
    // The same condition guards the registration of the screen fade's methods and its default
    // depth, so the class without the fade shows no trace of it to the runtime.
    if constexpr (Engine::kHasScreenFade)
        c.StaticField("screenFadeObject", &Engine::screenFadeObject);
    c.StaticField("kindTable", &Engine::kindTable);
}

// Registers the methods that run a tween. The function is a template argument, so its parameters
// and result come from its C++ type, and just the name and the access are written by hand. Entries
// without a flag use the builder's default access; the inner steps are marked private.
template <class Engine, class Builder> void DescribeTweenEngineMethods(Builder& c)
{
    using Vector3 = VorunEngine::Vector3;
    using Transform = VorunEngine::Transform;
    using GameObject = VorunEngine::GameObject;
    using Points = TorvicArrayOf<Vector3>*;
    using Transforms = TorvicArrayOf<Transform*>*;
    // Ties the creation of the registry to the class's static construction. Without this entry the
    // runtime would know of no static constructor, and InitializeStatics would not run on its
    // behalf.
    c.template StaticConstructor<&Engine::InitializeStatics>();
    // Construct is overloaded, so the cast picks the form: this one takes no arguments, the next
    // one the table.
    c.template Constructor<static_cast<void (Engine::*)()>(&Engine::Construct)>();
    c.template Constructor<static_cast<void (Engine::*)(System::Collections::Hashtable*)>(&Engine::Construct)>();
    c.template Method<&Engine::Hash>("Hash");
    c.template Method<&Engine::NormalizeArgs>("NormalizeArgs");
    c.template Method<&Engine::Attach>("Attach");
    c.template Method<&Engine::NewTweenId>("NewTweenId", kTorvicMethodPrivate);
    c.template Method<&Engine::Awake>("Awake", kTorvicMethodPrivate);
    c.template Method<&Engine::AdoptArgs>("AdoptArgs", kTorvicMethodPrivate);
    c.template Method<&Engine::BindEasing>("BindEasing", kTorvicMethodPrivate);
    c.template Method<&Engine::Start>("Start", kTorvicMethodPrivate);
    c.template Method<&Engine::WaitOutDelay>("WaitOutDelay", kTorvicMethodPrivate);
    c.template Method<&Engine::RestartAfterDelay>("RestartAfterDelay", kTorvicMethodPrivate);
    c.template Method<&Engine::BeginRun>("BeginRun", kTorvicMethodPrivate);
    c.template Method<&Engine::ResolveConflicts>("ResolveConflicts", kTorvicMethodPrivate);
    c.template Method<&Engine::Update>("Update", kTorvicMethodPrivate);
    c.template Method<&Engine::FixedUpdate>("FixedUpdate", kTorvicMethodPrivate);
    c.template Method<&Engine::StepRun>("StepRun", kTorvicMethodPrivate);
    c.template Method<&Engine::AdvanceClock>("AdvanceClock", kTorvicMethodPrivate);
    c.template Method<&Engine::EndRun>("EndRun", kTorvicMethodPrivate);
    c.template Method<&Engine::RepeatRun>("RepeatRun", kTorvicMethodPrivate);
    c.template Method<&Engine::Discard>("Discard", kTorvicMethodPrivate);
    c.template Method<&Engine::OnEnable>("OnEnable", kTorvicMethodPrivate);
    c.template Method<&Engine::ContinueDelay>("ContinueDelay", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareTargets>("PrepareTargets", kTorvicMethodPrivate);
    // The work of a tween is split in two: a Prepare method and an Apply method for each kind.
    // They are registered individually here, but do not pair off one to one, as the entries below
    // show.
    c.template Method<&Engine::PrepareFreeValueScalar>("PrepareFreeValueScalar", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareFreeValueVectorThree>("PrepareFreeValueVectorThree", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareTravelToward>("PrepareTravelToward", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareTravelWaypoints>("PrepareTravelWaypoints", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareResizeToward>("PrepareResizeToward", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyFreeValueScalar>("ApplyFreeValueScalar", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyFreeValueVectorThree>("ApplyFreeValueVectorThree", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyTravelToward>("ApplyTravelToward", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyTravelWaypoints>("ApplyTravelWaypoints", kTorvicMethodPrivate);
    // One ApplyResize stands against three preparations, PrepareResizeToward,
    // PrepareResizeRelative and PrepareResizeAdditive. Whoever adds a kind should check whether an
    // existing Apply method already covers it.
    c.template Method<&Engine::ApplyResize>("ApplyResize", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareFreeValueVectorTwo>("PrepareFreeValueVectorTwo", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareTravelRelative>("PrepareTravelRelative", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareResizeRelative>("PrepareResizeRelative", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareResizeAdditive>("PrepareResizeAdditive", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareJitterLocation>("PrepareJitterLocation", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareJitterResize>("PrepareJitterResize", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareKickLocation>("PrepareKickLocation", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareKickResize>("PrepareKickResize", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyFreeValueVectorTwo>("ApplyFreeValueVectorTwo", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyTravelRelative>("ApplyTravelRelative", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyJitterLocation>("ApplyJitterLocation", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyJitterResize>("ApplyJitterResize", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyKickLocation>("ApplyKickLocation", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyKickResize>("ApplyKickResize", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareFreeValueTint>("PrepareFreeValueTint", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareFreeValueRectangle>("PrepareFreeValueRectangle", kTorvicMethodPrivate);
    // There is one preparation for the tint and one method, ApplyTint, that applies it; the free
    // colour value has a separate pair, PrepareFreeValueTint and ApplyFreeValueTint.
    c.template Method<&Engine::PrepareTintToward>("PrepareTintToward", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareSoundToward>("PrepareSoundToward", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareOneShot>("PrepareOneShot", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareTurnToward>("PrepareTurnToward", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareTurnAdditive>("PrepareTurnAdditive", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareTurnRelative>("PrepareTurnRelative", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareFaceToward>("PrepareFaceToward", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareJitterOrientation>("PrepareJitterOrientation", kTorvicMethodPrivate);
    c.template Method<&Engine::PrepareKickOrientation>("PrepareKickOrientation", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyFreeValueTint>("ApplyFreeValueTint", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyFreeValueRectangle>("ApplyFreeValueRectangle", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyTint>("ApplyTint", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplySound>("ApplySound", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyOneShot>("ApplyOneShot", kTorvicMethodPrivate);
    // Three preparations for turning (toward, additive, relative) stand against two Apply methods,
    // this one and ApplyTurnRelative.
    c.template Method<&Engine::ApplyTurnToward>("ApplyTurnToward", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyTurnRelative>("ApplyTurnRelative", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyFace>("ApplyFace", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyJitterOrientation>("ApplyJitterOrientation", kTorvicMethodPrivate);
    c.template Method<&Engine::ApplyKickOrientation>("ApplyKickOrientation", kTorvicMethodPrivate);
    // The 32 curves follow in the order of the table in CurveMethodOf, which makes the two lists
    // easy to compare. The number of a curve depends on that table and not on the order here. A
    // curve has to appear in both places: here to be known by name, there to be selectable.
    c.template Method<&Engine::CurveLinear>("CurveLinear", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveSpring>("CurveSpring", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuadraticIn>("CurveQuadraticIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuadraticOut>("CurveQuadraticOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuadraticInOut>("CurveQuadraticInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveCubicIn>("CurveCubicIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveCubicOut>("CurveCubicOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveCubicInOut>("CurveCubicInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuarticIn>("CurveQuarticIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuarticOut>("CurveQuarticOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuarticInOut>("CurveQuarticInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuinticIn>("CurveQuinticIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuinticOut>("CurveQuinticOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveQuinticInOut>("CurveQuinticInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveSineIn>("CurveSineIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveSineOut>("CurveSineOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveSineInOut>("CurveSineInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveExponentialIn>("CurveExponentialIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveExponentialOut>("CurveExponentialOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveExponentialInOut>("CurveExponentialInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveCircularIn>("CurveCircularIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveCircularOut>("CurveCircularOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveCircularInOut>("CurveCircularInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveBounceIn>("CurveBounceIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveBounceOut>("CurveBounceOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveBounceInOut>("CurveBounceInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveBackIn>("CurveBackIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveBackOut>("CurveBackOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveBackInOut>("CurveBackInOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveElasticIn>("CurveElasticIn", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveElasticOut>("CurveElasticOut", kTorvicMethodPrivate);
    c.template Method<&Engine::CurveElasticInOut>("CurveElasticInOut", kTorvicMethodPrivate);
    // Has no place in the curve table, so BindEasing cannot select it.
    c.template Method<&Engine::KickImpulse>("KickImpulse", kTorvicMethodPrivate);
    // The four Approach methods and the path queries below carry no private flag, unlike the
    // curves above: they are offered to callers outside the class.
    c.template Method<&Engine::ApproachFloat>("ApproachFloat");
    c.template Method<&Engine::ApproachVector2>("ApproachVector2");
    c.template Method<&Engine::ApproachVector3>("ApproachVector3");
    c.template Method<&Engine::ApproachRect>("ApproachRect");
    c.template Method<&Engine::ShortestAngleLerp>("ShortestAngleLerp", kTorvicMethodPrivate);
    c.template Method<&Engine::BuildPathControlPoints>("BuildPathControlPoints", kTorvicMethodPrivate);
    c.template Method<&Engine::InterpolatePath>("InterpolatePath", kTorvicMethodPrivate);
    // Both forms share one managed name and are told apart by their parameter: an array of points
    // or an array of transforms. The cast chooses the C++ overload, and a form that the class
    // lacks fails to compile.
    c.template Method<static_cast<float (*)(Points)>(&Engine::GetPathLength)>("GetPathLength");
    c.template Method<static_cast<float (*)(Transforms)>(&Engine::GetPathLength)>("GetPathLength");
    c.template Method<static_cast<Vector3 (*)(Points, float)>(&Engine::GetPointOnPath)>("GetPointOnPath");
    c.template Method<static_cast<Vector3 (*)(Transforms, float)>(&Engine::GetPointOnPath)>("GetPointOnPath");
    // Four forms from two choices: the thing placed is a game object or a transform, and the path
    // is given as points or as transforms.
    c.template Method<static_cast<void (*)(GameObject*, Points, float)>(&Engine::PlaceOnPath)>("PlaceOnPath");
    c.template Method<static_cast<void (*)(Transform*, Points, float)>(&Engine::PlaceOnPath)>("PlaceOnPath");
    c.template Method<static_cast<void (*)(GameObject*, Transforms, float)>(&Engine::PlaceOnPath)>("PlaceOnPath");
    c.template Method<static_cast<void (*)(Transform*, Transforms, float)>(&Engine::PlaceOnPath)>("PlaceOnPath");
}

// Registers the calls that start, stop, pause, count and draw tweens. The aliases above the
// entries name the recurring signatures, so that a cast such as LevelForm picks the overload with
// a game object and two floats.
template <class Engine, class Builder> void DescribeTweenEngineEntryPoints(Builder& c)
{
    using Vector3 = VorunEngine::Vector3;
    using Color = VorunEngine::Color;
    using Transform = VorunEngine::Transform;
    using GameObject = VorunEngine::GameObject;
    using Table = System::Collections::Hashtable*;
    using Text = TorvicString*;
    using Points = TorvicArrayOf<Vector3>*;
    using Transforms = TorvicArrayOf<Transform*>*;
    using TableForm = void (*)(GameObject*, Table);
    using VectorForm = void (*)(GameObject*, Vector3, float);
    using ColorForm = void (*)(GameObject*, Color, float);
    using LevelForm = void (*)(GameObject*, float, float);
    using AudioForm = void (*)(GameObject*, float, float, float);
// Each use registers two overloads under one name: the form that takes a table of arguments and
// the short form given as the second parameter. FadeStep with LevelForm becomes FadeStep(object,
// table) and FadeStep(object, float, float). The "#" makes the managed name from the C++ one, so
// these cannot drift apart. Commas inside a function type's parentheses do not split the macro's
// arguments, which is why SoundOneShot can spell its type out.
#define VORUN_TWEEN_FORMS(Name, Short)                                                                                 \
    c.template Method<static_cast<TableForm>(&Engine::Name)>(#Name);                                                   \
    c.template Method<static_cast<Short>(&Engine::Name)>(#Name);
    // The uses have no semicolon because the macro's text already ends in one. A name listed here
    // must have both forms in the class, or the cast does not compile.
    VORUN_TWEEN_FORMS(FadeStep, LevelForm)
    VORUN_TWEEN_FORMS(ColorStep, ColorForm)
    VORUN_TWEEN_FORMS(AudioStep, AudioForm)
    VORUN_TWEEN_FORMS(RotateStep, VectorForm)
    VORUN_TWEEN_FORMS(ScaleStep, VectorForm)
    VORUN_TWEEN_FORMS(MoveStep, VectorForm)
    VORUN_TWEEN_FORMS(LookStep, VectorForm)
    VORUN_TWEEN_FORMS(TintTo, ColorForm)
    VORUN_TWEEN_FORMS(TintFrom, ColorForm)
    VORUN_TWEEN_FORMS(FadeToLevel, LevelForm)
    VORUN_TWEEN_FORMS(FadeFromLevel, LevelForm)
    VORUN_TWEEN_FORMS(SoundTo, AudioForm)
    VORUN_TWEEN_FORMS(SoundFrom, AudioForm)
    VORUN_TWEEN_FORMS(SoundOneShot, void (*)(GameObject*, VorunEngine::AudioClip*, float))
    VORUN_TWEEN_FORMS(FaceTo, VectorForm)
    VORUN_TWEEN_FORMS(FaceFrom, VectorForm)
    VORUN_TWEEN_FORMS(TravelTo, VectorForm)
    VORUN_TWEEN_FORMS(TravelFrom, VectorForm)
    VORUN_TWEEN_FORMS(TravelAdditive, VectorForm)
    VORUN_TWEEN_FORMS(TravelRelative, VectorForm)
    VORUN_TWEEN_FORMS(ResizeTo, VectorForm)
    VORUN_TWEEN_FORMS(ResizeFrom, VectorForm)
    VORUN_TWEEN_FORMS(ResizeAdditive, VectorForm)
    VORUN_TWEEN_FORMS(ResizeRelative, VectorForm)
    VORUN_TWEEN_FORMS(TurnTo, VectorForm)
    VORUN_TWEEN_FORMS(TurnFrom, VectorForm)
    VORUN_TWEEN_FORMS(TurnAdditive, VectorForm)
    VORUN_TWEEN_FORMS(TurnRelative, VectorForm)
    VORUN_TWEEN_FORMS(JitterLocation, VectorForm)
    VORUN_TWEEN_FORMS(JitterResize, VectorForm)
    VORUN_TWEEN_FORMS(JitterOrientation, VectorForm)
    VORUN_TWEEN_FORMS(KickLocation, VectorForm)
    VORUN_TWEEN_FORMS(KickOrientation, VectorForm)
    VORUN_TWEEN_FORMS(KickResize, VectorForm)
#undef VORUN_TWEEN_FORMS
    c.template Method<&Engine::AnimateValue>("AnimateValue");
    // Like AnimateValue above it, a single form, so neither a cast nor the macro is needed.
    c.template Method<&Engine::Prime>("Prime");
    // The exception in this group: it is marked private, unlike the entry points around it.
    c.template Method<&Engine::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
    // Six forms, by what narrows the selection: nothing, an object, a text, an object with a text,
    // and the last two object forms again with a flag.
    c.template Method<static_cast<void (*)()>(&Engine::StopTweens)>("StopTweens");
    c.template Method<static_cast<void (*)(GameObject*)>(&Engine::StopTweens)>("StopTweens");
    c.template Method<static_cast<void (*)(Text)>(&Engine::StopTweens)>("StopTweens");
    c.template Method<static_cast<void (*)(GameObject*, Text)>(&Engine::StopTweens)>("StopTweens");
    c.template Method<static_cast<void (*)(GameObject*, bool)>(&Engine::StopTweens)>("StopTweens");
    c.template Method<static_cast<void (*)(GameObject*, Text, bool)>(&Engine::StopTweens)>("StopTweens");
    // Three forms, all of which take a text, so there is no call by this name without one.
    c.template Method<static_cast<void (*)(Text)>(&Engine::StopTweensNamed)>("StopTweensNamed");
    c.template Method<static_cast<void (*)(GameObject*, Text)>(&Engine::StopTweensNamed)>("StopTweensNamed");
    c.template Method<static_cast<void (*)(GameObject*, Text, bool)>(&Engine::StopTweensNamed)>("StopTweensNamed");
// The same six signatures as StopTweens, written once for two names so that pausing and resuming
// keep matching forms. A signature added here must exist for both of them.
#define VORUN_TWEEN_PAUSE_FORMS(Name)                                                                                  \
    c.template Method<static_cast<void (*)(GameObject*)>(&Engine::Name)>(#Name);                                       \
    c.template Method<static_cast<void (*)(GameObject*, bool)>(&Engine::Name)>(#Name);                                 \
    c.template Method<static_cast<void (*)(GameObject*, Text)>(&Engine::Name)>(#Name);                                 \
    c.template Method<static_cast<void (*)(GameObject*, Text, bool)>(&Engine::Name)>(#Name);                           \
    c.template Method<static_cast<void (*)()>(&Engine::Name)>(#Name);                                                  \
    c.template Method<static_cast<void (*)(Text)>(&Engine::Name)>(#Name);
    // Two uses of six forms each register twelve methods.
    VORUN_TWEEN_PAUSE_FORMS(PauseTweens)
    VORUN_TWEEN_PAUSE_FORMS(ResumeTweens)
#undef VORUN_TWEEN_PAUSE_FORMS
    c.template Method<static_cast<int32_t (*)()>(&Engine::CountTweens)>("CountTweens");
    // Counting has four forms, with and without an object and a text; unlike stopping and pausing
    // it has none with a flag.
    c.template Method<static_cast<int32_t (*)(Text)>(&Engine::CountTweens)>("CountTweens");
    c.template Method<static_cast<int32_t (*)(GameObject*)>(&Engine::CountTweens)>("CountTweens");
    c.template Method<static_cast<int32_t (*)(GameObject*, Text)>(&Engine::CountTweens)>("CountTweens");
    // The two private drawing helpers: one for straight segments, one for samples of a curve. The
    // public drawing names below are registered in the same two families, polyline and curve.
    c.template Method<&Engine::DrawPolylineSegments>("DrawPolylineSegments", kTorvicMethodPrivate);
    c.template Method<&Engine::DrawCurveSamples>("DrawCurveSamples", kTorvicMethodPrivate);
// Four forms for each name: points or transforms, with or without a colour. DefaultValues keeps a
// drawColor beside the forms that take none.
#define VORUN_TWEEN_DRAW_FORMS(Name)                                                                                   \
    c.template Method<static_cast<void (*)(Points)>(&Engine::Name)>(#Name);                                            \
    c.template Method<static_cast<void (*)(Points, Color)>(&Engine::Name)>(#Name);                                     \
    c.template Method<static_cast<void (*)(Transforms)>(&Engine::Name)>(#Name);                                        \
    c.template Method<static_cast<void (*)(Transforms, Color)>(&Engine::Name)>(#Name);
    // Six names with four forms each make 24 methods. Every one of them must exist in both tween
    // classes, as this part has no condition around it.
    VORUN_TWEEN_DRAW_FORMS(DrawPolyline)
    VORUN_TWEEN_DRAW_FORMS(DrawPolylineGizmo)
    VORUN_TWEEN_DRAW_FORMS(DrawPolylineNoGizmo)
    VORUN_TWEEN_DRAW_FORMS(DrawCurve)
    VORUN_TWEEN_DRAW_FORMS(DrawCurveGizmo)
    VORUN_TWEEN_DRAW_FORMS(DrawCurveNoGizmo)
#undef VORUN_TWEEN_DRAW_FORMS
    if constexpr (Engine::kHasScreenFade)
    {
        // The result type is part of the cast as well, since these overloads return the game
        // object instead of void.
        c.template Method<static_cast<GameObject* (*)(System::Object*, int32_t)>(&Engine::CreateScreenFade)>(
            "CreateScreenFade");
        c.template Method<static_cast<GameObject* (*)()>(&Engine::CreateScreenFade)>("CreateScreenFade");
        c.template Method<&Engine::SetScreenFadeDepth>("SetScreenFadeDepth");
        c.template Method<&Engine::DestroyScreenFade>("DestroyScreenFade");
        c.template Method<&Engine::MakeScreenTexture>("MakeScreenTexture");
        // The fade covers the screen and so takes no game object. Its signatures differ from
        // TableForm and LevelForm by that parameter, which is why the two-form macro above is not
        // used for it.
        c.template Method<static_cast<void (*)(Table)>(&Engine::ScreenFadeTo)>("ScreenFadeTo");
        c.template Method<static_cast<void (*)(float, float)>(&Engine::ScreenFadeTo)>("ScreenFadeTo");
        c.template Method<static_cast<void (*)(Table)>(&Engine::ScreenFadeFrom)>("ScreenFadeFrom");
        c.template Method<static_cast<void (*)(float, float)>(&Engine::ScreenFadeFrom)>("ScreenFadeFrom");
    }
}

// The same bits as kNestedSealed on the next line. The two names keep enums and delegates apart at
// the declarations, so that one can change without the other.
constexpr uint32_t kNestedEnum = kTorvicTypeNestedPublic | kTorvicTypeSealed;
constexpr uint32_t kNestedSealed = kTorvicTypeNestedPublic | kTorvicTypeSealed;
// For the delay routine alone, the one nested type that is hidden from code outside its tween
// class.
constexpr uint32_t kTweenNestedPrivate = kTorvicTypeNestedPrivate | kTorvicTypeSealed;
// Abstract and sealed together are how the metadata expresses a static class: it can be neither
// created nor derived from. DefaultValues, which has just static members described, uses it.
constexpr uint32_t kNestedStatic = kTorvicTypeNestedPublic | kTorvicTypeAbstract | kTorvicTypeSealed;

// The whole description of a tween class in three parts. Both classes pass through it with the
// same Builder calls, so their managed shapes differ just where kHasScreenFade does.
template <class Engine, class Builder> void DescribeTweenEngine(Builder& c)
{
    DescribeTweenEngineFields<Engine>(c);
    DescribeTweenEngineMethods<Engine>(c);
    DescribeTweenEngineEntryPoints<Engine>(c);
}

template <class Engine, class Builder> void DescribeNested(Builder& c) { c.template NestedIn<Engine>(); }

// The members a compiler emits for a delegate type besides Invoke.
template <class Layout, class Engine, class Builder> void DescribeAsyncDelegate(Builder& c)
{
    // The delegate is nested in the engine given as the second template argument, so ApplyStep of
    // one tween class is a different type from ApplyStep of the other.
    c.template NestedIn<Engine>();
    // The begin and end halves of an asynchronous call. Both are registered as public and virtual,
    // the flags that delegate types give these members.
    c.template Method<&Layout::BeginInvoke>("BeginInvoke", kTorvicMethodPublic | kTorvicMethodVirtual);
    c.template Method<&Layout::EndInvoke>("EndInvoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}
// The class macro at the end names a describer with the engine as its one explicit argument.
// DescribeAsyncDelegate needs the delegate type too, so this wrapper supplies it.
template <class Engine, class Builder> void DescribeApplyStep(Builder& c)
{
    DescribeAsyncDelegate<typename Engine::ApplyStep, Engine>(c);
}
// The same wrapper for the curve delegate. EaseCurve is the type that BindEasing allocates by way
// of TorvicClassOf, so it has to be described to the runtime.
template <class Engine, class Builder> void DescribeEaseCurve(Builder& c)
{
    DescribeAsyncDelegate<typename Engine::EaseCurve, Engine>(c);
}

template <class Engine, class Builder> void DescribeLoopMode(Builder& c)
{
    using LoopMode = typename Engine::LoopMode;
    // Each nested type names its outer class in this way; the outer class's own description does
    // not list them.
    c.template NestedIn<Engine>();
    // The numbers come from the C++ enum and the strings are what managed code sees, so reordering
    // these lines changes no value.
    c.Value("Once", LoopMode::Once);
    c.Value("Repeat", LoopMode::Repeat);
    c.Value("BackAndForth", LoopMode::BackAndForth);
}

// Describes the easing numbers by position in a list of names instead of one line for each, so the
// order of the list decides which number a name receives.
template <class Engine, class Builder> void DescribeEaseKind(Builder& c)
{
    using EaseKind = typename Engine::EaseKind;
    // Same order as the table in CurveMethodOf, with Impulse added at the end. If two names were
    // swapped here, the managed name would select the wrong curve: "SineInOut" has to stay at 16,
    // where CurveSineInOut stands.
    static constexpr const char* kNames[] = {
        "Linear",         "Spring",           "QuadraticIn", "QuadraticOut", "QuadraticInOut", "CubicIn",
        "CubicOut",       "CubicInOut",       "QuarticIn",   "QuarticOut",   "QuarticInOut",   "QuinticIn",
        "QuinticOut",     "QuinticInOut",     "SineIn",      "SineOut",      "SineInOut",      "ExponentialIn",
        "ExponentialOut", "ExponentialInOut", "CircularIn",  "CircularOut",  "CircularInOut",  "BounceIn",
        "BounceOut",      "BounceInOut",      "BackIn",      "BackOut",      "BackInOut",      "ElasticIn",
        "ElasticOut",     "ElasticInOut",     "Impulse",
    };
    // Holds at 33 names for 32 curves, the extra one being Impulse. Adding a curve in one place
    // without the other stops the build. It checks the count, not the order.
    static_assert(std::size(kNames) == Engine::kCurveCount + 1);
    c.template NestedIn<Engine>();
    // The bound is inclusive on purpose: the last pass, i = 32, registers Impulse, which has a
    // number but no entry among the curve methods.
    for (int32_t i = 0; i <= Engine::kCurveCount; ++i)
        c.Value(kNames[i], static_cast<EaseKind>(i));
}

// The value names keep the leading underscore of shader property names, so the text of a value can
// be read as the name of a property.
template <class Engine, class Builder> void DescribeColorProperty(Builder& c)
{
    using ColorProperty = typename Engine::ColorProperty;
    c.template NestedIn<Engine>();
    c.Value("_Color", ColorProperty::_Color);
    c.Value("_EmissionColor", ColorProperty::_EmissionColor);
}

// Describes the path object that the engine's pathSpline field is named after: one field with the
// control points, one constructor and one query. It is not sealed, unlike the other nested types.
template <class Engine, class Builder> void DescribeSplinePath(Builder& c)
{
    using SplinePath = typename Engine::SplinePath;
    c.template NestedIn<Engine>();
    c.Field("controlPoints", &SplinePath::controlPoints);
    // Construct has one form here, so no cast is needed as it was for the engine's constructors.
    c.template Constructor<&SplinePath::Construct>();
    c.template Method<&SplinePath::PointAt>("PointAt");
}

// The waiting before a run is an enumerator written by hand: it keeps its position in state and
// the value last handed out in current, and goes on where it stopped each time MoveNext is called.
template <class Engine, class Builder> void DescribeDelayRoutine(Builder& c)
{
    using DelayRoutine = typename Engine::DelayRoutine;
    c.template NestedIn<Engine>();
    // The two interfaces account for the four virtual methods below: MoveNext, get_Current and
    // Reset belong to IEnumerator, and Dispose to IDisposable.
    c.template Implements<System::Collections::IEnumerator>();
    c.template Implements<System::IDisposable>();
    // The four fields are marked private, as befits bookkeeping that just the routine itself
    // should touch.
    c.Field("state", &DelayRoutine::state, kTorvicFieldPrivate);
    c.Field("current", &DelayRoutine::current, kTorvicFieldPrivate);
    c.Field("owner", &DelayRoutine::owner, kTorvicFieldPrivate);
    // One routine type serves more than one kind of wait; this field records which one an instance
    // is for.
    c.Field("purpose", &DelayRoutine::purpose, kTorvicFieldPrivate);
    // Registered as virtual, because callers hold the routine as an IEnumerator and reach these
    // methods through the interface.
    c.template Virtual<&DelayRoutine::MoveNext>("MoveNext");
    c.template Virtual<&DelayRoutine::get_Current>("get_Current");
    c.template Virtual<&DelayRoutine::Reset>("Reset");
    c.template Virtual<&DelayRoutine::Dispose>("Dispose");
}

// Exposes the defaults as static fields, so managed code can read and change them. The values
// themselves come from InitializeStatics; a field added here needs its starting value there, or it
// begins as zero.
template <class Engine, class Builder> void DescribeDefaultValues(Builder& c)
{
    using DefaultValues = typename Engine::DefaultValues;
    c.template NestedIn<Engine>();
    c.StaticField("defaultDuration", &DefaultValues::defaultDuration);
    c.StaticField("defaultDelay", &DefaultValues::defaultDelay);
    c.StaticField("defaultColorProperty", &DefaultValues::defaultColorProperty);
    c.StaticField("defaultEasing", &DefaultValues::defaultEasing);
    c.StaticField("defaultUseLocal", &DefaultValues::defaultUseLocal);
    c.StaticField("defaultSpace", &DefaultValues::defaultSpace);
    c.StaticField("drawColor", &DefaultValues::drawColor);
    c.StaticField("stepTimeFactor", &DefaultValues::stepTimeFactor);
    c.StaticField("stepTime", &DefaultValues::stepTime);
    // The same condition as in InitializeStatics. The two must agree, since the member does not
    // exist in the class without the screen fade.
    if constexpr (Engine::kHasScreenFade)
        c.StaticField("screenFadeDepth", &DefaultValues::screenFadeDepth);
    c.StaticField("lookAhead", &DefaultValues::lookAhead);
    c.StaticField("defaultUseRealTime", &DefaultValues::defaultUseRealTime);
    c.StaticField("defaultUp", &DefaultValues::defaultUp);
    // Without this registration the defaults would stay zero: a duration of 0 and easing number 0,
    // linear, instead of 1 and SineInOut.
    c.template StaticConstructor<&DefaultValues::InitializeStatics>();
}
} // namespace

// One declaration per line: each names its describer after the line it is on.
#define VORUN_TWEEN_CLASS(Engine, Layout, Base, Name, Flags, Describer)                                                \
    TORVIC_CLASS(kPluginScriptsAssembly, Layout, Base, "", Name, Flags) { Describer<Engine>(*this); }
// Eighteen declarations follow: the two tween classes and eight nested types for each. Engine and
// Layout must name the same tween class, because the describer takes the outer class from Engine
// while the described type is Layout. Nested names such as "LoopMode" occur twice and are told
// apart by their outer class.
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine, VorunEngine::MonoBehaviour, "TweenEngine", kTorvicTypePublic,
                  DescribeTweenEngine)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2, VorunEngine::MonoBehaviour, "TweenEngine2", kTorvicTypePublic,
                  DescribeTweenEngine)
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine::LoopMode, System::Enum, "LoopMode", kNestedEnum, DescribeLoopMode)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2::LoopMode, System::Enum, "LoopMode", kNestedEnum, DescribeLoopMode)
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine::EaseKind, System::Enum, "EaseKind", kNestedEnum, DescribeEaseKind)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2::EaseKind, System::Enum, "EaseKind", kNestedEnum, DescribeEaseKind)
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine::ColorProperty, System::Enum, "ColorProperty", kNestedEnum,
                  DescribeColorProperty)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2::ColorProperty, System::Enum, "ColorProperty", kNestedEnum,
                  DescribeColorProperty)
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine::ApplyStep, System::MulticastDelegate, "ApplyStep", kNestedSealed,
                  DescribeApplyStep)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2::ApplyStep, System::MulticastDelegate, "ApplyStep", kNestedSealed,
                  DescribeApplyStep)
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine::EaseCurve, System::MulticastDelegate, "EaseCurve", kNestedSealed,
                  DescribeEaseCurve)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2::EaseCurve, System::MulticastDelegate, "EaseCurve", kNestedSealed,
                  DescribeEaseCurve)
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine::SplinePath, System::Object, "SplinePath", kTorvicTypeNestedPublic,
                  DescribeSplinePath)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2::SplinePath, System::Object, "SplinePath", kTorvicTypeNestedPublic,
                  DescribeSplinePath)
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine::DefaultValues, System::Object, "DefaultValues", kNestedStatic,
                  DescribeDefaultValues)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2::DefaultValues, System::Object, "DefaultValues", kNestedStatic,
                  DescribeDefaultValues)
VORUN_TWEEN_CLASS(TweenEngine, TweenEngine::DelayRoutine, System::Object, "DelayRoutine", kTweenNestedPrivate,
                  DescribeDelayRoutine)
VORUN_TWEEN_CLASS(TweenEngine2, TweenEngine2::DelayRoutine, System::Object, "DelayRoutine", kTweenNestedPrivate,
                  DescribeDelayRoutine)
#undef VORUN_TWEEN_CLASS
} // namespace Managed
