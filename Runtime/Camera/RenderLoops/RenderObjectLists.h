#pragma once
// Turns a camera's render node queue into its two render-object lists.
#include <cstdint>

struct RenderLoopContext;
struct RenderNode;

inline constexpr int32_t kLastOpaqueRenderQueue = 2500;

// For every node that is not shadows-only (renderer flag bits 6 and 7 not both set), one entry
// per material slot with a shader: queue up to 2500 into the opaque list, above into the
// transparent list. A node in a sorting group sorts at its group's position with its group's key,
// from the records culling copied. With the context's replacement shader, a slot is drawn with the replacement
// sub-shader that matches the material's tag value (and its queue), and left out without one.
// The context's sort parameters must be set up.
void BuildRenderObjectLists(RenderLoopContext& context);

// Whether a node only casts shadows: renderer flag bits 6 and 7 both set.
bool IsShadowsOnly(const RenderNode& node);

// The sub-mesh a material slot draws: the node's first sub-mesh plus the slot, the slot clamped to
// a statically batched node's sub-mesh count.
uint16_t SubMeshOfSlot(const RenderNode& node, uint32_t slot);
