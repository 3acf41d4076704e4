/*
 * Logs the exception caught by ParseEnumOrDefault as one warning; the exception must not be null,
 * because its message is read through a virtual call.
 */
#include "Managed/EngineApi/core/CoreModuleEnumParsing.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"

namespace Managed::VorunEngine
{
void LogEnumParseFailure(System::Exception* exception)
{
    static constexpr char kFormat[] = "Could not read the enumeration value, using its default: {0}";
    static TorvicString* const s_Format = torvic_string_new_utf8(kFormat, sizeof(kFormat) - 1);
    // Passed as an argument, not joined to the format, so braces in it are not read as
    // placeholders.
    TorvicString* message = TorvicCallVirtual<&System::Exception::get_Message>(exception);
    Debug::LogWarning(reinterpret_cast<System::Object*>(
        System::StringMethods::Format(s_Format, reinterpret_cast<System::Object*>(message))));
}
} // namespace Managed::VorunEngine
