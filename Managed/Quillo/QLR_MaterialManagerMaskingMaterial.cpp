/*
 * Registers the entry class for shared stencil copies, nested in QLR_MaterialManager, and binds
 * its field names to the struct's members.
 */
#include "Managed/Quillo/QLR_MaterialManagerMaskingMaterial.h"

#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_MaterialManagerMaskingMaterial, System::Object, "Quillo", "MaskingMaterial",
             kQuilloClass)
{
    NestedIn<QLR_MaterialManager>();
    Field("baseMaterial", &QLR_MaterialManagerMaskingMaterial::baseMaterial);
    Field("stencilMaterial", &QLR_MaterialManagerMaskingMaterial::stencilMaterial);
    Field("count", &QLR_MaterialManagerMaskingMaterial::count);
    Field("stencilId", &QLR_MaterialManagerMaskingMaterial::stencilId);
    // Construct sets nothing, so base, copy, count and stencil reference come from the code
    // creating the entry.
    Constructor<&QLR_MaterialManagerMaskingMaterial::Construct>();
}
} // namespace Managed::Quillo
