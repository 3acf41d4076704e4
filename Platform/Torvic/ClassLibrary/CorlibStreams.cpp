/*
 * Provides the managed byte stream base class and a stream over an array in memory, and registers
 * both with the runtime. The base refuses reading, writing and positioning, and MemoryStream
 * supplies them over one byte array, a length of valid data and a position. Read, Write and Seek
 * share that position, and a write may replace the array by a larger one. A Construct overload has
 * to run first, as it sets the array, the counters and the flags that the other methods test.
 */
#include "Platform/Torvic/ClassLibrary/CorlibStreams.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicApi.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Managed::System::IO
{
namespace
{
using Collections::Generic::TorvicNewArrayOf;

// Needs a non-empty array, because element 0 is addressed. The callers below ask for it only when
// there is at least one byte to copy.
uint8_t* Bytes(TorvicArrayOf<uint8_t>* array) { return &TorvicArrayAt(array, 0); }

// (buffer, offset, count) must lie inside the buffer.
void CheckRange(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        torvic_raise_exception(torvic_get_argument_null_exception("buffer"));
    if (offset < 0 || count < 0)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "Non-negative number required.");
    // The sum is made in 64 bits: offset 2147483647 with count 1 would overflow 32 bits and could
    // pass the test. A range that ends exactly at the end is valid, so offset 4 and count 0 suit a
    // buffer of 4.
    if (static_cast<int64_t>(offset) + count > TorvicArrayLength(buffer))
        TorvicThrow(TorvicClassOf<ArgumentException>(),
                    "Offset and length were out of bounds for the array or count is greater than the number of "
                    "elements from index to the end of the source collection.");
}

// Called before the length, the position or the data is used, except in ToArray, which still works
// on a closed stream as in .NET.
void CheckOpen(const MemoryStream& stream)
{
    if (!stream._open)
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "Cannot access a closed Stream.");
}

// Being noreturn, it lets the base methods that call it have a result type but no return
// statement.
[[noreturn]] void NotSupported() { TorvicThrow(TorvicClassOf<NotSupportedException>(), nullptr); }
} // namespace

// The base stream supports nothing; streams override what they can do.
bool Stream::get_CanRead() { return false; }
bool Stream::get_CanSeek() { return false; }
bool Stream::get_CanWrite() { return false; }
int64_t Stream::get_Length() { NotSupported(); }
int64_t Stream::get_Position() { NotSupported(); }
void Stream::set_Position(int64_t) { NotSupported(); }
int32_t Stream::Read(TorvicArrayOf<uint8_t>*, int32_t, int32_t) { NotSupported(); }
int64_t Stream::Seek(int64_t, SeekOrigin) { NotSupported(); }
void Stream::Write(TorvicArrayOf<uint8_t>*, int32_t, int32_t) { NotSupported(); }
// Does nothing instead of throwing, so code that flushes a stream it was given works on one with
// nothing to flush.
void Stream::Flush() {}

void MemoryStream::Construct()
{
    // An empty array, not null, so that Write can compare lengths without a special case; its
    // first non-empty write allocates.
    _buffer = TorvicNewArrayOf<uint8_t>(0);
    _length = _position = 0;
    _writable = _expandable = _open = true;
}

void MemoryStream::Construct(TorvicArrayOf<uint8_t>* buffer) { Construct(buffer, true); }

// Uses the caller's array itself, without a copy, so writes to the stream change that array. All
// of it counts as data from the start, and because the caller holds it the stream cannot swap it
// for a larger one.
void MemoryStream::Construct(TorvicArrayOf<uint8_t>* buffer, bool writable)
{
    if (buffer == nullptr)
        torvic_raise_exception(torvic_get_argument_null_exception("buffer"));
    _buffer = buffer;
    _length = static_cast<int32_t>(TorvicArrayLength(buffer));
    _position = 0;
    _writable = writable;
    _expandable = false;
    _open = true;
}

int64_t MemoryStream::get_Length()
{
    CheckOpen(*this);
    return _length;
}

int64_t MemoryStream::get_Position()
{
    CheckOpen(*this);
    return _position;
}

void MemoryStream::set_Position(int64_t value)
{
    CheckOpen(*this);
    // A position beyond the length is allowed: Read then returns 0, and Write extends the stream
    // up to there.
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "Position must be non-negative and fit 32 bits.");
    _position = static_cast<int32_t>(value);
}

int32_t MemoryStream::Read(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    // Bad arguments are reported before a closed stream.
    CheckRange(buffer, offset, count);
    CheckOpen(*this);
    // The position may lie past the end: length 10 and position 15 give -5, which becomes 0
    // available bytes.
    const int32_t available = std::max(0, _length - _position);
    // A read near the end is shortened: with length 10, position 7 and count 5, it copies 3 bytes,
    // returns 3 and leaves the position at 10. Callers must use the returned number.
    const int32_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(Bytes(buffer) + offset, Bytes(_buffer) + _position, static_cast<size_t>(n));
    _position += n;
    return n;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    CheckOpen(*this);
    int64_t base = 0;
    switch (origin)
    {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = _position; break;
    case SeekOrigin::End: base = _length; break;
    default: TorvicThrow(TorvicClassOf<ArgumentException>(), "Invalid seek origin.");
    }
    // The offset may be negative for every origin: -3 from the end of 10 bytes gives 7. The
    // position is assigned after both range checks, so a refused seek leaves it where it was.
    const int64_t target = base + offset;
    if (target < 0)
        TorvicThrow(TorvicClassOf<ArgumentException>(),
                    "An attempt was made to move the position before the beginning of the stream.");
    if (target > std::numeric_limits<int32_t>::max())
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "Position must fit 32 bits.");
    _position = static_cast<int32_t>(target);
    return _position;
}

