#pragma once
// Adds a skinning record's weighted blend-shape frames to vertices: to a whole vertex block, or to
// four vertices held as structure-of-arrays (the mesh-shape emitters' form).
#include <cstdint>

struct SkinMeshInfo;

// Channels whose weight is at or below this do not deform.
constexpr float kBlendShapeWeightEpsilon = 0.0001f;

// Copies vertexCount x sourceStride bytes of the source into destination, then adds every active
// channel's frames. Vertex indices at or past the vertex count are skipped.
void ApplyBlendShapes(const SkinMeshInfo& info, void* destination);

// positions and normals: x of the four vertices, then y, then z (12 floats each). Vertices not in a
// shape are left alone; normals change only when the record and the shape have them.
void ApplyBlendShapesToFourVertices(const SkinMeshInfo& info, const uint32_t vertexIndices[4], float* positions,
                                    float* normals);
