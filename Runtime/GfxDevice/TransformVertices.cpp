/*
 * Chooses between vector kernels for two common vertex layouts and a scalar loop for the rest.
 * Each path writes tightly packed vertices, in the order position, normal, tangent, colour, extra
 * words, zero padding. The size function has to agree with that order's parts, since callers can
 * size the destination with it.
 */
#include "Runtime/GfxDevice/TransformVertices.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/VertexTransformKernels.h"

#include <cstring>

namespace
{
constexpr uint32_t kSpriteSourceStride = 20;
constexpr uint32_t kExtendedFlags =
    kTransformConstantNormal | kTransformConstantColor | kTransformZeroPadding | kTransformConstantTangent;

// Mirroring goes into the position matrix alone; the generic loop takes normals and tangents from
// the unmirrored matrix.
Matrix4x4f PositionMatrix(const Matrix4x4f& matrix, uint32_t flags)
{
    Matrix4x4f positions = matrix;
    if ((flags & (kTransformMirrorX | kTransformMirrorY)) != 0)
        positions.Scale(Vector3f((flags & kTransformMirrorX) != 0 ? -1.0f : 1.0f,
                                 (flags & kTransformMirrorY) != 0 ? -1.0f : 1.0f, 1.0f));
    return positions;
}

// Copies by memcpy because packed output guarantees no alignment, and advances the caller's cursor
// so that successive calls lay the attributes end to end.
void Put(uint8_t*& out, const void* bytes, size_t size)
{
    std::memcpy(out, bytes, size);
    out += size;
}

Vector3f Load3(const uint8_t* in)
{
    Vector3f v;
    std::memcpy(&v, in, sizeof(v));
    return v;
}

// True when extra data can be walked with the source's own stride, as the kernels are handed just
// one; absent extra data qualifies too.
bool ExtraIsInterleaved(const void* extra, uint32_t extraStride, uint32_t sourceStride)
{
    return extra == nullptr || extraStride == sourceStride;
}
} // namespace

uint32_t GetTransformedVertexSize(uint32_t flags, uint32_t extraBytes, bool hasExtra)
{
    // Source and constant variants of an attribute share one slot, so setting both flags counts
    // once. Constant normal, constant colour and 11 extra bytes give 12 + 12 + 4 + 8 = 36.
    uint32_t size = 12;
    if ((flags & (kTransformSourceNormal | kTransformConstantNormal)) != 0)
        size += 12;
    if ((flags & (kTransformSourceTangent | kTransformConstantTangent)) != 0)
        size += 16;
    if ((flags & kTransformConstantColor) != 0)
        size += 4;
    if (hasExtra)
        size += extraBytes / 4 * 4;
    if ((flags & kTransformZeroPadding) != 0)
        size += 8;
    return size;
}

void TransformVertices(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const void* source,
                       uint32_t sourceStride, const void* extra, uint32_t extraStride, uint32_t extraBytes,
                       uint32_t flags, uint32_t color)
{
    if (vertexCount == 0)
        return;
    const auto* begin = static_cast<const uint8_t*>(source);
    // Widened before multiplying, as 300,000,000 vertices of 20 bytes would wrap in 32 bits.
    const uint8_t* end = begin + static_cast<size_t>(vertexCount) * sourceStride;
    const bool interleaved = ExtraIsInterleaved(extra, extraStride, sourceStride);
    // Matches a 20-byte source vertex: 12 bytes of position and two extra words (8 to 11 bytes all
    // round down to two). A constant tangent without a constant normal is left to the generic
    // loop, because the sets chosen below have no such combination.
    const bool sprite = (flags & kTransformNegateConstants) != 0 &&
                        (flags & (kTransformSourceNormal | kTransformSourceTangent)) == 0 &&
                        sourceStride == kSpriteSourceStride && extraBytes >= 8 && extraBytes <= 11 && interleaved &&
                        (flags & kTransformConstantColor) != 0 &&
                        !((flags & kTransformConstantTangent) != 0 && (flags & kTransformConstantNormal) == 0);
    if (sprite)
    {
        const int set = (flags & kTransformConstantNormal) == 0    ? kVertexChannelsP
                        : (flags & kTransformConstantTangent) != 0 ? kVertexChannelsPNT
                                                                   : kVertexChannelsPN;
        TransformSpriteVertices[set](begin, end, PositionMatrix(matrix, flags), destination, color);
        return;
    }
    // Below 24 extra bytes the word count, used as a table index, stays within 0 to 5; 23 bytes
    // give 5.
    if (flags == 0 && extraBytes < 24 && interleaved)
    {
        const uint32_t words = extra != nullptr ? extraBytes / 4 : 0;
        TransformVertexKernelTable[kVertexChannelsP][words](begin, end, extra, matrix, destination,
                                                            static_cast<int>(sourceStride));
        return;
    }
    TransformVerticesGeneric(destination, matrix, vertexCount, source, sourceStride, extra, extraStride, extraBytes,
                             flags, color);
}

