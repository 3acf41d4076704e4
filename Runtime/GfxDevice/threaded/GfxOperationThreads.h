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
//   ClientBase            - as Client, by the device base's own body (its device calls come back
//                           to the client)
//   Direct                - safe on the real device on the calling thread; the line's comment
//                           says why
// A command's id is fixed: recorded display lists and the worker's dispatch go by it. A command
// marked Once (Plain(id, Once), Record(id, Once)) must not run twice: it makes or frees an object
// or drops a reference the caller gave once, so a recording that holds it is not kept for replay.
// The client declares an override of every operation but a Direct or ClientBase one.
#include "Runtime/GfxDevice/GfxDeviceOperationList.h"

#include <cstddef>
#include <cstdint>

// VORUN_GFX_THREAD(prefix, name, thread) expands to prefix<kind>(name, column arguments...), kind
// one of Plain, PlainWorker, Record, RecordAs, Client, ClientBase and Direct; the Once mark is left
// out, and Client, ClientBase and Direct get the argument 0.
#define VORUN_GFX_THREAD(prefix, name, thread) VORUN_GFX_THREAD_CALL(prefix, name, VORUN_GFX_THREAD_SPLIT_##thread)
#define VORUN_GFX_THREAD_CALL(prefix, name, ...) VORUN_GFX_THREAD_APPLY(prefix, name, __VA_ARGS__)
#define VORUN_GFX_THREAD_APPLY(prefix, name, kind, ...) prefix##kind(name, __VA_ARGS__)
#define VORUN_GFX_THREAD_SPLIT_Plain(id, ...) Plain, id
#define VORUN_GFX_THREAD_SPLIT_PlainWorker(id, ...) PlainWorker, id
#define VORUN_GFX_THREAD_SPLIT_Record(id, ...) Record, id
#define VORUN_GFX_THREAD_SPLIT_RecordAs(id, command, ...) RecordAs, id, command
#define VORUN_GFX_THREAD_SPLIT_Client Client, 0
#define VORUN_GFX_THREAD_SPLIT_ClientBase ClientBase, 0
#define VORUN_GFX_THREAD_SPLIT_Direct Direct, 0

// VORUN_GFX_ONCE(thread): true for a command the thread column marks Once.
#define VORUN_GFX_ONCE(thread) VORUN_GFX_ONCE_SPLIT_##thread
#define VORUN_GFX_ONCE_SPLIT_Plain(id, ...) VORUN_GFX_ONCE_MARK_##__VA_ARGS__
#define VORUN_GFX_ONCE_SPLIT_PlainWorker(id, ...) VORUN_GFX_ONCE_MARK_##__VA_ARGS__
#define VORUN_GFX_ONCE_SPLIT_Record(id, ...) VORUN_GFX_ONCE_MARK_##__VA_ARGS__
#define VORUN_GFX_ONCE_SPLIT_RecordAs(id, command, ...) VORUN_GFX_ONCE_MARK_##__VA_ARGS__
#define VORUN_GFX_ONCE_SPLIT_Client false
#define VORUN_GFX_ONCE_SPLIT_ClientBase false
#define VORUN_GFX_ONCE_SPLIT_Direct false
#define VORUN_GFX_ONCE_MARK_ false
#define VORUN_GFX_ONCE_MARK_Once true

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
    // The command must not run twice.
    bool once;
};

#define VORUN_GFX_OPERATION_THREAD_Plain(name, id) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_PlainWorker(name, id) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_Record(name, id) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_RecordAs(name, id, command) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_Client(name, id) GfxOperationThread::Client, id
#define VORUN_GFX_OPERATION_THREAD_ClientBase(name, id) GfxOperationThread::Client, id
#define VORUN_GFX_OPERATION_THREAD_Direct(name, id) GfxOperationThread::Direct, id
// By GfxOperation, beside kGfxOperationInfo.
inline constexpr GfxOperationThreadInfo kGfxOperationThreadInfo[] = {
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    {VORUN_GFX_THREAD(VORUN_GFX_OPERATION_THREAD_, name, thread), VORUN_GFX_ONCE(thread)},
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
};
#undef VORUN_GFX_OPERATION_THREAD_Direct
#undef VORUN_GFX_OPERATION_THREAD_ClientBase
#undef VORUN_GFX_OPERATION_THREAD_Client
#undef VORUN_GFX_OPERATION_THREAD_RecordAs
#undef VORUN_GFX_OPERATION_THREAD_Record
#undef VORUN_GFX_OPERATION_THREAD_PlainWorker
#undef VORUN_GFX_OPERATION_THREAD_Plain
static_assert(sizeof(kGfxOperationThreadInfo) / sizeof(kGfxOperationThreadInfo[0]) ==
              static_cast<size_t>(GfxOperation::Count));
