#pragma once
// A projector casts its material onto the visible objects inside its view volume (decals, blob
// shadows, light spots). When render nodes are prepared for a camera, each projector that touches
// visible nodes appends one node that carries its matrices, its material and the touched nodes;
// drawing that node redraws each touched node's geometry with the projector's material. Only the
// values the node building reads exist so far. Main thread.
#include "Runtime/Allocator/PageAllocator.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class GameObject;
class Material;
class RenderNodeQueue;
class SharedMaterialData;

struct Projector
{
    GameObject* gameObject = nullptr;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    // Degrees.
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    int32_t orthographic = 0;
    float orthographicSize = 10.0f;
    int32_t ignoreLayers = 0;
    InstanceID material = kInstanceIDNone;
};

// The render node kind of projector nodes.
constexpr uint8_t kRenderNodeKindProjector = 1;

// What a projector node points to, from the queue's frame pages.
struct ProjectorNodeData
{
    // One reference held until the node is released.
    SharedMaterialData* materialData = nullptr;
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f viewProjection;
    Material* material = nullptr;
    int32_t reserved = 0;
    // Of the first subshader of the material's shader.
    int32_t passCount = 0;
    uint64_t touchedNodeCount = 0;
    const int32_t* touchedNodes = nullptr;
};

Matrix4x4f CalculateProjectorProjection(const Projector& projector);
// The matrices from the projection and the projector transform's world-to-local matrix without
// scale, the material and its pass count.
void CalculateProjectorMatrices(const Projector& projector, Material* material, ProjectorNodeData& out);
// Appends the node at `nodeCount` when the projector has a material, the current camera (if any)
// sees its layer and some node before `nodeCount` lies inside its volume outside its ignored
// layers. `key` becomes the node's layer.
bool AddProjectorNode(int32_t key, int32_t nodeCount, const Projector& projector, RenderNodeQueue& queue,
                      PageAllocationCursor& cursor);
// The node's draw callback: for each touched node, the projector matrices in the node's object
// space go into the process's pass context, then each pass of the material's shader draws every
// sub-mesh of the node through the node's own draw callback, except sub-meshes whose material's
// shader ignores projectors. The device's view and world matrices are restored afterwards. The
// channel and sub-mesh arguments are not used.
void DrawProjectorNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int32_t subMesh);
// The node's release callback: drops its material data reference.
void ReleaseProjectorNode(RenderNodeQueue& queue, uint32_t nodeIndex);
