/*
 * Transforms interleaved vertex streams with SSE2, either by one matrix, as sprites, or by a blend
 * of bone matrices per vertex. The plain and skinning paths share TransformChannels for a single
 * vertex, and position-only streams first go through a loop handling four at a time. Three-float
 * results are mostly written with 16-byte stores whose last 4 bytes spill into whatever comes
 * next. Output is therefore written front to back, and the final store of a buffer is exact unless
 * other data follows it. The tables at the end expose the template instances by index.
 */
#include "Runtime/Math/VertexTransformKernels.h"

#if VORUN_MATH_HAS_SSE_VERTEX_KERNELS

#include "Runtime/Graphics/Formats/BoneWeights.h"

#include <cstddef>
#include <cstring>
#include <emmintrin.h>

namespace
{
#define VORUN_SPLAT(v, lane) _mm_shuffle_ps((v), (v), _MM_SHUFFLE(lane, lane, lane, lane))

// A matrix held as four registers, one per column, with the translation in c3.
struct MatrixColumns
{
    __m128 c0, c1, c2, c3;
};

inline MatrixColumns LoadColumns(const float* m)
{
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

// Each of x, y and z holds one coordinate repeated in all lanes. Adding c3 unscaled treats the
// point's w as 1.
inline __m128 TransformPoint(const MatrixColumns& m, __m128 x, __m128 y, __m128 z)
{
    __m128 r = _mm_mul_ps(m.c0, x);
    r = _mm_add_ps(r, _mm_mul_ps(m.c1, y));
    r = _mm_add_ps(r, _mm_mul_ps(m.c2, z));
    return _mm_add_ps(r, m.c3);
}

// Leaves out c3, so translation does not affect normals and tangents. The result is not
// renormalised, so any scale in the matrix carries over into its length.
inline __m128 TransformDirection(const MatrixColumns& m, __m128 x, __m128 y, __m128 z)
{
    __m128 r = _mm_mul_ps(m.c0, x);
    r = _mm_add_ps(r, _mm_mul_ps(m.c1, y));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, z));
}

// Writes exactly 12 bytes: the low two lanes together, then lane 2 after it is moved down to lane
// 0. Needed where the following bytes are not about to be rewritten.
inline void Store3(uint8_t* dst, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(dst), v);
    _mm_store_ss(reinterpret_cast<float*>(dst + 8), _mm_movehl_ps(v, v));
}

// Stores xyz and garbage in the fourth lane; only used where the next store covers it.
inline void Store3Overlapping(uint8_t* dst, __m128 v) { _mm_storeu_ps(reinterpret_cast<float*>(dst), v); }

// (t.x, t.y, t.z, source.w) with the source lane copied bit for bit.
inline __m128 ReplaceW(__m128 t, __m128 source)
{
    // hi is (t.z, source.z, t.w, source.w), so its lanes 0 and 3 supply the z and w of the result.
    __m128 hi = _mm_unpackhi_ps(t, source);
    return _mm_shuffle_ps(t, hi, _MM_SHUFFLE(3, 0, 1, 0));
}

