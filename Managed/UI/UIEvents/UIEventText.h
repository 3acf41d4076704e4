#pragma once
// The debugging texts of the event records: a format text over objects as they are and values
// boxed, through VorunEngine.FormatUtility.
#include "Managed/EngineApi/internals/SharedInternalsFormatUtility.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstring>
#include <type_traits>

namespace Managed::VorunEngine::UIEvents
{
// Flags as "True" and "False": the class library's boxed bool has no text of its own.
template <class T> System::Object* EventTextArgument(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return reinterpret_cast<System::Object*>(value ? torvic_string_new_utf8("True", 4)
                                                       : torvic_string_new_utf8("False", 5));
    else if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<System::Object*>(value);
    else
        return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

template <class... T> TorvicString* FormatEventText(const char* format, T... values)
{
    auto* args = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(static_cast<int32_t>(sizeof...(T)));
    int64_t index = 0;
    ((TorvicArrayAt(args, index++) = EventTextArgument(values)), ...);
    return FormatUtility::Format(torvic_string_new_utf8(format, std::strlen(format)), args);
}
} // namespace Managed::VorunEngine::UIEvents
