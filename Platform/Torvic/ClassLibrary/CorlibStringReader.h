#pragma once
// System.IO.StringReader: reads a string's UTF-16 units in order. Peek and Read give -1 at the
// end; after Dispose (or Close) both raise System.ObjectDisposedException.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System
{
struct ObjectDisposedException : InvalidOperationException
{
};
} // namespace Managed::System

namespace Managed::System::IO
{
struct StringReader : Object
{
    TorvicString* _s;
    int32_t _pos;
    int32_t _length;

    // System.ArgumentNullException for a null string.
    void Construct(TorvicString* s);
    // Inline: the JSON reader takes a text one unit at a time.
    int32_t Peek()
    {
        if (_s == nullptr)
            RaiseClosed();
        return _pos < _length ? _s->chars[_pos] : -1;
    }
    int32_t Read()
    {
        if (_s == nullptr)
            RaiseClosed();
        return _pos < _length ? _s->chars[_pos++] : -1;
    }
    void Close() { Dispose(); }
    void Dispose() { _s = nullptr; }
    static StringReader* New(TorvicString* s);

  private:
    [[noreturn]] static void RaiseClosed();
};
} // namespace Managed::System::IO
