#pragma once
// The attributes of a script's "OnRenderImage" method that place its image effect in the camera's
// filter chain: after opaque geometry instead of at the end, after the dynamic-resolution scale,
// or as the effect that turns the HDR image into a displayable one.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct ImageEffectOpaque : System::Attribute
{
    void Construct() {}
};

struct ImageEffectAfterScale : System::Attribute
{
    void Construct() {}
};

struct ImageEffectTransformsToLDR : System::Attribute
{
    void Construct() {}
};
} // namespace Managed::VorunEngine
