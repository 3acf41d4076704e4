/*
 * Console output runs down one chain: the static console methods fetch the shared writer and call
 * it virtually, and the base writer's string and buffer forms pass their text on one character at
 * a time to the virtual single-character write. A subclass that overrides just that form therefore
 * receives text from the other forms too. The UTF-8 encoding and the console writer start as null
 * pointers and are made by the first caller through an atomic exchange. The tables at the end
 * register the classes and their methods with the runtime.
 */
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"

#include <atomic>

namespace Managed::System
{
namespace
{
// Program statics, scanned by the collector.
Text::UTF8Encoding* g_Utf8Encoding = nullptr;
IO::TextWriter* g_ConsoleOut = nullptr;

// Runs no Construct: the two types made through it here, UTF8Encoding and TextWriter, have empty
// ones. A type with real construction work would need that call added.
template <class T> T* NewObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    return object;
}

// Two threads may both find null and both allocate. The exchange lets one object in; the loser's
// is dropped for the collector, and both callers return the same pointer.
template <class T> T* LoadOrMake(T*& shared)
{
    std::atomic_ref<T*> slot(shared);
    T* current = slot.load(std::memory_order_acquire);
    if (current != nullptr)
        return current;
    T* made = NewObject<T>();
    // A failed exchange loads the winner's pointer into current, so returning current needs no
    // second read.
    return slot.compare_exchange_strong(current, made, std::memory_order_acq_rel) ? made : current;
}

void WriteCharacters(IO::TextWriter* writer, const char16_t* chars, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        TorvicCallVirtual<static_cast<void (IO::TextWriter::*)(char16_t)>(&IO::TextWriter::Write)>(writer, chars[i]);
}
} // namespace

Text::Encoding* Text::Encoding::get_UTF8() { return LoadOrMake(g_Utf8Encoding); }

void IO::TextWriter::Write(TorvicString* value)
{
    if (value != nullptr)
        WriteCharacters(this, value->chars, value->length);
}

void IO::TextWriter::CheckBufferRange(TorvicArrayOf<char16_t>* buffer, int32_t index, int32_t count)
{
    if (buffer == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "buffer");
    const int32_t length = TorvicArrayLength(buffer);
    // Subtracting avoids the overflow that index + count could cause, and count is known not to be
    // negative by then. With length 10, index 8 and count 3, 8 > 7 throws; index 10 with count 0
    // passes.
    if (index < 0 || count < 0 || index > length - count)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "The range lies outside the buffer.");
}

void IO::TextWriter::Write(TorvicArrayOf<char16_t>* buffer, int32_t index, int32_t count)
{
    CheckBufferRange(buffer, index, count);
    // An empty range may start at the very end of the buffer, where there is no element to take
    // the address of.
    if (count > 0)
        WriteCharacters(this, &TorvicArrayAt(buffer, index), count);
}

void IO::TextWriter::WriteLine(TorvicString* value)
{
    static TorvicString* const s_NewLine = torvic_string_new_utf8("\n", 1);
    using WriteText = void (TextWriter::*)(TorvicString*);
    // Both parts go through the virtual string form, so an override sees the text and the line end
    // as two calls. A null text still gives the line end.
    TorvicCallVirtual<static_cast<WriteText>(&TextWriter::Write)>(this, value);
    TorvicCallVirtual<static_cast<WriteText>(&TextWriter::Write)>(this, s_NewLine);
}

IO::TextWriter* Console::get_Out() { return LoadOrMake(g_ConsoleOut); }

void Console::SetOut(IO::TextWriter* newOut)
{
    if (newOut == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "newOut");
    // Pairs with the acquire load in LoadOrMake: a thread that reads the new writer also sees what
    // was stored in it before this call.
    std::atomic_ref<IO::TextWriter*>(g_ConsoleOut).store(newOut, std::memory_order_release);
}

void Console::Write(TorvicString* value)
{
    TorvicCallVirtual<static_cast<void (IO::TextWriter::*)(TorvicString*)>(&IO::TextWriter::Write)>(get_Out(), value);
}

void Console::WriteLine(TorvicString* value) { TorvicCallVirtual<&IO::TextWriter::WriteLine>(get_Out(), value); }

TORVIC_CLASS(kTorvicCorlib, Text::Encoding, Object, "System.Text", "Encoding", kTorvicTypePublic | kTorvicTypeAbstract)
{
    Method<&Text::Encoding::get_UTF8>("get_UTF8", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Text::Encoding::GetEncoding>("GetEncoding");
    Abstract<&Text::Encoding::GetBytes>("GetBytes");
    Abstract<&Text::Encoding::GetString>("GetString");
}

TORVIC_CLASS(kTorvicCorlib, Text::UTF8Encoding, Text::Encoding, "System.Text", "UTF8Encoding", kTorvicTypePublic)
{
    Constructor<&Text::UTF8Encoding::Construct>();
    Virtual<&Text::UTF8Encoding::GetBytes>("GetBytes");
    Virtual<&Text::UTF8Encoding::GetString>("GetString");
}

TORVIC_CLASS(kTorvicCorlib, IO::TextWriter, Object, "System.IO", "TextWriter", kTorvicTypePublic)
{
    Constructor<&IO::TextWriter::Construct>();
    Virtual<static_cast<void (IO::TextWriter::*)(char16_t)>(&IO::TextWriter::Write)>("Write");
    Virtual<static_cast<void (IO::TextWriter::*)(TorvicString*)>(&IO::TextWriter::Write)>("Write");
    Virtual<static_cast<void (IO::TextWriter::*)(TorvicArrayOf<char16_t>*, int32_t, int32_t)>(&IO::TextWriter::Write)>(
        "Write");
    Virtual<&IO::TextWriter::WriteLine>("WriteLine");
    Virtual<&IO::TextWriter::get_Encoding>("get_Encoding", kTorvicMethodPublic | kTorvicMethodSpecialName);
}

// Abstract and sealed together are how the runtime's metadata marks a static class.
TORVIC_CLASS(kTorvicCorlib, Console, Object, "System", "Console",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&Console::get_Out>("get_Out", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Console::SetOut>("SetOut");
    Method<&Console::Write>("Write");
    Method<&Console::WriteLine>("WriteLine");
}
} // namespace Managed::System
