#pragma once
// A delegate of the class Handler bound to a registered static method, as compiled code makes one
// from a method group (the services' no-op handlers, the tests' listeners).
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed
{
template <class Handler, auto Method> Handler* NewStaticDelegate()
{
    auto* type = reinterpret_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<Handler>()));
    return static_cast<Handler*>(
        System::Delegate::CreateDelegate(type, System::Reflection::MethodInfo::New(TorvicMethodOf<Method>())));
}
} // namespace Managed
