#pragma once
// "Graphics.CopyTexture": texel copies between two textures on the
// device, whole, per element, per element and mip, or a region of one mip. Each checks its
// arguments first, logs the first failure with the source as context (the destination for its
// own range checks) and then copies nothing. When both textures keep CPU pixels (2D textures,
// cube maps, arrays, volumes) the copy is mirrored in them; a region copy leaves compressed
// pixels alone with a warning. Depth render targets copy whole mips only. Main thread.
#include <cstdint>

class Texture;

bool CopyTexture(Texture* source, Texture* destination);
bool CopyTextureElement(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement);
bool CopyTextureMip(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination,
                    int32_t destinationElement, int32_t destinationMip);
bool CopyTextureRegion(Texture* source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY,
                       int32_t width, int32_t height, Texture* destination, int32_t destinationElement,
                       int32_t destinationMip, int32_t destinationX, int32_t destinationY);
// The checks every element-wise copy starts with: both textures, mips and elements in range, not
// one element onto itself. Logs the first failure.
bool ValidateCopyTextureElement(const Texture* source, int32_t sourceElement, int32_t sourceMip,
                                const Texture* destination, int32_t destinationElement, int32_t destinationMip);
