/*
 * Registers the entry class for shared fallback materials with the class library, binding each
 * field name to its member and nesting the class in QLR_MaterialManager.
 */
#include "Managed/Quillo/QLR_MaterialManagerFallbackMaterial.h"

#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_MaterialManagerFallbackMaterial, System::Object, "Quillo", "FallbackMaterial",
             kQuilloClass)
{
    NestedIn<QLR_MaterialManager>();
    Field("baseId", &QLR_MaterialManagerFallbackMaterial::baseId);
    Field("baseMaterial", &QLR_MaterialManagerFallbackMaterial::baseMaterial);
    Field("fallbackKey", &QLR_MaterialManagerFallbackMaterial::fallbackKey);
    Field("fallbackMaterial", &QLR_MaterialManagerFallbackMaterial::fallbackMaterial);
    Field("count", &QLR_MaterialManagerFallbackMaterial::count);
    // Construct has an empty body, so whoever makes an entry has to fill in its fields.
    Constructor<&QLR_MaterialManagerFallbackMaterial::Construct>();
}
} // namespace Managed::Quillo