// Transforms one vertex. Reads stay inside the vertex's own channels (12, 24 or 40 bytes);
// kTailCovered says whether the 4 bytes after the channels are written next, which allows a
// full-width store for the last channel.
template <int kChannels, bool kTailCovered>
inline uint8_t* TransformChannels(const MatrixColumns& m, const uint8_t* src, uint8_t* dst)
{
    const float* f = reinterpret_cast<const float*>(src);
    if constexpr (kChannels == kVertexChannelsP)
    {
        // Three single-float loads, because a 16-byte load would read 4 bytes past a 12-byte
        // vertex.
        __m128 p = TransformPoint(m, _mm_load1_ps(f), _mm_load1_ps(f + 1), _mm_load1_ps(f + 2));
        if constexpr (kTailCovered)
            Store3Overlapping(dst, p);
        else
            Store3(dst, p);
        return dst + 12;
    }
    else
    {
        // Bytes 0-15 and 8-23 both lie inside a PN vertex.
        __m128 pos = _mm_loadu_ps(f);
        // Starting at byte 8 gives (position z, normal x, y, z), which is why the normal is taken
        // from lanes 1 to 3. A load from byte 12 would end at byte 27, outside a 24-byte vertex.
        __m128 nrm = _mm_loadu_ps(f + 2);
        __m128 p = TransformPoint(m, VORUN_SPLAT(pos, 0), VORUN_SPLAT(pos, 1), VORUN_SPLAT(pos, 2));
        __m128 n = TransformDirection(m, VORUN_SPLAT(nrm, 1), VORUN_SPLAT(nrm, 2), VORUN_SPLAT(nrm, 3));
        // This spills over bytes 12-15 of the output, so the normal has to be stored after it.
        Store3Overlapping(dst, p);
        if constexpr (kChannels == kVertexChannelsPN)
        {
            if constexpr (kTailCovered)
                Store3Overlapping(dst + 12, n);
            else
                Store3(dst + 12, n);
            return dst + 24;
        }
        else
        {
            // Bytes 24-39 are exactly the four tangent floats, so this load stays within the
            // 40-byte vertex.
            __m128 tan = _mm_loadu_ps(f + 6);
            __m128 t = TransformDirection(m, VORUN_SPLAT(tan, 0), VORUN_SPLAT(tan, 1), VORUN_SPLAT(tan, 2));
            // The normal's spill lands on the tangent's x and is replaced by the store below,
            // which writes a full four floats and so has no spill of its own. The tangent's w
            // passes through untransformed.
            Store3Overlapping(dst + 12, n);
            _mm_storeu_ps(reinterpret_cast<float*>(dst + 24), ReplaceW(t, tan));
            return dst + 40;
        }
    }
}

// Vertices in [begin, end), rounding a partial last stride up like the scalar loop does.
inline ptrdiff_t VertexCount(const void* begin, const void* end, ptrdiff_t stride)
{
    // With a stride of 24, 60 bytes give (60 + 23) / 24 = 3 vertices. An empty or reversed range
    // gives 0.
    ptrdiff_t bytes = static_cast<const uint8_t*>(end) - static_cast<const uint8_t*>(begin);
    return bytes > 0 ? (bytes + stride - 1) / stride : 0;
}

