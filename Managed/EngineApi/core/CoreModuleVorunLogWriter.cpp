/*
 * Routes console output into the engine's log by installing a TextWriter subclass as the output of
 * System::Console. Once Install has run, character and buffer writes are turned into managed
 * strings and passed to WriteText, which drops null and hands the rest to an internal call.
 */
#include "Managed/EngineApi/core/CoreModuleVorunLogWriter.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
void VorunLogWriter::Install()
{
    auto* writer = reinterpret_cast<VorunLogWriter*>(torvic_object_new(TorvicClassOf<VorunLogWriter>()));
    if (writer == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // Allocation alone does not run the constructor, so this has to come before the console
    // receives the writer.
    writer->Construct();
    System::Console::SetOut(writer);
}

void VorunLogWriter::WriteText(TorvicString* text)
{
    if (text != nullptr)
        WriteStringToVorunLogImpl(text);
}

void VorunLogWriter::WriteStringToVorunLogImpl(TorvicString* text)
{
    // Static, so the slot keeps its value between calls; atomic, so threads that print at the same
    // time can share it.
    static std::atomic<void (*)(TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.VorunLogWriter::WriteStringToVorunLogImpl(System.String)")(text);
}

void VorunLogWriter::Write(char16_t value) { WriteText(torvic_string_new_utf16(&value, 1)); }

void VorunLogWriter::Write(TorvicArrayOf<char16_t>* buffer, int32_t index, int32_t count)
{
    CheckBufferRange(buffer, index, count);
    // The range must be checked first, as the element address is taken directly. With count 0
    // there may be no element at index, for example in an empty buffer, so an empty literal
    // supplies the pointer.
    WriteText(torvic_string_new_utf16(count > 0 ? &TorvicArrayAt(buffer, index) : u"", count));
}

TORVIC_CLASS(kCoreModuleAssembly, VorunLogWriter, System::IO::TextWriter, "VorunEngine", "VorunLogWriter",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&VorunLogWriter::Construct>();
    Method<&VorunLogWriter::Install>("Install");
    Method<&VorunLogWriter::WriteText>("WriteText", kTorvicMethodPrivate);
    Method<&VorunLogWriter::WriteStringToVorunLogImpl>("WriteStringToVorunLogImpl", kTorvicMethodPrivate);
    // The casts select among the Write overloads, which share one managed name.
    Virtual<static_cast<void (VorunLogWriter::*)(char16_t)>(&VorunLogWriter::Write)>("Write");
    Virtual<static_cast<void (VorunLogWriter::*)(TorvicString*)>(&VorunLogWriter::Write)>("Write");
    Virtual<static_cast<void (VorunLogWriter::*)(TorvicArrayOf<char16_t>*, int32_t, int32_t)>(&VorunLogWriter::Write)>(
        "Write");
    Virtual<&VorunLogWriter::get_Encoding>("get_Encoding", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, ClassLibraryInitializer, System::Object, "VorunEngine", "ClassLibraryInitializer",
             kCoreModuleStaticClass)
{
    Method<&ClassLibraryInitializer::Init>("Init", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