void TransformVerticesGeneric(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const void* source,
                              uint32_t sourceStride, const void* extra, uint32_t extraStride, uint32_t extraBytes,
                              uint32_t flags, uint32_t color)
{
    const Matrix4x4f positions = PositionMatrix(matrix, flags);
    Matrix3x3f normals(matrix);
    // Keeps normals perpendicular under uneven scale: with x doubled, normal (1,1,0) becomes
    // (0.5,1,0), still at right angles to the surface direction (1,-1,0), now (2,-1,0). Nothing
    // here renormalises the result.
    if ((flags & kTransformInverseTransposeNormals) != 0)
        normals.InvertTranspose();
    const Matrix3x3f tangents(matrix);
    const float sign = (flags & kTransformNegateConstants) != 0 ? -1.0f : 1.0f;
    // The matrix's image of the z axis, read after the optional inversion above. The sign flips
    // this whole vector, but for the constant tangent it changes only the fourth component.
    const Vector3f constantNormal = normals.GetColumn(2) * sign;
    const Vector3f tangentAxis = tangents.GetColumn(0);
    const float constantTangent[4] = {tangentAxis.x, tangentAxis.y, tangentAxis.z, sign};
    const bool extended = (flags & kExtendedFlags) != 0;
    const bool sourceNormal = (flags & kTransformSourceNormal) != 0;
    const bool sourceTangent = (flags & kTransformSourceTangent) != 0;
    const uint32_t extraWords = extra != nullptr && extraBytes >= 4 ? extraBytes / 4 : 0;
    const uint8_t zeros[8] = {};

    const auto* in = static_cast<const uint8_t*>(source);
    const auto* extraIn = static_cast<const uint8_t*>(extra);
    auto* out = static_cast<uint8_t*>(destination);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const Vector3f position = positions.MultiplyPoint3(Load3(in));
        Put(out, &position, sizeof(position));
        // Tracks optional source attributes: a tangent is read at byte 24 after a source normal,
        // at byte 12 without one.
        const uint8_t* next = in + 12;
        if (sourceNormal)
        {
            const Vector3f normal = normals.MultiplyVector3(Load3(next));
            Put(out, &normal, sizeof(normal));
            next += 12;
        }
        else if (extended && (flags & kTransformConstantNormal) != 0)
            Put(out, &constantNormal, sizeof(constantNormal));
        // The tangent's fourth component is copied unchanged, since the matrix applies only to its
        // direction.
        if (sourceTangent)
        {
            const Vector3f tangent = tangents.MultiplyVector3(Load3(next));
            Put(out, &tangent, sizeof(tangent));
            Put(out, next + 12, sizeof(float));
        }
        else if (extended && (flags & kTransformConstantTangent) != 0)
            Put(out, constantTangent, sizeof(constantTangent));
        if (extended && (flags & kTransformConstantColor) != 0)
            Put(out, &color, sizeof(color));
        if (extraWords != 0)
        {
            Put(out, extraIn, extraWords * 4);
            // Steps by its own stride, so extra data may sit inside the source vertices or in a
            // separate array.
            extraIn += extraStride;
        }
        if (extended && (flags & kTransformZeroPadding) != 0)
            Put(out, zeros, sizeof(zeros));
        in += sourceStride;
    }
}
