#pragma once
// System.Runtime.Serialization.Formatters.Binary.BinaryFormatter: object graphs in the binary
// record format of remoting streams, and System.Runtime.Serialization.SerializationException.
//
// The writer writes serializable classes with their type, library and member names, their
// members' values inline (structs as nested records, strings as string records) and every other
// reference as a member reference to a record written after the object. It writes byte, integer
// and float arrays as primitive arrays, System.Guid and System.IntPtr as system records, and the
// string-to-float dictionary with its key-value pairs. The reader admits those records only, and
// of them only the classes its caller names, the system types above and the members each class
// declares; every count and length is bounded by the bytes left. Anything else is a
// SerializationException.
#include "Platform/Torvic/ClassLibrary/CorlibStreams.h"

#include <span>

namespace Managed::System::Runtime::Serialization
{
struct SerializationException : SystemException
{
};
} // namespace Managed::System::Runtime::Serialization

namespace Managed::System::Runtime::Serialization::Formatters::Binary
{
struct BinaryFormatter : Object
{
    void Construct() {}
    // System.ArgumentNullException for a null stream; SerializationException for a type that is
    // not serializable (nothing is written then).
    void Serialize(IO::Stream* serializationStream, Object* graph);
    // Reads the rest of the stream; admits only the system types.
    Object* Deserialize(IO::Stream* serializationStream);
    // The read for compiled code: admits the given serializable classes too.
    Object* Deserialize(IO::Stream* serializationStream, std::span<TorvicClass* const> admitted);
};
} // namespace Managed::System::Runtime::Serialization::Formatters::Binary
