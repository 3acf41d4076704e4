#pragma once
// Point or bilinear scaling between integer formats, in a working format chosen so that at most
// one side needs converting.
#include "Runtime/Image/ImageReference.h"

#include <cstdint>

// Neither image is empty and their sizes differ; mode is 1 (point) or 2 (bilinear).
void BlitScaledInteger(const ImageReference& source, const ImageReference& destination, int32_t mode);

// Bilinear preference first; -1 when no working format has a kernel of its own.
TextureFormat ChooseWorkingFormat(const ImageReference& source, const ImageReference& destination, int32_t mode);
