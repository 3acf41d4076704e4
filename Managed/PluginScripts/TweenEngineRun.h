/*
 * Carries a tween from its delay to its removal. The coroutine factories hand out one iterator
 * type, told apart by its purpose, and lead to BeginRun, which sets isRunning. From then on Update
 * or FixedUpdate, chosen by usesRigidbody, applies the current progress and advances the clock
 * until progress leaves its range. EndRun then snaps to an exact end and either restarts through
 * RestartAfterDelay, stays idle or discards. The args table supplies the callback names and
 * receivers, and Discard also takes the tween's table out of the registry.
 */
#pragma once
// The run of a tween component: the delay coroutines, the first run's conflicts and targets, the
// step of every frame (or fixed step for a rigid body), the end of a run with its loop modes, the
// callback messages and the discard. Included by TweenEngine.cpp only. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/PluginScripts/TweenEngineArguments.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <cmath>

namespace Managed
{
namespace TweenKeys
{
inline TweenKey onbegin{"onbegin", nullptr};
inline TweenKey onbeginobject{"onbeginobject", nullptr};
inline TweenKey onbeginargument{"onbeginargument", nullptr};
inline TweenKey onstep{"onstep", nullptr};
inline TweenKey onstepobject{"onstepobject", nullptr};
inline TweenKey onstepargument{"onstepargument", nullptr};
inline TweenKey onfinish{"onfinish", nullptr};
inline TweenKey onfinishobject{"onfinishobject", nullptr};
inline TweenKey onfinishargument{"onfinishargument", nullptr};
inline TweenKey childcopy{"childcopy", nullptr};
inline TweenKey waitOutDelay{"WaitOutDelay", nullptr};
inline TweenKey restartAfterDelay{"RestartAfterDelay", nullptr};
inline TweenKey freevalue{"freevalue", nullptr};
inline TweenKey oneshot{"oneshot", nullptr};
} // namespace TweenKeys

namespace TweenArguments
{
inline bool SameText(TorvicString* a, TweenKey& b)
{
    return a != nullptr && TorvicCallVirtual<&System::Object::Equals>(AsObject(a), b.Get());
}
inline bool SameText(TorvicString* a, TorvicString* b)
{
    // Two nulls count as equal and a single null as different; neither case reaches the virtual
    // call.
    if (a == nullptr || b == nullptr)
        return a == b;
    return TorvicCallVirtual<&System::Object::Equals>(AsObject(a), AsObject(b));
}
} // namespace TweenArguments

template <TweenEngineClass C> bool TweenEngineOf<C>::DelayRoutine::MoveNext()
{
    const int32_t step = state;
    // Marked as finished before any work, so a path that does not yield leaves the iterator ended.
    // A yield overwrites this with 1.
    state = -1;
    if (step < 0)
        return false;
    TweenEngineOf* tween = owner;
    auto waitDelay = [&]
    {
        tween->delayStartedAt = VorunEngine::Time::get_time();
        auto* wait = reinterpret_cast<VorunEngine::WaitForSeconds*>(
            torvic_object_new(TorvicClassOf<VorunEngine::WaitForSeconds>()));
        wait->Construct(tween->startDelay);
        current = wait;
        state = 1;
        return true;
    };
    switch (purpose)
    {
    case kStartRoutine:
        // Start does not time the delay itself: it yields the WaitOutDelay coroutine and begins
        // the run when entered again with state 1. A zero, negative or NaN delay fails this test
        // and begins at once.
        if (step == 0 && tween->startDelay > 0.0f)
        {
            current = tween->StartCoroutine(TweenKeys::waitOutDelay.Text());
            state = 1;
            return true;
        }
        tween->BeginRun();
        return false;
    case kWaitOutDelayRoutine:
        if (step == 0)
            return waitDelay();
        // After an ordinary delay the waiting Start begins the run, so nothing is left to do here.
        // Only a resume through ContinueDelay sets the flag, and then this routine must begin the
        // run itself.
        if (tween->resumeAfterPause)
        {
            tween->resumeAfterPause = false;
            tween->BeginRun();
        }
        return false;
    default:
        if (step == 0 && tween->startDelay > 0.0f)
            return waitDelay();
        // Makes BeginRun skip the conflict check and the preparation, so a further loop keeps the
        // targets of the first run.
        tween->isLooping = true;
        tween->BeginRun();
        return false;
    }
}

template <TweenEngineClass C> void TweenEngineOf<C>::DelayRoutine::Reset()
{
    TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr);
}

