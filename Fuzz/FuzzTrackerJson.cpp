// Reads arbitrary text with the tracker's JSON codec and writes what it read back out. A malformed
// text must end as null or a managed exception (never a native fault, a hang or a stack overflow
// from deep nesting), and a text the writer made must read again without an error.
#include "Fuzz/FuzzCheck.h"
#include "Managed/PluginScripts/TrackerJson.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = [] { return torvic_init("TORVIC Root Domain", nullptr) != nullptr; }();
    FUZZ_CHECK(initialized);
    TorvicString* text = torvic_string_new_utf8(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(text != nullptr);
    Managed::System::Object* value = nullptr;
    try
    {
        value = Managed::TrackerJson::Deserialize(text);
    }
    catch (const TorvicManagedException&)
    {
        return 0;
    }
    TorvicString* written = Managed::TrackerJson::Serialize(value);
    FUZZ_CHECK(written != nullptr);
    bool rereadRaised = false;
    try
    {
        Managed::TrackerJson::Deserialize(written);
    }
    catch (const TorvicManagedException&)
    {
        rereadRaised = true;
    }
    FUZZ_CHECK(!rereadRaised);
    return 0;
}
