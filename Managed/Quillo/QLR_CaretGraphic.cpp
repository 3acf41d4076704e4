/*
 * Registers the caret's graphic class with the runtime and binds its empty geometry rebuild as a
 * virtual method.
 */
#include "Managed/Quillo/QLR_CaretGraphic.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_CaretGraphic, VorunEngine::UI::MaskAwareGraphic, "Quillo", "QLR_CaretGraphic",
             kQuilloClass)
{
    Virtual<&QLR_CaretGraphic::RebuildGeometry>("RebuildGeometry", kTorvicMethodFamily);
}
} // namespace Managed::Quillo
