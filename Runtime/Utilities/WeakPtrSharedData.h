#pragma once
// The record a target and its weak pointers share. The target holds one reference and clears
// the record when it dies; each weak pointer holds another and reads the target through the
// record, so a weak pointer outliving its target sees null instead of freed memory. Subclasses
// (one per target type) add the target pointer.
#include "Runtime/Utilities/ThreadSharedObject.h"

class WeakPtrSharedData : public ThreadSharedObject<WeakPtrSharedData>
{
  public:
    explicit WeakPtrSharedData(MemLabelId label) : ThreadSharedObject<WeakPtrSharedData>(label) {}
    virtual ~WeakPtrSharedData() = default;

    // Called by the target as it is destroyed: the subclass forgets its target pointer.
    virtual void ClearTarget() = 0;
};