// Positions only: four vertices per step, transposed so each matrix element multiplies four
// coordinates at once. A 16-byte load of a vertex also reads the first word of the next one,
// so a group runs only while a vertex follows it. Returns the number of vertices done.
template <int kExtraWords>
ptrdiff_t TransformPositionGroupsOf4(const MatrixColumns& m, const uint8_t*& src, const uint8_t*& extraSrc,
                                     uint8_t*& dst, ptrdiff_t count, int inStride)
{
    // Output vertices are packed to the position plus the extra words, whatever the input stride
    // is.
    constexpr int kOutStride = 12 + kExtraWords * 4;
    // The names read row then column: m10 is row 1 of column 0, repeated in all four lanes.
    const __m128 m00 = VORUN_SPLAT(m.c0, 0), m10 = VORUN_SPLAT(m.c0, 1), m20 = VORUN_SPLAT(m.c0, 2);
    const __m128 m01 = VORUN_SPLAT(m.c1, 0), m11 = VORUN_SPLAT(m.c1, 1), m21 = VORUN_SPLAT(m.c1, 2);
    const __m128 m02 = VORUN_SPLAT(m.c2, 0), m12 = VORUN_SPLAT(m.c2, 1), m22 = VORUN_SPLAT(m.c2, 2);
    const __m128 m03 = VORUN_SPLAT(m.c3, 0), m13 = VORUN_SPLAT(m.c3, 1), m23 = VORUN_SPLAT(m.c3, 2);
    ptrdiff_t done = 0;
    // The strict comparison leaves one to four vertices for the caller: a count of 4 runs no
    // group, 5 runs one and leaves one, and 8 runs one and leaves four.
    for (; done + 4 < count; done += 4)
    {
        const __m128 v0 = _mm_loadu_ps(reinterpret_cast<const float*>(src));
        const __m128 v1 = _mm_loadu_ps(reinterpret_cast<const float*>(src + inStride));
        const __m128 v2 = _mm_loadu_ps(reinterpret_cast<const float*>(src + 2 * inStride));
        const __m128 v3 = _mm_loadu_ps(reinterpret_cast<const float*>(src + 3 * inStride));
        // Interleaving gives (x0 x1 y0 y1) and (x2 x3 y2 y3), whose low halves join into x and
        // high halves into y.
        const __m128 xy01 = _mm_unpacklo_ps(v0, v1);
        const __m128 xy23 = _mm_unpacklo_ps(v2, v3);
        const __m128 x = _mm_movelh_ps(xy01, xy23);
        // movehl puts the high half of its second operand first, hence the swapped arguments: the
        // result is (y0 y1 y2 y3).
        const __m128 y = _mm_movehl_ps(xy23, xy01);
        const __m128 z = _mm_movelh_ps(_mm_unpackhi_ps(v0, v1), _mm_unpackhi_ps(v2, v3));

        const __m128 ox =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m00, x), _mm_mul_ps(m01, y)), _mm_mul_ps(m02, z)), m03);
        const __m128 oy =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m10, x), _mm_mul_ps(m11, y)), _mm_mul_ps(m12, z)), m13);
        const __m128 oz =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m20, x), _mm_mul_ps(m21, y)), _mm_mul_ps(m22, z)), m23);

        // Back to (x, y, z, spill) per vertex; each spill is overwritten by what follows it.
        const __m128 lo = _mm_unpacklo_ps(ox, oy);
        const __m128 hi = _mm_unpackhi_ps(ox, oy);
        // lo is (x0 y0 x1 y1) and hi is (x2 y2 x3 y3). Each shuffle takes one pair and repeats
        // that vertex's z in the last two lanes, the last being the spill.
        Store3Overlapping(dst, _mm_shuffle_ps(lo, oz, _MM_SHUFFLE(0, 0, 1, 0)));
        Store3Overlapping(dst + kOutStride, _mm_shuffle_ps(lo, oz, _MM_SHUFFLE(1, 1, 3, 2)));
        Store3Overlapping(dst + 2 * kOutStride, _mm_shuffle_ps(hi, oz, _MM_SHUFFLE(2, 2, 1, 0)));
        Store3Overlapping(dst + 3 * kOutStride, _mm_shuffle_ps(hi, oz, _MM_SHUFFLE(3, 3, 3, 2)));
        if constexpr (kExtraWords > 0)
        {
            // Copied after all four position stores, since each of those spills into the first
            // extra word of its vertex. The extra data advances by the input stride, as it is
            // interleaved with the vertices.
            for (int k = 0; k < 4; ++k)
                std::memcpy(dst + k * kOutStride + 12, extraSrc + k * inStride, kExtraWords * 4);
            extraSrc += 4 * inStride;
        }
        // The pointers are references to the caller's own, so its tail loop resumes where the
        // groups stopped.
        src += 4 * inStride;
        dst += 4 * kOutStride;
    }
    return done;
}

// Transforms the leading channels of each vertex and appends kExtraWords untransformed words after
// them. Input vertices are inStride apart while output is packed: 24 bytes of position and normal
// with three extra words give 36 bytes per vertex. With no extra words, extra is not dereferenced.
template <int kChannels, int kExtraWords>
void TransformVerticesSSE(const void* begin, const void* end, const void* extra, const Matrix4x4f& matrix, void* out,
                          int inStride)
{
    const MatrixColumns m = LoadColumns(matrix.m_Data);
    const uint8_t* src = static_cast<const uint8_t*>(begin);
    const uint8_t* extraSrc = static_cast<const uint8_t*>(extra);
    uint8_t* dst = static_cast<uint8_t*>(out);
    // Runs right after the channels of a vertex are stored and moves dst past the copied words.
    // Its first word also covers the spill of the preceding store.
    auto copyExtra = [&]()
    {
        if constexpr (kExtraWords > 0)
        {
            std::memcpy(dst, extraSrc, kExtraWords * 4);
            dst += kExtraWords * 4;
            extraSrc += inStride;
        }
    };
    const ptrdiff_t count = VertexCount(begin, end, inStride);
    // The last vertex is handled outside the loop without a further check, so an empty range has
    // to leave here.
    if (count <= 0)
        return;
    ptrdiff_t i = 0;
    if constexpr (kChannels == kVertexChannelsP)
        i = TransformPositionGroupsOf4<kExtraWords>(m, src, extraSrc, dst, count, inStride);
    // Every vertex but the last may spill its final store into the next vertex's output.
    for (; i + 1 < count; ++i, src += inStride)
    {
        dst = TransformChannels<kChannels, true>(m, src, dst);
        copyExtra();
    }
    // If extra words follow, copyExtra covers the spill and a full-width store is fine. Otherwise
    // the exact store keeps the 4 bytes after the output buffer untouched.
    dst = TransformChannels<kChannels, (kExtraWords > 0)>(m, src, dst);
    copyExtra();
}

