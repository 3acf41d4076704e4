/*
 * Implements two static calls through which native code enters managed code, one stepping an
 * enumerator and one calling a method by name. Both check their pointer arguments first and report
 * a bad one as a managed exception. Exceptions from the called code pass through uncaught, so the
 * native caller has to collect them.
 */
#include "Managed/EngineApi/core/CoreModuleSetupCoroutine.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <cstring>

namespace Managed::VorunEngine
{
namespace
{
// The .NET flags InvokeMethod 256, NonPublic 32, Public 16 and Instance 4 add up to 308. Without
// NonPublic, private script methods would not be found.
constexpr auto kInvokeInstanceMethod = static_cast<System::Reflection::BindingFlags>(308);

System::String* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

[[noreturn]] void RaiseZeroAddress()
{
    auto* exception =
        reinterpret_cast<System::ArgumentException*>(torvic_object_new(TorvicClassOf<System::ArgumentException>()));
    exception->_message = Text("The return value address must not be zero.");
    exception->m_paramName = Text("returnValueAddress");
    torvic_raise_exception(exception);
}
} // namespace

void SetupCoroutine::InvokeMoveNext(System::Collections::IEnumerator* enumerator, void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        RaiseZeroAddress();
    // The byte is stored after MoveNext has returned, so an exception leaves the caller's byte as
    // it was.
    const bool moved = TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(enumerator);
    *static_cast<unsigned char*>(returnValueAddress) = moved ? 1 : 0;
}

System::Object* SetupCoroutine::InvokeMember(System::Object* target, System::String* name, System::Object* argument)
{
    if (target == nullptr)
        TorvicRaiseNullReference();
    // A null array stands for a call without arguments, so a null argument selects the
    // parameterless overload and cannot be passed on as a null parameter.
    TorvicArrayOf<System::Object*>* arguments = nullptr;
    if (argument != nullptr)
    {
        TorvicArray* array = torvic_array_new(TorvicClassOf<System::Object>(), 1);
        reinterpret_cast<System::Object**>(array->elements)[0] = argument;
        arguments = reinterpret_cast<TorvicArrayOf<System::Object*>*>(array);
    }
    // The lookup starts from the object's runtime class, not from a declared base, and the binder
    // picks the overload that fits the argument.
    auto* type = reinterpret_cast<System::Type*>(target->GetType());
    return type->InvokeMember(name, kInvokeInstanceMethod, nullptr, target, arguments);
}

TORVIC_CLASS(kCoreModuleAssembly, SetupCoroutine, System::Object, "VorunEngine", "SetupCoroutine",
             kTorvicTypeSealed | kTorvicTypeAbstract)
{
    Method<&SetupCoroutine::InvokeMoveNext>("InvokeMoveNext");
    Method<&SetupCoroutine::InvokeMember>("InvokeMember");
}
} // namespace Managed::VorunEngine
