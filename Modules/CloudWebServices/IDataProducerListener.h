#pragma once
// Told by the producer about its groups, on the scheduler thread.
class EventGroup;

class IDataProducerListener
{
  public:
    // An event asked for an early write of the open group, whose folder now exists for the first
    // time.
    virtual void OnDataGroupStarted(EventGroup& group) = 0;
    // The group is closed; the listener may take it (marking it held).
    virtual void OnDataGroupReady(EventGroup& group) = 0;
    virtual ~IDataProducerListener() = default;
};
