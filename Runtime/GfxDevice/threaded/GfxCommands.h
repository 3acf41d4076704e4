#pragma once
// The ids of the render-thread commands: a command is its 32-bit id followed by its arguments in
// the stream. The device operations' commands come from the operation list; the few below steer
// the stream itself. Ids inside the range that are not commands, and any id outside it but the
// skip marker below, the worker reports as not handled.
#include "Runtime/GfxDevice/threaded/GfxOperationThreads.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

// The commands of the stream, not of a device operation: VORUN_GFX_STREAM_COMMAND(name, id, once).
#define VORUN_GFX_STREAM_COMMANDS                                                                                      \
    VORUN_GFX_STREAM_COMMAND(DynamicVBOReleaseChunk, 10126, true) /* releases its chunk */                             \
    VORUN_GFX_STREAM_COMMAND(DynamicVBODrawChunk, 10127, false)                                                        \
    VORUN_GFX_STREAM_COMMAND(CallDisplayList, 10129, false)                                                            \
    VORUN_GFX_STREAM_COMMAND(EndDisplayList, 10130, false)                                                             \
    VORUN_GFX_STREAM_COMMAND(Quit, 10118, false)                                                                       \
    VORUN_GFX_STREAM_COMMAND(RunStream, 10192, false)                                                                  \
    VORUN_GFX_STREAM_COMMAND(EndStream, 10193, false)

#define VORUN_GFX_COMMAND_Plain(name, id) kGfxCmd_##name = id,
#define VORUN_GFX_COMMAND_PlainWorker(name, id) kGfxCmd_##name = id,
#define VORUN_GFX_COMMAND_Record(name, id) kGfxCmd_##name = id,
#define VORUN_GFX_COMMAND_RecordAs(name, id, command) kGfxCmd_##command = id,
#define VORUN_GFX_COMMAND_Client(name, id)
#define VORUN_GFX_COMMAND_ClientBase(name, id)
#define VORUN_GFX_COMMAND_Direct(name, id)
enum GfxCommand : int32_t
{
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_GFX_THREAD(VORUN_GFX_COMMAND_, name, thread)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#define VORUN_GFX_STREAM_COMMAND(name, id, once) kGfxCmd_##name = id,
    VORUN_GFX_STREAM_COMMANDS
#undef VORUN_GFX_STREAM_COMMAND
};

#undef VORUN_GFX_COMMAND_Direct
#undef VORUN_GFX_COMMAND_ClientBase
#undef VORUN_GFX_COMMAND_Client
#undef VORUN_GFX_COMMAND_RecordAs
#undef VORUN_GFX_COMMAND_Record
#undef VORUN_GFX_COMMAND_PlainWorker
#undef VORUN_GFX_COMMAND_Plain

// Not a command: what a command written in one piece leaves at the ring's end when it does not
// fit before it; the worker reads on from the ring's start.
constexpr int32_t kGfxStreamSkipToEnd = -1;

// Every command: the operations' (kGfxOperationThreadInfo) and the stream's.
struct GfxCommandInfo
{
    int32_t id;
    // It must not run twice (GfxOperationThreads.h).
    bool once;
};

inline constexpr GfxCommandInfo kGfxStreamCommandInfo[] = {
#define VORUN_GFX_STREAM_COMMAND(name, id, once) {id, once},
    VORUN_GFX_STREAM_COMMANDS
#undef VORUN_GFX_STREAM_COMMAND
};

inline constexpr auto kGfxCommandInfo = []
{
    constexpr size_t kOperationCommands = []
    {
        size_t count = 0;
        for (const GfxOperationThreadInfo& info : kGfxOperationThreadInfo)
            count += info.command != 0 ? 1 : 0;
        return count;
    }();
    std::array<GfxCommandInfo, kOperationCommands + std::size(kGfxStreamCommandInfo)> commands{};
    size_t next = 0;
    for (const GfxOperationThreadInfo& info : kGfxOperationThreadInfo)
    {
        if (info.command != 0)
            commands[next++] = {info.command, info.once};
    }
    for (const GfxCommandInfo& info : kGfxStreamCommandInfo)
        commands[next++] = info;
    return commands;
}();

constexpr int32_t kGfxCommandFirst = []
{
    int32_t first = kGfxCommandInfo[0].id;
    for (const GfxCommandInfo& info : kGfxCommandInfo)
        first = info.id < first ? info.id : first;
    return first;
}();
constexpr int32_t kGfxCommandLast = []
{
    int32_t last = kGfxCommandInfo[0].id;
    for (const GfxCommandInfo& info : kGfxCommandInfo)
        last = info.id > last ? info.id : last;
    return last;
}();

// By id - kGfxCommandFirst: the commands that must not run twice.
inline constexpr auto kGfxOneShotCommands = []
{
    std::array<bool, kGfxCommandLast - kGfxCommandFirst + 1> oneShot{};
    for (const GfxCommandInfo& info : kGfxCommandInfo)
        oneShot[info.id - kGfxCommandFirst] = info.once;
    return oneShot;
}();

constexpr bool IsOneShotGfxCommand(int32_t command)
{
    return command >= kGfxCommandFirst && command <= kGfxCommandLast && kGfxOneShotCommands[command - kGfxCommandFirst];
}
