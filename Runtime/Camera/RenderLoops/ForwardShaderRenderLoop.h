#pragma once
// The forward render loop: draws one list of render objects with per-object lighting. For every
// object it picks the sub-shader, asks the lights for the object's forward lights and lists each
// pass to draw (one base pass and one additive pass per extra per-pixel light, or the vertex-lit
// passes); it sorts that pass list in a job and draws it in render jobs through the device's
// asynchronous execution, each job with its own batcher and pass-context copy. Render nodes that
// draw themselves at a queue position are called between the passes at their queue.
// The preparation runs on the main thread; the jobs only read what it filled.
#include <cstdint>

class GfxDevice;
class RenderObjectList;
class SharedMaterialData;
struct CullResults;
struct ForwardLightsBlock;
struct RenderLoopContext;
namespace Qarn
{
class Pass;
}

// The dispatch passes (opaque, disableDynamicBatching, clearFirst, setupFlags) as (1, 0, 1, 0) for a
// forward camera's opaque list, (0, 0, 0, 0) for the transparent list and (1, 1, 0, 128) for what a
// deferred loop leaves over.
void DoForwardShaderRenderLoop(RenderLoopContext& context, const RenderObjectList& objects, CullResults& cullResults,
                               bool opaque, bool disableDynamicBatching, bool clearFirst, uint32_t setupFlags);

// One pass to draw: the pass, the object's index in the loop's copy of the list, and the packed
// word below.
struct ForwardPassEntry
{
    Qarn::Pass* pass;
    int32_t objectIndex;
    uint32_t packed;

    int32_t GetPassIndex() const { return int32_t(packed & 0xFFu); }
    int32_t GetPassType() const { return int32_t((packed >> 8) & 0xFFu); }
    bool IsFirstPassOfObject() const { return (packed & kFirstPassOfObject) != 0; }
    bool ObjectHasMultiplePasses() const { return (packed & kObjectHasMultiplePasses) != 0; }
    bool IsReadyGrabPass() const { return (packed & kReadyGrabPass) != 0; }

    // Bits 0-7 the pass index in the sub-shader, bits 8-15 its type (light-mode index).
    static constexpr uint32_t kFirstPassOfObject = 1u << 24;
    static constexpr uint32_t kObjectHasMultiplePasses = 1u << 25;
    // A grab pass whose texture was grabbed for this loop.
    static constexpr uint32_t kReadyGrabPass = 1u << 26;
    static uint32_t Pack(int32_t passIndex, int32_t passType, bool first, bool multiple, bool readyGrab)
    {
        return (uint32_t(passIndex) & 0xFFu) | ((uint32_t(passType) & 0xFFu) << 8) | (first ? kFirstPassOfObject : 0u) |
               (multiple ? kObjectHasMultiplePasses : 0u) | (readyGrab ? kReadyGrabPass : 0u);
    }
};
static_assert(sizeof(ForwardPassEntry) == 16);

// The light-mode indices (pass types) the forward loop draws.
enum ForwardPassType : int32_t
{
    kForwardPassAlways = 0,
    kForwardPassVertex = 1,
    kForwardPassVertexLM = 2,
    kForwardPassForwardBase = 4,
    kForwardPassForwardAdd = 5,
};

// Pass flag bit 0: the pass requires soft vegetation.
constexpr int32_t kPassRequiresSoftVegetation = 1 << 0;

// Whether the loop draws a pass of this type for an object: vertex-lit mode draws always, vertex
// (unlightmapped) and vertex-lightmapped (lightmapped) passes; otherwise always, forward base and,
// with additional per-pixel lights, forward add. Never a pass the material disables by light mode.
bool IsForwardPassApplicable(bool softVegetationOn, int32_t passFlags, int32_t passType, bool lightmapped,
                             bool vertexLitMode, bool hasAdditionalLights, const SharedMaterialData* material);

// Whether two objects' forward lights draw the same: the same main light, counts and lights,
// probe modes both zero or both not, occlusion factors and fades within 1e-6.
bool AreForwardLightsEqual(const ForwardLightsBlock& a, const ForwardLightsBlock& b);

// How a pass list is split over render jobs: one job when it holds a grab pass, else the device's
// job count, each with at least the device's minimum of entries.
struct ForwardRenderJobSplit
{
    int32_t jobCount;
    int32_t entriesPerJob;
};
ForwardRenderJobSplit ComputeForwardRenderJobSplit(const GfxDevice& device, int32_t entryCount, bool hasGrabPass);
