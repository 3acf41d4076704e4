#pragma once
// Drawing meshes and mesh render nodes: one or all sub-meshes, with or without a temporary world
// matrix, and the draw callback mesh renderers install in their nodes. Draws with nothing to draw
// return silently. Where the device is driven (main thread or the render loop's node callbacks).
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class GfxDevice;
class Mesh;
class MeshVertexFormat;
class RenderNodeQueue;
struct MeshDrawBuffers;
struct DrawBuffersRange;
struct MeshGpuData;
struct RenderNode;

// Draws the range from the buffers: `instanceCount` instances from `firstInstance` (0 draws one).
void DrawMeshBuffersRange(GfxDevice& device, const MeshDrawBuffers& buffers, uint32_t indexStride,
                          const DrawBuffersRange& range, uint32_t instanceCount = 0, uint32_t firstInstance = 0);
// Applies the node's custom property sheet for the material index, when it has one.
void ApplyRenderNodeCustomProperties(GfxDevice& device, const RenderNode& node, uint32_t materialIndex);
// The draw callback of mesh nodes, whose custom data is their MeshRenderingData.
void DrawMeshRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t wantedChannels, int32_t subMesh);
// The same draw with the record's instancing stream appended (read as TexCoord4) when it has one.
void DrawMeshRenderNodeWithInstancingStream(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t wantedChannels,
                                            int32_t subMesh);
// Drops the references of the node's MeshRenderingData.
void ReleaseMeshRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex);

void DrawMeshSubMesh(const MeshDrawBuffers& buffers, const Mesh& mesh, int32_t subMeshIndex);
void DrawMesh(uint32_t wantedChannels, Mesh& mesh, int32_t subMeshIndex, const MeshGpuData* additionalStreams);
// Sub-mesh -1 draws every sub-mesh; the device's world matrix is restored afterwards.
void DrawMeshWithMatrix(uint32_t wantedChannels, Mesh& mesh, int32_t subMeshIndex, const Matrix4x4f& matrix,
                        int32_t transformType = 1);
// Immediate-mode draws: on Metal the mesh's vertices and indices are copied into a dynamic vertex
// buffer chunk and drawn from it (nothing when no chunk is granted); elsewhere sub-mesh 0 is drawn
// from the mesh's own buffers. A mesh without index data draws nothing.
void DrawMeshDynamic(uint32_t wantedChannels, Mesh& mesh, MeshVertexFormat& format);
