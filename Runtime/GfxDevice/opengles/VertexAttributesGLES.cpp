// Vertex attribute binding for draws.
#include "Runtime/GfxDevice/opengles/VertexAttributesGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/Utilities/ConsoleOutput.h"

void BindVertexAttributes(CallLayerGLES& layer, GfxDevice& device, int32_t maxAttributes, uint32_t channelMask,
                          const VertexChannelLayout& layout, const VertexStreamGLES* streams, int32_t streamCount,
                          int32_t baseVertex, int32_t defaultVertexCount)
{
    uint32_t bound = 0;
    int32_t attribute = 0;
    // The second condition ends the loop once the channel's bit is above the whole mask; for mask
    // 0x11 the last channel looked at is 4.
    for (int32_t channel = 0; channel < kShaderChannelCount && (1u << channel) <= channelMask; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = layout.channels[channel];
        const int32_t stream = info.stream;
        GfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
        // The low three bits of dimension are the component count, and zero means the layout lacks
        // the channel. A stream index above streamCount matches neither branch and leaves the
        // buffer null.
        if ((info.dimension & 7) != 0 && stream < streamCount)
        {
            buffer = streams[stream].buffer;
            stride = streams[stream].stride;
        }
        else if ((info.dimension & 7) != 0 && stream == streamCount && defaultVertexCount != 0)
        {
            buffer = device.GetDefaultVertexBuffer(0, defaultVertexCount, stride);
        }
        if (buffer != nullptr)
        {
            if (attribute < maxAttributes)
            {
                // The base vertex is folded into the offset: stride 32, base vertex 2 and channel
                // offset 4 give 68.
                const uintptr_t offset = static_cast<uintptr_t>(info.offset) +
                                         static_cast<uintptr_t>(stride) * static_cast<uint32_t>(baseVertex);
                layer.SetVertexAttrib(attribute, GLNameOf(buffer), info.format, info.dimension & 7,
                                      static_cast<int32_t>(stride), offset);
                if (attribute < 32)
                    bound |= 1u << attribute;
            }
            else
            {
                PrintToConsole("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n",
                               attribute, maxAttributes);
            }
        }
        // Counted even when nothing was bound, because the attribute number follows the channel's
        // position in the mask.
        ++attribute;
    }
    // Arrays enabled by an earlier draw would otherwise stay enabled. Attribute 0 is outside the
    // loop and is never disabled here.
    for (int32_t unused = 1; unused < maxAttributes && unused < 32; ++unused)
    {
        if ((bound & (1u << unused)) == 0)
            layer.DisableVertexAttrib(unused);
    }
}
