#pragma once
// Images come from decoders and callers outside the engine: before any pixel is touched, each
// row must be able to hold its pixels, or consecutive rows would overlap.
#include "Runtime/Image/ImageReference.h"

// False for empty images (silently) and for rows shorter than their pixels (logged as an error).
bool IsUsableImage(const ImageReference& image);
