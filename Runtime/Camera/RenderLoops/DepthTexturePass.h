#pragma once
// The two passes that render a camera's depth textures: the depth pass draws every opaque object
// with its sub-shader's shadow-caster pass through the render-node batcher; the replacement pass
// draws objects with every pass of the replacement sub-shader that a tag picks. Both collect
// entries on the main thread, sort them in a job and draw them in render jobs through the
// device's asynchronous execution, each job with its own copy of the pass context.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class RenderObjectList;
class RenderTexture;
struct RenderLoopContext;
class Shader;
struct RenderNode;
struct RenderNodeData;
class SharedMaterialData;
struct ShaderPassContext;

struct DepthPassEntry
{
    uint64_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
};

struct ReplacementPassEntry
{
    uint64_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
    float lodFade;
    uint32_t sortingKey;
    uint32_t sortingGroupWord;
    uint16_t canvasBatchValue;
};

// What the passes collect before they draw; Perform sorts them (in a job), splits and draws.
// Collection (the replacement shader, when given, and its tag id pick the sub-shader): the depth
// pass keeps queues up to 2500 with a shadow-caster pass and leaves shadows-only nodes out; the
// replacement pass keeps every node with materials. `allowDynamicBatching` is the caller's consent.
struct DepthPass
{
    void Prepare(RenderNodeData& data, Shader* replacement, int32_t tag, bool allowDynamicBatching);
    void Prepare(const RenderObjectList& objects, RenderNodeData& data, Shader* replacement, int32_t tag,
                 bool allowDynamicBatching);
    void Perform(ShaderPassContext& passContext);

    RenderNodeData* renderNodeData = nullptr;
    dynamic_array<DepthPassEntry> entries{MemLabelId(kMemTempJobAlloc)};
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    int32_t shadowProjection = 1;
    bool dynamicBatching = false;
    bool instancing = true;
};

struct ReplacementPass
{
    void Prepare(RenderNodeData& data, Shader& replacement, int32_t tag);
    void Prepare(const RenderObjectList& objects, RenderNodeData& data, Shader& replacement, int32_t tag);
    void Perform(ShaderPassContext& passContext);

    RenderNodeData* renderNodeData = nullptr;
    dynamic_array<ReplacementPassEntry> entries{MemLabelId(kMemTempJobAlloc)};
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    bool dynamicBatching = false;
};

// Low 32 bits: the node's mesh key, the low byte of its first sub-mesh, the low byte of the
// material key >> 1; high 32 bits: the top 10 bits of z, the mesh key's low 14 bits (all ones
// without sub-meshes), the sub-shader index.
uint64_t MakeDepthSortKey(const RenderNode& node, uint32_t materialKey, float viewZ, int32_t subShader);

// The render jobs for `count` entries: min(the device's allowed job count, count / 256 + 1).
int32_t DepthPassJobCount(int32_t allowedJobs, int32_t count);

// Collect and perform, over all nodes or over a list.
void RenderDepthPass(RenderNodeData& data, Shader* replacement, int32_t tag, bool dynamicBatching,
                     ShaderPassContext& passContext);
void RenderDepthPass(const RenderObjectList& objects, RenderNodeData& data, Shader* replacement, int32_t tag,
                     bool dynamicBatching, ShaderPassContext& passContext);
void RenderReplacementPass(RenderNodeData& data, Shader& replacement, const char* tagName,
                           ShaderPassContext& passContext);
void RenderReplacementPass(const RenderObjectList& objects, RenderNodeData& data, Shader& replacement, int32_t tag,
                           ShaderPassContext& passContext);

inline constexpr uint32_t kDepthTextureModeDepth = 1u << 0;
inline constexpr uint32_t kDepthTextureModeDepthNormals = 1u << 1;

// Which depth textures a camera renders before its main loop.
struct DepthTextureRequest
{
    // The camera's depth texture mode: bit 0 depth, bit 1 depth-normals.
    uint32_t mode = 0;
    // The rendering path is 2 or 3.
    bool deferred = false;
    // The deferred path provides the depth texture itself.
    bool deferredProvidesDepth = false;
    // A perspective camera with soft particles in the quality level.
    bool soft = false;
    // Cascaded screen-space shadows of a directional light need the depth texture.
    bool screenSpaceShadows = false;
    // The device renders depth textures and the camera is valid.
    bool canRender = true;
};
struct DepthTextureChoice
{
    // Bit 0 renders the depth texture, bit 1 the depth-normals texture.
    uint32_t mode = 0;
    bool softParticles = false;
};
DepthTextureChoice ChooseDepthTextures(const DepthTextureRequest& request);

// The shader of an instance id, or null when it is none or not a shader.
Shader* ResolveShaderInstance(int32_t instanceID);
// The graphics settings' built-in shader of the entry when switched on and resolved, else null.
Shader* GetBuiltinShaderIfEnabled(int32_t type);

// After the forward objects of a deferred path: draws `objects` into the deferred loop's depth
// texture (unless for its leftovers) and depth-normals texture, each when the camera asks for it;
// nothing with an empty list or no depth texture (so nothing after the forward path).
void CompleteDepthTextures(RenderLoopContext& context, const RenderObjectList& objects, RenderTexture* depth,
                           RenderTexture* depthNormals, bool ownSurfaces, bool fromLeftovers);
