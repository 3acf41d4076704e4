/*
 * Holds the component sizes and default channel formats; entries are found by position, so their
 * order must follow VertexChannelFormat and VertexChannel.
 */
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"

const uint8_t kVertexFormatComponentSize[kVertexFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};

const VertexChannelFormats kDefaultVertexChannelFormats = {
    {kVertexFormatFloat32, 3}, {kVertexFormatFloat32, 3}, {kVertexFormatFloat32, 4}, {kVertexFormatColor, 4},
    {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2},
    {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2},
};
