#pragma once
// Copies vertices from a source layout into a packed destination while transforming positions,
// normals and tangents by a matrix, optionally appending a constant normal, tangent and colour,
// extra words and eight zero bytes (dynamic batching of meshes and sprites). The sprite and
// plain layouts run the vector kernels of Runtime/Math/VertexTransformKernels.h; everything else
// the generic loops, which give the same layouts. Any thread; no state.
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

enum TransformVerticesFlags : uint32_t
{
    kTransformSourceNormal = 1 << 0,
    kTransformSourceTangent = 1 << 1,
    kTransformConstantNormal = 1 << 2,
    kTransformConstantColor = 1 << 3,
    kTransformZeroPadding = 1 << 4,
    kTransformConstantTangent = 1 << 5,
    kTransformInverseTransposeNormals = 1 << 6,
    kTransformNegateConstants = 1 << 7,
    kTransformMirrorX = 1 << 8,
    kTransformMirrorY = 1 << 9,
};

// extra: attribute bytes copied unchanged (floor(extraBytes / 4) words per vertex), advancing by
// extraStride; null for none. The destination has room for vertexCount vertices.
void TransformVertices(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const void* source,
                       uint32_t sourceStride, const void* extra, uint32_t extraStride, uint32_t extraBytes,
                       uint32_t flags, uint32_t color);
void TransformVerticesGeneric(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const void* source,
                              uint32_t sourceStride, const void* extra, uint32_t extraStride, uint32_t extraBytes,
                              uint32_t flags, uint32_t color);
// The bytes of one destination vertex for these flags and extra bytes.
uint32_t GetTransformedVertexSize(uint32_t flags, uint32_t extraBytes, bool hasExtra);
