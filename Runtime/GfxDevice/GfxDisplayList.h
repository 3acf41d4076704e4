#pragma once
// A recorded stretch of device calls that can be played again. The list is reference-counted and
// frees itself under the label it was made with when the last reference goes.
#include "Runtime/Utilities/ThreadSharedObject.h"

class ShaderPropertySheet;

class GfxDisplayList : public ThreadSharedObject<GfxDisplayList>
{
  public:
    virtual ~GfxDisplayList() = default;
    // Plays the list on the current device; recorded shader values that may change between plays
    // are read again from the sheet (null reads none) and the device's built-in values.
    virtual void Call(const ShaderPropertySheet* patchSource) = 0;

  protected:
    explicit GfxDisplayList(MemLabelId label) : ThreadSharedObject<GfxDisplayList>(label) {}
};
