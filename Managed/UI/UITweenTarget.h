#pragma once
// The target event of a tween record, shared by the tween records of every assembly: null until
// the first listener is added, then made and kept. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine::UI
{
// Event is a one-argument event class with Construct and AddListener.
template <class Event, class Callback> void AddTweenListener(Event*& target, Callback* callback)
{
    if (target == nullptr)
    {
        auto* event = reinterpret_cast<Event*>(torvic_object_new(TorvicClassOf<Event>()));
        if (event == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        event->Construct();
        target = event;
    }
    target->AddListener(callback);
}
} // namespace Managed::VorunEngine::UI
