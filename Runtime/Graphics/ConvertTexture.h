#pragma once
// "Graphics.ConvertTexture": one element of a texture into a texture of another format. The
// device must copy render textures into textures, the destination must not be a render texture
// and its format must map to a render-texture format the device renders to; failures are logged
// and copy nothing. Main thread.
#include <cstdint>

class Texture;

bool ConvertTexture(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement);
// The render-texture format a conversion into the texture format renders through; -1 for a
// format that cannot be a conversion destination.
int32_t GetConvertTextureRenderFormat(int32_t textureFormat);
