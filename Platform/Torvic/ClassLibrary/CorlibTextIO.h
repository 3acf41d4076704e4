#pragma once
// The class library's text output: System.Text.Encoding with its shared UTF-8 instance and the
// encodings by charset name (CorlibEncodings.cpp), System.IO.TextWriter and System.Console, whose output writer the
// host may replace. Writers of the base class discard what they are given; subclasses override the writes they take.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Text
{
struct Encoding : Object
{
    // The one shared UTF-8 encoding, made on first use.
    static Encoding* get_UTF8();
    // The encoding of a charset name (any letter case, as iconv knows it): UTF-8's shared one
    // for "utf-8" and "utf8". System.ArgumentNullException for null, System.ArgumentException
    // for a name iconv does not know.
    static Encoding* GetEncoding(TorvicString* name);
    // System.ArgumentNullException for null; a character the charset lacks becomes '?'.
    TorvicArrayOf<uint8_t>* GetBytes(TorvicString* text);
    // System.ArgumentNullException for null; bytes the charset cannot decode become U+FFFD.
    TorvicString* GetString(TorvicArrayOf<uint8_t>* bytes);
};
struct UTF8Encoding : Encoding
{
    void Construct() {}
    TorvicArrayOf<uint8_t>* GetBytes(TorvicString* text);
    TorvicString* GetString(TorvicArrayOf<uint8_t>* bytes);
};
// An encoding over iconv, by the charset name it was asked for.
struct CharsetEncoding : Encoding
{
    TorvicString* m_Name;
    TorvicArrayOf<uint8_t>* GetBytes(TorvicString* text);
    TorvicString* GetString(TorvicArrayOf<uint8_t>* bytes);
};
} // namespace Managed::System::Text

namespace Managed::System::IO
{
struct TextWriter : Object
{
    void Construct() {}
    void Write(char16_t value) {}
    // Each character through Write(char); null writes nothing.
    void Write(TorvicString* value);
    // System.ArgumentNullException for a null buffer, System.ArgumentOutOfRangeException for a
    // range outside it; each character through Write(char).
    void Write(TorvicArrayOf<char16_t>* buffer, int32_t index, int32_t count);
    // The text, then "\n".
    void WriteLine(TorvicString* value);
    // The range checks of the buffer form, for it and its overrides.
    static void CheckBufferRange(TorvicArrayOf<char16_t>* buffer, int32_t index, int32_t count);
    Text::Encoding* get_Encoding() { return Text::Encoding::get_UTF8(); }
};
} // namespace Managed::System::IO

namespace Managed::System
{
struct Console : Object
{
    // A writer that discards until the host installs its own. Any thread: the writer is read and
    // replaced atomically.
    static IO::TextWriter* get_Out();
    // System.ArgumentNullException for null.
    static void SetOut(IO::TextWriter* newOut);
    static void Write(TorvicString* value);
    static void WriteLine(TorvicString* value);
};
} // namespace Managed::System
