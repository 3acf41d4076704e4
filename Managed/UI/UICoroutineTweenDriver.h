#pragma once
// VorunEngine.UI.CoroutineTweenDriver<T>: runs one tween of a tween record T over frames as a
// coroutine of a host script component. T is a value type with IsTargetAlive, get_length,
// get_useRealTime and ApplyAtProgress; each T has classes of its own, and whoever declares T
// declares its driver instance with DescribeCoroutineTweenDriver. The routine and the start and
// stop steps are shared with other assemblies' tween runners (TweenRoutine over a runner type).
// Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"

#include <type_traits>

namespace Managed::VorunEngine::UI
{
// The generic definitions; their layouts start like every instance's.
struct CoroutineTweenDriver_1 : System::Object
{
    MonoBehaviour* host;
    System::Collections::IEnumerator* routine;

    // The constructor does no work.
    void Construct() {}
    void SetHost(MonoBehaviour* value) { host = value; }
    // System.NullReferenceException when a routine runs and the host reference became null.
    void CancelTween();
    // Logs the warning of a tween begun without a live host.
    static void ReportMissingHost();
};
struct CoroutineTweenDriverTweenRoutine : System::Object
{
    // System.NotSupportedException.
    void Reset();
};

// Runner/TweenRoutine, for a runner type that names its Record, its own class (Class), the
// routine's base class (RoutineBase) and reads the record (TargetAlive, Length, UsesUnscaledTime,
// Apply): state 0 not started, 1 waiting for the next frame, -1 finished. It always yields null
// (wait one frame).
template <class Runner> struct TweenRoutine : CoroutineTweenDriverTweenRoutine
{
    using T = typename Runner::Record;

    T info;
    float elapsed;
    float progress;
    System::Object* current;
    bool disposing;
    int32_t state;

    static TorvicClass* Class();
    static TweenRoutine* New(T record)
    {
        auto* routine = reinterpret_cast<TweenRoutine*>(torvic_object_new(Class()));
        if (routine == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        routine->info = record;
        return routine;
    }

    // The first call applies a first step at once; the frame after elapsed reaches the length
    // applies 1.0 a final time and ends. A length of 0 or less applies 1.0 and ends at once.
    bool MoveNext()
    {
        const int32_t s = state;
        state = -1;
        if (s == 0)
        {
            if (!Runner::TargetAlive(info))
                return false;
            elapsed = 0.0f;
        }
        else if (s != 1)
            return false;
        if (!(elapsed < Runner::Length(info)))
        {
            Runner::Apply(info, 1.0f);
            state = -1;
            return false;
        }
        elapsed += Runner::UsesUnscaledTime(info) ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        progress = Mathf::Clamp01(elapsed / Runner::Length(info));
        Runner::Apply(info, progress);
        current = nullptr;
        if (!disposing)
            state = 1;
        return true;
    }
    System::Object* get_Current() { return current; }
    void Dispose()
    {
        disposing = true;
        state = -1;
    }
};

// Stops the coroutine held in running on host and clears it; nothing when none runs.
// System.NullReferenceException when one runs and host is null.
void StopHostedTween(MonoBehaviour* host, System::Collections::IEnumerator*& running);

// Plays record on host in place of the tween held in running: without a live host only
// reportMissingHost; on an inactive host the record jumps to its end without a coroutine.
template <class Runner>
void PlayHostedTween(MonoBehaviour* host, System::Collections::IEnumerator*& running, typename Runner::Record record,
                     void (*reportMissingHost)())
{
    if (VorunEngine::Object::op_Equality(host, nullptr))
    {
        reportMissingHost();
        return;
    }
    StopHostedTween(host, running);
    if (!host->get_gameObject()->get_activeInHierarchy())
    {
        Runner::Apply(record, 1.0f);
        return;
    }
    running = reinterpret_cast<System::Collections::IEnumerator*>(TweenRoutine<Runner>::New(record));
    host->StartCoroutine(running);
}

template <class T> struct CoroutineTweenDriver : CoroutineTweenDriver_1
{
    using Record = T;

    static TorvicClass* RoutineBase() { return TorvicClassOf<CoroutineTweenDriverTweenRoutine>(); }
    static bool TargetAlive(T& record) { return record.IsTargetAlive(); }
    static float Length(T& record) { return record.get_length(); }
    static bool UsesUnscaledTime(T& record) { return record.get_useRealTime(); }
    static void Apply(T& record, float progress) { record.ApplyAtProgress(progress); }

    static TorvicClass* Class()
    {
        TorvicClass* argument = TorvicClassOf<T>();
        return torvic_class_inflate(TorvicClassOf<CoroutineTweenDriver_1>(), &argument, 1);
    }
    static CoroutineTweenDriver* New()
    {
        auto* driver = reinterpret_cast<CoroutineTweenDriver*>(torvic_object_new(Class()));
        if (driver == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        return driver;
    }

    // Without a live host: a warning and no tween. On an inactive host the tween ends at once.
    void BeginTween(T record) { PlayHostedTween<CoroutineTweenDriver>(host, routine, record, &ReportMissingHost); }
    static System::Collections::IEnumerator* CreateRoutine(T record)
    {
        return reinterpret_cast<System::Collections::IEnumerator*>(TweenRoutine<CoroutineTweenDriver>::New(record));
    }
};

// The driver's members. The definition (Self CoroutineTweenDriver_1) has those that do not take
// the record; an instance over T, whose TORVIC_CLASS over CoroutineTweenDriver<T> calls this in
// its body, also has BeginTween and CreateRoutine.
template <class Builder> void DescribeCoroutineTweenDriver(Builder& b)
{
    using L = typename Builder::Self;
    constexpr bool kDefinition = std::is_same_v<L, CoroutineTweenDriver_1>;
    if constexpr (kDefinition)
        b.SetGenericDefinition();
    else
        b.template GenericInstance<CoroutineTweenDriver_1, typename L::Record>();
    b.Field("host", &CoroutineTweenDriver_1::host, kTorvicFieldPrivate);
    b.Field("routine", &CoroutineTweenDriver_1::routine, kTorvicFieldPrivate);
    b.template Constructor<&CoroutineTweenDriver_1::Construct>();
    b.template Method<&CoroutineTweenDriver_1::SetHost>("SetHost");
    if constexpr (!kDefinition)
        b.template Method<&L::BeginTween>("BeginTween");
    b.template Method<&CoroutineTweenDriver_1::CancelTween>("CancelTween");
    if constexpr (!kDefinition)
        b.template Method<&L::CreateRoutine>("CreateRoutine");
}

template <class Runner> TorvicClass* TweenRoutine<Runner>::Class()
{
    static TorvicClass* const s_Class = []
    {
        TorvicClass* base = Runner::RoutineBase();
        TorvicClass* klass = torvic_class_define(base->image, "", "TweenRoutine", base,
                                                 kTorvicTypeNestedPrivate | kTorvicTypeSealed, Runner::Class());
        klass->instanceSize = static_cast<int32_t>(sizeof(TweenRoutine));
        TorvicClassBuilder<TweenRoutine> builder(klass);
        builder.template Implements<System::Collections::Generic::IEnumerator_1>();
        builder.template Implements<System::Collections::IEnumerator>();
        builder.template Implements<System::IDisposable>();
        builder.Field("info", &TweenRoutine::info, kTorvicFieldPrivate);
        builder.Field("elapsed", &TweenRoutine::elapsed, kTorvicFieldPrivate);
        builder.Field("progress", &TweenRoutine::progress, kTorvicFieldPrivate);
        builder.Field("current", &TweenRoutine::current, kTorvicFieldPrivate);
        builder.Field("disposing", &TweenRoutine::disposing, kTorvicFieldPrivate);
        builder.Field("state", &TweenRoutine::state, kTorvicFieldPrivate);
        builder.template Virtual<&TweenRoutine::MoveNext>("MoveNext");
        builder.template Virtual<&TweenRoutine::get_Current>("get_Current");
        builder.template Virtual<&TweenRoutine::Dispose>("Dispose");
        builder.FinishInterfaces();
        return klass;
    }();
    return s_Class;
}
} // namespace Managed::VorunEngine::UI
