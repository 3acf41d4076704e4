#pragma once
// A range of bytes in a resource file next to a serialized file, and the raw byte blobs that
// transfer code hands over without an element type.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    EngineString path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    // Each kind's TransferStreamingInfo runs this inside its "StreamingInfo" field.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("offset", offset);
        transfer.Transfer("size", size);
        transfer.Transfer("path", path);
    }
};
