#pragma once
// VorunEngine.ManagedStreamHelpers: engine code reading a script's stream (its length, a seek, a
// block read), each answering through the address of a native result. The result address is
// checked before the stream; nothing is written when a check or the stream raises.
#include "Platform/Torvic/ClassLibrary/CorlibStreams.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct ManagedStreamHelpers : System::Object
{
    // System.ArgumentNullException for null, System.ArgumentException for a stream that cannot
    // read or cannot seek.
    static void CheckStreamUsable(System::IO::Stream* stream);
    static void ManagedStreamRead(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count,
                                  System::IO::Stream* stream, void* returnValueAddress);
    static void ManagedStreamSeek(int64_t offset, uint32_t origin, System::IO::Stream* stream,
                                  void* returnValueAddress);
    static void ManagedStreamLength(System::IO::Stream* stream, void* returnValueAddress);
};
} // namespace Managed::VorunEngine
