#pragma once
// Whether the current device must receive a compressed format decompressed, and the console line
// that announces it.
#include "Runtime/Graphics/Formats/TextureFormat.h"

// True for a compressed format whose graphics format (sRGB row when asked and present) the
// device cannot sample; false for every other format, the ETC variants included.
bool NeedsDecompression(TextureFormat format, bool sRGB);
void PrintDecompressionWarning(TextureFormat format);
