#pragma once
// The device operations as data, from the one operation list: an id per operation, its name, how
// it is called and what the threaded client does with it.
#include <cstdint>

enum class GfxOperation : int32_t
{
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread) name,
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
    Count
};

enum class GfxOperationCall : uint8_t
{
    Async,
    Sync,
    Handle,
};

// The thread column without its arguments: Plain and RecordAs are forms of Record.
enum class GfxOperationThread : uint8_t
{
    Record,
    Client,
    Direct,
};

struct GfxOperationInfo
{
    const char* name;
    GfxOperationCall call;
    bool abstract;
    GfxOperationThread thread;
    // The command the client records; 0 when it records none of its own.
    int32_t command;
};

// The thread column of an operation, taken apart: VORUN_GFX_THREAD(prefix, name, thread) expands to
// prefix<kind>(name, column arguments...), kind one of Plain, Record, RecordAs, Client and Direct.
#define VORUN_GFX_THREAD(prefix, name, thread) VORUN_GFX_THREAD_CALL(prefix, name, VORUN_GFX_THREAD_SPLIT_##thread)
#define VORUN_GFX_THREAD_CALL(prefix, name, ...) VORUN_GFX_THREAD_APPLY(prefix, name, __VA_ARGS__)
#define VORUN_GFX_THREAD_APPLY(prefix, name, kind, ...) prefix##kind(name, __VA_ARGS__)
#define VORUN_GFX_THREAD_SPLIT_Plain(id) Plain, id
#define VORUN_GFX_THREAD_SPLIT_Record(id) Record, id
#define VORUN_GFX_THREAD_SPLIT_RecordAs(id, command) RecordAs, id, command
#define VORUN_GFX_THREAD_SPLIT_Client Client, 0
#define VORUN_GFX_THREAD_SPLIT_Direct Direct, 0

#define VORUN_GFX_OPERATION_THREAD_Plain(name, id) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_Record(name, id) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_RecordAs(name, id, command) GfxOperationThread::Record, id
#define VORUN_GFX_OPERATION_THREAD_Client(name, id) GfxOperationThread::Client, id
#define VORUN_GFX_OPERATION_THREAD_Direct(name, id) GfxOperationThread::Direct, id
inline constexpr GfxOperationInfo kGfxOperationInfo[] = {
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    {#name, GfxOperationCall::call, sizeof(#base) == sizeof("Abstract"),                                               \
     VORUN_GFX_THREAD(VORUN_GFX_OPERATION_THREAD_, name, thread)},
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
};
#undef VORUN_GFX_OPERATION_THREAD_Direct
#undef VORUN_GFX_OPERATION_THREAD_Client
#undef VORUN_GFX_OPERATION_THREAD_RecordAs
#undef VORUN_GFX_OPERATION_THREAD_Record
#undef VORUN_GFX_OPERATION_THREAD_Plain

// The destructor takes two slots of the table before the listed operations.
inline constexpr int32_t kGfxDeviceVirtualSlotCount = static_cast<int32_t>(GfxOperation::Count) + 2;

constexpr int32_t CountAbstractGfxOperations()
{
    int32_t count = 0;
    for (const GfxOperationInfo& info : kGfxOperationInfo)
        count += info.abstract ? 1 : 0;
    return count;
}
