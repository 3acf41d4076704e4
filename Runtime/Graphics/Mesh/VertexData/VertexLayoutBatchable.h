#pragma once
// Whether a vertex layout is the standard one that batching and CPU vertex transforms read:
// present position, normal and tangent are Float32 x 3, 3 and 4 packed from offset 0 of stream 0
// in that order, and the present colour and texture coordinates follow each other in stream 0
// with sizes adding up to a multiple of 4.
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"

bool IsVertexLayoutBatchable(const VertexChannelLayout& layout);
