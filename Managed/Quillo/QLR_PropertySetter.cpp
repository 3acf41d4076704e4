/*
 * Registers the change-only setters as static methods of a static class.
 */
#include "Managed/Quillo/QLR_PropertySetter.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_PropertySetter, System::Object, "Quillo", "QLR_PropertySetter", kQuilloStaticClass)
{
    Method<&QLR_PropertySetter::SetReference<System::Object>>("SetReference");
    // Each value type needs its own instantiation, all under one name; a new T must be added here
    // to be registered.
    Method<&QLR_PropertySetter::SetValue<bool>>("SetValue");
    Method<&QLR_PropertySetter::SetValue<char16_t>>("SetValue");
    Method<&QLR_PropertySetter::SetValue<int32_t>>("SetValue");
    Method<&QLR_PropertySetter::SetValue<float>>("SetValue");
}
} // namespace Managed::Quillo
