#pragma once
// Debug views of one realtime GI system as textures (GISystemTextures.h types): its rendered
// albedo (1) and emission (2), its irradiance (3, and 0 as 3) and directionality (4) read from
// its atlas, and the light of its input points (7); and the on-screen drawing of a system's
// bounds. Main thread.
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class EnlightenRuntimeManager;
class Renderer;
class Texture2D;

// The input-point view of n points: max(1, floor(sqrt(n))) wide, floor(n / width + 1) high.
void GetInputPointsTextureSize(int32_t pointCount, int32_t& width, int32_t& height);
// False for a type without a view, or a system the mapping or the data store lacks.
bool GetDebugTextureSize(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type, int32_t& width,
                         int32_t& height);
// The instance id of a new, filled debug texture; 0 when the system's data is missing.
InstanceID CreateDebugTexture(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type);
// The key a debug texture is cached by: the input hash, the type and the manager counter the view
// changes with (the albedo overruns for albedo and emission, the albedo queue length for the
// irradiance, directionality and input-point views), chained through SpookyHash.
Hash128 DebugTextureKey(const EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type);
// Draws the box (centre x, y, z, extent x, y, z), grown by 1 % of its extent, as 12 lines in the
// bounds colour with the "Unlit/Color" debug material; -1 (nothing drawn) without that shader,
// else 0. The world matrix is restored.
int32_t DrawSystemBounds(const float centreAndExtent[6]);
// The on-screen size of a texture preview: at a positive scale the texture fitted, aspect kept,
// into the screen less a 10-pixel margin times the scale, in whole pixels; otherwise its own size.
void GetGITexturePreviewSize(int32_t textureWidth, int32_t textureHeight, int32_t screenWidth, int32_t screenHeight,
                             float scale, int32_t& width, int32_t& height);
// Draws the texture of the GI type at the screen's bottom-left in pixel space: a frame (white at
// a positive scale, else orange) one pixel around it, then the texture with the
// "Hidden/GIDebug/TextureUV" debug material set up for the type. At a positive scale a mesh
// renderer's UV layout is drawn over it in wireframe: its realtime UVs (uv mode 1) placed by its
// scale-offset in its system, or its baked ones (0) by its lightmap scale-offset. The device
// matrices are restored; without the debug shaders nothing is drawn.
void DrawGITexturePreview(Texture2D& texture, int32_t type, const Renderer* renderer, int32_t uvMode, float scale);
