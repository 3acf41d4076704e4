#pragma once
// A byte range of a file that is read on demand (texture and audio streaming), as serialized
// by the objects that own it.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct StreamedResource
{
    EngineString m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }

    static const char* GetTypeString() { return "StreamedResource"; }
    // A string (aligned to 4 after it), then the two 64-bit values; nothing to remap.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Source", m_Source);
        transfer.Transfer("m_Offset", m_Offset);
        transfer.Transfer("m_Size", m_Size);
    }
};
