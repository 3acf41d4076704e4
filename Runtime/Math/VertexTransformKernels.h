#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

// Leaf kernels that move whole vertex streams through a matrix. Loops stop when the
// source pointer reaches end exactly; every range holds at least one vertex.
// Source layouts, all tightly packed floats: P = position (12 bytes), PN = position and
// normal (24), PNT = position, normal and a tangent with sign w (40).

enum VertexChannelSet
{
    kVertexChannelsP = 0,
    kVertexChannelsPN = 1,
    kVertexChannelsPNT = 2,
    kVertexChannelSetCount = 3,
};

// Opaque 32-bit words copied verbatim after the transformed channels (0 to 5 words).
constexpr int kMaxTransformExtraWords = 5;

// Bones per vertex 1, 2 and 4 map to these indices of the skinning table.
enum SkinBoneCountIndex
{
    kSkinOneBone = 0,
    kSkinTwoBones = 1,
    kSkinFourBones = 2,
    kSkinBoneCountIndexCount = 3,
};

// extra advances by inStride like begin and is ignored by the kernels without extra words.
// The destination is written tightly packed: 12, 24 or 40 bytes plus 4 per extra word.
using TransformVertexKernel = void (*)(const void* begin, const void* end, const void* extra, const Matrix4x4f& matrix,
                                       void* out, int inStride);

// Source: position then a 2-float texture coordinate (20 bytes). Output per vertex: position,
// then for PN the normal (minus column 2), for PNT also the tangent (column 0, w = -1),
// then the packed colour and the texture coordinate.
using TransformSpriteVertexKernel = void (*)(const void* begin, const void* end, const Matrix4x4f& matrix, void* out,
                                             uint32_t color);

// influences: one int32 index, BoneWeights2 or BoneWeights4 per vertex, by bone count.
// out has the layout of the source.
using SkinVertexKernel = void (*)(const Matrix4x4f* boneMatrices, const void* begin, const void* end,
                                  const void* influences, void* out);

using TransformVertexKernelTableType = TransformVertexKernel[kVertexChannelSetCount][kMaxTransformExtraWords + 1];
using TransformSpriteVerticesType = TransformSpriteVertexKernel[kVertexChannelSetCount];
using SkinVerticesType = SkinVertexKernel[kSkinBoneCountIndexCount][kVertexChannelSetCount];

// The kernels the batching, sprite and skinning drivers use: the SIMD forms where the host
// has them, else the scalar ones. Indexed [channel set][extra words], [channel set] and
// [bone count index][channel set].
extern const TransformVertexKernelTableType& TransformVertexKernelTable;
extern const TransformSpriteVerticesType& TransformSpriteVertices;
extern const SkinVerticesType& SkinVertices;

// The portable forms, which give the same results to single-precision rounding.
extern const TransformVertexKernelTableType TransformVertexKernelTableScalar;
extern const TransformSpriteVerticesType TransformSpriteVerticesScalar;
extern const SkinVerticesType SkinVerticesScalar;

#if defined(__SSE2__) || defined(_M_X64)
#define VORUN_MATH_HAS_SSE_VERTEX_KERNELS 1
extern const TransformVertexKernelTableType TransformVertexKernelTableSSE;
extern const TransformSpriteVerticesType TransformSpriteVerticesSSE;
extern const SkinVerticesType SkinVerticesSSE;
#endif
