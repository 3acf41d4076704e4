// The native side of the managed VorunEngine.PropertyNameUtils: a property name's id is the
// CRC-32 of its text (0 for a null name). Any thread.
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/EngineString.h"

#include <algorithm>
#include <iterator>

namespace
{
struct PropertyName
{
    int32_t id;
};

// The CRC-32 of the name's UTF-8 form; a name of ASCII units only is hashed from its units
// without converting it.
uint32_t PropertyNameHash(ScriptingStringPtr name)
{
    constexpr size_t kChunk = 256;
    unsigned char bytes[kChunk];
    uint32_t crc = CRC32Begin();
    const size_t length = name->length > 0 ? static_cast<size_t>(name->length) : 0;
    for (size_t start = 0; start < length; start += kChunk)
    {
        const size_t count = std::min(kChunk, length - start);
        for (size_t i = 0; i < count; ++i)
        {
            const char16_t unit = name->chars[start + i];
            if (unit >= 128)
            {
                const EngineString text = ScriptingStringToCore(name);
                return CRC32(text.c_str(), text.size());
            }
            bytes[i] = static_cast<unsigned char>(unit);
        }
        crc = CRC32Update(crc, bytes, count);
    }
    return CRC32End(crc);
}

// The id is written and also returned.
int32_t PropertyNameFromString(ScriptingStringPtr name, PropertyName* result)
{
    result->id = name != nullptr ? static_cast<int32_t>(PropertyNameHash(name)) : 0;
    return result->id;
}

const InternalCallDefinition kPropertyNameUtilsCalls[] = {
    {"VorunEngine.PropertyNameUtils::PropertyNameFromString_Injected",
     reinterpret_cast<const void*>(&PropertyNameFromString)},
};
const InternalCallTable g_PropertyNameUtilsCalls(0, kPropertyNameUtilsCalls, std::size(kPropertyNameUtilsCalls));
} // namespace
