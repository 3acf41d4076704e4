/*
 * Describes the line-breaking table to the runtime as a class nested in QLR_Settings; its
 * constructor fills nothing, so both sets come from LoadLineBreakingRules.
 */
#include "Managed/Quillo/QLR_SettingsLineBreakingTable.h"

#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_SettingsLineBreakingTable, System::Object, "Quillo", "LineBreakingTable",
             kQuilloClass)
{
    NestedIn<QLR_Settings>();
    Field("leadingCharacters", &QLR_SettingsLineBreakingTable::leadingCharacters);
    Field("followingCharacters", &QLR_SettingsLineBreakingTable::followingCharacters);
    Constructor<&QLR_SettingsLineBreakingTable::Construct>();
}
} // namespace Managed::Quillo
