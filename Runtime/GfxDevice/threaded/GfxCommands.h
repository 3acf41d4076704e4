#pragma once
// The ids of the render-thread commands: a command is its 32-bit id followed by its arguments in
// the stream. The device operations' commands come from the operation list; the few below steer
// the stream itself. Ids inside the range that are not commands, and any id outside it but the
// skip marker below, the worker reports as not handled.
#include "Runtime/GfxDevice/threaded/GfxOperationThreads.h"

#include <cstdint>

enum GfxCommand : int32_t
{
#define VORUN_GFX_COMMAND_Plain(name, id) kGfxCmd_##name = id,
#define VORUN_GFX_COMMAND_PlainWorker(name, id) kGfxCmd_##name = id,
#define VORUN_GFX_COMMAND_Record(name, id) kGfxCmd_##name = id,
#define VORUN_GFX_COMMAND_RecordAs(name, id, command) kGfxCmd_##command = id,
#define VORUN_GFX_COMMAND_Client(name, id)
#define VORUN_GFX_COMMAND_Direct(name, id)
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_GFX_THREAD(VORUN_GFX_COMMAND_, name, thread)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_GFX_COMMAND_Direct
#undef VORUN_GFX_COMMAND_Client
#undef VORUN_GFX_COMMAND_RecordAs
#undef VORUN_GFX_COMMAND_Record
#undef VORUN_GFX_COMMAND_PlainWorker
#undef VORUN_GFX_COMMAND_Plain
    // Commands of the stream, not of a device operation.
    kGfxCmd_DynamicVBOReleaseChunk = 10126,
    kGfxCmd_DynamicVBODrawChunk = 10127,
    kGfxCmd_CallDisplayList = 10129,
    kGfxCmd_EndDisplayList = 10130,
    kGfxCmd_Quit = 10118,
    kGfxCmd_RunStream = 10192,
    kGfxCmd_EndStream = 10193,
};

// Not a command: what a command written in one piece leaves at the ring's end when it does not
// fit before it; the worker reads on from the ring's start.
constexpr int32_t kGfxStreamSkipToEnd = -1;

constexpr int32_t kGfxCommandFirst = 10001;
constexpr int32_t kGfxCommandLast = 10214;
