#include "Managed/UI/UIPropertySetter.h"

#include "Managed/UI/UIAssembly.h"

namespace Managed::VorunEngine::UI
{
bool PropertySetter::SetColorValue(Color& current, Color value)
{
    if (current.r == value.r && current.g == value.g && current.b == value.b && current.a == value.a)
        return false;
    current = value;
    return true;
}

TORVIC_CLASS(kUIAssembly, PropertySetter, System::Object, "VorunEngine.UI", "PropertySetter",
             kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&PropertySetter::SetReference<System::Object>>("SetReference");
    Method<&PropertySetter::SetValue<bool>>("SetValue");
    Method<&PropertySetter::SetValue<char16_t>>("SetValue");
    Method<&PropertySetter::SetValue<int32_t>>("SetValue");
    Method<&PropertySetter::SetValue<float>>("SetValue");
    Method<&PropertySetter::SetColorValue>("SetColorValue");
}
} // namespace Managed::VorunEngine::UI
