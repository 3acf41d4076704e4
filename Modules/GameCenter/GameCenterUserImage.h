#pragma once
// Player and achievement images as the engine sees them: a Texture2D handed to scripts through
// its managed wrapper (null when the script manager maps no class to Texture2D). Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

struct GKError;
struct GKPhoto;

namespace GameCenter
{
// The placeholder: a new 76 x 76 ARGB32 texture without mips, its pixels left as initialised.
ScriptingObjectPtr CreateBlankUserImage();
// A new texture of the image's size with its PNG decoded into it; an undecodable PNG leaves it
// as the image loader does.
ScriptingObjectPtr TextureFromUIImage(const GKPhoto& image);
// A photo load's result: the photo when one came, else (only with an error) the placeholder.
ScriptingObjectPtr TextureFromPhoto(const GKPhoto* photo, const GKError* error);
} // namespace GameCenter
