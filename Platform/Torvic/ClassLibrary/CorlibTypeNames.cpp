// System.Type's assembly-qualified names: writing one, and finding the class one names; and
// System.Reflection.Assembly, a loaded image with its full name and its classes by name.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>
#include <string_view>

using namespace Managed::System;

namespace
{
// The same text for every assembly. Type::GetType skips whatever follows the assembly's simple
// name, so names written with it can be read back.
constexpr char kAssemblyAttributes[] = ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Returns a view into the caller's text, which must outlive it. Spaces alone are removed, not tabs
// or line breaks.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Looks one level down, by exact, case-sensitive name; null when the outer class has no such
// nested type.
TorvicClass* NestedClass(TorvicClass* outer, std::string_view name)
{
    for (TorvicClass* nested : outer->nestedTypes)
        if (name == nested->name)
            return nested;
    return nullptr;
}

// "Namespace.Outer+Inner" in one image; generic instances and arrays are not named this way.
TorvicClass* FindClass(const TorvicImage* image, std::string_view fullName)
{
    if (fullName.empty() || fullName.find_first_of("[]*&`") != std::string_view::npos)
        return nullptr;
    const size_t nestedAt = fullName.find('+');
    // Without a '+' nestedAt is npos, and substr then takes the whole name.
    const std::string_view outerName = fullName.substr(0, nestedAt);
    // The last dot is sought in the outer name alone, so a dot after a '+' never counts as a
    // namespace separator. "A.B.Outer+Inner" gives namespace "A.B" and name "Outer"; a name with
    // no dot has an empty namespace.
    const size_t dot = outerName.rfind('.');
    // Copied into strings because the lookup takes zero-terminated text, and a view into a longer
    // name does not end in a zero.
    const std::string namespaze(dot == std::string_view::npos ? std::string_view() : outerName.substr(0, dot));
    const std::string name(dot == std::string_view::npos ? outerName : outerName.substr(dot + 1));
    TorvicClass* klass = torvic_class_from_name(image, namespaze.c_str(), name.c_str());
    // Goes down one class for each '+'. For "N.A+B+C" the first pass has at 3 and next 5 and takes
    // the one character "B"; the second finds no further '+' and takes the rest, "C". A level that
    // is not found ends the walk with null.
    for (size_t at = nestedAt; klass != nullptr && at != std::string_view::npos;)
    {
        const size_t next = fullName.find('+', at + 1);
        klass = NestedClass(klass, fullName.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        at = next;
    }
    return klass;
}
} // namespace

TorvicString* Type::get_AssemblyQualifiedName()
{
    const std::string text =
        std::string(torvic_type_get_name(&_impl->byValType)) + ", " + _impl->image->assemblyName + kAssemblyAttributes;
    return torvic_string_new_utf8(text.data(), text.size());
}

Type* Type::GetType(TorvicString* typeName)
{
    if (typeName == nullptr)
        TorvicRaiseArgumentNull("typeName");
    const std::string text = TorvicStringToUtf8(typeName);
    const std::string_view name(text);
    const size_t comma = name.find(',');
    // A name without an assembly part is looked up in the core library alone.
    const TorvicImage* image = torvic_get_corlib();
    if (comma != std::string_view::npos)
    {
        std::string_view assembly = name.substr(comma + 1);
        // Keeps what lies between the first and second comma: "N.T, Lib, Version=1" gives "Lib".
        // An assembly part that is present but blank finds nothing, rather than falling back to
        // the core library.
        assembly = Trim(assembly.substr(0, assembly.find(',')));
        if (assembly.empty())
            return nullptr;
        image = torvic_image_loaded(std::string(assembly).c_str());
        if (image == nullptr)
            return nullptr;
    }
    TorvicClass* klass = FindClass(image, Trim(name.substr(0, comma)));
    return klass != nullptr ? static_cast<Type*>(torvic_class_get_system_type(klass)) : nullptr;
}

Reflection::Assembly* Reflection::Assembly::New(TorvicImage* image)
{
    auto* assembly = reinterpret_cast<Assembly*>(torvic_object_new(TorvicClassOf<Assembly>()));
    if (assembly == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    assembly->_image = image;
    return assembly;
}

TorvicString* Reflection::Assembly::get_FullName()
{
    const std::string text = std::string(_image->assemblyName) + kAssemblyAttributes;
    return torvic_string_new_utf8(text.data(), text.size());
}

Type* Reflection::Assembly::GetType(TorvicString* name)
{
    if (name == nullptr)
        TorvicRaiseArgumentNull("name");
    const std::string text = TorvicStringToUtf8(name);
    // Unlike Type::GetType, the name is passed on whole: nothing is trimmed or split at a comma.
    TorvicClass* klass = FindClass(_image, text);
    return klass != nullptr ? static_cast<Type*>(torvic_class_get_system_type(klass)) : nullptr;
}

// New makes a fresh object on each call, so two objects for one image must compare equal by the
// image they hold.
bool Reflection::Assembly::Equals(Object* other)
{
    return other != nullptr && other->klass == klass && static_cast<Assembly*>(other)->_image == _image;
}

// Built from the same pointer that Equals compares, so equal assemblies hash alike.
int32_t Reflection::Assembly::GetHashCode() { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(_image) >> 3); }

TORVIC_CLASS(kTorvicCorlib, Reflection::Assembly, Object, "System.Reflection", "Assembly",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("_image", &Reflection::Assembly::_image, kTorvicFieldPrivate);
    Method<&Reflection::Assembly::get_FullName>("get_FullName", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Reflection::Assembly::GetType>("GetType");
    Virtual<&Reflection::Assembly::Equals>("Equals");
    Virtual<&Reflection::Assembly::GetHashCode>("GetHashCode");
}
