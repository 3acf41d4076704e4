#pragma once
// "Graphics.ConvertTexture": one element of a texture into a texture of another format. The
// device must copy render textures into textures, the destination must not be a render texture
// and its format must map to a render-texture format the device renders to; failures are logged
// and copy nothing. The element is drawn into a temporary render texture of that format, whose
// mips are then copied into the destination on the device; the destination's CPU pixels are
// never touched. Main thread.
#include <cstdint>

class RenderTexture;
class Texture;

// The draws of a conversion. The blits and their materials sit above the render textures, so the
// blit unit installs these at start-up; until then a conversion draws nothing.
struct ConvertTextureDrawFunctions
{
    // The engine's standard copy of a 2D source into the whole target.
    void (*blit)(Texture& source, RenderTexture& target) = nullptr;
    // The cube source into one face of the target through "Hidden/ConvertTexture", which reads
    // the face the global "_faceIndex" names.
    void (*drawCubeFace)(Texture& source, RenderTexture& target, int32_t face) = nullptr;
};
void SetConvertTextureDrawFunctions(const ConvertTextureDrawFunctions& functions);

bool ConvertTexture(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement);
// The render-texture format a conversion into the texture format renders through; -1 for a
// format that cannot be a conversion destination.
int32_t GetConvertTextureRenderFormat(int32_t textureFormat);
