#pragma once
// Quillo.QLR_CaretGraphic: the graphic of the object an input field draws its caret and selection
// highlight on. The field writes that mesh into the object's canvas renderer itself, so the graphic
// never builds geometry of its own: its geometry rebuild does nothing, and neither replaces nor
// clears the field's mesh. Main thread.
#include "Managed/UI/UIMaskAwareGraphic.h"

namespace Managed::Quillo
{
struct QLR_CaretGraphic : VorunEngine::UI::MaskAwareGraphic
{
    void RebuildGeometry() {}
};
} // namespace Managed::Quillo
