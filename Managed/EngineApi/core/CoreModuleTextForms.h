#pragma once
// The text forms of the core module's value types: a format text and the boxed values, through
// VorunEngine.FormatUtility.
#include "Managed/EngineApi/internals/SharedInternalsFormatUtility.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstring>

namespace Managed::VorunEngine
{
template <class... T> TorvicString* FormatBoxed(const char* format, T... values)
{
    auto* args = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(static_cast<int32_t>(sizeof...(T)));
    int64_t index = 0;
    ((TorvicArrayAt(args, index++) = reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &values))),
     ...);
    return FormatUtility::Format(torvic_string_new_utf8(format, std::strlen(format)), args);
}
} // namespace Managed::VorunEngine
