#pragma once
// Turns a camera's render node queue into its two render-object lists.
#include <cstdint>

struct RenderLoopContext;

inline constexpr int32_t kLastOpaqueRenderQueue = 2500;

// For every node that is not shadows-only (renderer flag bits 6 and 7 not both set), one entry
// per material slot with a shader: queue up to 2500 into the opaque list, above into the
// transparent list. The context's sort parameters must be set up.
void BuildRenderObjectLists(RenderLoopContext& context);
