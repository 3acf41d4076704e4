#pragma once
// Quillo.QLR_SpriteSheetFrame: one image of a sprite sheet's description: its name, its rectangle
// on the sheet, whether it was rotated and trimmed, its rectangle before trimming, and the size
// and pivot of the source image. Nothing here reads it.
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/Quillo/QLR_SpriteSheetRect.h"
#include "Managed/Quillo/QLR_SpriteSheetSize.h"

namespace Managed::Quillo
{
struct QLR_SpriteSheetFrame
{
    TorvicString* filename;
    QLR_SpriteSheetRect frame;
    bool rotated;
    bool trimmed;
    QLR_SpriteSheetRect spriteSourceSize;
    QLR_SpriteSheetSize sourceSize;
    VorunEngine::Vector2 pivot;
};
} // namespace Managed::Quillo
