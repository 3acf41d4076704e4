#pragma once
// ParseEnumOrDefault<T>: a member name or value of the enumeration T, case ignored; never raises:
// a failure is logged as one warning and gives T's default.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicException.h"

namespace Managed::VorunEngine
{
// The warning of a failed parse: a fixed prefix and the exception's message.
void LogEnumParseFailure(System::Exception* exception);

template <class T> T ParseEnumOrDefault(TorvicString* text)
{
    try
    {
        System::Object* parsed = System::Enum::Parse(TypeOf<T>(), text, true);
        if (parsed == nullptr)
            return T{};
        // System.InvalidCastException unless it is a T, caught below like the parse's own.
        return *static_cast<T*>(torvic_object_unbox(CastToClass(parsed, TorvicClassOf<T>())));
    }
    catch (const TorvicManagedException& e)
    {
        if (!e.IsInstanceOf(TorvicClassOf<System::Exception>()))
            throw;
        LogEnumParseFailure(reinterpret_cast<System::Exception*>(e.GetObject()));
        return T{};
    }
}
} // namespace Managed::VorunEngine
