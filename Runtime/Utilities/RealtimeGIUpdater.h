#pragma once
// The realtime global-illumination module's update object, reached through GetRealtimeGIUpdater
// (InterfaceSlots.h): a camera's post-render step runs it after an enabled camera or a forced
// render. Main thread.
class RealtimeGIUpdater
{
  public:
    virtual ~RealtimeGIUpdater() = default;
    // While the module is active: its periodic refresh (at its own interval) and the update of
    // its target object.
    virtual void Update() = 0;
};
