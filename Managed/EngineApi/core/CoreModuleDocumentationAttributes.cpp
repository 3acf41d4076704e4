/*
 * Compares and hashes default-argument attributes by the value they hold, and attaches them to
 * method parameters while a class is being described. DefaultArguments walks the texts and gives
 * each parameter an attribute whose managed string is made when the attribute is constructed.
 */
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <cstring>

namespace Managed::VorunEngine
{
bool DefaultArgumentAttribute::Equals(System::Object* o)
{
    // The class test must precede the cast below, since o may be an object of another kind.
    if (o == nullptr || !torvic_class_is_subclass_of(o->klass, TorvicClassOf<DefaultArgumentAttribute>(), false))
        return false;
    auto* other = reinterpret_cast<DefaultArgumentAttribute*>(o);
    if (value == nullptr)
        return other->value == nullptr;
    // A virtual call, so two separate strings with the same text count as equal.
    return TorvicCallVirtual<&System::Object::Equals>(value, other->value);
}

int32_t DefaultArgumentAttribute::GetHashCode()
{
    if (value == nullptr)
        return System::Object::GetHashCode();
    return TorvicCallVirtual<&System::Object::GetHashCode>(value);
}

// With first = 2 and three texts, parameters 2, 3 and 4 get one attribute each, in order.
void DefaultArguments(TorvicMemberAttributes method, size_t first, std::initializer_list<const char*> texts)
{
    size_t index = first;
    for (const char* text : texts)
    {
        // The lambda keeps only the pointer, so the text must live until the attribute is
        // constructed, as a string literal does.
        method.Parameter(index++).Attribute<DefaultArgumentAttribute>(
            [text](DefaultArgumentAttribute* attribute)
            { attribute->Construct(torvic_string_new_utf8(text, std::strlen(text))); });
    }
}

TORVIC_CLASS(kCoreModuleAssembly, DefaultArgumentAttribute, System::Attribute, "VorunEngine",
             "DefaultArgumentAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("value", &DefaultArgumentAttribute::value, kTorvicFieldPrivate);
    Constructor<&DefaultArgumentAttribute::Construct>();
    Method<&DefaultArgumentAttribute::get_Value>("get_Value", kCoreModuleAccessor);
    Virtual<&DefaultArgumentAttribute::Equals>("Equals");
    Virtual<&DefaultArgumentAttribute::GetHashCode>("GetHashCode");
}

TORVIC_CLASS(kCoreModuleAssembly, DocsExcludedAttribute, System::Attribute, "VorunEngine", "DocsExcludedAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&DocsExcludedAttribute::Construct>();
}
} // namespace Managed::VorunEngine
