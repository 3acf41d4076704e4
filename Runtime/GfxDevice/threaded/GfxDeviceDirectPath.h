#pragma once
// The base of the threaded client: every device operation calls the real device directly on the
// calling thread. The client overrides the operations it writes into the command stream; the
// others keep this direct body.
#include "Runtime/GfxDevice/GfxDevice.h"

class GfxDeviceDirectPath : public GfxDevice
{
  public:
    using GfxDevice::GfxDevice;

#define VORUN_DIRECT_PATH(result, name, parameters, arguments)                                                         \
    result name parameters override { return m_RealDevice->name arguments; }
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments)                                                  \
    VORUN_DIRECT_PATH(result, name, parameters, arguments)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_DIRECT_PATH

  protected:
    GfxDevice* m_RealDevice = nullptr;
};
