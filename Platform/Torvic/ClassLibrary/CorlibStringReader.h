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
    int32_t Peek();
    int32_t Read();
    void Close() { Dispose(); }
    void Dispose() { _s = nullptr; }
    static StringReader* New(TorvicString* s);
};
} // namespace Managed::System::IO
