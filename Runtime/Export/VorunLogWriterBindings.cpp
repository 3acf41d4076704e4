// The native side of the managed VorunEngine.VorunLogWriter: text printed to the console as it
// is, without a log entry. Any thread.
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <iterator>

namespace
{
void WriteStringToVorunLogImpl(ScriptingStringPtr text)
{
    ScriptingStringArgument utf8(text);
    PrintToConsole("%s", utf8.ToUTF8().c_str());
}

const InternalCallDefinition kVorunLogWriterCalls[] = {
    {"VorunEngine.VorunLogWriter::WriteStringToVorunLogImpl",
     reinterpret_cast<const void*>(&WriteStringToVorunLogImpl)},
};
const InternalCallTable g_VorunLogWriterCalls(0, kVorunLogWriterCalls, std::size(kVorunLogWriterCalls));
} // namespace
