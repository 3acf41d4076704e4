/*
 * Finds the displays a GUI method draws on by looking the method up through reflection and reading
 * the mask from its attribute, and registers the attribute class with the runtime.
 */
#include "Managed/EngineApi/imgui/IMGUIGUITargetAttribute.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine
{
int32_t GUITargetAttribute::GetGUITargetAttrValue(System::Type* type, TorvicString* methodName)
{
    if (type == nullptr)
        TorvicRaiseNullReference();
    // Instance, public and non-public.
    constexpr auto kFlags = static_cast<System::Reflection::BindingFlags>(52);
    // The flags add up as 4 + 16 + 32; the static flag, 8, is absent, so a static method of that
    // name is not found.
    System::Reflection::MethodInfo* method = type->GetMethodByName(methodName, kFlags);
    if (method == nullptr)
        return -1;
    TorvicArrayOf<System::Object*>* attributes = method->GetCustomAttributes(true);
    for (int32_t i = 0; i < TorvicArrayLength(attributes); ++i)
    {
        System::Object* attribute = TorvicArrayAt(attributes, i);
        // Comparing class pointers is enough because the class is registered as sealed. The first
        // match ends the search.
        if (attribute != nullptr && attribute->klass == TorvicClassOf<GUITargetAttribute>())
            return static_cast<GUITargetAttribute*>(attribute)->targetDisplayMask;
    }
    return -1;
}

TORVIC_CLASS(kIMGUIAssembly, GUITargetAttribute, System::Attribute, "VorunEngine", "GUITargetAttribute",
             kIMGUIClass | kTorvicTypeSealed)
{
    Field("targetDisplayMask", &GUITargetAttribute::targetDisplayMask, kIMGUIInternalField);
    Method<&GUITargetAttribute::GetGUITargetAttrValue>("GetGUITargetAttrValue", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
