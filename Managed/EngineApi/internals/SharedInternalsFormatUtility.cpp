#include "Managed/EngineApi/internals/SharedInternalsFormatUtility.h"

#include "Managed/EngineApi/internals/SharedInternalsAssembly.h"

namespace Managed::VorunEngine
{
TorvicString* FormatUtility::Format(TorvicString* format, TorvicArrayOf<System::Object*>* args)
{
    return System::StringMethods::Format(format, args);
}

TORVIC_CLASS(kSharedInternalsAssembly, FormatUtility, System::Object, "VorunEngine", "FormatUtility",
             kSharedInternalsClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&FormatUtility::Format>("Format");
}
} // namespace Managed::VorunEngine
