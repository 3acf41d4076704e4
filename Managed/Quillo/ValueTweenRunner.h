#pragma once
// Quillo.ValueTweenRunner<T>: plays one tween record T (FloatTween, ColorTween) at a time as a
// coroutine of a host component; starting another stops the running one where it is. Each record
// has its instance class, declared beside the record with DescribeValueTweenRunner. Main thread.
#include "Managed/UI/UICoroutineTweenDriver.h"

#include <type_traits>

namespace Managed::Quillo
{
// The generic definition; its layout starts like every instance's.
struct ValueTweenRunner_1 : System::Object
{
    VorunEngine::MonoBehaviour* m_CoroutineContainer;
    System::Collections::IEnumerator* m_Tween;

    void Construct() {}
    void Init(VorunEngine::MonoBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }
    void StopTween() { VorunEngine::UI::StopHostedTween(m_CoroutineContainer, m_Tween); }
    // Logs the warning of a tween started without a host.
    static void ReportMissingHost();
};

// ValueTweenRunner<T>/TweenRoutine's base: the routine cannot be reset.
struct ValueTweenRunnerTweenRoutine : VorunEngine::UI::CoroutineTweenDriverTweenRoutine
{
    // System.NotSupportedException.
    void Reset();
};

template <class T> struct ValueTweenRunner : ValueTweenRunner_1
{
    using Record = T;

    static TorvicClass* Class()
    {
        TorvicClass* argument = TorvicClassOf<T>();
        return torvic_class_inflate(TorvicClassOf<ValueTweenRunner_1>(), &argument, 1);
    }
    static ValueTweenRunner* New()
    {
        auto* runner = reinterpret_cast<ValueTweenRunner*>(torvic_object_new(Class()));
        if (runner == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        return runner;
    }

    static TorvicClass* RoutineBase() { return TorvicClassOf<ValueTweenRunnerTweenRoutine>(); }
    static bool TargetAlive(T& record) { return record.ValidTarget(); }
    static float Length(T& record) { return record.GetDuration(); }
    static bool UsesUnscaledTime(T& record) { return record.GetIgnoreTimescale(); }
    static void Apply(T& record, float progress) { record.TweenValue(progress); }

    // Without a host: a warning only. On an inactive host the record jumps to its end at once.
    void StartTween(T record)
    {
        VorunEngine::UI::PlayHostedTween<ValueTweenRunner>(m_CoroutineContainer, m_Tween, record, &ReportMissingHost);
    }
    // The coroutine over a copy of record.
    static System::Collections::IEnumerator* Start(T record)
    {
        return reinterpret_cast<System::Collections::IEnumerator*>(
            VorunEngine::UI::TweenRoutine<ValueTweenRunner>::New(record));
    }
};

// The runner's members: the definition's do not take the record; an instance over T, whose
// TORVIC_CLASS over ValueTweenRunner<T> calls this in its body, also has StartTween and Start.
template <class Builder> void DescribeValueTweenRunner(Builder& b)
{
    using L = typename Builder::Self;
    constexpr bool kDefinition = std::is_same_v<L, ValueTweenRunner_1>;
    if constexpr (kDefinition)
        b.SetGenericDefinition();
    else
        b.template GenericInstance<ValueTweenRunner_1, typename L::Record>();
    b.Field("m_CoroutineContainer", &ValueTweenRunner_1::m_CoroutineContainer, kTorvicFieldPrivate);
    b.Field("m_Tween", &ValueTweenRunner_1::m_Tween, kTorvicFieldPrivate);
    b.template Constructor<&ValueTweenRunner_1::Construct>();
    if constexpr (!kDefinition)
    {
        b.template Method<&L::Start>("Start", kTorvicMethodPrivate);
        b.template Method<&L::StartTween>("StartTween");
    }
    b.template Method<&ValueTweenRunner_1::Init>("Init");
    b.template Method<&ValueTweenRunner_1::StopTween>("StopTween");
}
} // namespace Managed::Quillo
