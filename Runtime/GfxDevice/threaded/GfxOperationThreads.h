#pragma once
// The thread column of the operation list: what the threaded client does with each operation.
//   Plain(id)             - records command kGfxCmd_<name> = id; its recorder and worker body are
//                           generated (the arguments travel as their values, in order)
//   Record(id)            - records command kGfxCmd_<name> = id; its recorder and worker body are
//                           written by hand (arrays, proxies, copies, results)
//   PlainWorker(id)       - records command kGfxCmd_<name> = id; the recorder is written by hand
//                           (it keeps the client's mirrors), the worker body is generated
//   RecordAs(id, command) - as Record, under the command name given
//   Client                - answered or done by the client itself on the calling thread, from its
//                           mirrors and records (it may record other commands)
//   Direct                - safe on the real device on the calling thread; the line's comment
//                           says why
// Every operation but a Direct one must be overridden by the client, or the client does not build.
#include "Runtime/GfxDevice/GfxDeviceOperationList.h"

#include <cstddef>
#include <cstdint>

// VORUN_GFX_THREAD(prefix, name, thread) expands to prefix<kind>(name, column arguments...), kind
// one of Plain, PlainWorker, Record, RecordAs, Client and Direct; Client and Direct get the argument 0.
#define VORUN_GFX_THREAD(prefix, name, thread) VORUN_GFX_THREAD_CALL(prefix, name, VORUN_GFX_THREAD_SPLIT_##thread)
#define VORUN_GFX_THREAD_CALL(prefix, name, ...) VORUN_GFX_THREAD_APPLY(prefix, name, __VA_ARGS__)
#define VORUN_GFX_THREAD_APPLY(prefix, name, kind, ...) prefix##kind(name, __VA_ARGS__)
#define VORUN_GFX_THREAD_SPLIT_Plain(id) Plain, id
#define VORUN_GFX_THREAD_SPLIT_PlainWorker(id) PlainWorker, id
#define VORUN_GFX_THREAD_SPLIT_Record(id) Record, id
#define VORUN_GFX_THREAD_SPLIT_RecordAs(id, command) RecordAs, id, command
#define VORUN_GFX_THREAD_SPLIT_Client Client, 0
#define VORUN_GFX_THREAD_SPLIT_Direct Direct, 0

// The thread column without its arguments: Plain, PlainWorker and RecordAs are forms of Record.
enum class GfxOperationThread : uint8_t
{
    Record,
    Client,
    Direct,
};

struct GfxOperationThreadInfo
{
    GfxOperationThread thread;
    // The command the client records; 0 when it records none of its own.
    int32_t command;
};

#define VORUN_GFX_OPERATION_THREAD_Plain(name, id) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_PlainWorker(name, id) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_Record(name, id) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_RecordAs(name, id, command) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_Client(name, id) GfxOperationThread::Client, id
#define VORUN_GFX_OPERATION_THREAD_Direct(name, id) GfxOperationThread::Direct, id
// By GfxOperation, beside kGfxOperationInfo.
inline constexpr GfxOperationThreadInfo kGfxOperationThreadInfo[] = {
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    {VORUN_GFX_THREAD(VORUN_GFX_OPERATION_THREAD_, name, thread)},
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
};
#undef VORUN_GFX_OPERATION_THREAD_Direct
#undef VORUN_GFX_OPERATION_THREAD_Client
#undef VORUN_GFX_OPERATION_THREAD_RecordAs
#undef VORUN_GFX_OPERATION_THREAD_Record
#undef VORUN_GFX_OPERATION_THREAD_PlainWorker
#undef VORUN_GFX_OPERATION_THREAD_Plain
static_assert(sizeof(kGfxOperationThreadInfo) / sizeof(kGfxOperationThreadInfo[0]) ==
              static_cast<size_t>(GfxOperation::Count));
