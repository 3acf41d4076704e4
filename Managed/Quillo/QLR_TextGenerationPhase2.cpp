// The second phase of the generation pass, from the laid-out records to the uploaded meshes; it
// runs after the layout loop has ended with no re-run pending, and also ends an empty text.
// Main thread.
#include "Managed/Quillo/QLR_Text.h"

namespace Managed::Quillo
{
void QLR_Text::RunGenerationPhase2() {}
} // namespace Managed::Quillo
