#pragma once
// The drawing of one batch of shadow casters: on the thread where the device runs asynchronous
// commands (the render thread for a threaded device), each batch filters its groups by split or
// cube face, sorts their casters and draws them through the render-node batcher.
#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstddef>
#include <cstdint>

// One batch of casters of one pass; the device holds a reference while the command waits.
class ShadowMapJobHeaderScratch : public GfxDeviceAsyncCommandArg
{
  public:
    ShadowMapJobHeaderScratch() = default;
    ~ShadowMapJobHeaderScratch() override = default;

    // One at a time under the temporary job label, 16-byte aligned.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    ShaderPassContext passContext;
    dynamic_array<ShadowCasterGroup> groups{MemLabelId(kMemTempJobAlloc)};
    bool dynamicBatching = true;
    // The cascade tile or cube face; 0 for a spot light.
    int32_t splitIndex = 0;
};

// The asynchronous command body: userData is the ShadowMapJobHeader.
void RenderShadowCastersJob(GfxDeviceAsyncCommandArg* scratch, const void* userData);

// Draws the casters of the groups whose mask has bit `splitIndex`: of `visibility[j]` when given,
// else of the group's split mask, on the job's device with its pass context. worldToClip orders
// the casters by depth.
void RenderShadowCasters(ShadowMapJobHeaderScratch& job, int32_t splitIndex, const Matrix4x4f& worldToClip,
                         const ShadowCasterGroup* groups, size_t groupCount, const ShadowCasterEntry* casters,
                         RenderNodeQueue& nodes, const uint8_t* visibility);