// Every check and the allocation come before the first change to the stream, so a write that
// throws leaves array, position and length as they were.
void MemoryStream::Write(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    CheckRange(buffer, offset, count);
    CheckOpen(*this);
    if (!_writable)
        TorvicThrow(TorvicClassOf<NotSupportedException>(), "Stream does not support writing.");
    // Summed in 64 bits so that passing the 32-bit limit is detected and does not wrap to a
    // negative end.
    const int64_t end = static_cast<int64_t>(_position) + count;
    if (end > std::numeric_limits<int32_t>::max())
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "Stream would exceed 2 GB.");
    if (end > TorvicArrayLength(_buffer))
    {
        // A fixed buffer can still be overwritten up to its last byte; only a write ending beyond
        // it is refused.
        if (!_expandable)
            TorvicThrow(TorvicClassOf<NotSupportedException>(), "Memory stream is not expandable.");
        // Doubling keeps many small writes from copying the array each time. A first write of 10
        // bytes allocates 256, one more byte on a full 256 gives 512, and 1000 more bytes on a
        // full 256 give 1256, since doubling would not be enough.
        const int64_t grown = std::max<int64_t>({end, 256, 2 * TorvicArrayLength(_buffer)});
        TorvicArrayOf<uint8_t>* bigger = TorvicNewArrayOf<uint8_t>(
            static_cast<int32_t>(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max())));
        if (_length > 0)
            std::memcpy(Bytes(bigger), Bytes(_buffer), static_cast<size_t>(_length));
        _buffer = bigger;
    }
    // Bytes between the old end and a position past it read as zero (the array starts zeroed,
    // and a fixed buffer keeps what it holds).
    if (count > 0)
        std::memcpy(Bytes(_buffer) + _position, Bytes(buffer) + offset, static_cast<size_t>(count));
    // The length only grows: with length 10, writing 3 bytes at position 2 moves the position to 5
    // and keeps 10. With the position at 20, even a write of 0 bytes raises the length to 20.
    _position = static_cast<int32_t>(end);
    _length = std::max(_length, _position);
}

// Copies the data from the start whatever the position is, and leaves out the spare capacity. The
// result is a separate array, even when the stream wraps the caller's buffer.
TorvicArrayOf<uint8_t>* MemoryStream::ToArray()
{
    TorvicArrayOf<uint8_t>* copy = TorvicNewArrayOf<uint8_t>(_length);
    if (_length > 0)
        std::memcpy(Bytes(copy), Bytes(_buffer), static_cast<size_t>(_length));
    return copy;
}

TORVIC_CLASS(kTorvicCorlib, SeekOrigin, Enum, "System.IO", "SeekOrigin", kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("Begin", SeekOrigin::Begin);
    Value("Current", SeekOrigin::Current);
    Value("End", SeekOrigin::End);
}

TORVIC_CLASS(kTorvicCorlib, Stream, Object, "System.IO", "Stream", kTorvicTypePublic | kTorvicTypeAbstract)
{
    Implements<IDisposable>();
    Constructor<&Stream::Construct>();
    // Properties are registered as their accessor methods, marked with the special-name flag as
    // .NET metadata does.
    Virtual<&Stream::get_CanRead>("get_CanRead", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&Stream::get_CanSeek>("get_CanSeek", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&Stream::get_CanWrite>("get_CanWrite", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&Stream::get_Length>("get_Length", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&Stream::get_Position>("get_Position", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&Stream::set_Position>("set_Position", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&Stream::Read>("Read");
    Virtual<&Stream::Seek>("Seek");
    Virtual<&Stream::Write>("Write");
    Virtual<&Stream::Flush>("Flush");
    Virtual<&Stream::Dispose>("Dispose");
}

TORVIC_CLASS(kTorvicCorlib, MemoryStream, Stream, "System.IO", "MemoryStream", kTorvicTypePublic)
{
    Field("_buffer", &MemoryStream::_buffer, kTorvicFieldPrivate);
    Field("_length", &MemoryStream::_length, kTorvicFieldPrivate);
    Field("_position", &MemoryStream::_position, kTorvicFieldPrivate);
    Field("_writable", &MemoryStream::_writable, kTorvicFieldPrivate);
    Field("_expandable", &MemoryStream::_expandable, kTorvicFieldPrivate);
    // The managed name differs from the C++ member, so a lookup by name has to use _isOpen.
    Field("_isOpen", &MemoryStream::_open, kTorvicFieldPrivate);
    // The casts choose among the three Construct overloads, whose bare address would be ambiguous.
    Constructor<static_cast<void (MemoryStream::*)()>(&MemoryStream::Construct)>();
    Constructor<static_cast<void (MemoryStream::*)(TorvicArrayOf<uint8_t>*)>(&MemoryStream::Construct)>();
    Constructor<static_cast<void (MemoryStream::*)(TorvicArrayOf<uint8_t>*, bool)>(&MemoryStream::Construct)>();
    // These virtual methods carry the same names as those of Stream; a renamed one would no longer
    // correspond to its base method.
    Virtual<&MemoryStream::get_CanRead>("get_CanRead", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&MemoryStream::get_CanSeek>("get_CanSeek", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&MemoryStream::get_CanWrite>("get_CanWrite", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&MemoryStream::get_Length>("get_Length", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&MemoryStream::get_Position>("get_Position", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&MemoryStream::set_Position>("set_Position", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&MemoryStream::Read>("Read");
    Virtual<&MemoryStream::Seek>("Seek");
    Virtual<&MemoryStream::Write>("Write");
    Virtual<&MemoryStream::Flush>("Flush");
    Virtual<&MemoryStream::Dispose>("Dispose");
    Method<&MemoryStream::ToArray>("ToArray");
}
} // namespace Managed::System::IO
