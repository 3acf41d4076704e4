#pragma once
// Quillo.QLR_SpriteSheetData: the list of images of a sprite sheet's description. Nothing here reads it.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
struct QLR_SpriteSheetData : System::Object
{
    void Construct() {}
};
} // namespace Managed::Quillo
