/*
 * Compresses one RGBA level into ASTC blocks with a single library call, once the edge, dimensions
 * and output size have been checked. A refused request returns before anything is written to the
 * output.
 */
#include "Tools/DataWriter/AstcTextureEncoder.h"

#include <astcenc.h>

namespace
{
// Frees the context on each return path, including a failed compression.
struct ContextOwner
{
    astcenc_context* context = nullptr;
    ~ContextOwner()
    {
        if (context != nullptr)
            astcenc_context_free(context);
    }
};

bool IsSupportedEdge(int32_t edge)
{
    return edge == 4 || edge == 5 || edge == 6 || edge == 8 || edge == 10 || edge == 12;
}
} // namespace

bool EncodeAstcLevel(const uint8_t* rgba, int32_t width, int32_t height, int32_t blockEdge, uint8_t* out,
                     size_t outSize)
{
    if (!IsSupportedEdge(blockEdge) || width < 1 || height < 1)
        return false;
    // Rounds up so that partial blocks count: 10 x 5 pixels at edge 4 take 3 x 2 blocks, 96 bytes.
    const size_t blocks = size_t((width + blockEdge - 1) / blockEdge) * size_t((height + blockEdge - 1) / blockEdge);
    if (outSize != blocks * 16)
        return false;
    astcenc_config config{};
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(blockEdge), unsigned(blockEdge), 1, ASTCENC_PRE_FAST, 0,
                            &config) != ASTCENC_SUCCESS)
        return false;
    ContextOwner owner;
    if (astcenc_context_alloc(&config, 1, &owner.context) != ASTCENC_SUCCESS)
        return false;
    // The image struct wants non-const slices, hence the cast.
    void* slices[1] = {const_cast<uint8_t*>(rgba)};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // Thread index 0 matches the one thread the context was allocated for.
    return astcenc_compress_image(owner.context, &image, &swizzle, out, outSize, 0) == ASTCENC_SUCCESS;
}
