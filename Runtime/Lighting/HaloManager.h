#pragma once
// The process-wide halo list: one entry per light that draws a halo, kept up to date by the
// lights and read by the render loop, which draws every halo a camera sees as a 21-vertex fan,
// built on job threads into the device's dynamic vertex buffer, in one draw. Main thread; the
// geometry jobs read only copies of the entries.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct CullResults;
struct DynamicVBOGeometryJobTask;
class Matrix4x4f;
class Transform;
struct ShaderPassContext;

struct HaloEntry
{
    Transform* transform = nullptr;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f viewPosition{0.0f, 0.0f, 0.0f};
    ColorRGBA32 color{0, 0, 0, 255};
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layerMask = 1;
};

struct HaloList
{
    std::vector<HaloEntry> entries;
};

// One vertex of a halo fan as the halo shader reads it.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float uv[2];
};
static_assert(sizeof(HaloVertex) == 24);

constexpr int32_t kHaloVertexCount = 21;
constexpr int32_t kHalosPerBatch = 64;

// Copies of the visible entries that one geometry job turns into vertices.
struct HaloRenderBatch
{
    HaloEntry entries[kHalosPerBatch];
    Vector3f cameraPosition;
    int32_t count = 0;
    // The camera renders in stereo: the fans are built in world space facing the camera.
    bool worldSpaceGeometry = false;
};

// Halos fade out linearly over the last radius before they are culled: the colour is scaled
// by k / 256 with k from 1 (view z = -size) to 256 (view z = -2 size or further).
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float viewZ, float size);
// The 21 vertices of each of the batch's halos; `linear` converts the colours to linear space.
void FillHaloBatchVertices(const HaloRenderBatch& batch, bool linear, HaloVertex* out);

// One temporary-job block with the geometry tasks (one per batch) and the batches; the device
// reads the first member as the task array and the jobs' free function releases the block.
struct HaloJobBlock
{
    DynamicVBOGeometryJobTask* tasks;
    HaloRenderBatch* batches;
    int32_t taskCount;
    int32_t vertexCount;
    bool linear;
};

namespace HaloManager
{
// Null outside start-up and shutdown.
HaloList* GetHaloList();
// Idempotent; the list starts empty.
void CreateHaloList();
void DestroyHaloList();

// The handle of a new entry appended with the defaults: 1 in an empty list, else the last
// entry's handle plus 1. 0 without a list.
int32_t AddHalo(HaloList* list);
// Removes the first entry with the handle, keeping the order of the rest; an unknown handle
// changes nothing.
void RemoveHalo(HaloList* list, int32_t handle);
// The entry with the handle, or null.
HaloEntry* FindHalo(HaloList* list, int32_t handle);

// Refreshes each entry's position and view position and copies the entries that lie at least one
// radius in front of the camera on a layer of the culling mask into batches of 64; null when no
// entry is visible.
HaloJobBlock* PrepareHaloJobs(HaloList& list, const Matrix4x4f& viewMatrix, uint32_t cullingMask,
                              const Vector3f& cameraPosition, bool worldSpaceGeometry, bool linear);
void FreeHaloJobs(void* block);

// Whether the list has entries and the culling results (when given) use no replacement shader.
bool HasHalosToRender(const HaloList* list, const CullResults* results);
// Draws the halos of the list that the current camera sees, with the camera's (or the eye's)
// view matrix: one pass set-up of the halo material and one draw.
void RenderHalos(HaloList* list, const CullResults* results, ShaderPassContext& passContext,
                 const Matrix4x4f& viewMatrix);
} // namespace HaloManager
