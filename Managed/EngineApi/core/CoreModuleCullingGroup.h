#pragma once
// The managed face of a culling group: the engine's record in nativeGroup, the script's state-changed
// callback, and the static "SendEvents" through which the engine reports a batch of sphere
// changes. Dispose frees the record on the main thread; a group never disposed is reported by
// its finaliser (on the runtime's finaliser thread), which hands the record back for
// destruction.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// As the engine's CullingGroupEvent: 8 bytes.
struct CullingGroupEvent
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
};

struct CullingGroup : System::Object
{
    // The engine's record, first after the header where the engine reads every wrapper's native
    // pointer; null once disposed or finalised.
    void* nativeGroup;
    // CullingGroup.StateChangedHandler(CullingGroupEvent); null: no callback.
    System::MulticastDelegate* stateChanged;

    void Dispose();
    void Finalize();
    void FinalizerFailure();
    // The callback once per event, in order, when it is set and the count is positive; a
    // callback cleared by an earlier event raises System.NullReferenceException.
    static void SendEvents(CullingGroup* cullingGroup, void* eventsPtr, int32_t count);
};

// The delegate type of the callback, nested in CullingGroup.
struct CullingGroupStateChangedHandler : System::MulticastDelegate
{
};
} // namespace Managed::VorunEngine
