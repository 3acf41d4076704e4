#pragma once
// System.IO.Stream, the abstract byte stream, and System.IO.MemoryStream, a stream over a
// growable byte array.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System::IO
{
enum class SeekOrigin : int32_t
{
    Begin = 0,
    Current = 1,
    End = 2,
};

struct Stream : Object
{
    void Construct() {}
    bool get_CanRead();
    bool get_CanSeek();
    bool get_CanWrite();
    int64_t get_Length();
    int64_t get_Position();
    void set_Position(int64_t value);
    int32_t Read(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    int64_t Seek(int64_t offset, SeekOrigin origin);
    void Write(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    void Flush();
    void Dispose() {}
};

struct MemoryStream : Stream
{
    TorvicArrayOf<uint8_t>* _buffer;
    int32_t _length;
    int32_t _position;
    bool _writable;
    bool _expandable;
    bool _open;

    // Empty, growable.
    void Construct();
    // Over the array, fixed in size; writable unless told otherwise.
    void Construct(TorvicArrayOf<uint8_t>* buffer);
    void Construct(TorvicArrayOf<uint8_t>* buffer, bool writable);
    bool get_CanRead() { return _open; }
    bool get_CanSeek() { return _open; }
    bool get_CanWrite() { return _open && _writable; }
    int64_t get_Length();
    int64_t get_Position();
    void set_Position(int64_t value);
    // Up to count bytes from the position; 0 at the end.
    int32_t Read(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    int64_t Seek(int64_t offset, SeekOrigin origin);
    void Write(TorvicArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    void Flush() {}
    // A new array of the stream's bytes.
    TorvicArrayOf<uint8_t>* ToArray();
    // Closes the stream: it no longer reads, seeks or writes.
    void Dispose() { _open = false; }
};
} // namespace Managed::System::IO
