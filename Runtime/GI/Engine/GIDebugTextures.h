#pragma once
// Debug views of one realtime GI system as textures (GISystemTextures.h types): its rendered
// albedo (1) and emission (2), its irradiance (3, and 0 as 3) and directionality (4) read from
// its atlas, and the light of its input points (7); the view of a terrain's first chunk system
// shows all its chunks in a grid. And the on-screen drawing of a system's bounds and of a
// texture preview. Main thread.
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class EnlightenRuntimeManager;
class Renderer;
class Texture2D;
struct EnlightenSceneMapping;

// The input-point view of n points: max(1, floor(sqrt(n))) wide, floor(n / width + 1) high.
void GetInputPointsTextureSize(int32_t pointCount, int32_t& width, int32_t& height);
// The size of one system's view: the albedo image's for albedo and emission, the output's for the
// irradiance and directionality. False for a type without a view, or a system the mapping or the
// data store lacks.
bool GetDebugTextureSize(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type, int32_t& width,
                         int32_t& height);
// How a system's view of tileWidth x tileHeight lies in its debug texture: one tile for a plain
// system; for the first chunk system of a terrain, chunksX x chunksY tiles of its chunk systems
// (firstSystem on, in the mapping's order), where the irradiance and directionality tiles share
// their edge texels with their neighbours.
struct GIDebugTextureLayout
{
    int32_t width = 0, height = 0;
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t firstSystem = -1;
    int32_t chunksX = 1, chunksY = 1;
    // From one tile's start to the next.
    int32_t tileStepX = 0, tileStepY = 0;
};
// False for a system the mapping lacks, or a terrain grid that runs past the mapping's systems or
// is larger than a texture can be.
bool GetDebugTextureLayout(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash, int32_t type,
                           int32_t tileWidth, int32_t tileHeight, GIDebugTextureLayout& layout);
// Where the tile of the layout's chunk (0 on) starts: the chunk's scale-offset in its terrain,
// rounded to the nearest tile. False for a chunk outside the layout or without a scale-offset.
bool GetDebugTileOrigin(const EnlightenSceneMapping& mapping, const GIDebugTextureLayout& layout, int32_t chunk,
                        int32_t& x, int32_t& y);
// The instance id of a new, filled debug texture; 0 when the data of the system, or of any chunk
// system of its terrain, is missing.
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