// Reads 20-byte vertices, a position and 8 more bytes, and writes the position, an optional
// constant normal and tangent, the colour and those 8 bytes. Output vertices take 24, 36 or 52
// bytes for channel sets 0, 1 and 2.
template <int kChannels>
void TransformSpriteVerticesSSEKernel(const void* begin, const void* end, const Matrix4x4f& matrix, void* out,
                                      uint32_t color)
{
    const MatrixColumns m = LoadColumns(matrix.m_Data);
    // The sprite plane faces along minus column 2 and its right axis is column 0.
    const __m128 normal = _mm_sub_ps(_mm_setzero_ps(), m.c2);
    // The same for all vertices, so it is built once: column 0 with -1 in the fourth lane.
    const __m128 tangent = ReplaceW(m.c0, _mm_set1_ps(-1.0f));
    const uint8_t* src = static_cast<const uint8_t*>(begin);
    const uint8_t* srcEnd = static_cast<const uint8_t*>(end);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (; src < srcEnd; src += 20)
    {
        const float* f = reinterpret_cast<const float*>(src);
        // No special case is needed for the last vertex, because at least the colour and 8 more
        // bytes follow each spilling store.
        Store3Overlapping(dst, TransformPoint(m, _mm_load1_ps(f), _mm_load1_ps(f + 1), _mm_load1_ps(f + 2)));
        dst += 12;
        if constexpr (kChannels >= kVertexChannelsPN)
        {
            Store3Overlapping(dst, normal);
            dst += 12;
        }
        if constexpr (kChannels == kVertexChannelsPNT)
        {
            _mm_storeu_ps(reinterpret_cast<float*>(dst), tangent);
            dst += 16;
        }
        // The colour goes in first, over the spill of the position or normal, and the 8 bytes
        // after the input position follow it unchanged.
        std::memcpy(dst, &color, 4);
        std::memcpy(dst + 4, src + 12, 8);
        dst += 12;
    }
}

// Builds the matrix for one vertex as the weighted sum of its bone matrices, so the vertex itself
// is transformed just once. An influence stores its weights first and then as many 32-bit indices;
// the one-bone form is a bare index with no weight. Every index must name a valid bone, even at
// weight 0, because its matrix is loaded regardless.
template <int kBoneIndex> inline MatrixColumns BlendBones(const Matrix4x4f* bones, const uint8_t* influence)
{
    if constexpr (kBoneIndex == kSkinOneBone)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        return LoadColumns(bones[index].m_Data);
    }
    else
    {
        constexpr int kCount = kBoneIndex == kSkinTwoBones ? 2 : 4;
        int32_t indices[kCount];
        // The indices follow the weights: at byte 8 for two bones and byte 16 for four.
        std::memcpy(indices, influence + kCount * 4, sizeof(indices));
        // The two-bone load takes just the 8 bytes of weights and leaves the upper lanes zero.
        __m128 weights = kCount == 2 ? _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(influence)))
                                     : _mm_loadu_ps(reinterpret_cast<const float*>(influence));
        // Weights are used as given: no renormalisation and no skipping of zeros.
        __m128 w = VORUN_SPLAT(weights, 0);
        const float* b = bones[indices[0]].m_Data;
        // The first bone initialises the sum and the others are added to it. Weights 0.75 and 0.25
        // give 0.75 * A + 0.25 * B, while weights that do not add up to 1 scale the whole matrix.
        MatrixColumns r = {_mm_mul_ps(_mm_loadu_ps(b), w), _mm_mul_ps(_mm_loadu_ps(b + 4), w),
                           _mm_mul_ps(_mm_loadu_ps(b + 8), w), _mm_mul_ps(_mm_loadu_ps(b + 12), w)};
        auto accumulate = [&r](const float* bone, __m128 weight)
        {
            r.c0 = _mm_add_ps(r.c0, _mm_mul_ps(_mm_loadu_ps(bone), weight));
            r.c1 = _mm_add_ps(r.c1, _mm_mul_ps(_mm_loadu_ps(bone + 4), weight));
            r.c2 = _mm_add_ps(r.c2, _mm_mul_ps(_mm_loadu_ps(bone + 8), weight));
            r.c3 = _mm_add_ps(r.c3, _mm_mul_ps(_mm_loadu_ps(bone + 12), weight));
        };
        accumulate(bones[indices[1]].m_Data, VORUN_SPLAT(weights, 1));
        if constexpr (kCount == 4)
        {
            accumulate(bones[indices[2]].m_Data, VORUN_SPLAT(weights, 2));
            accumulate(bones[indices[3]].m_Data, VORUN_SPLAT(weights, 3));
        }
        return r;
    }
}

