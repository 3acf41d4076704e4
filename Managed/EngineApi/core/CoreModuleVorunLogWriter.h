#pragma once
// VorunEngine.VorunLogWriter: the class library's console output, replaced so that console
// writes reach the engine's raw print (no log entry, no log listener). Installed by the class
// library initialiser. Any thread attached to the runtime.
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"

namespace Managed::VorunEngine
{
struct VorunLogWriter : System::IO::TextWriter
{
    void Construct() { TextWriter::Construct(); }
    static void Install();
    // Null is ignored.
    static void WriteText(TorvicString* text);
    static void WriteStringToVorunLogImpl(TorvicString* text);
    void Write(char16_t value);
    void Write(TorvicString* value) { WriteText(value); }
    void Write(TorvicArrayOf<char16_t>* buffer, int32_t index, int32_t count);
    System::Text::Encoding* get_Encoding() { return System::Text::Encoding::get_UTF8(); }
};

struct ClassLibraryInitializer : System::Object
{
    static void Init() { VorunLogWriter::Install(); }
};
} // namespace Managed::VorunEngine
