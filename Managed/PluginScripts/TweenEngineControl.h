#pragma once
// Stopping, pausing, resuming and counting live tweens of one class: by game object (with or
// without its descendants), by a kind text matched against kind and mode, by label, or all of
// them. Included by TweenEngine.cpp only. Main thread.
#include "Managed/PluginScripts/TweenEngineEntries.h"

namespace Managed
{
namespace TweenArguments
{
// True when the lower-cased `kind` followed by `mode` begins with the lower-cased `prefix`.
inline bool KindBeginsWith(TorvicString* kindText, TorvicString* modeText, TorvicString* prefix)
{
    if (prefix == nullptr)
        TorvicRaiseNullReference();
    auto lower = [](TorvicString* text)
    { return text == nullptr ? nullptr : reinterpret_cast<System::StringInstanceMethods*>(text)->ToLowerInvariant(); };
    TorvicString* wanted = lower(prefix);
    TorvicString* parts[] = {lower(kindText), lower(modeText)};
    int32_t at = 0;
    for (TorvicString* part : parts)
    {
        const int32_t length = part == nullptr ? 0 : part->length;
        for (int32_t i = 0; i < length && at < wanted->length; ++i, ++at)
            if (part->chars[i] != wanted->chars[at])
                return false;
    }
    return at == wanted->length;
}

} // namespace TweenArguments

template <TweenEngineClass C> TorvicArrayOf<TweenEngineOf<C>*>* TweenEngineOf<C>::TweensOn(GameObject* target)
{
    if (target == nullptr)
        TorvicRaiseNullReference();
    return target->GetComponents<TweenEngineOf>();
}

template <TweenEngineClass C> bool TweenEngineOf<C>::Matches(TorvicString* kindText)
{
    return TweenArguments::KindBeginsWith(kind, mode, kindText);
}

template <TweenEngineClass C> void TweenEngineOf<C>::PauseOne()
{
    if (startDelay > 0.0f)
    {
        startDelay -= VorunEngine::Time::get_time() - delayStartedAt;
        StopCoroutine(TweenKeys::waitOutDelay.Text());
    }
    isPaused = true;
    set_enabled(false);
}

template <TweenEngineClass C> void TweenEngineOf<C>::ResumeOne() { set_enabled(true); }

template <TweenEngineClass C>
template <class Pick, class Act>
void TweenEngineOf<C>::OnObject(GameObject* target, bool withChildren, Pick&& pick, Act&& act)
{
    TorvicArrayOf<TweenEngineOf*>* tweens = TweensOn(target);
    for (int32_t i = 0; i < TorvicArrayLength(tweens); ++i)
        if (TweenEngineOf* tween = TorvicArrayAt(tweens, i); pick(tween))
            act(tween);
    if (withChildren)
        TweenArguments::ForEachChild(target->get_transform(),
                                     [&](GameObject* child) { OnObject(child, true, pick, act); });
}

template <TweenEngineClass C> template <class Visit> void TweenEngineOf<C>::ForEachRegisteredObject(Visit&& visit)
{
    torvic_class_init(TorvicClassOf<TweenEngineOf>());
    // Collected first: the actions change the registry.
    auto* objects = System::Collections::Generic::List<GameObject*>::New();
    for (int32_t i = 0; i < registry->get_Count(); ++i)
        objects->Add(TweenArguments::Read<GameObject*>(registry->get_Item(i)->get_Item(TweenKeys::object.Get())));
    for (int32_t i = 0; i < objects->get_Count(); ++i)
        visit(objects->get_Item(i));
}

namespace TweenControl
{
inline bool Every(void*) { return true; }
} // namespace TweenControl

template <TweenEngineClass C> void TweenEngineOf<C>::StopTweens()
{
    ForEachRegisteredObject([](GameObject* target) { StopTweens(target); });
    registry->Clear();
}

template <TweenEngineClass C> void TweenEngineOf<C>::StopTweens(GameObject* target)
{
    OnObject(target, false, TweenControl::Every, [](TweenEngineOf* tween) { tween->Discard(); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::StopTweens(TorvicString* kindText)
{
    ForEachRegisteredObject([&](GameObject* target) { StopTweens(target, kindText); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::StopTweens(GameObject* target, TorvicString* kindText)
{
    StopTweens(target, kindText, false);
}

template <TweenEngineClass C> void TweenEngineOf<C>::StopTweens(GameObject* target, bool withChildren)
{
    OnObject(target, withChildren, TweenControl::Every, [](TweenEngineOf* tween) { tween->Discard(); });
}

template <TweenEngineClass C>
void TweenEngineOf<C>::StopTweens(GameObject* target, TorvicString* kindText, bool withChildren)
{
    OnObject(
        target, withChildren, [&](TweenEngineOf* tween) { return tween->Matches(kindText); },
        [](TweenEngineOf* tween) { tween->Discard(); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::StopTweensNamed(TorvicString* name)
{
    ForEachRegisteredObject([&](GameObject* target) { StopTweensNamed(target, name); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::StopTweensNamed(GameObject* target, TorvicString* name)
{
    StopTweensNamed(target, name, false);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::StopTweensNamed(GameObject* target, TorvicString* name, bool withChildren)
{
    OnObject(
        target, withChildren, [&](TweenEngineOf* tween) { return TweenArguments::SameText(tween->label, name); },
        [](TweenEngineOf* tween) { tween->Discard(); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::PauseTweens(GameObject* target) { PauseTweens(target, false); }

template <TweenEngineClass C> void TweenEngineOf<C>::PauseTweens(GameObject* target, bool withChildren)
{
    OnObject(target, withChildren, TweenControl::Every, [](TweenEngineOf* tween) { tween->PauseOne(); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::PauseTweens(GameObject* target, TorvicString* kindText)
{
    PauseTweens(target, kindText, false);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::PauseTweens(GameObject* target, TorvicString* kindText, bool withChildren)
{
    OnObject(
        target, withChildren, [&](TweenEngineOf* tween) { return tween->Matches(kindText); },
        [](TweenEngineOf* tween) { tween->PauseOne(); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::PauseTweens()
{
    torvic_class_init(TorvicClassOf<TweenEngineOf>());
    for (int32_t i = 0; i < registry->get_Count(); ++i)
        PauseTweens(TweenArguments::Read<GameObject*>(registry->get_Item(i)->get_Item(TweenKeys::object.Get())));
}

template <TweenEngineClass C> void TweenEngineOf<C>::PauseTweens(TorvicString* kindText)
{
    ForEachRegisteredObject([&](GameObject* target) { PauseTweens(target, kindText); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::ResumeTweens(GameObject* target) { ResumeTweens(target, false); }

template <TweenEngineClass C> void TweenEngineOf<C>::ResumeTweens(GameObject* target, bool withChildren)
{
    OnObject(target, withChildren, TweenControl::Every, [](TweenEngineOf* tween) { tween->ResumeOne(); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::ResumeTweens(GameObject* target, TorvicString* kindText)
{
    ResumeTweens(target, kindText, false);
}

template <TweenEngineClass C>
void TweenEngineOf<C>::ResumeTweens(GameObject* target, TorvicString* kindText, bool withChildren)
{
    OnObject(
        target, withChildren, [&](TweenEngineOf* tween) { return tween->Matches(kindText); },
        [](TweenEngineOf* tween) { tween->ResumeOne(); });
}

template <TweenEngineClass C> void TweenEngineOf<C>::ResumeTweens()
{
    torvic_class_init(TorvicClassOf<TweenEngineOf>());
    for (int32_t i = 0; i < registry->get_Count(); ++i)
        ResumeTweens(TweenArguments::Read<GameObject*>(registry->get_Item(i)->get_Item(TweenKeys::object.Get())));
}

template <TweenEngineClass C> void TweenEngineOf<C>::ResumeTweens(TorvicString* kindText)
{
    ForEachRegisteredObject([&](GameObject* target) { ResumeTweens(target, kindText); });
}

template <TweenEngineClass C> int32_t TweenEngineOf<C>::CountTweens()
{
    torvic_class_init(TorvicClassOf<TweenEngineOf>());
    return registry->get_Count();
}

template <TweenEngineClass C> int32_t TweenEngineOf<C>::CountTweens(TorvicString* kindText)
{
    using namespace TweenArguments;
    torvic_class_init(TorvicClassOf<TweenEngineOf>());
    int32_t count = 0;
    for (int32_t i = 0; i < registry->get_Count(); ++i)
    {
        System::Collections::Hashtable* table = registry->get_Item(i);
        if (KindBeginsWith(Read<TorvicString*>(table->get_Item(TweenKeys::kind.Get())),
                           Read<TorvicString*>(table->get_Item(TweenKeys::mode.Get())), kindText))
            ++count;
    }
    return count;
}

template <TweenEngineClass C> int32_t TweenEngineOf<C>::CountTweens(GameObject* target)
{
    return TorvicArrayLength(TweensOn(target));
}

template <TweenEngineClass C> int32_t TweenEngineOf<C>::CountTweens(GameObject* target, TorvicString* kindText)
{
    int32_t count = 0;
    OnObject(
        target, false, [&](TweenEngineOf* tween) { return tween->Matches(kindText); },
        [&](TweenEngineOf*) { ++count; });
    return count;
}
} // namespace Managed
