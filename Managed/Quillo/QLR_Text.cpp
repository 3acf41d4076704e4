#include "Managed/Quillo/QLR_Text.h"

#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_Text, VorunEngine::UI::MaskAwareGraphic, "Quillo", "QLR_Text",
             kQuilloClass | kTorvicTypeAbstract)
{
    Field("textInfo", &QLR_Text::textInfo, kTorvicFieldFamily);
    Constructor<&QLR_Text::Construct>();
    Method<&QLR_Text::get_textInfo>("get_textInfo");
}
} // namespace Managed::Quillo
