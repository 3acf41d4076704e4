// The client's recorders of the operations the list marks Plain: the command, then each argument
// as its value, in order; the worker reads them back the same way.
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientCommandWriter.h"

// Command and Operation are template arguments, so each operation gets its own instance with the
// id and the method fixed at compile time. The direct path returns the call's void expression,
// which is why only operations without a result fit here.
template <int32_t Command, auto Operation, typename... Arguments>
void GfxDeviceClient::RecordPlain(const Arguments&... arguments)
{
    static_assert((GfxCommandStream::kIsPlainArgument<Arguments> && ...), "a Plain operation takes only plain values");
    if (!m_Serialize)
        return (m_RealDevice->*Operation)(arguments...);
    WriteCommandValues(Command, arguments...);
}

// The thread kind in each list entry selects one of these macros. Only Plain yields a method body;
// the other kinds expand to nothing, so their methods have to be defined elsewhere. A new kind
// needs a line here too.
#define VORUN_CLIENT_RECORDER_Plain(name, id) VORUN_CLIENT_RECORDER_DEFINE
#define VORUN_CLIENT_RECORDER_PlainWorker(name, id) VORUN_CLIENT_RECORDER_NONE
#define VORUN_CLIENT_RECORDER_Record(name, id) VORUN_CLIENT_RECORDER_NONE
#define VORUN_CLIENT_RECORDER_RecordAs(name, id, command) VORUN_CLIENT_RECORDER_NONE
#define VORUN_CLIENT_RECORDER_Client(name, id) VORUN_CLIENT_RECORDER_NONE
#define VORUN_CLIENT_RECORDER_ClientBase(name, id) VORUN_CLIENT_RECORDER_NONE
#define VORUN_CLIENT_RECORDER_Direct(name, id) VORUN_CLIENT_RECORDER_NONE
// The name is pasted into both the command id and the method pointer, so every Plain entry needs a
// kGfxCmd_ constant of the same name and a GfxDevice method that is not overloaded.
#define VORUN_CLIENT_RECORDER_DEFINE(call, result, name, parameters, arguments)                                        \
    static_assert(GfxOperationCall::call == GfxOperationCall::Async, #name " has a result: it cannot be Plain");       \
    result GfxDeviceClient::name parameters { RecordPlain<kGfxCmd_##name, &GfxDevice::name> arguments; }
#define VORUN_CLIENT_RECORDER_NONE(call, result, name, parameters, arguments)
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_GFX_THREAD(VORUN_CLIENT_RECORDER_, name, thread)(call, result, name, parameters, arguments)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
