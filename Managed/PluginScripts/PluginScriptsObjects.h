#pragma once
// The plug-in scripts' way of making managed objects and texts from compiled code: a new object of
// a class (System.OutOfMemoryException when the collector has no room), a text from UTF-8 and an
// enumeration value's name.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <string_view>

namespace Managed
{
template <class T> T* NewScriptObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

inline TorvicString* ScriptText(std::string_view text) { return torvic_string_new_utf8(text.data(), text.size()); }

// The name of an enumeration's value, as its ToString gives it.
template <class E> TorvicString* ScriptEnumName(E value)
{
    return reinterpret_cast<System::Enum*>(torvic_value_box(TorvicClassOf<E>(), &value))->ToString();
}
} // namespace Managed