// Walks vertices and influences in step, so there must be one influence per vertex. Input and
// output are packed with the same stride. Skinning in place would fail, as the spill of one vertex
// would overwrite the start of the next before it is read.
template <int kBoneIndex, int kChannels>
void SkinVerticesSSEKernel(const Matrix4x4f* boneMatrices, const void* begin, const void* end, const void* influences,
                           void* out)
{
    // One index takes 4 bytes; two or four bones take 8 bytes each, for a weight and an index.
    constexpr int kInfluenceStride = kBoneIndex == kSkinOneBone ? 4 : (kBoneIndex == kSkinTwoBones ? 16 : 32);
    constexpr int kStride = kChannels == kVertexChannelsP ? 12 : (kChannels == kVertexChannelsPN ? 24 : 40);
    const uint8_t* src = static_cast<const uint8_t*>(begin);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* dst = static_cast<uint8_t*>(out);
    const ptrdiff_t count = VertexCount(begin, end, kStride);
    if (count <= 0)
        return;
    for (ptrdiff_t i = 0; i + 1 < count; ++i, src += kStride, influence += kInfluenceStride)
        dst = TransformChannels<kChannels, true>(BlendBones<kBoneIndex>(boneMatrices, influence), src, dst);
    // No extra data follows a skinned vertex, so the last one needs the exact store.
    TransformChannels<kChannels, false>(BlendBones<kBoneIndex>(boneMatrices, influence), src, dst);
}
} // namespace

// Indexed by channel set, then by the number of extra words from 0 to 5. Each position repeats its
// template arguments, and reordering entries would select a kernel with the wrong layout.
const TransformVertexKernelTableType TransformVertexKernelTableSSE = {
    {&TransformVerticesSSE<0, 0>, &TransformVerticesSSE<0, 1>, &TransformVerticesSSE<0, 2>, &TransformVerticesSSE<0, 3>,
     &TransformVerticesSSE<0, 4>, &TransformVerticesSSE<0, 5>},
    {&TransformVerticesSSE<1, 0>, &TransformVerticesSSE<1, 1>, &TransformVerticesSSE<1, 2>, &TransformVerticesSSE<1, 3>,
     &TransformVerticesSSE<1, 4>, &TransformVerticesSSE<1, 5>},
    {&TransformVerticesSSE<2, 0>, &TransformVerticesSSE<2, 1>, &TransformVerticesSSE<2, 2>, &TransformVerticesSSE<2, 3>,
     &TransformVerticesSSE<2, 4>, &TransformVerticesSSE<2, 5>},
};

// Indexed by channel set, in the same order as the rows above.
const TransformSpriteVerticesType TransformSpriteVerticesSSE = {
    &TransformSpriteVerticesSSEKernel<0>,
    &TransformSpriteVerticesSSEKernel<1>,
    &TransformSpriteVerticesSSEKernel<2>,
};

// Indexed by bone mode first and channel set second.
const SkinVerticesType SkinVerticesSSE = {
    {&SkinVerticesSSEKernel<0, 0>, &SkinVerticesSSEKernel<0, 1>, &SkinVerticesSSEKernel<0, 2>},
    {&SkinVerticesSSEKernel<1, 0>, &SkinVerticesSSEKernel<1, 1>, &SkinVerticesSSEKernel<1, 2>},
    {&SkinVerticesSSEKernel<2, 0>, &SkinVerticesSSEKernel<2, 1>, &SkinVerticesSSEKernel<2, 2>},
};

// The names without a suffix are bound to the SSE tables at build time, so using them involves no
// processor check at run time.
const TransformVertexKernelTableType& TransformVertexKernelTable = TransformVertexKernelTableSSE;
const TransformSpriteVerticesType& TransformSpriteVertices = TransformSpriteVerticesSSE;
const SkinVerticesType& SkinVertices = SkinVerticesSSE;

#endif
