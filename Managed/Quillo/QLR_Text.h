#pragma once
// Quillo.QLR_Text: the base of the 3D and the UI text components. So far it holds the container of
// what its last generation laid out. Main thread.
#include "Managed/UI/UIMaskAwareGraphic.h"

namespace Managed::Quillo
{
struct QLR_TextInfo;

struct QLR_Text : VorunEngine::UI::MaskAwareGraphic
{
    QLR_TextInfo* textInfo;

    void Construct() { MaskAwareGraphic::Construct(); }
    QLR_TextInfo* get_textInfo() { return textInfo; }
};
} // namespace Managed::Quillo
