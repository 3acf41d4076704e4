// The native side of the managed VorunEngine.PropertyNameUtils: a property name's id is the
// CRC-32 of its UTF-8 text (0 for a null name). Any thread.
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/EngineString.h"

#include <iterator>

namespace
{
struct PropertyName
{
    int32_t id;
};

void PropertyNameFromString(ScriptingStringPtr name, PropertyName* result)
{
    if (name == nullptr)
    {
        result->id = 0;
        return;
    }
    const EngineString text = ScriptingStringToCore(name);
    result->id = static_cast<int32_t>(CRC32(text.c_str(), text.size()));
}

const InternalCallDefinition kPropertyNameUtilsCalls[] = {
    {"VorunEngine.PropertyNameUtils::PropertyNameFromString_Injected",
     reinterpret_cast<const void*>(&PropertyNameFromString)},
};
const InternalCallTable g_PropertyNameUtilsCalls(0, kPropertyNameUtilsCalls, std::size(kPropertyNameUtilsCalls));
} // namespace
