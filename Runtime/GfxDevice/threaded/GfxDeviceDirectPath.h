#pragma once
// The base of the threaded client. An operation the list marks Direct calls the real device on
// the calling thread, one it marks ClientBase keeps the device base's body; every other operation
// is left for the client to override, so an operation the client forgets does not build instead
// of reaching the real device from the wrong thread.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxOperationThreads.h"

class GfxDeviceDirectPath : public GfxDevice
{
  public:
    using GfxDevice::GfxDevice;

#define VORUN_DIRECT_PATH_Direct(name, id) VORUN_DIRECT_PATH_FORWARD
#define VORUN_DIRECT_PATH_Client(name, id) VORUN_DIRECT_PATH_CLIENT
// The device base's body stays.
#define VORUN_DIRECT_PATH_ClientBase(name, id) VORUN_DIRECT_PATH_NONE
#define VORUN_DIRECT_PATH_PlainWorker(name, id) VORUN_DIRECT_PATH_CLIENT
#define VORUN_DIRECT_PATH_Record(name, id) VORUN_DIRECT_PATH_CLIENT
#define VORUN_DIRECT_PATH_RecordAs(name, id, command) VORUN_DIRECT_PATH_CLIENT
// Plain operations are declared by the client's generated recorders.
#define VORUN_DIRECT_PATH_Plain(name, id) VORUN_DIRECT_PATH_CLIENT
#define VORUN_DIRECT_PATH_FORWARD(result, name, parameters, arguments)                                                 \
    result name parameters override { return m_RealDevice->name arguments; }
#define VORUN_DIRECT_PATH_CLIENT(result, name, parameters, arguments) result name parameters override = 0;
#define VORUN_DIRECT_PATH_NONE(result, name, parameters, arguments)
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_GFX_THREAD(VORUN_DIRECT_PATH_, name, thread)(result, name, parameters, arguments)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_DIRECT_PATH_CLIENT
#undef VORUN_DIRECT_PATH_NONE
#undef VORUN_DIRECT_PATH_FORWARD
#undef VORUN_DIRECT_PATH_Plain
#undef VORUN_DIRECT_PATH_RecordAs
#undef VORUN_DIRECT_PATH_Record
#undef VORUN_DIRECT_PATH_PlainWorker
#undef VORUN_DIRECT_PATH_Client
#undef VORUN_DIRECT_PATH_ClientBase
#undef VORUN_DIRECT_PATH_Direct

  protected:
    GfxDevice* m_RealDevice = nullptr;
};
