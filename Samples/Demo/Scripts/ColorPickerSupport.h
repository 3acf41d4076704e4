#pragma once
// The colour picker components' subscriptions: a listener of a typed model event bound to an
// instance method, added or removed as the components' enable and disable hooks do.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"

namespace Managed::Demo
{
template <auto Method, class Event, class Target> void Subscribe(Event* event, Target* target)
{
    VorunEngine::AR::NotNull(event)->AddListener(VorunEngine::AR::HandlerOn<typename Event::Callback, Method>(target));
}

template <auto Method, class Event, class Target> void Unsubscribe(Event* event, Target* target)
{
    VorunEngine::AR::NotNull(event)->RemoveListener(
        VorunEngine::AR::HandlerOn<typename Event::Callback, Method>(target));
}
} // namespace Managed::Demo
