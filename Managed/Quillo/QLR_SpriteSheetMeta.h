#pragma once
// Quillo.QLR_SpriteSheetMeta: what a sprite sheet's description says of the sheet itself. Nothing here reads it.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
struct QLR_SpriteSheetMeta : System::Object
{
    void Construct() {}
};
} // namespace Managed::Quillo
