/*
 * Portable loops that move vertex streams through a 4x4 matrix one vertex at a time, in three
 * families: strided batches with extra words, sprites, and skinned vertices. Batches and skinning
 * share one routine for the transformed channels, so both write the same layout; sprites transform
 * only the position and take normal and tangent straight from the matrix. Channel set, extra words
 * and bone count are template arguments, and the tables at the end hold one instance per
 * combination. Where the SIMD forms are not built, these tables also become the defaults that
 * callers index.
 */
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Math/VertexTransformKernels.h"

#include <cstring>

namespace
{
struct Float3
{
    float v[3];
};

// Copies bytes instead of casting to a float pointer, so a stream may start at any alignment.
inline Float3 LoadFloat3(const uint8_t* p)
{
    Float3 f;
    std::memcpy(f.v, p, sizeof(f.v));
    return f;
}

inline void StoreFloat3(uint8_t* p, const Float3& f) { std::memcpy(p, f.v, sizeof(f.v)); }

// The matrix is stored column by column, with the translation in m[12] to m[14]. Elements 3, 7, 11
// and 15 are not read, so the last row has no effect and nothing is divided by w. With no rotation
// or scale and translation (5, 6, 7), the point (1, 2, 3) becomes (6, 8, 10).
inline Float3 TransformPoint(const float* m, const Float3& p)
{
    Float3 r;
    for (int row = 0; row < 3; ++row)
        r.v[row] = (m[row] * p.v[0] + m[4 + row] * p.v[1] + m[8 + row] * p.v[2]) + m[12 + row];
    return r;
}

// Leaves out the translation. The result is not renormalised: under a uniform scale of 2 a unit
// normal comes out with length 2.
inline Float3 TransformDirection(const float* m, const Float3& d)
{
    Float3 r;
    for (int row = 0; row < 3; ++row)
        r.v[row] = m[row] * d.v[0] + m[4 + row] * d.v[1] + m[8 + row] * d.v[2];
    return r;
}

// Bytes per vertex by channel set. Skinning relies on it because its kernel type has no stride
// argument.
constexpr int kSourceStride[kVertexChannelSetCount] = {12, 24, 40};

// Writes the transformed channels of one vertex and returns the end of what was written.
template <int kChannels> inline uint8_t* TransformChannels(const float* m, const uint8_t* src, uint8_t* dst)
{
    StoreFloat3(dst, TransformPoint(m, LoadFloat3(src)));
    dst += 12;
    if constexpr (kChannels >= kVertexChannelsPN)
    {
        StoreFloat3(dst, TransformDirection(m, LoadFloat3(src + 12)));
        dst += 12;
    }
    if constexpr (kChannels == kVertexChannelsPNT)
    {
        StoreFloat3(dst, TransformDirection(m, LoadFloat3(src + 24)));
        // The tangent's sign is copied bit for bit.
        std::memcpy(dst + 12, src + 36, 4);
        dst += 16;
    }
    return dst;
}

// The source advances by inStride but the output is packed, so padding is dropped. For PN with 2
// extra words and a stride of 36, each vertex gives 24 channel bytes and 8 copied bytes, and the
// last 4 source bytes are skipped.
template <int kChannels, int kExtraWords>
void TransformVerticesScalar(const void* begin, const void* end, const void* extra, const Matrix4x4f& matrix, void* out,
                             int inStride)
{
    const float* m = matrix.m_Data;
    const uint8_t* src = static_cast<const uint8_t*>(begin);
    const uint8_t* srcEnd = static_cast<const uint8_t*>(end);
    const uint8_t* extraSrc = static_cast<const uint8_t*>(extra);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (; src < srcEnd; src += inStride)
    {
        dst = TransformChannels<kChannels>(m, src, dst);
        if constexpr (kExtraWords > 0)
        {
            std::memcpy(dst, extraSrc, kExtraWords * 4);
            dst += kExtraWords * 4;
            extraSrc += inStride;
        }
    }
}

template <int kChannels>
void TransformSpriteVerticesScalarKernel(const void* begin, const void* end, const Matrix4x4f& matrix, void* out,
                                         uint32_t color)
{
    const float* m = matrix.m_Data;
    // The sprite plane faces along minus column 2 and its right axis is column 0.
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    const uint8_t* src = static_cast<const uint8_t*>(begin);
    const uint8_t* srcEnd = static_cast<const uint8_t*>(end);
    uint8_t* dst = static_cast<uint8_t*>(out);
    // Normal and tangent are the same for all vertices of a call, so they are built once above. A
    // vertex takes 20 bytes in and 24, 36 or 52 out for P, PN and PNT.
    for (; src < srcEnd; src += 20)
    {
        StoreFloat3(dst, TransformPoint(m, LoadFloat3(src)));
        dst += 12;
        if constexpr (kChannels >= kVertexChannelsPN)
        {
            std::memcpy(dst, normal, sizeof(normal));
            dst += sizeof(normal);
        }
        if constexpr (kChannels == kVertexChannelsPNT)
        {
            std::memcpy(dst, tangent, sizeof(tangent));
            dst += sizeof(tangent);
        }
        std::memcpy(dst, &color, 4);
        std::memcpy(dst + 4, src + 12, 8);
        dst += 12;
    }
}

struct BlendedMatrix
{
    float m[16];
};

// Returns the matrix to use for one vertex. For one bone this is the bone's own data and blended
// stays unwritten, so the caller must use the returned pointer. Bone indices are not range
// checked.
template <int kBoneIndex>
inline const float* BlendBones(const Matrix4x4f* bones, const uint8_t* influence, BlendedMatrix& blended)
{
    if constexpr (kBoneIndex == kSkinOneBone)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        return bones[index].m_Data;
    }
    else
    {
        constexpr int kCount = kBoneIndex == kSkinTwoBones ? 2 : 4;
        float weights[kCount];
        int32_t indices[kCount];
        std::memcpy(weights, influence, sizeof(weights));
        std::memcpy(indices, influence + sizeof(weights), sizeof(indices));
        // Weights are used as given: no renormalisation and no skipping of zeros.
        for (int i = 0; i < 16; ++i)
            blended.m[i] = bones[indices[0]].m_Data[i] * weights[0];
        for (int b = 1; b < kCount; ++b)
            for (int i = 0; i < 16; ++i)
                blended.m[i] += bones[indices[b]].m_Data[i] * weights[b];
        return blended.m;
    }
}

