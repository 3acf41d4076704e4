/*
 * Builds readers over managed strings and registers their class with the runtime. New allocates
 * the object, and Construct fills in the string, position and length that the inline Peek and Read
 * then work from. A null _s marks a closed reader, so Construct refuses a null string, which would
 * otherwise give a reader that looks closed from the start.
 */
#include "Platform/Torvic/ClassLibrary/CorlibStringReader.h"

#include "Platform/Torvic/TorvicInternal.h"

namespace Managed::System::IO
{
namespace
{
constexpr char kClosedReader[] = "Cannot read from a closed TextReader.";
} // namespace

void StringReader::Construct(TorvicString* s)
{
    if (s == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "Value cannot be null.\nParameter name: s");
    _s = s;
    _pos = 0;
    // Kept in the reader, so the end test in Peek and Read needs just its own fields.
    _length = s->length;
}

void StringReader::RaiseClosed() { TorvicThrow(TorvicClassOf<ObjectDisposedException>(), kClosedReader); }

StringReader* StringReader::New(TorvicString* s)
{
    auto* reader = reinterpret_cast<StringReader*>(torvic_object_new(TorvicClassOf<StringReader>()));
    // Checked first, as Construct would write through the null pointer.
    if (reader == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    reader->Construct(s);
    return reader;
}

TORVIC_CLASS(kTorvicCorlib, StringReader, Object, "System.IO", "StringReader", kTorvicTypePublic)
{
    Implements<IDisposable>();
    Field("_s", &StringReader::_s, kTorvicFieldPrivate);
    Field("_pos", &StringReader::_pos, kTorvicFieldPrivate);
    Field("_length", &StringReader::_length, kTorvicFieldPrivate);
    Constructor<&StringReader::Construct>();
    Virtual<&StringReader::Peek>("Peek");
    Virtual<&StringReader::Read>("Read");
    Virtual<&StringReader::Close>("Close");
    Virtual<&StringReader::Dispose>("Dispose");
}
} // namespace Managed::System::IO

namespace Managed::System
{
TORVIC_CLASS(kTorvicCorlib, ObjectDisposedException, InvalidOperationException, "System", "ObjectDisposedException",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
}
} // namespace Managed::System