template <TweenEngineClass C>
System::Collections::IEnumerator* TweenEngineOf<C>::NewDelayRoutine(int32_t routinePurpose)
{
    auto* routine = reinterpret_cast<DelayRoutine*>(torvic_object_new(TorvicClassOf<DelayRoutine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The state is not set here, yet MoveNext takes 0 as the first entry, so the new object has to
    // arrive with state 0.
    routine->owner = this;
    routine->purpose = routinePurpose;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

template <TweenEngineClass C> System::Collections::IEnumerator* TweenEngineOf<C>::Start()
{
    return NewDelayRoutine(kStartRoutine);
}

template <TweenEngineClass C> System::Collections::IEnumerator* TweenEngineOf<C>::WaitOutDelay()
{
    return NewDelayRoutine(kWaitOutDelayRoutine);
}

template <TweenEngineClass C> System::Collections::IEnumerator* TweenEngineOf<C>::RestartAfterDelay()
{
    return NewDelayRoutine(kRestartAfterDelayRoutine);
}

template <TweenEngineClass C> void TweenEngineOf<C>::BeginRun()
{
    // Sent before the conflict check, so a tween that then discards itself has already announced
    // its beginning.
    Notify(TweenKeys::onbegin, TweenKeys::onbeginobject, TweenKeys::onbeginargument);
    if (!isLooping)
    {
        ResolveConflicts();
        PrepareTargets();
    }
    if (TweenArguments::SameText(kind, TweenKeys::oneshot))
    {
        if (soundSource == nullptr)
            TorvicRaiseNullReference();
        soundSource->PlayOneShot(soundSource->get_clip(), 1.0f);
    }
    isRunning = true;
}

// Compares this tween with the running ones of its kind on the same object. Another mode lets both
// run, different arguments discard the older tween, and equal arguments discard this one. A
// freevalue tween in the list ends the scan at once, running or not.
template <TweenEngineClass C> void TweenEngineOf<C>::ResolveConflicts()
{
    using namespace TweenArguments;
    auto* tweens = System::Collections::Generic::List<TweenEngineOf*>::New();
    GetComponents(VorunEngine::TypeOf<TweenEngineOf>(), tweens);
    for (int32_t i = 0; i < tweens->get_Count(); ++i)
    {
        TweenEngineOf* other = tweens->get_Item(i);
        if (SameText(other->kind, TweenKeys::freevalue))
            return;
        // The list also holds this tween; it is passed over because BeginRun sets isRunning only
        // after this check.
        if (!other->isRunning || !SameText(other->kind, kind))
            continue;
        if (!SameText(other->mode, mode))
            return;
        if (other->Args()->get_Count() != Args()->get_Count())
        {
            other->Discard();
            return;
        }
        bool same = true;
        // The counts are equal at this point, so finding each key of this table in the other one
        // proves that both have the same keys.
        ForEachEntry(args,
                     [&](System::Object* key, System::Object* value)
                     {
                         if (!same)
                             return;
                         if (!other->Args()->Contains(key))
                         {
                             same = false;
                             return;
                         }
                         System::Object* otherValue = other->Args()->get_Item(key);
                         const bool equal =
                             otherValue == value ||
                             (otherValue != nullptr && TorvicCallVirtual<&System::Object::Equals>(otherValue, value));
                         // A differing tweenid is tolerated, because it identifies the single
                         // tween and is not part of what the tween does.
                         if (!equal && !TorvicCallVirtual<&System::Object::Equals>(key, TweenKeys::tweenid.Get()))
                             same = false;
                     });
        if (!same)
        {
            other->Discard();
            return;
        }
        Discard();
    }
}

template <TweenEngineClass C> void TweenEngineOf<C>::StepOrEnd()
{
    // A progress that is not a number fails both tests and ends the run.
    if ((!isReversed && progress < 1.0f) || (isReversed && progress > 0.0f))
        StepRun();
    else
        EndRun();
}

template <TweenEngineClass C> void TweenEngineOf<C>::Update()
{
    if (isRunning && !usesRigidbody)
        StepOrEnd();
}

template <TweenEngineClass C> void TweenEngineOf<C>::FixedUpdate()
{
    if (isRunning && usesRigidbody)
        StepOrEnd();
}

template <TweenEngineClass C> void TweenEngineOf<C>::InvokeApply()
{
    // An apply function left unbound (no generator for the kind and mode) is skipped.
    if (applyFunction == nullptr)
        return;
    // PrepareTargets binds one of this component's own methods: called straight through its body.
    const TorvicMethod* method = applyFunction->method;
    // The direct call needs a delegate with a single target, this component, and a parameterless
    // method of this class with a known body. Anything else takes the general delegate call.
    if (applyFunction->delegates == nullptr && applyFunction->m_target == this && method != nullptr &&
        method->klass == TorvicClassOf<TweenEngineOf>() && method->parameterCount == 0 && method->directCall != nullptr)
    {
        reinterpret_cast<void (*)(void*)>(method->directCall)(this);
        return;
    }
    System::TorvicInvokeDelegate(applyFunction);
}

// Applies before advancing, so the first step shows the exact start. The progress computed here is
// applied in the next frame, or snapped by EndRun if it has passed the end.
template <TweenEngineClass C> void TweenEngineOf<C>::StepRun()
{
    InvokeApply();
    Notify(TweenKeys::onstep, TweenKeys::onstepobject, TweenKeys::onstepargument);
    AdvanceClock();
}

template <TweenEngineClass C> void TweenEngineOf<C>::AdvanceClock()
{
    using VorunEngine::Time;
    const float step = useRealTime ? Time::get_realtimeSinceStartup() - lastRealTime : Time::get_deltaTime();
    elapsed += step;
    // With a duration of 2 and 0.5 elapsed this gives 0.25 forwards and 0.75 reversed. A zero
    // duration with time elapsed gives an infinite progress, which ends the run in the next frame.
    progress = isReversed ? 1.0f - elapsed / duration : elapsed / duration;
    lastRealTime = Time::get_realtimeSinceStartup();
}

template <TweenEngineClass C> void TweenEngineOf<C>::EndRun()
{
    isRunning = false;
    // Overshoot is cut to the exact end: 1.07 becomes 1 and, on the way back, -0.07 becomes 0.
    progress = progress > 0.5f ? 1.0f : 0.0f;
    InvokeApply();
    if (TweenArguments::SameText(kind, TweenKeys::freevalue))
        Notify(TweenKeys::onstep, TweenKeys::onstepobject, TweenKeys::onstepargument);
    if (loopMode != static_cast<int32_t>(LoopMode::Once))
        RepeatRun();
    else
        Discard();
    // Runs after the restart or the discard, so the arguments must still be readable once Discard
    // has been called.
    Notify(TweenKeys::onfinish, TweenKeys::onfinishobject, TweenKeys::onfinishargument);
}

template <TweenEngineClass C> void TweenEngineOf<C>::RepeatRun()
{
    if (loopMode == static_cast<int32_t>(LoopMode::BackAndForth))
    {
        // Progress is left at the end EndRun snapped it to. After a forward run that is 1, where
        // the reversed run has to start.
        isReversed = !isReversed;
        elapsed = 0.0f;
    }
    else if (loopMode == static_cast<int32_t>(LoopMode::Repeat))
    {
        elapsed = 0.0f;
        progress = 0.0f;
        // Applied right away, so the target already stands at its start while the restart delay
        // runs.
        InvokeApply();
    }
    else
        return; // idle: neither restarted nor discarded
    StartCoroutine(TweenKeys::restartAfterDelay.Text());
}

template <TweenEngineClass C> void TweenEngineOf<C>::Notify(TweenKey& key, TweenKey& objectKey, TweenKey& argumentKey)
{
    using namespace TweenArguments;
    // A table with the childcopy key sends no callbacks at all, whatever names it holds.
    if (!Args()->Contains(key.Get()) || Args()->Contains(TweenKeys::childcopy.Get()))
        return;
    GameObject* receiver =
        Args()->Contains(objectKey.Get()) ? Read<GameObject*>(Args()->get_Item(objectKey.Get())) : get_gameObject();
    System::Object* name = Args()->get_Item(key.Get());
    if (name == nullptr || name->klass != TorvicClassOf<TorvicString>())
    {
        LogText(&VorunEngine::Debug::LogError, "A tween callback must name a method as text; the tween component "
                                               "is removed.");
        // Destroys without Discard, so the table stays in the registry. The caller also carries on
        // after this return.
        VorunEngine::Object::Destroy(this);
        return;
    }
    if (receiver == nullptr)
        TorvicRaiseNullReference();
    receiver->SendMessage(reinterpret_cast<TorvicString*>(name), Args()->get_Item(argumentKey.Get()),
                          VorunEngine::SendMessageOptions::DontRequireReceiver);
}

template <TweenEngineClass C> void TweenEngineOf<C>::Discard()
{
    using namespace TweenArguments;
    for (int32_t i = 0; i < registry->get_Count(); ++i)
    {
        System::Collections::Hashtable* table = registry->get_Item(i);
        if (SameText(Read<TorvicString*>(table->get_Item(TweenKeys::tweenid.Get())), tweenId))
        {
            registry->RemoveAt(i);
            // RemoveAt shifts the later entries down, so the scan stops at the first match.
            // Without a match the component is still destroyed.
            break;
        }
    }
    VorunEngine::Object::Destroy(this);
}

template <TweenEngineClass C> void TweenEngineOf<C>::OnEnable() { ContinueDelay(); }

template <TweenEngineClass C> void TweenEngineOf<C>::ContinueDelay()
{
    if (!isPaused)
        return;
    isPaused = false;
    if (startDelay > 0.0f)
    {
        // Tells WaitOutDelay to begin the run itself when the wait is over, since no Start is
        // relied on to continue after a pause.
        resumeAfterPause = true;
        StartCoroutine(TweenKeys::waitOutDelay.Text());
    }
}
} // namespace Managed
