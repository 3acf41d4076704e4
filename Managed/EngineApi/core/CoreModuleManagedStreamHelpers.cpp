/*
 * Lets native engine code read, seek and measure a script's stream. Each of the three entry points
 * runs the same two checks and then makes one virtual call, so a stream class with its own
 * overrides answers for itself.
 */
#include "Managed/EngineApi/core/CoreModuleManagedStreamHelpers.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
namespace
{
using System::IO::Stream;

// The address is untyped, so the caller has to supply the width each method writes: an int32 for a
// read, an int64 for a seek or a length.
void CheckResultAddress(void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "Return value address cannot be 0.");
}
} // namespace

void ManagedStreamHelpers::CheckStreamUsable(Stream* stream)
{
    // Null has to be ruled out first, since the virtual calls below need an object to dispatch on.
    if (stream == nullptr)
        torvic_raise_exception(torvic_get_argument_null_exception("stream"));
    if (!TorvicCallVirtual<&Stream::get_CanRead>(stream))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "Stream is not readable.");
    // Asked for reads and length queries too, so a forward-only stream is refused by all three.
    if (!TorvicCallVirtual<&Stream::get_CanSeek>(stream))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "Stream is not seekable.");
}

void ManagedStreamHelpers::ManagedStreamRead(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count,
                                             Stream* stream, void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    // Buffer, offset and count are not checked here; they go to the stream's own Read. The result
    // may be lower than count near the end of the stream.
    CheckStreamUsable(stream);
    *static_cast<int32_t*>(returnValueAddress) = TorvicCallVirtual<&Stream::Read>(stream, buffer, offset, count);
}

void ManagedStreamHelpers::ManagedStreamSeek(int64_t offset, uint32_t origin, Stream* stream, void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    CheckStreamUsable(stream);
    *static_cast<int64_t*>(returnValueAddress) =
        TorvicCallVirtual<&Stream::Seek>(stream, offset, static_cast<System::IO::SeekOrigin>(origin));
}

void ManagedStreamHelpers::ManagedStreamLength(Stream* stream, void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    CheckStreamUsable(stream);
    *static_cast<int64_t*>(returnValueAddress) = TorvicCallVirtual<&Stream::get_Length>(stream);
}

// Masking out the public flag leaves the class non-public in its assembly.
TORVIC_CLASS(kCoreModuleAssembly, ManagedStreamHelpers, System::Object, "VorunEngine", "ManagedStreamHelpers",
             kCoreModuleStaticClass & ~kTorvicTypePublic)
{
    Method<&ManagedStreamHelpers::CheckStreamUsable>("CheckStreamUsable", kTorvicMethodPrivate);
    Method<&ManagedStreamHelpers::ManagedStreamRead>("ManagedStreamRead");
    Method<&ManagedStreamHelpers::ManagedStreamSeek>("ManagedStreamSeek");
    Method<&ManagedStreamHelpers::ManagedStreamLength>("ManagedStreamLength");
}
} // namespace Managed::VorunEngine
