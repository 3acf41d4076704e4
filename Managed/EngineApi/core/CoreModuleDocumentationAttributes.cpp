#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
bool DefaultArgumentAttribute::Equals(System::Object* o)
{
    if (o == nullptr || !torvic_class_is_subclass_of(o->klass, TorvicClassOf<DefaultArgumentAttribute>(), false))
        return false;
    auto* other = reinterpret_cast<DefaultArgumentAttribute*>(o);
    if (value == nullptr)
        return other->value == nullptr;
    return TorvicCallVirtual<&System::Object::Equals>(value, other->value);
}

int32_t DefaultArgumentAttribute::GetHashCode()
{
    if (value == nullptr)
        return System::Object::GetHashCode();
    return TorvicCallVirtual<&System::Object::GetHashCode>(value);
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