template <int kBoneIndex, int kChannels>
void SkinVerticesScalarKernel(const Matrix4x4f* boneMatrices, const void* begin, const void* end,
                              const void* influences, void* out)
{
    // Must match what BlendBones reads: one index, or all weights followed by as many indices.
    constexpr int kInfluenceStride = kBoneIndex == kSkinOneBone ? 4 : (kBoneIndex == kSkinTwoBones ? 16 : 32);
    constexpr int kStride = kSourceStride[kChannels];
    const uint8_t* src = static_cast<const uint8_t*>(begin);
    const uint8_t* srcEnd = static_cast<const uint8_t*>(end);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (; src < srcEnd; src += kStride, influence += kInfluenceStride)
    {
        BlendedMatrix blended;
        const float* m = BlendBones<kBoneIndex>(boneMatrices, influence, blended);
        dst = TransformChannels<kChannels>(m, src, dst);
    }
}
} // namespace

// The skinning loop steps over influences by the literal sizes 16 and 32, so a change to either
// struct has to stop the build here.
static_assert(sizeof(BoneWeights2) == 16 && sizeof(BoneWeights4) == 32);

// Row is the channel set and column the extra word count, so entry [2][3] must be the instance <2,
// 3>. A swapped entry would still compile.
const TransformVertexKernelTableType TransformVertexKernelTableScalar = {
    {&TransformVerticesScalar<0, 0>, &TransformVerticesScalar<0, 1>, &TransformVerticesScalar<0, 2>,
     &TransformVerticesScalar<0, 3>, &TransformVerticesScalar<0, 4>, &TransformVerticesScalar<0, 5>},
    {&TransformVerticesScalar<1, 0>, &TransformVerticesScalar<1, 1>, &TransformVerticesScalar<1, 2>,
     &TransformVerticesScalar<1, 3>, &TransformVerticesScalar<1, 4>, &TransformVerticesScalar<1, 5>},
    {&TransformVerticesScalar<2, 0>, &TransformVerticesScalar<2, 1>, &TransformVerticesScalar<2, 2>,
     &TransformVerticesScalar<2, 3>, &TransformVerticesScalar<2, 4>, &TransformVerticesScalar<2, 5>},
};

const TransformSpriteVerticesType TransformSpriteVerticesScalar = {
    &TransformSpriteVerticesScalarKernel<0>,
    &TransformSpriteVerticesScalarKernel<1>,
    &TransformSpriteVerticesScalarKernel<2>,
};

// Here the row is the bone count index and the column the channel set.
const SkinVerticesType SkinVerticesScalar = {
    {&SkinVerticesScalarKernel<0, 0>, &SkinVerticesScalarKernel<0, 1>, &SkinVerticesScalarKernel<0, 2>},
    {&SkinVerticesScalarKernel<1, 0>, &SkinVerticesScalarKernel<1, 1>, &SkinVerticesScalarKernel<1, 2>},
    {&SkinVerticesScalarKernel<2, 0>, &SkinVerticesScalarKernel<2, 1>, &SkinVerticesScalarKernel<2, 2>},
};

#if !VORUN_MATH_HAS_SSE_VERTEX_KERNELS
const TransformVertexKernelTableType& TransformVertexKernelTable = TransformVertexKernelTableScalar;
const TransformSpriteVerticesType& TransformSpriteVertices = TransformSpriteVerticesScalar;
const SkinVerticesType& SkinVertices = SkinVerticesScalar;
#endif
