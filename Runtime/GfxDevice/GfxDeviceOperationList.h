#pragma once
// The device operations as data, from the one operation list: an id per operation (the threaded
// client's command ids and the worker's dispatch use them), its name and how it is called.
#include <cstdint>

enum class GfxOperation : int32_t
{
#define VORUN_GFX_OP(call, base, result, name, ...) name,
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

struct GfxOperationInfo
{
    const char* name;
    GfxOperationCall call;
    bool abstract;
};

inline constexpr GfxOperationInfo kGfxOperationInfo[] = {
#define VORUN_GFX_OP(call, base, result, name, ...)                                                                    \
    {#name, GfxOperationCall::call, sizeof(#base) == sizeof("Abstract")},
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
};

// The destructor takes two slots of the table before the listed operations.
inline constexpr int32_t kGfxDeviceVirtualSlotCount = static_cast<int32_t>(GfxOperation::Count) + 2;

constexpr int32_t CountAbstractGfxOperations()
{
    int32_t count = 0;
    for (const GfxOperationInfo& info : kGfxOperationInfo)
        count += info.abstract ? 1 : 0;
    return count;
}
