#pragma once
// Small helpers of the AR scripts' compiled code: the null check C# makes on a member access, a
// new object of a managed class (System.OutOfMemoryException when the heap is exhausted), and a
// handler bound to an instance method, a string of UTF-8 text and the ordinal equality of strings.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <algorithm>
#include <cstring>

namespace Managed::VorunEngine::AR
{
template <class T> T* NotNull(T* value)
{
    if (value == nullptr)
        TorvicRaiseNullReference();
    return value;
}

template <class T> T* NewObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

inline TorvicString* ScriptText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// C#'s `a == b` on strings: both null, or the same UTF-16 units.
inline bool SameText(const TorvicString* a, const TorvicString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->length == b->length && std::equal(a->chars, a->chars + a->length, b->chars);
}

inline bool IsNullOrEmpty(const TorvicString* text) { return text == nullptr || text->length == 0; }

template <class Handler, auto Method, class Target> Handler* HandlerOn(Target* target)
{
    auto* handler = NewObject<Handler>();
    handler->m_target = target;
    handler->method = TorvicMethodOf<Method>();
    return handler;
}
} // namespace Managed::VorunEngine::AR
